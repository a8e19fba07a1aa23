-- jf_ygb: employees. rzdrq holds the date of joining (no time of day).
CREATE TABLE jf_ygb (
  iid @ID@,
  ygbh VARCHAR(20),
  ygxm VARCHAR(50),
  pyzjh VARCHAR(50),
  lxr VARCHAR(50),
  lxdh VARCHAR(100),
  rzdrq @DATE@,
  zw VARCHAR(50),
  jbgz @FLOAT@ DEFAULT 0,
  bzsm VARCHAR(200)
);
-- Codes are looked up as lower(rtrim(ygbh)) (case and trailing blanks ignored); the
-- index holds that expression. Not unique: the edit dialog stores a changed code unchecked.
CREATE INDEX jf_ygb_ygbh ON jf_ygb (lower(rtrim(ygbh)));
