-- scd: the sub-functions, one per grantable item of the main menu.
-- Its rows are delivered by the setup step from the main menu's own table.
CREATE TABLE scd (
  ownerename VARCHAR(50) NOT NULL,
  funcename VARCHAR(50) NOT NULL PRIMARY KEY,
  funccname VARCHAR(50)
);
CREATE INDEX scd_ownerename ON scd (ownerename);
