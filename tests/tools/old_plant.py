#!/usr/bin/env python3
# Generates tests/tools/old_plant.sql: the plant's earlier database, every variation of it.
import random
random.seed(26)
out = []
def E(s): out.append(s.strip() + ";")
def lit(v):
    if v is None: return "NULL"
    if isinstance(v, int): return str(v)
    if isinstance(v, tuple):  # special SQL
        return v[1]
    return "'" + v.replace("\\", "\\\\").replace("'", "''") + "'"
def ins(t, cols, rows):
    for i in range(0, len(rows), 50):
        E("INSERT INTO %s (%s) VALUES %s" % (t, ", ".join(cols), ", ".join("(" + ", ".join(lit(v) for v in r) + ")" for r in rows[i:i+50])))

names2 = ["Kovács Ödön", "Szőke Éva", " Nagy Bálint", "Tóth Ernő ", "Fűzfa Kft.", "Ürögi Ágnes", "Őze Péter", "", None, "0012", "Árvíztűrő tükörfúrógép"]
names1 = ["Kovács Ödön", "Szabó Éva", " Nagy Bálint", "Tóth Károly ", "Fúró Kft.", "Ürögi Ágnes", "", None, "0012", "Árvíztúró tükörfúrógép"]
places = ["Hódmezővásárhely", "Szeged", "Győr", " Mórahalom ", "Kecskemét", "", None]
def pick(l): return random.choice(l)
def date(i): return "20%02d-%02d-%02d" % (15 + i % 10, 1 + i % 12, 1 + i % 28)

E("SET NAMES utf8mb4")
# 1 deliveries: key ID (named), MyISAM, latin2, a date column, numbers as text, a wider column than ours
E("""CREATE TABLE beszallitasok (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, datum DATE, ora VARCHAR(2), tenyeszet VARCHAR(200),
 cim VARCHAR(100), rendszam VARCHAR(10), pot VARCHAR(10), db INT, bervagas VARCHAR(10), kod VARCHAR(10), sorsz_intra VARCHAR(40),
 szallas VARCHAR(20), integrator VARCHAR(100), levagott CHAR(1), orszag CHAR(1), ht CHAR(1), kg DECIMAL(8,1), megye VARCHAR(30),
 fert CHAR(1), tkod VARCHAR(10), bizt VARCHAR(12), okod VARCHAR(4), kitkod VARCHAR(20), kidatum VARCHAR(10), impszall VARCHAR(30),
 nemjel VARCHAR(5), intrakabo VARCHAR(40), asp VARCHAR(3), szallito VARCHAR(50), szallszla VARCHAR(20), szallosszeg VARCHAR(10))
 ENGINE=MyISAM DEFAULT CHARSET=latin2""")
rows = []
for i in range(40):
    s = "A%05d" % (1000 + i) if i % 5 else "INTRA.EU.SK%04d" % i
    rows.append([date(i), str(i % 24), pick(names2), pick(places), "ABC-%03d" % i, "" if i % 3 else "XYZ-%03d" % i, 20 + i,
                 "Bérvágás" if i % 4 == 0 else "", "%04d" % (i % 30), s, "1 2 3", pick(names2), "Y" if i > 5 else "N",
                 "K" if i % 5 == 0 else "B", "N", ("x", "%d.5" % (500 + i)) if i % 7 else None, pick(["Csongrád", "SK", "Győr-Moson-Sopron", ""]),
                 "N", "4731902", "BEJELENTES", "HU", "", date(i), "", "0", s, pick(["0.", "I.", "II."]), pick(["Dorvik Truck", " Szállító Bt. ", None]), "", ""])
rows[3][2] = "Szőlőskert Mezőgazdasági és Kereskedelmi Korlátolt Felelősségű Társaság, Hódmezővásárhely-Kutasipuszta, 3. telep, II. istálló"
ins("beszallitasok", "datum ora tenyeszet cim rendszam pot db bervagas kod sorsz_intra szallas integrator levagott orszag ht kg megye fert tkod bizt okod kitkod kidatum impszall nemjel intrakabo asp szallito szallszla szallosszeg".split(), rows)

# 2 slaughter: key ID, InnoDB, utf8mb3, counts as text, a text converted twice
E("""CREATE TABLE vagas (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, datum VARCHAR(10), kod VARCHAR(10), sorsz_intra VARCHAR(40),
 tenyeszet VARCHAR(100), cim VARCHAR(100), db VARCHAR(5), bdatum VARCHAR(10), szallas VARCHAR(20), sorszam VARCHAR(20), bervagas VARCHAR(10),
 okod VARCHAR(4), asp VARCHAR(3)) ENGINE=InnoDB DEFAULT CHARSET=utf8""")
