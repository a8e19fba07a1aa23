-- q_rkmxb
CREATE TABLE q_rkmxb (
  iid @ID@,
  djh VARCHAR(30)
);
