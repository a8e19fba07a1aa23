-- yhczrz: one row per successful login.
CREATE TABLE yhczrz (
  iid @ID@,
  yhmc VARCHAR(7),
  sbsj VARCHAR(50),
  xbsj VARCHAR(50),
  drq @DATE@
);
