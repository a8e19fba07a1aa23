-- q_xsthmxb: sales-return lines of customers. No window writes it; the receivables
-- statements read it (thsl returned quantity, thje returned amount).
CREATE TABLE q_xsthmxb (
  iid @ID@,
  djh VARCHAR(30),
  drq @DATE@,
  khbh VARCHAR(20),
  khmc VARCHAR(100),
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg VARCHAR(50),
  dw VARCHAR(20),
  thsl @FLOAT@ DEFAULT 0,
  dj @FLOAT@ DEFAULT 0,
  thje @FLOAT@ DEFAULT 0,
  bzsm VARCHAR(200)
);
-- A customer's returns looked up as its code compares, in the statements' order (code as codes
-- compare, date, number): the statement of one customer and of every customer.
-- It holds every column the statements read: they read the index alone.
-- It replaces the narrower index of earlier versions, which a database set up by them still
-- holds (velmora-setup drops it when it adds this one).
DROP INDEX IF EXISTS ix_q_xsthmxb_party;
CREATE INDEX ix_q_xsthmxb_statement ON q_xsthmxb (lower(rtrim(khbh)), drq, djh, iid, spmc, dw, thsl, dj, thje, xhgg);
