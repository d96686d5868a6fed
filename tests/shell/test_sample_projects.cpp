// The shipped sample projects with the program's own libraries: the material registry of the program
// folder, its glazing catalogue and window-product database, and its KBOB 2022 LCA data. Every element is
// ready and has the U-value of its construction; the building LCA of each sample matches its golden file
// and survives save and open; elements naming catalogue entries of the shipped library get their LCA data
// or a message.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <array>
#include <cmath>
#include <map>

#include "../meImpacts/test_material_lca_support.h"
#include "TestPaths.h"
#include "uConstruction.h"
#include "uConstructionCalc.h"
#include "uConstructionString.h"
#include "uGlazing.h"
#include "uHelpers.h"
#include "uLCAArith.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uOrmaWindow.h"
#include "uProjectMaterialRegistry.h"
#include "uWinDB.h"

#include "sample_projects_support.h"

using namespace sampletest;

namespace {

// The figures of a golden file: "name = value" lines; '#' starts a comment.
using TFigures = std::map<std::string, double>;

const char* const kStatus[] = {"green", "yellow", "red"};

// The building result per m² of reference area and year, the targets and the statuses, as the golden
// files hold them. Statuses are written as 0 green, 1 yellow, 2 red.
TFigures figuresOf(const TOrmaProject& p, const TdmLCA& lca) {
  const TLCAOutput& o = p.LCABuilding().output;
  const double x = double(p.sRef()) * p.LCABuilding().input.lifeSpan;
  TFigures f;
  f["reference area"] = double(p.sRef());
  f["lifespan"] = p.LCABuilding().input.lifeSpan;
  f["elements"] = p.LCABuilding().elements.size();
  for (const char* ind : {"NRE", "GWP"}) {
    const TIndPos k = lcatest::PosOf(lca, ind);
    const std::string i = ind;
    f[i + " manufacture"] = o.impPhases.impManufacturing[k] / x;
    f[i + " transport"] = o.impPhases.impTransport[k] / x;
    f[i + " replacement"] = o.impPhases.impReplacement[k] / x;
    f[i + " elimination"] = o.impPhases.impElimination[k] / x;
    f[i + " elements"] = o.impPhases.impTotal[k] / x;
    f[i + " systems"] = o.impEquipment.impTotal[k] / x;
    f[i + " preparatory works"] = o.impPrepWork.impTotal[k] / x;
    f[i + " energy"] = o.impEnergy.impTotal[k] / x;
    f[i + " total"] = o.impTotal[k] / x;
    f[i + " construction target"] = o.limits[k].mat.L1;
    f[i + " construction limit"] = o.limits[k].mat.L2;
    f[i + " construction status"] = o.status[k].mat;
    f[i + " operation status"] = o.status[k].expl;
    f[i + " overall status"] = o.status[k].global;
  }
  return f;
}

TFigures readGolden(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
  TFigures f;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const qsizetype eq = line.indexOf('=');
    QString value = line.mid(eq + 1).trimmed();
    for (int s = 0; s < 3; ++s)
      if (value == QLatin1String(kStatus[s])) value = QString::number(s);
    f[line.left(eq).trimmed().toStdString()] = value.toDouble();
  }
  return f;
}

QString goldenPath(const char* sample) {
  return testsupport::fixturesDir() + "/project/" + QString::fromLatin1(sample).replace(".orma", ".golden");
}

void expectGolden(const TFigures& actual, const TFigures& golden) {
  EXPECT_EQ(actual.size(), golden.size());
  for (const auto& [name, value] : golden) {
    SCOPED_TRACE(name);
    ASSERT_EQ(actual.count(name), 1u);
    // Nine significant digits are kept.
    EXPECT_NEAR(actual.at(name), value, 1e-8 * std::abs(value) + 1e-12);
  }
}

}  // namespace

