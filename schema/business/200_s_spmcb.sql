-- s_spmcb
CREATE TABLE s_spmcb (
  iid @ID@,
  spbh VARCHAR(20),
  spmc VARCHAR(100)
);
