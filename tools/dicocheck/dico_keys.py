#!/usr/bin/env python3
"""Lists the interface texts the program's sources ask for and checks that the dictionary has a row for each.

    dico_keys.py SOURCE_ROOT DICO.kbm LCA_DICO.csv ALLOW_LIST [--list]

A text is asked for by one of the call forms in CALL_FORMS (a translation helper called with a literal
identifier and a literal French default), by a row of one of the tables in TABLE_FORMS (identifier and
French default side by side, translated by a helper elsewhere) from the interface dictionary DICO.kbm or
from the LCA module's own dictionary (its source table LCA_DICO.csv), or by a component name ("la__City",
"Me__Sand", "rg0__IntWall") that the form and report translation turn into an identifier; the caption written
beside the name is its French default, so two components whose names give one identifier with different
captions clash like two calls. Identifiers built at run time
cannot be seen here: the allow list names them, one a line, with the reason after a '#'.

One identifier stands for one text: the dictionary keeps one row per identifier (letter case ignored), so
two places that ask for it with different French defaults, or two rows of the dictionary's sources
(SOURCE_ROOT/data-src/dico/*.csv) with different texts, show one of them the other's text.

Exit code 0 when every identifier has a row and one text, 1 otherwise (the missing ones and the clashes are
printed with the places that ask for them), 2 on bad arguments.
"""
import os
import re
import sys

from dico_sources import source_lines

FOLDERS = ["foundation", "matdb", "meImpacts", "physics", "ifc", "climgen", "project", "shell", "reports", "forms",
           "app"]

# How an identifier is looked up in the interface dictionary.
MANUAL = "manual_"  # TTharmelServices::Translate, TTranslater::Translate
AS_GIVEN = ""  # TTharmelServices::TranslateNM, TTranslater::TranslateNotManual
# TdmLCA::Translate: the LCA dictionary's row "manual_" + identifier, else its row of the identifier.
LCA_EITHER = "lca:"
LCA_AS_GIVEN = "lca="  # TdmLCA::TranslateNM

# The editors' text of a component name or identifier (its identifier is the part after "__", if any).
COMPONENT_TEXT = "componentText"

# A call form whose identifier has no French default in the code: its text is the dictionary's only.
NO_DEFAULT = "no default"

