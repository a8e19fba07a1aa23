-- q_xshzb: sales document headers, one row per document number
CREATE TABLE q_xshzb (
  iid @ID@,
  djh VARCHAR(30),
  drq @DATE@,
  khbh VARCHAR(20),
  khmc VARCHAR(100),
  zje @FLOAT@ DEFAULT 0,
  yskje @FLOAT@ DEFAULT 0,
  qkje @FLOAT@ DEFAULT 0,
  ygbh VARCHAR(20),
  ygxm VARCHAR(50),
  bzsm VARCHAR(200),
  czy VARCHAR(50),
  lxr VARCHAR(50)
);
CREATE UNIQUE INDEX ux_q_xshzb_djh ON q_xshzb (djh);
CREATE INDEX ix_q_xshzb_drq ON q_xshzb (drq);
-- A customer's documents looked up as its code compares (before a customer is deleted).
CREATE INDEX ix_q_xshzb_khbh_ci ON q_xshzb (lower(rtrim(khbh)));
