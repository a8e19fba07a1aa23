-- q_xsmxb: sales document lines, linked to their header by djh
CREATE TABLE q_xsmxb (
  iid @ID@,
  djh VARCHAR(30),
  drq @DATE@,
  khbh VARCHAR(20),
  khmc VARCHAR(100),
  ygbh VARCHAR(20),
  ygxm VARCHAR(50),
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg @FLOAT@,
  dw VARCHAR(20),
  shkpsl @FLOAT@ DEFAULT 0,
  xsmpsl @FLOAT@ DEFAULT 0,
  dj @FLOAT@ DEFAULT 0,
  je @FLOAT@ DEFAULT 0,
  ljjpsl @FLOAT@ DEFAULT 0,
  bzsm VARCHAR(200),
  czy VARCHAR(50),
  mptcje @FLOAT@ DEFAULT 0,
  kptcje @FLOAT@ DEFAULT 0,
  xsqsl @FLOAT@ DEFAULT 0,
  ssgs VARCHAR(100)
);
-- The lists read the lines a page at a time in the order (djh, iid), and filter them by date.
CREATE INDEX ix_q_xsmxb_djh_iid ON q_xsmxb (djh, iid);
CREATE INDEX ix_q_xsmxb_drq ON q_xsmxb (drq);
-- A customer's lines looked up as its code compares (before a customer is deleted).
CREATE INDEX ix_q_xsmxb_khbh_ci ON q_xsmxb (lower(rtrim(khbh)));
