-- q_zlhzb
CREATE TABLE q_zlhzb (
  iid @ID@,
  djh VARCHAR(30)
);
