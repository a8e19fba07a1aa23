-- x_cwhzb: the saved statements of account, one summary row per statement kept from the
-- receivables statement window. A statement is its party code and period: saving the same
-- party and period again replaces the earlier copy (the unique key below).
CREATE TABLE x_cwhzb (
  iid @ID@,
  khbh VARCHAR(50),
  khmc VARCHAR(100),
  lxr VARCHAR(50),
  lxdh VARCHAR(50),
  czhm VARCHAR(50),
  ksrq @DATE@,
  jsrq @DATE@,
  sqje @FLOAT@,
  bqxsje @FLOAT@,
  bqfkje @FLOAT@,
  bqjyje @FLOAT@,
  dzrq @DATE@,
  zdr VARCHAR(50),
  zdjh VARCHAR(60),
  bzsm VARCHAR(255),
  sqye @FLOAT@,
  ye @FLOAT@
);
CREATE UNIQUE INDEX ux_x_cwhzb_khbh_period ON x_cwhzb (khbh, ksrq, jsrq);
-- The history lists saved statements by the start of their period.
CREATE INDEX ix_x_cwhzb_ksrq ON x_cwhzb (ksrq);
