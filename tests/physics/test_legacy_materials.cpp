// Old material blocks of older project files: reading the old keys, converting them into library records,
// and skipping damaged blocks with a message while the others load.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "TestPaths.h"
#include "uConstructionString.h"
#include "uHelpersGuid.h"
#include "uLegacyMaterials.h"
#include "uMaterialList.h"
#include "uProjectMaterials.h"

namespace physics_test_legacy_materials {

namespace {

// Day numbers (day 0 = 30 December 1899) worked out by hand: 1 January 2000 is day 36526.
constexpr double kJan1998 = 36526 - 365 - 365;        // 1999 and 1998 have 365 days
// Day numbers are whole, so the tests can compare dates with plain equality. This one is 36526 +
// 1096 = 37622.
constexpr double kJan2003 = 36526 + 366 + 365 + 365;  // 2000 is a leap year
// The ten years 2000 to 2009 hold three leap days: 36526 + 3650 + 3 = 40179.
constexpr double kJan2010 = 36526 + 10 * 365 + 3;     // 2000, 2004 and 2008 are leap years
// Red sits in the lowest byte and blue in the third, so Bgr(255, 160, 160) is 255 + 160 × 256 +
// 160 × 65536 = 10526975. The channels are not masked: each must stay within 0 to 255 or it spills
// into the next one.
constexpr qint32 Bgr(int r, int g, int b) {
  return qint32(r | (g << 8) | (b << 16));
}

// The length of 36 admits only the bare form, 32 hexadecimal digits with four hyphens. A GUID
// still in its braces has 38 characters and fails, so this also checks that braces were removed.
bool isGuid(const QString& s) {
  return s.size() == 36 && IsValidGUIDString(s, true);
}

// Covers the three forms of an old identifier. A number or a name becomes the old name and the
// record gets a new GUID, while a GUID is kept, without braces, and leaves the old name empty.
// Numbers up to 1550 give read-only records and 1551 does not. Text such as "12a", which starts
// with digits but is no number, is refused, and so is an empty identifier.
TEST(LegacyMaterials, IdentifiersGiveGuidOldNameAndReadOnly) {
  const QString guid = QStringLiteral("0D4C2B1A-9F8E-4D7C-8B6A-5F4E3D2C1B0A");
  struct Case {
    QString id;
    bool ok;
    QString id36;  // expected identifier, empty: a new GUID
    QString oldName;
    bool readOnly;
  } cases[] = {
      {"1234", true, "", "1234", true},
      {"1550", true, "", "1550", true},
      {"1551", true, "", "1551", false},
      {"7", true, "", "7", true},
      {"Brick-XL", true, "", "Brick-XL", false},
      {"{" + guid + "}", true, guid, "", false},
      {guid, true, guid, "", false},
      {"12a", false, "", "", false},
      {"", false, "", "", false},
  };
  for (const Case& c : cases) {
    TOldMaterialRec rec;
    QString error;
    // The block is empty here, so the identifier alone decides between success and refusal.
    ASSERT_EQ(ReadOldMaterialRec(c.id, {}, rec, error), c.ok) << c.id.toStdString();
    if (!c.ok) {
      EXPECT_TRUE(error.contains(c.id)) << error.toStdString();
      continue;
    }
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(isGuid(rec.id)) << rec.id.toStdString();
    if (!c.id36.isEmpty()) {
      // A newly made GUID cannot be predicted, so the exact value is compared only where the old
      // block brought one.
      EXPECT_EQ(rec.id, c.id36);
    }
    EXPECT_EQ(rec.OldName, c.oldName) << c.id.toStdString();
    EXPECT_EQ(rec.Readonly, c.readOnly) << c.id.toStdString();
    EXPECT_EQ(rec.Origin, matorgProjects);
  }
}

// Spec_Heat is divided by 3600 and rounded to three decimals: 900 gives 0.25, 1000 gives 0.2777…
// and so 0.278, 2500 gives 0.694. Text that is no number gives 0 without refusing the block. Codes
// 12 and 10000 fall back to January 1998, as does a missing Code2, and an unknown group name falls
// back to the "others" group. Spaces around the equals sign are accepted.
TEST(LegacyMaterials, ValuesOfTheOldKeys) {
  struct Case {
    QStringList block;
    long double thermCapa;
    double date;
    TMaterialsDBGroupKind group;
  } cases[] = {
      {{"Spec_Heat=900", "Code2=1111111", "GroupName=_ORG_INS"}, 0.25L, kJan2003, mdbGrpInsulation},
      {{"Spec_Heat = 1000", "Code2=12", "GroupName=_stone"}, 0.278L, kJan1998, mdbGrpStone},
      {{"Spec_Heat=2500", "Code2=2010", "GroupName=_Gypsum"}, 0.694L, kJan2010, mdbGrpCovering},
      {{"Code2=10000", "GroupName=_Trans_Ins"}, 0, kJan1998, mdbGrpGlas},
      {{"Spec_Heat=abc", "GroupName=Bricks"}, 0, kJan1998, mdbGrpOthers},
  };
  for (const Case& c : cases) {
    TOldMaterialRec rec;
    QString error;
    ASSERT_TRUE(ReadOldMaterialRec("1234", c.block, rec, error)) << error.toStdString();
    // The tolerance is far below the third decimal, so an unrounded 1000 / 3600 would fail against
    // 0.278.
    EXPECT_NEAR(double(rec.Therm_capa), double(c.thermCapa), 1e-12) << c.block.join('|').toStdString();
    EXPECT_EQ(rec.date, c.date) << c.block.join('|').toStdString();
    EXPECT_EQ(rec.GroupKind, c.group) << c.block.join('|').toStdString();
  }
}

// Colour 15 and fill 6 are still accepted while 16 and 7 are not. Unlike a bad Spec_Heat, a
// negative, fractional or non-numeric index refuses the whole block.
TEST(LegacyMaterials, ColourAndFillIndexesInsideTheirTablesOnly) {
  struct Case {
    const char* color;
    const char* fill;
    bool ok;
    qint32 bgr;
    qint32 brush;
  } cases[] = {
      {nullptr, nullptr, true, Bgr(128, 128, 128), hatchClear},
      {"9", "0", true, Bgr(160, 160, 255), hatchClear},
      {"15", "6", true, Bgr(255, 255, 255), hatchDiagCross},
      {"4", "3", true, Bgr(255, 128, 128), hatchFDiagonal},
      {"16", "0", false, 0, 0},
      {"-1", "0", false, 0, 0},
      {"blue", "0", false, 0, 0},
      {"0", "7", false, 0, 0},
      {"0", "2.5", false, 0, 0},
  };
  for (const Case& c : cases) {
    QStringList block{"Conductivity=0.5"};
    // A null pointer leaves the key out of the block altogether, so the first row tests the
    // defaults, mid grey and no hatch, rather than an empty value.
    if (c.color) block << QStringLiteral("BackQBColor=") + c.color;
    if (c.fill) block << QStringLiteral("FillCStyle=") + c.fill;
    TOldMaterialRec rec;
    QString error;
    ASSERT_EQ(ReadOldMaterialRec("1234", block, rec, error), c.ok) << block.join('|').toStdString();
    if (!c.ok) {
      EXPECT_FALSE(error.isEmpty());
      continue;
    }
    EXPECT_EQ(rec.Color, c.bgr) << block.join('|').toStdString();
    EXPECT_EQ(rec.BrushStyle, c.brush) << block.join('|').toStdString();
  }
}

// An emissivity is a fraction from 0 to 1; a value outside is brought to the nearer end and the record says
// so, so that the material (and every construction of the old project that uses it) still comes in.
TEST(LegacyMaterials, EmissivityOutsideZeroToOneIsBroughtIntoRange) {
  const struct {
    const char* value;
    double read;
    bool noticed;
  } cases[] = {{"0.9", 0.9, false}, {"0", 0, false},   {"1", 1, false},
               {"90", 1, true},     {"-0.1", 0, true}, {"1.01", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TOldMaterialRec rec;
    QString error;
    ASSERT_TRUE(ReadOldMaterialRec("1234", {"Conductivity=0.5", QStringLiteral("Emissivity=") + c.value}, rec,
                                   error));
    // A corrected value is no failure: the call succeeds, the error stays empty and the remark
    // goes to Notice instead. Note that 90 becomes 1, not 0.9, as it is not read as a percentage.
    EXPECT_TRUE(error.isEmpty());
    EXPECT_DOUBLE_EQ(double(rec.Emissivity), c.read);
    if (c.noticed)
      EXPECT_EQ(
          rec.Notice,
          QString::fromUtf8("l'émissivité \"%1\" est hors de 0 à 1, %2 est pris").arg(c.value).arg(c.read));
    else
      EXPECT_TRUE(rec.Notice.isEmpty());
  }
}

// The empty French entry does not count as a name, so the trimmed "Brick" is the first one and
// fills French and German. Italian has its own text and keeps it.
TEST(LegacyMaterials, FirstNameFillsTheMissingOnes) {
  TOldMaterialRec rec;
  QString error;
  ASSERT_TRUE(
      ReadOldMaterialRec("1234", {"display-fr=", "display-en= Brick ", "display-it=Mattone"}, rec, error));
  EXPECT_EQ(rec.NameFr, "Brick");
  EXPECT_EQ(rec.NameEn, "Brick");
  EXPECT_EQ(rec.NameDe, "Brick");
  EXPECT_EQ(rec.NameIt, "Mattone");
}

// A registry over empty temporary folders.
struct Folders {
  // The temporary folder is deleted with this object, so a Folders must outlive the registries
  // that work in it.
  QTemporaryDir dir;
  QString main, cust;
  Folders() {
    main = dir.path() + "/main/";
    cust = dir.path() + "/cust/";
    QDir().mkpath(main);
    QDir().mkpath(cust);
  }
};

// Gives an empty string if the file cannot be opened, which the caller has to check before using
// the text.
QString fixture() {
  QFile f(testsupport::fixturesDir() + "/legacy/old-materials.txt");
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The text is taken by value because the stream needs a modifiable string. The caller can
// therefore pass the same text again for a second reading.
int load(TMaterialList& list, QString text, int& added, QStringList& messages) {
  QTextStream in(&text);
  QStringList newIds;
  const int n = loadFromProjectFile(list, in, false, newIds, added, &messages);
  EXPECT_TRUE(newIds.isEmpty());
  return n;
}

TEST(LegacyMaterials, OldBlocksOfAProjectConvertAndDamagedOnesAreReported) {
  Folders f;
  const QString text = fixture();
  ASSERT_FALSE(text.isEmpty());
  TMaterialList list(f.main, f.cust, nullptr, nullptr);
  list.LoadFromDirectories(nullptr);
  int added = -1;
  QStringList messages;
  // The result counts blocks, not successes: four are added and three are refused, which makes
  // seven.
  EXPECT_EQ(load(list, text, added, messages), 7);
  EXPECT_EQ(added, 4);  // 1234, 1551, Brick-XL and the composite
  ASSERT_EQ(messages.size(), 3) << messages.join('\n').toStdString();
  EXPECT_TRUE(messages[0].contains("12a"));
  EXPECT_TRUE(messages[1].contains("1700") && messages[1].contains("16"));
  EXPECT_TRUE(messages[2].contains("1701") && messages[2].contains("7"));

  // The material is looked up by its old number although its own identifier is now a GUID. This
  // works through the alias kept on its layer, checked below.
  const TMaterial* brick = list.FindMaterial("1234");
  ASSERT_NE(brick, nullptr);
  EXPECT_TRUE(isGuid(brick->id()));
  EXPECT_NEAR(double(brick->Conductivity()), 0.44, 1e-12);
  EXPECT_NEAR(double(brick->Density()), 1100, 1e-9);
  EXPECT_NEAR(double(brick->Therm_capa()), 0.25, 1e-12);
  EXPECT_NEAR(double(brick->Mu_Min()), 5, 1e-12);
  EXPECT_NEAR(double(brick->Mu_Max()), 10, 1e-12);
  EXPECT_NEAR(double(brick->Emissivity()), 0.9, 1e-12);
  EXPECT_NEAR(double(brick->FixedThickness()), 0.15, 1e-12);
  EXPECT_EQ(brick->Color(), Bgr(255, 160, 160));
  EXPECT_EQ(brick->GroupKind(), mdbGrpMasonry);
  EXPECT_EQ(brick->Date(), kJan2003);
  EXPECT_TRUE(brick->Locked());
  const TSimpleMaterialDB* brickDB = brick->ParentMaterial();
  ASSERT_NE(brickDB, nullptr);
  EXPECT_EQ(brickDB->information()->BrushStyle, hatchBDiagonal);  // the drawing takes the group's hatch
  EXPECT_EQ(brickDB->GetDisplayName("", ""), "Brique terre cuite");
  EXPECT_EQ(brickDB->GetDisplayName("", "de"), "Backstein");
  EXPECT_EQ(brickDB->GetDisplayName("", "en"), "Brick");
  // French, German and English remain. Asking for a name the record does not hold falls back to
  // another language, so leaving out the equal Italian one loses nothing.
  EXPECT_EQ(brickDB->information()->Names.size(), 3u);  // the Italian name equals the French one
  const TOMatdb_layer* layer = brickDB->GetLayer(0);
  EXPECT_EQ(layer->id, brickDB->id);
  EXPECT_EQ(layer->aliases, "1234");
  EXPECT_EQ(layer->displayorder, kOldMaterialLayerOrder);
  ASSERT_NE(layer->GetPhysicalInfo(""), nullptr);
  EXPECT_NEAR(double(layer->GetPhysicalInfo("")->Porosity), 0.3, 1e-12);
  EXPECT_NEAR(double(layer->GetThermalInfo("")->Allwd_Moisture), 2.5, 1e-12);
  EXPECT_TRUE(brickDB->information()->kindUsages().all());

  const TMaterial* wool = list.FindMaterial("1551");
  ASSERT_NE(wool, nullptr);
  EXPECT_NEAR(double(wool->Therm_capa()), 0.278, 1e-12);
  EXPECT_EQ(wool->GroupKind(), mdbGrpInsulation);
  EXPECT_EQ(wool->Date(), kJan2010);
  EXPECT_EQ(wool->Color(), Bgr(128, 128, 128));
  EXPECT_EQ(wool->ParentMaterial()->information()->BrushStyle, hatchClear);
  EXPECT_FALSE(wool->Locked());
  // The emissivity lives in this optional part of the layer, so a block without one must leave it
  // null and not filled with a zero.
  EXPECT_EQ(wool->ParentMatLayer()->GetOtherInfo(""), nullptr);  // no emissivity given

  const TMaterial* xl = list.FindMaterial("Brick-XL");
  ASSERT_NE(xl, nullptr);
  EXPECT_EQ(xl->ParentMaterial()->GetDisplayName("", ""), "Brick XL");
  EXPECT_EQ(xl->Date(), kJan1998);
  EXPECT_FALSE(xl->Locked());
  for (const char* bad : {"12a", "1700", "1701"}) EXPECT_EQ(list.FindMaterial(bad), nullptr) << bad;

  // The composite: a construction of the user library with the two materials the registry knows.
  int listId = -1;
  // The cast gives null if the name leads to a simple material, and listId receives the index of
  // the library where the record was found.
  auto* wall = dynamic_cast<TConstructionMaterialDB*>(list.FindMaterialDB("MYWALL", listId, true));
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(listId, list.UserDBIdx());
  EXPECT_TRUE(isGuid(wall->id));
  // Both names must lead to the very same object, not to two copies.
  EXPECT_EQ(list.FindMaterialDB("OLDWALL", listId, true), wall);
  EXPECT_EQ(wall->construction()->consref, "W-01");
  EXPECT_FALSE(wall->readonly);
  EXPECT_EQ(wall->GetDisplayName("", "de"), "Alte Wand");
  EXPECT_EQ(wall->GetDisplayName("", "it"), "Mur ancien");
  TMatSections sections;
  // The stored construction is text, so it is parsed back against the registry. Comparing pointers
  // below shows that its layers resolve to the materials converted from the same project.
  ASSERT_TRUE(StrToMatSections(&list, wall->construction()->Construction, sections));
  ASSERT_EQ(sections.size(), 1u);
  ASSERT_EQ(sections[0].layers.size(), 2u);
  EXPECT_EQ(sections[0].layers[0].material, brick);
  EXPECT_EQ(sections[0].layers[1].material, wool);
  EXPECT_NEAR(double(sections[0].layers[1].Thickness), 0.12, 1e-12);

  // The same project read again adds nothing; its damaged blocks are reported again.
  messages.clear();
  // The old names are already known to the registry. Without that check each reading would make
  // new GUIDs and duplicate the materials.
  EXPECT_EQ(load(list, text, added, messages), 7);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(messages.size(), 3);

  // What was added was saved: a registry started afresh finds it.
  TMaterialList again(f.main, f.cust, nullptr, nullptr);
  // The test itself never calls a save, so whatever this second registry finds in the same folders
  // was written during the loading above.
  again.LoadFromDirectories(nullptr);
  EXPECT_NE(again.FindMaterial("1234"), nullptr);
  EXPECT_NE(again.FindMaterialDB("MYWALL", listId, true), nullptr);
}

}  // namespace

}  // namespace physics_test_legacy_materials
