-- s_fzb: fixed value lists; nr is the value, bz names the list ("结账方式", "油品名称").
CREATE TABLE s_fzb (
  iid @ID@,
  nr VARCHAR(100),
  bz VARCHAR(50)
);