# (file name pattern, callee name, position of the identifier argument, lookup prefix[, NO_DEFAULT]). The
# default text is the argument after the identifier.
CALL_FORMS = [
    (r"meImpacts/gui/uLCAUtilsWidgets\.cpp", "tr", 0, MANUAL),
    (r"meImpacts/uLCAUtilsGrids\.cpp", "Translate", 0, MANUAL),
    (r"physics/(uOrmaCalcOptions|uGlaser|uConstructionDraw)\.cpp", "tr", 0, MANUAL),
    (r"physics/uConstructionLCA\.cpp", "tr", 0, AS_GIVEN),
    (r"physics/uMeteos(Files)?\.cpp", "tr", 0, MANUAL),
    (r"physics/uMaterialList\w*\.cpp", "Translate", 0, MANUAL),
    (r"physics/uMaterialList\.cpp", "Message", 1, MANUAL + "loadMCT_"),
    (r"physics/uProjectMaterials\.cpp", "Translate", 0, MANUAL),
    (r"physics/uProjectMaterials\.cpp", "message", 0, MANUAL),
    (r"(project|shell)/.*\.cpp", "ProjectText", 0, AS_GIVEN),
    (r"project/uOrmaProjectLCA\.cpp", "message", 0, AS_GIVEN),
    (r"project/uOrmaProject\.cpp", "warnKey", 1, AS_GIVEN),
    (r"project/.*\.cpp", "AskYesNo", 0, MANUAL),
    (r"project/(uGlazing|gui/ufmSearchGlazing)\.cpp", "Translate", 0, MANUAL),
    (r"shell/.*\.cpp", "Translate", 0, MANUAL),
    (r"shell/.*\.cpp", "TranslateNM", 0, AS_GIVEN),
    (r"shell/gui/uMessageDlg\.cpp", "text", 0, AS_GIVEN),
    (r"shell/uUpgradeClient\.cpp", "Reason", 1, AS_GIVEN),
    (r"shell/uUpgradeTools\.cpp", "EUpgradeListError", 0, AS_GIVEN),
    (r"shell/gui/ufmUpgrade\.cpp", "t", 0, AS_GIVEN),
    (r"reports/uReportWindowsDB\.cpp", "T", 0, MANUAL),
    (r"reports/uReportWindowsDB\.cpp", "TNM", 0, AS_GIVEN),
    (r"reports/(uWinDBResellers|gui/ufmWinDBRessellers)\.cpp", "T", 0, MANUAL),
    (r"reports/uReportGlaser\.cpp", "T", 0, MANUAL),
    (r"reports/uReportGlaser\.cpp", "TNM", 0, AS_GIVEN),
    (r"reports/udmReportModels\.cpp", "s->Translate", 0, MANUAL),
    (r"reports/gui/ufmReportPreview\.cpp", "addAction", 1, MANUAL),
    (r"forms/editors/uEditItemConstruction\.cpp", "ask", 1, MANUAL),
    (r"forms/editors/\w+\.cpp", COMPONENT_TEXT, 0, AS_GIVEN),
    (r"forms/editors/ufmMaterialSearch\.cpp", "manualText", 0, MANUAL),
    (r"forms/editors/ufmMaterialSearch\.cpp", "usage", 1, AS_GIVEN),
    (r"forms/editors/ufmMaterialSearch\.cpp", "number", 2, AS_GIVEN),
    (r"forms/editors/uMaterialDescription\.cpp", "text", 0, AS_GIVEN),
    (r"forms/editors/uMaterialDescription\.cpp", "number", 0, AS_GIVEN),
    (r"forms/editors/uMaterialDescription\.cpp", "close", 0, AS_GIVEN),
    (r"forms/main/ufmMain\.cpp", "Translate", 0, MANUAL),
    (r"forms/main/ufmMain\.cpp", "TranslateNM", 0, AS_GIVEN),
    (r"forms/main/ufmMain\.cpp", "stepName", 0, MANUAL),
    (r"forms/main/uMainUndo\.cpp", "say", 0, MANUAL),
    (r"forms/main/uMainUndo\.cpp", "sayNM", 0, AS_GIVEN),
    (r"forms/main/pages/utsProjectLCA\.cpp", "codeLabel", 2, MANUAL),
    (r"forms/main/(pages|dialogs)/\w+\.cpp", "LCACheckBox", 2, MANUAL),
    (r"forms/main/(pages|dialogs)/\w+\.cpp", "unitBox", 3, MANUAL),
    (r"forms/main/(pages|dialogs)/\w+\.cpp", "LCAGroupBox", 1, MANUAL),
    (r"forms/main/(pages|dialogs)/\w+\.cpp", "LCAButton", 1, MANUAL),
    (r"forms/main/(pages|dialogs)/\w+\.cpp", "AddLCATab", 2, MANUAL),
    (r"forms/main/state/uElementPageState\.cpp", "tr", 1, MANUAL),
    (r"forms/main/pages/utsProject\.cpp", "s->TranslateNM", 0, AS_GIVEN),
    (r"forms/main/state/uProjectPageState\.cpp", "tr", 1, MANUAL),
    (r"forms/main/state/uHomePageState\.cpp", "tr", 1, MANUAL),
    (r".*", "MessageDlgEx", 0, MANUAL),
    (r"meImpacts/udmLCA\.cpp", "Translate", 0, LCA_EITHER),
    (r"meImpacts/\w+\.cpp", "globalModule().Translate", 0, LCA_EITHER),
    (r"meImpacts/uLCASystems\.cpp", "translate", 0, LCA_EITHER),
    (r"reports/uLCAReport\.cpp", "T", 0, LCA_EITHER),
    (r"reports/uLCAReport\.cpp", "TNM", 0, LCA_AS_GIVEN),
    (r".*", "translated", 0, MANUAL),
    (r".*", "translatedNM", 0, AS_GIVEN),
    (r".*", "dmTharmel()->Translate", 0, MANUAL),
    (r".*", "dmTharmel()->TranslateNM", 0, AS_GIVEN),
    (r"forms/main/uProjectTree\.cpp", "add", 2, MANUAL),
    # The readiness checks of the project's parts: the check's name after the prefix, no default text.
    (r"project/.*\.cpp", "AppendCalcErrorMessage", 1, "errMsgVitrel_", NO_DEFAULT),
]

