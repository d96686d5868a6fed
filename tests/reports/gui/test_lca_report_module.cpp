// The building LCA report module filled from building documents: the document of the renovated sample
// apartment building, and copies of it changed where a rule of the filling shows. Layout rules are read from
// the prepared pages (texts of named objects), without drawing.

#include <gtest/gtest.h>

#include "../../shell/sample_projects_support.h"
#include "../lca_report_support.h"
#include "FakeTharmelServices.h"
#include "ReportTestSupport.h"
#include "uLCAArith.h"
#include "uLCAReport.h"
#include "uOrmaProject.h"
#include "udmReportLCA.h"

namespace reports_gui_test_lca_report_module {

using namespace lcareporttest;

namespace {

// Colours are packed with red in the lowest byte and blue in the highest, the Windows order, so
// 0x0000FF is red and 0x00FFFF, red plus green, is yellow.
constexpr int kRed = 0x0000FF, kYellow = 0x00FFFF, kGreen = 0x008000;
// Builds the same packing from three components of 0 to 255: Rgb(235, 105, 11) gives 0x0B69EB,
// with 11 in the high byte and 235 in the low one.
constexpr int Rgb(int r, int g, int b) {
  return r | (g << 8) | (b << 16);
}

// Gives the tests a French building document, the arguments and a module to fill. A test takes a
// changed copy of the document through changed(), then either calls fill() and reads variables,
// tables and charts, or calls PrepareReport and reads the objects of the finished pages.
// GoogleTest builds a new fixture for each test, so changes to args or module do not reach the
// next one.
class ReportModule : public ShippedData {
 protected:
  void SetUp() override {
    ShippedData::SetUp();
    // Opening and calculating the sample is done once and its document kept for later tests in the
    // same process; they start from this text and leave it untouched.
    static QString sampleXml;
    if (sampleXml.isEmpty()) {
      sampletest::ProgramLibraries libs;
      auto p = sampletest::openSample(sampletest::kApartments);
      ASSERT_TRUE(p->CalcLCA(-1));
      QString error;
      ASSERT_TRUE(BuildLCAReportXML(p->LCABuilding(), p->LCACalcNorm(), p->LCACalcOpts(), TLCALang::French, 0,
                                    sampleXml, error))
          << error.toStdString();
    }
    xml = sampleXml;
    // The norm and options passed to the module are set here and not taken from the sample
    // project. The document carries its own calcNorm, so a test that changes the norm has to keep
    // the two in step.
    args.norm = cnMinergieEco;
    args.opts = options2023();
    // The indicator positions of GWP and NRE in the shipped data.
    for (TIndPos k = 1; k <= 4; ++k) {
      // Positions count from 1, so a gwp or nre still at 0 after the loop means the data has no
      // such indicator, and the assertions below stop the test.
      if (ind(k) == "GWP") gwp = k;
      if (ind(k) == "NRE") nre = k;
    }
    ASSERT_GT(gwp, 0);
    ASSERT_GT(nre, 0);
    // No break here: the last position that is neither GWP nor NRE wins. With GWP at 2 and NRE at
    // 3, other ends as 4.
    for (TIndPos k = 1; k <= 4; ++k)
      if (k != gwp && k != nre) other = k;
  }

  // The document with a change made to it.
  QString changed(const std::function<void(pugi::xml_node root)>& change) const {
    pugi::xml_document doc;
    // EXPECT and not ASSERT, because a fatal assertion can only return from a function without a
    // result.
    EXPECT_TRUE(XMLLoadDocument(doc, xml.toUtf8()));
    change(doc.document_element());
    return QString::fromUtf8(XMLDocumentToBytes(doc));
  }
  // Runs the filling alone, without preparing pages. The reason for a failure is reported here;
  // the result lets the caller wrap the call in ASSERT_TRUE and stop before reading half-filled
  // data.
  bool fill(const QString& document) {
    QString error;
    const bool ok = module.FillLCAReport(document, args, error);
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
  }
  // Values are compared as text, which is why the expected flags in the tests are written "0" and
  // "1".
  QString var(const char* name) { return module.report().variable(QString::fromLatin1(name)).toString(); }

