// Constructions of the shipped library, two external walls (one with a ventilated air layer) and a flat
// roof, computed through the construction's LCA filling on the shipped KBOB 2022 data, checked phase by
// phase against a hand calculation from the KBOB figures.
#include "../meImpacts/test_material_lca_support.h"
#include "FakeTharmelServices.h"
#include "uConstructionLCAScope.h"
#include "uConstructionString.h"
#include "uLCAMaterials.h"
#include "uMaterialList.h"
#include "uMaterialListCatalogue.h"
#include "uTranslater.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace physics_test_library_element_lca {

namespace {

// One indicator of a KBOB 2022 data set as data-src/lca/kbob2022/meData.csv gives it per kg: total,
// production ("manuf") and disposal ("elim") columns. The energy columns are in MJ.
struct TFigure {
  double total, production, disposal;

  // The 2022 data scale production and disposal so that they add up to the total (the published splits
  // are rounded); the calculation version 2023 reports energy in kWh (1 kWh = 3.6 MJ).
  double manufacture(double unit = 1) const { return production * total / (production + disposal) / unit; }
  double elimination(double unit = 1) const { return disposal * total / (production + disposal) / unit; }
};

struct TLayerFigures {
  const char* what;
  double thickness;  // m, of the library layer
  double density;    // kg/m3, of the library material
  int lifespan;      // years, given by the stored construction
  TFigure ubp, nre, gwp;
  bool air = false;  // an air layer: no data set, no impacts
};

constexpr double kMJ = 3.6;  // MJ per kWh
constexpr int kStudyPeriod = 60;

// Columns ubp_tot;ubp_manuf;ubp_elim, nre_tot;nre_manuf;nre_elim, gwp_tot;gwp_manuf;gwp_elim of the data
// sets the library materials link to, with the layers of data-src/matdb/constructions.csv and the
// densities of data-src/matdb/materials.csv.
const TLayerFigures kWall[] = {
    // 04.001 Gips-/Weissputz
    {"gypsum plaster", 0.015, 1150, 30, {241, 199, 42.5}, {2.52, 3.6, 0}, {0.15, 0.14, 0.0127}},
    // 02.001 Backstein
    {"hollow brick", 0.175, 1170, 60, {371, 328, 42.5}, {2.844, 3.6, 0}, {0.266, 0.254, 0.0127}},
    // 10.004 Polystyrol expandiert (EPS)
    {"EPS", 0.16, 30, 40, {9800, 6520, 3280}, {108, 108, 0}, {7.6, 4.51, 3.09}},
    // 04.003 Kunststoffputz (Dispersionsputz)
    {"synthetic render", 0.005, 1350, 30, {1740, 1700, 42.5}, {18.72, 18, 0}, {0.97, 0.957, 0.0127}},
};
const TLayerFigures kVentilatedWall[] = {
    // 04.001 Gips-/Weissputz
    {"gypsum plaster", 0.010, 1150, 30, {241, 199, 42.5}, {2.52, 3.6, 0}, {0.15, 0.14, 0.0127}},
    // 01.042 Betonfertigteil, Normalbeton, ab Werk
    {"reinforced concrete", 0.2, 2400, 60, {282, 248, 33.9}, {1.5552, 1.5552, 0}, {0.177, 0.165, 0.0121}},
    // 10.008 Steinwolle
    {"rock wool", 0.2, 40, 40, {1790, 1670, 116}, {16.2, 14.4, 0}, {1.19, 1.13, 0.0592}},
    // slightly ventilated air layer (the library links it to no data set)
    {"air layer", 0.05, 1.2, 40, {}, {}, {}, true},
    // 07.011 Massivholz Fichte / Tanne / Laerche, kammergetr., gehobelt
    {"softwood cladding", 0.027, 430, 40, {476, 413, 62.9}, {2.808, 3.6, 0}, {0.173, 0.134, 0.039}},
};
const TLayerFigures kRoof[] = {
    // 01.042 Betonfertigteil, Normalbeton, ab Werk
    {"reinforced concrete", 0.25, 2400, 60, {282, 248, 33.9}, {1.5552, 1.5552, 0}, {0.177, 0.165, 0.0121}},
    // 09.001 Dampfbremse bituminös
    {"bituminous vapour retarder", 0.004, 1100, 30, {5220, 2790, 2430}, {48.6, 46.8, 0}, {3.64, 1.31, 2.33}},
    // 10.006 Polyurethan (PUR/PIR)
    {"PUR/PIR", 0.16, 45, 30, {10400, 7490, 2920}, {108, 108, 3.6}, {7.44, 4.79, 2.65}},
    // 09.003 Dichtungsbahn bituminös
    {"bitumen membrane", 0.008, 1100, 30, {4350, 1920, 2430}, {44.28, 43.2, 0}, {3.33, 1, 2.33}},
    // 03.012 Rundkies
    {"gravel", 0.05, 1450, 30, {59.4, 19.2, 40.2}, {0.2448, 0.2448, 0}, {0.0157, 0.00305, 0.0126}},
};

struct TPhases {
  double manufacture = 0, transport = 0, replacement = 0, elimination = 0, total = 0;
};

// 1 m2 of a layer: mass q = thickness x density; n = 60 / lifespan - 1 replacements over the study period;
// manufacture q m, replacement q n (m + e), elimination q e; the norm counts no transport.
TPhases Expected(const TLayerFigures& l, const TFigure& f, double unit) {
  if (l.air) return TPhases{};
  const double q = l.thickness * l.density;
  const double n = double(kStudyPeriod) / l.lifespan - 1;
  TPhases p;
  p.manufacture = q * f.manufacture(unit);
  p.replacement = q * n * (f.manufacture(unit) + f.elimination(unit));
  p.elimination = q * f.elimination(unit);
  p.total = p.manufacture + p.replacement + p.elimination;
  return p;
}

bool Near(double actual, double expected) {
  return std::abs(actual - expected) <= 1e-9 * std::max(1.0, std::abs(expected));
}

void ExpectPhases(const TLCAMatOutput& o, TIndPos p, const TPhases& e, const std::string& what) {
  EXPECT_EQ(o.returnCode, lca_ok) << what;
  EXPECT_PRED2(Near, o.impManufacturing[p], e.manufacture) << what << " manufacture";
  EXPECT_PRED2(Near, o.impTransport[p], e.transport) << what << " transport";
  EXPECT_PRED2(Near, o.impReplacement[p], e.replacement) << what << " replacement";
  EXPECT_PRED2(Near, o.impElimination[p], e.elimination) << what << " elimination";
  EXPECT_PRED2(Near, o.impTotal[p], e.total) << what << " total";
}

// The shipped library in a registry of its own (the program's library, not modifiable).
std::unique_ptr<TMaterialList> ShippedRegistry(const QTemporaryDir& dir) {
  auto registry = std::make_unique<TMaterialList>(dir.path() + "/", dir.path() + "/", nullptr, nullptr);
  EXPECT_GE(registry->AddMaterialsDB(testsupport::programDir() + "/MCT/VitrelGeneric.cel", matorgApplication,
                                     false, true, nullptr),
            0);
  return registry;
}

template <class T>
T* ByEnglishName(const TMaterialList& registry, const QString& name) {
  for (int d = 0; d < registry.MaterialsDBCount(); ++d) {
    const TMaterialsDB* db = registry.MaterialsDBFromIndex(d);
    for (int i = 0; db && i < db->Count(); ++i)
      if (auto* m = dynamic_cast<T*>(db->GetMaterials(i)); m && m->GetDisplayName("", "en") == name) return m;
  }
  return nullptr;
}

TLCACalcOptions Options2023() {
  TLCACalcOptions options;
  options.calcVersion = verMECO2023;
  options.dataVersion = datKBOB2022v7;
  options.year = kStudyPeriod;
  return options;
}

}  // namespace