rows = []
for i in range(40):
    rows.append([date(i), "%04d" % (i % 30), "A%05d" % (1000 + i), pick(names2), pick(places), str(10 + i), date(i), "4 5", "%d - %d" % (i * 10 + 1, i * 10 + 10), "", "HU", "0."])
rows[5][3] = ("x", "CONVERT(CONVERT(CONVERT(_utf8mb4'Bőrös Gazda' USING binary) USING latin1) USING utf8)")
rows[5][4] = "Bőrös Gazda"  # the same text stored right, beside it
ins("vagas", "datum kod sorsz_intra tenyeszet cim db bdatum szallas sorszam bervagas okod asp".split(), rows)

# 3 registers: no key, MyISAM latin1 / InnoDB latin2
for t, eng, cs, nm in (("bervagas", "MyISAM", "latin1", names1), ("sajatvagas", "InnoDB", "latin2", names2)):
    E("CREATE TABLE %s (kod VARCHAR(10), beszallito VARCHAR(100), helyseg VARCHAR(100), megye VARCHAR(30)) ENGINE=%s DEFAULT CHARSET=%s" % (t, eng, cs))
    ins(t, ["kod", "beszallito", "helyseg", "megye"], [["%04d" % i if i % 6 else " 12 ", pick(nm), pick(places) if cs == "latin2" else pick(["Szeged", "Kecskemét", "", None]), pick(["Csongrád", "", None])] for i in range(20)])

# 4, 5 working lists
E("CREATE TABLE temp_kiir (ktenyeszto VARCHAR(100), kcim VARCHAR(100), kdb VARCHAR(5), bervagas VARCHAR(10), sorsz_intra VARCHAR(40), kod VARCHAR(10), sorszam VARCHAR(20), okod VARCHAR(4), asp VARCHAR(3)) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci")
ins("temp_kiir", "ktenyeszto kcim kdb bervagas sorsz_intra kod sorszam okod asp".split(), [[pick(names2), pick(places), str(5 + i), "", "A%05d" % (1000 + i), "0007", "%d - %d" % (i * 5 + 1, i * 5 + 5), "HU", "I."] for i in range(10)])
E("CREATE TABLE temp_hetvege (hkod VARCHAR(10), htenyeszto VARCHAR(100), hcim VARCHAR(100), hdb INT, hbervagas VARCHAR(10)) ENGINE=MyISAM DEFAULT CHARSET=latin1")
ins("temp_hetvege", "hkod htenyeszto hcim hdb hbervagas".split(), [["%04d" % i, pick(names1), "Szeged", 3 + i, "Bérvágás" if i % 2 else ""] for i in range(5)])

# 6 confiscations: no key, MyISAM, latin2 with a utf8 column beside (mixed), two identical rows
E("CREATE TABLE kobzas (datum VARCHAR(10), okod VARCHAR(4), sorintra VARCHAR(40), leiras VARCHAR(100) CHARACTER SET utf8, db VARCHAR(4)) ENGINE=MyISAM DEFAULT CHARSET=latin2")
rows = [[date(i), "HU", "A%05d" % (1000 + i), pick(["tüdőgyulladás", "sárgaság", " tályog ", "", None]), str(1 + i % 3)] for i in range(18)]
rows += [["2024-03-05", "HU", "A77777", "Ikerpár: őrölt ű", "2"]] * 2
ins("kobzas", "datum okod sorintra leiras db".split(), rows)

# 7 by-products: MyISAM latin1, quantities as text, two identical rows
E("CREATE TABLE atev (datum VARCHAR(10), kategoria VARCHAR(50), suly VARCHAR(10)) ENGINE=MyISAM DEFAULT CHARSET=latin1")
rows = [[date(i), pick(["1. kategória", "2. kategória", "3. kategória (bél)", ""]), pick(["120", "1200.5", " 80 ", "", None])] for i in range(14)]
rows += [["2024-04-01", "Ikerpár kategória", "999"]] * 2
ins("atev", "datum kategoria suly".split(), rows)

