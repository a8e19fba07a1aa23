-- fcd: the function groups, one per top-level business item of the main menu.
-- Its rows are delivered by the setup step from the main menu's own table.
CREATE TABLE fcd (
  ownerename VARCHAR(50) NOT NULL PRIMARY KEY,
  ownercname VARCHAR(50)
);
