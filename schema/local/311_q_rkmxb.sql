-- q_rkmxb (local): the lines of the stock-in document open in the entry form,
-- with the print page key zdjh
CREATE TABLE q_rkmxb (
  iid @ID@,
  djh VARCHAR(30),
  drq @DATE@,
  gysbh VARCHAR(20),
  gysmc VARCHAR(100),
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg VARCHAR(50),
  dw VARCHAR(20),
  dj @FLOAT@,
  rkmpsl @FLOAT@,
  fhkpsl @FLOAT@,
  je @FLOAT@,
  ljjpsl @FLOAT@,
  bzsm VARCHAR(200),
  czy VARCHAR(50),
  zdjh VARCHAR(40)
);
