// Catalogue elements of the shipped library (the sample timber window with its variations and the stored
// external wall) as the registry answers them: entry and name, libraries used, U-values and heat
// capacities, and the element LCA of a variation named with or without country code.
#include "../meImpacts/test_material_lca_support.h"
#include "uConstructionString.h"
#include "uMaterialList.h"
#include "uMaterialListCatalogue.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <sstream>

namespace physics_test_catalogue_elements {

namespace {

const QString kWindow = QStringLiteral("Timber window (sample)");
const QString kWall = QStringLiteral("External wall, brick with rendered external insulation");

template <class T>
T* ByEnglishName(const TMaterialList& registry, const QString& name) {
  for (int d = 0; d < registry.MaterialsDBCount(); ++d) {
    const TMaterialsDB* db = registry.MaterialsDBFromIndex(d);
    for (int i = 0; db && i < db->Count(); ++i)
      if (auto* m = dynamic_cast<T*>(db->GetMaterials(i)); m && m->GetDisplayName("", "en") == name) return m;
  }
  return nullptr;
}

// The shipped library, with a translator whose active language is English, and the sample component with
// manufacturer's figures of a second library (invented values).
struct Catalogue {
  QTemporaryDir dir;
  TTranslater translater{static_cast<TTranslaterDico*>(nullptr), 2};
  std::unique_ptr<TMaterialList> registry;
  TBTKMaterialDB* window = nullptr;
  TConstructionMaterialDB* wall = nullptr;

  static constexpr char kFiguresVariation[] = "C0FFEE00-0000-4000-8000-0000000000B1";
  static constexpr char kNoFiguresVariation[] = "C0FFEE00-0000-4000-8000-0000000000B2";

  Catalogue() {
    translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
    registry = std::make_unique<TMaterialList>(dir.path() + "/", dir.path() + "/", &translater, nullptr);
    EXPECT_GE(registry->AddMaterialsDB(testsupport::programDir() + "/MCT/VitrelGeneric.cel",
                                       matorgApplication, false, true, nullptr),
              0);
    const QString producer = dir.filePath("producer.cel");
    QFile f(producer);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<materials company=\"Sample\" companyid=\"3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F6071\" ver=\"1\" "
                "crd=\"46000\" verXML=\"4\">\n"
                "  <material id=\"C0FFEE00-0000-4000-8000-000000000001\" type=\"btk\">\n"
                "    <information group=\"Glas\"><names><name lang=\"en\">Sample window</name></names>"
                "</information>\n"
                "    <variations><variation id=\"%1\"><vthermal country=\"CH\" U_value_with=\"0.8\"/>"
                "<vlcia UBP=\"100000\" NRE=\"3600\" GWP=\"120\"/></variation>"
                "<variation id=\"%2\"><vthermal country=\"CH\" U_value_with=\"0.9\"/></variation>"
                "</variations>\n"
                "  </material>\n</materials>\n")
                .arg(QLatin1String(kFiguresVariation), QLatin1String(kNoFiguresVariation))
                .toUtf8());
    f.close();
    EXPECT_GE(registry->AddMaterialsDB(producer, matorgProductor, false, true, nullptr), 0);
    window = ByEnglishName<TBTKMaterialDB>(*registry, kWindow);
    wall = ByEnglishName<TConstructionMaterialDB>(*registry, kWall);
  }
  QString variation(int i) const { return window->GetVariation(i)->id; }
};

}  // namespace

