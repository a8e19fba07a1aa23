-- w_kczb: the fuel-card top-ups, one row each, listed and deleted by iid. Each row's czje
-- has been added to the balance of the card kh when it was saved, and is taken off again
-- when the row is deleted.
CREATE TABLE w_kczb (
  iid @ID@,
  drq @DATE@,
  kh VARCHAR(50),
  klb VARCHAR(50),
  czje @FLOAT@ DEFAULT 0,
  jyzmc VARCHAR(100),
  bzsm VARCHAR(200)
);
CREATE INDEX ix_w_kczb_drq ON w_kczb (drq);
