-- The external company register as the program reads it: companies with their legal form, region,
-- manager, telephones, faxes and fields of activity. The register is bought and kept up to date
-- outside the program; this script makes one of the same shape for the tests and the benchmarks.
--
-- Lengths given by the register are kept. Where it leaves a type open, the choice is written here:
-- keys are INTEGER; dates are DATE; flags are CHAR(1); PARIT (the company's origin code) is
-- VARCHAR(20); telephone numbers are VARCHAR(20); the notes are a text blob.

CREATE TABLE PIIRKONNAD (
  PIIRKOND_ID          INTEGER NOT NULL,
  PIIRKONNANIMI        VARCHAR(36),
  SUUNAKOOD            VARCHAR(5),
  CONSTRAINT PK_PIIRKONNAD PRIMARY KEY (PIIRKOND_ID)
);

CREATE TABLE ETTVORMID (
  ETTVORM_ID           INTEGER NOT NULL,
  ETTVORMINIMI         VARCHAR(80),
  LYHEND               VARCHAR(10),
  CONSTRAINT PK_ETTVORMID PRIMARY KEY (ETTVORM_ID)
);

CREATE TABLE JUHILIIGID (
  JUHILIIK_ID          INTEGER NOT NULL,
  JUHILIIGINIMI        VARCHAR(26),
  CONSTRAINT PK_JUHILIIGID PRIMARY KEY (JUHILIIK_ID)
);

CREATE TABLE TEGALANIMED (
  TEGALA_ID            INTEGER NOT NULL,
  TEGALANIMI           VARCHAR(100),
  CONSTRAINT PK_TEGALANIMED PRIMARY KEY (TEGALA_ID)
);

CREATE TABLE REGBAAS (
  ID                   INTEGER NOT NULL,
  REGNR                VARCHAR(50),
  NIMI                 VARCHAR(80),
  PIIRKOND_ID          INTEGER,
  AADRESS              VARCHAR(60),
  POSTIINDEKS          VARCHAR(6),
  ETTVORM_ID           INTEGER,
  JUHINIMI             VARCHAR(28),
  JUHILIIK_ID          INTEGER,
  PARIT                VARCHAR(20),
  KM                   CHAR(1),
  KMKUUP               DATE,
  EMAIL                VARCHAR(30),
  MUUTKUUP             DATE,
  ASUTKUUP             DATE,
  REGKUUP              DATE,
  MARKUS               BLOB SUB_TYPE TEXT,
  KMKOOD               VARCHAR(11),
  VALIM                CHAR(1),
  CONSTRAINT PK_REGBAAS PRIMARY KEY (ID)
);

CREATE TABLE FAKS (
  ID                   INTEGER NOT NULL,
  FAKS                 VARCHAR(12)
);

CREATE TABLE TEGALAD (
  ID                   INTEGER NOT NULL,
  TEGALA_ID            INTEGER NOT NULL
);

CREATE TABLE TEL (
  ID                   INTEGER NOT NULL,
  TEL                  VARCHAR(20)
);

CREATE TABLE MOBTEL (
  ID                   INTEGER NOT NULL,
  MOBTEL               VARCHAR(20)
);

-- The list is read in name order; the details of a company by its key.
CREATE INDEX IX_REGBAAS_NIMI ON REGBAAS (NIMI);
CREATE INDEX IX_FAKS_ID ON FAKS (ID);
CREATE INDEX IX_TEGALAD_ID ON TEGALAD (ID);
CREATE INDEX IX_TEL_ID ON TEL (ID);
CREATE INDEX IX_MOBTEL_ID ON MOBTEL (ID);
