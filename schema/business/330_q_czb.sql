-- q_czb: filling records, one row per filling, identified by djh ("CZ" numbers).
-- xhgg is the cylinder size in kg, czpsl the cylinders filled, czqsl the tons taken from
-- the bulk stock (xhgg * czpsl / 1000). Saves move q_qtkcb.czsl and q_qtpkcb.czpsl.
CREATE TABLE q_czb (
  iid @ID@,
  djh VARCHAR(30),
  drq @DATE@,
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg @FLOAT@ DEFAULT 0,
  czpsl @FLOAT@ DEFAULT 0,
  czqsl @FLOAT@ DEFAULT 0,
  bzsm VARCHAR(200),
  czy VARCHAR(50)
);
CREATE UNIQUE INDEX ux_q_czb_djh ON q_czb (djh);
CREATE INDEX ix_q_czb_drq ON q_czb (drq);
