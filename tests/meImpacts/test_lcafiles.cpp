// The LCA reference data files: the shipped tables of every data version, damaged and missing files, the
// category tree, the user transports and the quick-estimate XML.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uCipherKeys.h"
#include "uHelpers.h"
#include "uHelpersXml.h"
#include "uLCAFiles.h"
#include "uLCAUtils.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uTranslater.h"
#include "uuue.h"

namespace meImpacts_test_lcafiles {

namespace {

// Base names of the impact columns. AddLCAImpactColumns joins them with part suffixes, so "gwp"
// and "_tot" give the field "gwp_tot" read further down. The names ending in an apostrophe are
// columns of their own, not spellings of the plain ones.
const QStringList kKBOBBases = {"ubp", "ced", "nre", "gwp", "ced'", "nre'", "re'"};

// Reads the data key from the program's option file and converts the stored setting into the form
// the loaders take. An unreadable setting gives an empty array, so a test that needs a clear cause
// asserts on that before it loads anything.
QByteArray shippedKey() {
  QString value;
  if (!ReadCipherKeySetting(testsupport::programDir() + "/Vitrel.opt", TCipherKey::LCAData, value)) return {};
  return CipherKeyTextFromSetting(TCipherKey::LCAData, value);
}

// The closing slash is added by hand because callers append folder and file names directly to the
// result, and QDir::filePath does not add one.
QString lcaPath() {
  return QDir(testsupport::programDir()).filePath("LCA") + "/";
}
QString predimPath() {
  return QDir(testsupport::programDir()).filePath("predim") + "/";
}

// Row 0 is a valid match, hence the comparison with >= 0; a negative index means that no row holds
// the value.
bool hasRow(TMemTable& t, const QString& field, const QVariant& value) {
  return t.findRow(field, value) >= 0;
}

// The tables a KBOB connection fills, defined with the impact columns of every indicator.
struct KBOBSet {
  // The tables live in this object and tables() hands out their addresses, so a KBOBSet must
  // outlive the load that fills it.
  TMemTable materials, udata, energy, technical, vehicle, categ, components, uvek;
  KBOBSet() {
    DefineLCATable(materials, TLCATableKind::Materials);
    DefineLCATable(udata, TLCATableKind::UData);
    DefineLCATable(energy, TLCATableKind::Energy);
    DefineLCATable(technical, TLCATableKind::Technical);
    DefineLCATable(vehicle, TLCATableKind::Vehicle);
    DefineLCATable(categ, TLCATableKind::Categ);
    DefineLCATable(components, TLCATableKind::Components);
    DefineLCATable(uvek, TLCATableKind::UVEK);
    // Seven bases with three suffixes give 21 columns for each of these four tables. They must
    // exist before the load, as the files bring values for them.
    for (TMemTable* t : {&materials, &udata, &technical, &components})
      AddLCAImpactColumns(*t, kKBOBBases, {"_tot", "_manuf", "_elim"});
    // Energy has one figure per indicator, not split into parts: the tests read its column by the
    // bare base name, "gwp".
    AddLCAImpactColumns(energy, kKBOBBases, {""});
    // Vehicles are split into a total and three parts, so seven bases give 28 columns.
    AddLCAImpactColumns(vehicle, kKBOBBases, {"_tot", "_exploit", "_vehicle", "_infra"});
  }
  // The pointers are matched to the members of TLCAKBOBTables by position. They all have the same
  // type, so two swapped entries would still compile and load files into the wrong tables.
  TLCAKBOBTables tables() {
    return {&materials, &udata, &energy, &technical, &vehicle, &categ, &components, &uvek};
  }
};

// Copies the files lying directly in the folder, without subfolders. Results of the copies are not
// checked: a file that failed to copy shows up when the test opens or loads it.
void copyFolder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QString& f : QDir(from).entryList(QDir::Files)) QFile::copy(from + "/" + f, to + "/" + f);
}

}  // namespace

// Loads the tables shared by the databases and checks the entries that the program looks up by a
// fixed identifier, so that a data update which drops one of them is noticed here.
TEST(LCAShippedData, CommonTablesAndIndicators) {
  const QByteArray key = shippedKey();
  // Checked first, so that a missing key is reported as such and not as a table that cannot be
  // read.
  ASSERT_FALSE(key.isEmpty());
  QString error;
  TMemTable ind;
  DefineLCATable(ind, TLCATableKind::Indicators);
  ASSERT_TRUE(LoadLCADataTable(lcaPath() + "indicators.dat", ind, true, false, &error, key))
      << error.toStdString();
  // every identifier a database loads, with its column base
  for (int id : {680,   681,   682,   683,   781,   782,   783,   99990, 99991, 99992,
                 99993, 99994, 99995, 99996, 99997, 99998, 99986, 99987, 99988, 99989}) {
    // The check on the next line reads the current record, which locate has just set. Without the
    // ASSERT, a missing identifier would be judged by the column of whichever record was current
    // before.
    ASSERT_TRUE(ind.locate("id", id)) << id;
    EXPECT_FALSE(ind.field("dbcolumn").asString().isEmpty()) << id;
  }
  // Two indicators are compared in detail, since their abbreviations and units could be exchanged
  // without any identifier being missing.
  ASSERT_TRUE(ind.locate("id", 782));
  EXPECT_EQ(ind.field("abr").asString(), "NRE");
  EXPECT_EQ(ind.field("unity").asString(), "kWh");
  ASSERT_TRUE(ind.locate("id", 683));
  EXPECT_EQ(ind.field("abr").asString(), "GWP");

  TMemTable convert, transports, dico;
  DefineLCATable(convert, TLCATableKind::Convert);
  DefineLCATable(transports, TLCATableKind::Transports);
  DefineLCATable(dico, TLCATableKind::Dico);
  EXPECT_TRUE(LoadLCADataTable(lcaPath() + "kbob_convert.dat", convert, true, false, &error, key));
  EXPECT_GT(convert.recordCount(), 0);
  EXPECT_TRUE(LoadPlainLCATable(lcaPath() + "transports.dat", transports, &error));
  EXPECT_GT(transports.recordCount(), 100);
  ASSERT_TRUE(LoadLCADico(lcaPath(), dico, &error)) << error.toStdString();
  // There must be one dictionary entry per calculation norm, from LCACalcNorm_0 up to LCANormCount
  // - 1. A norm added to the program without its text fails here.
  for (int n = 0; n < LCANormCount; ++n) EXPECT_TRUE(hasRow(dico, "ident", QString("LCACalcNorm_%1").arg(n)));
  ASSERT_TRUE(dico.locate("ident", "Backfill"));
  // The column txt0 holds the French text.
  EXPECT_EQ(dico.field("txt0").asString(), "Remblai");

  TMemTable recipes;
  DefineLCATable(recipes, TLCATableKind::ConcreteRecipes);
  ASSERT_TRUE(LoadPlainLCATable(lcaPath() + "concrete/concreteDefault.dat", recipes, &error))
      << error.toStdString();
  // A field is read from the current record below, so the table must hold at least one recipe.
  ASSERT_GT(recipes.recordCount(), 0);
  EXPECT_TRUE(recipes.field("readonly").asBoolean());
}

