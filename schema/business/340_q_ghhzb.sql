-- q_ghhzb
CREATE TABLE q_ghhzb (
  iid @ID@,
  djh VARCHAR(30)
);
