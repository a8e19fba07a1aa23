-- q_xsthhzb: an older table that no window of the system uses; delivered so that the
-- initialisation can empty it.
CREATE TABLE q_xsthhzb (
  iid @ID@
);
