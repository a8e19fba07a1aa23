-- Marks a file as this system's local database (entry grids, print staging, work tables).
CREATE TABLE vm_dbinfo (
  kind VARCHAR(20) NOT NULL,
  version INTEGER NOT NULL
);
INSERT INTO vm_dbinfo (kind, version) VALUES ('local', 1);
