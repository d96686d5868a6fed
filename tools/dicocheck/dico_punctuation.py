#!/usr/bin/env python3
"""Checks that the German, English and Italian texts of the interface dictionary are punctuated the way those
languages are: no blank before a semicolon, a colon, a question mark or an exclamation mark. French puts a
(narrow) no-break space there; its texts are left as they are.

    dico_punctuation.py DICO.kbm SOURCE_ROOT

Reads the dictionary DICO.kbm (the file the program ships) and its source tables SOURCE_ROOT/data-src/dico/*.csv
(identifier, then the French, German, English and Italian texts; '%' escapes, "%;" a semicolon). A blank is a
space, a tab, a no-break space or a narrow no-break space.

Exit code 0 when no such text is found, 1 otherwise (each text is printed with its row and language), 2 on bad
arguments or a dictionary that cannot be read.
"""
import os
import re
import sys

from dico_sources import dictionary_rows, source_lines

LANGS = ["fr", "de", "en", "it"]
# The languages whose texts take no blank before the marks.
CHECKED = ["de", "en", "it"]
BLANK_BEFORE_MARK = re.compile(r"[ \t\u00a0\u202f]+[;:?!]")
FIELD_SEPARATOR = re.compile(r"(?<!%)((?:%%)*);")
ESCAPE = re.compile(r"%(.)")


def source_rows(root):
    """(identifier, texts, place) of the rows of the source tables, the texts as the reader gives them."""
    for name, n, line in source_lines(os.path.join(root, "data-src", "dico")):
        fields = FIELD_SEPARATOR.sub(lambda m: m.group(1) + "\0", line).split("\0")
        if len(fields) < 5:
            continue
        texts = [ESCAPE.sub(lambda m: {"n": "\n", "c": "\r"}.get(m.group(1), m.group(1)), t) for t in fields[1:5]]
        yield fields[0].strip(), texts, f"{name}:{n}"


def faults(rows):
    """(place, identifier, language, the text around the blank) of each text with a blank before a mark."""
    for ident, texts, place in rows:
        for lang, text in zip(LANGS, texts):
            if lang not in CHECKED:
                continue
            m = BLANK_BEFORE_MARK.search(text)
            if m:
                yield place, ident, lang, text[max(0, m.start() - 30) : m.end() + 10].replace("\n", " ")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[4].strip(), file=sys.stderr)
        return 2
    dico, root = argv[1], argv[2]
    try:
        shipped = [(ident, texts, f"{os.path.basename(dico)}:{n}") for ident, texts, n in dictionary_rows(dico)]
    except (OSError, UnicodeDecodeError, ValueError) as e:
        print(f"the dictionary cannot be read: {e}", file=sys.stderr)
        return 2
    found = list(faults(shipped)) + list(faults(source_rows(root)))
    for place, ident, lang, around in found:
        print(f"{place}: {ident} ({lang}) has a blank before a punctuation mark: \"{around}\"")
    print(f"{len(found)} texts with a blank before ; : ? or ! in German, English or Italian")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
