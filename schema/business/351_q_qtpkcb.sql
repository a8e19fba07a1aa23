-- q_qtpkcb: full-cylinder stock counters, one row per gas code and cylinder size
-- (balance = czpsl - xspsl)
CREATE TABLE q_qtpkcb (
  iid @ID@,
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg @FLOAT@,
  czpsl @FLOAT@ DEFAULT 0,
  xspsl @FLOAT@ DEFAULT 0,
  kcpsl @FLOAT@ DEFAULT 0,
  ssgs VARCHAR(100)
);
CREATE UNIQUE INDEX ux_q_qtpkcb_key ON q_qtpkcb (lower(rtrim(spbh)), xhgg);
