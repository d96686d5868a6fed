// The filters of the material search as plain functions: the material test over a table of cases, the
// settings text written and read back (with escapes), its reading rules, and the facts taken from the
// shipped library's materials.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TestPaths.h"
#include "uHelpers.h"
#include "uMaterialFilter.h"
#include "uMaterialList.h"
#include "uTranslater.h"

namespace {

// The baseline material for the tests. "WOOL" occurs only in the name, "12-C" only in the record
// identifier and "Y-7" only in the layer identifier, so each name-part row of the table proves one
// field on its own. The fire resistance is left unset, which the "undefined: empty property" row
// relies on.
TMaterialFilterFacts wool() {
  TMaterialFilterFacts f;
  f.name = "ROCK WOOL";
  f.recordId = "AB12-CD";
  f.layerId = "LAY-77";
  f.reference = "Custom";
  f.country = "CH";
  f.group = 3;
  f.fixedThickness = 0.1L;
  f.conductivity = 0.035L;
  f.muMean = 1.5L;
  f.usages.set(matdbForWall);
  f.hasSecurity = true;
  f.fireComb = "6q";
  return f;
}

// The position of each entry matters, because tests check and uncheck by index: 0 is "undefined"
// with an empty code, 5 is "6q". Text and code differ ("Comb 6q" against "6q"): the settings text
// carries the first, while the material test compares the second.
TFilterCheckList fireCombList() {
  TFilterCheckList l;
  l.add("undefined", QString(""));
  for (const char* code : {"3", "4", "5", "5_200C", "6q", "6"}) l.add(QString("Comb ") + code, code);
  return l;
}

// Bounds as typed, in millimetres, whereas the filter holds metres: 20 becomes 0.02. A bound of 0
// is no bound, so boundsMM(0, 20) limits only the upper side.
TMaterialFilterControls boundsMM(double minMM, double maxMM) {
  TMaterialFilterControls c;
  c.thickMinMM = minMM;
  c.thickMaxMM = maxMM;
  return c;
}

}  // namespace

