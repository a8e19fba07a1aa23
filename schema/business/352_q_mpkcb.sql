-- q_mpkcb: full cylinders rented out per gas code; rows are provided by the
-- installation (the program only moves zlsl of an existing row)
CREATE TABLE q_mpkcb (
  iid @ID@,
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  zlsl @FLOAT@ DEFAULT 0
);
CREATE UNIQUE INDEX ux_q_mpkcb_spbh ON q_mpkcb (lower(rtrim(spbh)));
