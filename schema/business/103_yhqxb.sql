-- yhqxb: the grants; one row names a menu item or group that the operator may use.
CREATE TABLE yhqxb (
  iid @ID@,
  loginuser VARCHAR(7),
  funcename VARCHAR(50),
  funccname VARCHAR(50)
);
-- Operators are looked up as lower(rtrim(loginuser)), as their codes compare.
CREATE INDEX yhqxb_loginuser ON yhqxb (lower(rtrim(loginuser)));
