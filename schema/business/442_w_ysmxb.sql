-- w_ysmxb: transport document lines (loading and unloading place, transport amount, amount
-- received and outstanding). Delivered with the database; no window of the system writes it.
CREATE TABLE w_ysmxb (
  iid @ID@,
  djh VARCHAR(50),
  cphm VARCHAR(50),
  zhdd VARCHAR(200),
  xhdd VARCHAR(200),
  srje @FLOAT@ DEFAULT 0,
  yskje @FLOAT@ DEFAULT 0,
  wskje @FLOAT@ DEFAULT 0,
  djrq @DATE@,
  nf INTEGER,
  yf INTEGER,
  qtsm VARCHAR(200)
);
