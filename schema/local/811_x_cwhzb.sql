-- x_cwhzb: one summary row per customer or supplier of the statement last computed here.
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
CREATE INDEX x_cwhzb_khbh ON x_cwhzb (khbh);
