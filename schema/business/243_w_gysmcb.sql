-- w_gysmcb: parts suppliers and drivers of the vehicle fleet.
CREATE TABLE w_gysmcb (
  iid @ID@,
  gysbh VARCHAR(20),
  gysmc VARCHAR(100),
  lxr VARCHAR(50),
  lxdh VARCHAR(50),
  lx VARCHAR(20)
);
