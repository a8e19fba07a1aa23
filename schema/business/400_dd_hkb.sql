-- dd_hkb
CREATE TABLE dd_hkb (
  iid @ID@,
  zddh VARCHAR(30)
);
