-- dd_fzb: payment kinds (bz '付款方式'), value nr.
CREATE TABLE dd_fzb (
  nr VARCHAR(100),
  bz VARCHAR(50)
);
