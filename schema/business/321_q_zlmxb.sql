-- q_zlmxb: recovery lines (linked to q_zlhzb by djh, ordered by iid). ghsl / wghsl are
-- the cylinders returned and not yet returned against the line's gas (kept by the
-- returns in q_ghmxb); sfxz is a selection flag kept for older data (0 / 1).
CREATE TABLE q_zlmxb (
  iid @ID@,
  djh VARCHAR(30),
  drq @DATE@,
  khbh VARCHAR(20),
  khmc VARCHAR(100),
  czy VARCHAR(50),
  spbh VARCHAR(20),
  spmc VARCHAR(100),
  xhgg VARCHAR(50),
  dw VARCHAR(20),
  sl @FLOAT@ DEFAULT 0,
  dj @FLOAT@ DEFAULT 0,
  je @FLOAT@ DEFAULT 0,
  ghsl @FLOAT@ DEFAULT 0,
  wghsl @FLOAT@ DEFAULT 0,
  sfxz INTEGER DEFAULT 0
);
CREATE INDEX ix_q_zlmxb_djh ON q_zlmxb (djh);
CREATE INDEX ix_q_zlmxb_drq ON q_zlmxb (drq);
