// The information block of a material and its entries: group and usages, names, references and countries
// of sale, labels, links, the older "kinds" form, the XML and normalised forms, simplification, paths.

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

#include "MatDBTestSupport.h"
#include "uHelpersXml.h"
#include "uMatDBInfo.h"

namespace matdb_test_matdbinfo {

using matdbtest::loadRoot;
using matdbtest::savedXMLBody;

namespace {

// Kept as a QChar because a NUL inside a string literal would end the text when it is converted
// from const char*.
const QChar NUL(0);

QString savedXML(const TOMatDBBase& obj) {
  // Drops each line break with the indentation after it, so that the expected XML can be written
  // as one line. Line breaks within element texts would vanish too.
  return QString::fromUtf8(savedXMLBody(obj)).remove(QRegularExpression("\\n\\s*"));
}

TDateTime dayOf(int y, int m, int d) {
  // Counts days from 30 December 1899, day zero of TDateTime. 1 January 2012 becomes 40909, the
  // number used as sellingfrom in the XML test below.
  return TDateTime(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

TEST(MatDBInfo, GroupAndUsages) {
  // The group is stored as text and its kind is derived from it, ignoring case. An unknown text
  // and an empty one both give the "others" kind.
  const struct {
    const char* group;
    TMaterialsDBGroupKind kind;
  } cases[] = {
      {"insulation", mdbGrpInsulation}, {"Wood", mdbGrpOthers}, {"", mdbGrpOthers}, {"GLAS", mdbGrpGlas}};
  for (const auto& c : cases) {
    TOMatdb_information info;
    info.group = c.group;
    EXPECT_EQ(info.groupkind(), c.kind) << c.group;
  }
  TOMatdb_information info;
  info.setGroupkind(mdbGrpGlas);
  EXPECT_EQ(info.group, "Glas");
  // A number without a group name empties the text; the "Glas" set before does not survive.
  info.setGroupkind(20);
  EXPECT_EQ(info.group, "");
  // Setting the usages writes all four flags, so wall and floor are switched off and not just left
  // as they were.
  info.setKindUsages(TMaterialsDBKindUsages().set(matdbForRoof).set(matdbForDoor));
  EXPECT_TRUE(!info.wall && info.roof && !info.floor && info.door);
  // Changing a flag directly shows up in the set read next, because the set is built from the
  // flags: roof and door from the call above plus floor give 1110.
  info.floor = true;
  EXPECT_EQ(info.kindUsages(), TMaterialsDBKindUsages("1110"));  // bits: door, floor, roof, wall
}

TEST(MatDBInfo, AddingNames) {
  TOMatdb_information info;
  // The rows run in order on one object, so each index depends on the rows before it. The result
  // is the position of the entry added or changed, or -1 when nothing is taken: an unknown
  // language or country, a code of one letter, or an empty caption.
  const struct {
    const char *lang, *country, *caption;
    int index;
  } cases[] = {
      {"FR", "ch", " Laine ", 0}, {"fr", "CH", "Laine de verre", 0},  // the same entry takes the new text
      {"de", "", "Wolle", 1},     {"", "", "Wool", 2},                // the general name
      {"xx", "", "a", -1},        {"fr", "", "", -1},
      {"fr", "XQ", "a", -1},      {"f", "", "a", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(info.addName(c.lang, c.country, c.caption), c.index) << c.caption;
  ASSERT_EQ(info.Names.size(), 3u);
  const auto* n = MatDBItem<TOMatdb_name>(info.Names, 0);
  // Codes are stored in one form, languages in lower case and countries in upper case, whichever
  // way they were passed.
  EXPECT_EQ(n->lang, "fr");
  EXPECT_EQ(n->country, "CH");
  EXPECT_EQ(n->text, "Laine de verre");
  EXPECT_EQ(n->Owner(), &info);
  // "*" accepts any value in its place, and the text is compared without outer blanks and case, so
  // " wool " finds "Wool".
  EXPECT_EQ(info.IndexOfName("*", "*", " wool "), 2);
  EXPECT_EQ(info.IndexOfName("DE", "*", "*"), 1);
  // The search is exact for the country: the German name without a country does not stand in for
  // CH, unlike the lookup by GetValueOf.
  EXPECT_EQ(info.IndexOfName("de", "CH", "*"), -1);
}

TEST(MatDBInfo, ReferencesCountriesOfSaleAndLabels) {
  TOMatdb_information info;
  EXPECT_EQ(info.addCompanyRef("EAN", "7610"), 0);
  EXPECT_EQ(info.addCompanyRef(" EAN ", "7610 "), 1);  // never merged
  EXPECT_EQ(info.addCompanyRef(" ", ""), -1);
  // Two references now carry this name; the search returns the first.
  EXPECT_EQ(info.IndexOfCompanyRef("ean", "*"), 0);
  EXPECT_EQ(info.IndexOfCompanyRef("*", "7611"), -1);

  // An entry needs a code or at least one date; with neither, nothing is added.
  EXPECT_EQ(info.addcountry(" ", 0, 0), -1);
  EXPECT_EQ(info.addcountry(" ch ", dayOf(2012, 3, 1), 0), 0);
  EXPECT_EQ(info.addcountry("", 0, dayOf(2020, 1, 1)), 1);  // dates without code
  // A second entry for the same country is appended, not merged; removing such duplicates is left
  // to SimplifyArrays.
  EXPECT_EQ(info.addcountry("ch", 0, 0), 2);
  EXPECT_EQ(MatDBItem<TOMatdb_country>(info.Countries, 0)->name, "ch");  // case kept
  EXPECT_EQ(info.IndexOfCountry(" CH "), 0);
  EXPECT_EQ(info.IndexOfCountry("*"), 0);
  EXPECT_EQ(info.IndexOfCountry("DE"), -1);

  // Only the years are shown. A date of 0 means an open end and drops its word as well, so no
  // "since" or "until" is left standing without a year.
  const struct {
    TDateTime from, until;
    const char* text;
  } sells[] = {{dayOf(2012, 3, 1), dayOf(2020, 12, 31), "since 2012 until 2020"},
               {0, dayOf(2020, 1, 1), "until 2020"},
               {dayOf(2012, 1, 1), 0, "since 2012"},
               {0, 0, ""}};
  for (const auto& s : sells) {
    TOMatdb_country c;
    c.sellingfrom = s.from;
    c.sellinguntil = s.until;
    EXPECT_EQ(c.GetCountrySellsToString("since", "until"), s.text);
  }

  // An index outside the array, here -1 and then 0 on an empty array, gives a record marked
  // invalid instead of raising, so callers have to look at valid before using the texts.
  EXPECT_FALSE(info.GetLabelRecord(-1).valid);
  EXPECT_FALSE(info.GetLabelRecord(0).valid);
  auto label = std::make_unique<TOMatdb_label>(&info);
  label->name = "fire";
  label->text = "A1";
  info.Labels.push_back(std::move(label));
  const TMatDBLabel rec = info.GetLabelRecord(0);
  EXPECT_TRUE(rec.valid);
  EXPECT_EQ(rec.version, 1);
  EXPECT_EQ(*rec.name, "fire");
  EXPECT_EQ(*rec.text, "A1");
}

TEST(MatDBInfo, KindsOfLinks) {
  // The mime type decides first, without outer blanks and case: application/pdf gives .pdf
  // although the link ends in .doc. Where it settles no extension, the link's own is taken, as for
  // sheet.htm. A dot in a folder name does not count, so "a.b/file" has no extension.
  const struct {
    const char *mime, *href;
    int kind;
    const char* ext;
  } cases[] = {
      {" IMAGE/PNG ", "x", linkImage, ".png"},
      {"image/jfif", "", linkImage, ".jpg"},
      {"application/pdf", "a.doc", linkDocument, ".pdf"},
      {"text/html", "docs/sheet.htm", linkOther, ".htm"},
      {"", " http://example.org/a.b/file ", linkOther, ""},
      {"", "noext", linkOther, ""},
  };
  for (const auto& c : cases) {
    TOMatdb_webinfo w;
    w.mime = c.mime;
    w.href = c.href;
    // Starts with a leftover text, so the last two rows prove that the extension is emptied when
    // none is found.
    QString ext = "stale";
    EXPECT_EQ(w.GetLinkInfo(ext), c.kind) << c.mime;
    EXPECT_EQ(ext, c.ext) << c.mime;
  }
}

TEST(MatDBInfo, XMLFormAndOlderKinds) {
  pugi::xml_document doc;
  TOMatdb_information info;
  info.LoadFromXML(loadRoot(doc, R"(<information group="Insulation" color="255" floor="1">
      <names><name lang="de" country="CH">Schweiz</name><name lang="fr">Laine</name></names>
      <countries><country name="DE" sellingfrom="40909"/><country/></countries>
      <kinds><kind wall="1" floor="0"/></kinds>
      <webinfos><webinfo mime="image/png" size="12.5" href="a.png">pic</webinfo></webinfos>
    </information>)"),
                   4);
  // The older kind element is read again for every property: what it does not name takes its default.
  EXPECT_TRUE(info.wall);
  EXPECT_FALSE(info.floor);
  // The group, color and floor given on the block itself are lost here, which is also why the
  // saved form further down has none of them: values at their default are not written.
  EXPECT_EQ(info.group, "");
  EXPECT_EQ(info.color, 0);
  ASSERT_EQ(info.Names.size(), 2u);
  EXPECT_EQ(MatDBItem<TOMatdb_name>(info.Names, 0)->text, "Schweiz");  // names keep the file's order
  // Countries, unlike names, are reordered on loading: the entry without a name was second in the
  // file and now stands first, so DE is at index 1.
  EXPECT_EQ(MatDBItem<TOMatdb_country>(info.Countries, 1)->sellingfrom, 40909);
  EXPECT_EQ(MatDBItem<TOMatdb_webinfo>(info.Webinfos, 0)->size, 12.5L);
  // A path starts with the element name of an entry, not with the name of its array, and ignores
  // case. CH with "de" finds its own entry; AT with "fr" falls back to the French name that has no
  // country.
  EXPECT_EQ(info.GetValueOf("CH", "de", "Name.text", true), QVariant("Schweiz"));
  EXPECT_EQ(info.GetValueOf("AT", "fr", "name.TEXT", true), QVariant("Laine"));
  EXPECT_EQ(info.GetValueOf("CH", "de", "webinfo.href", true), QVariant("a.png"));
  EXPECT_EQ(info.GetValueOf("CH", "de", "color", true), QVariant(0));
  // An empty array has no entry to ask, so the result is null rather than an empty text.
  EXPECT_TRUE(info.GetValueOf("CH", "de", "companyref.text", true).isNull());

  // Saved: containers only for filled arrays, no kinds.
  EXPECT_EQ(savedXML(info).toStdString(),
            "<information wall=\"1\"><names><name lang=\"de\" country=\"CH\">Schweiz</name>"
            "<name lang=\"fr\">Laine</name></names><countries><country />"
            "<country name=\"DE\" sellingfrom=\"40909\" /></countries><webinfos><webinfo mime=\"image/png\" "
            "size=\"12.5\" href=\"a.png\">pic</webinfo></webinfos></information>");

  // The array texts lie inside the block's element text.
  TOMatdb_information small;
  small.addName("fr", "", "L");
  // In this form "<" opens an element, ">" closes it, "+" precedes name=value, and a NUL ends each
  // piece. Unlike the XML form it also contains default values and empty containers.
  EXPECT_EQ(small.GetElementText(),
            QString("<information") + NUL + "+group=" + NUL + "+wall=0" + NUL + "+roof=0" + NUL + "+floor=0" +
                NUL + "+door=0" + NUL + "+color=0" + NUL + "+BrushStyle=0" + NUL + "<names" + NUL + "<name" +
                NUL + "+lang=fr" + NUL + "+country=" + NUL + "+text=L" + NUL + ">name" + NUL + ">names" +
                NUL + "<labels" + NUL + ">labels" + NUL + "<countries" + NUL + ">countries" + NUL +
                "<explanations" + NUL + ">explanations" + NUL + "<webinfos" + NUL + ">webinfos" + NUL +
                "<companyrefs" + NUL + ">companyrefs" + NUL + ">information" + NUL);
}

TEST(MatDBInfo, EmptinessSimplificationAndCountries) {
  TOMatdb_information info;
  EXPECT_TRUE(info.IsEmpty());
  TOMatdb_name blank;
  blank.lang = "  ";
  EXPECT_TRUE(blank.IsEmpty());  // empty and blank codes both count as no code
  blank.text = "x";
  EXPECT_FALSE(blank.IsEmpty());

  info.addName("fr", "CH", "a");
  info.addName("", "", "general");
  info.addName("de", "", "b");
  // Added to the array directly, because addName would have replaced the text of the existing
  // fr/CH entry and left no duplicate to remove.
  auto dup = std::make_unique<TOMatdb_name>(&info);
  dup->lang = "FR";
  dup->country = "ch";
  dup->text = "duplicate";
  info.Names.push_back(std::move(dup));
  // The dates 1, 2 and 3 serve as marks that show which entries survive the simplification.
  info.addcountry("DE", 1, 0);
  info.addcountry("de", 2, 0);
  info.addcountry("", 3, 0);
  auto link = std::make_unique<TOMatdb_webinfo>(&info);
  link->country = "AT";
  info.Webinfos.push_back(std::move(link));
  info.addCompanyRef("EAN", "1");
  EXPECT_FALSE(info.IsEmpty());

  QStringList countries;
  info.FillAllCountries(countries);
  // Codes are collected in the order they are first met, through names, countries of sale and
  // links. The empty code is listed too, and "ch" and "de" add nothing because case is ignored.
  EXPECT_EQ(countries, (QStringList{"CH", "", "DE", "AT"}));

  info.SimplifyArrays();
  QStringList names;
  for (const auto& n : info.Names) names << static_cast<const TOMatdb_name&>(*n).text;
  // Entries without any code move to the front and the others keep their order. Of two entries
  // with the same codes the first stays, so "duplicate" is dropped.
  EXPECT_EQ(names, (QStringList{"general", "a", "b"}));
  ASSERT_EQ(info.Countries.size(), 2u);
  // The entry without code (3) moves to the front, and of the two for DE the first (1) is kept.
  EXPECT_EQ(MatDBItem<TOMatdb_country>(info.Countries, 0)->sellingfrom, 3);
  EXPECT_EQ(MatDBItem<TOMatdb_country>(info.Countries, 1)->sellingfrom, 1);

  info.clear();
  info.group.clear();
  EXPECT_TRUE(info.IsEmpty());
}

}  // namespace

}  // namespace matdb_test_matdbinfo
