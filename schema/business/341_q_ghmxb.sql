-- q_ghmxb
CREATE TABLE q_ghmxb (
  iid @ID@,
  djh VARCHAR(30)
);
