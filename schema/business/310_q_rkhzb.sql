-- q_rkhzb
CREATE TABLE q_rkhzb (
  iid @ID@,
  djh VARCHAR(30)
);
