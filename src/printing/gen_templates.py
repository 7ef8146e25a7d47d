#!/usr/bin/env python3
"""Writes the report templates of the program (templates/*.lrf) in the LazReport XML layout.

Each template is an A4 list: a report title with the period or selection the screen hands over as variables,
a page header repeated on every page, the column headings (repeated after a page break), one line per row of
the feeding query, a totals line, a summary with the screen's totals, and the page number in the footer.
Run: python3 src/printing/gen_templates.py [output folder]   (default: templates/ of the repository)
"""
import os
import sys
from xml.sax.saxutils import quoteattr

PX_X = 93 / 1.022   # report pixels per inch, horizontally
PX_Y = 93 / 1.015   # and vertically
DS = "frDBDataSet1"

HEAD = {
    "datum": "Dátum", "ora": "Óra", "kod": "Kód", "sorsz_intra": "Sorszám/Intra", "tenyeszet": "Tenyészet",
    "cim": "Helység", "rendszam": "Rendszám", "pot": "Pót", "db": "Darab", "bervagas": "Bérvágás",
    "szallas": "Szállás", "integrator": "Integrátor", "bdatum": "Beérkezés", "sorszam": "Sorszám",
    "SUM(db)": "Levágott db", "honap": "Hónap", "kdb": "Darab", "ktenyeszto": "Tenyésztő", "kcim": "Helység",
    "okod": "Ország", "asp": "ASP", "nev": "Név", "erkezes": "Érkezés", "tavozas": "Távozás",
    "helyseg": "Helység", "ceg": "Cég", "hkod": "Kód", "htenyeszto": "Tenyésztő", "hcim": "Helység",
    "hdb": "Darab", "hbervagas": "Bérvágás", "ID": "Az.", "kdatum": "Kezdés", "tartalom": "Tartalom",
    "tarolo": "Tároló", "lezarva": "Lezárva", "fogyaszthato": "Fogyasztható", "keszito": "Készítő",
    "megnev": "Megnevezés", "hiba": "Hiba leírása", "ldatum": "Elvégezve", "eltelt": "Eltelt idő",
    "muvelet": "Elvégzett művelet", "cimzett": "Címzett", "kidatum": "Kiszállítva", "meter": "Méter",
    "frekvencia": "Frekvencia (Hz)", "feszultseg": "Feszültség (V)", "aramer": "Áramerősség (A)",
    "fenyhang": "Fény- és hangjelzés", "kabmertek": "Kábítás mértéke", "szamlaszam": "Számlaszám",
    "mennyiseg": "Mennyiség (db)", "kg": "Tömeg (kg)", "id": "Az.", "szallito": "Szállító",
    "szallszla": "Számlaszám", "szallosszeg": "Összeg (e Ft)", "tetel": "Kapcsolat", "reszletek": "Részletek",
}
# Relative column widths and alignment (r = right, c = centre).
WIDTH = {
    "datum": 9, "ora": 5, "kod": 7, "sorsz_intra": 14, "tenyeszet": 15, "cim": 12, "rendszam": 9, "pot": 8,
    "db": 6, "bervagas": 8, "szallas": 8, "integrator": 11, "bdatum": 9, "sorszam": 8, "SUM(db)": 8,
    "honap": 6, "kdb": 6, "ktenyeszto": 17, "kcim": 13, "okod": 6, "asp": 5, "nev": 24, "erkezes": 8,
    "tavozas": 8, "helyseg": 16, "ceg": 22, "hkod": 8, "htenyeszto": 22, "hcim": 16, "hdb": 7,
    "hbervagas": 9, "ID": 5, "kdatum": 9, "tartalom": 14, "tarolo": 9, "lezarva": 9, "fogyaszthato": 10,
    "keszito": 12, "megnev": 16, "hiba": 24, "ldatum": 9, "eltelt": 7, "muvelet": 24, "cimzett": 14,
    "kidatum": 9, "meter": 7, "frekvencia": 9, "feszultseg": 9, "aramer": 10, "fenyhang": 10,
    "kabmertek": 12, "szamlaszam": 12, "mennyiseg": 9, "kg": 9, "id": 5, "szallito": 13, "szallszla": 11,
    "szallosszeg": 10, "tetel": 30, "reszletek": 52, "Időpont": 11, "Felhasználó": 10, "Gép": 9, "Állomás": 8,
    "Tábla": 9, "Sor": 5, "Változás": 8, "Előtte": 24, "Utána": 24,
}
RIGHT = {"Sor", "db", "SUM(db)", "kdb", "hdb", "meter", "mennyiseg", "kg", "szallosszeg", "eltelt", "ID", "id",
         "honap", "frekvencia", "feszultseg", "aramer"}
