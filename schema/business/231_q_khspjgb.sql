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
-- Party and gas codes compare as everywhere (case and trailing blanks ignored), so the
-- price lookup of a document and the duplicate check read one entry of this index.
CREATE UNIQUE INDEX q_khspjgb_key ON q_khspjgb (lower(rtrim(khbh)), lower(rtrim(spbh)), bz);