// Goes through every value of the data version enumeration and loads those belonging to the KBOB
// database, so a version added later is covered without changing the test.
TEST(LCAShippedData, EveryKBOBDataVersionLoads) {
  const QByteArray key = shippedKey();
  for (int v = 0; v < LCADataVersionCount; ++v) {
    const auto dv = static_cast<TLCADataVersion>(v);
    if (GetDataVersionDatabase(dv) != dbKBOB) continue;
    SCOPED_TRACE(DataVersionFolderSuffix(dv).toStdString());
    // A new set for each version: rows left from the previous one could otherwise satisfy the
    // searches below.
    KBOBSet s;
    QStringList messages;
    ASSERT_TRUE(LoadKBOBTables(lcaPath(), dv, s.tables(), messages, key))
        << messages.join("\n").toStdString();
    // A successful load must also be silent; a message beside a true result would mean that some
    // table was reported as a problem.
    EXPECT_TRUE(messages.isEmpty());
    // The count is the same for each KBOB version, so a row added to or lost from the materials of
    // one version alone fails here.
    EXPECT_EQ(s.materials.recordCount(), 302);  // the public KBOB list
    EXPECT_GT(s.uvek.recordCount(), 0);
    // identifiers the calculation names
    EXPECT_TRUE(hasRow(s.materials, "uqid", "{E13EE05E-CBE0-4F81-9C1C-1D8BBC2E1C80}") ||
                hasRow(s.materials, "KBOB_ID", "01.002"));
    // These identifiers are searched as literal text, braces included. A version whose file wrote
    // them in another form would fail, even with the same data sets in it.
    for (const char* g : {"{406B9ED4-C9C0-41E2-B945-7844C7313250}", "{3A51918F-AB60-4CE7-A771-A10C3266684A}",
                          "{10ACA0B7-B75D-4F51-A3AB-976B923ACA8A}", "{F9C5864D-7143-472A-A4CB-7ED4DC0B447F}"})
      EXPECT_TRUE(hasRow(s.materials, "uqid", g)) << g;
    for (const char* g : {"{4F2E91D3-033E-4738-8882-EAF93B70E0ED}", "{95281C17-4FFF-4040-8E0B-8DD75B0B1820}",
                          "{86EA5252-1410-479C-A5C9-7856B8D218E1}"})
      EXPECT_TRUE(hasRow(s.udata, "uqid", g)) << g;
    for (const char* g : {"{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}", "{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}",
                          "{E2C09054-629C-427A-AD03-783CD0B4B0ED}", "{C7C556D8-F489-4D45-9C63-127453A26ECC}",
                          "{ABBEE4A4-2019-4EFC-B3A2-D86BAF11A907}", "{50831A85-CFFD-43B4-8553-A191028BF590}"})
      EXPECT_TRUE(hasRow(s.technical, "uqid", g)) << g;
    for (const char* g : {"{D10643DB-10B7-48D9-9EDC-2F9F8FF59926}", "{4EA1B0C8-F7FD-4288-9D64-EDB975A5495A}",
                          "{C89CD809-A771-4007-90BB-303A605473D7}", "{614D081D-E819-47CD-8949-C89D29878ED3}"})
      EXPECT_TRUE(hasRow(s.components, "uqid", g)) << g;
    for (const char* g : {"{42556BE8-5D22-49AB-9A2E-E73BA9A4BE89}", "{99999999-9999-9999-9999-999999999999}"})
      EXPECT_TRUE(hasRow(s.vehicle, "uqid", g)) << g;
    // The UVEK table differs from the others in two ways: its column is called "guid", not "uqid",
    // and its identifiers are written without braces.
    for (const char* g : {"48FD4E0A-F084-4A2B-A82C-177DF295A17E", "60F1562D-2A31-49E2-ADB2-937A0A37500C"})
      EXPECT_TRUE(hasRow(s.uvek, "guid", g)) << g;
    // every data set's category is a category of the table
    for (TMemTable* t : {&s.materials, &s.energy, &s.technical, &s.vehicle, &s.components})
      for (int r = 0; r < t->recordCount(); ++r)
        EXPECT_TRUE(hasRow(s.categ, "id", t->valueAt(r, t->fieldIndex("category")).toString()));
  }
}

// Compares a few loaded values with published ones. Row counts and identifiers would still pass if
// columns were shifted or a unit conversion were wrong; these figures would not.
TEST(LCAShippedData, KBOB2022FiguresAreThePublicOnes) {
  KBOBSet s;
  QStringList messages;
  ASSERT_TRUE(LoadKBOBTables(lcaPath(), datKBOB2022v7, s.tables(), messages, shippedKey()));
  ASSERT_TRUE(s.materials.locate("KBOB_ID", "01.002"));  // Hochbaubeton
  // EXPECT_DOUBLE_EQ accepts a difference of a few units in the last binary place, so the file
  // must hold the published decimals themselves and not a rounded or recalculated value.
  EXPECT_DOUBLE_EQ(s.materials.field("gwp_tot").asFloat(), 0.101);
  EXPECT_DOUBLE_EQ(s.materials.field("gwp_manuf").asFloat(), 0.0887);
  EXPECT_DOUBLE_EQ(s.materials.field("density").asFloat(), 2300);
  EXPECT_EQ(s.materials.field("category").asString(), "0");
  // The figures are per kilogram. The column stores the enumeration's number, hence the cast;
  // renumbering TLCARef would change the meaning of the stored data.
  EXPECT_EQ(s.materials.field("ref").asInteger(), int(TLCARef::kg));
  EXPECT_DOUBLE_EQ(s.materials.field("ubp_tot").asFloat(), 153);
  // the paint of the renovation estimate: per m2, area density 0.3
  ASSERT_TRUE(s.materials.locate("uqid", "{10ACA0B7-B75D-4F51-A3AB-976B923ACA8A}"));
  EXPECT_DOUBLE_EQ(s.materials.field("areaDensity").asFloat(), 0.3);
  // an electricity mix: CH consumer mix 0.028 kg/MJ = 0.1008 kg/kWh
  bool found = false;
  // Runs through all rows instead of stopping at the first match, so that every row with this
  // short name is checked, should there be several.
  for (int r = 0; r < s.energy.recordCount(); ++r) {
    if (s.energy.valueAt(r, s.energy.fieldIndex("short_de")).toString() != "CH-Verbrauchermix") continue;
    found = true;
    // The table holds values per kWh, and 1 kWh is 3.6 MJ: 0.028 x 3.6 = 0.1008. The tolerance
    // allows for the rounding of such a multiplication, which an exact comparison might not
    // accept.
    EXPECT_NEAR(s.energy.valueAt(r, s.energy.fieldIndex("gwp")).toDouble(), 0.1008, 1e-9);
  }
  // Without this check the test would pass with no comparison made if the name were missing from
  // the table.
  EXPECT_TRUE(found);
}