CENTER = {"ora", "okod", "asp", "erkezes", "tavozas", "bervagas", "hbervagas", "szallas"}
WRAP = {"hiba", "muvelet", "tenyeszet", "ktenyeszto", "htenyeszto", "nev", "ceg", "megnev", "keszito",
        "cimzett", "szallito", "integrator", "tartalom", "tetel", "reszletek", "cim", "kcim", "hcim", "helyseg",
        "tarolo", "szallas", "fenyhang", "kabmertek", "eltelt", "Előtte", "Utána", "Felhasználó",
        "Gép", "Állomás"}
# Every row may grow: a text column wraps at its blanks, and a value that still does not fit its column
# (a long serial or plate) is set smaller and, if need be, broken, so that no value is cut at its column's
# edge or runs into the next column.


class Writer:
    def __init__(self, landscape):
        self.objects = []
        self.landscape = landscape
        self.width = round(297 / 25.4 * PX_X) if landscape else round(210 / 25.4 * PX_X)
        self.height = round(210 / 25.4 * PX_Y) if landscape else round(297 / 25.4 * PX_Y)
        self.margin = 36
        self.n = 0

    def name(self, prefix):
        self.n += 1
        return f"{prefix}{self.n}"

    def band(self, kind, top, height, flags=None, dataset=None, condition=None, name=None):
        o = {"Name": name or self.name("Band"), "ClassName": "TfrBandView", "Typ": "gtBand",
             "Size": (0, top, self.width, height), "BandType": kind}
        if flags is not None:
            o["Flags"] = flags
        if dataset:
            o["DatasetStr"] = dataset
        if condition:
            o["Condition"] = condition
        self.objects.append(o)

    def memo(self, left, top, width, height, text, size=9, style="", align="taLeftJustify", layout="tlCenter",
             fill=None, borders="", frame_color="clBlack", frame_width="1", flags=0, color="clBlack"):
        o = {"Name": self.name("Memo"), "ClassName": "TfrMemoView", "Typ": "gtMemo",
             "Size": (left, top, width, height), "Memo": text, "Font": ("Arial", size, style, color),
             "Alignment": align, "Layout": layout, "Flags": flags, "GapX": 3, "GapY": 1}
        if fill:
            o["FillColor"] = fill
        if borders:
            o["Frames"] = (frame_color, frame_width, borders)
        self.objects.append(o)

    def line(self, left, top, width, height, color="clBlack", width_px="1"):
        self.objects.append({"Name": self.name("Line"), "ClassName": "TfrLineView", "Typ": "gtLine",
                             "Size": (left, top, width, height), "Frames": (color, width_px, "")})

    def xml(self, title):
        out = ['<?xml version="1.0" encoding="utf-8"?>', "<CONFIG>", "  <LazReport>", '    <Version Value="31"/>',
               f"    <Title Value={quoteattr(title)}/>", "    <Pages>", '      <DoublePass Value="True"/>',
               '      <PageCount Value="1"/>', "      <Page1>", '        <Name Value="Page1"/>',
               '        <ClassName Value="TfrPageReport"/>', '        <PgSize Value="9"/>',
               f'        <Orientation Value="{"poLandscape" if self.landscape else "poPortrait"}"/>',
               "        <Margins>",
               *(f'          <{k} Value="{self.margin}"/>' for k in ("left", "Top", "Right", "Bottom")),
               "        </Margins>", '        <UseMargins Value="True"/>',
               f'        <ObjectCount Value="{len(self.objects)}"/>']
        for i, o in enumerate(self.objects, 1):
            out.append(f"        <Object{i}>")
            out.append(f'          <Name Value="{o["Name"]}"/>')
            out.append(f'          <ClassName Value="{o["ClassName"]}"/>')
            out.append(f'          <Typ Value="{o["Typ"]}"/>')
            l, t, w, h = o["Size"]
            out.append(f'          <Size><Left Value="{l}"/><Top Value="{t}"/><Width Value="{w}"/>'
                       f'<Height Value="{h}"/></Size>')
            if "Flags" in o:
                out.append(f'          <Flags Value="{o["Flags"]}"/>')
            if "FillColor" in o:
                out.append(f'          <FillColor Value="{o["FillColor"]}"/>')
            if "Frames" in o:
                c, w_, b = o["Frames"]
                out.append(f'          <Frames><FrameColor Value="{c}"/><FrameStyle Value="frsSolid"/>'
                           f'<FrameWidth Value="{w_}"/><FrameBorders Value="{b}"/></Frames>')
            if o["ClassName"] == "TfrBandView":
                out.append(f'          <BandType Value="{o["BandType"]}"/>')
                if "DatasetStr" in o:
                    out.append(f'          <DatasetStr Value="{o["DatasetStr"]}"/>')
                if "Condition" in o:
                    out.append(f'          <Condition Value={quoteattr(o["Condition"])}/>')
            if o["ClassName"] == "TfrMemoView":
                memo = quoteattr(o["Memo"] + "\n").replace("\n", "&#xA;")
                out.append(f'          <Data><Memo Value={memo}/><GapX Value="{o["GapX"]}"/>'
                           f'<GapY Value="{o["GapY"]}"/></Data>')
                f, s, st, col = o["Font"]
                out.append(f'          <Font><Name Value="{f}"/><Size Value="{s}"/><Color Value="{col}"/>'
                           f'<Style Value="{st}"/></Font>')
                out.append(f'          <Alignment Value="{o["Alignment"]}"/>')
                out.append(f'          <Layout Value="{o["Layout"]}"/>')
            out.append(f"        </Object{i}>")
        out += ["      </Page1>", "    </Pages>", "  </LazReport>", "</CONFIG>", ""]
        return "\n".join(out)


