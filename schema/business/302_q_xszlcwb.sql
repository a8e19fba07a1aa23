-- q_xszlcwb: receivable lines per customer, read by the receivables statements.
-- The sales save writes one line per sales line (lx '销售'); the customer save writes
-- the customer's one opening-debt line: djh empty, spbh = spmc = '客户期初欠款',
-- sl 1, dj = je = the opening debt, dated 365 days before the save.
-- xhgg is a number (cylinder size in kg), as in q_khmxb: the sales lines write their
-- size, the opening-debt line and any line without a size write NULL.
CREATE TABLE q_xszlcwb (
  iid @ID@,
  djh VARCHAR(30),
  drq @DATE@,
  khbh VARCHAR(20),
  khmc VARCHAR(100),
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg @FLOAT@,
  dw VARCHAR(20),
  sl @FLOAT@ DEFAULT 0,
  dj @FLOAT@ DEFAULT 0,
  je @FLOAT@ DEFAULT 0,
  lx VARCHAR(20)
);
CREATE INDEX ix_q_xszlcwb_khbh ON q_xszlcwb (khbh);
CREATE INDEX ix_q_xszlcwb_djh ON q_xszlcwb (djh);
-- A customer's lines looked up as its code compares (the opening-debt line at every save), and
-- every customer's lines read in the statements' order (code as codes compare, date, number).
-- It holds every column the statements read, so that they read the index alone, in its order,
-- instead of looking up each line's row.
-- It replaces the narrower index of earlier versions, which a database set up by them still
-- holds (velmora-setup drops it when it adds this one).
DROP INDEX IF EXISTS ix_q_xszlcwb_party;
CREATE INDEX ix_q_xszlcwb_statement ON q_xszlcwb (lower(rtrim(khbh)), drq, djh, iid, spmc, xhgg, dw, sl, dj, je, lx);
