-- w_cljyxxb: an older table that no window of the system uses; delivered so that the
-- initialisation can empty it.
CREATE TABLE w_cljyxxb (
  iid @ID@
);