TEST(LibraryElementLCA, ShippedWallAndRoofMatchTheHandCalculation) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  QTemporaryDir dir;
  auto registry = ShippedRegistry(dir);

  const struct {
    const char* name;
    TParentEnveloppeType envType;
    const TLayerFigures* layers;
    std::size_t count;
    double gwpTotal;  // the plain figure below
  } elements[] = {
      // GWP per m2 (n: 30 years → 1, 60 → 0, 40 → 0.5 replacements, total q × tot × (n + 1)):
      // 17.25 × 0.15 × 2 + 204.75 × 0.266 + 4.8 × 7.6 × 1.5 + 6.75 × 0.97 × 2
      // = 5.175 + 54.4635 + 54.72 + 13.095 = 127.4535 kg CO2-eq
      {"External wall, brick with rendered external insulation", evtp_wall, kWall, std::size(kWall),
       127.4535},
      // 11.5 × 0.15 × 2 + 480 × 0.177 + 8 × 1.19 × 1.5 + 0 (air) + 11.61 × 0.173 × 1.5
      // = 3.45 + 84.96 + 14.28 + 3.012795 = 105.702795 kg CO2-eq
      {"External wall, reinforced concrete with ventilated facade", evtp_wall, kVentilatedWall,
       std::size(kVentilatedWall), 105.702795},
      // 600 × 0.177 + 4.4 × 3.64 × 2 + 7.2 × 7.44 × 2 + 8.8 × 3.33 × 2 + 72.5 × 0.0157 × 2
      // = 106.2 + 32.032 + 107.136 + 58.608 + 2.2765 = 306.2525 kg CO2-eq
      {"Flat roof, reinforced concrete, warm roof", evtp_roof, kRoof, std::size(kRoof), 306.2525},
  };
  for (const auto& element : elements) {
    SCOPED_TRACE(element.name);
    const auto* stored = ByEnglishName<TConstructionMaterialDB>(*registry, element.name);
    ASSERT_NE(stored, nullptr);
    TMatSections sections;
    ASSERT_TRUE(StrToMatSections(registry.get(), stored->construction()->Construction, sections));
    TConstruction construction(registry.get(), sections);
    TOrmaCalcOptions opts;
    opts.OwnerEnvType = element.envType;
    QString error;
    TLCAElement el =
        construction.FillAndCalcLCA(opts, cnMinergieEco, Options2023(), kStudyPeriod, wtNew, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(el.sections.size(), 1);
    ASSERT_EQ(std::size_t(el.sections[0].materials.size()), element.count);

    const struct {
      const char* abr;
      TFigure TLayerFigures::*figure;
      double unit;
    } indicators[] = {
        {"UBP", &TLayerFigures::ubp, 1}, {"NRE", &TLayerFigures::nre, kMJ}, {"GWP", &TLayerFigures::gwp, 1}};
    for (const auto& ind : indicators) {
      SCOPED_TRACE(ind.abr);
      const TIndPos p = lcatest::PosOf(*lca, ind.abr);
      TPhases sum;
      for (std::size_t i = 0; i < element.count; ++i) {
        const TLayerFigures& layer = element.layers[i];
        const TPhases e = Expected(layer, layer.*ind.figure, ind.unit);
        ExpectPhases(el.sections[0].materials[qsizetype(i)].output, p, e, layer.what);
        sum.manufacture += e.manufacture;
        sum.replacement += e.replacement;
        sum.elimination += e.elimination;
        sum.total += e.total;
      }
      ExpectPhases(el.output, p, sum, "element");
    }
    EXPECT_NEAR(el.output.impTotal[lcatest::PosOf(*lca, "GWP")], element.gwpTotal, 1e-9);

    // The same stored construction named by its catalogue identifier fills the same element.
    TLCAElement byId;
    byId.input.area = 1;
    byId.input.nb = 1;
    byId.input.parentZoneCateg = 1;
    byId.input.typ = el.input.typ;
    byId.input.against = el.input.against;
    QString idError;
    ASSERT_TRUE(FillLCAFromElem(*registry, byId, catCalcCatalogue, QString(), stored->id + ".CH", opts,
                                verMECO2023, idError));
    EXPECT_TRUE(idError.isEmpty()) << idError.toStdString();
    CalcElementLCA(byId, kStudyPeriod, wtNew, Options2023(), cnMinergieEco);
    EXPECT_EQ(byId.output, el.output);
  }
}

