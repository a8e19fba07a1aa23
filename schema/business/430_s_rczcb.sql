-- s_rczcb: daily other expenses, one row per expense (lx '支出'). djh identifies an
-- expense; a change deletes its row and inserts it again.
CREATE TABLE s_rczcb (
  iid @ID@,
  djh VARCHAR(30),
  drq @DATE@,
  fymc VARCHAR(100),
  zy VARCHAR(200),
  je @FLOAT@ DEFAULT 0,
  jbr VARCHAR(50),
  czy VARCHAR(50),
  bzsm VARCHAR(200),
  lx VARCHAR(20)
);
CREATE UNIQUE INDEX ux_s_rczcb_djh ON s_rczcb (djh);
CREATE INDEX ix_s_rczcb_drq ON s_rczcb (drq);
