#!/usr/bin/env python3
"""Reads an xlsx file as a spreadsheet program would and prints it as JSON, so that tests check
what a writer produced without trusting the writer:

    {"sheets": [{"name": ..., "cells": {"A1": {"kind": "number"|"text", "value": ..., "format": ...}},
                 "widths": {"A": 12.5}}]}

"format" is the number format code of a number cell ("General" when it has none)."""

import json
import posixpath
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
}
BUILTIN_FORMATS = {0: "General", 14: "mm-dd-yy", 22: "m/d/yy h:mm"}


def text_of(element):
    return "".join(t.text or "" for t in element.iter("{%s}t" % NS["m"]))


def column_letters(number):
    letters = ""
    while number:
        number, rest = divmod(number - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return letters


def main(path):
    book = zipfile.ZipFile(path)
    names = set(book.namelist())
    shared = []
    if "xl/sharedStrings.xml" in names:
        shared = [text_of(si) for si in ET.fromstring(book.read("xl/sharedStrings.xml")).findall("m:si", NS)]
    styles = ET.fromstring(book.read("xl/styles.xml"))
    codes = dict(BUILTIN_FORMATS)
    for fmt in styles.findall("m:numFmts/m:numFmt", NS):
        codes[int(fmt.get("numFmtId"))] = fmt.get("formatCode")
    cell_formats = [codes.get(int(xf.get("numFmtId", "0")), "builtin " + xf.get("numFmtId", "0"))
                    for xf in styles.findall("m:cellXfs/m:xf", NS)]
    targets = {rel.get("Id"): rel.get("Target")
               for rel in ET.fromstring(book.read("xl/_rels/workbook.xml.rels")).findall("rel:Relationship", NS)}

    sheets = []
    for sheet in ET.fromstring(book.read("xl/workbook.xml")).findall("m:sheets/m:sheet", NS):
        target = targets[sheet.get("{%s}id" % NS["r"])]
        part = posixpath.normpath(target.lstrip("/") if target.startswith("/") else posixpath.join("xl", target))
        root = ET.fromstring(book.read(part))
        cells = {}
        for c in root.iter("{%s}c" % NS["m"]):
            kind = c.get("t", "n")
            v = c.find("m:v", NS)
            if kind == "inlineStr":
                cells[c.get("r")] = {"kind": "text", "value": text_of(c.find("m:is", NS))}
            elif kind == "s":
                cells[c.get("r")] = {"kind": "text", "value": shared[int(v.text)]}
            elif kind in ("str",):
                cells[c.get("r")] = {"kind": "text", "value": v.text or ""}
            elif v is not None:
                cells[c.get("r")] = {"kind": "number", "value": float(v.text),
                                     "format": cell_formats[int(c.get("s", "0"))]}
        widths = {}
        for col in root.findall("m:cols/m:col", NS):
            for number in range(int(col.get("min")), int(col.get("max")) + 1):
                widths[column_letters(number)] = float(col.get("width"))
        sheets.append({"name": sheet.get("name"), "cells": cells, "widths": widths})
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
