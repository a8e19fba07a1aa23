-- q_khhzb
CREATE TABLE q_khhzb (
  iid @ID@,
  khbh VARCHAR(20),
  khmc VARCHAR(100)
);
