-- w_qtkzb: other expenses of the transport business, one row each, listed and deleted by
-- iid; the list selects by a period of drq.
CREATE TABLE w_qtkzb (
  iid @ID@,
  drq @DATE@,
  zy VARCHAR(200),
  je @FLOAT@ DEFAULT 0,
  bzsm VARCHAR(200),
  cphm VARCHAR(50),
  ysdjh VARCHAR(50)
);
CREATE INDEX ix_w_qtkzb_drq ON w_qtkzb (drq);
