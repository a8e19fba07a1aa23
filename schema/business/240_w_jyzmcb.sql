-- w_jyzmcb: fuel stations, one row per name, with the pinyin initials of the name.
CREATE TABLE w_jyzmcb (
  iid @ID@,
  jyzmc VARCHAR(100),
  pyzjh VARCHAR(50),
  lxdh VARCHAR(50)
);
