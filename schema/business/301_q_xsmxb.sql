-- q_xsmxb: sales document lines, linked to their header by djh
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
  shkpsl @FLOAT@ DEFAULT 0,
  xsmpsl @FLOAT@ DEFAULT 0,
  dj @FLOAT@ DEFAULT 0,
  je @FLOAT@ DEFAULT 0,
  ljjpsl @FLOAT@ DEFAULT 0,
  bzsm VARCHAR(200),
  czy VARCHAR(50),
  mptcje @FLOAT@ DEFAULT 0,
  kptcje @FLOAT@ DEFAULT 0,
  xsqsl @FLOAT@ DEFAULT 0,
  ssgs VARCHAR(100)
);
-- The lists read the lines a page at a time in the order (djh, iid), and filter them by date
-- (ix_q_xsmxb_order_drq below).
CREATE INDEX ix_q_xsmxb_djh_iid ON q_xsmxb (djh, iid);
-- A customer's lines looked up as its code compares (before a customer is deleted).
CREATE INDEX ix_q_xsmxb_khbh_ci ON q_xsmxb (lower(rtrim(khbh)));
-- Earlier versions' narrower indexes of the same orders and of the date, which the ones
-- below replace (velmora-setup drops them from a database set up by those versions).
DROP INDEX IF EXISTS ix_q_xsmxb_by_khmc;
DROP INDEX IF EXISTS ix_q_xsmxb_by_drq;
DROP INDEX IF EXISTS ix_q_xsmxb_by_spbh;
DROP INDEX IF EXISTS ix_q_xsmxb_by_spmc;
DROP INDEX IF EXISTS ix_q_xsmxb_by_xhgg;
DROP INDEX IF EXISTS ix_q_xsmxb_by_xsmpsl;
DROP INDEX IF EXISTS ix_q_xsmxb_by_dj;
DROP INDEX IF EXISTS ix_q_xsmxb_by_je;
DROP INDEX IF EXISTS ix_q_xsmxb_by_ssgs;
DROP INDEX IF EXISTS ix_q_xsmxb_by_czy;
DROP INDEX IF EXISTS ix_q_xsmxb_by_djh;
DROP INDEX IF EXISTS ix_q_xsmxb_drq;
-- A click on a column title of the line query orders the lines by that column (text by
-- lower(rtrim()) of it, as compared without regard to case), then by (djh, iid): each such
-- order is an index of the same expression, so the first page is read from it, not sorted
-- out of every line. Each also holds khmc, the column the query keeps its lines by (those with
-- a name), and the text column itself that its expression is worked out of, so that the lines
-- before the cursor's line in that order (where the line stands in the list) are counted from
-- the index alone, without reading every line they stand for.
CREATE INDEX ix_q_xsmxb_order_khmc ON q_xsmxb (lower(rtrim(khmc)), djh, iid, khmc);
CREATE INDEX ix_q_xsmxb_order_drq ON q_xsmxb (drq, djh, iid, khmc);
CREATE INDEX ix_q_xsmxb_order_spbh ON q_xsmxb (lower(rtrim(spbh)), djh, iid, khmc, spbh);
CREATE INDEX ix_q_xsmxb_order_spmc ON q_xsmxb (lower(rtrim(spmc)), djh, iid, khmc, spmc);
CREATE INDEX ix_q_xsmxb_order_xhgg ON q_xsmxb (xhgg, djh, iid, khmc);
CREATE INDEX ix_q_xsmxb_order_xsmpsl ON q_xsmxb (xsmpsl, djh, iid, khmc);
CREATE INDEX ix_q_xsmxb_order_dj ON q_xsmxb (dj, djh, iid, khmc);
CREATE INDEX ix_q_xsmxb_order_je ON q_xsmxb (je, djh, iid, khmc);
CREATE INDEX ix_q_xsmxb_order_ssgs ON q_xsmxb (lower(rtrim(ssgs)), djh, iid, khmc, ssgs);
CREATE INDEX ix_q_xsmxb_order_czy ON q_xsmxb (lower(rtrim(czy)), djh, iid, khmc, czy);
CREATE INDEX ix_q_xsmxb_order_djh ON q_xsmxb (lower(rtrim(djh)), djh, iid, khmc);
