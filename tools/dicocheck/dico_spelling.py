#!/usr/bin/env python3
"""Checks the spelling of the interface dictionary's texts with hunspell, one dictionary per language.

    dico_spelling.py SOURCE_ROOT ALLOW_LIST [--list]

Reads the text tables SOURCE_ROOT/data-src/dico/*.csv (identifier, then the French, German, English and
Italian texts) and runs each language's texts through hunspell (fr_FR, de_CH, en_GB, it_IT: the program's
German is the Swiss one, "grösser" and "schliessen"; the English the British one, "colour" and "metre"). A
French word whose capital initial carries no accent ("Electricité", "Etat") passes when hunspell knows it with
the accent: the program writes capitals without accents, as Swiss French usage allows. Format placeholders ("%1", "%%s"), line-break escapes,
HTML tags, accelerator marks, words with digits and words written in capitals (acronyms: SIA, KBOB, GWP) are
left out. A word hunspell does not know is a fault unless the allow list names it for its language: one
"<lang> <word>" a line (lang fr, de, en or it; "*" for every language), with the reason after a '#'.

With --list the unknown words are printed as allow-list lines, to review them.

Exit code 0 when every word is known or allowed, 1 otherwise (each word is printed with the rows that use it),
2 on bad arguments or when hunspell or one of its dictionaries is missing.
"""
import os
import re
import shutil
import subprocess
import sys

from dico_sources import source_lines

LANGS = ["fr", "de", "en", "it"]
HUNSPELL_DICTS = {"fr": "fr_FR", "de": "de_CH", "en": "en_GB", "it": "it_IT"}

ESCAPES = re.compile(r"%(.)")
PLACEHOLDER = re.compile(r"%\w+%|%\d+|%[sdfu]|%\.\d+[fs]|%t\d*|\{\d+\}")
TAG = re.compile(r"<[^>]*>|&(?:nbsp|lt|gt|amp|quot);")
# Words as the check sees them: letters with inner apostrophes or hyphens taken apart by hunspell itself.
WORD = re.compile(r"[^\W\d_](?:[\w'’-]*\w)?")


def unescape(text):
    return ESCAPES.sub(lambda m: {"n": "\n", "c": "\r", ";": ";", "%": "%"}.get(m.group(1), m.group(0)), text)


def plain(text):
    """The words of a dictionary text as a reader sees them, one blank between them."""
    text = unescape(text)
    text = PLACEHOLDER.sub(" ", TAG.sub(" ", text))
    text = text.replace("&&", "\0").replace("&", "").replace("\0", "&")
    return text


def checked_words(text):
    """The words of a text that hunspell checks: no digits, not all capitals, not a single letter."""
    for w in WORD.findall(plain(text)):
        w = w.strip("'’-")
        if len(w) < 2 or any(c.isdigit() for c in w) or w.upper() == w:
            continue
        yield w


def rows(root):
    for name, n, line in source_lines(os.path.join(root, "data-src", "dico")):
        fields = re.split(r"(?<!%);", line)
        if len(fields) < 5:
            continue
        yield fields[0], fields[1:5], f"{name}:{n}"


def allow_list(path):
    allowed = {lang: set() for lang in LANGS}
    with open(path, encoding="utf-8") as f:
        for line in f:
            entry = line.split("#", 1)[0].split()
            if len(entry) != 2:
                continue
            lang, word = entry
            for l in LANGS if lang == "*" else [lang]:
                allowed[l].add(word)
    return allowed


def unknown_words(words, lang):
    """The words hunspell's dictionary of the language does not know."""
    proc = subprocess.run(["hunspell", "-d", HUNSPELL_DICTS[lang], "-i", "utf-8", "-l"],
                          input="\n".join(sorted(words)) + "\n", capture_output=True, text=True, encoding="utf-8")
    if proc.returncode != 0:
        raise RuntimeError(proc.stderr.strip())
    return {w.strip() for w in proc.stdout.splitlines() if w.strip()}


# The accented capitals a French word may stand for when written without the accent.
ACCENTED_CAPITALS = {"E": "ÉÈÊ", "A": "À", "C": "Ç", "I": "Î", "O": "Ô"}


def capital_without_accent(words):
    """The French words hunspell knows once their capital initial carries its accent."""
    variants = {}
    for w in words:
        for a in ACCENTED_CAPITALS.get(w[:1], ""):
            variants.setdefault(a + w[1:], set()).add(w)
    if not variants:
        return set()
    unknown = unknown_words(variants.keys(), "fr")
    return {w for v, ws in variants.items() if v not in unknown for w in ws}


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--list"):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    root, allow = argv[1], argv[2]
    if not shutil.which("hunspell"):
        print("hunspell is not installed (scripts/install-deps.sh installs it)", file=sys.stderr)
        return 2
    allowed = allow_list(allow)
    uses = {lang: {} for lang in LANGS}
    for ident, texts, place in rows(root):
        for lang, text in zip(LANGS, texts):
            for w in checked_words(text):
                uses[lang].setdefault(w, []).append(f"{ident} ({place})")
    faults = 0
    for lang in LANGS:
        try:
            bad = unknown_words(uses[lang].keys(), lang)
            if lang == "fr":
                bad -= capital_without_accent(bad)
        except (RuntimeError, OSError) as e:
            print(f"hunspell cannot check {lang}: {e}", file=sys.stderr)
            return 2
        for w in sorted(bad - allowed[lang]):
            faults += 1
            if len(argv) == 4:
                print(f"{lang} {w}")
            else:
                places = uses[lang].get(w, [])
                print(f"{lang}: unknown word \"{w}\" in " + ", ".join(places[:3]) +
                      (f" and {len(places) - 3} more" if len(places) > 3 else ""))
    if len(argv) == 3:
        print(f"{faults} unknown words")
    return 1 if faults and len(argv) == 3 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
