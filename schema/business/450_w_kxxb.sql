-- w_kxxb: the fuel cards, one row per card number kh, with its class and balance ye.
-- Cards are delivered with the database; the program only moves ye, relatively, by the
-- top-ups saved and deleted. kh compares as the codes do (case-insensitive, trailing blanks
-- ignored), and two cards never share a number that compares equal.
CREATE TABLE w_kxxb (
  kh VARCHAR(50) NOT NULL,
  klb VARCHAR(50),
  ye @FLOAT@ DEFAULT 0
);
CREATE UNIQUE INDEX ux_w_kxxb_kh_ci ON w_kxxb (lower(rtrim(kh)));
