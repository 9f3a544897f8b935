#!/usr/bin/env python3
"""Reads a phpVMS 7 schedule file back with Python's csv module and checks every row against the
importer's rules. Usage: check_phpvms.py FILE EXPECTED_ROWS. Prints each fault; exit 1 on any."""
import csv
import re
import sys

COLUMNS = ("airline,flight_number,route_code,callsign,route_leg,dpt_airport,arr_airport,"
           "alt_airport,days,dpt_time,arr_time,level,distance,flight_time,flight_type,load_factor,"
           "load_factor_variance,pilot_pay,route,notes,start_date,end_date,active,subfleets,fares,"
           "fields,event_id,user_id").split(",")
DATE = re.compile(r"^\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])$")
TIME = re.compile(r"^([01]\d|2[0-3]):[0-5]\d$")


def faults(row):
    r = dict(zip(COLUMNS, row))
    if len(row) != len(COLUMNS):
        yield f"{len(row)} fields"
        return
    if not re.fullmatch(r"[A-Z]{3}", r["airline"]):
        yield f"airline {r['airline']!r}"
    if not r["flight_number"]:
        yield "no flight_number"
    for k in ("dpt_airport", "arr_airport"):
        if not re.fullmatch(r"[A-Z0-9]{4}", r[k]):
            yield f"{k} {r[k]!r}"
    if not re.fullmatch(r"[1-9]\d*", r["flight_time"]):
        yield f"flight_time {r['flight_time']!r}"
    if r["flight_type"] != "J":
        yield f"flight_type {r['flight_type']!r}"
    d = r["days"]
    if not re.fullmatch(r"1?2?3?4?5?6?7?", d) or not d:
        yield f"days {d!r}"
    for k in ("dpt_time", "arr_time"):
        if not TIME.match(r[k]):
            yield f"{k} {r[k]!r}"
    if r["level"] and not re.fullmatch(r"\d+", r["level"]):
        yield f"level {r['level']!r}"
    if r["distance"]:
        try:
            float(r["distance"])
        except ValueError:
            yield f"distance {r['distance']!r}"
    if not DATE.match(r["start_date"]):
        yield f"start_date {r['start_date']!r}"
    if r["end_date"] and not DATE.match(r["end_date"]):
        yield f"end_date {r['end_date']!r}"
    if r["end_date"] and r["end_date"] < r["start_date"]:
        yield "end before start"
    if r["active"] not in ("0", "1"):
        yield f"active {r['active']!r}"
    if not r["subfleets"] or "/" in r["subfleets"]:
        yield f"subfleets {r['subfleets']!r}"
    if not r["route"]:
        yield "no route"
    for k in ("route_code", "route_leg"):
        if not 1 <= len(r[k]) <= 5:
            yield f"{k} {r[k]!r}: phpVMS holds 1 to 5 characters"
    # Published texts never begin with a formula's sign, so none gets the apostrophe.
    for k, v in r.items():
        if v.startswith("'"):
            yield f"{k} {v!r} begins with an apostrophe"


def main():
    path, expected = sys.argv[1], int(sys.argv[2])
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f, strict=True))
    bad = 0
    if rows[0] != COLUMNS:
        print("header", rows[0])
        bad += 1
    for n, row in enumerate(rows[1:], start=2):
        for fault in faults(row):
            print(f"line {n}: {fault}: {row}")
            bad += 1
    # phpVMS finds a row's flight by these four: rows sharing them overwrite each other.
    seen = {}
    for n, row in enumerate(rows[1:], start=2):
        key = tuple(dict(zip(COLUMNS, row)).get(k) for k in
                    ("airline", "flight_number", "route_code", "route_leg"))
        if key in seen:
            print(f"line {n}: the key {key} of line {seen[key]} again")
            bad += 1
        seen.setdefault(key, n)
    if len(rows) - 1 != expected:
        print(f"{len(rows) - 1} rows, expected {expected}")
        bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
