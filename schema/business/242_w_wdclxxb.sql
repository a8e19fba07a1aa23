-- w_wdclxxb: vehicles of outside fleets (plate number, fleet, tare weight).
CREATE TABLE w_wdclxxb (
  iid @ID@,
  cphm VARCHAR(30),
  sscd VARCHAR(100),
  pz @FLOAT@ DEFAULT 0
);
