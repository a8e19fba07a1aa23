-- q_khhzb: one row per customer, replaced by its code khbh (delete, then insert).
-- qcqkje is the opening money the customer owes; the same amount stands in the
-- customer's opening-debt line of q_xszlcwb.
CREATE TABLE q_khhzb (
  iid @ID@,
  khbh VARCHAR(20),
  khmc VARCHAR(100),
  lxr VARCHAR(50),
  lxdh VARCHAR(50),
  addr VARCHAR(200),
  qcqkje @FLOAT@ DEFAULT 0,
  bzsm VARCHAR(200)
);
-- Codes are looked up as lower(rtrim(khbh)) (case and trailing blanks ignored); the
-- index holds that expression, so a lookup reads one entry and no two customers share a code.
CREATE UNIQUE INDEX ux_q_khhzb_khbh ON q_khhzb (lower(rtrim(khbh)));
