"""Reading the dictionary's source tables (data-src/dico/*.csv), shared by the dictionary checks."""

import os


def source_lines(folder):
    """(file name, line number, line) of every row of the source tables in folder, file by file in name order;
    the header line and blank lines are skipped. A missing folder has no rows."""
    if not os.path.isdir(folder):
        return
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".csv"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                line = line.rstrip("\r\n")
                if n == 1 or not line.strip():
                    continue
                yield name, n, line


def _unescaped(c):
    return {"c": "\r", "n": "\n", "0": "\0"}.get(c, c)


def _cells(line):
    """The cells of one record of the dictionary's data: ',' between cells, a text in quotes, '%' escapes ("%%"
    a per-cent sign, "%\"" a quote, "%c" and "%n" a line break) and a doubled quote standing for one."""
    cells, i, n = [], 0, len(line)
    while True:
        cell = []
        if i < n and line[i] == '"':
            i += 1
            while i < n:
                c = line[i]
                if c == "%" and i + 1 < n:
                    cell.append(_unescaped(line[i + 1]))
                    i += 2
                elif c == '"' and line[i + 1 : i + 2] == '"':
                    cell.append('"')
                    i += 2
                elif c == '"':
                    i += 1
                    break
                else:
                    cell.append(c)
                    i += 1
        while i < n and line[i] != ",":
            if line[i] == "%" and i + 1 < n:
                cell.append(_unescaped(line[i + 1]))
                i += 2
            else:
                cell.append(line[i])
                i += 1
        cells.append("".join(cell))
        if i >= n:
            return cells
        i += 1  # the ','


def dictionary_rows(path):
    """(identifier, [French, German, English, Italian texts], line number) of every row of the dictionary
    (data/dico.kbm: field definitions, then "@@DATA@@", a header line naming the fields and a line per row)."""
    with open(path, encoding="utf-8-sig", newline="") as f:
        lines = f.read().splitlines()
    start = next((k for k, line in enumerate(lines) if line.strip() == "@@DATA@@"), None)
    if start is None or start + 1 >= len(lines):
        return
    names = _cells(lines[start + 1])
    texts = [names.index(f"txt{k}") for k in range(4)]
    for k in range(start + 2, len(lines)):
        if not lines[k].strip():
            continue
        cells = _cells(lines[k])
        if len(cells) == len(names):
            yield cells[names.index("ident")], [cells[t] for t in texts], k + 1
