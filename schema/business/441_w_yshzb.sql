-- w_yshzb: transport document headers (document number, vehicle plate). Delivered with the
-- database; no window of the system writes it.
CREATE TABLE w_yshzb (
  iid @ID@,
  djh VARCHAR(50),
  cphm VARCHAR(50)
);