  QString xml;
  TLCAReportArgs args;
  TdmReportLCA module;
  // Indicator positions found in SetUp. Tests use these instead of fixed numbers, so they do not
  // depend on the order of the indicators in the shipped data.
  TIndPos gwp = 0, nre = 0, other = 0;
};

// Works on parameters the document already has: pugixml gives an empty handle for a missing child,
// and setting its text does nothing. A misspelt name therefore leaves the document unchanged
// without an error.
void setParam(pugi::xml_node root, const char* name, const char* value) {
  root.child("params").child(name).text().set(value);
}

// The cases run one after another on the same module, so they also check that a filling replaces
// what the previous one left. After five cases with two indicators, the sixth has one and must no
// longer have the variables of the second.
TEST_F(ReportModule, LimitFlagsFollowNormVersionIndicatorsAndWorkType) {
  struct Case {
    const char* what;
    bool showLimits;
    // Norm as the document writes it, paired with the enumeration value in argNorm that goes into
    // the arguments.
    const char* calcNorm;
    TLCANorm argNorm;
    TLCACalcVersion version;
    // Indexes into the positions array of the loop, not indicator positions themselves.
    int pos1, pos2;  // 1 GWP, 2 NRE, 3 the other indicator
    const char* workType;
    // Expected texts of the variables: limits1 and limits2 belong to the first and second chosen
    // indicator, so swapping the indicators swaps them too.
    const char* limits1;
    const char* limits2;
    const char* minergie;
    const char* nbIndicators;
  };
  // Most rows differ from the first in one respect, which shows what switches a flag off. In the
  // 2018 version a single indicator remains and NRE alone has limits: GWP first gives "0", NRE
  // first gives "1". Choosing one indicator twice also counts as one, and the second limit flag
  // drops to "0".
  const Case cases[] = {
      {"all shown", true, "0", cnMinergieEco, verMECO2023, 1, 2, "0", "1", "1", "1", "2"},
      {"showLimits off", false, "0", cnMinergieEco, verMECO2023, 1, 2, "0", "0", "0", "0", "2"},
      {"renovation: no Minergie chart", true, "0", cnMinergieEco, verMECO2023, 1, 2, "1", "1", "1", "0", "2"},
      {"2021: no Minergie chart", true, "0", cnMinergieEco, verMECO2021, 2, 1, "0", "1", "1", "0", "2"},
      {"other indicator first", true, "0", cnMinergieEco, verMECO2023, 3, 1, "0", "0", "1", "1", "2"},
      {"same indicator twice", true, "0", cnMinergieEco, verMECO2023, 1, 1, "0", "1", "0", "1", "1"},
      {"2018: one indicator, GWP not", true, "0", cnMinergieEco, verMECO2018, 1, 2, "0", "0", "0", "0", "1"},
      {"2018: one indicator, NRE", true, "0", cnMinergieEco, verMECO2018, 2, 1, "0", "1", "0", "0", "1"},
      {"free norm: limits unknown", true, "1", cnFreeCh, verMECO2023, 1, 2, "0", "0", "0", "0", "2"},
      {"SNBS", true, "4", cnSNBS, verMECO2023, 2, 1, "0", "1", "1", "0", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The leading 0 is a filler so that the 1, 2 and 3 of the cases can be used directly as
    // indexes.
    const TIndPos positions[] = {0, gwp, nre, other};
    args.showLimits = c.showLimits;
    args.norm = c.argNorm;
    args.opts.calcVersion = c.version;
    args.indpos1 = positions[c.pos1];
    args.indpos2 = positions[c.pos2];
    ASSERT_TRUE(fill(changed([&](pugi::xml_node root) {
      setParam(root, "calcNorm", c.calcNorm);
      setParam(root, "workType", c.workType);
    })));
    EXPECT_EQ(var("showLimits1"), c.limits1);
    EXPECT_EQ(var("showLimits2"), c.limits2);
    EXPECT_EQ(var("showLimitsMinergie"), c.minergie);
    EXPECT_EQ(var("nbIndicators"), c.nbIndicators);
    // Two indicator names are joined by a line break in one variable; a single name has none.
    EXPECT_EQ(var("indname").contains("\r\n"), QString(c.nbIndicators) == "2");
    // Variables ending in _ind2 exist only while a second indicator is reported, so presence is
    // tested here and not the value.
    EXPECT_EQ(module.report().variable("limit1_ind2").isValid(), QString(c.nbIndicators) == "2");
    // The charts are drawn whatever the flags say.
    EXPECT_TRUE(module.chart(0).drawn);
    EXPECT_TRUE(module.chart(1).drawn);
  }
}

// For SNBS there are four bands. With target 6 and limit 10, a value of 6 is dark green, 7 light
// green, 13 (1.3 times the limit) orange and 16 red. The Minergie-ECO rows use three: green at 6,
// yellow at 8, red at 10.5. A value equal to the target counts as reaching it.
TEST_F(ReportModule, BarColoursOfTheLimitCharts) {
  struct Case {
    TLCANorm norm;
    double value, target, limit;
    int colour;
  };
  const Case cases[] = {
      {cnSNBS, 1.3 * 10, 6, 10, Rgb(235, 105, 11)},
      {cnSNBS, 6, 6, 10, Rgb(0, 144, 54)},
      {cnSNBS, 16, 6, 10, Rgb(255, 0, 0)},
      {cnSNBS, 7, 6, 10, Rgb(87, 171, 39)},
      {cnMinergieEco, 8, 6, 10, kYellow},
      {cnMinergieEco, 10.5, 6, 10, kRed},
      {cnMinergieEco, 6, 6, 10, kGreen},
      {cn2000W, 12, 6, 10, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(LCAReportBarColor(c.norm, c.value, c.target, c.limit), c.colour);
  }
}

// The number of decimals depends on the indicator: the same 12.34 becomes "12.3" for GWP and stays
// "12.34" for NRE, where 7.006 rounds to "7.01". Text that is no number, a dash included, is shown
// as not available and does not make the filling fail.
TEST_F(ReportModule, LimitVariablesRoundedPerIndicatorAndNotAvailable) {
  args.indpos1 = gwp;
  args.indpos2 = nre;
  // The document names its limit elements by indicator, such as limit1_ plus the name, while the
  // report variables go by choice: no suffix for the first indicator, _ind2 for the second.
  const QString g = ind(gwp), n = ind(nre);
  ASSERT_TRUE(fill(changed([&](pugi::xml_node root) {
    pugi::xml_node r = root.child("results");
    r.child(("limit1_" + g).toUtf8().constData()).text().set("12.34");
    r.child(("limit1_" + n).toUtf8().constData()).text().set("12.34");
    r.child(("limit2_" + g).toUtf8().constData()).text().set("-");
    r.child(("limitExpl1_" + n).toUtf8().constData()).text().set("7.006");
    r.child(("limitMat2_" + g).toUtf8().constData()).text().set("not a number");
  })));
  EXPECT_EQ(var("limit1"), "12.3");
  EXPECT_EQ(var("limit1_ind2"), "12.34");
  EXPECT_EQ(var("limit2"), "Non disponible");
  EXPECT_EQ(var("limitExpl1_ind2"), "7.01");
  EXPECT_EQ(var("limitMat2"), "Non disponible");
}

TEST_F(ReportModule, TableRowsOfTheDocument) {
  ASSERT_TRUE(fill(changed([&](pugi::xml_node root) {
    pugi::xml_node cats = root.child("params").child("catFloorArea");
    // The two texts are equal as numbers but not as text, and the filling compares text: "0.0"
    // keeps its row, "0" loses it.
    cats.child("cat_3").attribute("area").set_value("0.0");
    cats.child("cat_4").attribute("area").set_value("0");
    // A thirteenth category after cat_0.
    pugi::xml_node extra = cats.append_child("cat_13");
    extra.append_attribute("name").set_value("Extra");
    extra.append_attribute("area").set_value("5");
    pugi::xml_node tec = root.child("technical").first_child();
    // Removing before appending leaves exactly one mLS attribute whether or not the sample wrote
    // one. Setting alone would do nothing on a missing attribute, and appending alone could leave
    // two.
    tec.remove_attribute("mLS");
    tec.append_attribute("mLS").set_value("1");
    // Points the first envelope at a model the document does not hold. The row must still appear
    // with this id, and with its type and its "against" left empty.
    root.child("elements").child("envelopes").first_child().attribute("idModel").set_value("Env_999");
  })));
  // A reference to the module's own table: walking it moves the table's cursor, so first() is
  // called before reading.
  TMemTable& aff = *module.table("kbmAffectations");
  QStringList ids, names;
  for (aff.first(); !aff.eof(); aff.next()) {
    ids << aff.value("id").toString();
    names << aff.value("name").toString();
  }
  EXPECT_TRUE(ids.contains("3")) << "\"0.0\" is not the text \"0\": a row";
  EXPECT_FALSE(ids.contains("4")) << "an area \"0\": no row";
  EXPECT_EQ(ids.last(), "-") << "the thirteenth child";
  TMemTable& tec = *module.table("kbmTechnical");
  tec.first();
  EXPECT_TRUE(tec.value("mLs").toBool());
  TMemTable& env = *module.table("kbmEnvs");
  env.first();
  EXPECT_EQ(env.value("idModel").toString(), "Env_999");
  EXPECT_EQ(env.value("typ").toString(), "");
  EXPECT_EQ(env.value("against").toString(), "");
  // The second envelope was not changed, so its model is still found.
  env.next();
  EXPECT_FALSE(env.value("typ").toString().isEmpty()) << "a known model gives its type";
  // The ten parts of the totals, in their fixed order.
  EXPECT_EQ(module.table("kbmElemRes")->recordCount(), 10);
}

// A technical system whose lifespan the user changed prints its lifespan emphasised in the report; the rows
// with the lifespan of their kind print it plain.
TEST_F(ReportModule, ATechnicalRowWhoseLifespanWasChangedIsEmphasised) {
  // This test needs a project it can alter, so it opens its own and does not use the shared
  // document text.
  sampletest::ProgramLibraries libs;
  auto p = sampletest::openSample(sampletest::kApartments);
  // Precondition: under a norm that does not need lifespans for the systems, the change below
  // would have nothing to show.
  ASSERT_TRUE(NormSwitch(p->LCACalcNorm(), TNormSwitch::systemsNeedLifespan));
  TOrmaSys* changedSystem = nullptr;
  // Takes the first system of the first technical part that is valid, not entered in details and
  // not empty; the loop ends as soon as one is found.
  for (int k = 0; k < OrmaTecTypeCount && !changedSystem; ++k) {
    TOrmaTechnical* part = p->Technical(TOrmaTecType(k));
    if (part->isValid() && !part->isDetails() && part->sysCount() > 0) changedSystem = part->sys(0);
  }
  ASSERT_NE(changedSystem, nullptr);
  // Adding to the default guarantees a lifespan that differs from it, whatever the default is.
  const int changed = changedSystem->DefaultLS() + 7;
  changedSystem->lifespanAuto = false;
  changedSystem->lifespan = changed;
  // The calculation has to run again after the change and before the document is built from its
  // results.
  ASSERT_TRUE(p->CalcLCA(-1));
  QString document, error;
  ASSERT_TRUE(BuildLCAReportXML(p->LCABuilding(), p->LCACalcNorm(), p->LCACalcOpts(), TLCALang::French, 0,
                                document, error))
      << error.toStdString();
  args.norm = p->LCACalcNorm();
  TPreparedReport pages;
  ASSERT_TRUE(module.PrepareReport(document, args, pages, error)) << error.toStdString();
  int emphasised = 0, plain = 0;
  for (const TReportPreparedPage& page : pages.pages)
    for (const TReportItem* it : page.itemsNamed("meTecLifespan")) {
      // The changed row is recognised by its printed number, and bold must match in both
      // directions: the changed lifespan is bold, other lifespans are not.
      const bool isChanged = it->text == QString::number(changed);
      EXPECT_EQ(it->font.bold(), isChanged) << it->text.toStdString();
      ++(isChanged ? emphasised : plain);
    }
  // Without these two counts the loop above would also pass on a report that printed no lifespan
  // at all.
  EXPECT_GE(emphasised, 1);
  EXPECT_GE(plain, 1);
}

// Which window parts get rows depends on the data version as well as on the document. With three
// filled sections, KBOB 2022 v7 and 2016 list frame, glazing and shutter, KBOB 2014 leaves out the
// shutter, and Lux 2016 lists the frame alone.
TEST_F(ReportModule, WindowPartsFollowTheDataVersion) {
  // Counts the rows of a part for the first window model: the window source is placed on its first
  // row before the part is read. The result is -1 without a window, which no case expects, and the
  // limit of 10 keeps a source that never ends from hanging the test.
  const auto rows = [&](const char* source) {
    TReportDataSource* windows = module.report().source("dfLCAModWindow");
    TReportDataSource* part = module.report().source(QString::fromLatin1(source));
    windows->first();
    if (windows->eof()) return -1;
    int n = 0;
    for (part->first(); !part->eof() && n < 10; part->next()) ++n;
    return n;
  };
  // The sample's window models have a frame, a glazing and a shutter part without material.
  enum Parts { kTwo, kThreeEmpty, kThree };
  // The parts value says what happens to the shutter section: kTwo removes it, kThreeEmpty leaves
  // it without material, kThree makes sure it has one. The three numbers are the rows expected.
  const struct {
    TLCADataVersion version;
    Parts parts;
    int frame, glazing, shutter;
  } cases[] = {{datKBOB2022v7, kThree, 1, 1, 1}, {datKBOB2022v7, kThreeEmpty, 1, 1, 0},
               {datKBOB2016, kThree, 1, 1, 1},   {datKBOB2016, kTwo, 1, 1, 0},
               {datLux2016, kThree, 1, 0, 0},    {datKBOB2014, kThree, 1, 1, 0}};
  for (const auto& c : cases) {
    // Version and parts are folded into one number, with parts as the last digit, because the
    // version alone occurs twice in the cases.
    SCOPED_TRACE(int(c.version) * 10 + int(c.parts));
    args.opts.dataVersion = c.version;
    ASSERT_TRUE(fill(changed([&](pugi::xml_node root) {
      for (pugi::xml_node m : root.child("models").child("mod_Window").children()) {
        // The changes below take the last section for the shutter, which holds only while each
        // model has three. A failure here leaves the callback, not the test.
        ASSERT_EQ(XMLCountChildren(m, "section"), 3);
        pugi::xml_node shutter = m.last_child();
        if (c.parts == kTwo) m.remove_child(shutter);
        if (c.parts == kThree && !shutter.first_child())
          shutter.append_child("material").append_attribute("nameGui").set_value("Store");
      }
    })));
    EXPECT_EQ(rows("dfLCAModWindowFrame"), c.frame);
    EXPECT_EQ(rows("dfLCAModWindowGlazing"), c.glazing);
    EXPECT_EQ(rows("dfLCAModWindowShutter"), c.shutter);
  }
}

// A document that fails must leave the page list empty and an error that helps to find the spot:
// the cases expect the attribute name for an empty or missing value, and the faulty text itself
// for "1,5", whose decimal comma is not accepted.
TEST_F(ReportModule, DocumentsThatCannotBeReadGiveAReasonAndNoPage) {
  const struct {
    const char* what;
    std::function<void(pugi::xml_node)> change;
    const char* expected;
  } cases[] = {
      {"empty area",
       [](pugi::xml_node r) {
         r.child("elements").child("envelopes").first_child().attribute("area").set_value("");
       },
       "area"},
      {"impact not a number",
       [this](pugi::xml_node r) {
         r.child("energy").first_child().attribute(ind(1).toUtf8().constData()).set_value("1,5");
       },
       "1,5"},
      {"conso missing", [](pugi::xml_node r) { r.child("energy").first_child().remove_attribute("conso"); },
       "conso"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TPreparedReport pages;
    QString error;
    EXPECT_FALSE(module.PrepareReport(changed(c.change), args, pages, error));
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.expected))) << error.toStdString();
  }
  // The reason of a document that does not read, or is no building's, is the program's own, in its language
  // (here the fake dictionary's texts).
  TPreparedReport pages;
  QString error;
  {
    // The fake services live in their own block, so they are gone before the last report of this
    // test is prepared.
    FakeTharmelServices services;
    services.translations["manual_LCAReportDocumentUnreadable"] = "Unlesbar.";
    services.translations["manual_LCAReportNotBuildingDocument"] = "Kein Gebäudedokument.";
    // The inner tag is never closed, so this is not well-formed XML. The next call passes XML that
    // parses but has another root element, which gives a different message.
    EXPECT_FALSE(module.PrepareReport("<LCAreport><unclosed></LCAreport>", args, pages, error));
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_EQ(error, "Unlesbar.");
    EXPECT_FALSE(module.PrepareReport("<LCAreportElement/>", args, pages, error));
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_EQ(error, QString::fromUtf8("Kein Gebäudedokument."));
  }
  // The module serves the next report all the same.
  EXPECT_TRUE(module.PrepareReport(xml, args, pages, error)) << error.toStdString();
  EXPECT_GE(pages.pageCount(), 3);
}

// Texts of the prepared report's objects of that name, over all pages.
QStringList textsOf(const TPreparedReport& r, const char* name) {
  // An object with an empty text still adds an entry, so an empty list means that no such object
  // was printed, not that it was blank. Entries come in page order.
  QStringList out;
  for (const TReportPreparedPage& p : r.pages)
    for (const TReportItem* it : p.itemsNamed(QString::fromLatin1(name))) out << it->text;
  return out;
}

TEST_F(ReportModule, PagesShowAndHideAfterTheVariables) {
  struct Case {
    const char* what;
    bool full;
    const char* quickCalc;
    const char* workType;
    const char* dataVersion;  // empty: as written
    bool internalGroup, quickParts, renovatedColumn, evaluationWarning, energyPage;
  };
  // The cases switch the groups by parameters alone. A quick estimate swaps the internal elements
  // for the quick parts, a renovation adds the renovated column, and the old KBOB 2022 version
  // brings the warning in place of the Minergie evaluation.
  const Case cases[] = {
      {"renovation, detailed", true, "0", "1", "", true, false, true, false, false},
      {"new building", true, "0", "0", "", true, false, false, false, false},
      {"quick estimate", true, "1", "0", "", false, true, false, false, false},
      {"KBOB 2022 first version", true, "0", "0", "KBOB 2009/1:2022 (old version)", true, false, false, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    args.full = c.full;
    args.indpos1 = gwp;
    args.indpos2 = nre;
    TPreparedReport pages;
    QString error;
    ASSERT_TRUE(module.PrepareReport(changed([&](pugi::xml_node root) {
                                       setParam(root, "quickCalc", c.quickCalc);
                                       setParam(root, "workType", c.workType);
                                       // An empty string in the case leaves the data version of
                                       // the sample in the document.
                                       if (*c.dataVersion) setParam(root, "dataVersion", c.dataVersion);
                                     }),
                                     args, pages, error))
        << error.toStdString();
    EXPECT_EQ(!textsOf(pages, "Me__InternalElements").isEmpty(), c.internalGroup);
    EXPECT_EQ(!textsOf(pages, "Me__QuickIntWallsGroup").isEmpty(), c.quickParts);
    EXPECT_EQ(!textsOf(pages, "Me__QuickZnhCalc").isEmpty(), c.quickParts);
    EXPECT_EQ(!textsOf(pages, "Me__RenovatedShort").isEmpty(), c.renovatedColumn);
    EXPECT_EQ(!textsOf(pages, "Me__LimitsUnknownKBOB2022").isEmpty(), c.evaluationWarning);
    // The Minergie evaluation has two separate reasons to be absent: the warning about the data
    // version, or work type "1", a renovation.
    EXPECT_EQ(textsOf(pages, "Me__EvaluationMinergie").isEmpty(),
              c.evaluationWarning || c.workType[0] == '1');
    // Minergie-ECO counts no operational energy: no energy page.
    EXPECT_EQ(!textsOf(pages, "meEnergyName").isEmpty(), c.energyPage);
    // Page header on every page.
    EXPECT_EQ(textsOf(pages, "Me__PageOf").size(), pages.pageCount());
    // Both %1 are replaced by the same number, so the last of 5 pages must read "page 5 de 5".
    EXPECT_EQ(textsOf(pages, "Me__PageOf").last(), QStringLiteral("page %1 de %1").arg(pages.pageCount()));
  }
}

// The report of a new, empty project says on its first page that nothing is counted yet and prints no chart
// frame with nothing in it; a project with figures says nothing of the kind and keeps its charts.
TEST_F(ReportModule, ANewProjectSaysNothingIsCountedAndPrintsNoEmptyChart) {
  // An untouched project is still calculated and turned into a document like any other; the lack
  // of content must not make either step fail.
  TOrmaProject empty;
  ASSERT_TRUE(empty.CalcLCA(-1));
  QString document, error;
  ASSERT_TRUE(BuildLCAReportXML(empty.LCABuilding(), empty.LCACalcNorm(), empty.LCACalcOpts(),
                                TLCALang::French, 0, document, error))
      << error.toStdString();
  args.indpos1 = gwp;
  args.indpos2 = nre;
  // The empty project goes first on the same module, so the sample that follows also shows that
  // the note and the hidden charts do not carry over.
  for (const bool isEmpty : {true, false}) {
    SCOPED_TRACE(isEmpty ? "new project" : "sample");
    TPreparedReport pages;
    // The sample is switched to work type "0" because a renovation has no Minergie chart, and the
    // count below expects three.
    ASSERT_TRUE(module.PrepareReport(
        isEmpty ? document : changed([](pugi::xml_node root) { setParam(root, "workType", "0"); }), args,
        pages, error))
        << error.toStdString();
    const QStringList note = textsOf(pages, "Me__NothingCounted");
    ASSERT_EQ(note.size(), isEmpty ? 1 : 0);
    if (isEmpty) {
      EXPECT_EQ(pages.pages.front().itemsNamed("Me__NothingCounted").size(), 1U) << "on the first page";
      EXPECT_TRUE(note[0].startsWith("Ce projet ne compte encore aucun impact")) << note[0].toStdString();
    }
    int charts = 0;
    for (const char* name : {"piChart1", "piChart2", "piChartMinergie"})
      charts += textsOf(pages, name).size();
    EXPECT_EQ(charts, isEmpty ? 0 : 3);
    for (const char* title : {"Me__Evaluation", "Me__EvaluationMinergieEco", "Me__EvaluationMinergie"}) {
      if (isEmpty) {
        EXPECT_TRUE(textsOf(pages, title).isEmpty()) << title;
      }
    }
  }
}

// Long one-line values of the parameters page (project, author, collaborator, norm) stay inside their
// objects, smaller or wrapped.
TEST_F(ReportModule, LongParameterValuesFitTheirObjects) {
  QStringList words;
  for (int i = 0; i < 30; ++i) words << QStringLiteral("word%1").arg(i);
  // Two lengths for two kinds of fitting: 14 words make 87 characters, 30 words make 199. The byte
  // arrays stay in variables because the callback passes their raw pointers on.
  const QByteArray longer = words.mid(0, 14).join(u' ').toUtf8(), longest = words.join(u' ').toUtf8();
  TPreparedReport pages;
  QString error;
  ASSERT_TRUE(module.PrepareReport(changed([&](pugi::xml_node root) {
                                     root.child("meta").child("project").text().set(longest.constData());
                                     root.child("meta").child("author").text().set(longer.constData());
                                     root.child("meta").child("collab").text().set(longest.constData());
                                     setParam(root, "norm", longer.constData());
                                     setParam(root, "calcNorm", "0");
                                   }),
                                   args, pages, error))
      << error.toStdString();
  for (const char* name : {"meProjectName", "meAuthor", "meCollab", "meNorm"}) {
    const auto items = pages.pages.at(0).itemsNamed(QString::fromLatin1(name));
    ASSERT_EQ(items.size(), 1u) << name;
    EXPECT_TRUE(reporttest::ReportItemFits(*items[0])) << name << ": " << items[0]->text.toStdString();
  }
  // Fitting must not cut the text: the full 199 characters are still there.
  EXPECT_EQ(pages.pages.at(0).itemsNamed("meProjectName")[0]->text, QString::fromUtf8(longest));
  // The author shrinks on its line; the project wraps and the lines under it move down.
  EXPECT_FALSE(pages.pages.at(0).itemsNamed("meAuthor")[0]->wordWrap);
  EXPECT_TRUE(pages.pages.at(0).itemsNamed("meProjectName")[0]->wordWrap);
  // The author may start no higher than the bottom of the wrapped project name; the small
  // tolerance absorbs floating-point rounding.
  EXPECT_GE(pages.pages.at(0).itemsNamed("meAuthor")[0]->rect.top(),
            pages.pages.at(0).itemsNamed("meProjectName")[0]->rect.bottom() - 1e-6);
}

TEST_F(ReportModule, LayerRowsOfTheModelsPage) {
  // The same indicator twice counts as one, which the check on the second impact column at the end
  // relies on.
  args.indpos1 = gwp;
  args.indpos2 = gwp;
  TPreparedReport pages;
  QString error;
  ASSERT_TRUE(module.PrepareReport(
      changed([&](pugi::xml_node root) {
        // Goes three levels down to the first layer of the first envelope model. Only this layer
        // is changed, so the next row serves as the unchanged comparison.
        pugi::xml_node m =
            root.child("models").child("mod_envelope").first_child().first_child().first_child();
        m.attribute("mass").set_value("12.5");
        m.attribute("reused").set_value("1");
        m.attribute("id").set_value("{00000000-0000-0000-0000-000000000000}");
        // The factor is printed as a percentage behind the name of a reused layer: 0.5 becomes "
        // 50%*", the star pointing to the footnote.
        setParam(root, "reuseFactor", "0.5");
      }),
      args, pages, error))
      << error.toStdString();
  // These pointers refer to objects inside pages and are valid as long as it is neither changed
  // nor destroyed. The three lists are read in parallel, index 0 being the changed layer and index
  // 1 the one after it.
  std::vector<const TReportItem*> names, thick, mass;
  for (const TReportPreparedPage& p : pages.pages) {
    for (const TReportItem* it : p.itemsNamed("meLayNameGuiEnv")) names.push_back(it);
    for (const TReportItem* it : p.itemsNamed("meLaythicknessEnv")) thick.push_back(it);
    for (const TReportItem* it : p.itemsNamed("meLayMassEnv")) mass.push_back(it);
  }
  ASSERT_GT(names.size(), 2U);
  EXPECT_TRUE(names[0]->text.endsWith(" 50%*")) << names[0]->text.toStdString();
  EXPECT_EQ(names[0]->color, QColor(Qt::red)) << "no data set: red and bold";
  EXPECT_TRUE(names[0]->font.bold());
  EXPECT_EQ(thick[0]->text, "-") << "a mass given directly";
  EXPECT_TRUE(mass[0]->font.bold());
  EXPECT_NE(thick[1]->text, "-");
  EXPECT_FALSE(names[1]->text.endsWith("*"));
  // The reuse footnote follows the first reused row.
  EXPECT_FALSE(textsOf(pages, "Me__ReuseFootnote").isEmpty());
  // One indicator: the second impact column is not printed.
  EXPECT_TRUE(textsOf(pages, "meLayEnvImp2").isEmpty());
  EXPECT_FALSE(textsOf(pages, "meLayEnvImp1").isEmpty());
}

}  // namespace

// The cost-category page: printed when asked for in a full report; a category row shows its code, name and
// impacts on the colour of its level, indented by it; a layer line its element, material, mass, area and
// volume; a technical system its quantity and unit in place of the element and no mass, area or volume.
TEST_F(ReportModule, CostCategoryPageShowsCategoriesAndTheirLines) {
  const QString document = changed([&](pugi::xml_node root) {
    pugi::xml_node eccc = root.child("ecccBat");
    ASSERT_TRUE(eccc);
    // The sample's own categories are cleared so that the lists below can be compared in full,
    // order included.
    eccc.remove_children();
    const auto category = [&](const char* code, const char* level, const char* name, const char* value) {
      pugi::xml_node c = eccc.append_child("category");
      c.append_attribute("code").set_value(code);
      c.append_attribute("level").set_value(level);
      c.append_attribute("name").set_value(name);
      // The same value goes to all four indicators, so the expected figures do not depend on which
      // two are chosen.
      for (TIndPos k = 1; k <= 4; ++k) c.append_attribute(ind(k).toUtf8().constData()).set_value(value);
      return c;
    };
    const auto line = [&](pugi::xml_node c, const char* element, const char* material, const char* unit,
                          const char* mass, const char* area, const char* volume) {
      pugi::xml_node d = c.append_child("detail");
      for (const auto& [n, v] : {std::pair<const char*, const char*>{"element", element},
                                 {"material", material},
                                 {"unit", unit},
                                 {"mass", mass},
                                 {"area", area},
                                 {"volume", volume}})
        d.append_attribute(n).set_value(v);
      for (TIndPos k = 1; k <= 4; ++k) d.append_attribute(ind(k).toUtf8().constData()).set_value("12.5");
    };
    category("C", "0", "Gros oeuvre", "40");
    category("C02", "1", "Murs", "40");
    line(category("C02.01", "2", "Mur exterieur", "40"), "Mur sud", "Brique", "", "2200", "10", "2");
    // A technical system is written with an empty element and a filled unit, and its category has
    // no code. The unit then appears in the element column, and the zero quantities are printed
    // blank, not as "0.0".
    line(category("", "0", "Installations techniques", "7"), "", "Chaudiere", "2 kW", "0", "0", "0");
  });
  args.indpos1 = gwp;
  args.indpos2 = nre;
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked);
    args.showEcccBat = asked;
    TPreparedReport pages;
    QString error;
    ASSERT_TRUE(module.PrepareReport(document, args, pages, error)) << error.toStdString();
    if (!asked) {
      EXPECT_TRUE(textsOf(pages, "Me__EcccBatResults").isEmpty());
      EXPECT_TRUE(textsOf(pages, "meEcccCode").isEmpty());
      continue;
    }
    EXPECT_EQ(textsOf(pages, "Me__EcccBatResults"),
              QStringList({QString::fromUtf8("Résultats par catégorie eCCC-Bât")}));
    // Categories without a code still print their object, hence the empty last entry.
    EXPECT_EQ(textsOf(pages, "meEcccCode"), QStringList({"C", "C02", "C02.01", ""}));
    EXPECT_EQ(textsOf(pages, "meEcccName"),
              QStringList({"Gros oeuvre", "Murs", "Mur exterieur", "Installations techniques"}));
    EXPECT_EQ(textsOf(pages, "meEcccElemName"), QStringList({"Mur sud", "2 kW"}));
    EXPECT_EQ(textsOf(pages, "meEcccMatName"), QStringList({"Brique", "Chaudiere"}));
    // Mass is printed with one decimal and volume with three: 2200 becomes "2200.0" and 2 becomes
    // "2.000".
    EXPECT_EQ(textsOf(pages, "meEcccMass"), QStringList({"2200.0", ""}));
    EXPECT_EQ(textsOf(pages, "meEcccVolume"), QStringList({"2.000", ""}));
    EXPECT_EQ(textsOf(pages, "meEcccCatImp1").first(), "40.0");
    // Level colours and indents.
    std::vector<const TReportItem*> fills, codes;
    for (const TReportPreparedPage& p : pages.pages) {
      for (const TReportItem* it : p.itemsNamed("shEcccCategory")) fills.push_back(it);
      for (const TReportItem* it : p.itemsNamed("meEcccCode")) codes.push_back(it);
    }
    ASSERT_EQ(fills.size(), 4U);
    ASSERT_EQ(codes.size(), 4U);
    // Background by level: entries 0, 1 and 2 are levels 0, 1 and 2. The code text is black at
    // level 0 and dark blue at level 2, and its left edge moves right with each level.
    EXPECT_EQ(fills[0]->fill, QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(fills[1]->fill, QColor(0xD7, 0xE4, 0xF2));
    EXPECT_EQ(fills[2]->fill, QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(codes[2]->color, QColor(0x00, 0x00, 0x80));
    EXPECT_EQ(codes[0]->color, QColor(Qt::black));
    EXPECT_LT(codes[0]->rect.left(), codes[1]->rect.left());
    EXPECT_LT(codes[1]->rect.left(), codes[2]->rect.left());
  }
  // A report that is not full has no cost-category page.
  args.full = false;
  TPreparedReport pages;
  QString error;
  // showEcccBat is still true from the last round of the loop, so the page can be missing here
  // only because the report is not full.
  ASSERT_TRUE(module.PrepareReport(document, args, pages, error)) << error.toStdString();
  EXPECT_TRUE(textsOf(pages, "meEcccCode").isEmpty());
}

// What the document names as left out is printed under a warning on the first page; without it, no warning.
TEST_F(ReportModule, LeftOutLinesArePrintedOnTheFirstPage) {
  // The problems element is added by hand; the round without it uses the plain sample document.
  const QString document = changed([](pugi::xml_node root) {
    pugi::xml_node problems = root.append_child("problems");
    problems.append_child("problem").text().set("L'element \"Mur disparu\" n'est pas compte");
    problems.append_child("problem").text().set("Probleme dans l'element 3 (\"Toit\")");
  });
  for (const bool leftOut : {false, true}) {
    SCOPED_TRACE(leftOut);
    TPreparedReport pages;
    QString error;
    ASSERT_TRUE(module.PrepareReport(leftOut ? document : xml, args, pages, error)) << error.toStdString();
    const QStringList warning = textsOf(pages, "Me__LeftOutWarning");
    const QStringList lines = textsOf(pages, "meLeftOut");
    if (!leftOut) {
      EXPECT_TRUE(warning.isEmpty());
      EXPECT_TRUE(lines.isEmpty());
      continue;
    }
    ASSERT_EQ(warning.size(), 1);
    // Both problems are printed in a single object, so one entry is expected and each text is
    // looked for inside it.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("Mur disparu")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("Toit")) << lines[0].toStdString();
    EXPECT_EQ(pages.pages.front().itemsNamed("meLeftOut").size(), 1U);
  }
}

}  // namespace reports_gui_test_lca_report_module
