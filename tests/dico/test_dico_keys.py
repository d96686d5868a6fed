"""The dictionary check finds the texts each call form asks for and reports those without a row."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "tools", "dicocheck", "dico_keys.py")
sys.path.insert(0, os.path.dirname(TOOL))
import dico_keys  # noqa: E402

# (file, source text, identifiers looked up in the dictionary)
SOURCES = [
    ("physics/uGlaser.cpp",
     'x = tr(QStringLiteral("Layer"),\n       QStringLiteral("Cou" "che"));\n'
     '// tr(QStringLiteral("Commented"), QStringLiteral("non"));\n'
     'y = tr(QStringLiteral("Computed"), name);\n',
     ["manual_Layer"]),
    ("physics/uConstructionLCA.cpp", 'tr(QStringLiteral("MechFastener"), QStringLiteral("Fixations"));\n',
     ["MechFastener"]),
    ("project/uOrmaProject.cpp",
     'ProjectText(QStringLiteral("Project"), QStringLiteral("Projet"));\n'
     'warnKey("calcVersion", "ValueOutOfRange", "la valeur \\"%2\\" de \\"%1\\"");\n'
     'ProjectServices()->AskYesNo(QStringLiteral("VersionTooHigh"), QStringLiteral("Continuer ?"));\n',
     ["Project", "ValueOutOfRange", "manual_VersionTooHigh"]),
    ("shell/udmTharmel.cpp",
     'dmTharmel()->TranslateNM(QStringLiteral("fmMeteos_caption"), QStringLiteral("Climats"));\n'
     'MessageDlgEx(QStringLiteral("WouldYouLikeToSave"), QStringLiteral("Sauver ?"), t, b, 0);\n',
     ["fmMeteos_caption", "manual_WouldYouLikeToSave"]),
    ("physics/gui/ufmMeteoEdit.cpp", 'row("la__City", "&Ville", edStation);\nfilter("ed__Name__2");\n',
     ["City", "Name"]),
    ("reports/uReportConcrete.cpp", '{"Me__Sand", "Sable", "sand"},\n', ["RPT_Sand"]),
    # A form of the report layer is translated as a form, not as a report.
    ("reports/gui/ufmSelectReportOrma.cpp",
     'ck->setObjectName("ck__JustHumid");\ntranslated("SelectReportsTitle", QStringLiteral("Rapports"));\n',
     ["JustHumid", "manual_SelectReportsTitle"]),
    # The one call form of every layer: the manual text, or the identifier as given; a private T() is none.
    ("forms/main/pages/utsWin.cpp",
     'translated("WinFrame", "Cadre");\ntranslatedNM("dimMM", "Dimensions");\nT("Private", "Propre");\n'
     'componentText("la__Width", "Largeur");\n',
     ["manual_WinFrame", "dimMM", "Width"]),
    ("forms/editors/ufmLCACodes.cpp", 'componentText("bb__Apply", "Appliquer");\n', ["Apply"]),
    ("meImpacts/uLCASystems.cpp",
     'translate(QStringLiteral("Excavation"), QStringLiteral("Fouilles"));\n'
     'translate(QStringLiteral("Backfill"), QStringLiteral("Remblai"));\n',
     ["lca:Excavation", "lca:Backfill"]),
    ("reports/uLCAReport.cpp", 'T("bearing", QStringLiteral("Porteur"));\nTNM("PrepWork", QStringLiteral("Travaux"));\n'
     'T("noDefault");\n',
     ["lca:bearing", "lca=PrepWork"]),
    # Identifiers the lower layers build: a readiness check's name after its prefix (no default text), an
    # entry of the tree's pop-up menu.
    ("project/uOrmaItem.cpp",
     'ok = AppendCalcErrorMessage(FIsInternal || FSelectedGroup, QStringLiteral("SelectedGroup"),\n'
     '                            err);\nAppendCalcErrorMessage(ok, ident, err);\n',
     ["errMsgVitrel_SelectedGroup"]),
    ("forms/main/uProjectTree.cpp",
     'add(m.itemEdit && canEdit, "meOrmaItemEdit", "ItemEdit", "Modifier", [this] { EditConstruction(); });\n',
     ["manual_ItemEdit"]),
]


class DicoKeysTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        for rel, text, _ in SOURCES:
            path = os.path.join(self.root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text, encoding="utf-8"):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding=encoding) as f:
            f.write(text)
        return path

    def test_each_call_form_gives_the_identifier_it_looks_up(self):
        found = dico_keys.scan(self.root)
        for rel, _, idents in SOURCES:
            with self.subTest(rel):
                self.assertEqual(sorted(i for i, _, place in found if place.startswith(rel + ":")), sorted(idents))
        defaults = {i: d for i, d, _ in found}
        self.assertEqual(defaults["manual_Layer"], "Couche")
        self.assertEqual(defaults["ValueOutOfRange"], 'la valeur "%2" de "%1"')

    def test_reports_the_identifiers_without_row_and_takes_case_and_allow_list_into_account(self):
        present = ["manual_layer", "MECHFASTENER", "Project", "ValueOutOfRange", "manual_VersionTooHigh",
                   "fmMeteos_caption", "manual_WouldYouLikeToSave", "City", "JustHumid", "manual_SelectReportsTitle",
                   "manual_WinFrame", "dimMM", "Width", "Apply", "manual_ItemEdit"]
        rows = "".join(f'"{i}",2026-12-13T10:00:00.000,"t",False,"Fr","De","En","Itàlia"\n' for i in present)
        dico = self.write("dico.kbm", '@@TABLE@@,1,1\n@@DATA@@\n"ident","maj"\n' + rows, "latin-1")
        # The LCA dictionary: a manual row or a plain row answers Translate, only a plain row TranslateNM.
        lca = self.write("meDico.csv", "ident;txt0;txt1;txt2;txt3\nmanual_Excavation;F;D;E;I\nbearing;F;D;E;I\n"
                                       "manual_PrepWork;F;D;E;I\n")
        allow = self.write("allow.txt", "# built at run time\nName  # ed__Name__ + number\n")
        command = [sys.executable, TOOL, self.root, dico, lca, allow]
        run = subprocess.run(command, capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertEqual([l.split()[3] for l in run.stdout.splitlines() if l.startswith("no row for")],
                         ["RPT_Sand", "errMsgVitrel_SelectedGroup", "lca:Backfill", "lca=PrepWork"])
        with open(allow, "a", encoding="utf-8") as f:
            f.write("RPT_Sand  # report view\nlca:Backfill\nlca=PrepWork\nerrMsgVitrel_SelectedGroup\n")
        run = subprocess.run(command, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)

    def test_one_identifier_one_french_default_and_one_source_row(self):
        # Two places asking for one identifier (case ignored) with different defaults, one of them a row of a
        # result table; the same default twice is no clash.
        self.write("forms/main/state/uNodeLCAState.cpp",
                   'QList<TNamedImpactsRow> EnergyRows(const TLCAEnergies& e, const TLCAPrefs& p) {\n'
                   '  return {{"energyHeating", "Chauffage", e.heating.output, p.colEnergyHeating},\n'
                   '          {"energyEquipment", "Equipements divers", e.equipment.output, 0}};\n}\n')
        self.write("forms/main/pages/utsEnergy.cpp",
                   'const TUseRow kUses[EnergyUseCount] = {\n'
                   '    {"edConsoHeating", "cbHeating__ConsoUnit", "energyHeating", "Chauffage"}};\n'
                   'x = dmTharmel()->TranslateNM(QStringLiteral("EnergyEquipment"), '
                   'QStringLiteral("Installations électriques"));\n')
        found = dico_keys.scan(self.root)
        self.assertIn(("manual_energyHeating", "Chauffage", "forms/main/pages/utsEnergy.cpp:2"), found)
        self.assertIn(("energyEquipment", "Equipements divers", "forms/main/state/uNodeLCAState.cpp:3"), found)
        clashes = dico_keys.default_clashes(found)
        self.assertEqual(list(clashes), ["energyequipment"])
        self.assertEqual([d for d, _ in clashes["energyequipment"]], ["Equipements divers", "Installations électriques"])
        # Two components whose names give one identifier with different captions beside them; "&Pays" and
        # "Pays :" are one text; a name followed by an identifier and its default gives no caption.
        self.write("forms/main/pages/utsProject.cpp",
                   '{{"rg0__IntWall", "Faible", degLow}, {"rg1__IntWall", "Moyen", degAvg}};\n'
                   'row("la__fld_Country", "&Pays", ed);\nlabel(p, "la__fld_Country__2", "Pays :");\n'
                   'button(bb__Add, "bb__Add", "Add", "&Ajouter");\n')
        clashes = dico_keys.default_clashes(dico_keys.scan(self.root))
        self.assertEqual(sorted(clashes), ["energyequipment", "intwall"])
        self.assertEqual([d for d, _ in clashes["intwall"]], ["Faible", "Moyen"])
        # Rows of the dictionary's sources: one identifier in two files with different texts.
        folder = os.path.join(self.root, "data-src", "dico")
        self.write("data-src/dico/a.csv", "ident;txt0;txt1;txt2;txt3\nSituConst;const.;konst.;const.;cost.\n"
                                          "Total;Total;Total;Total;Totale\n")
        self.write("data-src/dico/b.csv", "ident;txt0;txt1;txt2;txt3\nsituconst;var.;var.;var.;var.\n"
                                          "Total;Total;Total;Total;Totale\n")
        self.assertEqual({i: [p for _, p in t] for i, t in dico_keys.row_clashes(dico_keys.source_rows(folder)).items()},
                         {"situconst": ["a.csv:2", "b.csv:2"]})

    def test_a_placeholder_with_one_percent_sign_is_a_fault_of_the_source_table(self):
        # The table reads "%1" as an escape: the text would show "Section n°1" for every section.
        self.write("data-src/dico/a.csv", "ident;txt0;txt1;txt2;txt3\n"
                                          "manual_SectionNumber;Section n°%1;Abschnitt Nr. %%1;Section no. %%1;Sezione %%1\n"
                                          "manual_Percent;100%%;100%%;100%%;100%%\nmanual_Break;a%c%nb;a%c%nb;a%nb;a%nb\n"
                                          "BTK_W80;à 80% [kg];bei 80%% [kg];at 80%% [kg];a 80%% [kg]\n"
                                          "manual_Tab;a%tb;a\tb;a\tb;a\tb\nmanual_Semicolon;a%;b;a%;b;a%;b;a%;b\n")
        rows = dico_keys.source_rows(os.path.join(self.root, "data-src", "dico"))
        self.assertEqual(dico_keys.bare_placeholders(rows), [("manual_SectionNumber", "a.csv:2", "%1"),
                                                             ("BTK_W80", "a.csv:5", "% "),
                                                             ("manual_Tab", "a.csv:6", "%t")])

    def test_bad_arguments(self):
        run = subprocess.run([sys.executable, TOOL, self.root], capture_output=True, text=True)
        self.assertEqual(run.returncode, 2)


if __name__ == "__main__":
    unittest.main()
