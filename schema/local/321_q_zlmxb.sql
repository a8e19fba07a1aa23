-- q_zlmxb (local): the lines of the recovery document open in the entry form,
-- with the print page key zdjh
CREATE TABLE q_zlmxb (
  iid @ID@,
  djh VARCHAR(30),
  drq @DATE@,
  khbh VARCHAR(20),
  khmc VARCHAR(100),
  czy VARCHAR(50),
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg VARCHAR(50),
  dw VARCHAR(20),
  sl @FLOAT@,
  dj @FLOAT@,
  je @FLOAT@,
  ghsl @FLOAT@,
  wghsl @FLOAT@,
  zdjh VARCHAR(40)
);
