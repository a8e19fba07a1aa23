-- q_khspjgb: the price of one gas for one party; bz is the kind of party ("客户" or "供货商").
-- One price per party, gas and kind, so a document finds exactly one.
CREATE TABLE q_khspjgb (
  iid @ID@,
  khbh VARCHAR(20),
  khmc VARCHAR(100),
  bz VARCHAR(20),
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg VARCHAR(50),
  dw VARCHAR(20),
  dj @FLOAT@ DEFAULT 0,
  bzsm VARCHAR(200)
);
CREATE UNIQUE INDEX q_khspjgb_key ON q_khspjgb (khbh, spbh, bz);
