-- q_gyshzb: one row per supplier, replaced by its code gysbh (delete, then insert).
-- qcqkje is the opening money owed to the supplier; the same amount stands in the
-- supplier's opening-debt line of q_rkmxb.
CREATE TABLE q_gyshzb (
  iid @ID@,
  gysbh VARCHAR(20),
  gysmc VARCHAR(100),
  lxr VARCHAR(50),
  lxdh VARCHAR(50),
  addr VARCHAR(200),
  qcqkje @FLOAT@ DEFAULT 0,
  bzsm VARCHAR(200)
);
-- Codes are looked up as lower(rtrim(gysbh)) (case and trailing blanks ignored); the
-- index holds that expression, so a lookup reads one entry and no two suppliers share a code.
CREATE UNIQUE INDEX ux_q_gyshzb_gysbh ON q_gyshzb (lower(rtrim(gysbh)));
