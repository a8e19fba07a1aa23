-- x_cwmxb: the lines of the saved statements, in the order the statement listed them.
-- hzid is the iid of the line's statement in x_cwhzb: a statement's lines are read, printed
-- and deleted by it alone, so two statements of one party never share lines.
CREATE TABLE x_cwmxb (
  iid @ID@,
  hzid INTEGER NOT NULL,
  khbh VARCHAR(50),
  khmc VARCHAR(100),
  drq @DATE@,
  strdrq VARCHAR(60),
  djh VARCHAR(50),
  spmc VARCHAR(100),
  xhgg VARCHAR(50),
  dw VARCHAR(20),
  sl @FLOAT@,
  dj @FLOAT@,
  je @FLOAT@,
  yfkje @FLOAT@,
  qkje @FLOAT@,
  bzsm VARCHAR(400),
  ksrq @DATE@,
  jsrq @DATE@,
  pxdrq @DATE@,
  khbhxs VARCHAR(50),
  ye @FLOAT@,
  zdjh VARCHAR(60)
);
CREATE INDEX ix_x_cwmxb_hzid ON x_cwmxb (hzid, iid);
