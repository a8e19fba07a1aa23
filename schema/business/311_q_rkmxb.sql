-- q_rkmxb: stock-in lines (linked to q_rkhzb by djh, ordered by iid), and the
-- suppliers' opening-debt lines: djh empty, spbh = spmc = '供应商期初欠款',
-- rkmpsl 1, dj = je = the opening debt, dated 365 days before the supplier's save.
-- xhgg is text: stock-in lines and opening-debt lines write it empty.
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
  rkmpsl @FLOAT@ DEFAULT 0,
  fhkpsl @FLOAT@ DEFAULT 0,
  je @FLOAT@ DEFAULT 0,
  ljjpsl @FLOAT@ DEFAULT 0,
  bzsm VARCHAR(200),
  czy VARCHAR(50),
  dj @FLOAT@ DEFAULT 0,
  ssgs VARCHAR(100)
);
-- The lists read the lines a page at a time in the order (djh, iid), and filter them by date
-- (ix_q_rkmxb_order_drq below).
CREATE INDEX ix_q_rkmxb_djh_iid ON q_rkmxb (djh, iid);
CREATE INDEX ix_q_rkmxb_gysbh ON q_rkmxb (gysbh);
-- A supplier's lines looked up as its code compares (the opening-debt line at every save), and
-- every supplier's lines read in the statements' order (code as codes compare, date, number).
-- It holds every column the statements read: they read the index alone.
-- It replaces the narrower index of earlier versions, which a database set up by them still
-- holds (velmora-setup drops it when it adds this one).
DROP INDEX IF EXISTS ix_q_rkmxb_party;
CREATE INDEX ix_q_rkmxb_statement ON q_rkmxb (lower(rtrim(gysbh)), drq, djh, iid, spmc, xhgg, dw, rkmpsl, dj, je);
-- Earlier versions' narrower indexes of the same orders and of the date, which the ones
-- below replace (velmora-setup drops them from a database set up by those versions).
DROP INDEX IF EXISTS ix_q_rkmxb_by_drq;
DROP INDEX IF EXISTS ix_q_rkmxb_by_gysmc;
DROP INDEX IF EXISTS ix_q_rkmxb_by_spbh;
DROP INDEX IF EXISTS ix_q_rkmxb_by_spmc;
DROP INDEX IF EXISTS ix_q_rkmxb_by_dw;
DROP INDEX IF EXISTS ix_q_rkmxb_by_dj;
DROP INDEX IF EXISTS ix_q_rkmxb_by_rkmpsl;
DROP INDEX IF EXISTS ix_q_rkmxb_by_je;
DROP INDEX IF EXISTS ix_q_rkmxb_by_ssgs;
DROP INDEX IF EXISTS ix_q_rkmxb_by_djh;
DROP INDEX IF EXISTS ix_q_rkmxb_by_czy;
DROP INDEX IF EXISTS ix_q_rkmxb_drq;
-- A click on a column title of the line query orders the lines by that column (text by
-- lower(rtrim()) of it, as compared without regard to case), then by (djh, iid): each such
-- order is an index of the same expression, so the first page is read from it, not sorted
-- out of every line. Each also holds gysmc, the column the query keeps its lines by (those with
-- a name), and the text column itself that its expression is worked out of, so that the lines
-- before the cursor's line in that order (where the line stands in the list) are counted from
-- the index alone, without reading every line they stand for.
CREATE INDEX ix_q_rkmxb_order_drq ON q_rkmxb (drq, djh, iid, gysmc);
CREATE INDEX ix_q_rkmxb_order_gysmc ON q_rkmxb (lower(rtrim(gysmc)), djh, iid, gysmc);
CREATE INDEX ix_q_rkmxb_order_spbh ON q_rkmxb (lower(rtrim(spbh)), djh, iid, gysmc, spbh);
CREATE INDEX ix_q_rkmxb_order_spmc ON q_rkmxb (lower(rtrim(spmc)), djh, iid, gysmc, spmc);
CREATE INDEX ix_q_rkmxb_order_dw ON q_rkmxb (lower(rtrim(dw)), djh, iid, gysmc, dw);
CREATE INDEX ix_q_rkmxb_order_dj ON q_rkmxb (dj, djh, iid, gysmc);
CREATE INDEX ix_q_rkmxb_order_rkmpsl ON q_rkmxb (rkmpsl, djh, iid, gysmc);
CREATE INDEX ix_q_rkmxb_order_je ON q_rkmxb (je, djh, iid, gysmc);
CREATE INDEX ix_q_rkmxb_order_ssgs ON q_rkmxb (lower(rtrim(ssgs)), djh, iid, gysmc, ssgs);
CREATE INDEX ix_q_rkmxb_order_djh ON q_rkmxb (lower(rtrim(djh)), djh, iid, gysmc);
CREATE INDEX ix_q_rkmxb_order_czy ON q_rkmxb (lower(rtrim(czy)), djh, iid, gysmc, czy);
