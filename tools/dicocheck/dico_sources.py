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