def field(f):
    return f'[{DS}."{f}"]'


def build(t):
    cols = t["columns"]
    landscape = t.get("landscape", False)
    w = Writer(landscape)
    left = w.margin
    usable = w.width - 2 * w.margin
    weights = [WIDTH.get(c, 10) for c in cols]
    total = sum(weights)
    widths = [int(usable * x / total) for x in weights]
    widths[-1] = usable - sum(widths[:-1])
    xs = [left + sum(widths[:i]) for i in range(len(cols))]

    y = w.margin
    # Report title: company, title, the screen's selection.
    info = t.get("info", [])
    title_h = 62 + 18 * len(info)
    w.band("btReportTitle", y, title_h)
    w.memo(left, y, usable, 16, "Mirtavo Kft. – Tornavés", size=8, style="fsItalic", color="clGray")
    w.memo(left, y + 16, usable, 28, t["title"], size=15, style="fsBold")
    for i, line in enumerate(info):
        w.memo(left, y + 46 + 18 * i, usable, 18, line, size=10)
    w.line(left, y + title_h - 6, usable, 0, width_px="2")
    y += title_h + 4

    # Page header: on the pages after the first the title again, small.
    w.band("btPageHeader", y, 22, flags=0x20)
    w.memo(left, y, usable - 160, 20, t["title"], size=8, style="fsItalic", color="clGray")
    w.memo(left + usable - 160, y, 160, 20, "[PAGE#]. oldal", size=8, style="fsItalic", color="clGray",
           align="taRightJustify")
    y += 26

    # Column headings, repeated on every page.
    w.band("btMasterHeader", y, 30, flags=0x40)
    for c, x, cw in zip(cols, xs, widths):
        align = "taRightJustify" if c in RIGHT else "taCenter" if c in CENTER else "taLeftJustify"
        w.memo(x, y, cw, 30, t.get("heads", {}).get(c, HEAD.get(c, c)), size=8, style="fsBold", align=align,
               fill="$00E6E6E6", borders="frbLeft,frbTop,frbRight,frbBottom", frame_color="clGray",
               flags=2)
    y += 34

    # One line per row.
    dataset = t.get("dataset", DS)
    w.band("btMasterData", y, 20, flags=1, dataset=dataset, name="Sorok")
    for c, x, cw in zip(cols, xs, widths):
        align = "taRightJustify" if c in RIGHT else "taCenter" if c in CENTER else "taLeftJustify"
        text = t.get("cells", {}).get(c, field(c)) if dataset == DS else ""
        w.memo(x, y, cw, 20, text, size=8, align=align, layout="tlTop",
               borders="frbBottom" if dataset == DS else "frbLeft,frbRight,frbBottom", frame_color="clSilver",
               flags=(3 if c in WRAP else 1))
    y += 24

    # Totals of the rows.
    w.band("btMasterFooter", y, 26)
    totals = t.get("totals", {})
    label_w = xs[min(2, len(cols) - 1)] - left if totals else usable
    w.memo(left, y + 2, usable, 22, "", borders="frbTop", frame_width="2")
    w.memo(left, y + 2, max(label_w, 120), 22, t.get("count_text", "Tételek száma: [COUNT(Sorok)]"), size=9,
           style="fsBold")
    for c, expr in totals.items():
        i = cols.index(c)
        w.memo(xs[i], y + 2, widths[i], 22, expr, size=9, style="fsBold", align="taRightJustify")
    y += 30

    # The screen's totals.
    summary = t.get("summary", [])
    if summary:
        w.band("btReportSummary", y, 12 + 20 * len(summary))
        for i, line in enumerate(summary):
            w.memo(left, y + 8 + 20 * i, usable, 20, line, size=10, style="fsBold")
        y += 16 + 20 * len(summary)

    # Page footer: printing date and page numbers.
    fy = w.height - w.margin - 24
    w.band("btPageFooter", fy, 24, flags=0x30)
    w.line(left, fy + 2, usable, 0, color="clGray")
    w.memo(left, fy + 4, usable // 2, 18, "Nyomtatva: [DATE] [TIME] – Vezérlőpult", size=7, color="clGray")
    w.memo(left + usable // 2, fy + 4, usable - usable // 2, 18, "[PAGE#]. oldal / [TOTALPAGES]", size=8,
           align="taRightJustify")
    return w.xml(t["title"])


DB_SUM = {"db": "[SUM([frDBDataSet1.\"db\"]) #N#,##0]"}
DELIV = ["datum", "ora", "sorsz_intra", "tenyeszet", "cim", "rendszam", "pot", "db", "bervagas"]
MAINT = ["ID", "kod", "megnev", "hiba", "bdatum", "ldatum", "lezarva", "eltelt", "muvelet"]
MAINT_HEADS = {"bdatum": "Bejelentve", "ldatum": "Elvégezve", "lezarva": "Lezárta"}
CASING = ["sorszam", "kdatum", "tartalom", "tarolo", "lezarva", "fogyaszthato", "cimzett", "kidatum", "keszito"]
PACK = ["datum", "szamlaszam", "megnev", "mennyiseg", "kg", "kod"]
PACK_TOTALS = {"mennyiseg": "[SUM([frDBDataSet1.\"mennyiseg\"]) #N#,##0]",
               "kg": "[SUM([frDBDataSet1.\"kg\"]) #N#,##0.##]"}
GATE = {"szemelykapu": ["datum", "nev", "erkezes", "tavozas"],
        "szennyeskb": ["datum", "helyseg", "rendszam", "erkezes", "tavozas"],
        "tisztaovezeti": ["datum", "ceg", "rendszam", "erkezes", "tavozas"]}
SLAUGHTER_DAY = ["bdatum", "kod", "sorsz_intra", "tenyeszet", "cim", "db", "szallas", "sorszam", "bervagas"]
SLAUGHTER_HEADS = {"sorszam": "Vágási sorsz.", "bdatum": "Beérkezés"}
KIIR = ["sorszam", "kod", "sorsz_intra", "ktenyeszto", "kcim", "kdb", "bervagas", "okod", "asp"]
KIIR_HEADS = {"sorszam": "Vágási sorszám", "kdb": "Darab"}

T = {
    # Delivery statistics (Form15, ZQuery5)
    "beszall_datum": dict(title="Beszállítások dátum szerint", landscape=True,
                          columns=["datum", "ora", "kod", "sorsz_intra", "tenyeszet", "cim", "rendszam", "pot", "db",
                                   "bervagas", "szallas", "integrator"],
                          info=["Időszak: [idoszak]"], totals=DB_SUM),
    "beszall_tenyeszto": dict(title="Beszállítások tenyésztő szerint", columns=DELIV,
                              info=["Év: [datum]", "Tenyésztő: [idoszak]"], totals=DB_SUM),
    "beszall_rendszam": dict(title="Beszállítások rendszám szerint",
                             columns=["datum", "ora", "rendszam", "pot", "tenyeszet", "cim", "db", "bervagas"],
                             info=["Év: [datum]", "Rendszám: [idoszak]"], totals=DB_SUM),
    "sor-int_beszall": dict(title="Beszállítások sorszám / INTRA szerint", columns=DELIV,
                            info=["Év: [datum]", "Sorszám/Intra: [idoszak]"], totals=DB_SUM),
    "integrator": dict(title="Beszállítások integrátor szerint", landscape=True,
                       columns=DELIV + ["kod", "szallas", "integrator"],
                       info=["Év: [datum]", "Integrátor: [integrator]"], totals=DB_SUM),
    "beszall_cim": dict(title="Beszállítások helység szerint", columns=DELIV,
                        info=["Év: [datum]", "Helység: [idoszak]"], totals=DB_SUM),
    "beszall_ber": dict(title="Bérvágásra és háztájiból érkezett beszállítások", columns=DELIV,
                        info=["Év: [datum]", "Keresett szöveg: [idoszak]"], totals=DB_SUM),
    # Slaughter tracking (Form17, ZQuery10)
    "vagas": dict(title="Vágási adatok részletezése",
                  columns=["datum", "kod", "sorsz_intra", "tenyeszet", "cim", "db", "bdatum", "szallas", "sorszam",
                           "bervagas"],
                  heads={"datum": "Vágás napja", "sorszam": "Vágási sorsz."},
                  info=["Beérkezés dátuma: [bdatum]      Szállás: [szallas]",
                        "Beérkezett: [bedb] db      Levágott összesen: [osszesen] db"],
                  totals=DB_SUM),
    # Slaughter statistics (Form18, ZQuery10)
    "napivagas": dict(title="Napi vágás", columns=SLAUGHTER_DAY, heads=SLAUGHTER_HEADS,
                      info=["A vágás napja: [datum]"], totals=DB_SUM,
                      summary=["A napi vágás összesen: [osszesen] db"]),
    "orvosinapivagas": dict(title="Napi vágás – hatósági állatorvosi ellenőrzésre",
                            columns=SLAUGHTER_DAY, heads=SLAUGHTER_HEADS,
                            info=["A vágás napja: [vdatum]"], totals=DB_SUM,
                            summary=["A napi vágás összesen: [osszesen] db",
                                     "Ellenőrizte: ....................................................   "
                                     "hatósági állatorvos"]),
    "haviosszvagas": dict(title="Havi vágás napi összesítésben", columns=["datum", "SUM(db)"],
                          heads={"datum": "Vágás napja"}, info=["Hónap: [honap]"],
                          totals={"SUM(db)": "[SUM([frDBDataSet1.\"SUM(db)\"]) #N#,##0]"},
                          count_text="Vágási napok: [COUNT(Sorok)]", summary=["A hónap vágása összesen: [osszesen] db"]),
    "havitetelesvagas": dict(title="Havi vágás tételesen",
                             columns=["datum", "kod", "sorsz_intra", "tenyeszet", "cim", "db"],
                             heads={"datum": "Vágás napja"}, info=["Hónap: [honap]"], totals=DB_SUM,
                             summary=["A hónap vágása összesen: [osszesen] db"]),
    "evesosszvagas": dict(title="Éves vágás havi összesítésben", columns=["honap", "SUM(db)"],
                          info=["Év: [ev]"], totals={"SUM(db)": "[SUM([frDBDataSet1.\"SUM(db)\"]) #N#,##0]"},
                          count_text="Hónapok: [COUNT(Sorok)]", summary=["Az év vágása összesen: [osszesen] db"]),
    "evesteteles": dict(title="Éves vágás tételesen",
                        columns=["datum", "bdatum", "kod", "sorsz_intra", "tenyeszet", "cim", "db", "szallas"],
                        heads={"datum": "Vágás napja"}, info=["Év: [ev]"], totals=DB_SUM,
                        summary=["Az év vágása összesen: [osszesen] db"]),
    "evesnaponta": dict(title="Éves vágás napi összesítésben", columns=["datum", "SUM(db)"],
                        heads={"datum": "Vágás napja"}, info=["Év: [evnap]"],
                        totals={"SUM(db)": "[SUM([frDBDataSet1.\"SUM(db)\"]) #N#,##0]"},
                        count_text="Vágási napok: [COUNT(Sorok)]", summary=["Az év vágása összesen: [osszesen] db"]),
    # Daily write-out (Form24, ZQuery16)
    "kobzas": dict(title="Kobzási lap", columns=KIIR, heads=KIIR_HEADS,
                   info=["A vágás napja: [bdatum]      Országkód: [okod]"],
                   totals={"kdb": "[SUM([frDBDataSet1.\"kdb\"]) #N#,##0]"},
                   summary=["Kiírva összesen: [osszesen] db",
                            "Kobzott részek / megjegyzés: ..............................................................."
                            "..................................",
                            "Hatósági állatorvos: ...................................................."]),
    "ukobzas": dict(title="Kobzási lap (kitöltendő)", columns=KIIR, heads=KIIR_HEADS, dataset="20",
                    info=["A vágás napja: [bdatum]      Országkód: [okod]"], count_text="Összesen: ..........",
                    summary=["Hatósági állatorvos: ...................................................."]),
    # Gate logs (Form29, ZQuery23)
    "szemelykapu": dict(title="Személyi bejárat – belépések", columns=GATE["szemelykapu"], info=["[idoszak]"]),
    "szennyeskb": dict(title="Szennyes övezeti kapu", columns=GATE["szennyeskb"], info=["[idoszak]"]),
    "tisztaovezeti": dict(title="Tiszta övezeti kapu", columns=GATE["tisztaovezeti"], info=["[idoszak]"]),
    # Weekend carry-over (Form30, ZQuery24)
    "hetvege": dict(title="Hétvégére maradó tételek", columns=["hkod", "htenyeszto", "hcim", "hdb", "hbervagas"],
                    totals={"hdb": "[SUM([frDBDataSet1.\"hdb\"]) #N#,##0]"}),
    # Casings (Form44, Form55)
    "beleslista": dict(title="Lezárt tárolók tartalom szerint",
                       columns=["ID", "sorszam", "kdatum", "tartalom", "tarolo", "lezarva", "fogyaszthato", "keszito",
                                "db"],
                       info=["Tartalom: [frDBDataSet1.\"tartalom\"]"], totals=DB_SUM),
    "belvevo": dict(title="Vevőnek kiszállított tárolók", columns=CASING, landscape=True, info=["Vevő: [vevo]"]),
    "belvevodatumkozott": dict(title="Kiszállított tárolók időszak szerint", columns=CASING, landscape=True,
                               info=["Kiszállítás: [adatum] – [adatum1]"]),
    "belvevodatumkozottvevovel": dict(
        title="Kiszállított tárolók vevő és időszak szerint", columns=CASING + ["db", "meter"], landscape=True,
        info=["Vevő: [bvevo]", "Kiszállítás: [bdatum] – [bdatum1]"],
        totals={"db": "[SUM([frDBDataSet1.\"db\"]) #N#,##0]", "meter": "[SUM([frDBDataSet1.\"meter\"]) #N#,##0.#]"},
        summary=["Tárolók: [tetel] db, összes mennyiség: [ossz] köteg/darab",
                 "Lezárás ideje: [min] – [max]"]),
    "batchlist": dict(title="Batch list – natural casings", landscape=True,
                      columns=["sorszam", "tartalom", "tarolo", "kdatum", "lezarva", "fogyaszthato", "kidatum", "db",
                               "meter"],
                      heads={"sorszam": "Batch No.", "tartalom": "Content", "tarolo": "Container",
                             "kdatum": "Production start", "lezarva": "Closed", "fogyaszthato": "Best before",
                             "kidatum": "Dispatched", "db": "Bundles", "meter": "Metres"},
                      info=["Customer: [bvevo]", "Dispatch period: [bdatum] – [bdatum1]"],
                      totals={"db": "[SUM([frDBDataSet1.\"db\"]) #N#,##0]",
                              "meter": "[SUM([frDBDataSet1.\"meter\"]) #N#,##0.#]"},
                      count_text="Batches: [COUNT(Sorok)]",
                      summary=["Total: [tetel] containers, [ossz] bundles/pieces",
                               "Production closed between [min] and [max]"]),
    "batchlisthu": dict(title="Tételjegyzék – természetes bél", landscape=True,
                        columns=["sorszam", "tartalom", "tarolo", "kdatum", "lezarva", "fogyaszthato", "kidatum", "db",
                                 "meter"],
                        heads={"sorszam": "Tételszám", "kdatum": "Gyártás kezdete", "kidatum": "Kiszállítva",
                               "db": "Köteg/darab"},
                        info=["Vevő: [bvevo]", "Kiszállítás: [bdatum] – [bdatum1]"],
                        totals={"db": "[SUM([frDBDataSet1.\"db\"]) #N#,##0]",
                                "meter": "[SUM([frDBDataSet1.\"meter\"]) #N#,##0.#]"},
                        summary=["Összesen: [tetel] tároló, [ossz] köteg/darab",
                                 "Lezárás ideje: [min] – [max]"]),
    "declaration": dict(title="Declaration of origin – natural casings", landscape=True,
                        columns=["sorszam", "tartalom", "tarolo", "lezarva", "fogyaszthato", "kidatum", "db", "meter"],
                        heads={"sorszam": "Batch No.", "tartalom": "Content", "tarolo": "Container",
                               "lezarva": "Produced", "fogyaszthato": "Best before", "kidatum": "Dispatched",
                               "db": "Bundles", "meter": "Metres"},
                        info=["We declare that the natural casings listed below were produced by Mirtavo Kft., "
                              "Tornavés, from pigs slaughtered under veterinary supervision,",
                              "fit for human consumption. Customer: [bvevo]   Dispatch period: [bdatum] – [bdatum1]"],
                        totals={"db": "[SUM([frDBDataSet1.\"db\"]) #N#,##0]",
                                "meter": "[SUM([frDBDataSet1.\"meter\"]) #N#,##0.#]"},
                        count_text="Batches: [COUNT(Sorok)]",
                        summary=["Total: [tetel] containers, [ossz] bundles/pieces; produced [min] – [max]",
                                 "Signature: ....................................................     Date: [DATE]"]),
    # Stunning checks (Form56)
    "kabito": dict(title="Kábítóberendezés ellenőrzései",
                   columns=["datum", "frekvencia", "feszultseg", "aramer", "fenyhang", "kabmertek"],
                   info=["Időszak: [kdatum] – [vdatum]"]),
    # Packaging (Form57)
    "csomagolomegnev": dict(title="Csomagolóanyag-beszerzések", columns=PACK, info=["Megnevezés: [megnev]"],
                            totals=PACK_TOTALS, summary=["Összesen: [osszesm] db, [osszeskg] kg"]),
    "csomagoloteljes": dict(title="Csomagolóanyagok teljes listája", columns=PACK, totals=PACK_TOTALS),
    # Maintenance (Form49, Form50)
    "karbantartohibalista": dict(title="Nyitott karbantartási hibák", columns=MAINT, heads=MAINT_HEADS,
                                 landscape=True),
    "karbantartoelvegzett": dict(title="Elvégzett karbantartások", columns=MAINT, heads=MAINT_HEADS, landscape=True,
                                 info=["Időszak: [kezdo] – [veg]"]),
    "eszkozhibalista": dict(title="Eszköz hibatörténete", columns=MAINT, heads=MAINT_HEADS, landscape=True,
                            info=["Eszköz: [frDBDataSet1.\"kod\"] – [frDBDataSet1.\"megnev\"]"]),
    # The change log (Form71): every change to the records, before and after.
    "valtozasnaplo": dict(title="Változásnapló", landscape=True,
                          columns=["Időpont", "Felhasználó", "Gép", "Állomás", "Tábla", "Sor", "Változás", "Előtte",
                                   "Utána"],
                          info=["[idoszak]"], count_text="Változások száma: [COUNT(Sorok)]"),
    # Haulier invoices (Form61)
    "dorviktruck": dict(title="Dorvik Truck szállítások – számlák és összegek",
                        columns=["id", "datum", "tenyeszet", "cim", "db", "szallito", "szallszla", "szallosszeg"],
                        totals={"db": "[SUM([frDBDataSet1.\"db\"]) #N#,##0]",
                                "szallosszeg": "[SUM([frDBDataSet1.\"szallosszeg\"]) #N#,##0.##]"},
                        summary=["A számlák összege: [osszesen] e Ft"]),
    # Trace and recall (Form70): the trace tree, one line per node, indented by its level.
    "nyomonkovetes": dict(title="Nyomonkövetés és visszahívás", landscape=True,
                          columns=["tetel", "db", "reszletek"], heads={"db": "Db"},
                          info=["[cim]", "Keresés: [keresett]", "Időszak: [idoszak]",
                                "A nyomonkövetés ideje: [idopont]      Eltérő fejegyensúly: [elteres] beszállítás"],
                          count_text="Sorok száma: [COUNT(Sorok)]"),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "templates")
    os.makedirs(out, exist_ok=True)
    for name, t in T.items():
        xml = build(t)
        with open(os.path.join(out, name + ".lrf"), "w", encoding="utf-8", newline="\n") as f:
            f.write(xml)
    print(f"{len(T)} templates written to {os.path.normpath(out)}")


if __name__ == "__main__":
    main()
