#!/usr/bin/env python3
"""Writes the sample carrier files of data/sample/rpl: fictional flights between real
aerodromes, laid out as the published carrier files are (page headers, fixed columns,
continuation lines), in Windows-1252 with CR LF line ends and no line end after the last line.

Beside them it writes textos.tsv: for every flight line, the whole route and remarks as this
script made them, which the import must give back from the wrapped pieces.

The output is committed; run this again only to change the sample. Same seed, same bytes.
--out DIR writes the same files into DIR instead (the tests compare them with the committed ones).
"""

import argparse
import math
import random
from pathlib import Path

HERE = Path(__file__).resolve().parent
VALIDITY = "01/03/26"  # 8 characters after "INICIO DE VALIDADE: "
LINES_PER_PAGE = 54

# ICAO location indicator: latitude, longitude (degrees, approximate).
AERODROMES = {
    "SBGR": (-23.43, -46.47), "SBSP": (-23.63, -46.66), "SBRJ": (-22.91, -43.16),
    "SBGL": (-22.81, -43.25), "SBBR": (-15.87, -47.92), "SBCT": (-25.53, -49.18),
    "SBPA": (-29.99, -51.17), "SBSV": (-12.91, -38.33), "SBRF": (-8.13, -34.92),
    "SBFZ": (-3.78, -38.53), "SBEG": (-3.04, -60.05), "SBBE": (-1.38, -48.48),
    "SBCF": (-19.62, -43.97), "SBKP": (-23.01, -47.13), "SBFL": (-27.67, -48.55),
    "SBNT": (-5.77, -35.37), "SBMO": (-9.51, -35.79), "SBCY": (-15.65, -56.12),
    "SBGO": (-16.63, -49.22), "SBVT": (-20.26, -40.29), "SBSL": (-2.59, -44.24),
    "SBTE": (-5.06, -42.82), "SBJP": (-7.15, -34.95), "SBAR": (-10.98, -37.07),
    "SBPV": (-8.71, -63.90), "SBCG": (-20.47, -54.67), "SBLO": (-23.33, -51.14),
    "SBNF": (-26.88, -48.65), "SBUL": (-18.88, -48.23), "SBIL": (-14.82, -39.03),
    "SBPS": (-16.44, -39.08), "SBFI": (-25.60, -54.49),
    "SAEZ": (-34.82, -58.54), "SCEL": (-33.39, -70.79), "SGAS": (-25.24, -57.52),
    "SLVR": (-17.64, -63.14), "SUMU": (-34.84, -56.03), "SKBO": (4.70, -74.15),
    "KMIA": (25.79, -80.29), "KJFK": (40.64, -73.78), "KATL": (33.64, -84.43),
    "KIAH": (29.98, -95.34), "KEWR": (40.69, -74.17), "KDFW": (32.90, -97.04),
    "KORD": (41.98, -87.90), "EGLL": (51.47, -0.45), "LSZH": (47.46, 8.55),
    "CYYZ": (43.68, -79.63),
}

BIG = ["SBGR", "SBSP", "SBRJ", "SBGL", "SBBR", "SBCF", "SBKP", "SBSV", "SBRF", "SBPA", "SBCT"]
REGIONAL = ["SBFZ", "SBEG", "SBBE", "SBFL", "SBNT", "SBMO", "SBCY", "SBGO", "SBVT", "SBSL",
            "SBTE", "SBJP", "SBAR", "SBPV", "SBCG", "SBLO", "SBNF", "SBUL", "SBIL", "SBPS",
            "SBFI"]

JETS = ["B738/M", "B737/M", "A320/M", "A319/M", "A321/M", "E195/M", "E190/M"]
PROPS = ["AT72/M", "AT45/M"]
WIDE = ["B77W/H", "B763/H", "A332/H", "B788/H", "A359/H", "B772/H"]