TEST(SampleProjects, EveryElementIsReadyWithTheUValueOfItsConstruction) {
  ProgramLibraries libs;
  for (const char* name : {kHouse, kApartments}) {
    SCOPED_TRACE(name);
    auto p = openSample(name);
    QString err;
    EXPECT_TRUE(p->IsReadyForCalculus(err)) << err.toStdString();
    EXPECT_EQ(p->WindowsCount(), 2);
    for (int i = 0; i < p->ItemsCount(); ++i) {
      TOrmaItem* item = p->Items(i);
      SCOPED_TRACE(item->name().toStdString());
      ASSERT_NE(item->SelectedGroup(), nullptr);
      // The construction straight from its record in the registry, under the element's envelope type and
      // its situation's adjacency.
      int listIdx = -1;
      const auto* rec = dynamic_cast<const TConstructionMaterialDB*>(
          libs.materials.FindMaterialDB(item->ConsOrVariationId(), listIdx));
      ASSERT_NE(rec, nullptr);
      TMatSections sections;
      ASSERT_TRUE(StrToMatSections(&libs.materials, rec->construction()->Construction, sections));
      long double thickness = 0;
      const TUValueResult direct =
          TConstruction(&libs.materials, sections)
              .CalcUValueAndThickness(item->SelectedGroup()->calcoptions().OwnerEnvAgainst,
                                      item->OwnerEnvType(), false, item->calcoptions().NormForCalc, false, 0,
                                      0, thickness);
      ASSERT_TRUE(direct.valid);
      const TOrmaItemUValue u = item->UValue();
      ASSERT_TRUE(u.valid) << u.error.toStdString();
      EXPECT_EQ(u.U, direct.U);
    }
  }
  // By hand, EN ISO 6946, the house's external wall: 15 mm gypsum plaster (λ 0.57), 175 mm hollow brick
  // (0.44), 160 mm EPS (0.0375), 5 mm render (0.7), Rsi 0.13, Rse 0.04: R = 4.86785 m²K/W, U = 0.205.
  auto house = openSample(kHouse);
  const double R = 0.13 + 0.015 / 0.57 + 0.175 / 0.44 + 0.16 / 0.0375 + 0.005 / 0.7 + 0.04;
  EXPECT_NEAR(double(house->Items(0)->UValue().U), std::round(1000 / R) / 1000, 1e-12);
}

TEST(SampleProjects, WindowsTakeTheirValuesFromTheShippedGlazingsAndProducts) {
  ProgramLibraries libs;
  auto house = openSample(kHouse);
  // Product of the sample window database: frame Uf 1.20, spacer psi 0.040 with the sample double glazing
  // (Ug 1.1); EN ISO 10077-1 over one piece of 1.2 m × 1.5 m with its frame ratio and glass-edge length.
  TOrmaWindow* south = house->Windows(0);
  ASSERT_NE(south->FWinGlazing, nullptr);
  const double r = double(south->FRatioFrame), A = 1.2 * 1.5, L = double(south->FInterLength);
  EXPECT_NEAR(double(south->uValueCalc()), (1 - r) * 1.1 + r * 1.2 + L * 0.040 / A, 1e-12);
  // Catalogue glazing: the sample triple glazing (Ug 0.6) in a wood frame of the frame-type catalogue
  // (Uf 1.65), frame-ratio class 5 (0.25) and 2.5 m of glass edge per m² at psi 0.07:
  // 0.75 × 0.6 + 0.25 × 1.65 + 2.5 × 0.07 = 1.0375.
  TOrmaWindow* north = house->Windows(1);
  ASSERT_NE(north->FWinGlazing, nullptr);
  EXPECT_NEAR(double(north->uGlazCalc()), 0.6, 1e-12);
  EXPECT_NEAR(double(north->uValueCalc()), 1.0375, 1e-12);
}

namespace {

// The record of the program's libraries with this English name; null when none has it.
TBasicMaterialDB* libraryRecord(ProgramLibraries& libs, const QString& englishName) {
  for (int d = 0; d < libs.materials.MaterialsDBCount(); ++d) {
    const TMaterialsDB* db = libs.materials.MaterialsDBFromIndex(d);
    for (int i = 0; db && i < db->Count(); ++i)
      if (db->GetMaterials(i)->GetDisplayName("", "en") == englishName) return db->GetMaterials(i);
  }
  return nullptr;
}

// The figures as the lines of a golden file.
QString goldenLines(const TFigures& f) {
  QString text;
  for (const auto& [name, value] : f) {
    QString v = QString::number(value, 'g', 9);
    if (name.find("status") != std::string::npos) v = QLatin1String(kStatus[int(value)]);
    text += QString::fromStdString(name) + " = " + v + "\n";
  }
  return text;
}

}  // namespace

