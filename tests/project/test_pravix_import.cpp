// Import of another LCA tool's project export: project settings, construction elements with their
// construction records, windows and energy uses from the XML, the defaults of absent or unreadable values,
// and files that cannot be read.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ProjectFakes.h"
#include "TestPaths.h"
#include "uHelpersFiles.h"
#include "uOrmaEnergy.h"
#include "uOrmaItem.h"
#include "uOrmaPravix.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"

using namespace projecttest;

namespace {

// Each test gets a fresh fixture. The services are declared before the project, so they exist when
// it is built and are destroyed after it.
struct Import : ::testing::Test {
  FakeTharmelServices dm;
  FakeProjectServices ps;
  TOrmaProject p;
  // Loading reads the XML into the project, and AddImportedRecords then brings the construction
  // records into the registry. Tests that look at the project alone use their own TOrmaProject and
  // leave out the second step.
  void load(const QString& xml) {
    p.LoadFromPravixBytes(xml.toUtf8(), "test.pvx");
    p.AddImportedRecords();
  }
};

// One element as the only child of "elements".
QString withElement(const QString& element) {
  return "<project><elements>" + element + "</elements></project>";
}

// The layer identifier expected in a construction string wherever a material has no usable data
// set.
const QString kFixed = QString::fromLatin1(PravixDefaultLayerId);

}  // namespace