TEST(CatalogueElements, EntryNameAndLibrariesUsed) {
  Catalogue c;
  ASSERT_NE(c.window, nullptr);
  ASSERT_NE(c.wall, nullptr);
  ASSERT_EQ(c.window->VariationCount(), 3);

  const struct {
    QString id;
    const TBasicMaterialDB* entry;
    bool variation;
    const char* country;
    QString name;
  } cases[] = {
      {c.variation(1) + ".DE", c.window, true, "DE", kWindow},
      {c.variation(1), c.window, true, "", kWindow},
      {"{" + c.variation(2) + "}", c.window, true, "", kWindow},
      {c.wall->id + ".CH", c.wall, false, "CH", kWall},
      {"12345678-0000-4000-8000-000000000000.CH", nullptr, false, "CH", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.id.toStdString());
    QString country = "XX";
    TOMatdb_variation* variation = nullptr;
    EXPECT_EQ(GetBTKMaterialMatInfo(*c.registry, k.id, country, variation), k.entry);
    EXPECT_EQ(variation != nullptr, k.variation);
    EXPECT_EQ(country, k.country);
    EXPECT_EQ(GetBTKName(*c.registry, k.id), k.name);
  }

  // The stored wall uses plaster, brick, EPS and render, then itself; a variation uses its component. Each
  // record is listed once.
  TUsedMaterialsDB used;
  FillUsedMaterialsDBBTK(*c.registry, used, c.wall->id + ".CH");
  FillUsedMaterialsDBBTK(*c.registry, used, c.variation(0) + ".CH");
  FillUsedMaterialsDBBTK(*c.registry, used, c.variation(2));
  FillUsedMaterialsDBBTK(*c.registry, used, c.wall->id);
  QStringList names;
  for (const TBasicMaterialDB* m : used) names << m->GetDisplayName("", "en");
  EXPECT_EQ(names, QStringList({"Gypsum plaster", "Hollow clay brick", "EPS 037", "Synthetic resin render",
                                kWall, kWindow}));
}

TEST(CatalogueElements, UValuesAndHeatCapacities) {
  Catalogue c;
  ASSERT_NE(c.window, nullptr);
  // Variations give their "U-value with installation" of the sample table: 1.4, 1.0 and 0.9 W/(m2 K); the
  // country of the identifier chooses the entry, another country the default one. No heat capacities.
  const double withInstallation[] = {1.4, 1.0, 0.9};
  for (int i = 0; i < 3; ++i) {
    for (const QString& suffix : {QString(".CH"), QString(".DE"), QString()}) {
      long double cm1 = -1, cm2 = -1;
      QString name;
      const long double u = GetMaterialUValue(*c.registry, c.variation(i) + suffix, ag_ext, evtp_wall, false,
                                              cnCENComparaison, false, 0, 0, cm1, cm2, name);
      EXPECT_DOUBLE_EQ(double(u), withInstallation[i]) << i << suffix.toStdString();
      EXPECT_EQ(cm1, 0);
      EXPECT_EQ(cm2, 0);
      EXPECT_EQ(name, kWindow);
    }
  }

  // The stored wall after EN ISO 6946 (Rsi 0.13, Rse 0.04 m2 K/W):
  // R = 0.13 + 0.015/0.57 + 0.175/0.44 + 0.16/0.0375 + 0.005/0.7 + 0.04 = 4.8678528 → U = 0.2054.
  // Heat capacity c = 1000 J/(kg K) for all layers, so a layer holds ρ × d kJ/(m2 K):
  // first 0.1 m: 1150 × 0.015 + 1170 × 0.085 = 17.25 + 99.45 = 116.7; first 0.03 m: 17.25 + 1170 × 0.015
  // = 34.8.
  long double cm1 = 0, cm2 = 0;
  QString name;
  const long double u = GetMaterialUValue(*c.registry, c.wall->id + ".CH", ag_ext, evtp_wall, false,
                                          cnCENComparaison, false, 0, 0, cm1, cm2, name);
  EXPECT_NEAR(double(u), 0.2054, 1e-12);
  EXPECT_NEAR(double(cm1), 116.7, 1e-9);
  EXPECT_NEAR(double(cm2), 34.8, 1e-9);
  EXPECT_EQ(name, kWall);

  // Unknown identifiers give zeros and no name.
  cm1 = cm2 = -1;
  EXPECT_EQ(GetMaterialUValue(*c.registry, "12345678-0000-4000-8000-000000000000", ag_ext, evtp_wall, false,
                              cnCENComparaison, false, 0, 0, cm1, cm2, name),
            0);
  EXPECT_EQ(cm1 + cm2, 0);
  EXPECT_TRUE(name.isEmpty());

  // Dynamic values only for a stored construction: one matrix for its one section.
  EXPECT_EQ(GetMaterialUDyn(*c.registry, c.wall->id, ag_ext, evtp_wall, ormanorm_ISO, false, 0, 0).size(),
            1u);
  EXPECT_TRUE(
      GetMaterialUDyn(*c.registry, c.variation(0), ag_ext, evtp_wall, ormanorm_ISO, false, 0, 0).empty());
}

