-- Marks a database as this system's business database.
-- Conventions for every schema file: tokens @ID@, @FLOAT@, @DATE@, @DATETIME@, @BLOB@ are
-- replaced per engine; text columns are VARCHAR(n) or TEXT; one table is defined in one file.
CREATE TABLE vm_dbinfo (
  kind VARCHAR(20) NOT NULL,
  version INTEGER NOT NULL
);
INSERT INTO vm_dbinfo (kind, version) VALUES ('business', 1);