// A building's filling looks each layer material's name and data set up once for all its elements: each
// construction is filled as it is alone, whatever constructions sharing its materials came before.
TEST(LibraryElementLCA, ABuildingFillingFillsEachConstructionAsAlone) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  QTemporaryDir dir;
  auto registry = ShippedRegistry(dir);
  // Two walls sharing their plaster (in other thicknesses) and a roof sharing the walls' concrete.
  const char* names[] = {"External wall, brick with rendered external insulation",
                         "External wall, reinforced concrete with ventilated facade",
                         "Flat roof, reinforced concrete, warm roof"};
  std::vector<TMatSections> constructions;
  for (const char* name : names) {
    const auto* stored = ByEnglishName<TConstructionMaterialDB>(*registry, name);
    ASSERT_NE(stored, nullptr) << name;
    TMatSections sections;
    ASSERT_TRUE(StrToMatSections(registry.get(), stored->construction()->Construction, sections));
    constructions.push_back(sections);
  }
  // One line per material of the element: identifier, name, data set and library figures; then the errors.
  const auto fill = [&registry](const TMatSections& sections, const QString& id) {
    TConstruction construction(registry.get(), sections);
    TLCAElement el;
    el.id = id;
    el.input.area = 1;
    QString error;
    construction.FillLCA(el, TOrmaCalcOptions(), verMECO2023, error);
    QStringList lines;
    for (const TLCASection& s : el.sections)
      for (const TLCAMaterial& m : s.materials)
        lines << QStringList{m.id, m.input.name, m.input.guid.toString(),
                             QString::number(m.input.isMatDBManuf), QString::number(m.input.isMatDBUser)}
                     .join(u'|');
    return lines << error;
  };
  std::vector<QStringList> alone;
  for (std::size_t i = 0; i < constructions.size(); ++i)
    alone.push_back(fill(constructions[i], QStringLiteral("E%1").arg(i)));
  // The layers are linked to their data sets (the plaster first of all).
  ASSERT_FALSE(alone[0].isEmpty());
  EXPECT_FALSE(alone[0][0].contains(QUuid().toString())) << alone[0][0].toStdString();

  const TConstructionLCAScope building;
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = constructions.size(); i-- > 0;) {
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(fill(constructions[i], QStringLiteral("E%1").arg(i)), alone[i]);
    }
}

