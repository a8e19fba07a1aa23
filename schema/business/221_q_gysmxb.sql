-- q_gysmxb: opening cylinders per supplier and gas (gysbh, spbh). No document moves
-- these rows; ljmpsl, ljkpsl and ljjpsl are written 0.
-- xhgg is the gas's model text as the master data holds it (text): only the supplier
-- dialog and the supplier import write it.
CREATE TABLE q_gysmxb (
  iid @ID@,
  gysbh VARCHAR(20),
  gysmc VARCHAR(100),
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg VARCHAR(50),
  dw VARCHAR(20),
  qcqsl @FLOAT@ DEFAULT 0,
  ljmpsl @FLOAT@ DEFAULT 0,
  ljkpsl @FLOAT@ DEFAULT 0,
  ljjpsl @FLOAT@ DEFAULT 0
);
-- One row per supplier and gas, compared as the codes are (case and trailing blanks ignored).
CREATE UNIQUE INDEX ux_q_gysmxb_gysbh_spbh ON q_gysmxb (lower(rtrim(gysbh)), lower(rtrim(spbh)));
