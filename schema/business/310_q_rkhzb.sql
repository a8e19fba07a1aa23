-- q_rkhzb: one row per stock-in document, identified by djh.
CREATE TABLE q_rkhzb (
  iid @ID@,
  djh VARCHAR(30),
  drq @DATE@,
  gysbh VARCHAR(20),
  gysmc VARCHAR(100),
  zje @FLOAT@ DEFAULT 0,
  yfkje @FLOAT@ DEFAULT 0,
  qkje @FLOAT@ DEFAULT 0,
  bzsm VARCHAR(200),
  czy VARCHAR(50),
  lxr VARCHAR(50)
);
CREATE UNIQUE INDEX ux_q_rkhzb_djh ON q_rkhzb (djh);
CREATE INDEX ix_q_rkhzb_drq ON q_rkhzb (drq);
