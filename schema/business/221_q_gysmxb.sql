-- q_gysmxb
CREATE TABLE q_gysmxb (
  iid @ID@,
  gysbh VARCHAR(20),
  spbh VARCHAR(20)
);