# 8-12 gate logs and their pick lists
E("CREATE TABLE tszemelyeknev (nev VARCHAR(50)) ENGINE=MyISAM DEFAULT CHARSET=latin2")
ins("tszemelyeknev", ["nev"], [[n] for n in names2])
E("CREATE TABLE tszemelyek (datum VARCHAR(10), nev VARCHAR(50), erkezes VARCHAR(5), tavozas VARCHAR(5)) ENGINE=MyISAM DEFAULT CHARSET=latin2")
rows = [[date(i), pick(names2), "0%d:00" % (i % 10), "1%d:30" % (i % 10)] for i in range(18)] + [["2024-05-06", "Ikerpár Ödön", "06:00", "14:00"]] * 2
ins("tszemelyek", "datum nev erkezes tavozas".split(), rows)
E("CREATE TABLE tceg (ceg VARCHAR(50)) ENGINE=MyISAM DEFAULT CHARSET=latin1")
ins("tceg", ["ceg"], [[n] for n in names1])
E("CREATE TABLE trendszam (rendszam VARCHAR(10)) ENGINE=MyISAM DEFAULT CHARSET=latin1")
ins("trendszam", ["rendszam"], [["ABC-%03d" % i] for i in range(8)] + [[""], [None]])
E("CREATE TABLE tisztaovezeti (datum VARCHAR(10), ceg VARCHAR(50) CHARACTER SET latin1, rendszam VARCHAR(10), erkezes VARCHAR(5), tavozas VARCHAR(5)) ENGINE=MyISAM DEFAULT CHARSET=latin2")
rows = [[date(i), pick(names1), "ABC-%03d" % i, "07:%d0" % (i % 6), "08:00"] for i in range(13)] + [["2024-05-07", "Ikerpár Kft.", "IKR-001", "07:00", "07:50"]] * 2
ins("tisztaovezeti", "datum ceg rendszam erkezes tavozas".split(), rows)
for t, eng, cs in (("szennyesbelfold", "MyISAM", "latin2"), ("szennyeskulfold", "InnoDB", "utf8")):
    E("CREATE TABLE %s (datum VARCHAR(10), helyseg VARCHAR(50), rendszam VARCHAR(10), erkezes VARCHAR(5), tavozas VARCHAR(5)) ENGINE=%s DEFAULT CHARSET=%s" % (t, eng, cs))
    rows = [[date(i), pick(places), "DEF-%03d" % i, "10:00", "10:40"] for i in range(8)] + [["2024-05-08", "Ikerpárd", "IKR-002", "09:00", "09:20"]] * 2
    ins(t, "datum helyseg rendszam erkezes tavozas".split(), rows)

# 13 stunning checks: MyISAM latin2, measurements as text
E("CREATE TABLE kabito (datum VARCHAR(10), frekvencia VARCHAR(10), feszultseg VARCHAR(10), aramer VARCHAR(10), fenyhang VARCHAR(5), kabmertek VARCHAR(20)) ENGINE=MyISAM DEFAULT CHARSET=latin2")
rows = [[date(i), "50", " 230", "1.3 ", pick(["igen", "nem"]), pick(["megfelelő", "nem megfelelő", None])] for i in range(13)] + [["2024-06-01", "60", "240", "1.5", "igen", "megfelelő"]] * 2
ins("kabito", "datum frekvencia feszultseg aramer fenyhang kabmertek".split(), rows)

# 14 the counter: ID and sor, one row, no key
E("CREATE TABLE belsor (ID INT, sor INT) ENGINE=MyISAM DEFAULT CHARSET=latin1")
E("INSERT INTO belsor VALUES (1, 347)")

# 15, 16 containers and fills
E("""CREATE TABLE belsorsz (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, sorszam VARCHAR(10), kdatum VARCHAR(10), tartalom VARCHAR(50), tarolo VARCHAR(20),
 lezarva VARCHAR(10), fogyaszthato VARCHAR(10), cimzett VARCHAR(50), kidatum VARCHAR(10), keszito TEXT, db VARCHAR(10), gyarto VARCHAR(50), gyartazon VARCHAR(20))
 ENGINE=MyISAM DEFAULT CHARSET=latin2""")
rows = []
for i in range(20):
    closed = i % 3 != 0
    rows.append(["%d/24" % (300 + i), date(i), pick(["Sertés vékonybél", "Vastagbél", "Gyomor"]), pick(["hordó", "láda"]), date(i + 1) if closed else "",
                 date(i + 40) if closed else "", "Bélvevő Zrt." if i % 5 == 1 else "", date(i + 2) if i % 5 == 1 else "", "Kiss Éva, Nagy Ödön", str(i) if closed else "", "Mirtavo Kft.", "M-TV1"])
