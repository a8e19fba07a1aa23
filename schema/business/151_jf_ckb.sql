-- jf_ckb: warehouses
CREATE TABLE jf_ckb (
  iid @ID@,
  ckmc VARCHAR(50)
);
