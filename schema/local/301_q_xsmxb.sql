-- q_xsmxb (local): the lines of the sales document open in the entry form,
-- with the print page key zdjh
CREATE TABLE q_xsmxb (
  iid @ID@,
  djh VARCHAR(30),
  drq @DATE@,
  khbh VARCHAR(20),
  khmc VARCHAR(100),
  ygbh VARCHAR(20),
  ygxm VARCHAR(50),
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg @FLOAT@,
  dw VARCHAR(20),
  shkpsl @FLOAT@,
  xsmpsl @FLOAT@,
  dj @FLOAT@,
  je @FLOAT@,
  ljjpsl @FLOAT@,
  bzsm VARCHAR(200),
  czy VARCHAR(50),
  xsqsl @FLOAT@,
  zdjh VARCHAR(40)
);