// Each row starts from an open filter and the wool facts, then changes one or both. Where only the
// filter changes, the expected result follows from the values in wool(): its thickness is 0.1, so
// a minimum of 0.1 passes and one of 0.12 does not.
TEST(MaterialFilter, MaterialTestTable) {
  using F = TMaterialFilter;
  const struct {
    const char* what;
    std::function<void(F&)> filter;
    std::function<void(TMaterialFilterFacts&)> facts;
    bool passes;
  } cases[] = {
      {"no filter", [](F&) {}, nullptr, true},
      {"thickness min equal", [](F& f) { f.thickMin = 0.1L; }, nullptr, true},
      {"thickness max equal", [](F& f) { f.thickMax = 0.1L; }, nullptr, true},
      {"thickness below min", [](F& f) { f.thickMin = 0.12L; }, nullptr, false},
      {"thickness above max", [](F& f) { f.thickMax = 0.08L; }, nullptr, false},
      // A library stores 20 mm as the double nearest 0.02 m; typed bounds of 20 mm include it.
      {"library thickness at a typed max", [](F& f) { f = MaterialFilterFromControls(boundsMM(0, 20)); },
       [](TMaterialFilterFacts& m) { m.fixedThickness = 0.02; }, true},
      {"library thickness at a typed min", [](F& f) { f = MaterialFilterFromControls(boundsMM(20, 0)); },
       [](TMaterialFilterFacts& m) { m.fixedThickness = 0.02; }, true},
      {"a tenth of a millimetre above a typed max",
       [](F& f) { f = MaterialFilterFromControls(boundsMM(0, 20)); },
       [](TMaterialFilterFacts& m) { m.fixedThickness = 0.0201; }, false},
      {"no fixed thickness passes any bound", [](F& f) { f.thickMin = 0.5L; },
       [](TMaterialFilterFacts& m) { m.fixedThickness = 0; }, true},
      {"other group", [](F& f) { f.group = 4; }, nullptr, false},
      {"same group", [](F& f) { f.group = 3; }, nullptr, true},
      {"other country", [](F& f) { f.country = "DE"; }, nullptr, false},
      {"country ignoring case", [](F& f) { f.country = "ch"; }, nullptr, true},
      {"no country passes", [](F& f) { f.country = "DE"; },
       [](TMaterialFilterFacts& m) { m.country.clear(); }, true},
      {"name part", [](F& f) { f.name = "WOOL"; }, nullptr, true},
      {"record identifier part", [](F& f) { f.name = "12-C"; }, nullptr, true},
      {"layer identifier part", [](F& f) { f.name = "Y-7"; }, nullptr, true},
      {"name missing", [](F& f) { f.name = "GLASS"; }, nullptr, false},
      {"mu must be greater", [](F& f) { f.muMeanGT = 1.5L; }, nullptr, false},
      {"mu greater", [](F& f) { f.muMeanGT = 1.4L; }, nullptr, true},
      {"conductivity must be smaller", [](F& f) { f.conductivityLT = 0.035L; }, nullptr, false},
      {"conductivity smaller", [](F& f) { f.conductivityLT = 0.04L; }, nullptr, true},
      {"other usage",
       [](F& f) {
         // The loop hands over a filter with every usage bit set, so the bits must be cleared
         // before one usage can restrict anything.
         f.usages.reset();
         f.usages.set(matdbForRoof);
       },
       nullptr, false},
      {"empty usage set passes",
       [](F& f) {
         // The same roof-only filter that hides the wall material in the row above; here the
         // material names no usage at all, and that counts as fitting every usage.
         f.usages.reset();
         f.usages.set(matdbForRoof);
       },
       [](TMaterialFilterFacts& m) { m.usages.reset(); }, true},
      {"no longer sold", [](F&) {}, [](TMaterialFilterFacts& m) { m.stillForSale = false; }, false},
      {"no longer sold shown", [](F& f) { f.notForSale = true; },
       [](TMaterialFilterFacts& m) { m.stillForSale = false; }, true},
      {"LCA only without LCA", [](F& f) { f.onlyLCA = true; }, nullptr, false},
      {"LCA only with LCA", [](F& f) { f.onlyLCA = true; }, [](TMaterialFilterFacts& m) { m.hasLCA = true; },
       true},
      {"other reference", [](F& f) { f.references = {"GENERIC"}; }, nullptr, false},
      {"reference ignoring case", [](F& f) { f.references = {"CUSTOM"}; }, nullptr, true},
      {"fire class listed",
       [](F& f) {
         // The three values are active, undefined and the listed codes. The material carries "6q"
         // and the list "6Q", so the row also shows that case does not count.
         f.fireComb = {true, false, {"5", "6Q"}};
       },
       nullptr, true},
      {"fire class not listed",
       [](F& f) {
         f.fireComb = {true, false, {"5"}};
       },
       nullptr, false},
      {"undefined: material with a class",
       [](F& f) {
         f.fireComb = {true, true, {}};
       },
       nullptr, false},
      {"undefined: material without group",
       [](F& f) {
         // The material keeps its class "6q" here, yet it passes as undefined: without the
         // security group the class value is not considered.
         f.fireComb = {true, true, {}};
       },
       [](TMaterialFilterFacts& m) { m.hasSecurity = false; }, true},
      {"undefined: empty property",
       [](F& f) {
         // The security group is present but this one property is empty, which is the second way
         // for a material to count as undefined.
         f.fireRes = {true, true, {}};
       },
       nullptr, true},
      {"preselected passes everything",
       [](F& f) {
         // The address is only an identity to compare, with no object behind it, so the material
         // test must not dereference it. Group 9 and the name "NOTHING" would each reject the
         // wool, which shows that the preselected material is let through ahead of the other
         // conditions.
         f.preselected = reinterpret_cast<const TMaterial*>(0x10);
         f.group = 9;
         f.name = "NOTHING";
       },
       [](TMaterialFilterFacts& m) { m.material = reinterpret_cast<const TMaterial*>(0x10); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMaterialFilter f;
    // With all usages allowed, the usage test cannot decide a row unless that row narrows it. Rows
    // that build the filter from controls replace this object entirely, usages included.
    f.usages.set();
    c.filter(f);
    TMaterialFilterFacts m = wool();
    // A row with nullptr holds an empty std::function; calling it would throw, so such a row keeps
    // the wool unchanged.
    if (c.facts) c.facts(m);
    EXPECT_EQ(MaterialPassesFilter(m, f), c.passes);
  }
}

TEST(MaterialFilter, ControlsBecomeTheFilterAndAnyCheckedFireClassRestricts) {
  TMaterialFilterControls c;
  // The surrounding blanks and the tab are trimmed and the rest is put in upper case, which is the
  // form the facts use for names and identifiers.
  c.name = "  wool\t";
  c.thickMinMM = 20;
  c.usageIndex = usageEntryFloor;
  c.fireComb = fireCombList();
  TMaterialFilter f = MaterialFilterFromControls(c);
  EXPECT_EQ(f.name, "WOOL");
  EXPECT_DOUBLE_EQ(double(f.thickMin), 0.02);
  // Counting the bits as well proves that choosing one usage leaves no other usage allowed.
  EXPECT_TRUE(f.usages.test(matdbForFloor) && f.usages.count() == 1);
  EXPECT_FALSE(f.fireComb.active);  // nothing checked right after opening
  // Every entry checked restricts too: a material of a class none of the entries names is hidden, one
  // without class passes through "undefined".
  c.fireComb.setAll(true);
  TMaterialFilterFacts m = wool();
  m.fireComb = "7";
  // The other controls are opened again so that the fire class alone decides below. The floor
  // usage in particular would hide this wall-only material whatever its class.
  c.thickMinMM = 0;
  c.name.clear();
  c.usageIndex = usageEntryAll;
  f = MaterialFilterFromControls(c);
  EXPECT_TRUE(f.fireComb.active && f.fireComb.undefined);
  EXPECT_FALSE(MaterialPassesFilter(m, f));
  m.fireComb.clear();
  EXPECT_TRUE(MaterialPassesFilter(m, f));
  m.fireComb = "6q";
  EXPECT_TRUE(MaterialPassesFilter(m, f));
  // One entry less still leaves the list active, so a material of exactly that class is now
  // hidden.
  c.fireComb.checked[5] = false;  // "6q" unchecked
  EXPECT_FALSE(MaterialPassesFilter(m, MaterialFilterFromControls(c)));
  // "Effacer filtre" (an empty settings text) unchecks the class lists: nothing hidden by class.
  FilterSettingsFromText(QString(), c);
  EXPECT_EQ(c.fireComb.checkedCount(), 0);
  m.fireComb = "7";
  EXPECT_TRUE(MaterialPassesFilter(m, MaterialFilterFromControls(c)));
  // Every reference checked: a material whose reference is not listed (none, or made since) still shows.
  for (const char* r : {"Generic", "Producer"}) c.references.add(r);
  // References differ from the class lists here: a fully checked reference list does not restrict,
  // whereas a fully checked class list does.
  c.references.setAll(true);
  m.reference.clear();
  EXPECT_TRUE(MaterialPassesFilter(m, MaterialFilterFromControls(c)));
  // As soon as one reference is unchecked the list restricts, and a material with an empty
  // reference is then hidden, unlike one with an empty country.
  c.references.checked[1] = false;
  EXPECT_FALSE(MaterialPassesFilter(m, MaterialFilterFromControls(c)));
}

TEST(MaterialFilter, SettingsTextRoundTripsWithEscapes) {
  TMaterialFilterControls c;
  // Quotes, a comma and a bar in one name: the whole item is put in quotes and its inner quotes
  // are doubled, while the bar stays as it is because the name is not a list.
  c.name = "laine \"de\" roche, 3|4";
  c.thickMinMM = 20;
  c.thickMaxMM = 100.5;
  c.conductivityLT = 0.04;
  c.muMeanGT = 2;
  c.usageIndex = usageEntryDoor;
  for (const char* r : {"Custom", "Big Co, Ltd|x", "100% Wood"}) c.references.add(r);
  // One flag per entry in the order added: "Custom" is left out of the written text and the two
  // names with special characters go in.
  c.references.checked = {false, true, true};
  c.fireComb = fireCombList();
  c.fireComb.checked[0] = c.fireComb.checked[5] = true;
  c.fireSmoke = fireCombList();  // all checked: a class list restricts, so it is written
  c.fireSmoke.setAll(true);
  // The group number and its index differ on purpose: index 3 holds number 7, so the text shows
  // which of the two is stored.
  c.groupNumbers = {kNoGroupFilter, 4, 0, 7, 1, 3, 5, 6, 8};
  c.groupIndex = 3;
  c.countries = {QString(), "CH", "DE"};
  c.countryIndex = 2;
  c.notForSale = true;
  const QString text = FilterSettingsToText(c);
  // Inside a list the bar separates entries, so blank, comma and bar are written as %x and their
  // hex code, and a percent sign is doubled. "100% Wood" thus becomes "100%%" followed by
  // "%x20Wood".
  EXPECT_TRUE(text.contains(",ref=Big%x20Co%x2C%x20Ltd%x7Cx|100%%%x20Wood,")) << text.toStdString();
  EXPECT_TRUE(text.startsWith("\"Na=laine \"\"de\"\" roche, 3|4\",")) << text.toStdString();
  // Group and country are stored by number and code, not by index, so they can be found again when
  // the entries stand in another order. A switch that is off is still written, as 0.
  EXPECT_TRUE(text.contains("grp=7,cy=DE,nfs=1,lca=0")) << text.toStdString();
  EXPECT_TRUE(text.contains("fireSmoke=undefined|Comb%x203|")) << text.toStdString();
  EXPECT_FALSE(text.contains("fireRes"));  // nothing checked: left out
  EXPECT_FALSE(text.contains("ecoProduct"));

  // The copy keeps the entry lists, since the text only names entries and reading looks them up in
  // lists that already exist. The values are then changed so that reading has to restore them.
  TMaterialFilterControls back = c;
  back.name.clear();
  back.thickMinMM = back.thickMaxMM = back.conductivityLT = back.muMeanGT = 0;
  back.usageIndex = back.groupIndex = back.countryIndex = 0;
  back.references.setAll(false);
  back.fireComb.setAll(false);
  back.fireSmoke.setAll(false);
  back.notForSale = true;
  // Set against the stored "lca=0", so reading must switch it off as well as on.
  back.onlyLCA = true;
  FilterSettingsFromText(text, back);
  EXPECT_EQ(back.name, c.name);
  EXPECT_EQ(back.thickMinMM, 20);
  EXPECT_EQ(back.thickMaxMM, 100.5);
  EXPECT_EQ(back.conductivityLT, 0.04);
  EXPECT_EQ(back.muMeanGT, 2);
  EXPECT_EQ(back.usageIndex, usageEntryDoor);
  EXPECT_EQ(back.references.checked, c.references.checked);
  EXPECT_EQ(back.fireComb.checked, c.fireComb.checked);
  EXPECT_EQ(back.fireSmoke.checkedCount(), back.fireSmoke.count());
  EXPECT_EQ(back.groupIndex, 3);
  EXPECT_EQ(back.countryIndex, 2);
  EXPECT_TRUE(back.notForSale);
  EXPECT_FALSE(back.onlyLCA);
  // Writing the restored controls again must give the identical text, which covers all stored
  // settings at once.
  EXPECT_EQ(FilterSettingsToText(back), text);
}

TEST(MaterialFilter, SettingsTextReadingRules) {
  // The expected values are entry indexes, while the text holds group numbers and country codes:
  // "grp=4" expects index 1, because number 4 stands there in the list.
  const struct {
    const char* text;
    int usage, group, country;
  } cases[] =
      {
          {"Ki=7", usageEntryAll, 0, 0},   // not below the number of entries
          {"Ki=-1", usageEntryAll, 0, 0},  // negative
          {"Ki=x,grp=x", usageEntryAll, 0, 0},
          {"Ki=2,grp=2", usageEntryWall, 0, 0},  // group 2 is not listed: the no-filter entry
          {"grp=4", usageEntryAll, 1, 0},
          {"grp=0", usageEntryAll, 2, 0},  // group number 0 is a group (at index 2)
          {"grp=9", usageEntryAll, 0, 0},  // not below the number of group entries
          {"cy=de", usageEntryAll, 0, 2},
          {"cy=FR", usageEntryAll, 0, 0},
          {"", usageEntryAll, 0, 0},
      };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TMaterialFilterControls ctl;
    ctl.groupNumbers = {kNoGroupFilter, 4, 0, 7, 1, 3, 5, 6, 8};  // 9 entries, no group 2
    // The starting values differ from the no-filter entries, so a setting that is missing or
    // unreadable in the text must be reset and cannot pass by being left alone.
    ctl.groupIndex = 1;
    ctl.countries = {QString(), "CH", "DE"};
    ctl.countryIndex = 1;
    ctl.usageIndex = 3;
    ctl.thickMinMM = 5;
    FilterSettingsFromText(QString::fromLatin1(c.text), ctl);
    EXPECT_EQ(ctl.usageIndex, c.usage);
    EXPECT_EQ(ctl.groupIndex, c.group);
    EXPECT_EQ(ctl.countryIndex, c.country);
    EXPECT_EQ(ctl.thickMinMM, 0);  // absent bounds are 0
  }
  TMaterialFilterControls ctl;
  // An unreadable number gives 0 and a switch value other than a number gives off, and neither
  // keeps the valid "la=0.5" between them from being read.
  FilterSettingsFromText("Tmi=abc,la=0.5,nfs=yes", ctl);
  EXPECT_EQ(ctl.thickMinMM, 0);
  EXPECT_EQ(ctl.conductivityLT, 0.5);
  EXPECT_FALSE(ctl.notForSale);
}

TEST(MaterialFilter, FactsOfTheShippedLibrary) {
  QTemporaryDir dir;
  TTranslater names{static_cast<TTranslaterDico*>(nullptr), 0};
  // The order gives the language indexes: English is the third entry, hence the index 2 used for
  // the names looked up further down.
  names.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  TMaterialList registry(dir.path() + "/", dir.path() + "/", &names, nullptr);
  // A negative result means the library could not be added; the test stops here, as everything
  // below needs its materials.
  ASSERT_GE(registry.AddMaterialsDB(testsupport::programDir() + "/MCT/VitrelGeneric.cel", matorgApplication,
                                    false, true, nullptr),
            0);
  // Without this the loop would prove nothing on an empty registry.
  ASSERT_GT(registry.mctCount(), 10);
  int withSecurity = 0;
  for (int i = 0; i < registry.mctCount(); ++i) {
    const TMaterial* m = registry.GetMct(i);
    const TMaterialFilterFacts f =
        MaterialFilterFacts(*m, [](const TMaterial& x) { return x.IsLCAOk(datKBOB2022v7); });
    EXPECT_EQ(f.material, m);
    EXPECT_EQ(f.name, m->TranslatedName().toUpper());
    EXPECT_EQ(f.recordId, m->ParentMaterial()->id.toUpper());
    EXPECT_EQ(f.layerId, m->ParentMatLayer()->id.toUpper());
    EXPECT_EQ(f.hasLCA, m->IsLCAOk(datKBOB2022v7));
    EXPECT_EQ(double(f.fixedThickness), double(m->FixedThickness()));
    withSecurity += f.hasSecurity;
    // Every material passes the filter of its own facts.
    TMaterialFilter own;
    own.usages.set();
    own.group = f.group;
    own.name = f.name;
    own.country = f.country;
    // The reference is put in upper case, the form the table above also uses for a filter's
    // references.
    own.references = {f.reference.toUpper()};
    // Lets materials that are no longer sold pass too, since the loop runs over all of them.
    own.notForSale = true;
    EXPECT_TRUE(MaterialPassesFilter(f, own)) << m->id().toStdString();
  }
  Q_UNUSED(withSecurity);

  // The list sorts numbers as numbers: plasterboards of 12.5, 15 and 25 mm, a sheet of 1, 2 and 5 mm.
  auto find = [&](const QString& english, double mm) -> const TMaterial* {
    for (int i = 0; i < registry.mctCount(); ++i) {
      const TMaterial* m = registry.GetMct(i);
      // The thickness is stored in metres as a floating-point value, so times 1000 it may miss
      // 12.5 by a rounding error; the tolerance absorbs that.
      if (m->GetTranslatedName(2) == english && std::abs(double(m->FixedThickness()) * 1000 - mm) < 1e-6)
        return m;
    }
    // Reports which material is missing and returns null; the assertion after the four lookups
    // then ends the test before any of them is dereferenced.
    ADD_FAILURE() << english.toStdString() << " " << mm;
    return nullptr;
  };
  const TMaterial* board125 = find("Gypsum plasterboard", 12.5);
  const TMaterial* board25 = find("Gypsum plasterboard", 25);
  const TMaterial* steel2 = find("Steel", 2);
  const TMaterial* steel5 = find("Steel", 5);
  ASSERT_TRUE(board125 && board25 && steel2 && steel5);
  EXPECT_LT(CompareMaterialsForList(*board125, *board25, 0), 0);  // "(000012.50 mm)" before "(000025.00 mm)"
  // Compared as text, "12.5" would come before "5"; this order holds only when the column is
  // compared as a number.
  EXPECT_LT(CompareMaterialsForList(*steel5, *board125, 1), 0);   // 5 mm before 12.5 mm
  EXPECT_GT(CompareMaterialsForList(*board25, *steel2, 1), 0);
  EXPECT_LT(CompareMaterialsForList(*board25, *steel2, 2), 0);  // λ 0.25 before 50
  EXPECT_EQ(CompareMaterialsForList(*steel2, *steel5, 2), 0);
  EXPECT_EQ(CompareMaterialsForList(*board25, *steel2, 12), 0);  // a hidden column: equal

  // Typing on the list compares with the name and the fixed thickness in mm, two decimals.
  EXPECT_EQ(MaterialTypingText(*board125), board125->TranslatedName() + " (12.50 mm)");
  EXPECT_TRUE(
      TypedTextMatches(board125->TranslatedName().toUpper() + " (12.5", MaterialTypingText(*board125)));
  // The same board name exists in several thicknesses, so the text after the name must be able to
  // tell them apart: "(25" does not fit "(12.50 mm)".
  EXPECT_FALSE(TypedTextMatches(board125->TranslatedName() + " (25", MaterialTypingText(*board125)));
}

TEST(MaterialFilter, ReferenceOrderMovedStoredAndApplied) {
  TFilterCheckList refs;
  for (const char* r : {"Alpha", "Beta", "Custom", "Delta"}) refs.add(r);
  refs.checked = {true, false, false, true};
  // Takes the entry at index 3 out and puts it at index 0; the entries in between each move down
  // by one.
  MoveFilterCheckEntry(refs, 3, 0);
  EXPECT_EQ(refs.texts, QStringList({"Delta", "Alpha", "Beta", "Custom"}));
  // An entry added without a code uses its text as code, so the two lists stay equal only if the
  // move shifts both.
  EXPECT_EQ(refs.codes, refs.texts);
  EXPECT_EQ(refs.checked, QList<bool>({true, true, false, false}));  // the check state travels along
  MoveFilterCheckEntry(refs, 0, 9);                                  // outside: nothing moves
  EXPECT_EQ(refs.texts.first(), "Delta");
  const QString stored = ReferenceOrderToText(refs);
  // Each reference is stored with its new position, counted from 0.
  EXPECT_EQ(stored, "Delta=0,Alpha=1,Beta=2,Custom=3");

  const struct {
    QStringList list;
    QString text;
    QStringList expected;
  } cases[] = {
      // stored entries first in their stored order, the others after them as they were
      {{"Alpha", "Beta", "Custom", "Delta", "Echo"}, stored, {"Delta", "Alpha", "Beta", "Custom", "Echo"}},
      {{"Alpha", "Beta", "Echo"}, stored, {"Alpha", "Beta", "Echo"}},  // Delta and Custom are gone
      {{"Alpha", "Beta", "Custom"}, "custom=0,Zulu=1", {"Custom", "Alpha", "Beta"}},  // any case
      {{"My lib=1", "Beta"}, "Beta=0,\"My lib=1=1\"", {"Beta", "My lib=1"}},          // "=" in a reference
      {{"Beta", "Alpha"}, "", {"Beta", "Alpha"}},
  };
  for (const auto& c : cases) {
    TFilterCheckList l;
    for (const QString& t : c.list) l.add(t);
    // The position follows the last "=" of an item, so "My lib=1=1" is the reference "My lib=1" at
    // position 1. Stored names that the list does not have, such as "Zulu", are skipped and add no
    // entry.
    ApplyReferenceOrder(l, c.text);
    EXPECT_EQ(l.texts, c.expected) << c.text.toStdString();
  }
  TFilterCheckList l;
  for (const char* r : {"beta", "Custom", "alpha"}) l.add(r);
  l.checked = {true, false, false};
  // Sorting ignores case: by character code "Custom" would come first. The check mark moves with
  // "beta" from index 0 to index 1.
  SortFilterCheckList(l);
  EXPECT_EQ(l.texts, QStringList({"alpha", "beta", "Custom"}));
  EXPECT_EQ(l.checked, QList<bool>({false, true, false}));
}

TEST(MaterialFilter, TypedTextAgreesOverTheShorterLength) {
  // "laine de roche 80" has 17 characters and the row 14, so only the first 14 are compared. An
  // empty text would agree with anything over a length of zero, so it needs its own rule, on
  // either side.
  const struct {
    const char* typed;
    const char* row;
    bool matches;
  } cases[] = {
      {"lai", "Laine de roche", true},                // the row's start, any case
      {"laine de roche 80", "Laine de roche", true},  // the row is the shorter: its length counts
      {"roche", "Laine de roche", false},             // not its start
      {"", "Laine de roche", false},                  // nothing typed
      {"a", "", false},                               // a row without text
      {"é", "Éléments", true},                        // accented letters ignore case too
  };
  for (const auto& c : cases)
    EXPECT_EQ(TypedTextMatches(QString::fromUtf8(c.typed), QString::fromUtf8(c.row)), c.matches) << c.typed;
}
