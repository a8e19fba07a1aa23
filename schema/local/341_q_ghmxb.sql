-- q_ghmxb (local): the lines of the rental return open in the entry form,
-- with the print page key zdjh
CREATE TABLE q_ghmxb (
  iid @ID@,
  djh VARCHAR(30),
  zldjh VARCHAR(30),
  drq @DATE@,
  khbh VARCHAR(20),
  khmc VARCHAR(100),
  czy VARCHAR(50),
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg VARCHAR(50),
  dw VARCHAR(20),
  sl @FLOAT@,
  zdjh VARCHAR(40)
);