TEST(SampleProjects, BuildingLCAMatchesTheGoldenFileAndSurvivesSaveAndOpen) {
  ProgramLibraries libs;
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  QTemporaryDir dir;
  for (const char* name : {kHouse, kApartments}) {
    SCOPED_TRACE(name);
    auto p = openSample(name);
    EXPECT_TRUE(p->CalcLCA(-1)) << p->LCAMessages().join("\n").toStdString()
                                << p->LCABuilding().output.lcaError.toStdString();
    const TFigures figures = figuresOf(*p, *lca);
    if (!QFile::exists(goldenPath(name))) {
      ADD_FAILURE() << "no golden file; the result is:\n" << goldenLines(figures).toStdString();
      continue;
    }
    expectGolden(figures, readGolden(goldenPath(name)));
    // The parts add up: the phases to the elements, the elements, systems, preparatory works and energy to
    // the building (no quick estimates in these projects).
    for (const std::string ind : {"NRE", "GWP"}) {
      SCOPED_TRACE(ind);
      const auto at = [&](const char* what) { return figures.at(ind + " " + what); };
      EXPECT_NEAR(at("manufacture") + at("transport") + at("replacement") + at("elimination"), at("elements"),
                  1e-9 * at("elements"));
      EXPECT_NEAR(at("elements") + at("systems") + at("preparatory works") + at("energy"), at("total"),
                  1e-9 * at("total"));
    }

    if (QLatin1String(name) == QLatin1String(kHouse)) {
      // Targets of the 2023 tables for a small building: 180 m² of dwelling at 28 (limit 37), 30 m² unheated
      // at 8.3 (13.3), photovoltaics of 30 m² at 215 Wp/m² = 6.45 kWp counted at 5 m²/kWp at 25.5, and the
      // borehole bonus of 1.4.
      EXPECT_NEAR(figures.at("NRE construction target"), (180 * 28 + 30 * 8.3 + 6.45 * 5 * 25.5) / 180 + 1.4,
                  1e-9);
      EXPECT_NEAR(figures.at("NRE construction limit"), (180 * 37 + 30 * 13.3 + 6.45 * 5 * 25.5) / 180 + 1.4,
                  1e-9);
    }

    // The equipment alone, as the technical page computes it, is the building's equipment.
    TLCAEquipments equipment;
    EXPECT_EQ(p->CalcLCATec(equipment, -1), p->LCABuilding().output.impEquipment);

    // Saved and opened again, the project computes the same numbers.
    const QString copy = dir.filePath(QLatin1String(name));
    p->SaveProject(copy);
    TOrmaProject q;
    q.LoadProject(copy);
    EXPECT_TRUE(q.CalcLCA(-1));
    EXPECT_EQ(q.LCABuilding().output, p->LCABuilding().output);
  }
}

TEST(SampleProjects, CatalogueElementsGetTheirLCADataOrAMessageNamingThem) {
  ProgramLibraries libs;
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  ASSERT_GE(libs.materials.AddMaterialsDB(testsupport::fixturesDir() + "/matdb/window-with-figures.cel",
                                          matorgProductor, false, true, nullptr),
            0);
  const auto* wall = libraryRecord(libs, "External wall, brick with rendered external insulation");
  const auto* window = dynamic_cast<TBTKMaterialDB*>(libraryRecord(libs, "Timber window (sample)"));
  ASSERT_NE(wall, nullptr);
  ASSERT_NE(window, nullptr);

  TOrmaProject p;
  const struct {
    QString id, name;
  } items[] = {
      {wall->id + ".CH", "Façade"},
      {window->GetVariation(0)->id + ".CH", "Fenêtre bois"},  // the sample values of the shipped library
      {"C0FFEE00-0000-4000-8000-0000000000B1.CH", "Fenêtre séjour"},
      {"C0FFEE00-0000-4000-8000-00000000DEAD", "Mur disparu"},
  };
  for (const auto& i : items) {
    TOrmaItem* item = p.AddItem(false);
    item->SetInfos(i.id, false, false);
    item->setName(i.name);
    item->setArea(2);
  }
  TLCABuilding b;
  p.FillLCA(b);
  ASSERT_EQ(b.elements.size(), 3);
  // The stored wall computes through its layers.
  EXPECT_EQ(b.elements[0].input.name, "Façade");
  EXPECT_FALSE(b.elements[0].sections.isEmpty());
  // The variations with figures take them per m2 times the element's 2 m2: the shipped sample window UBP
  // 67000, NRE 600 MJ, GWP 37.5 kg; the producer's window UBP 100000, NRE 3600 MJ = 1000 kWh, GWP 120 kg.
  const struct {
    const char* name;
    std::array<std::pair<const char*, double>, 3> perM2;
  } withFigures[] = {{"Fenêtre bois", {{{"UBP", 67000.0}, {"NRE", 600 / 3.6}, {"GWP", 37.5}}}},
                     {"Fenêtre séjour", {{{"UBP", 100000.0}, {"NRE", 1000.0}, {"GWP", 120.0}}}}};
  for (int e = 0; e < 2; ++e) {
    const TLCAElement& figures = b.elements[e + 1];
    EXPECT_EQ(figures.input.name, withFigures[e].name);
    // Windows of the catalogue (components of glass meant for no wall, roof, floor or door): windows that
    // carry their figures.
    EXPECT_EQ(figures.input.typ, LCAWindow);
    EXPECT_TRUE(figures.input.catalogue);
    EXPECT_EQ(figures.input.area, 2);
    for (const auto& [abr, value] : withFigures[e].perM2) {
      const TIndPos k = lcatest::PosOf(*lca, abr);
      EXPECT_DOUBLE_EQ(figures.input.impactsBTK.impManufacturing[k], 2 * value) << abr;
      EXPECT_DOUBLE_EQ(figures.input.impactsBTK.impTotal[k], 2 * value) << abr;
    }
  }
  // The last identifier names nothing: it is named.
  ASSERT_EQ(p.LCAMessages().size(), 1) << p.LCAMessages().join("\n").toStdString();
  EXPECT_TRUE(p.LCAMessages()[0].contains("\"Mur disparu\"")) << p.LCAMessages()[0].toStdString();
}