TEST(CatalogueElements, ElementLCAOfAVariation) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  Catalogue c;
  ASSERT_NE(c.window, nullptr);
  const QString figures = QString::fromLatin1(Catalogue::kFiguresVariation);
  const QString noFigures = QString::fromLatin1(Catalogue::kNoFiguresVariation);
  const QString unknown = QStringLiteral("12345678-0000-4000-8000-000000000000.CH");
  using TFigures = std::array<std::pair<const char*, double>, 3>;
  // Per m2 of component: the invented figures UBP 100000, NRE 3600 MJ = 1000 kWh, GWP 120 kg; the shipped
  // sample window's first variation UBP 67000, NRE 600 MJ, GWP 37.5 kg.
  const TFigures invented = {{{"UBP", 100000.0}, {"NRE", 1000.0}, {"GWP", 120.0}}};
  const TFigures sample = {{{"UBP", 67000.0}, {"NRE", 600.0 / 3.6}, {"GWP", 37.5}}};

  const struct {
    QString id;
    int calcType;
    bool answer;
    QString error;  // "" when no line is expected
    TFigures perM2;
  } cases[] = {
      // The variation is found with its country code (as the construction search names it) and without.
      {c.variation(0) + ".CH", catCalcCatalogue, true, "", sample},
      {c.variation(0), catCalcCatalogue, true, "", sample},
      {figures + ".CH", catCalcCatalogue, true, "", invented},
      {figures, catCalcCatalogue, true, "", invented},
      // A variation without impact values is named with the element.
      {noFigures + ".CH",
       catCalcCatalogue,
       false,
       "Window: La construction ne contient pas de données LCA\r\n",
       {}},
      // An element whose catalogue entry cannot be found is named.
      {unknown,
       catCalcCatalogue,
       false,
       "Window: L'élément de catalogue \"" + unknown + "\" est introuvable\r\n",
       {}},
      {figures, 0, false, "L'élément ne contient pas de matériauxWindow; \r\n", {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.id.toStdString() + " " + std::to_string(k.calcType));
    TLCAElement el;
    el.input.name = "Window";
    el.input.area = 2;
    el.input.typ = LCAWindow;
    QString error;
    EXPECT_EQ(
        FillLCAFromElem(*c.registry, el, k.calcType, QString(), k.id, TOrmaCalcOptions(), verMECO2023, error),
        k.answer);
    EXPECT_EQ(error, k.error);
    if (!k.answer) continue;
    // The manufacturer's figures per m2 times the element's 2 m2, as manufacture and total; the element
    // keeps its type and is a catalogue component.
    EXPECT_EQ(el.input.typ, LCAWindow);
    EXPECT_TRUE(el.input.catalogue);
    const TLCAPhasesOutput& btk = el.input.impactsBTK;
    for (const auto& [abr, value] : k.perM2) {
      const TIndPos p = lcatest::PosOf(*lca, abr);
      EXPECT_DOUBLE_EQ(btk.impManufacturing[p], 2 * value) << abr;
      EXPECT_DOUBLE_EQ(btk.impTotal[p], 2 * value) << abr;
      EXPECT_EQ(btk.impElimination[p], 0) << abr;
    }
  }

  // A construction string: read, its layers fill the element; not read, a line names the element.
  for (const auto& [consStr, answer, line] :
       {std::tuple{c.wall->construction()->Construction, true, QString()},
        std::tuple{QString("002[garbage"), false,
                   QString("Window: La construction ne peut pas être lue\r\n")}}) {
    TLCAElement el;
    el.input.name = "Window";
    el.input.area = 1;
    QString lines;
    EXPECT_EQ(FillLCAFromElem(*c.registry, el, catCalcConstruction, consStr, QString(), TOrmaCalcOptions(),
                              verMECO2023, lines),
              answer);
    EXPECT_EQ(lines, line);
    EXPECT_EQ(el.sections.size(), answer ? 1 : 0);
  }

  // An element without area is left as it is.
  TLCAElement empty;
  QString error;
  EXPECT_TRUE(
      FillLCAFromElem(*c.registry, empty, 0, QString(), unknown, TOrmaCalcOptions(), verMECO2023, error));
  EXPECT_TRUE(error.isEmpty());
}