// Okobaudat comes in two files that share one table, so the second load has to add to the first.
// The categories come from a separate XML file, and the rows refer to them by identifier.
TEST(LCAShippedData, OkobaudatAndLuxembourgLoad) {
  const QByteArray key = shippedKey();
  QString error;
  TMemTable oko, categ, lux;
  DefineLCATable(oko, TLCATableKind::Oko);
  DefineLCATable(categ, TLCATableKind::Categ);
  DefineLCATable(lux, TLCATableKind::Lux);
  const QString x = DataVersionFolderSuffix(datOko2016);
  ASSERT_TRUE(LoadLCADataTable(lcaPath() + "Oko/okobaudat" + x + ".dat", oko, true, true, &error, key))
      << error.toStdString();
  // Kept before the second load, to tell rows added to the table from rows that replaced its
  // content.
  const int generic = oko.recordCount();
  EXPECT_GT(generic, 500);
  // With false as the third argument the rows already loaded stay; true, as in the first call,
  // starts the table anew. The searches below need the rows of both files together.
  ASSERT_TRUE(LoadLCADataTable(lcaPath() + "Oko/okobaunew" + x + ".dat", oko, false, false, &error, key));
  EXPECT_GT(oko.recordCount(), generic);  // appended
  EXPECT_TRUE(hasRow(oko, "id", "{40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45}"));
  EXPECT_TRUE(hasRow(oko, "id", "{F8AFEF87-5DE3-4996-838C-1F2AF9EF81DF}"));  // public data set
  ASSERT_TRUE(LoadCategoriesXML(lcaPath() + "Oko/okoCateg.xml", categ, &error)) << error.toStdString();
  // The tree must have entries on each of its three levels, 0 to 2, as a row may refer to a
  // category of any depth.
  for (int level = 0; level <= 2; ++level) EXPECT_TRUE(hasRow(categ, "level", level)) << level;
  // the category of every row (c3, else c2, else c1) is in the tree
  for (int r = 0; r < oko.recordCount(); ++r) {
    // The columns c1 to c3 go from coarse to fine, and a row may leave the finer ones empty. The
    // finest one filled is the row's category.
    QString c = oko.valueAt(r, oko.fieldIndex("c3")).toString();
    if (c.isEmpty()) c = oko.valueAt(r, oko.fieldIndex("c2")).toString();
    EXPECT_TRUE(hasRow(categ, "id", c)) << c.toStdString();
  }
  ASSERT_TRUE(LoadLCADataTable(lcaPath() + "Lux/lux" + DataVersionFolderSuffix(datLux2016) + ".dat", lux,
                               true, true, &error, key));
  for (const char* g : {"{FE4D0F26-A1EC-46E8-8095-869111B1F09F}", "{9187840A-3C3E-48A7-AD29-C30249CFCFD4}"})
    EXPECT_TRUE(hasRow(lux, "id", g)) << g;
}

// Checks the links between the quick-estimate tables, then that the lifespan table knows the codes
// the program assigns to layers.
TEST(LCAShippedData, PredimAndEcccTables) {
  TMemTable meteo, local, equip, works, premises;
  DefineLCATable(meteo, TLCATableKind::Meteo);
  DefineLCATable(local, TLCATableKind::Local);
  DefineLCATable(equip, TLCATableKind::LocalEquip);
  DefineLCATable(works, TLCATableKind::Ouvrages);
  DefineLCATable(premises, TLCATableKind::Premises);
  QStringList messages;
  // As with the KBOB tables, the five pointers are matched by position, so their order here has to
  // follow the members of the structure.
  ASSERT_TRUE(
      LoadPredimTables(predimPath(), {&meteo, &local, &equip, &works, &premises}, messages, shippedKey()))
      << messages.join("\n").toStdString();
  EXPECT_GT(meteo.recordCount(), 0);
  // Work type 0 stands for "none"; the dialog's filter hides it, but the table must contain it.
  EXPECT_TRUE(hasRow(works, "id", 0));
  // Each room points to a work type and to a kind of premises. A room whose target is missing from
  // either table would have nothing to be calculated with.
  for (int r = 0; r < premises.recordCount(); ++r) {
    EXPECT_TRUE(hasRow(works, "id", premises.valueAt(r, premises.fieldIndex("id_ouvrage"))));
    EXPECT_TRUE(hasRow(local, "id", premises.valueAt(r, premises.fieldIndex("id_local"))));
  }

  TMemTable eccc, ocen;
  DefineLCATable(eccc, TLCATableKind::ECCCbat);
  DefineLCATable(ocen, TLCATableKind::OCEN);
  QString error;
  // ASSERT here, as the loop below searches this table. The next load is a mere EXPECT because
  // nothing after it uses its rows.
  ASSERT_TRUE(LoadPlainLCATable(testsupport::programDir() + "/eccc/ecccbat2020.ecc", eccc, &error))
      << error.toStdString();
  EXPECT_TRUE(LoadPlainLCATable(testsupport::programDir() + "/eccc/ocen2025.ecc", ocen, &error));
  // every code given to layers has a lifespan
  for (const char* code :
       {"C01.01", "C01.03", "C02.01", "C02.02", "C04.01", "C04.04", "C04.05", "E01.01", "E01.02", "E01.03",
        "E02.01", "E02.02", "E02.03", "E02.05", "E03.02", "F01.01", "F01.02", "F01.03", "F02.01", "F02.02",
        "G01.01", "G01.05", "G02.01", "G02.02", "G03.01", "G03.02", "G04.01", "G04.02"}) {
    ASSERT_TRUE(eccc.locate("code", QString(code))) << code;
    // Having the code is not enough: a lifespan of 0 would also come from an empty cell, so the
    // value must be positive.
    EXPECT_GT(eccc.field("lifespan2020").asInteger(), 0) << code;
    EXPECT_EQ(eccc.field("type").asString(), "mat");
  }
}

// Truncates one file in the middle of the load order. Tables before it are filled, the damaged one
// keeps its earlier content, those after it are not attempted, and the UVEK table loads
// regardless.
TEST(LCAFiles, DamagedKBOBTableStopsTheChainAndKeepsWhatLoaded) {
  QTemporaryDir dir;
  const QString lca = dir.path() + "/LCA/";
  // Works on a copy in a temporary folder, since the next step damages a file that other tests
  // load.
  copyFolder(lcaPath() + KBOBFolderName(datKBOB2022v7), lca + KBOBFolderName(datKBOB2022v7));
  QFile energy(lca + KBOBFolderName(datKBOB2022v7) + "energy.dat");
  // ReadWrite keeps the existing bytes, so that resize can cut the end off; opening with WriteOnly
  // would empty the file first.
  ASSERT_TRUE(energy.open(QIODevice::ReadWrite));
  energy.resize(energy.size() - 7);  // truncated cipher text
  energy.close();

  KBOBSet s;
  // A row put in beforehand shows whether the failed load leaves the table alone. With an empty
  // table, "kept" and "cleared" would look the same.
  s.energy.append();
  s.energy.setValue("uqid", "{previous}");
  s.energy.post();
  QStringList messages;
  EXPECT_FALSE(LoadKBOBTables(lca, datKBOB2022v7, s.tables(), messages, shippedKey()));
  // One message, although the technical table stays empty too: the tables after the damaged one
  // are skipped, not tried and reported in turn.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("energy.dat")) << messages[0].toStdString();
  EXPECT_EQ(s.materials.recordCount(), 302);
  EXPECT_GT(s.udata.recordCount(), 0);
  EXPECT_EQ(s.energy.recordCount(), 1);  // kept as it was
  EXPECT_EQ(s.technical.recordCount(), 0);
  EXPECT_GT(s.uvek.recordCount(), 0);  // loaded whatever happened before

  // a missing folder: one message, nothing loaded
  KBOBSet empty;
  // Emptied so that the count below belongs to this call alone. The folder of the 2011 version was
  // not copied, which makes it the missing one.
  messages.clear();
  EXPECT_FALSE(LoadKBOBTables(lca, datKBOB2011, empty.tables(), messages, shippedKey()));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(empty.materials.recordCount(), 0);
}

