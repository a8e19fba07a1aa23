-- q_khmxb: one row per customer and gas (khbh, spbh): the opening count of cylinders
-- the customer owes (qcqsl) and the cylinder counters that documents move by relative
-- updates (ljmpsl rental, xssl sales, hssl recovery; ljkpsl, ljjpsl, hjsl, dqsl kept
-- for the documents that name them). Every counter defaults to 0.
-- xhgg is a number here (cylinder size in kg): the sales save writes the size of its
-- line, the customer dialog writes the gas's model text when it reads as a number and
-- NULL when it is empty or not a number. One numeric type works on both engines, where
-- a text column would mix '15' and '15.0' and an empty text cannot go into a number.
CREATE TABLE q_khmxb (
  iid @ID@,
  khbh VARCHAR(20),
  khmc VARCHAR(100),
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg @FLOAT@,
  dw VARCHAR(20),
  qcqsl @FLOAT@ DEFAULT 0,
  ljmpsl @FLOAT@ DEFAULT 0,
  ljkpsl @FLOAT@ DEFAULT 0,
  ljjpsl @FLOAT@ DEFAULT 0,
  xssl @FLOAT@ DEFAULT 0,
  hssl @FLOAT@ DEFAULT 0,
  hjsl @FLOAT@ DEFAULT 0,
  dqsl @FLOAT@ DEFAULT 0
);
-- One row per customer and gas, compared as the codes are (case and trailing blanks
-- ignored), so two workstations cannot create a customer's row of a gas twice.
CREATE UNIQUE INDEX ux_q_khmxb_khbh_spbh ON q_khmxb (lower(rtrim(khbh)), lower(rtrim(spbh)));