ins("belsorsz", "sorszam kdatum tartalom tarolo lezarva fogyaszthato cimzett kidatum keszito db gyarto gyartazon".split(), rows)
E("CREATE TABLE beltetel (sorszam VARCHAR(10), tdatum VARCHAR(10)) ENGINE=MyISAM DEFAULT CHARSET=latin1")
ins("beltetel", ["sorszam", "tdatum"], [["%d/24" % (300 + i % 20), date(i)] for i in range(18)] + [["300/24", "2024-07-01"]] * 2)

# 17, 18 workers and customers
E("CREATE TABLE bdolgozo (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, nev VARCHAR(50)) ENGINE=MyISAM DEFAULT CHARSET=latin2")
ins("bdolgozo", ["nev"], [[n] for n in names2 if n])
E("CREATE TABLE bvevo (vneve VARCHAR(50)) ENGINE=InnoDB DEFAULT CHARSET=latin2")
ins("bvevo", ["vneve"], [["Bélvevő Zrt."], ["Ürömi Hús Kft."], [" Szőcs és Tsa "]])

# 19 packaging: latin1 with texts written as UTF-8 bytes under the wrong character set
E("CREATE TABLE csomagolo (datum VARCHAR(10), szamlaszam VARCHAR(20), megnev VARCHAR(50), mennyiseg VARCHAR(10), kg VARCHAR(10), kod VARCHAR(20)) ENGINE=MyISAM DEFAULT CHARSET=latin1")
rows = [[date(i), "SZ-%03d" % i, pick(["Fólia zsák", "Sófüzér", "Fólia", ""]), str(100 + i), "", "K%03d" % i] for i in range(13)]
rows[2][2] = ("x", "CONVERT(_utf8mb4'Bél tasak, fűszeres' USING binary)")
rows += [["2024-08-01", "SZ-999", "Ikerpár zsák", "10", "1.5", "K999"]] * 2
ins("csomagolo", "datum szamlaszam megnev mennyiseg kg kod".split(), rows)

# 20 tickets: key ID, long texts
E("""CREATE TABLE karbantartas (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, kod VARCHAR(10), megnev VARCHAR(50), hiba TEXT, bdatum VARCHAR(10), ldatum VARCHAR(10),
 lezarva VARCHAR(30), eltelt VARCHAR(5), muvelet TEXT) ENGINE=MyISAM DEFAULT CHARSET=latin2""")
rows = [["G%d" % (i % 5), pick(["Kábító", "Kopasztó", "Hűtő"]), pick(["szivárog", "zörög a csapágy", ""]), date(i), "" if i % 4 == 0 else date(i + 3), "" if i % 4 == 0 else "Béla", "" if i % 4 == 0 else "3", pick(["csere; ", "tömítés csere", None, ""])] for i in range(15)]
ins("karbantartas", "kod megnev hiba bdatum ldatum lezarva eltelt muvelet".split(), rows)

# 21 users: clear passwords in a short column
E("CREATE TABLE login (user VARCHAR(20), password VARCHAR(20), level CHAR(1)) ENGINE=MyISAM DEFAULT CHARSET=latin1")
ins("login", ["user", "password", "level"], [["admin", "titok", "0"], ["Kiss Éva", "Répa 12 ", "3"], ["ürögi", "álom", "5"], ["vendég", "", "4"]])

# 22 messenger
E("CREATE TABLE chatuser (user VARCHAR(30), active CHAR(1)) ENGINE=MyISAM DEFAULT CHARSET=latin2")
ins("chatuser", ["user", "active"], [["Iroda1", "N"], ["Vágóhíd", "Y"], ["Bélüzem", "N"]])
E("CREATE TABLE chatdb (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, time VARCHAR(20), sender VARCHAR(30), delim VARCHAR(2), receiver VARCHAR(30), message TEXT) ENGINE=InnoDB DEFAULT CHARSET=utf8")
ins("chatdb", "time sender delim receiver message".split(), [["2024.01.%02d 08:00:00" % (1 + i % 28), pick(["Vágóhíd", "Bélüzem"]), "=>", "Iroda1", pick(["Jó reggelt, őrség!", "Küldöm a listát ✓", "", " szóköz "])] for i in range(15)])
open(__import__("os").path.join(__import__("os").path.dirname(__file__), "old_plant.sql"), "w").write("\n".join(out) + "\n")
print(len(out))
