-- q_ggb: cylinder sizes offered by the filling entry, in kg; duplicates allowed
CREATE TABLE q_ggb (
  iid @ID@,
  xhgg @FLOAT@
);
