-- The tables of data.mdb.
--
-- Column order is the order of the programs' declared (persistent) fields:
-- kanal and panel as the station declares them, baskilistesi in the
-- station's declaration order.
--
-- Types: Kimlik is the auto-increment key (rises with append order).
-- INTEGER is a 32-bit Integer, BOOLEAN a yes/no held as 0 or 1, VARCHAR(n)
-- a text of at most n characters (UTF-8; the single-byte text columns
-- of the queue are plain text too), DOUBLE a floating-point number.
-- A column that a writer leaves unset holds 0, false or the empty text.
-- Text columns compare without regard to letter case (as Jet does); the
-- db layer makes NOCASE Unicode-aware on its own connections.
--
-- The database layer (db/) runs this file statement by statement; keep
-- semicolons out of comments and literals.

CREATE TABLE "kanal" (
  "Kimlik"     INTEGER PRIMARY KEY AUTOINCREMENT,
  "printerid"  VARCHAR(5)   DEFAULT '' COLLATE NOCASE,
  "printeradi" VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "kanalrenk"  VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "aciklama"   VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "yataykesik" BOOLEAN      DEFAULT 0,
  "sharp"      INTEGER      DEFAULT 0,
  "hue"        INTEGER      DEFAULT 0,
  "sat"        INTEGER      DEFAULT 0,
  "rulo"       INTEGER      DEFAULT 0,
  "pheight"    INTEGER      DEFAULT 0,
  "pwidth"     INTEGER      DEFAULT 0,
  "kenarlik"   INTEGER      DEFAULT 0,
  "baskieni"   INTEGER      DEFAULT 0,
  "baskiboyu"  INTEGER      DEFAULT 0,
  "kesimboyu"  INTEGER      DEFAULT 0,
  "stepX"      INTEGER      DEFAULT 0,
  "stepY"      INTEGER      DEFAULT 0,
  "boslukX"    INTEGER      DEFAULT 0,
  "boslukY"    INTEGER      DEFAULT 0,
  "solbosluk"  INTEGER      DEFAULT 0,
  "ustbosluk"  INTEGER      DEFAULT 0,
  "paket"      INTEGER      DEFAULT 0,
  "kanalismi"  VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "biometrik"  BOOLEAN      DEFAULT 0,
  "index"      BOOLEAN      DEFAULT 0
);

CREATE TABLE "baskilistesi" (
  "Kimlik"        INTEGER PRIMARY KEY AUTOINCREMENT,
  "yol"           VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "printer"       VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "scrollX"       VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "scrollY"       VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "zoom"          VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "printersagsol" VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "printeraltust" VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "durum"         BOOLEAN      DEFAULT 0,
  "panelw"        VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "panelh"        VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "baskiadet"     INTEGER      DEFAULT 0,
  "renkR"         INTEGER      DEFAULT 0,
  "renkG"         INTEGER      DEFAULT 0,
  "renkB"         INTEGER      DEFAULT 0,
  "renkK"         VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "renkL"         VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "sharp"         INTEGER      DEFAULT 0,
  "hue"           INTEGER      DEFAULT 0,
  "sat"           INTEGER      DEFAULT 0,
  "kenarlik"      INTEGER      DEFAULT 0,
  "ustbosluk"     INTEGER      DEFAULT 0,
  "solbosluk"     INTEGER      DEFAULT 0,
  "boslukY"       INTEGER      DEFAULT 0,
  "boslukX"       INTEGER      DEFAULT 0,
  "stepY"         INTEGER      DEFAULT 0,
  "stepX"         INTEGER      DEFAULT 0,
  "kesimboyu"     INTEGER      DEFAULT 0,
  "baskiboyu"     INTEGER      DEFAULT 0,
  "baskieni"      INTEGER      DEFAULT 0,
  "pheight"       INTEGER      DEFAULT 0,
  "pwidth"        INTEGER      DEFAULT 0,
  "rulo"          INTEGER      DEFAULT 0,
  "orjh"          INTEGER      DEFAULT 0,
  "orjw"          INTEGER      DEFAULT 0,
  "paket"         INTEGER      DEFAULT 0,
  "yataykesik"    VARCHAR(20)  DEFAULT '' COLLATE NOCASE,
  "kanalismi"     VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "baskinorandom" INTEGER      DEFAULT 0,
  "biometrik"     BOOLEAN      DEFAULT 0,
  "cerceve"       VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  "index"         BOOLEAN      DEFAULT 0,
  "eye"           BOOLEAN      DEFAULT 0
);

CREATE TABLE "panel" (
  "Kimlik"      INTEGER PRIMARY KEY AUTOINCREMENT,
  "panelsayısı" DOUBLE DEFAULT 0
);
