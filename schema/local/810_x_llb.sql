-- x_llb: the profit statistic's work table, one row per run (emptied at the start of each).
-- llje = xsje + zlje - rkje - xsthje - tcje over the period rq1..rq2.
CREATE TABLE x_llb (
  iid @ID@,
  rkje @FLOAT@ DEFAULT 0,
  xsje @FLOAT@ DEFAULT 0,
  xsthje @FLOAT@ DEFAULT 0,
  zlje @FLOAT@ DEFAULT 0,
  tcje @FLOAT@ DEFAULT 0,
  llje @FLOAT@ DEFAULT 0,
  rq1 @DATE@,
  rq2 @DATE@
);