TEST(CatalogueElements, LayersDescriptionEmissionsAndSections) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  Catalogue c;
  ASSERT_NE(c.wall, nullptr);

  // The LCA layers of the stored wall: one section, four materials with their KBOB data sets.
  TLCAElement el;
  el.input.area = 1;
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("element");
  QString error;
  EXPECT_TRUE(FillDFXML(*c.registry, root, el, catCalcCatalogue, QString(), c.wall->id, TOrmaCalcOptions(),
                        verMECO2023, error));
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_TRUE(el.sections.isEmpty());  // the element given is not filled
  pugi::xml_node section = root.child("sections").child("section");
  EXPECT_STREQ(section.child_value("id"), "0");
  EXPECT_STREQ(section.child_value("areaPercent"), "1");
  pugi::xml_node brick = section.child("materials").child("material").next_sibling("material");
  EXPECT_STREQ(brick.child_value("guid"), "958BA083-03C8-4336-BFC5-0DB5B6BC1B43");
  EXPECT_STREQ(brick.child_value("thickness"), "0.175");
  EXPECT_STREQ(brick.child_value("density"), "1170");
  EXPECT_STREQ(brick.child_value("renovated"), "1");
  EXPECT_STREQ(brick.child_value("lifespan"), "60");
  EXPECT_EQ(std::distance(section.child("materials").begin(), section.child("materials").end()), 4);

  // Emissions: the construction string of the element or of its stored construction; no emission values.
  const struct {
    long double area;
    int kind;
    QString expected;
  } emissions[] = {{0, 1, ""}, {10, 1, "given"}, {10, 2, c.wall->construction()->Construction}, {10, 0, ""}};
  for (const auto& e : emissions) {
    QString sections = "x", code = "x";
    long double tvoc = 0, formaldehyde = 0;
    EXPECT_TRUE(GetRoomEmissionInfo(*c.registry, e.area, e.kind, "given", c.wall->id, sections, code, tvoc,
                                    formaldehyde));
    EXPECT_EQ(sections, e.expected);
    EXPECT_TRUE(code.isEmpty());
    EXPECT_EQ(tvoc, EmissionNotGiven);
    EXPECT_EQ(formaldehyde, EmissionNotGiven);
  }

  // One section of the named materials; the brick takes the thickness given, a plasterboard made in 12.5 mm
  // only its library thickness, and an unknown name is left out.
  TMatSections wallSections;
  ASSERT_TRUE(StrToMatSections(c.registry.get(), c.wall->construction()->Construction, wallSections));
  const QString brickId = wallSections[0].layers[1].material->id();
  QString boardId;
  for (int i = 0; i < c.registry->mctCount() && boardId.isEmpty(); ++i)
    if (std::abs(double(c.registry->GetMct(i)->FixedThickness()) - 0.0125) < 1e-12)
      boardId = c.registry->GetMct(i)->id();
  ASSERT_FALSE(boardId.isEmpty());
  const TMatSections built = ElemTypeThicknessToMatSections(
      *c.registry, QVariantList{brickId, "no such material", boardId}, QVariantList{0.2, 0.1, 0.3, 0.4});
  ASSERT_EQ(built.size(), 1u);
  ASSERT_EQ(built[0].layers.size(), 2u);
  EXPECT_EQ(built[0].layers[0].material, wallSections[0].layers[1].material);
  EXPECT_DOUBLE_EQ(double(built[0].layers[0].Thickness), 0.2);
  EXPECT_NEAR(double(built[0].layers[1].Thickness), 0.0125, 1e-12);
  EXPECT_TRUE(ElemTypeThicknessToMatSections(*c.registry, QVariant(), QVariantList{0.2}).empty());
}

TEST(CatalogueElements, NodeOrder) {
  pugi::xml_document doc;
  doc.load_string("<r><Layer a='1'/><layer a='2'/><Layer A='1'/><section/></r>");
  const std::vector<pugi::xml_node> n(doc.child("r").begin(), doc.child("r").end());
  EXPECT_LT(CompareNodes(n[0], n[1]), 0);  // same name ignoring case, then the texts
  EXPECT_EQ(CompareNodes(n[0], n[2]), 0);  // texts equal ignoring case
  EXPECT_LT(CompareNodes(n[1], n[3]), 0);  // "layer" before "section"
  EXPECT_GT(CompareNodes(n[3], n[0]), 0);
}

}  // namespace physics_test_catalogue_elements
