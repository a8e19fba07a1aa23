-- q_zlmxb
CREATE TABLE q_zlmxb (
  iid @ID@,
  djh VARCHAR(30)
);