// Three ways for a ciphered table to fail: wrong key, missing file, and a text that deciphers well
// but does not fit the table. In each case the table must keep its rows.
TEST(LCAFiles, CipheredTableFailures) {
  QTemporaryDir dir;
  TMemTable t;
  DefineLCATable(t, TLCATableKind::Meteo);
  // This row must survive all the failed loads below, although each of them asks for the table's
  // content to be replaced.
  t.appendRecord({1, "keep", 1.0, 1.0, 0.0});
  QString error;
  // wrong key
  EXPECT_FALSE(LoadLCADataTable(predimPath() + "meteo.dat", t, true, false, &error, "another key"));
  EXPECT_FALSE(error.isEmpty());
  // missing file, no key
  EXPECT_FALSE(LoadLCADataTable(dir.filePath("none.dat"), t, true, false, &error, shippedKey()));
  // a deciphered text that is not a table of the right types
  QFile bad(dir.filePath("bad.dat"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // Ciphered with the right key, so that deciphering succeeds and the failure comes from reading
  // the text: "x" stands in the id column, which takes a number.
  bad.write(EncryptBytesWithKey("id;station;oea;\nx;Bern;1;\n", shippedKey()));
  bad.close();
  EXPECT_FALSE(LoadLCADataTable(bad.fileName(), t, true, false, &error, shippedKey()));
  EXPECT_TRUE(error.contains("bad.dat"));
  // Checked after all three failures. It holds as long as the loader clears the table after the
  // new text has been read in full, not before.
  ASSERT_EQ(t.recordCount(), 1);
  EXPECT_EQ(t.field("station").asString(), "keep");
  // the dictionary's own message
  TMemTable dico;
  DefineLCATable(dico, TLCATableKind::Dico);
  EXPECT_FALSE(LoadLCADico(dir.path() + "/", dico, &error));
  // The dictionary loader reports this fixed text and not the sentence with file name and cause
  // that the other loaders give.
  EXPECT_EQ(error, "File missing");
}

// A table file that does not load is named with its cause in the program's language (French without a
// dictionary, German with the program's): no English line of the file layer reaches the user.
TEST(LCAFiles, LoadMessagesNameTheCauseInTheProgramsLanguage) {
  // Each cause is produced by a file of its own, then the whole message is compared in both
  // languages, path included.
  QTemporaryDir dir;
  const QString missing = dir.filePath("none.dat");
  const QString garbage = dir.filePath("garbage.dat");
  {
    // The inner block destroys the QFile, which closes it and writes out its bytes before a loader
    // opens the same path.
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length counts four raw bytes and the seven letters of "garbage", 11 in all. It has to
    // follow any change of the text.
    f.write(QByteArray("\xff\xff\xff\x7fgarbage", 11));
  }
  const QString badLine = dir.filePath("recipes.dat");
  {
    QFile f(badLine);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("id;readonly;name_fr;gravelRound\nB1;0;Beton;1000\nB2;0;Beton 2;much\n");
  }
  // The load function gets the address of an error text and returns the loader's result; file is
  // the path expected in the message. The index of reason is the language number of the loop
  // below.
  struct Case {
    const char* what;
    std::function<bool(QString*)> load;
    QString file;
    const char* reason[2];  // French, German
  };
  const Case cases[] = {
      {"missing file",
       [&](QString* e) {
         TMemTable t;
         DefineLCATable(t, TLCATableKind::Meteo);
         return LoadLCADataTable(missing, t, true, false, e, shippedKey());
       },
       missing,
       {"le fichier n'existe pas", "die Datei existiert nicht"}},
      {"not deciphered",
       [&](QString* e) {
         TMemTable t;
         DefineLCATable(t, TLCATableKind::Meteo);
         return LoadLCADataTable(garbage, t, true, false, e, shippedKey());
       },
       garbage,
       {"le fichier ne peut pas être déchiffré", "die Datei kann nicht entschlüsselt werden"}},
      {"unreadable line",
       [&](QString* e) {
         TMemTable t;
         DefineLCATable(t, TLCATableKind::ConcreteRecipes);
         return LoadPlainLCATable(badLine, t, e);
       },
       badLine,
       {"la ligne 3 n'a pas la forme attendue", "Zeile 3 hat nicht die erwartete Form"}},
      {"no key",
       [&](QString* e) {
         // Calls the deciphering step directly, with an empty key. LoadLCADataTable called without
         // a key takes it from the program's settings, as the last test shows. The file itself
         // exists, so the key is the one thing lacking.
         QByteArray plain;
         return LoadCipheredLCAFile(QByteArray(), predimPath() + "meteo.dat", plain, e);
       },
       predimPath() + "meteo.dat",
       {"la clé des données ACV (réglage LCADataKey) n'est pas définie",
        "der Schlüssel der Ökobilanzdaten (Einstellung LCADataKey) ist nicht gesetzt"}},
  };
  // %1 takes the file and %2 the cause. The order, French then German, must match that of reason.
  const char* lines[2] = {"Le fichier de données ACV \"%1\" n'a pas pu être lu : %2",
                          "Die Ökobilanz-Datendatei \"%1\" konnte nicht gelesen werden: %2"};
  FakeTharmelServices services;
  TMemTable dico;
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + "/dico.kbm", csvDicoFormat());
  // The number selects the language column of the dictionary: 1 is German, while 0 is the French
  // one.
  TTranslater translater(&dico, 1);
  for (int lang = 0; lang < 2; ++lang) {
    // With no translater the loaders fall back on their built-in French texts, so the first pass
    // needs no dictionary.
    services.translater = lang == 0 ? nullptr : &translater;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(lang));
      QString error;
      EXPECT_FALSE(c.load(&error));
      // The form of arg with two texts replaces both places in one pass. With two calls in a row,
      // a "%2" contained in the file path would be taken for the second place.
      EXPECT_EQ(error, QString::fromUtf8(lines[lang]).arg(c.file, QString::fromUtf8(c.reason[lang])));
    }
  }
  // Local objects are destroyed in reverse order, so translater and its table go before services.
  // The pointer is cleared so that services does not end its life holding a destroyed object.
  services.translater = nullptr;
}