namespace {

// A library file of one layered material whose single layer carries the given impact and LCA entries
// (invented sample figures).
QByteArray OneLayerLibrary(const QString& companyId, const QString& materialId, const QString& layerId,
                           const QString& lcaEntries) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<materials company=\"Sample\" companyid=\"%1\" ver=\"1\" crd=\"46000\" verXML=\"4\">\n"
             "  <material id=\"%2\" readonly=\"0\" type=\"simple\">\n"
             "    <information group=\"Insulation\" wall=\"1\"><names><name lang=\"en\">Board</name></names>"
             "</information>\n"
             "    <layers><layer id=\"%3\"><thermal lambda_value=\"0.04\" mu_min=\"1\" mu_max=\"2\"/>"
             "<physical density=\"30\"/>%4</layer></layers>\n"
             "  </material>\n</materials>\n")
      .arg(companyId, materialId, layerId, lcaEntries)
      .toUtf8();
}

}  // namespace

TEST(LibraryElementLCA, OriginAndManufacturerFiguresOfTheLibraryLayer) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  QTemporaryDir dir;
  const QString figures = QStringLiteral("<lcia UBP=\"500\" NRE=\"36\" GWP=\"2\" CED=\"72\"/>");
  const QString luxEntries =
      QStringLiteral("<lca database=\"dbKBOB\"/><lca database=\"dbLux\" luxInsulation=\"EPS\"/>");
  // A producer's layer with figures and a Luxembourg category, a user's layer with figures, a producer's
  // layer without figures; none has an LCA data set.
  const struct {
    const char* file;
    TMaterialsOrigin origin;
    QString entries;
  } libraries[] = {
      {"producer.cel", matorgProductor, figures + luxEntries},
      {"user.cel", matorgUser, figures},
      {"bare.cel", matorgProductor, QString()},
  };
  TMaterialList registry(dir.path() + "/", dir.path() + "/", nullptr, nullptr);
  for (int i = 0; i < 3; ++i) {
    const QString path = dir.filePath(libraries[i].file);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(OneLayerLibrary(QStringLiteral("3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F607%1").arg(i),
                            QStringLiteral("A1B2C3D4-0000-4000-8000-00000000000%1").arg(i),
                            QStringLiteral("A1B2C3D4-0000-4000-8000-0000000000B%1").arg(i),
                            libraries[i].entries));
    f.close();
    ASSERT_GE(registry.AddMaterialsDB(path, libraries[i].origin, false, true, nullptr), 0)
        << path.toStdString();
  }
  TMatSection section;
  for (int i = 0; i < 3; ++i) {
    TMatLayer layer;
    layer.material = registry.FindMaterial(QStringLiteral("A1B2C3D4-0000-4000-8000-0000000000B%1").arg(i));
    ASSERT_NE(layer.material, nullptr);
    layer.Thickness = 0.1L;
    section.layers.push_back(layer);
  }
  const TIndPos ubp = lcatest::PosOf(*lca, "UBP"), nre = lcatest::PosOf(*lca, "NRE");

  // The manufacturer's energy figures are MJ; the versions that report kWh take them divided by 3.6.
  const struct {
    TLCACalcVersion version;
    double nre;
  } versions[] = {{verMECO2023, 36 / 3.6}, {verMECO2021, 36 / 3.6}, {verMECO2020, 36}};
  for (const auto& v : versions) {
    TConstruction c(&registry, {section});
    TLCAElement el;
    el.input.area = 1;
    QString error;
    c.FillLCA(el, TOrmaCalcOptions(), v.version, error);
    ASSERT_EQ(el.sections[0].materials.size(), 3);
    const TLCAMaterialInput& producer = el.sections[0].materials[0].input;
    const TLCAMaterialInput& user = el.sections[0].materials[1].input;
    const TLCAMaterialInput& bare = el.sections[0].materials[2].input;
    SCOPED_TRACE(int(v.version));
    EXPECT_DOUBLE_EQ(producer.impMatDB.impManufacturing[nre], v.nre);
    EXPECT_DOUBLE_EQ(producer.impMatDB.impTotal[nre], v.nre);
    EXPECT_DOUBLE_EQ(producer.impMatDB.impTotal[ubp], 500);
    EXPECT_DOUBLE_EQ(user.impMatDB.impTotal[nre], v.nre);
    EXPECT_TRUE(producer.isMatDBManuf);
    EXPECT_FALSE(producer.isMatDBUser);
    EXPECT_FALSE(user.isMatDBManuf);
    EXPECT_TRUE(user.isMatDBUser);
    // Without figures a library layer counts as neither.
    EXPECT_FALSE(bare.isMatDBManuf || bare.isMatDBUser);
    EXPECT_EQ(producer.luxInsul, "EPS");
    EXPECT_EQ(user.luxInsul, "");
  }

  // A layer without data set is reported unless the options let its library's own figures stand in.
  const struct {
    bool manufData, userData;
    int lines;  // producer, user, bare
  } options[] = {{false, false, 3}, {true, false, 2}, {false, true, 2}, {true, true, 1}};
  for (const auto& o : options) {
    TConstruction c(&registry, {section});
    TLCAElement el;
    el.input.area = 1;
    TOrmaCalcOptions opts;
    opts.LCAManufData = o.manufData;
    opts.LCAUserData = o.userData;
    QString error;
    c.FillLCA(el, opts, verMECO2023, error);
    EXPECT_EQ(error.count("\r\n"), o.lines) << o.manufData << o.userData << error.toStdString();
  }
}

