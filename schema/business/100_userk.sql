-- userk: the operators who may log in.
-- pd holds the password in its stored form (an Argon2id string of up to 128 characters);
-- codes compare case-insensitively and without trailing blanks, so two codes that compare
-- equal cannot both exist.
CREATE TABLE userk (
  dm VARCHAR(7) NOT NULL PRIMARY KEY,
  loginuser VARCHAR(10),
  pd VARCHAR(255),
  grant1 VARCHAR(50),
  userid VARCHAR(3),
  yfjejx NUMERIC(19,0),
  ckmc VARCHAR(100)
);
CREATE UNIQUE INDEX userk_dm_ci ON userk (lower(rtrim(dm)));
CREATE INDEX userk_userid_ci ON userk (lower(rtrim(userid)));
