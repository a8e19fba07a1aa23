-- dd_hkbdy: the one receipt being printed.
CREATE TABLE dd_hkbdy (
  zddh VARCHAR(30),
  sgdh VARCHAR(50),
  qkdh VARCHAR(50),
  zy VARCHAR(200),
  hkje @FLOAT@,
  djrq @DATE@,
  czy VARCHAR(50),
  lxdh VARCHAR(50),
  khmc VARCHAR(100),
  bz VARCHAR(20),
  bzsm VARCHAR(255),
  khbh VARCHAR(50),
  skfs VARCHAR(50),
  jedx VARCHAR(100)
);
