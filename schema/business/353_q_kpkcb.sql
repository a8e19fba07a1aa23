-- q_kpkcb: empty cylinders returned per gas code; rows are provided by the
-- installation (the program only moves ghsl of an existing row)
CREATE TABLE q_kpkcb (
  iid @ID@,
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  ghsl @FLOAT@ DEFAULT 0
);
CREATE UNIQUE INDEX ux_q_kpkcb_spbh ON q_kpkcb (lower(rtrim(spbh)));
