-- w_sfxmb: fee names of the daily expenses (read only; delivered empty).
CREATE TABLE w_sfxmb (
  xmmc VARCHAR(100)
);