// The level and the parent of a category come from the nesting of the elements, not from the
// identifiers or the element names.
TEST(LCAFiles, CategoryTree) {
  QTemporaryDir dir;
  QFile f(dir.filePath("c.xml"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Four categories are expected: One, Sub, Leaf and Two. The element d lies on a fourth level,
  // below the three the tree has, and the XML comment between the elements must not count as a
  // category.
  f.write(
      "<any><categories><a id=\"1\" name=\"One\"><b id=\"1.1\" name=\"Sub\"><c id=\"1.1.1\" name=\"Leaf\">"
      "<d id=\"deep\" name=\"ignored\"/></c></b></a><!-- note --><a id=\"2\" "
      "name=\"Two\"/></categories></any>");
  f.close();
  TMemTable categ;
  DefineLCATable(categ, TLCATableKind::Categ);
  ASSERT_TRUE(LoadCategoriesXML(f.fileName(), categ));
  ASSERT_EQ(categ.recordCount(), 4);
  ASSERT_TRUE(categ.locate("id", "1.1.1"));
  EXPECT_EQ(categ.field("parentId").asString(), "1.1");
  // Levels start at 0: "1" is level 0, "1.1" level 1 and "1.1.1" level 2.
  EXPECT_EQ(categ.field("level").asInteger(), 2);
  // The file gives one name per category, and it also fills the Italian column, so a category has
  // a name in that language too.
  EXPECT_EQ(categ.field("name_it").asString(), "Leaf");
  EXPECT_EQ(categ.field("type").asString(), "materials");
  // a broken file leaves the table
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("<any><categories>");
  f.close();
  EXPECT_FALSE(LoadCategoriesXML(f.fileName(), categ));
  EXPECT_EQ(categ.recordCount(), 4);
}

// Covers the defaults and the rounding of the XML form, then the way through a file, then texts
// that must be refused.
TEST(LCAFiles, UserTransports) {
  TMemTable t;
  DefineLCATable(t, TLCATableKind::Transports);
  LoadUserTransportsFromXML(
      "<userTransports><transport id_mat=\"{A}\" id_vehicle=\"{V}\" distance=\"12.6\" loss=\"2.5\"/>"
      "<other no=\"3\"/></userTransports>",
      t);
  // Both elements count: the reader takes each child as one transport whatever its name, so
  // "other" makes a row as well.
  ASSERT_EQ(t.recordCount(), 2);
  t.first();
  EXPECT_EQ(t.field("No").asInteger(), 1);         // default
  EXPECT_EQ(t.field("Distance").asInteger(), 13);  // rounded into the integer column
  EXPECT_EQ(t.field("Loss").asInteger(), 2);       // halves to the even integer
  t.next();
  EXPECT_EQ(t.field("id_mat").asString(), "{00000000-0000-0000-0000-000000000000}");
  // The attribute is written "no" and the column "No": the two are matched in spite of the
  // different case.
  EXPECT_EQ(t.field("No").asInteger(), 3);
  // A missing distance gives 0, while a missing number gives 1, as the first row shows.
  EXPECT_EQ(t.field("Distance").asInteger(), 0);

  // round trip through a file
  QTemporaryDir dir;
  const QString file = dir.filePath("transportsUser.dat");
  ASSERT_TRUE(SaveUserTransportsFile(file, t));
  TMemTable u;
  DefineLCATable(u, TLCATableKind::Transports);
  ASSERT_TRUE(LoadUserTransportsFile(file, u));
  ASSERT_EQ(u.recordCount(), 2);
  // Compares row by row index, as the rows must come back in their order as well as with their
  // values.
  EXPECT_EQ(u.valueAt(0, u.fieldIndex("id_vehicle")).toString(), "{V}");
  EXPECT_EQ(u.valueAt(0, u.fieldIndex("Distance")).toInt(), 13);
  // A missing file is an ordinary case and gives false; the malformed texts below raise an
  // exception instead.
  EXPECT_FALSE(LoadUserTransportsFile(dir.filePath("none.dat"), u));

  // a malformed number raises and leaves the table as it was
  EXPECT_THROW(LoadUserTransportsFromXML("<userTransports><transport distance=\"1,5\"/></userTransports>", u),
               EConvertError);
  // Text that is not well-formed XML raises another exception than a bad number does, so a caller
  // that wants to handle both has to catch both types.
  EXPECT_THROW(LoadUserTransportsFromXML("<userTransports><transport", u), EXMLError);
  // Still the two rows of the file. The rows must therefore not be removed until the whole new
  // text has been read and its numbers converted.
  EXPECT_EQ(u.recordCount(), 2);
}

// The legs keep their names through the user-transport text (the transport editor's copy and the user file)
// and their values through the form a project file keeps them in.
TEST(LCAFiles, UserTransportLegsKeepNamesAndValuesThroughTheirTexts) {
  // Compares two text forms of the same legs. The XML keeps the names; the project text keeps the
  // identifiers and the three numbers and leaves the names out.
  TMemTable t;
  DefineLCATable(t, TLCATableKind::Transports);
  t.open();
  // The name holds an accent and a semicolon. The semicolon separates the values in the project
  // text, so a name written there unescaped would shift the numbers after it.
  t.appendRecord({"{A}", QString::fromUtf8("Béton; armé"), "{V1}", 1, 30, 1});
  t.appendRecord({"{A}", QString(), "{V2}", 2, 120, 0});
  t.appendRecord({"{B}", "Brique", "{V1}", 1, 55, 3});
  // Turns each row into one line of text, so that a failed comparison prints the differing legs.
  // The name can be left out because the project text does not carry it.
  const auto rows = [](TMemTable& table, bool withNames) {
    QStringList out;
    for (int r = 0; r < table.totalRecordCount(); ++r) {
      QStringList cells;
      for (const char* f : {"id_mat", "id_vehicle", "No", "Distance", "Loss"})
        cells << table.rawValue(r, QString::fromLatin1(f)).toString();
      if (withNames) cells << table.rawValue(r, QStringLiteral("name_fr")).toString();
      out << cells.join(u'|');
    }
    return out;
  };
  TMemTable fromXml;
  DefineLCATable(fromXml, TLCATableKind::Transports);
  LoadUserTransportsFromXML(SaveUserTransportsToXML(t), fromXml);
  EXPECT_EQ(rows(fromXml, true), rows(t, true));

  const QString projectText = UserTransportsToProjectText(t);
  // A leg is material, vehicle, number, distance and loss, in this order, and a bar closes each
  // leg, the last one included.
  EXPECT_EQ(projectText, "{A};{V1};1;30;1|{A};{V2};2;120;0|{B};{V1};1;55;3|");
  TMemTable fromProject;
  DefineLCATable(fromProject, TLCATableKind::Transports);
  fromProject.open();
  // A leg from before the reading, which must be gone afterwards: the text replaces the legs and
  // does not add to them.
  fromProject.appendRecord({"{old}", "", "{V9}", 1, 1, 1});
  UserTransportsFromProjectText(projectText, fromProject);
  EXPECT_EQ(rows(fromProject, false), rows(t, false));

  // Older or hand-made texts: blanks, a missing closing bar, missing and unreadable numbers.
  const struct {
    const char* text;
    QStringList rows;
  } cases[] = {
      {"", {}},
      {" {A} ; {V} ;1;20;0", {"{A}|{V}|1|20|0"}},
      {"{A};{V};;x;2.6|", {"{A}|{V}|1|0|3"}},
      {"{A};{V}||{B};{W};3;40;1|", {"{A}|{V}|1|0|0", "{B}|{W}|3|40|1"}},
  };
  // For "{A};{V};;x;2.6|" the missing number becomes 1, the unreadable distance 0, and the loss of
  // 2.6 is rounded to 3. An empty part between two bars makes no leg, so
  // "{A};{V}||{B};{W};3;40;1|" gives two legs, not three.
  for (const auto& c : cases) {
    UserTransportsFromProjectText(QString::fromLatin1(c.text), fromProject);
    EXPECT_EQ(rows(fromProject, false), c.rows) << c.text;
  }
}

// Saves with a filter that hides two of the three legs, and loads into a table with another
// filter. The file must hold all legs, and both filters must still be in force afterwards.
TEST(LCAFiles, TransportFileRoundTripsEveryEscapeAndAllLegs) {
  TMemTable t;
  DefineLCATable(t, TLCATableKind::Transports);
  // Two materials; texts with every escaped character, one ending in the escape character.
  t.appendRecord({"{M1}", "100%", "{V1}", 1, 30, 1});
  // Holds a line break, a null character and "%%n" as plain text. The last is the difficult one:
  // if reading went wrong on its percent signs, it would end as a line break. The missing number
  // must stay missing.
  t.appendRecord({"{M1}", QString("a\r\nb") + QChar(0) + "c%%n", "{V2}", QVariant(), 250, 0});
  t.appendRecord({"{M2}", QVariant(), "{V1}", 3, 12, 5});
  // Hides both legs of {M1}, so a save that went by the visible rows would write one line instead
  // of three.
  t.setFilterText("id_mat = '{M2}'");
  t.setFiltered(true);
  ASSERT_EQ(t.recordCount(), 1);

  QTemporaryDir dir;
  const QString file = dir.filePath("legs.tsp");
  QString error;
  ASSERT_TRUE(SaveTransportFile(file, t, &error)) << error.toStdString();
  EXPECT_EQ(t.recordCount(), 1);  // the filter stays
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  f.close();
  EXPECT_TRUE(bytes.startsWith("{M1};100%%;{V1};1;30;1;\r\n"));
  // Escapes are %c for carriage return, %n for line feed, %0 for the null character and %% for a
  // percent sign. The two percent signs before the n therefore become four, and reading in pairs
  // from the left gives them back without touching the n.
  EXPECT_TRUE(bytes.contains("{M1};a%c%nb%0c%%%%n;{V2};;250;0;\r\n"));
  // A null name is written as an empty value. Each line ends with a semicolon before its line
  // break, the last one too.
  EXPECT_TRUE(bytes.endsWith("{M2};;{V1};3;12;5;\r\n"));

  TMemTable u;
  DefineLCATable(u, TLCATableKind::Transports);
  u.appendRecord({"{OLD}", "", "{V9}", 1, 1, 1});
  u.setFilterText("id_mat = '{M1}'");
  u.setFiltered(true);
  ASSERT_TRUE(LoadTransportFile(file, u, &error)) << error.toStdString();
  // Three legs were loaded, and the filter on {M1}, set before the load, shows two of them.
  EXPECT_EQ(u.recordCount(), 2);  // filtered again
  u.setFiltered(false);
  // The three legs of the file and not four: {OLD} was removed although the filter hid it during
  // the load.
  ASSERT_EQ(u.recordCount(), 3);  // every leg replaced
  EXPECT_EQ(u.valueAt(0, 1).toString(), "100%");
  EXPECT_EQ(u.valueAt(1, 1).toString(), QString("a\r\nb") + QChar(0) + "c%%n");
  // An empty number in the file comes back as null and not as 0 or as the default 1 of the XML and
  // project forms.
  EXPECT_TRUE(u.valueAt(1, 3).isNull());
  EXPECT_EQ(u.valueAt(2, 4).toInt(), 12);
}

// Each text fails at a different stage: splitting the line, converting a value, decoding the
// bytes. The error must name the file and the place, and the table must not change.
TEST(LCAFiles, TransportFileThatDoesNotReadSaysWhereAndChangesNothing) {
  QTemporaryDir dir;
  const struct {
    // Also serves as the file's name, so that the check below can search the error for it.
    const char* name;
    QByteArray bytes;
    const char* where;
  } cases[] = {
      {"short line", "{M};;{V};1;30;1;\r\n{M};;{V};1;\r\n", "line 2"},
      {"not a whole number", "{M};;{V};1;30;1;\r\n{M};;{V};1;3.5;1;\r\n", "line 2"},
      {"not UTF-8", "{M};caf\xE9;{V};1;30;1;\r\n", "UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir.filePath(QString::fromLatin1(c.name) + ".tsp");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    TMemTable t;
    DefineLCATable(t, TLCATableKind::Transports);
    t.appendRecord({"{KEEP}", "", "{V}", 1, 2, 3});
    QString error;
    EXPECT_FALSE(LoadTransportFile(file, t, &error));
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.name))) << error.toStdString();  // the file is named
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.where))) << error.toStdString();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.valueAt(0, 0).toString(), "{KEEP}");
  }
  TMemTable t;
  DefineLCATable(t, TLCATableKind::Transports);
  QString error;
  EXPECT_FALSE(LoadTransportFile(dir.filePath("missing.tsp"), t, &error));
  EXPECT_FALSE(error.isEmpty());
}