# Tables whose rows pair an identifier with its French default: (file name pattern, the text that opens the
# table or the function returning it, position of the identifier in a row, lookup prefix). Every brace in
# the block that opens with literals up to the default is a row.
TABLE_FORMS = [
    (r"forms/main/state/uNodeLCAState\.cpp", "QList<TPhaseGridRow> PhaseGridRows(", 0, MANUAL),
    (r"forms/main/state/uNodeLCAState\.cpp", "QList<TNamedImpactsRow> TechnicalFolderRows(", 0, AS_GIVEN),
    (r"forms/main/state/uNodeLCAState\.cpp", "QList<TNamedImpactsRow> EnergyRows(", 0, AS_GIVEN),
    (r"forms/main/state/uProjectLCAState\.cpp", "QList<TLCAGridRow> ProjectLCAGridRowsOf(", 0, AS_GIVEN),
    (r"forms/main/pages/utsTechnical\.cpp", "const TColumnTitle kTitles[] =", 1, MANUAL),
    (r"forms/main/pages/utsEnergy\.cpp", "const TUseRow kUses[EnergyUseCount] =", 2, MANUAL),
    (r"forms/main/pages/utsHome\.cpp", "const TTileCaption kTileCaptions[] =", 1, MANUAL),
    (r"forms/main/pages/utsWin\.cpp", "const char* const kUserLCACaptions[3][2] =", 0, MANUAL),
    (r"forms/main/dialogs/ufmPrefsLCA\.cpp", "const TColourBox kMaterials[] =", 1, MANUAL),
    (r"forms/main/dialogs/ufmPrefsLCA\.cpp", "const TColourBox kEnergy[] =", 1, MANUAL),
    (r"forms/main/dialogs/ufmPrefsLCA\.cpp", "const TColourBox kTechnical[] =", 1, MANUAL),
    (r"reports/gui/ufmReportPreview\.h", "inline constexpr TReportPaper ReportPapers[] =", 0, MANUAL),
    (r"reports/gui/ufmReportPreview\.cpp", "} sides[] =", 1, MANUAL),
]

# A component name carrying an identifier: prefix, "__", identifier, optionally "__" and a number. Views of
# reports are looked up with the report prefix.
COMPONENT = re.compile(r"^[A-Za-z][A-Za-z0-9]*__([A-Za-z_][A-Za-z0-9_]*?)(?:__\d+)?$")
REPORT_PREFIX = "RPT_"
COMPONENT_FOLDERS = re.compile(r"^(forms/|reports/|[A-Za-z]+/gui/)")
# Report views are the reports' units; the windows of the reports folder (units ufm*) are forms.
REPORT_VIEWS = re.compile(r"^reports/(?!gui/ufm)")

STRING = r'"(?:[^"\\\n]|\\.)*"'
WRAPPED = re.compile(
    r"^(?:QStringLiteral|QString::fromLatin1|QString::fromUtf8|QLatin1String|QString|tr)?\s*\(?\s*((?:"
    + STRING
    + r"\s*)+)\)?$",
    re.S,
)
LITERAL = re.compile(STRING)
ESCAPE = re.compile(r"\\(.)")
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "'": "'", "\\": "\\"}


def strip_comments(text):
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif text[i] == '"' or (text[i] == "'" and not text[i - 1 : i].isalnum()):
            q = text[i]
            j = i + 1
            while j < n and text[j] != q:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i : j + 1])
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def literal_value(arg):
    """The text of an argument made of string literals only, None otherwise."""
    m = WRAPPED.match(arg.strip())
    if not m:
        return None
    parts = LITERAL.findall(m.group(1))
    return "".join(ESCAPE.sub(lambda e: ESCAPES.get(e.group(1), e.group(0)), p[1:-1]) for p in parts)


def call_args(text, start):
    """Arguments (raw text) of the call whose '(' is at start."""
    depth, args, cur, i = 0, [], [], start
    while i < len(text):
        c = text[i]
        if c == '"':
            m = LITERAL.match(text, i)
            if m:
                cur.append(m.group(0))
                i = m.end()
                continue
        if c in "([{":
            depth += 1
            if depth > 1:
                cur.append(c)
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(cur))
                return args
            cur.append(c)
        elif c == "," and depth == 1:
            args.append("".join(cur))
            cur = []
        else:
            cur.append(c)
        i += 1
    return args


def block_after(text, start):
    """The text between the first '{' at or after start and its matching '}' (string literals skipped)."""
    i = text.find("{", start)
    if i < 0:
        return "", start
    depth, j = 0, i
    while j < len(text):
        if text[j] == '"':
            m = LITERAL.match(text, j)
            if m:
                j = m.end()
                continue
        if text[j] == "{":
            depth += 1
        elif text[j] == "}":
            depth -= 1
            if depth == 0:
                return text[i : j + 1], i
        j += 1
    return text[i:], i


