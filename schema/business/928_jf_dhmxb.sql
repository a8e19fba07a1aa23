-- jf_dhmxb: an older table that no window of the system uses; delivered so that the
-- initialisation can empty it.
CREATE TABLE jf_dhmxb (
  iid @ID@
);
