-- q_xsmxb
CREATE TABLE q_xsmxb (
  iid @ID@,
  djh VARCHAR(30)
);
