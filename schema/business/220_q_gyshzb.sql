-- q_gyshzb
CREATE TABLE q_gyshzb (
  iid @ID@,
  gysbh VARCHAR(20),
  gysmc VARCHAR(100)
);
