"""dicotool merge changes only the rows whose texts change: a second merge of the same tables leaves the
dictionary as it was, byte for byte, and a changed text is taken with the date of the change."""
import os
import subprocess
import sys
import tempfile
import unittest

DICOTOOL = sys.argv.pop(1) if len(sys.argv) > 1 else "dicotool"

HEADER = "ident;txt0;txt1;txt2;txt3\n"


def merge(dico, table):
    proc = subprocess.run([DICOTOOL, "merge", dico, table], capture_output=True, text=True)
    if proc.returncode != 0:
        raise AssertionError(proc.stderr)
    return proc.stdout


class Merge(unittest.TestCase):
    def test_unchanged_rows_keep_the_file_and_changed_rows_are_counted(self):
        with tempfile.TemporaryDirectory() as folder:
            dico = os.path.join(folder, "dico.kbm")
            table = os.path.join(folder, "rows.csv")
            with open(table, "w", encoding="utf-8") as f:
                f.write(HEADER + "manual_Yes;Oui;Ja;Yes;Sì\nmanual_No;Non;Nein;No;No\n")
            self.assertIn("2 rows added, 0 updated", merge(dico, table))
            with open(dico, "rb") as f:
                first = f.read()
            self.assertIn("0 rows added, 0 updated", merge(dico, table))
            with open(dico, "rb") as f:
                self.assertEqual(first, f.read())
            with open(table, "w", encoding="utf-8") as f:
                f.write(HEADER + "MANUAL_YES;Oui;Ja;Yes;Sì\nmanual_No;Non;Nein;No!;No\n")
            self.assertIn("0 rows added, 1 updated, 2 rows", merge(dico, table))
            with open(dico, encoding="utf-8", errors="replace") as f:
                self.assertIn("No!", f.read())


if __name__ == "__main__":
    unittest.main()
