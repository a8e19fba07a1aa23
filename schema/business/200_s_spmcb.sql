-- s_spmcb: gas names, one row per gas; spbh is the code ("S" + four digits).
CREATE TABLE s_spmcb (
  iid @ID@,
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg VARCHAR(50) DEFAULT '',
  dw VARCHAR(20) DEFAULT '吨',
  qcmpsl @FLOAT@ DEFAULT 0,
  qckpsl @FLOAT@ DEFAULT 0,
  mptcje @FLOAT@ DEFAULT 0,
  kptcje @FLOAT@ DEFAULT 0,
  sx @FLOAT@ DEFAULT 0,
  xx @FLOAT@ DEFAULT 0,
  bzsm VARCHAR(200) DEFAULT '',
  ssgs VARCHAR(100) DEFAULT ''
);
