-- w_wxcmcb: vehicle repair shops (name, pinyin initials, phone). Delivered with the
-- database; no window of the system writes it.
CREATE TABLE w_wxcmcb (
  iid @ID@,
  wxcmc VARCHAR(100),
  pyzjh VARCHAR(50),
  lxdh VARCHAR(50)
);