def table_rows(block, pos):
    """(identifier, default, offset) of the rows of a table block whose first pos + 2 fields are literals."""
    head = r"\{\s*" + (r"(?:" + STRING + r"\s*,\s*)") * pos
    row = re.compile(head + r"(" + STRING + r")\s*,\s*(" + STRING + r")")
    for m in row.finditer(block):
        yield literal_value(m.group(1)), literal_value(m.group(2)), m.start()


# The caption given beside a component's name ("rb__Low", "Faible"): the next argument when it is a literal
# that reads as a text (blanks, punctuation, accents, or one capitalised word), not another name.
CAPTION_AFTER = re.compile(r"\s*\)?\s*,\s*(?:QString::fromUtf8\s*\(|QStringLiteral\s*\(|tr\s*\()?\s*(" + STRING + r")")
TEXT_LIKE = re.compile(r"^(?=.*[\s&.:\u00c0-\uffff]|[A-Z][a-z\u00e0-\u00ff]+$).+$")


def caption_after(text, end):
    m = CAPTION_AFTER.match(text, end)
    # A second literal after it: the first is an identifier of its own, the second its default.
    if not m or CAPTION_AFTER.match(text, m.end()):
        return None
    caption = literal_value(m.group(1))
    if caption is None or not TEXT_LIKE.match(caption) or COMPONENT.match(caption):
        return None
    return caption


def same_text(default):
    """A default as the dictionary's one row serves it: without accelerator marks and the colon or dots after
    it ("&Pays", "Pays :" and "Pays..." are one text)."""
    return re.sub(r"\s*(:|\.\.\.|…)$", "", default.replace("&", "")).strip()


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


def scan(root):
    """(lookup identifier, default text, place) of every text the sources ask for."""
    found = []
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8") as f:
                    text = strip_comments(f.read())
                for pattern, callee, pos, prefix, *kind in CALL_FORMS:
                    if not re.fullmatch(pattern, rel):
                        continue
                    no_default = kind == [NO_DEFAULT]
                    head = re.escape(callee).replace(r"\(\)", r"\(\s*\)")
                    for m in re.finditer(r"(?<![\w:])" + head + r"\s*\(", text):
                        args = call_args(text, m.end() - 1)
                        if len(args) <= pos + (0 if no_default else 1):
                            continue
                        ident = literal_value(args[pos])
                        default = None if no_default else literal_value(args[pos + 1])
                        if ident is None or (default is None and not no_default) or not ident:
                            continue
                        if callee == COMPONENT_TEXT and "__" in ident:
                            continue  # a component name: found as one below, by the part after "__"
                        entry = (prefix + ident, default, f"{rel}:{line_of(text, m.start())}")
                        if entry not in found:  # "dmTharmel()->Translate" is also a "Translate" call
                            found.append(entry)
                for pattern, anchor, pos, prefix in TABLE_FORMS:
                    if not re.fullmatch(pattern, rel):
                        continue
                    at = text.find(anchor)
                    if at < 0:
                        continue
                    block, offset = block_after(text, at + len(anchor))
                    for ident, default, where in table_rows(block, pos):
                        if ident:
                            found.append((prefix + ident, default, f"{rel}:{line_of(text, offset + where)}"))
                if COMPONENT_FOLDERS.match(rel):
                    for m in LITERAL.finditer(text):
                        c = COMPONENT.match(m.group(0)[1:-1])
                        if c:
                            prefix = REPORT_PREFIX if REPORT_VIEWS.match(rel) else ""
                            found.append((prefix + c.group(1), caption_after(text, m.end()),
                                          f"{rel}:{line_of(text, m.start())}"))
    return found


def dico_idents(path):
    # The dictionary is UTF-8 (identifiers too: "errMsgVitrel_Efficacité"); its texts are not read here.
    with open(path, encoding="utf-8-sig", errors="replace") as f:
        text = f.read()
    data = text.split("@@DATA@@", 1)[-1]
    return {m.group(1).replace('""', '"').lower() for m in re.finditer(r'^"((?:[^"]|"")*)",\d{4}-', data, re.M)}


def lca_dico_idents(path):
    """Identifiers of the LCA dictionary's source table (';' between fields, identifier first)."""
    with open(path, encoding="utf-8") as f:
        return {line.split(";", 1)[0].strip().lower() for line in f if line.strip()}


