"""The spelling check finds misspelt words of the dictionary's texts in each language and lets through what
a reader does not read as words (placeholders, escapes, tags, acronyms) and what the allow list names."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "tools", "dicocheck", "dico_spelling.py")

HEADER = "ident;txt0;txt1;txt2;txt3\n"
# (row, misspelt words the check reports as "<lang> <word>")
CASES = [
    ("Ok1;Fenêtre;Fenster;Window;Finestra", []),
    # One fault per language; the other words are right.
    ("Bad1;Station metéo;Klimastaton;Wether station;Stazione meteo", ["fr metéo", "de Klimastaton", "en Wether"]),
    ("Bad2;Fenêtre;Fenster;Window;Finestraa", ["it Finestraa"]),
    # Placeholders, escapes, tags, accelerators and acronyms are not words.
    ("Marks1;&Ouvrir %%1%c%n<b>SIA</b> %%name%%;Ö&ffnen %%s;&Open %%1;&Apri %%1", []),
    # Swiss German and British English; a French capital without its accent.
    ("Swiss1;Electricité;grösser;colour;colore", []),
    # The allow list lets a word through in its language only.
    ("Allowed1;Lenoz;Lenoz;Lenoz;Lenoz", ["de Lenoz", "en Lenoz", "it Lenoz"]),
]


class DicoSpellingTest(unittest.TestCase):
    def run_tool(self, rows, allow="fr Lenoz  # a data set's name\n", listing=True):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "data-src", "dico"))
            with open(os.path.join(root, "data-src", "dico", "t.csv"), "w", encoding="utf-8") as f:
                f.write(HEADER + "".join(r + "\n" for r in rows))
            allow_path = os.path.join(root, "allow.txt")
            with open(allow_path, "w", encoding="utf-8") as f:
                f.write(allow)
            args = [sys.executable, TOOL, root, allow_path] + (["--list"] if listing else [])
            return subprocess.run(args, capture_output=True, text=True, encoding="utf-8")

    def test_each_row_reports_its_misspelt_words_only(self):
        for row, expected in CASES:
            with self.subTest(row):
                result = self.run_tool([row])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(sorted(result.stdout.split("\n")[:-1]), sorted(expected))

    def test_a_misspelt_word_fails_the_check_and_names_its_row(self):
        result = self.run_tool([CASES[1][0]], listing=False)
        self.assertEqual(result.returncode, 1)
        self.assertIn('fr: unknown word "metéo" in Bad1 (t.csv:2)', result.stdout)
        self.assertEqual(self.run_tool([CASES[0][0]], listing=False).returncode, 0)


if __name__ == "__main__":
    unittest.main()
