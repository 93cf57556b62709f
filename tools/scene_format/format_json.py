#!/usr/bin/env python3
"""Rewrites JSON data files in the project's layout: objects indented by two, lists of plain values kept
on one line (wrapped at 110 columns), so scene diffs stay readable. Usage: format_json.py FILE..."""
import json
import sys


def scalar_list(value):
    return isinstance(value, list) and all(not isinstance(v, (list, dict)) for v in value)


def emit(value, indent):
    pad = " " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f'{pad}  {json.dumps(k, ensure_ascii=False)}: {emit(v, indent + 2)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if scalar_list(value):
        parts = [json.dumps(v, ensure_ascii=False) for v in value]
        line = "[" + ", ".join(parts) + "]"
        if len(line) + indent < 100:
            return line
        rows, row = [], ""
        for part in parts:
            if row and len(row) + len(part) + indent + 6 > 110:
                rows.append(row)
                row = ""
            row += (", " if row else "") + part
        rows.append(row)
        return "[\n" + ",\n".join(pad + "    " + r for r in rows) + "\n" + pad + "]"
    if isinstance(value, list):
        if not value:
            return "[]"
        return "[\n" + ",\n".join(pad + "  " + emit(v, indent + 2) for v in value) + "\n" + pad + "]"
    return json.dumps(value, ensure_ascii=False)


for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    with open(path, "w", encoding="utf-8") as f:
        f.write(emit(data, 0) + "\n")
