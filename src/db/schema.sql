-- Vezérlőpult database. Applied by `vezerlopult-admin init-db`; every statement may run again
-- without changing anything. Dates are YYYY-MM-DD text (an open container's empty date must be
-- storable); counts are whole numbers; weights and quantities are kept as typed.
-- The collation is Hungarian (C < Cs < D) and pads with blanks, so trailing blanks do not count
-- in comparisons: an empty `lezarva` equals a parameter holding one blank.
-- Columns take NULL: the program never writes one, but a plant's existing database may hold them,
-- and its upgrade keeps every value as it was.
-- An existing database (the earlier program's tables, any engine and character set) is brought to
-- exactly these definitions by the upgrade in schema.cpp before this file runs.

CREATE TABLE IF NOT EXISTS schema_version (
  ID INT NOT NULL PRIMARY KEY,
  version INT NOT NULL,
  applied VARCHAR(19) NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS beszallitasok (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NULL DEFAULT '',
  ora INT NULL,
  tenyeszet VARCHAR(150) NULL DEFAULT '',
  cim VARCHAR(150) NULL DEFAULT '',
  rendszam VARCHAR(30) NULL DEFAULT '',
  pot VARCHAR(30) NULL DEFAULT '',
  db INT NULL DEFAULT 0,
  bervagas VARCHAR(20) NULL DEFAULT '',
  kod VARCHAR(20) NULL DEFAULT '',
  sorsz_intra VARCHAR(60) NULL DEFAULT '',
  szallas VARCHAR(60) NULL DEFAULT '',
  integrator VARCHAR(150) NULL DEFAULT '',
  levagott VARCHAR(1) NULL DEFAULT 'N',
  orszag VARCHAR(1) NULL DEFAULT 'B',
  ht VARCHAR(1) NULL DEFAULT 'N',
  kg VARCHAR(20) NULL DEFAULT '',
  megye VARCHAR(60) NULL DEFAULT '',
  fert VARCHAR(1) NULL DEFAULT 'N',
  tkod VARCHAR(30) NULL DEFAULT '',
  bizt VARCHAR(20) NULL DEFAULT '',
  okod VARCHAR(10) NULL DEFAULT '',
  kitkod VARCHAR(30) NULL DEFAULT '',
  kidatum VARCHAR(10) NULL DEFAULT '',
  impszall VARCHAR(60) NULL DEFAULT '',
  nemjel VARCHAR(30) NULL DEFAULT '',
  intrakabo VARCHAR(60) NULL DEFAULT '',
  asp VARCHAR(5) NULL DEFAULT '',
  szallito VARCHAR(100) NULL DEFAULT '',
  szallszla VARCHAR(60) NULL DEFAULT '',
  szallosszeg VARCHAR(30) NULL DEFAULT '',
  KEY ix_besz_datum (datum),
  KEY ix_besz_sorsz (sorsz_intra),
  KEY ix_besz_levagott (levagott, datum),
  KEY ix_besz_kod (kod),
  KEY ix_besz_szallito (szallito, datum),
  KEY ix_besz_orszag (orszag, datum),
  KEY ix_besz_fert (fert, datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS vagas (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NULL DEFAULT '',
  kod VARCHAR(20) NULL DEFAULT '',
  sorsz_intra VARCHAR(60) NULL DEFAULT '',
  tenyeszet VARCHAR(150) NULL DEFAULT '',
  cim VARCHAR(150) NULL DEFAULT '',
  db INT NULL DEFAULT 0,
  bdatum VARCHAR(10) NULL DEFAULT '',
  szallas VARCHAR(60) NULL DEFAULT '',
  sorszam VARCHAR(30) NULL DEFAULT '',
  bervagas VARCHAR(20) NULL DEFAULT '',
  okod VARCHAR(10) NULL DEFAULT '',
  asp VARCHAR(5) NULL DEFAULT '',
  KEY ix_vagas_datum (datum),
  KEY ix_vagas_sorsz (sorsz_intra),
  KEY ix_vagas_kod (kod),
  KEY ix_vagas_okod (okod, datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS bervagas (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kod VARCHAR(20) NULL DEFAULT '',
  beszallito VARCHAR(150) NULL DEFAULT '',
  helyseg VARCHAR(150) NULL DEFAULT '',
  megye VARCHAR(60) NULL DEFAULT '',
  KEY ix_bervagas_kod (kod),
  KEY ix_bervagas_nev (beszallito)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS sajatvagas (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kod VARCHAR(20) NULL DEFAULT '',
  beszallito VARCHAR(150) NULL DEFAULT '',
  helyseg VARCHAR(150) NULL DEFAULT '',
  megye VARCHAR(60) NULL DEFAULT '',
  KEY ix_sajatvagas_kod (kod),
  KEY ix_sajatvagas_nev (beszallito)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS temp_kiir (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ktenyeszto VARCHAR(150) NULL DEFAULT '',
  kcim VARCHAR(150) NULL DEFAULT '',
  kdb INT NULL DEFAULT 0,
  bervagas VARCHAR(20) NULL DEFAULT '',
  sorsz_intra VARCHAR(60) NULL DEFAULT '',
  kod VARCHAR(20) NULL DEFAULT '',
  sorszam VARCHAR(30) NULL DEFAULT '',
  okod VARCHAR(10) NULL DEFAULT '',
  asp VARCHAR(5) NULL DEFAULT '',
  KEY ix_kiir_sorsz (sorsz_intra)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS temp_hetvege (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  hkod VARCHAR(20) NULL DEFAULT '',
  htenyeszto VARCHAR(150) NULL DEFAULT '',
  hcim VARCHAR(150) NULL DEFAULT '',
  hdb INT NULL DEFAULT 0,
  hbervagas VARCHAR(20) NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS kobzas (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NULL DEFAULT '',
  okod VARCHAR(10) NULL DEFAULT '',
  sorintra VARCHAR(60) NULL DEFAULT '',
  leiras VARCHAR(255) NULL DEFAULT '',
  db INT NULL DEFAULT 0,
  KEY ix_kobzas_datum (datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS atev (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NULL DEFAULT '',
  kategoria VARCHAR(100) NULL DEFAULT '',
  suly VARCHAR(20) NULL DEFAULT '',
  KEY ix_atev_datum (datum),
  KEY ix_atev_datum_kat (datum, kategoria)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS tszemelyeknev (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  nev VARCHAR(150) NULL DEFAULT '',
  KEY ix_tszn_nev (nev)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS tszemelyek (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NULL DEFAULT '',
  nev VARCHAR(150) NULL DEFAULT '',
  erkezes VARCHAR(5) NULL DEFAULT '',
  tavozas VARCHAR(5) NULL DEFAULT '',
  KEY ix_tszemelyek_datum_erk (datum, erkezes)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS tceg (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ceg VARCHAR(150) NULL DEFAULT '',
  KEY ix_tceg_ceg (ceg)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS trendszam (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  rendszam VARCHAR(30) NULL DEFAULT '',
  KEY ix_trendszam_rendszam (rendszam)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS tisztaovezeti (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NULL DEFAULT '',
  ceg VARCHAR(150) NULL DEFAULT '',
  rendszam VARCHAR(30) NULL DEFAULT '',
  erkezes VARCHAR(5) NULL DEFAULT '',
  tavozas VARCHAR(5) NULL DEFAULT '',
  KEY ix_tiszta_datum_erk (datum, erkezes)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS szennyesbelfold (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NULL DEFAULT '',
  helyseg VARCHAR(150) NULL DEFAULT '',
  rendszam VARCHAR(30) NULL DEFAULT '',
  erkezes VARCHAR(5) NULL DEFAULT '',
  tavozas VARCHAR(5) NULL DEFAULT '',
  KEY ix_szbel_datum_erk (datum, erkezes)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS szennyeskulfold (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NULL DEFAULT '',
  helyseg VARCHAR(150) NULL DEFAULT '',
  rendszam VARCHAR(30) NULL DEFAULT '',
  erkezes VARCHAR(5) NULL DEFAULT '',
  tavozas VARCHAR(5) NULL DEFAULT '',
  KEY ix_szkul_datum_erk (datum, erkezes)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS kabito (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NULL DEFAULT '',
  frekvencia VARCHAR(20) NULL DEFAULT '',
  feszultseg VARCHAR(20) NULL DEFAULT '',
  aramer VARCHAR(20) NULL DEFAULT '',
  fenyhang VARCHAR(10) NULL DEFAULT '',
  kabmertek VARCHAR(20) NULL DEFAULT '',
  KEY ix_kabito_datum (datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS belsor (
  ID INT NOT NULL PRIMARY KEY,
  sor INT NULL DEFAULT 1
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS belsorsz (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  sorszam VARCHAR(20) NULL DEFAULT '',
  kdatum VARCHAR(10) NULL DEFAULT '',
  tartalom VARCHAR(150) NULL DEFAULT '',
  tarolo VARCHAR(100) NULL DEFAULT '',
  lezarva VARCHAR(10) NULL DEFAULT '',
  fogyaszthato VARCHAR(10) NULL DEFAULT '',
  cimzett VARCHAR(150) NULL DEFAULT '',
  kidatum VARCHAR(10) NULL DEFAULT '',
  keszito TEXT NULL DEFAULT (''),
  db VARCHAR(20) NULL DEFAULT '',
  gyarto VARCHAR(150) NULL DEFAULT '',
  gyartazon VARCHAR(60) NULL DEFAULT '',
  KEY ix_belsorsz_sorszam (sorszam),
  KEY ix_belsorsz_lezarva (lezarva),
  KEY ix_belsorsz_kidatum (kidatum),
  KEY ix_belsorsz_kdatum (kdatum),
  KEY ix_belsorsz_cimzett (cimzett, kidatum),
  KEY ix_belsorsz_tartalom (tartalom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS beltetel (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  sorszam VARCHAR(20) NULL DEFAULT '',
  tdatum VARCHAR(10) NULL DEFAULT '',
  KEY ix_beltetel_sorszam (sorszam),
  KEY ix_beltetel_tdatum (tdatum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS bdolgozo (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  nev VARCHAR(150) NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS bvevo (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  vneve VARCHAR(150) NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS csomagolo (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NULL DEFAULT '',
  szamlaszam VARCHAR(60) NULL DEFAULT '',
  megnev VARCHAR(150) NULL DEFAULT '',
  mennyiseg VARCHAR(20) NULL DEFAULT '',
  kg VARCHAR(20) NULL DEFAULT '',
  kod VARCHAR(60) NULL DEFAULT '',
  KEY ix_csomagolo_datum (datum),
  KEY ix_csomagolo_kod (kod),
  KEY ix_csomagolo_megnev (megnev, datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS karbantartas (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kod VARCHAR(20) NULL DEFAULT '',
  megnev VARCHAR(150) NULL DEFAULT '',
  hiba MEDIUMTEXT NULL DEFAULT (''),
  bdatum VARCHAR(10) NULL DEFAULT '',
  ldatum VARCHAR(10) NULL DEFAULT '',
  lezarva VARCHAR(100) NULL DEFAULT '',
  eltelt VARCHAR(10) NULL DEFAULT '',
  muvelet MEDIUMTEXT NULL DEFAULT (''),
  KEY ix_karb_kod (kod, ldatum),
  KEY ix_karb_ldatum (ldatum),
  KEY ix_karb_bdatum (bdatum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS login (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  user VARCHAR(60) NULL DEFAULT '',
  password VARCHAR(255) NULL DEFAULT '',
  level VARCHAR(5) NULL DEFAULT '',
  UNIQUE KEY ux_login_user (user)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS chatuser (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  user VARCHAR(60) NULL DEFAULT '',
  active VARCHAR(1) NULL DEFAULT 'N',
  KEY ix_chatuser_user (user)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS chatdb (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  time VARCHAR(30) NULL DEFAULT '',
  sender VARCHAR(60) NULL DEFAULT '',
  delim VARCHAR(5) NULL DEFAULT '=>',
  receiver VARCHAR(60) NULL DEFAULT '',
  message VARCHAR(4000) NULL DEFAULT '',
  KEY ix_chatdb_receiver (receiver, id),
  KEY ix_chatdb_sender (sender, id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- The container serial counter: one row, ID 1, made only where there is none (an existing plant's
-- own counter row is kept as it is).
INSERT INTO belsor (ID, sor) SELECT 1, 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM belsor WHERE ID = 1);
