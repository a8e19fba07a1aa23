-- w_jsyb: an older table that no window of the system uses; delivered so that the
-- initialisation can empty it.
CREATE TABLE w_jsyb (
  iid @ID@
);
