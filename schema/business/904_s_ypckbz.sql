-- s_ypckbz: an older table that no window of the system uses; delivered so that the
-- initialisation can empty it.
CREATE TABLE s_ypckbz (
  iid @ID@
);
