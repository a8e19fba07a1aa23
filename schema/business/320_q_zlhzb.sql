-- q_zlhzb: empty-cylinder recovery documents (also the rental documents that returns
-- refer to), one row per document number
CREATE TABLE q_zlhzb (
  iid @ID@,
  djh VARCHAR(30),
  drq @DATE@,
  khbh VARCHAR(20),
  khmc VARCHAR(100),
  zje @FLOAT@ DEFAULT 0,
  czy VARCHAR(50),
  bzsm VARCHAR(200),
  lxr VARCHAR(50)
);
CREATE UNIQUE INDEX ux_q_zlhzb_djh ON q_zlhzb (djh);
CREATE INDEX ix_q_zlhzb_drq ON q_zlhzb (drq);