# Designator: (first flight number, flight pairs, network, aircraft, number width).
CARRIERS = {
    "BET": (4100, 2, "regional", PROPS, 4), "FLB": (6200, 2, "regional", PROPS, 4),
    "GSA": (5300, 3, "regional", PROPS, 4), "TSD": (2700, 2, "domestic", JETS[:2], 4),
    "VBR": (3400, 3, "domestic", JETS[:2], 4), "ARG": (1240, 3, "SAEZ", ["A332/H", "B738/M"], 4),
    "LLB": (900, 2, "SLVR", ["B763/H"], 3), "PEP": (2300, 4, "regional", ["E195/M", "AT72/M"], 4),
    "SKC": (7100, 2, "regional", PROPS, 4), "ABJ": (8100, 2, "regional", PROPS, 4),
    "PUA": (160, 2, "SUMU", ["E190/M"], 3), "TVJ": (4400, 2, "regional", PROPS, 4),
    "PLY": (3800, 2, "regional", PROPS, 4), "MSQ": (5600, 2, "regional", PROPS, 4),
    "TIB": (5000, 10, "regional", ["AT72/M", "E190/M", "E195/M"], 4),
    "TTL": (6600, 4, "domestic", ["B737/M"], 4), "NES": (7700, 3, "regional", PROPS, 4),
    "RLE": (4800, 4, "regional", ["B737/M", "AT72/M"], 4), "RSL": (8800, 3, "regional", PROPS, 4),
    "PTN": (4900, 6, "regional", ["AT72/M", "AT45/M"], 4), "GLO": (1000, 20, "domestic", JETS[:2], 4),
    "ONE": (6000, 10, "domestic", ["A319/M", "A320/M"], 4), "VSP": (4200, 5, "domestic", ["B737/M"], 4),
    "TAM": (3000, 20, "domestic", ["A319/M", "A320/M", "A321/M"], 4),
    "VRG": (2100, 15, "domestic", ["B738/M", "B737/M"], 4), "ACA": (90, 1, "CYYZ", ["B788/H"], 3),
    "BAW": (247, 1, "EGLL", ["B77W/H"], 3), "DAL": (60, 2, "KATL", ["A332/H", "B763/H"], 3),
    "SWR": (92, 1, "LSZH", ["A359/H"], 3), "AAL": (900, 2, "KMIA KJFK KDFW", ["B772/H", "B788/H"], 3),
    "LAP": (720, 2, "SGAS SCEL", ["A320/M"], 3), "UAL": (60, 2, "KIAH KEWR KORD", ["B763/H", "B772/H"], 3),
    "AVA": (86, 1, "SKBO", ["A320/M", "B788/H"], 3),
}

REMARKS = ["EQPT/SDFGIRWY", "EQPT/SDE2E3FGIJ1RWY", "EQPT/SDFGHIRWXY", "EQPT/SDE3FGHIJ3RWY"]
REMARKS_MORE = ["PBN/A1B1D1O1S2", "PBN/A1B1C1D1O1S1", "RMK/TCAS", "RMK/SLOT CONFIRMADO"]
ACCENTED = ["RMK/OPERAÇÃO SAZONAL", "RMK/VOO DE FÉRIAS", "RMK/CONEXÃO INTERNACIONAL"]


def distance_nm(a, b):
    (la1, lo1), (la2, lo2) = AERODROMES[a], AERODROMES[b]
    p1, p2 = math.radians(la1), math.radians(la2)
    dl = math.radians(lo2 - lo1)
    c = math.sin(p1) * math.sin(p2) + math.cos(p1) * math.cos(p2) * math.cos(dl)
    return 3440.1 * math.acos(max(-1.0, min(1.0, c)))


def waypoint(rng):
    cons, vows = "BDGKLMNPRSTVXZ", "AEIOU"
    return "".join(rng.choice(cons if i % 2 == 0 else vows) for i in range(4)) + rng.choice(cons)


def airway(rng):
    return rng.choice(["UZ", "UZ", "UL", "UM", "UN", "UW", "Z"]) + str(rng.randint(1, 99) if rng.random() < 0.6 else rng.randint(200, 799))