def default_clashes(found):
    """{identifier: [(default, place), ...]} of the identifiers asked for with more than one French default
    (letter case of the identifier ignored, as the dictionary ignores it)."""
    by_ident = {}
    for ident, default, place in found:
        if default is None:
            continue
        by_ident.setdefault(ident.lower(), {}).setdefault(same_text(default), (default, place))
    return {i: sorted(d.values()) for i, d in sorted(by_ident.items()) if len(d) > 1}


def source_rows(folder):
    """(identifier, texts, place) of every row of the dictionary's source tables in folder."""
    rows = []
    for name, n, line in source_lines(folder):
        ident, _, texts = line.partition(";")
        rows.append((ident.strip(), texts, f"{name}:{n}"))
    return rows


def row_clashes(rows):
    """{identifier: [(texts, place), ...]} of the identifiers with rows of different texts."""
    by_ident = {}
    for ident, texts, place in rows:
        by_ident.setdefault(ident.lower(), {}).setdefault(texts, place)
    return {i: sorted(t.items(), key=lambda e: e[1]) for i, t in sorted(by_ident.items()) if len(t) > 1}


def has_row(ident, rows, lca_rows):
    if ident.startswith(LCA_EITHER):
        plain = ident[len(LCA_EITHER) :].lower()
        return plain in lca_rows or MANUAL.lower() + plain in lca_rows
    if ident.startswith(LCA_AS_GIVEN):
        return ident[len(LCA_AS_GIVEN) :].lower() in lca_rows
    return ident.lower() in rows


# A '%' in a source table starts an escape ("%%" a per-cent sign, "%c" and "%n" a line break, "%;" a
# semicolon); before any other character the reader drops it, so "%1" arrives as "1" and "80% [kg]" as
# "80 [kg]": a placeholder of a text the code fills in with arg() is written "%%1", a per-cent sign "%%".
BARE_PLACEHOLDER = re.compile(r"(?<!%)(?:%%)*%([^%cn;])")


def bare_placeholders(rows):
    """(identifier, place, what) of the source rows with a '%' the reader drops (a placeholder or a per-cent
    sign written with one '%')."""
    return [(ident, place, "%" + m.group(1)) for ident, texts, place in rows
            for m in [BARE_PLACEHOLDER.search(texts)] if m]


def allow_list(path):
    allowed = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            ident = line.split("#", 1)[0].strip()
            if ident:
                allowed.add(ident.lower())
    return allowed


def main(argv):
    if len(argv) not in (5, 6) or (len(argv) == 6 and argv[5] != "--list"):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    root, dico, lca_dico, allow = argv[1], argv[2], argv[3], argv[4]
    found = scan(root)
    if len(argv) == 6:
        for ident, default, place in found:
            print(f"{ident}\t{default if default is not None else ''}\t{place}")
        return 0
    rows, lca_rows, allowed = dico_idents(dico), lca_dico_idents(lca_dico), allow_list(allow)
    missing = {}
    for ident, default, place in found:
        if not has_row(ident, rows, lca_rows) and ident.lower() not in allowed:
            missing.setdefault(ident, (default, place))
    for ident, (default, place) in sorted(missing.items()):
        where = "the LCA dictionary" if ident.startswith((LCA_EITHER, LCA_AS_GIVEN)) else "the dictionary"
        print(f"no row for {ident} in {where} ({place}): {default if default is not None else '(no French default)'}")
    clashes = default_clashes(found)
    for ident, defaults in clashes.items():
        print(f"{ident} has {len(defaults)} French defaults: " + "; ".join(f"{d!r} ({p})" for d, p in defaults))
    rows_of_sources = source_rows(os.path.join(root, "data-src", "dico"))
    bare = bare_placeholders(rows_of_sources)
    for ident, place, placeholder in bare:
        print(f"{ident} ({place}) writes {placeholder} with one '%': the table reads it as an escape and drops "
              f"the '%', write %{placeholder}")
    sources = row_clashes(rows_of_sources)
    for ident, texts in sources.items():
        print(f"{ident} has {len(texts)} rows of different texts: " + "; ".join(f"{p}: {t}" for t, p in texts))
    print(f"{len({i.lower() for i, _, _ in found})} identifiers asked for, {len(missing)} without a row, "
          f"{len(clashes)} with two French defaults, {len(sources)} with two source rows")
    return 1 if missing or clashes or sources or bare else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
