#!/usr/bin/env python3
"""Draws the ribbon's icon set: one rounded tile per button in the colour of its tab, a white line glyph
on it. Run it after changing a glyph; the SVG files it writes are what the program ships."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

TAB_COLOURS = {
    "SpkTab2": "#8d6e3f", "SpkTab10": "#2e7d5b", "SpkTab5": "#6a4c93", "SpkTab3": "#1f6fb2",
    "SpkTab4": "#c0622d", "SpkTab12": "#0f8a8a", "SpkTab7": "#b23a48", "SpkTab9": "#a0522d",
    "SpkTab14": "#52677d", "SpkTab13": "#6f8a1f", "SpkTab6": "#2a8fc7", "SpkTab11": "#d08a14",
    "SpkTab17": "#5d4037",
}

# White line glyphs on a 48 x 48 tile (stroke 2.6, round ends); "F" marks a filled white shape.
GLYPHS = {
    "document": '<path d="M15 9h12l7 7v23H15z"/><path d="M27 9v7h7"/><path d="M19 23h11M19 28h11M19 33h7"/>',
    "chart": '<path d="M11 37h27"/><path d="M15 36V26M22 36V18M29 36V22M36 36V12"/>',
    "person": '<circle cx="24" cy="17" r="6"/><path d="M12 38c1-8 6-12 12-12s11 4 12 12"/>',
    "gate": '<path d="M12 38V12M36 38V12"/><path d="M12 18h24M12 26h24"/><path d="M18 18l6 8M24 18l6 8"/>',
    "truck": '<path d="M8 15h20v17H8z"/><path d="M28 21h7l5 6v5H28z"/><circle cx="15" cy="34" r="3.2"/>'
             '<circle cx="33" cy="34" r="3.2"/>',
    "truck_world": '<path d="M8 19h17v14H8z"/><path d="M25 24h6l4 5v4H25z"/><circle cx="14" cy="35" r="3"/>'
                   '<circle cx="30" cy="35" r="3"/><circle cx="35" cy="12" r="5"/><path d="M30 12h10M35 7c2 3 2 7 0 10'
                   'M35 7c-2 3-2 7 0 10"/>',
    "printer": '<path d="M16 18V9h16v9"/><path d="M11 18h26v13h-5M16 31h-5V18"/><path d="M16 26h16v13H16z"/>'
               '<path d="M20 31h8M20 35h8"/>',
    "bolt": '<path d="M27 7L14 27h9l-3 14 14-21h-9z"/>',
    "box": '<path d="M24 8l14 7v18l-14 7-14-7V15z"/><path d="M10 15l14 7 14-7M24 22v18"/>',
    "invoice": '<path d="M14 8h20v32l-4-3-3 3-3-3-3 3-3-3-4 3z"/><path d="M19 16h10M19 21h10M19 26h6"/>',
    "database": '<ellipse cx="24" cy="13" rx="12" ry="4.5"/><path d="M12 13v22c0 2.5 5.4 4.5 12 4.5s12-2 12-4.5V13"/>'
                '<path d="M12 24c0 2.5 5.4 4.5 12 4.5s12-2 12-4.5"/>',
    "tag": '<path d="M9 24l15-15h14v14L23 38z"/><circle cx="31" cy="16" r="2.6"/><path d="M18 25l6 6"/>',
    "scale": '<path d="M24 9v28M15 38h18"/><path d="M11 14h26"/><path d="M11 14l-5 11h10zM37 14l-5 11h10z"/>',
    "book": '<path d="M13 9h20a2 2 0 012 2v28H15a2 2 0 01-2-2z"/><path d="M13 35a2 2 0 012-2h20"/>'
            '<circle cx="24" cy="18" r="3.5"/><path d="M18 28c1-4 3.5-5.5 6-5.5s5 1.5 6 5.5"/>',
    "calendar_chart": '<path d="M10 13h28v25H10z"/><path d="M10 20h28M17 9v7M31 9v7"/><path d="M17 33v-5M24 33v-8'
                      'M31 33v-6"/>',
    "map": '<path d="M8 14l10-4 12 4 10-4v24l-10 4-12-4-10 4z"/><path d="M18 10v24M30 14v24"/>',
    "shield": '<path d="M24 7l13 5v10c0 9-6 15-13 18-7-3-13-9-13-18V12z"/><path d="M24 16v14M17 23h14"/>',
    "trace_tree": '<circle cx="13" cy="12" r="4"/><circle cx="35" cy="24" r="4"/><circle cx="35" cy="38" r="4"/>'
                  '<path d="M13 16v22h18M13 24h18"/>',
    "upload": '<path d="M24 30V10M16 18l8-8 8 8"/><path d="M10 28v10h28V28"/>',
    "cleaver": '<path d="M9 12h22v14H13a4 4 0 01-4-4z"/><path d="M31 17h9"/><circle cx="14" cy="16.5" r="1.5"/>'
               '<path d="M16 33h18M20 38h10"/>',
    "ban": '<circle cx="24" cy="24" r="13"/><path d="M15 15l18 18"/>',
    "search": '<circle cx="21" cy="21" r="10"/><path d="M28.5 28.5l9 9"/>',
    "list": '<path d="M19 14h18M19 24h18M19 34h18"/><circle cx="12" cy="14" r="1.6"/><circle cx="12" cy="24" r="1.6"/>'
            '<circle cx="12" cy="34" r="1.6"/>',
    "calendar_week": '<path d="M10 13h28v25H10z"/><path d="M10 20h28M17 9v7M31 9v7"/><path d="M30 26h3v3h-3zM30 32h3v'
                     '1"/><path d="M16 27h8M16 32h8"/>',
    "clipboard": '<path d="M17 11h-4v28h22V11h-4"/><path d="M18 8h12v6H18z"/><path d="M18 22l3 3 6-6M18 32h12"/>',
    "wrench": '<path d="M30 9a8 8 0 00-7 11L10 33l5 5 13-13a8 8 0 0011-7l-5 5-5-2-1-5z"/>',
    "number": '<path d="M19 10l-3 28M32 10l-3 28M11 19h27M10 29h27"/>',
    "container": '<path d="M13 16h22l-2 22H15z"/><path d="M11 12h26v4H11z"/><path d="M24 21v11M20 28l4 4 4-4"/>',
    "lock": '<path d="M13 22h22v17H13z"/><path d="M17 22v-5a7 7 0 0114 0v5"/><path d="M24 28v5"/>',
    "printer_list": '<path d="M16 18V9h16v9"/><path d="M11 18h26v13h-5M16 31h-5V18"/><path d="M16 26h16v13H16z"/>'
                    '<path d="M20 30h8M20 33h8M20 36h8"/>',
    "drop": '<path d="M24 8c6 9 11 15 11 21a11 11 0 01-22 0c0-6 5-12 11-21z"/><path d="M18 29a6 6 0 006 6"/>',
    "chat": '<path d="M9 12h30v19H22l-8 7v-7H9z"/><path d="M15 19h18M15 25h12"/>',
    "history": '<path d="M11 24a13 13 0 1 0 4-9.4"/><path d="M11 9v6h6"/><path d="M24 16v9l6 4"/>',
}

BUTTONS = [
    ("SpkLargeButton10", "SpkTab2", "document"), ("SpkLargeButton36", "SpkTab2", "chart"),
    ("SpkLargeButton19", "SpkTab10", "person"), ("SpkLargeButton28", "SpkTab10", "gate"),
    ("SpkLargeButton24", "SpkTab10", "truck"), ("SpkLargeButton25", "SpkTab10", "truck_world"),
    ("SpkLargeButton26", "SpkTab10", "printer"), ("SpkLargeButton11", "SpkTab5", "bolt"),
    ("SpkLargeButton41", "SpkTab5", "box"), ("SpkLargeButton46", "SpkTab5", "invoice"),
    ("SpkLargeButton9", "SpkTab3", "database"), ("SpkLargeButton17", "SpkTab3", "chart"),
    ("SpkLargeButton12", "SpkTab4", "tag"), ("SpkLargeButton32", "SpkTab4", "scale"),
    ("SpkLargeButton20", "SpkTab4", "book"), ("SpkLargeButton31", "SpkTab12", "calendar_chart"),
    ("SpkLargeButton30", "SpkTab12", "chart"), ("SpkLargeButton42", "SpkTab12", "map"),
    ("SpkLargeButton45", "SpkTab12", "shield"), ("SpkLargeButton43", "SpkTab12", "upload"),
    ("SpkLargeButton50", "SpkTab12", "trace_tree"),
    ("SpkLargeButton15", "SpkTab7", "cleaver"), ("SpkLargeButton44", "SpkTab7", "ban"),
    ("SpkLargeButton16", "SpkTab7", "search"), ("SpkLargeButton18", "SpkTab7", "list"),
    ("SpkLargeButton27", "SpkTab7", "calendar_week"), ("SpkLargeButton23", "SpkTab9", "clipboard"),
    ("SpkLargeButton37", "SpkTab14", "wrench"), ("SpkLargeButton33", "SpkTab13", "number"),
    ("SpkLargeButton34", "SpkTab13", "container"), ("SpkLargeButton35", "SpkTab13", "lock"),
    ("SpkLargeButton39", "SpkTab13", "printer_list"), ("SpkLargeButton13", "SpkTab6", "drop"),
    ("SpkLargeButton29", "SpkTab11", "chat"), ("SpkLargeButton52", "SpkTab17", "history"),
]


def lighter(hex_colour, amount):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    mix = lambda c: int(c + (255 - c) * amount)
    return "#%02x%02x%02x" % (mix(r), mix(g), mix(b))


def tile(colour, glyph, name):
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <defs><linearGradient id="g_{name}" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="{lighter(colour, 0.25)}"/><stop offset="1" stop-color="{colour}"/>
  </linearGradient></defs>
  <rect x="2" y="2" width="44" height="44" rx="9" fill="url(#g_{name})"/>
  <rect x="2.5" y="2.5" width="43" height="43" rx="8.5" fill="none" stroke="#000" stroke-opacity="0.18"/>
  <g fill="none" stroke="#fff" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round">{glyph}</g>
</svg>
'''


def write(name, text):
    with open(os.path.join(HERE, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(text)


for button, tab, glyph in BUTTONS:
    write(button, tile(TAB_COLOURS[tab], GLYPHS[glyph], button))

# The program, the tray, the update screen and the login.
write("app", tile("#244f7a", '<circle cx="24" cy="27" r="13"/><path d="M24 27l7-8"/><path d="M14 34h20"/>'
                  '<path d="M13 27h3M32 27h3M24 16v3M16.5 19.5l2 2M31.5 19.5l-2 2"/>', "app"))
write("update", tile("#1d7a32", '<path d="M35 20a12 12 0 00-21-5l-3 3"/><path d="M11 11v7h7"/>'
                     '<path d="M13 28a12 12 0 0021 5l3-3"/><path d="M37 37v-7h-7"/>', "update"))
write("install", tile("#1d7a32", '<path d="M24 9v20M16 21l8 8 8-8"/><path d="M11 33v5h26v-5"/>', "install"))
write("login", tile("#244f7a", '<path d="M21 15l9 9-9 9M30 24H9"/><path d="M27 10h10v28H27"/>', "login"))
write("user", '''<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160" viewBox="0 0 160 160">
  <rect width="160" height="160" fill="#e6ecf2"/>
  <circle cx="80" cy="62" r="28" fill="#a9b8c8"/>
  <path d="M26 160c4-38 26-58 54-58s50 20 54 58z" fill="#a9b8c8"/>
</svg>
''')

with open(os.path.join(HERE, "..", "..", "src", "app", "shell.qrc"), "w", encoding="utf-8") as f:
    names = [b for b, _, _ in BUTTONS] + ["app", "update", "install", "login", "user"]
    f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/icons">\n')
    for n in names:
        f.write(f'    <file alias="{n}.svg">../../resources/icons/{n}.svg</file>\n')
    f.write('  </qresource>\n</RCC>\n')
