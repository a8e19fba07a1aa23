-- q_khmxb
CREATE TABLE q_khmxb (
  iid @ID@,
  khbh VARCHAR(20),
  spbh VARCHAR(20)
);
