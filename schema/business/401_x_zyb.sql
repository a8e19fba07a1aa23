-- x_zyb: summary phrases remembered from earlier money entries; each phrase once.
CREATE TABLE x_zyb (
  iid @ID@,
  zymc VARCHAR(200)
);
CREATE UNIQUE INDEX ux_x_zyb_zymc ON x_zyb (zymc);