// The save into an existing folder comes first and shows that the leg itself can be written; the
// later failure is then due to the path.
TEST(LCAFiles, TransportFileSaveFailureReportsAndLeavesNoFile) {
  QTemporaryDir dir;
  TMemTable t;
  DefineLCATable(t, TLCATableKind::Transports);
  t.appendRecord({"{M}", "a;b", "{V}", 1, 30, 1});  // a delimiter inside a text is escaped, not lost
  const QString file = dir.filePath("legs.tsp");
  ASSERT_TRUE(SaveTransportFile(file, t));
  TMemTable back;
  DefineLCATable(back, TLCATableKind::Transports);
  ASSERT_TRUE(LoadTransportFile(file, back));
  EXPECT_EQ(back.valueAt(0, 1).toString(), "a;b");
  QString error;
  // The folder "missing" does not exist and the save does not create it, so there is nowhere to
  // write the file.
  EXPECT_FALSE(SaveTransportFile(dir.filePath("missing/legs.tsp"), t, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(dir.filePath("missing/legs.tsp")));
}

namespace {

// Three work types and three rooms with known values: surfaces 0, 100.5 and 201, areas 10, 20 and
// 30. Reading a quick estimate updates rows that exist and skips unknown work types, so the tables
// must be filled before LoadPredimXML is called.
struct PredimFixture {
  TMemTable works, premises;
  PredimFixture() {
    DefineLCATable(works, TLCATableKind::Ouvrages);
    DefineLCATable(premises, TLCATableKind::Premises);
    for (int id : {0, 1, 2}) {
      works.append();
      works.setValue("id", id);
      works.setValue("log_nbrooms", 3);
      works.setValue("surface", 100.5 * id);
      works.post();
    }
    for (int id : {1, 2, 3}) {
      premises.append();
      premises.setValue("id", id);
      // Rooms 1 and 2 belong to work type 1, room 3 to work type 2. The filters on id_ouvrage in
      // the tests rely on this split.
      premises.setValue("id_ouvrage", id == 3 ? 2 : 1);
      premises.setValue("id_local", QString("L0%1").arg(id));
      premises.setValue("area", 10.0 * id);
      premises.post();
    }
  }
};

}  // namespace

// Changes one work type, writes everything to text, and reads it into a second, unchanged fixture,
// first directly and then through a file.
TEST(LCAFiles, PredimRoundTrip) {
  PredimFixture a;
  a.works.locate("id", 1);
  a.works.edit();
  a.works.setValue("typ", 2);
  a.works.setValue("log_nbrooms", 5);
  a.works.setValue("adm_nb15", 7);
  a.works.setValue("frigo12", 0.25);
  a.works.post();
  // In order: norm, weather station and form factor, written as norm_id, meteo_id and fact_forme.
  const TPredimParams params{3, 4, 1.75};
  const QString text = SavePredimXML(params, a.works, a.premises);
  EXPECT_TRUE(text.startsWith("<predim ")) << text.toStdString();
  EXPECT_FALSE(text.contains('\n'));  // one line: it is stored in a key of the project file

  // A new fixture still has 3 in log_nbrooms for each work type, so the 5 expected below can come
  // from the text alone.
  PredimFixture b;
  TPredimParams read;
  ASSERT_TRUE(LoadPredimXML(text, read, &b.works, &b.premises));
  EXPECT_EQ(read, params);
  ASSERT_TRUE(b.works.locate("id", 1));
  EXPECT_EQ(b.works.field("typ").asInteger(), 2);
  EXPECT_EQ(b.works.field("log_nbrooms").asInteger(), 5);
  EXPECT_EQ(b.works.field("adm_nb15").asInteger(), 7);
  EXPECT_DOUBLE_EQ(b.works.field("frigo12").asFloat(), 0.25);
  ASSERT_TRUE(b.premises.locate("id", 3));
  EXPECT_DOUBLE_EQ(b.premises.field("area").asFloat(), 30);

  // through a "*.nrj" file
  QTemporaryDir dir;
  const QString nrj = dir.filePath("estimate.nrj");
  ASSERT_TRUE(SavePredimXMLFile(nrj, params, a.works, a.premises));
  PredimFixture c;
  TPredimParams fromFile;
  ASSERT_TRUE(LoadPredimXMLFile(nrj, fromFile, &c.works, &c.premises));
  EXPECT_EQ(fromFile, params);
  EXPECT_FALSE(LoadPredimXMLFile(dir.filePath("none.nrj"), fromFile, &c.works, &c.premises));
}

// The quick-estimate dialog filters both tables (the work types without "none", the rooms of the work type
// it shows). The text holds every work type and every room whatever the filters at saving and at reading,
// and the filters stay as they were.
TEST(LCAFiles, PredimRoundTripIgnoresTheTableFilters) {
  PredimFixture a;
  a.works.locate("id", 0);
  a.works.edit();
  a.works.setValue("adm_nb10", 4);
  a.works.post();
  a.works.locate("id", 2);
  a.works.edit();
  a.works.setValue("typ", 6);
  a.works.post();
  // Hides the two work types just changed, 0 and 2. If saving followed the filter, their values
  // would be missing from the text.
  a.works.setFilterText("id <> 0 and id <> 2");
  a.works.setFiltered(true);
  a.premises.setFilterText("id_ouvrage = 1");
  a.premises.setFiltered(true);
  const QString text = SavePredimXML(TPredimParams{1, 2, 1.5}, a.works, a.premises);
  EXPECT_TRUE(a.works.filtered());
  EXPECT_TRUE(a.premises.filtered());
  // Saving has to reach room 3 as well, yet afterwards the filter must again show just the two
  // rooms of work type 1.
  EXPECT_EQ(a.premises.recordCount(), 2);

  PredimFixture b;
  b.works.setFilterText("id <> 0");
  b.works.setFiltered(true);
  b.premises.setFilterText("id_ouvrage = 2");
  b.premises.setFiltered(true);
  TPredimParams read;
  ASSERT_TRUE(LoadPredimXML(text, read, &b.works, &b.premises));
  EXPECT_TRUE(b.works.filtered());
  EXPECT_TRUE(b.premises.filtered());
  EXPECT_EQ(b.works.recordCount(), 2);
  // The filters are lifted now that their state has been checked; otherwise locate could not be
  // relied on to reach the hidden rows.
  b.works.setFiltered(false);
  b.premises.setFiltered(false);
  struct Room {
    int id;
    double area;
  };
  for (const Room& r : {Room{1, 10}, Room{2, 20}, Room{3, 30}}) {
    SCOPED_TRACE(r.id);
    ASSERT_TRUE(b.premises.locate("id", r.id));
    EXPECT_DOUBLE_EQ(b.premises.field("area").asFloat(), r.area);
  }
  ASSERT_TRUE(b.works.locate("id", 0));
  EXPECT_EQ(b.works.field("adm_nb10").asInteger(), 4);
  ASSERT_TRUE(b.works.locate("id", 2));
  EXPECT_EQ(b.works.field("typ").asInteger(), 6);
}

// The calls share one fixture and one set of parameters, so the values expected after a failed
// reading partly come from the reading before it. Changing the order of the blocks changes the
// expected values.
TEST(LCAFiles, PredimReadingRules) {
  PredimFixture f;
  // Hides room 2, the one room the first text mentions; its area must be stored all the same.
  f.premises.setFilterText("id <> 2");
  f.premises.setFiltered(true);
  // Starting values that differ from the expected ones, so that parameters left untouched would be
  // noticed.
  TPredimParams p{1, 1, 9};
  // no fact_forme: 1; a room the text omits: area 0; an unknown work type is skipped; Equipment defaults
  ASSERT_TRUE(
      LoadPredimXML("<predim norm_id=\"2\"><Ouvrages><Ouvrage id=\"9\"/><Ouvrage id=\"2\"><Equipment/>"
                    "</Ouvrage></Ouvrages><Locaux><Local id=\"2\" area=\"5.5\"/></Locaux></predim>",
                    p, &f.works, &f.premises));
  // The text gives the norm alone: the missing weather station becomes 0 and the missing form
  // factor 1, instead of keeping the earlier 1 and 9.
  EXPECT_EQ(p, (TPredimParams{2, 0, 1}));
  EXPECT_TRUE(f.premises.filtered());
  f.premises.setFiltered(false);
  ASSERT_TRUE(f.premises.locate("id", 1));
  // The fixture gave this room an area of 10. Reading sets all rooms to 0 first, then fills in
  // those the text names.
  EXPECT_DOUBLE_EQ(f.premises.field("area").asFloat(), 0);
  ASSERT_TRUE(f.premises.locate("id", 2));
  EXPECT_DOUBLE_EQ(f.premises.field("area").asFloat(), 5.5);
  ASSERT_TRUE(f.works.locate("id", 2));
  EXPECT_EQ(f.works.field("log_nbrooms").asInteger(), 3);

  // a malformed number: false, and what was read before it stays (parameters, work types, the rooms
  // emptied and those read before); the room with the bad number and what follows it are not read
  EXPECT_FALSE(LoadPredimXML(
      "<predim norm_id=\"4\" meteo_id=\"7\"><Ouvrages><Ouvrage id=\"2\"><Equipment typ=\"6\"/></Ouvrage>"
      "</Ouvrages><Locaux><Local id=\"1\" area=\"12\"/><Local id=\"2\" area=\"x\"/><Local id=\"3\" "
      "area=\"4\"/>"
      "</Locaux></predim>",
      p, &f.works, &f.premises));
  EXPECT_EQ(p, (TPredimParams{4, 7, 1}));
  ASSERT_TRUE(f.works.locate("id", 2));
  EXPECT_EQ(f.works.field("typ").asInteger(), 6);
  EXPECT_TRUE(f.premises.filtered());
  f.premises.setFiltered(false);
  // Room 1 was read before the bad number. Room 2 holds it and room 3 follows it, so both stay at
  // the 0 set at the start, although the text gives room 3 an area of 4.
  for (const auto& [id, area] : {std::pair{1, 12.0}, std::pair{2, 0.0}, std::pair{3, 0.0}}) {
    ASSERT_TRUE(f.premises.locate("id", id));
    EXPECT_DOUBLE_EQ(f.premises.field("area").asFloat(), area) << id;
  }
  // a bad number inside a work type: the work type is not taken, the ones before it are
  EXPECT_FALSE(
      LoadPredimXML("<predim><Ouvrages><Ouvrage id=\"1\"><Equipment typ=\"3\"/></Ouvrage><Ouvrage "
                    "id=\"2\"><Equipment typ=\"5\" frigo3=\"1;5\"/></Ouvrage></Ouvrages></predim>",
                    p, &f.works, &f.premises));
  ASSERT_TRUE(f.works.locate("id", 1));
  EXPECT_EQ(f.works.field("typ").asInteger(), 3);
  ASSERT_TRUE(f.works.locate("id", 2));
  // Still the 6 of the previous reading and not the 5 of this text: the values of a work type are
  // stored after all of them have been converted, and "1;5" is not a number.
  EXPECT_EQ(f.works.field("typ").asInteger(), 6);
  ASSERT_TRUE(f.premises.locate("id", 1));
  EXPECT_DOUBLE_EQ(f.premises.field("area").asFloat(), 12) << "the rooms come after the work types";
  // text that does not parse changes nothing
  const TPredimParams before = p;
  // The element is not closed, so parsing fails before any parameter is taken, unlike the bad
  // numbers above.
  EXPECT_FALSE(LoadPredimXML("<predim norm_id=\"1\">", p, &f.works, &f.premises));
  EXPECT_EQ(p, before);
  // A well-formed text is refused as well when the table of work types is not given.
  EXPECT_FALSE(LoadPredimXML("<predim/>", p, nullptr, &f.premises));

  // the file form reports the same failure (not success), with the parameters read before the bad one
  QTemporaryDir dir;
  QFile nrj(dir.filePath("bad.nrj"));
  ASSERT_TRUE(nrj.open(QIODevice::WriteOnly));
  // The comma is not accepted as a decimal mark. The norm stands before the bad value, so it is
  // taken over, while the form factor keeps what it had.
  nrj.write("<?xml version=\"1.0\"?><predim norm_id=\"2\" fact_forme=\"1,2\"/>");
  nrj.close();
  EXPECT_FALSE(LoadPredimXMLFile(nrj.fileName(), p, &f.works, &f.premises));
  EXPECT_EQ(p.norm, 2);
  EXPECT_DOUBLE_EQ(p.factForm, before.factForm);
}

// A surface the user typed in the quick-estimate dialog is kept with the work (marked "surface_typed"); the
// other surfaces are the project's floor areas and are not read back, as readers that do not know the mark
// do.
TEST(LCAFiles, PredimKeepsTypedSurfacesOnly) {
  // Work type 2 gets a typed surface of 200 in place of the fixture's 201, a difference that shows
  // below which of the two was kept.
  PredimFixture a;
  ASSERT_TRUE(a.works.locate("id", 2));
  a.works.edit();
  a.works.setValue("surface", 200.0);
  a.works.setValue(PredimSurfaceTypedField(), true);
  a.works.post();
  const QString text = SavePredimXML(TPredimParams{0, 1, 1}, a.works, a.premises);
  EXPECT_EQ(text.count("surface_typed=\"1\""), 1) << text.toStdString();

  PredimFixture b;
  ASSERT_TRUE(b.works.locate("id", 1));
  b.works.edit();
  // Marks a row as typed before the reading. The text has no mark for work type 1, so reading must
  // remove this one, or a surface from the project would pass for a typed one.
  b.works.setValue(PredimSurfaceTypedField(), true);
  b.works.post();
  TPredimParams read;
  ASSERT_TRUE(LoadPredimXML(text, read, &b.works, &b.premises));
  struct Row {
    int id;
    double surface;
    bool typed;
  };
  // Work type 1 keeps the 100.5 of its own table and loses its mark. Work type 2 takes the 200 of
  // the text, where the table had 201, and gets the mark.
  for (const Row& r : {Row{0, 0, false}, Row{1, 100.5, false}, Row{2, 200, true}}) {
    ASSERT_TRUE(b.works.locate("id", r.id));
    EXPECT_DOUBLE_EQ(b.works.field("surface").asFloat(), r.surface) << r.id;
    EXPECT_EQ(b.works.field(PredimSurfaceTypedField()).asBoolean(), r.typed) << r.id;
  }
}

// No key is passed to the loader here, so it has to take it from the program's settings: first
// without the setting, then with it.
TEST(LCAFiles, KeyFromTheOptionFiles) {
  TMemTable meteo;
  DefineLCATable(meteo, TLCATableKind::Meteo);
  {
    FakeTharmelServices services;  // no key setting
    QString error;
    EXPECT_FALSE(LoadLCADataTable(predimPath() + "meteo.dat", meteo, true, false, &error));
    // The error names the missing setting, so that a user can tell it from a damaged file.
    EXPECT_TRUE(error.contains("LCADataKey")) << error.toStdString();
    QString value;
    ASSERT_TRUE(ReadCipherKeySetting(testsupport::programDir() + "/Vitrel.opt", TCipherKey::LCAData, value));
    // The value goes in as it stands in the option file. Converting it to the usable key is left
    // to the loader, whereas shippedKey does that step itself.
    services.SetConfString("LCADataKey", value, "keys");
    EXPECT_TRUE(LoadLCADataTable(predimPath() + "meteo.dat", meteo, true, false, &error))
        << error.toStdString();
  }
  EXPECT_GT(meteo.recordCount(), 0);
}

}  // namespace meImpacts_test_lcafiles
