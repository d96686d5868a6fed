// Bounded, deterministic mutation runs over the readers of the LCA reference data: enciphered tables,
// the category tree, the user transports, the quick-estimate XML and the preferences. Each reader must
// either succeed or fail cleanly (false, or its documented exception) and leave its table usable.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <exception>
#include <random>

#include "ByteMutation.h"
#include "TestPaths.h"
#include "uCipherKeys.h"
#include "uHelpers.h"
#include "uHelpersXml.h"
#include "uLCAFiles.h"
#include "uLCAPrefs.h"
#include "uMemTable.h"
#include "uuue.h"

namespace meImpacts_fuzz_lcafiles {

namespace {

// The pool holds XML delimiters, field separators, line breaks and number characters, so that
// edits tend to hit the syntax the readers parse. The generator is passed by reference and moves
// on with each call: adding or reordering calls changes every later input of the run.
QByteArray mutate(const QByteArray& in, std::mt19937& rng) {
  static const char pool[] = "<>/=\"';%\n\r{}-.,0123456789eE aZ";
  return fuzzsupport::MutateBytes(in, rng, pool);
}

// Reads the LCA data key from the options file in the program folder; an empty result makes the
// caller fall back to a key of its own.
QByteArray key() {
  QString value;
  ReadCipherKeySetting(testsupport::programDir() + "/Vitrel.opt", TCipherKey::LCAData, value);
  return CipherKeyTextFromSetting(TCipherKey::LCAData, value);
}

}  // namespace

TEST(LCAFilesFuzz, EncipheredTables) {
  const QByteArray k = key().isEmpty() ? QByteArray("fuzz") : key();
  // Row 2 has six semicolons against the header's five; the extra one follows a percent sign.
  const QByteArray plain =
      "id;station;oea;ponderation;suppl_clim;\n1;Bern;1.05;1;2;\n2;Davos%;x;1.35;1.1;12;\n3;Sion;0.97;1;0;\n";
  QTemporaryDir dir;
  const QString file = dir.filePath("t.dat");
  std::mt19937 rng(20261213);
  TMemTable t;
  DefineLCATable(t, TLCATableKind::Meteo);
  // Even runs damage the text and then encipher it, so the damage reaches the table parser; odd
  // runs damage the cipher text. The table is shared by all runs, so a load can meet rows left by
  // earlier ones.
  for (int i = 0; i < 1500; ++i) {
    // mutate either the plain text before enciphering or the cipher text itself
    const QByteArray bytes =
        (i % 2) ? mutate(EncryptBytesWithKey(plain, k), rng) : EncryptBytesWithKey(mutate(plain, rng), k);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    const int before = t.recordCount();
    QString error;
    // The flag's period of 3 against the input's period of 2 gives all four pairings within six
    // runs: run 0 is plain text with true, run 3 cipher text with true.
    const bool ok = LoadLCADataTable(file, t, i % 3 == 0, false, &error, k);
    if (!ok) {
      EXPECT_FALSE(error.isEmpty());
      EXPECT_EQ(t.recordCount(), before);
    }
    // Keeps the shared table small over the 1500 runs; the count is read afresh before the next
    // load.
    if (t.recordCount() > 200) t.emptyTable();
  }
}

TEST(LCAFilesFuzz, XmlReaders) {
  std::mt19937 rng(7);
  QTemporaryDir dir;
  const QByteArray transports =
      "<userTransports><transport id_mat=\"{A}\" id_vehicle=\"{B}\" no=\"2\" distance=\"12.5\" loss=\"1\"/>"
      "<transport no=\"1E3\"/></userTransports>";
  const QByteArray predim =
      "<predim meteo_id=\"1\" norm_id=\"2\" fact_forme=\"1.2\"><Ouvrages><Ouvrage id=\"1\" "
      "surface=\"0\"><Equipment "
      "typ=\"1\" log_nbrooms=\"3\" frigo1=\"0.5\"/></Ouvrage></Ouvrages><Locaux><Local id=\"1\" "
      "id_Ouvrage=\"1\" "
      "id_Local=\"L01\" area=\"12.5\"/></Locaux></predim>";
  const QByteArray categ =
      "<r><categories><a id=\"1\" name=\"x\"><b id=\"1.1\" name=\"y\"><c id=\"1.1.1\" "
      "name=\"z\"/></b></a></categories></r>";
  const QByteArray prefs = SaveLCAPrefsToBytes(DefaultLCAPrefs());

  TMemTable tr, works, premises, cat;
  DefineLCATable(tr, TLCATableKind::Transports);
  DefineLCATable(works, TLCATableKind::Ouvrages);
  DefineLCATable(premises, TLCATableKind::Premises);
  DefineLCATable(cat, TLCATableKind::Categ);
  // These rows carry the ids that the unmutated predim text refers to: 1, and 1 with L01.
  works.appendRecord({1});
  premises.appendRecord({1, 1, "L01"});

  for (int i = 0; i < 1500; ++i) {
    const int before = tr.recordCount();
    // Only these two exceptions count as a refusal, and neither may leave rows behind; any other
    // type escapes and fails the test.
    try {
      LoadUserTransportsFromXML(QString::fromUtf8(mutate(transports, rng)), tr);
    } catch (const EXMLError&) {
      EXPECT_EQ(tr.recordCount(), before);
    } catch (const EConvertError&) {
      EXPECT_EQ(tr.recordCount(), before);
    }

    TPredimParams p;
    // The result is ignored, because both tables must keep their single row whether the load
    // succeeds or not.
    LoadPredimXML(QString::fromUtf8(mutate(predim, rng)), p, &works, &premises);
    EXPECT_EQ(works.recordCount(), 1);
    EXPECT_EQ(premises.recordCount(), 1);

    QFile f(dir.filePath("c.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(mutate(categ, rng));
    f.close();
    // Nothing is asserted here or for the preferences: these calls fail the test only by crashing
    // or throwing.
    LoadCategoriesXML(f.fileName(), cat);

    TLCAPrefs pr;
    LoadLCAPrefsFromBytes(pr, mutate(prefs, rng));
  }
}

}  // namespace meImpacts_fuzz_lcafiles
