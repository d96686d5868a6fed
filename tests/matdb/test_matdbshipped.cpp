// The shipped material libraries of the program folder: the generic company library with its source
// values, KBOB 2022 links, sample component and constructions, and the empty user library; and the data tool
// that refuses a link the KBOB 2022 table does not hold or a bad air option of a construction.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include "TestPaths.h"
#include "uMatDBLCA.h"
#include "uMatDBLibrary.h"

namespace matdb_test_matdbshipped {

namespace {

QString mct(const QString& name) {
  return testsupport::programDir() + QStringLiteral("/MCT/") + name;
}

QString dataSrc(const QString& path) {
  return QDir::cleanPath(testsupport::fixturesDir() + QStringLiteral("/../../data-src/") + path);
}

const TSimpleMaterialDB* byEnglishName(const TMaterialsDB& lib, const QString& name) {
  for (int i = 0; i < lib.Count(); ++i)
    if (lib.GetMaterials(i)->GetDisplayName("", "en") == name)
      return dynamic_cast<const TSimpleMaterialDB*>(lib.GetMaterials(i));
  return nullptr;
}

TEST(MatDBShipped, GenericLibraryHoldsSourceValues) {
  TMaterialsDB lib(nullptr, matorgApplication, false);
  ASSERT_EQ(lib.LoadFromFile(mct("VitrelGeneric.cel")), 0) << lib.LastError().toStdString();
  EXPECT_EQ(lib.CompanyId(), kApplicationCompanyId);
  int simple = 0, linked = 0;
  for (int i = 0; i < lib.Count(); ++i) {
    const auto* m = dynamic_cast<const TSimpleMaterialDB*>(lib.GetMaterials(i));
    if (!m) continue;
    ++simple;
    ASSERT_GT(m->LayerCount(), 0);
    EXPECT_FALSE(m->GetDisplayName("", "fr").isEmpty());
    for (int l = 0; l < m->LayerCount(); ++l) {
      EXPECT_GT(double(m->GetLayer(l)->GetThermalInfo("CH")->lambda_value), 0);
      EXPECT_GT(double(m->GetLayer(l)->GetPhysicalInfo("CH")->density), 0);
    }
    if (!m->GetLayer(0)->GetLCACodes()[datKBOB2022].isEmpty()) ++linked;
  }
  EXPECT_GE(simple, 60);
  EXPECT_GE(linked, simple - 6);  // only air layers and topsoil have no data set

  // Spot checks against the reference rows (CTE catalogue and DIN V 4108-4 records), and their KBOB links.
  const struct {
    const char* name;
    double lambda, rho, c, mu;
    const char* kbob;
  } rows[] = {
      {"EPS 037", 0.0375, 30, 1000, 20, "{9F6CB547-DC00-4900-8FB4-A37135F510B4}"},
      {"Reinforced concrete", 2.3, 2400, 1000, 80, "{F6DCDEFA-AFE6-44CB-8B68-3527ABFDC011}"},
      {"Sand-lime brick 1800", 0.99, 1800, 1000, 28, "{17BF48A3-72AD-4EBB-A2DE-3256129F7031}"},
      {"Gypsum plasterboard", 0.25, 825, 1000, 4, "{38A83C73-92BD-492B-B435-97332A84863E}"},
  };
  for (const auto& r : rows) {
    const TSimpleMaterialDB* m = byEnglishName(lib, r.name);
    ASSERT_NE(m, nullptr) << r.name;
    const TOMatdb_layer* layer = m->GetLayer(0);
    EXPECT_EQ(double(layer->GetThermalInfo("CH")->lambda_value), r.lambda) << r.name;
    EXPECT_EQ(double(layer->GetPhysicalInfo("CH")->density), r.rho) << r.name;
    // The library holds the specific heat in Wh/(kg K): 1000 J/(kg K) / 3600 s/h.
    EXPECT_NEAR(double(layer->GetThermalInfo("CH")->therm_capa), r.c / 3600.0, 1e-12) << r.name;
    EXPECT_EQ(double(layer->GetThermalInfo("CH")->mu_min), r.mu) << r.name;
    EXPECT_EQ(layer->GetLCACodes()[datKBOB2022], r.kbob) << r.name;
  }
}

TEST(MatDBShipped, ComponentAndConstructionsReferToTheLibrary) {
  TMaterialsDB lib(nullptr, matorgApplication, false);
  ASSERT_EQ(lib.LoadFromFile(mct("VitrelGeneric.cel")), 0);
  int components = 0;
  std::set<int> usages;
  const QRegularExpression layerRef(QStringLiteral("@([0-9A-F-]{36})\\.CH(\\([^)]*\\))?;"));
  for (int i = 0; i < lib.Count(); ++i) {
    if (const auto* b = dynamic_cast<const TBTKMaterialDB*>(lib.GetMaterials(i))) {
      ++components;
      EXPECT_GE(b->VariationCount(), 2);
      EXPECT_FALSE(b->GetVariation(0)->GetLCACodes()[datKBOB2022].isEmpty());
      // Each variation carries sample impact values, which the element LCA of a catalogue element reads;
      // the component says they are sample data and, a window, names no usage.
      for (int v = 0; v < b->VariationCount(); ++v) {
        const TOMatdb_lcia* impacts = b->GetVariation(v)->GetLCIAInfo();
        ASSERT_NE(impacts, nullptr) << v;
        for (const char* name : {"UBP", "NRE", "GWP", "CED"})
          EXPECT_GT(impacts->GetManufacturerData(QLatin1String(name)), 0) << v << name;
      }
      EXPECT_TRUE(b->GetValueOf("CH", "en", "information.explanation.text", true)
                      .toString()
                      .startsWith("Sample data"));
      EXPECT_TRUE(b->information()->kindUsages().none());
    }
    const auto* c = dynamic_cast<const TConstructionMaterialDB*>(lib.GetMaterials(i));
    if (!c) continue;
    usages.insert(c->construction()->DesignUsage);
    int found = 0;
    for (const auto& match : layerRef.globalMatch(c->construction()->Construction)) {
      bool inLibrary = false;
      for (int j = 0; j < lib.Count() && !inLibrary; ++j)
        if (const auto* m = dynamic_cast<const TSimpleMaterialDB*>(lib.GetMaterials(j)))
          inLibrary = m->FindLayer(match.captured(1), false) != nullptr;
      EXPECT_TRUE(inLibrary) << match.captured(1).toStdString();
      ++found;
    }
    EXPECT_GE(found, 3);
  }
  EXPECT_GE(components, 1);
  EXPECT_EQ(usages, std::set<int>({consDesignForWall, consDesignForRoof, consDesignForFloor}));
}

// A material that takes any thickness has one layer without fixed thickness, which answers to the
// identifiers its layers of the usual thicknesses had; a product made in fixed thicknesses keeps one layer
// per thickness.
TEST(MatDBShipped, OnlyProductsHaveAFixedThickness) {
  TMaterialsDB lib(nullptr, matorgApplication, false);
  ASSERT_EQ(lib.LoadFromFile(mct("VitrelGeneric.cel")), 0);
  // The identifiers of the layers: name-based on the material's key and thickness (as the data tool).
  const QUuid keys(QStringLiteral("{2f6c1a9e-8d3b-4f47-b0e5-6a9c3d1e7f24}"));
  auto layerId = [&](const char* key) {
    return QUuid::createUuidV5(keys, QString::fromLatin1(key)).toString(QUuid::WithoutBraces).toUpper();
  };
  const struct {
    const char* name;
    QList<double> fixedMM;  // the layers' fixed thicknesses; {0}: one layer of any thickness
    QStringList aliases;    // keys of the former layers the one layer answers to
  } rows[] = {
      {"Reinforced concrete", {0}, {"concrete-reinforced/200", "concrete-reinforced/300"}},
      {"EPS 037", {0}, {"eps-037/120", "eps-037/200"}},
      {"Gypsum plaster", {0}, {"gypsum-plaster/15"}},
      {"Softwood (spruce/fir)", {0}, {"softwood/27"}},
      {"Cement screed", {0}, {"cement-screed/80"}},
      {"Gravel", {0}, {"gravel/80"}},
      {"Gypsum plasterboard", {12.5, 15, 25}, {}},
      {"Bitumen membrane", {4, 8}, {}},
      {"Unventilated vertical air layer", {50}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const TSimpleMaterialDB* m = byEnglishName(lib, r.name);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->LayerCount(), r.fixedMM.size());
    for (int l = 0; l < m->LayerCount(); ++l) {
      // A layer of any thickness stores no geometry (its thickness 0 is the default).
      const TOMatdb_geometry* g = m->GetLayer(l)->GetGeometryInfo("CH");
      EXPECT_EQ(g ? double(g->thick) : 0.0, r.fixedMM[l]);
    }
    for (const QString& key : r.aliases)
      EXPECT_EQ(m->FindLayer(layerId(qPrintable(key)), true), m->GetLayer(0)) << key.toStdString();
  }
}

TEST(MatDBShipped, EmptyUserLibrary) {
  TMaterialsDB user(nullptr, matorgUser, true);
  ASSERT_EQ(user.LoadFromFile(mct("MaterialsDBCustom.cel")), 0);
  EXPECT_EQ(user.Count(), 0);
  EXPECT_EQ(user.Company(), "Custom");
}

TEST(MatDBShipped, ToolRefusesAnUnknownDataSet) {
  QTemporaryDir dir;
  QFile in(dataSrc("matdb/materials.csv"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QByteArray csv = in.readAll();
  csv.replace("{9F6CB547-DC00-4900-8FB4-A37135F510B4}", "{00000000-1111-2222-3333-444444444444}");
  QFile out(dir.filePath("materials.csv"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(csv);
  out.close();
  const QString target = dir.filePath("out.cel");
  QProcess tool;
  tool.start(testsupport::programDir() + QStringLiteral("/vitrel-matdbdata"),
             {"--materials", dir.filePath("materials.csv"), "--components", dataSrc("matdb/components.csv"),
              "--constructions", dataSrc("matdb/constructions.csv"), "--kbob2022",
              dataSrc("lca/kbob2022/meData.csv"), "--out", target, "--user", dir.filePath("user.cel")});
  ASSERT_TRUE(tool.waitForFinished());
  EXPECT_EQ(tool.exitCode(), 1);
  EXPECT_TRUE(tool.readAllStandardError().contains("{00000000-1111-2222-3333-444444444444}"));
  EXPECT_FALSE(QFile::exists(target));
}

// The air option of a construction is written on its air layer only; an option the construction string does
// not know, or one on a construction without air layer, fails like a bad data set.
TEST(MatDBShipped, ConstructionAirOptions) {
  TMaterialsDB lib(nullptr, matorgApplication, false);
  ASSERT_EQ(lib.LoadFromFile(mct("VitrelGeneric.cel")), 0);
  const QString ventilated = QStringLiteral("External wall, reinforced concrete with ventilated facade");
  for (int i = 0; i < lib.Count(); ++i) {
    const auto* c = dynamic_cast<const TConstructionMaterialDB*>(lib.GetMaterials(i));
    if (!c) continue;
    const QString name = c->GetDisplayName("", "en");
    EXPECT_EQ(c->construction()->Construction.count("(ASLE1000)"), name == ventilated ? 1 : 0)
        << name.toStdString();
  }

  const struct {
    const char *from, *to, *message;
  } cases[] = {
      {"ventilated facade;SLE1000;", "ventilated facade;SLE900;", "bad air option SLE900"},
      {"rendered external insulation;;", "rendered external insulation;SVE;", "SVE without an air layer"},
  };
  QFile in(dataSrc("matdb/constructions.csv"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray shipped = in.readAll();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    QTemporaryDir dir;
    QByteArray csv = shipped;
    ASSERT_TRUE(csv.contains(c.from));
    csv.replace(c.from, c.to);
    QFile out(dir.filePath("constructions.csv"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(csv);
    out.close();
    const QString target = dir.filePath("out.cel");
    QProcess tool;
    tool.start(
        testsupport::programDir() + QStringLiteral("/vitrel-matdbdata"),
        {"--materials", dataSrc("matdb/materials.csv"), "--components", dataSrc("matdb/components.csv"),
         "--constructions", dir.filePath("constructions.csv"), "--kbob2022",
         dataSrc("lca/kbob2022/meData.csv"), "--out", target, "--user", dir.filePath("user.cel")});
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardError().contains(c.message));
    EXPECT_FALSE(QFile::exists(target));
  }
}

}  // namespace

}  // namespace matdb_test_matdbshipped
