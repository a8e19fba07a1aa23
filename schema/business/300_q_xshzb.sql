-- q_xshzb
CREATE TABLE q_xshzb (
  iid @ID@,
  djh VARCHAR(30)
);
