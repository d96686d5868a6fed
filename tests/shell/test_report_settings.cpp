// The report-check set and the report options in the user's option file: every part of the set, the two
// names with a blank among them, comes back from the file exactly; lists written by hand or by older
// versions read as their names say.
#include <gtest/gtest.h>

#include <QFile>

#include "ShellTestFolders.h"
#include "uReportSettings.h"

namespace shell_test_report_settings {

namespace {

using namespace udmTharmel;

// Googletest builds a new fixture object for each test, so folders is created afresh every time
// and a test can begin by checking what is read before it has stored anything.
class ReportSettingsTest : public ::testing::Test {
 protected:
  // The name is appended without a separator, so the path is right only if userFolder() ends with
  // one.
  QString userOpt() const { return folders.userFolder() + "Vitrel.opt"; }
  QString fileText() const {
    QFile f(userOpt());
    // A file that cannot be opened gives a null string, so a text check on it fails instead of
    // crashing.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }
  ShellTestFolders folders;
};

TEST_F(ReportSettingsTest, EverySetRoundTripsThroughTheOptionFile) {
  EXPECT_TRUE(GetReportChecks().isEmpty()) << "no key: the empty set";
  // The third entry sets the lowest ReportCheckCount bits; a count of 3 would give 8 - 1 = 7,
  // binary 111. Smaller sets and finally the empty one follow it, so a write that only added to
  // the stored list would be caught.
  const TReportChecks sets[] = {
      TReportChecks{RepLCAReport},
      TReportChecks{RepLCALenoz, RepBase, RepEcoEcccBat},
      TReportChecks::fromBits((1u << ReportCheckCount) - 1),
      TReportChecks{RepEn2b, RepEn1a, RepHum},
      TReportChecks{},
  };
  for (const TReportChecks& s : sets) {
    SCOPED_TRACE(s.bits());
    SetReportChecks(s);
    EXPECT_EQ(GetReportChecks().bits(), s.bits());
  }
  // The names are passed in a different order from the one expected in the file, so the text must
  // not depend on the caller's order. RepEn2b is stored as E1.
  SetReportChecks({RepLCALenoz, RepHum, RepLCAReport, RepEn2b});
  EXPECT_TRUE(fileText().contains("orma=Hum,E1,LCA report,LCA Lenoz report")) << fileText().toStdString();
}

TEST_F(ReportSettingsTest, HandWrittenListsReadByTheirNames) {
  // Commas separate the names, not blanks: "LCA,report" gives two unknown words, which are skipped
  // like the empty item, and only RepEn2b remains.
  const struct {
    const char* text;
    TReportChecks expected;
  } cases[] = {
      {"LCA report", {RepLCAReport}},
      {"JustRes, \"LCA report\" ,Hum", {RepJustRes, RepLCAReport, RepHum}},
      {"EcoEcccBat,Base", {RepBase, RepEcoEcccBat}},
      {"LCA,report,Unknown,,RepEn2b,E1", {RepEn2b}},
      {"lca report,C", {RepLCAReport, RepEn1a}},  // case ignored
      {"base,LCA REPORT", {RepBase, RepLCAReport}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReportChecksFromText(QString::fromLatin1(c.text)).bits(), c.expected.bits());
  }
  // Writing the raw text bypasses SetReportChecks, so the blank after the comma reaches the
  // reader.
  ASSERT_TRUE(WriteOptionString(TOptLocation::optLocation_user, kReportsSection, kReportChecksKey,
                                "ModLCA, LCA Lenoz report"));
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(GetReportChecks().bits(), (TReportChecks{RepModLCA, RepLCALenoz}.bits()));
}

TEST_F(ReportSettingsTest, OptionsStoredAndOutOfRangeValuesReadAsDefaults) {
  TReportOpts o = GetReportOpts();
  EXPECT_EQ(o.indicator1, 1);
  EXPECT_EQ(o.indicator2, 3);
  EXPECT_EQ(o.unitType, 0);
  // The three new values differ from the defaults and from each other, so a lost write or swapped
  // keys would show.
  o.indicator1 = 4;
  o.indicator2 = 2;
  o.unitType = 3;
  SetReportOpts(o);
  const TReportOpts back = GetReportOpts();
  EXPECT_EQ(back.indicator1, 4);
  EXPECT_EQ(back.indicator2, 2);
  EXPECT_EQ(back.unitType, 3);
  // 7 replaces the valid 4, 2 and 3; the reads below must give the defaults 1, 3 and 0, neither a
  // clamped value nor the previous one.
  for (const char* key : {"indicator1", "indicator2", "unitType"})
    ASSERT_TRUE(WriteOptionString(TOptLocation::optLocation_user, kReportsSection, key, "7"));
  const TReportOpts bad = GetReportOpts();
  EXPECT_EQ(bad.indicator1, 1);
  EXPECT_EQ(bad.indicator2, 3);
  EXPECT_EQ(bad.unitType, 0);
}

TEST(ReportHeaderTexts, InTheFourLanguages) {
  EXPECT_EQ(FormatRPTApplicationTitle(0, "4.1.0"), "Logiciel Vitrel v.4.1.0");
  EXPECT_EQ(FormatRPTApplicationTitle(1, "4.1.0"), "Computerprogramm Vitrel v.4.1.0");
  EXPECT_EQ(FormatRPTApplicationOwner(2, "Bureau Test"), "Software belongs to: Bureau Test");
  EXPECT_EQ(FormatRPTApplicationOwner(3, "Studio"), "Software appartenente a: Studio");
  EXPECT_EQ(FormatRPTProjectFilename(0, "a.orma"), "Fichier: a.orma");
  // A language number outside the four gives the French texts.
  EXPECT_EQ(FormatRPTApplicationTitle(7, "4.1.0"), "Logiciel Vitrel v.4.1.0");
  // The à lies outside ASCII, so the expected text is decoded explicitly as UTF-8.
  EXPECT_EQ(FormatRPTApplicationOwner(7, "Studio"), QString::fromUtf8("Logiciel appartenant à: Studio"));
  EXPECT_EQ(FormatRPTProjectFilename(1, "a.orma"), "Datei: a.orma");
}

}  // namespace

}  // namespace shell_test_report_settings
