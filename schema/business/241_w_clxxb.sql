-- w_clxxb: vehicles of the own fleet (plate number, tare weight).
CREATE TABLE w_clxxb (
  iid @ID@,
  cphm VARCHAR(30),
  pz @FLOAT@ DEFAULT 0
);
