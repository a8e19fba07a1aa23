-- dd_hkb: the money journal, one row per receipt (bz '应收款') or payment (bz '应付款').
-- Rows are only inserted and deleted, by iid. khbh ties a row to its customer or supplier
-- code; the statements select by khbh, bz and djrq and sum hkje.
-- cphm and ysdjh are written only by the payment dialog with vehicle references.
CREATE TABLE dd_hkb (
  iid @ID@,
  zddh VARCHAR(30),
  sgdh VARCHAR(50),
  qkdh VARCHAR(50),
  zy VARCHAR(200),
  hkje @FLOAT@ DEFAULT 0,
  djrq @DATE@,
  czy VARCHAR(50),
  lxdh VARCHAR(50),
  khmc VARCHAR(100),
  bz VARCHAR(20),
  bzsm VARCHAR(200),
  khbh VARCHAR(100),
  skfs VARCHAR(50),
  cphm VARCHAR(50),
  ysdjh VARCHAR(50)
);
CREATE UNIQUE INDEX ux_dd_hkb_zddh ON dd_hkb (zddh);
CREATE INDEX ix_dd_hkb_khbh_bz_djrq ON dd_hkb (khbh, bz, djrq);
CREATE INDEX ix_dd_hkb_bz_djrq ON dd_hkb (bz, djrq);
-- A party's rows looked up as its code compares (before a customer is deleted).
CREATE INDEX ix_dd_hkb_khbh_ci ON dd_hkb (lower(rtrim(khbh)));
-- The receipts or the payments of every party in the statements' order (code as codes
-- compare, date, number), and those of one party; with the columns the statements read, so
-- that they read the index alone.
-- It replaces the narrower index of earlier versions, which a database set up by them still
-- holds (velmora-setup drops it when it adds this one).
DROP INDEX IF EXISTS ix_dd_hkb_bz_party;
CREATE INDEX ix_dd_hkb_bz_statement ON dd_hkb (bz, lower(rtrim(khbh)), djrq, zddh, iid, hkje, zy);