// SIA 390/1 computes with the calculation version 2023 only. The sample house under that norm, stored with
// the version 2020 and read again (as the comparison of projects reads a file, never shown on the home page),
// computes as the house stored with 2023: each element alone (a catalogue element's energy figures in kWh),
// the building, the technical installations; the file keeps the version it stores.
TEST(SampleProjects, AStoredCalculationVersionTheNormRefusesComputesAsTheOneItGives) {
  ProgramLibraries libs;
  TdmLCA* lca = lcatest::ShippedModule(cn3901, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  const auto* window = dynamic_cast<TBTKMaterialDB*>(libraryRecord(libs, "Timber window (sample)"));
  ASSERT_NE(window, nullptr);
  QTemporaryDir dir;
  const auto underSIA3901 = [&](TLCACalcVersion stored) {
    auto p = openSample(kHouse);
    p->setLCACalcNorm(cn3901);
    p->LCACalcOpts().threshold = limSIA3901;
    p->LCACalcOpts().calcVersion = stored;
    TOrmaItem* item = p->AddItem(false);
    item->SetInfos(window->GetVariation(0)->id + ".CH", false, false);
    item->setArea(12);
    const QString file = dir.filePath(QStringLiteral("house %1.orma").arg(int(stored)));
    p->SaveProject(file);
    auto read = std::make_unique<TOrmaProject>();
    read->LoadProject(file);
    return read;
  };
  const auto refused = underSIA3901(verMECO2020), given = underSIA3901(verMECO2023);
  EXPECT_EQ(refused->LCACalcOpts().calcVersion, verMECO2020);
  EXPECT_EQ(refused->LCAGetCalcVersion(), verMECO2023);
  EXPECT_EQ(refused->LCAGetCalcOptions().ct2032version, ct2032_2020);

  ASSERT_EQ(refused->ItemsCount(), given->ItemsCount());
  for (int i = 0; i < refused->ItemsCount(); ++i) {
    SCOPED_TRACE(refused->Items(i)->name().toStdString());
    TLCAElement a, b;
    ASSERT_TRUE(refused->Items(i)->CalcLCA(a));
    ASSERT_TRUE(given->Items(i)->CalcLCA(b));
    EXPECT_EQ(a.output, b.output);
    EXPECT_EQ(a.input.impactsBTK, b.input.impactsBTK);
    FreeLCAElement(a);
    FreeLCAElement(b);
  }
  for (int i = 0; i < refused->WindowsCount(); ++i) {
    TLCAElement a, b;
    ASSERT_TRUE(refused->Windows(i)->CalcLCA(a));
    ASSERT_TRUE(given->Windows(i)->CalcLCA(b));
    EXPECT_EQ(a.output, b.output) << refused->Windows(i)->FName.toStdString();
    FreeLCAElement(a);
    FreeLCAElement(b);
  }
  // The catalogue window's 600 MJ of NRE per m2 count as kWh.
  TLCAElement catalogue;
  ASSERT_TRUE(refused->Items(refused->ItemsCount() - 1)->FillLCA(catalogue));
  EXPECT_DOUBLE_EQ(catalogue.input.impactsBTK.impTotal[lcatest::PosOf(*lca, "NRE")], 12 * 600 / 3.6);
  FreeLCAElement(catalogue);

  refused->CalcLCA(-1);
  given->CalcLCA(-1);
  EXPECT_EQ(refused->LCABuilding().output, given->LCABuilding().output);
  TLCAEquipments a, b;
  EXPECT_EQ(refused->CalcLCATec(a, -1), given->CalcLCATec(b, -1));
  EXPECT_EQ(refused->LCACalcOpts().calcVersion, verMECO2020);
}