TEST_F(Import, ProjectSettingsAndTheirDefaults) {
  struct Case {
    const char* root;
    long double excav;
    TLCACalcVersion version;
    int lifespan;
  };
  // The excavation is taken as a square: an area of 400 gives length and width 20, the root of
  // 400, and a negative area gives 0. A replacement type too high falls back to verMECO2013, but
  // -1 gives verMECO2011. A lifespan of 0 or "x" becomes 60.
  const Case cases[] = {
      {"excArea=\"400\" nbReplType=\"5\" lifespan=\"50\"", 20, verMECO2023, 50},
      {"excArea=\"400.5\"", 0, verMECO2013, 60},  // an integer written with decimals takes the default
      {"excArea=\"-4\" nbReplType=\"99\" lifespan=\"0\"", 0, verMECO2013, 60},
      {"nbReplType=\"2147483647\" lifespan=\"x\"", 0, verMECO2013, 60},
      {"nbReplType=\"-1\"", 0, verMECO2011, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    TOrmaProject q;
    // The root is called "p" here, "x" and "project" elsewhere: the import does not depend on its
    // name.
    q.LoadFromPravixBytes(QString("<p %1/>").arg(c.root).toUtf8(), "t.pvx");
    EXPECT_EQ(q.ExcavLength, c.excav);
    EXPECT_EQ(q.ExcavWidth, c.excav);
    EXPECT_EQ(q.LCACalcOpts().calcVersion, c.version);
    EXPECT_EQ(q.BLSStored(), c.lifespan);
    EXPECT_EQ(q.LCACalcOpts().year, c.lifespan);
  }
  // The children of CatFloorArea are named by the index of their category. XML does not allow
  // names that start with a digit, so a strict parser would refuse this input.
  load(
      "<x renovation=\"1\" useLoss=\"1\" useTransport=\"7\" excHeight=\"2.5\"><CatFloorArea><0 area=\"20\"/>"
      "<12 area=\"5.5\"/></CatFloorArea></x>");
  // Mode, norm, data version and threshold have no attribute in this XML: the import sets them
  // itself.
  EXPECT_EQ(p.Mode(), modECO);
  EXPECT_TRUE(p.IsBLD());
  EXPECT_EQ(p.LCACalcNorm(), cnFreeCh);
  EXPECT_EQ(p.ProjectType(), prjRenov);
  EXPECT_EQ(p.ExcavHeight, 2.5L);
  EXPECT_EQ(p.catFloorArea(0), 20);
  EXPECT_EQ(p.catFloorArea(12), 5.5);
  const TLCACalcOptions& o = p.LCACalcOpts();
  EXPECT_EQ(o.dataVersion, datKBOB2022v7);
  EXPECT_EQ(o.threshold, limMinergieEco);
  EXPECT_TRUE(o.useAllZones);
  EXPECT_TRUE(o.useLoss);
  EXPECT_EQ(o.useTransport, LCATransportNone);  // out of range
  EXPECT_EQ(o.coffrage, cofNone);
  // A freshly imported project counts as unmodified and has no file name, so it is not tied to the
  // file it came from.
  EXPECT_FALSE(p.GetModified());
  EXPECT_TRUE(p.Filename().isEmpty());
}

TEST_F(Import, ConstructionElementKinds) {
  struct Case {
    const char* attrs;
    TParentEnveloppeType env;
    bool internal, door;
    TOrmaRoofType roof;
    long double area;
  };
  // The area is factor times nb, so 10 and 2 give 20, and a missing nb or a factor of "nan" gives
  // 0. A slope of 10 is still a flat roof, 10.5 a slanted one. Types 5 and 6 are internal, and
  // type 4 is a wall marked as door.
  const Case cases[] = {
      {"typ=\"6\" factor=\"10\" nb=\"2\"", evtp_floor, true, false, roofFlat, 20},
      {"typ=\"5\" factor=\"10\" nb=\"1\"", evtp_wall, true, false, roofFlat, 10},
      {"typ=\"4\" factor=\"2\" nb=\"1\"", evtp_wall, false, true, roofFlat, 2},
      {"factor=\"3\" nb=\"1\"", evtp_wall, false, false, roofFlat, 3},                // no type: a wall
      {"typ=\"1\" slope=\"10\" factor=\"5\"", evtp_roof, false, false, roofFlat, 0},  // no "nb": area 0
      {"typ=\"1\" slope=\"10.5\" factor=\"5\" nb=\"1\"", evtp_roof, false, false, roofSlanted, 5},
      {"typ=\"7\" factor=\"nan\" nb=\"1\"", evpt_none, false, false, roofFlat, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    TOrmaProject q;
    q.LoadFromPravixBytes(withElement(QString("<e name=\"E\" %1/>").arg(c.attrs)).toUtf8(), "t.pvx");
    ASSERT_EQ(q.ItemsCount(), 1);
    const TOrmaItem* it = q.Items(0);
    EXPECT_EQ(it->OwnerEnvType(), c.env);
    EXPECT_EQ(it->IsInternal(), c.internal);
    EXPECT_EQ(it->IsDoor(), c.door);
    EXPECT_EQ(it->RoofType(), c.roof);
    EXPECT_EQ(it->area(), c.area);
    EXPECT_EQ(it->ParentZone(), -1);
    EXPECT_EQ(q.WindowsCount(), 0);
  }
}

TEST_F(Import, ConstructionStringKeepsDataSetsAndOnlyTakesNumbers) {
  // The registry key is in upper case without braces, while the XML below writes the GUID in lower
  // case with braces. The lookup has to bring both to one form.
  ps.registry.dataSetLayers["76D9CFC6-6174-4644-829E-1020C95D5322"] = "LAYER-OF-PLASTER.CH";
  struct Case {
    const char* sections;
    QString expected;
  };
  // A section becomes "[DA=share:...]" and a material "0$thickness@layer;". Structure 2 adds
  // "(OSP)", 1 adds "(OSN)" and 0 adds nothing. A missing or unreadable thickness becomes 0.1,
  // such a share becomes 0, and a section without materials keeps its empty brackets.
  const Case cases[] = {
      // Layers without data set refer to the common material.
      {"<section areaPercent=\"1\"><materials><material thickness=\"0.2\" structure=\"2\"/>"
       "<material thickness=\"0.05\" structure=\"0\"/></materials></section>",
       "002[DA=1:0$0.2@" + kFixed + "(OSP);0$0.05@" + kFixed + ";]"},
      // A data set the registry holds gives its layer; another keeps its own GUID.
      {"<section areaPercent=\"0.5\"><materials><material guid=\"{76d9cfc6-6174-4644-829e-1020c95d5322}\" "
       "thickness=\"0.01\" structure=\"1\"/><material guid=\"{11111111-2222-4333-8444-555555555555}\"/>"
       "</materials></section><section/>",
       "002[DA=0.5:0$0.01@LAYER-OF-PLASTER.CH(OSN);0$0.1@11111111-2222-4333-8444-555555555555;][DA=0:]"},
      // Texts that are no plain numbers cannot reach the string.
      {"<section areaPercent=\"1]x\"><materials><material thickness=\"0.2;0$1@X;\" guid=\"{bad]\"/>"
       "</materials></section>",
       "002[DA=0:0$0.1@" + kFixed + ";]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sections);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(QString("<e><sections>%1</sections></e>").arg(c.sections).toUtf8()));
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(PravixConstructionString(doc.document_element(), &ps.registry).toStdString(),
              c.expected.toStdString());
  }
}

TEST_F(Import, ElementGetsAReadOnlyConstructionRecord) {
  load(
      withElement("<e typ=\"0\" name=\"Mur &amp; co\" factor=\"2\" nb=\"3\" id=\"{0B5E6A10-1C2D-4E3F-8A9B-"
                  "0C1D2E3F4A01}\"><sections><section id=\"0\" areaPercent=\"1\"><materials><material "
                  "thickness=\"0.2\" structure=\"1\"/></materials></section></sections></e>"
                  "<e name=\"no record\" id=\"not a guid\"/>"));
  // Both elements are imported, but the second has no valid GUID and gets no record, hence the
  // single entry in the registry.
  ASSERT_EQ(p.ItemsCount(), 2);
  EXPECT_EQ(p.Items(0)->ConsOrVariationId(), "0B5E6A10-1C2D-4E3F-8A9B-0C1D2E3F4A01");
  EXPECT_EQ(p.Items(0)->area(), 6);
  ASSERT_EQ(ps.registry.projectRecords.size(), 1u);
  // The registry holds its records through a base type. The cast shows that the import made a
  // construction record and gives access to its construction.
  auto* rec = dynamic_cast<TConstructionMaterialDB*>(ps.registry.projectRecords[0].get());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->id, "0B5E6A10-1C2D-4E3F-8A9B-0C1D2E3F4A01");
  EXPECT_TRUE(rec->readonly);
  EXPECT_EQ(rec->construction()->Construction.toStdString(),
            ("002[DA=1:0$0.2@" + kFixed + "(OSN);]").toStdString());
  EXPECT_TRUE(rec->construction()->consref.isEmpty());
  EXPECT_EQ(rec->GetDisplayName("*", "*"), "Mur & co");
}

TEST_F(Import, Windows) {
  // The frame is in section 0 and the glazing in section 1, and the two windows list them in
  // opposite order: the id decides, not the position. The frame's section also gives the frame
  // ratio and its material the renovated mark.
  load(withElement(
      "<w typ=\"3\" name=\"F1\" factor=\"2.4\" nb=\"3.7\"><sections><section id=\"1\"><materials><material "
      "guid=\"{F9C5864D-7143-472A-A4CB-7ED4DC0B447F}\"/></materials></section><section id=\"0\" "
      "areaPercent=\"0.25\"><materials><material guid=\"{84E9C627-DD03-4A9F-AB74-C19202145195}\" "
      "renovated=\"1\"/></materials></section></sections></w>"
      "<w typ=\"3\" name=\"F2\"><sections><section id=\"0\"><materials><material "
      "guid=\"{84e9c627-dd03-4a9f-ab74-c19202145195}\"/></materials></section><section id=\"1\"><materials>"
      "<material guid=\"{00000000-0000-4000-8000-000000000001}\"/></materials></section></sections></w>"));
  ASSERT_EQ(p.WindowsCount(), 2);
  const TOrmaWindow* a = p.Windows(0);
  EXPECT_EQ(a->FName, "F1");
  // The cast widens the double 2.4, which is the value the import stores. The literal 2.4L is
  // closer to 2.4 where long double is wider, and the exact comparison would then fail.
  EXPECT_EQ(a->FArea, (long double)2.4);
  // The count "3.7" is cut to 3, unlike the project's integer settings, where a text with decimals
  // takes the default.
  EXPECT_EQ(a->FNbObjects, 3);
  EXPECT_EQ(a->FRatioFrame, (long double)0.25);
  EXPECT_EQ(a->FMenuiserie, typMen_PVC);
  EXPECT_TRUE(a->FRenovated);
  EXPECT_TRUE(a->FWinFrameCheck && a->FWinGlazingCheck && a->FRatioFrameCheck);
  EXPECT_TRUE(a->FLCAGlazing.isEmpty());
  const TOrmaWindow* b = p.Windows(1);
  EXPECT_EQ(b->FRatioFrame, (long double)0.3);
  EXPECT_EQ(b->FNbObjects, 0);
  EXPECT_EQ(b->FMenuiserie, typMen_wood);  // the comparison is exact: lower case is no listed frame
  EXPECT_FALSE(b->FRenovated);
  // A glazing GUID that is not listed leaves the value a new window starts with, while the listed
  // one of the first window clears it.
  EXPECT_EQ(b->FLCAGlazing, TOrmaWindow(nullptr).FLCAGlazing);
}

TEST_F(Import, EnergyUses) {
  load(
      "<p><Energies><dhw consumption=\"4000\" unity=\"9\"><v guid=\"{1A97BFB4-83B0-594C-9CE9-55AEDB8BA053}\" "
      "efficiency=\"2.5\" cover=\"0.6\"/><v guid=\"oil\" efficiency=\"1\"/></dhw><heating consumption=\"12\" "
      "unity=\"2\"/></Energies></p>");
  const TLCAEnergies& e = p.energy()->input();
  // The uses are found by name: heating comes after dhw in the XML and cooling is absent, so
  // cooling keeps its default.
  EXPECT_EQ(e.heating.consumption, 12);
  EXPECT_EQ(e.heating.unity, enKwh_y);
  EXPECT_TRUE(e.heating.vectors.isEmpty());
  EXPECT_EQ(e.dhw.consumption, 4000);
  EXPECT_EQ(e.dhw.unity, enMJ_y);
  ASSERT_EQ(e.dhw.vectors.size(), 2);
  EXPECT_EQ(e.dhw.vectors[0].input.guid, QUuid("{1A97BFB4-83B0-594C-9CE9-55AEDB8BA053}"));
  EXPECT_EQ(e.dhw.vectors[0].input.efficiency, 2.5);
  EXPECT_EQ(e.dhw.vectors[0].input.cover, 0.6);
  // A GUID that cannot be read does not drop the energy vector: it stays in the list with a null
  // GUID.
  EXPECT_TRUE(e.dhw.vectors[1].input.guid.isNull());
  EXPECT_EQ(e.cooling, TLCAEnergy());
}

TEST_F(Import, FilesThatCannotBeRead) {
  QTemporaryDir dir;
  // A missing file is answered with false, whereas a file that exists but cannot be parsed raises
  // EFileError.
  EXPECT_FALSE(p.LoadFromPravix(dir.filePath("missing.pvx")));
  struct Case {
    QByteArray bytes;
    const char* place;
  };
  // An element left open, an empty file, a closing tag that does not match, and a UTF-16 byte
  // order mark followed by half a character.
  const Case cases[] = {
      {"<project><elements><e name=\"x\">", "offset"},
      {"", "offset"},
      {"<p><a></b></p>", "offset"},
      {"\xff\xfe<", "offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toStdString());
    const QString file = dir.filePath("damaged.pvx");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    // Closed before the import so that the buffered bytes are on disk when it opens the file.
    f.close();
    TOrmaProject q;
    // Written as try and catch because the message matters too: it must name the file and the
    // place of the error.
    try {
      q.LoadFromPravix(file);
      ADD_FAILURE() << "read";
    } catch (const EFileError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(file));
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.place)) << e.what();
    }
    // Nothing of a damaged file may stay behind, not even the element opened before the error.
    EXPECT_EQ(q.ElementsCount(), 0);
  }
}
