-- Vezérlőpult database. Applied by `vezerlopult-admin init-db`; every statement may run again
-- without changing anything. Dates are YYYY-MM-DD text (an open container's empty date must be
-- storable); counts are whole numbers; weights and quantities are kept as typed.
-- The collation is Hungarian (C < Cs < D) and pads with blanks, so trailing blanks do not count
-- in comparisons: an empty `lezarva` equals a parameter holding one blank.

CREATE TABLE IF NOT EXISTS schema_version (
  ID INT NOT NULL PRIMARY KEY,
  version INT NOT NULL,
  applied VARCHAR(19) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS beszallitasok (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NOT NULL DEFAULT '',
  ora INT NULL,
  tenyeszet VARCHAR(150) NOT NULL DEFAULT '',
  cim VARCHAR(150) NOT NULL DEFAULT '',
  rendszam VARCHAR(30) NOT NULL DEFAULT '',
  pot VARCHAR(30) NOT NULL DEFAULT '',
  db INT NOT NULL DEFAULT 0,
  bervagas VARCHAR(20) NOT NULL DEFAULT '',
  kod VARCHAR(20) NOT NULL DEFAULT '',
  sorsz_intra VARCHAR(60) NOT NULL DEFAULT '',
  szallas VARCHAR(60) NOT NULL DEFAULT '',
  integrator VARCHAR(150) NOT NULL DEFAULT '',
  levagott VARCHAR(1) NOT NULL DEFAULT 'N',
  orszag VARCHAR(1) NOT NULL DEFAULT 'B',
  ht VARCHAR(1) NOT NULL DEFAULT 'N',
  kg VARCHAR(20) NOT NULL DEFAULT '',
  megye VARCHAR(60) NOT NULL DEFAULT '',
  fert VARCHAR(1) NOT NULL DEFAULT 'N',
  tkod VARCHAR(30) NOT NULL DEFAULT '',
  bizt VARCHAR(20) NOT NULL DEFAULT '',
  okod VARCHAR(10) NOT NULL DEFAULT '',
  kitkod VARCHAR(30) NOT NULL DEFAULT '',
  kidatum VARCHAR(10) NOT NULL DEFAULT '',
  impszall VARCHAR(60) NOT NULL DEFAULT '',
  nemjel VARCHAR(30) NOT NULL DEFAULT '',
  intrakabo VARCHAR(60) NOT NULL DEFAULT '',
  asp VARCHAR(5) NOT NULL DEFAULT '',
  szallito VARCHAR(100) NOT NULL DEFAULT '',
  szallszla VARCHAR(60) NOT NULL DEFAULT '',
  szallosszeg VARCHAR(30) NOT NULL DEFAULT '',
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
  datum VARCHAR(10) NOT NULL DEFAULT '',
  kod VARCHAR(20) NOT NULL DEFAULT '',
  sorsz_intra VARCHAR(60) NOT NULL DEFAULT '',
  tenyeszet VARCHAR(150) NOT NULL DEFAULT '',
  cim VARCHAR(150) NOT NULL DEFAULT '',
  db INT NOT NULL DEFAULT 0,
  bdatum VARCHAR(10) NOT NULL DEFAULT '',
  szallas VARCHAR(60) NOT NULL DEFAULT '',
  sorszam VARCHAR(30) NOT NULL DEFAULT '',
  bervagas VARCHAR(20) NOT NULL DEFAULT '',
  okod VARCHAR(10) NOT NULL DEFAULT '',
  asp VARCHAR(5) NOT NULL DEFAULT '',
  KEY ix_vagas_datum (datum),
  KEY ix_vagas_sorsz (sorsz_intra),
  KEY ix_vagas_kod (kod),
  KEY ix_vagas_okod (okod, datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS bervagas (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kod VARCHAR(20) NOT NULL DEFAULT '',
  beszallito VARCHAR(150) NOT NULL DEFAULT '',
  helyseg VARCHAR(150) NOT NULL DEFAULT '',
  megye VARCHAR(60) NOT NULL DEFAULT '',
  KEY ix_bervagas_kod (kod),
  KEY ix_bervagas_nev (beszallito)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS sajatvagas (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kod VARCHAR(20) NOT NULL DEFAULT '',
  beszallito VARCHAR(150) NOT NULL DEFAULT '',
  helyseg VARCHAR(150) NOT NULL DEFAULT '',
  megye VARCHAR(60) NOT NULL DEFAULT '',
  KEY ix_sajatvagas_kod (kod),
  KEY ix_sajatvagas_nev (beszallito)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS temp_kiir (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ktenyeszto VARCHAR(150) NOT NULL DEFAULT '',
  kcim VARCHAR(150) NOT NULL DEFAULT '',
  kdb INT NOT NULL DEFAULT 0,
  bervagas VARCHAR(20) NOT NULL DEFAULT '',
  sorsz_intra VARCHAR(60) NOT NULL DEFAULT '',
  kod VARCHAR(20) NOT NULL DEFAULT '',
  sorszam VARCHAR(30) NOT NULL DEFAULT '',
  okod VARCHAR(10) NOT NULL DEFAULT '',
  asp VARCHAR(5) NOT NULL DEFAULT '',
  KEY ix_kiir_sorsz (sorsz_intra)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS temp_hetvege (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  hkod VARCHAR(20) NOT NULL DEFAULT '',
  htenyeszto VARCHAR(150) NOT NULL DEFAULT '',
  hcim VARCHAR(150) NOT NULL DEFAULT '',
  hdb INT NOT NULL DEFAULT 0,
  hbervagas VARCHAR(20) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS kobzas (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NOT NULL DEFAULT '',
  okod VARCHAR(10) NOT NULL DEFAULT '',
  sorintra VARCHAR(60) NOT NULL DEFAULT '',
  leiras VARCHAR(255) NOT NULL DEFAULT '',
  db INT NOT NULL DEFAULT 0,
  KEY ix_kobzas_datum (datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS atev (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NOT NULL DEFAULT '',
  kategoria VARCHAR(100) NOT NULL DEFAULT '',
  suly VARCHAR(20) NOT NULL DEFAULT '',
  KEY ix_atev_datum (datum),
  KEY ix_atev_datum_kat (datum, kategoria)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS tszemelyeknev (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  nev VARCHAR(150) NOT NULL DEFAULT '',
  KEY ix_tszn_nev (nev)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS tszemelyek (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NOT NULL DEFAULT '',
  nev VARCHAR(150) NOT NULL DEFAULT '',
  erkezes VARCHAR(5) NOT NULL DEFAULT '',
  tavozas VARCHAR(5) NOT NULL DEFAULT '',
  KEY ix_tszemelyek_datum_erk (datum, erkezes)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS tceg (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ceg VARCHAR(150) NOT NULL DEFAULT '',
  KEY ix_tceg_ceg (ceg)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS trendszam (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  rendszam VARCHAR(30) NOT NULL DEFAULT '',
  KEY ix_trendszam_rendszam (rendszam)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS tisztaovezeti (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NOT NULL DEFAULT '',
  ceg VARCHAR(150) NOT NULL DEFAULT '',
  rendszam VARCHAR(30) NOT NULL DEFAULT '',
  erkezes VARCHAR(5) NOT NULL DEFAULT '',
  tavozas VARCHAR(5) NOT NULL DEFAULT '',
  KEY ix_tiszta_datum_erk (datum, erkezes)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS szennyesbelfold (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NOT NULL DEFAULT '',
  helyseg VARCHAR(150) NOT NULL DEFAULT '',
  rendszam VARCHAR(30) NOT NULL DEFAULT '',
  erkezes VARCHAR(5) NOT NULL DEFAULT '',
  tavozas VARCHAR(5) NOT NULL DEFAULT '',
  KEY ix_szbel_datum_erk (datum, erkezes)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS szennyeskulfold (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NOT NULL DEFAULT '',
  helyseg VARCHAR(150) NOT NULL DEFAULT '',
  rendszam VARCHAR(30) NOT NULL DEFAULT '',
  erkezes VARCHAR(5) NOT NULL DEFAULT '',
  tavozas VARCHAR(5) NOT NULL DEFAULT '',
  KEY ix_szkul_datum_erk (datum, erkezes)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS kabito (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NOT NULL DEFAULT '',
  frekvencia VARCHAR(20) NOT NULL DEFAULT '',
  feszultseg VARCHAR(20) NOT NULL DEFAULT '',
  aramer VARCHAR(20) NOT NULL DEFAULT '',
  fenyhang VARCHAR(10) NOT NULL DEFAULT '',
  kabmertek VARCHAR(20) NOT NULL DEFAULT '',
  KEY ix_kabito_datum (datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS belsor (
  ID INT NOT NULL PRIMARY KEY,
  sor INT NOT NULL DEFAULT 1
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS belsorsz (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  sorszam VARCHAR(20) NOT NULL DEFAULT '',
  kdatum VARCHAR(10) NOT NULL DEFAULT '',
  tartalom VARCHAR(150) NOT NULL DEFAULT '',
  tarolo VARCHAR(100) NOT NULL DEFAULT '',
  lezarva VARCHAR(10) NOT NULL DEFAULT '',
  fogyaszthato VARCHAR(10) NOT NULL DEFAULT '',
  cimzett VARCHAR(150) NOT NULL DEFAULT '',
  kidatum VARCHAR(10) NOT NULL DEFAULT '',
  keszito TEXT NOT NULL DEFAULT (''),
  db VARCHAR(20) NOT NULL DEFAULT '',
  gyarto VARCHAR(150) NOT NULL DEFAULT '',
  gyartazon VARCHAR(60) NOT NULL DEFAULT '',
  KEY ix_belsorsz_sorszam (sorszam),
  KEY ix_belsorsz_lezarva (lezarva),
  KEY ix_belsorsz_kidatum (kidatum),
  KEY ix_belsorsz_kdatum (kdatum),
  KEY ix_belsorsz_cimzett (cimzett, kidatum),
  KEY ix_belsorsz_tartalom (tartalom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS beltetel (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  sorszam VARCHAR(20) NOT NULL DEFAULT '',
  tdatum VARCHAR(10) NOT NULL DEFAULT '',
  KEY ix_beltetel_sorszam (sorszam),
  KEY ix_beltetel_tdatum (tdatum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS bdolgozo (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  nev VARCHAR(150) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS bvevo (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  vneve VARCHAR(150) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS csomagolo (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datum VARCHAR(10) NOT NULL DEFAULT '',
  szamlaszam VARCHAR(60) NOT NULL DEFAULT '',
  megnev VARCHAR(150) NOT NULL DEFAULT '',
  mennyiseg VARCHAR(20) NOT NULL DEFAULT '',
  kg VARCHAR(20) NOT NULL DEFAULT '',
  kod VARCHAR(60) NOT NULL DEFAULT '',
  KEY ix_csomagolo_datum (datum),
  KEY ix_csomagolo_kod (kod),
  KEY ix_csomagolo_megnev (megnev, datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS karbantartas (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kod VARCHAR(20) NOT NULL DEFAULT '',
  megnev VARCHAR(150) NOT NULL DEFAULT '',
  hiba MEDIUMTEXT NOT NULL DEFAULT (''),
  bdatum VARCHAR(10) NOT NULL DEFAULT '',
  ldatum VARCHAR(10) NOT NULL DEFAULT '',
  lezarva VARCHAR(100) NOT NULL DEFAULT '',
  eltelt VARCHAR(10) NOT NULL DEFAULT '',
  muvelet MEDIUMTEXT NOT NULL DEFAULT (''),
  KEY ix_karb_kod (kod, ldatum),
  KEY ix_karb_ldatum (ldatum),
  KEY ix_karb_bdatum (bdatum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS login (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  user VARCHAR(60) NOT NULL DEFAULT '',
  password VARCHAR(255) NOT NULL DEFAULT '',
  level VARCHAR(5) NOT NULL DEFAULT '',
  UNIQUE KEY ux_login_user (user)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS chatuser (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  user VARCHAR(60) NOT NULL DEFAULT '',
  active VARCHAR(1) NOT NULL DEFAULT 'N',
  KEY ix_chatuser_user (user)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS chatdb (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  time VARCHAR(30) NOT NULL DEFAULT '',
  sender VARCHAR(60) NOT NULL DEFAULT '',
  delim VARCHAR(5) NOT NULL DEFAULT '=>',
  receiver VARCHAR(60) NOT NULL DEFAULT '',
  message VARCHAR(4000) NOT NULL DEFAULT '',
  KEY ix_chatdb_receiver (receiver, id),
  KEY ix_chatdb_sender (sender, id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- The container serial counter: one row, ID 1.
INSERT IGNORE INTO belsor (ID, sor) VALUES (1, 1);