TEST(LibraryElementLCA, DefaultLifespansFollowTheElementType) {
  QTemporaryDir dir;
  auto registry = ShippedRegistry(dir);
  // Without a project the building lifespan is 60 years; the calculation version 2023 follows the current
  // rules. The bearing layer keeps the building lifespan. Wall: the plaster inside the structure 30; EPS and
  // render outside it 40 (an insulation lies outside, so the outer finish rule does not apply). Flat roof
  // (slope 0 ≤ 10°) against the exterior: every layer above the structure 30.
  const struct {
    const char* name;
    TParentEnveloppeType envType;
    int bearing;
    std::vector<int> lifespans;
  } cases[] = {
      {"External wall, brick with rendered external insulation", evtp_wall, 1, {30, 60, 40, 40}},
      {"Flat roof, reinforced concrete, warm roof", evtp_roof, 0, {60, 30, 30, 30, 30}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const auto* stored = ByEnglishName<TConstructionMaterialDB>(*registry, k.name);
    ASSERT_NE(stored, nullptr);
    TMatSections sections;
    ASSERT_TRUE(StrToMatSections(registry.get(), stored->construction()->Construction, sections));
    sections[0].layers[std::size_t(k.bearing)].OtherOptions = {layOptSupStruct};
    sections[0].layers[0].Lifespan = 0;   // only this one is filled without bAllLayers
    sections[0].layers[1].Lifespan = 25;  // given by the user
    TOrmaCalcOptions opts;
    opts.OwnerEnvType = k.envType;
    TConstruction c(registry.get(), sections);
    for (std::size_t j = 0; j < k.lifespans.size(); ++j)
      EXPECT_EQ(c.GetLayerLifespan(0, int(j), verMECO2023, lcaLifespanModeOld, opts), k.lifespans[j]) << j;
    EXPECT_EQ(c.GetLayerLifespan(0, int(k.lifespans.size()), verMECO2023, lcaLifespanModeOld, opts), 0);
    EXPECT_EQ(c.GetLayerLifespan(1, 0, verMECO2023, lcaLifespanModeOld, opts), 0);

    c.FillLifespans(verMECO2023, lcaLifespanModeOld, opts, false);
    EXPECT_EQ(c.MatSections()[0].layers[0].Lifespan, k.lifespans[0]);
    EXPECT_EQ(c.MatSections()[0].layers[1].Lifespan, 25);
    c.FillLifespans(verMECO2023, lcaLifespanModeOld, opts, true);
    for (std::size_t j = 0; j < k.lifespans.size(); ++j)
      EXPECT_EQ(c.MatSections()[0].layers[j].Lifespan, k.lifespans[j]) << j;
  }
}

// A registry made without the program's translator gives its materials no names of their own: the layers of
// the element record take the names of their library records, in the program's language (French without a
// translator). Names as data-src/matdb/materials.csv gives them.
TEST(LibraryElementLCA, LayersAreNamedInTheProgramLanguage) {
  QTemporaryDir dir;
  auto registry = ShippedRegistry(dir);
  const auto* stored = ByEnglishName<TConstructionMaterialDB>(
      *registry, "External wall, brick with rendered external insulation");
  ASSERT_NE(stored, nullptr);
  TMatSections sections;
  ASSERT_TRUE(StrToMatSections(registry.get(), stored->construction()->Construction, sections));
  TConstruction construction(registry.get(), sections);
  TTranslater translater(static_cast<TTranslaterDico*>(nullptr), 0);
  translater.Langsdef() = QStringList{"fr=Fran\u00e7ais", "de=Deutsch", "en=English", "it=Italiano"};

  const struct {
    int lang;  // -1: no translator
    std::array<const char*, 4> names;
  } cases[] = {
      {-1,
       {"Enduit au pl\u00e2tre", "Brique terre cuite perfor\u00e9e", "EPS 037", "Enduit synth\u00e9tique"}},
      {1, {"Gipsputz", "Backstein Lochziegel", "EPS 037", "Kunstharzputz"}},
      {3, {"Intonaco di gesso", "Mattone forato", "EPS 037", "Intonaco sintetico"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    FakeTharmelServices services;
    if (c.lang >= 0) {
      services.translater = &translater;
      translater.SetActiveLang(c.lang);
    }
    TLCAElement el;
    el.input.area = 1;
    QString error;
    construction.FillLCA(el, TOrmaCalcOptions(), verMECO2023, error);
    ASSERT_EQ(el.sections.size(), 1);
    ASSERT_EQ(el.sections[0].materials.size(), qsizetype(c.names.size()));
    for (std::size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(el.sections[0].materials[qsizetype(i)].input.name, QString::fromUtf8(c.names[i]));
  }
}

}  // namespace physics_test_library_element_lca

namespace physics_test_library_element_lca {

// A construction printed for an element of a renovated zone: under the Luxembourg norm the building renews
// only the element's insulation layers, and the element the options make counts the same.
TEST(LibraryElementLCA, TheElementOfTheOptionsLiesInTheirRenovationZone) {
  TdmLCA* lca = lcatest::ShippedModule(cnLux, datLux2016, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  QTemporaryDir dir;
  auto registry = ShippedRegistry(dir);
  const auto* stored = ByEnglishName<TConstructionMaterialDB>(
      *registry, "External wall, brick with rendered external insulation");
  ASSERT_NE(stored, nullptr);
  TMatSections sections;
  ASSERT_TRUE(StrToMatSections(registry.get(), stored->construction()->Construction, sections));
  TConstruction construction(registry.get(), sections);
  TLCACalcOptions options;
  options.calcVersion = verMECO2023;
  options.dataVersion = datLux2016;
  options.year = kStudyPeriod;
  TOrmaCalcOptions opts;
  opts.OwnerEnvType = evtp_wall;
  opts.isRenoZone = true;

  QString error;
  TLCAElement el = construction.FillAndCalcLCA(opts, cnLux, options, kStudyPeriod, wtMixed, error);
  EXPECT_TRUE(el.input.isRenoZone);
  ASSERT_EQ(el.sections.size(), 1);
  int insulations = 0;
  for (const TLCAMaterial& m : el.sections[0].materials) {
    EXPECT_EQ(m.input.renovated, m.input.isInsulation) << m.input.name.toStdString();
    insulations += m.input.isInsulation;
  }
  EXPECT_EQ(insulations, 1);

  // The element as the building fills it.
  TLCAElement building;
  building.input.area = 1;
  building.input.nb = 1;
  building.input.parentZoneCateg = 1;
  building.input.typ = el.input.typ;
  building.input.against = el.input.against;
  building.input.isRenoZone = true;
  QString fillError;
  construction.FillLCA(building, opts, verMECO2023, fillError);
  CalcElementLCA(building, kStudyPeriod, wtMixed, options, cnLux);
  EXPECT_EQ(el.output, building.output);
}

}  // namespace physics_test_library_element_lca
