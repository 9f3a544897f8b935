#!/usr/bin/env python3
"""Reads one result as the tool wrote it in TSV, CSV and JSON and says where they differ.

usage: read_formats.py {TSV CSV JSON NUMERIC_COLUMN,...} ...
The CSV is read with Python's csv module (RFC 4180), the JSON with json; the TSV's escapes
(\\t \\r \\n \\\\) are undone. Exit 0 when all three hold the same table, with the numeric
columns as JSON numbers (null where the text is empty) and every other value a string; each
group of four arguments is one result (NUMERIC may be an empty argument).
"""
import csv
import json
import sys


def unescape(value):
    out, i = [], 0
    while i < len(value):
        c = value[i]
        if c == "\\" and i + 1 < len(value):
            out.append({"t": "\t", "r": "\r", "n": "\n", "\\": "\\"}[value[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def check(tsv_path, csv_path, json_path, numeric_list):
    numeric = set(numeric_list.split(",")) if numeric_list else set()
    with open(tsv_path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    assert lines[-1] == "", "the TSV ends with a line end"
    table = [[unescape(v) for v in line.split("\t")] for line in lines[:-1]]
    header, rows = table[0], table[1:]

    with open(csv_path, encoding="utf-8", newline="") as f:
        text = f.read()
    assert not text.startswith("\ufeff"), "no byte order mark"
    assert text.endswith("\r\n"), "RFC 4180 records end with CR LF"
    read = list(csv.reader(text.splitlines(keepends=True), strict=True))
    if read != table:
        sys.exit(f"{csv_path}: CSV differs from TSV:\n{read!r}\n{table!r}")

    with open(json_path, encoding="utf-8") as f:
        objects = json.load(f)
    if not isinstance(objects, list) or len(objects) != len(rows):
        sys.exit(f"{json_path}: JSON is not an array of {len(rows)} objects: {objects!r}")
    for obj, row in zip(objects, rows):
        if list(obj.keys()) != header:
            sys.exit(f"{json_path}: JSON keys {list(obj.keys())} are not the columns {header}")
        for name, text_value in zip(header, row):
            value = obj[name]
            if name in numeric:
                if text_value == "":
                    ok = value is None
                else:
                    ok = isinstance(value, (int, float)) and not isinstance(value, bool) \
                        and float(text_value) == value
            else:
                ok = value == text_value
            if not ok:
                sys.exit(f"{json_path}: JSON {name}={value!r}, TSV {text_value!r}")


def main():
    args = sys.argv[1:]
    if not args or len(args) % 4:
        sys.exit("usage: read_formats.py {TSV CSV JSON NUMERIC} ...")
    for i in range(0, len(args), 4):
        check(*args[i:i + 4])


if __name__ == "__main__":
    main()
