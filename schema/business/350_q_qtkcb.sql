-- q_qtkcb: bulk-gas stock counters, one row per gas code (balance = rksl - czsl)
CREATE TABLE q_qtkcb (
  iid @ID@,
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  rksl @FLOAT@ DEFAULT 0,
  czsl @FLOAT@ DEFAULT 0,
  kcsl @FLOAT@ DEFAULT 0,
  dw VARCHAR(20),
  ssgs VARCHAR(100)
);
CREATE UNIQUE INDEX ux_q_qtkcb_spbh ON q_qtkcb (lower(rtrim(spbh)));
