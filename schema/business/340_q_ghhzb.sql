-- q_ghhzb: rental returns, one row per return number; zldjh names the rental
-- (recovery) document returned against
CREATE TABLE q_ghhzb (
  iid @ID@,
  djh VARCHAR(30),
  zldjh VARCHAR(30),
  drq @DATE@,
  khbh VARCHAR(20),
  khmc VARCHAR(100),
  czy VARCHAR(50),
  bzsm VARCHAR(200),
  lxr VARCHAR(50)
);
CREATE UNIQUE INDEX ux_q_ghhzb_djh ON q_ghhzb (djh);
CREATE INDEX ix_q_ghhzb_drq ON q_ghhzb (drq);
