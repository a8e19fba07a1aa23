-- x_cwmxb: the lines of the statement of account last computed on this workstation
-- (one customer or supplier, or all of them one after the other), in the order written.
-- khbhxs is the party code as the all-parties lines show it; zdjh the print page key.
CREATE TABLE x_cwmxb (
  iid @ID@,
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
CREATE INDEX x_cwmxb_khbh ON x_cwmxb (khbh);
