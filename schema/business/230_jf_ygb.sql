-- jf_ygb
CREATE TABLE jf_ygb (
  iid @ID@,
  ygbh VARCHAR(20),
  ygxm VARCHAR(50)
);