def route(rng, nm):
    parts = ["DCT"] if rng.random() < 0.5 else []
    parts.append(waypoint(rng))
    for _ in range(max(1, min(8, int(nm // 180)))):
        parts += [airway(rng), waypoint(rng)]
    if rng.random() < 0.5:
        parts.append("DCT")
    return " ".join(parts)


# The widths of the published fields: route in columns 60-94, remarks in 105-134.
ROUTE_WIDTH = 35
REMARKS_WIDTH = 30
MAX_CONTINUATIONS = 5


def wrap(text, width):
    """Pieces of at most width characters, cut at blanks: words are never split."""
    pieces, line = [], ""
    for word in text.split(" "):
        assert len(word) <= width, word
        if line and len(line) + 1 + len(word) > width:
            pieces.append(line)
            line = word
        else:
            line = f"{line} {word}" if line else word
    pieces.append(line)
    return pieces


def days(rng):
    pattern = rng.choice(["1234567", "1234500", "1234560", "0000067", "1030507", "0204060", "1234567"])
    return pattern


def hhmm(minutes):
    minutes %= 24 * 60
    return f"{minutes // 60:02d}{minutes % 60:02d}"


def flight_line(desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, eet, obs):
    assert len(rota) <= ROUTE_WIDTH and len(obs) <= REMARKS_WIDTH
    line = (f"   {desde:6} {ate:6} {dias:7} {voo:7} {tipo:6} {dep:4}{eobt:4} {vel:5} {fl:3} "
            f"{rota:36}{dest:4}{eet:4} {obs:30}")
    assert len(line) == 134, line
    return line


def continuation(rota_piece, obs_piece):
    assert len(rota_piece) <= ROUTE_WIDTH and len(obs_piece) <= REMARKS_WIDTH
    line = f"{'':59}{rota_piece:36}{'':9}{obs_piece:30}"
    assert len(line) == 134, line
    return line


def legs(rng, network, pairs):
    if network in ("domestic", "regional"):
        hubs = BIG if network == "domestic" else BIG[:6]
        out = []
        for _ in range(pairs):
            a = rng.choice(hubs)
            b = rng.choice([x for x in (BIG + REGIONAL if network == "domestic" else REGIONAL) if x != a])
            out.append((a, b))
        return out
    foreign = network.split()
    return [(rng.choice(["SBGR", "SBGR", "SBGL"]), foreign[i % len(foreign)]) for i in range(pairs)]


def carrier_lines(rng, code, texts):
    first, pairs, network, types, width = CARRIERS[code]
    rows = []
    number = first
    for a, b in legs(rng, network, pairs):
        tipo = rng.choice(types)
        prop = tipo in PROPS
        nm = distance_nm(a, b)
        speed = rng.randint(260, 290) if prop else rng.randint(430, 490)
        level = rng.choice([170, 190, 210, 230, 250]) if prop else rng.choice([300, 320, 340, 360, 380, 400] if nm > 800 else [240, 260, 270, 300])
        eet = int(nm / speed * 60 + 12)
        out_time = rng.randrange(0, 24 * 12) * 5
        back_time = out_time + eet + rng.randint(8, 30) * 5
        for dep, dest, eobt, num in ((a, b, out_time, number), (b, a, back_time, number + 1)):
            voo = f"{code}{num:0{width}d}" if width == 4 else f"{code}{num}"
            rota = route(rng, nm)
            obs = rng.choice(REMARKS)
            extra = rng.choice(REMARKS_MORE)
            if rng.random() < 0.12:
                obs, extra = rng.choice(ACCENTED), obs
            dias = days(rng)
            periods = [("010326", "UFN")]
            if rng.random() < 0.2:
                # A change of time from the 30th on: the day-first date begins with "3".
                periods = [("010326", "290326"), ("300326", "UFN")]
            # As published: the remarks go on below the flight line, the route too when it is
            # longer than its field, each wrapped at its own field.
            route_pieces = wrap(rota, ROUTE_WIDTH)
            remark_pieces = wrap(obs, REMARKS_WIDTH) + wrap(extra, REMARKS_WIDTH)
            lines = max(len(route_pieces), len(remark_pieces))
            assert lines <= 1 + MAX_CONTINUATIONS, rota
            route_pieces += [""] * (lines - len(route_pieces))
            remark_pieces += [""] * (lines - len(remark_pieces))
            for k, (desde, ate) in enumerate(periods):
                t = eobt + (10 * k if len(periods) > 1 else 0)
                rows.append(flight_line(desde, ate, dias, voo, tipo, dep, hhmm(t), f"N{speed:04d}",
                                        f"{level:03d}", route_pieces[0], dest, hhmm(eet),
                                        remark_pieces[0]))
                rows += [continuation(r, o) for r, o in zip(route_pieces[1:], remark_pieces[1:])]
                texts.append((voo, desde, dep, rota, f"{obs} {extra}"))
        number += 2
    return rows


def page_header(code, page, marker):
    rule = "-" * 137
    return [
        "",
        "",
        f"{'':47}Planos de Voo Repetitivos",
        f"{'':47}Classificação: Ident Anv",
        "",
        f"CIA: {code}{'':36}{marker} {VALIDITY}{'':39}PAG.: {page}",
        rule,
        "   VALIDO VALIDO DIAS OP  IDENT  TIPO   ADEP     VEL   FL  ROTA"
        "                                DEST         OBSERVACOES",
        "   DESDE   ATE   STQQSSD   ANV     TURB     EOBT"
        "                                                   EET",
        rule,
        "",
        "",
    ]


def pages(body):
    """The body in pages of about LINES_PER_PAGE lines; a flight line keeps its continuations."""
    page, out = [], []
    for line in body:
        if page and not line.startswith(" " * 59) and len(page) >= LINES_PER_PAGE:
            out.append(page)
            page = []
        page.append(line)
    if page:
        out.append(page)
    return out


def carrier_file(rng, code, texts):
    # The validity file carries the marker without the accent; the others as published, with it.
    marker = "INICIO DE VALIDADE:" if code == "VRG" else "INÍCIO DE VALIDADE:"
    body = carrier_lines(rng, code, texts)
    lines = []
    for number, page in enumerate(pages(body), 1):
        lines += page_header(code, number, marker)
        lines += page
    return "\r\n".join(lines).encode("cp1252")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", type=Path, default=HERE, help="folder to write rpl/ and textos.tsv in")
    out = parser.parse_args().out
    rng = random.Random(2026)
    (out / "rpl").mkdir(parents=True, exist_ok=True)
    texts = []
    for code in CARRIERS:
        data = carrier_file(rng, code, texts)
        (out / "rpl" / f"{code}-CS.TXT").write_bytes(data)
    rows = ["voo\tdesde\tdep\trota_completa\tobs_completa"] + ["\t".join(t) for t in texts]
    (out / "textos.tsv").write_bytes(("\n".join(rows) + "\n").encode("utf-8"))
    print(f"{len(CARRIERS)} files, {len(texts)} flight lines in {out / 'rpl'}")


if __name__ == "__main__":
    main()
