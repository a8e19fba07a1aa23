-- w_khmcb: customer names of the transport business, searched by the customer pick of the
-- saved statements (name or its pinyin initials). Nothing in this system writes it.
CREATE TABLE w_khmcb (
  iid @ID@,
  khbh VARCHAR(50),
  khmc VARCHAR(100),
  pyzjh VARCHAR(100),
  lxr VARCHAR(50),
  lxdh VARCHAR(50)
);
CREATE INDEX ix_w_khmcb_khmc ON w_khmcb (khmc);
