-- s_rczcb
CREATE TABLE s_rczcb (
  iid @ID@,
  djh VARCHAR(30)
);
