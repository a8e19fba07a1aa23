-- q_ghmxb: return lines (linked to q_ghhzb by djh, ordered by iid)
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
  sl @FLOAT@ DEFAULT 0
);
CREATE INDEX ix_q_ghmxb_djh ON q_ghmxb (djh);
-- the returned sum of a rental document's gas
CREATE INDEX ix_q_ghmxb_zldjh ON q_ghmxb (zldjh, spbh);
