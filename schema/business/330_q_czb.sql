-- q_czb
CREATE TABLE q_czb (
  iid @ID@,
  djh VARCHAR(30)
);
