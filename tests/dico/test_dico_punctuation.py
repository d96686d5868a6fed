"""The punctuation check finds the German, English and Italian texts with a blank before ; : ? or !, in the
shipped dictionary and in its source tables, and leaves the French texts and the marks without a blank
alone."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "tools", "dicocheck", "dico_punctuation.py")

HEADER = "ident;txt0;txt1;txt2;txt3\n"
# (row of a source table, languages reported)
CASES = [
    # French keeps its blanks; the others write the marks right after the word, placeholders too.
    ("Ok1;Surface : %%1 ?;Fläche: %%1?;Area: %%1!;Superficie: %%1%; fine", []),
    ("Colon1;Type :;Typ :;Type:;Tipo:", ["de"]),
    ("Question1;Sauver ?;Speichern?;Save ?;Salvare?", ["en"]),
    # A semicolon written with its escape, a no-break and a narrow no-break space.
    ("Semicolon1;a %; b;a%; b;a\u00a0%; b;a\u202f! b", ["en", "it"]),
    # A blank after the mark or between words is none of the check's business.
    ("After1;« a » : b;a : b;a: b c;a ! b", ["de", "it"]),
]


def dictionary(rows):
    """A dictionary file as dicotool writes it, with the rows' texts (quotes and per-cent signs escaped)."""
    head = ('\ufeff@@TABLE@@,1,{n}\r\n@@FIELD@@,"ident",string,255,0,""\r\n@@FIELD@@,"maj",datetime,0,0,""\r\n'
            '@@FIELD@@,"CreateInfo",string,255,0,""\r\n@@FIELD@@,"isRTF",boolean,0,0,""\r\n'
            + "".join(f'@@FIELD@@,"txt{k}",memo,0,0,""\r\n' for k in range(4))
            + '@@DATA@@\r\n"ident","maj","CreateInfo","isRTF","txt0","txt1","txt2","txt3"\r\n')

    def quoted(text):
        return '"' + text.replace("%", "%%").replace('"', '%"').replace("\r", "%c").replace("\n", "%n") + '"'

    lines = [",".join([quoted(ident), "2026-12-15T01:07:18.646", quoted("t.csv"), "False"] + [quoted(t) for t in texts])
             for ident, texts in rows]
    return head.format(n=len(rows)) + "".join(line + "\r\n" for line in lines)


class DicoPunctuationTest(unittest.TestCase):
    def run_tool(self, source_rows, dico_rows):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "data-src", "dico"))
            with open(os.path.join(root, "data-src", "dico", "t.csv"), "w", encoding="utf-8") as f:
                f.write(HEADER + "".join(r + "\n" for r in source_rows))
            dico = os.path.join(root, "dico.kbm")
            with open(dico, "w", encoding="utf-8", newline="") as f:
                f.write(dictionary(dico_rows))
            return subprocess.run([sys.executable, TOOL, dico, root], capture_output=True, text=True,
                                  encoding="utf-8")

    def test_each_source_row_reports_its_languages(self):
        for row, langs in CASES:
            with self.subTest(row):
                result = self.run_tool([row], [])
                self.assertEqual(result.returncode, 1 if langs else 0, result.stdout + result.stderr)
                reported = sorted(line.split("(")[1][:2] for line in result.stdout.splitlines()[:-1])
                self.assertEqual(reported, langs)

    def test_the_shipped_dictionary_is_read_with_its_escapes(self):
        rows = [("manual_Ok", ['Le fichier "%1" : %2', 'Die Datei "%1": %2', 'The file "%1":\r\n%2', "Il file: %1"]),
                ("manual_Bad", ["Fichier ?", "Datei?", "File?", 'File "%1" ; %2'])]
        result = self.run_tool([], rows)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(result.stdout.splitlines()[:-1],
                         ['dico.kbm:13: manual_Bad (it) has a blank before a punctuation mark: "File \"%1\" ; %2"'])
        self.assertEqual(self.run_tool([], rows[:1]).returncode, 0)


if __name__ == "__main__":
    unittest.main()
