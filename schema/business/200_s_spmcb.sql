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
-- Codes are looked up as lower(rtrim(spbh)) (case and trailing blanks ignored); the
-- index holds that expression, so a lookup reads one entry and no two gases share a code.
CREATE UNIQUE INDEX ux_s_spmcb_spbh ON s_spmcb (lower(rtrim(spbh)));
