-- q_xszlcwb
CREATE TABLE q_xszlcwb (
  iid @ID@,
  djh VARCHAR(30)
);
