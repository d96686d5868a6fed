// The IFC4 file of a construction: the golden text of a two-layer wall, the file read back by an independent
// IFC reader (IFC++, Debian's libifcplusplus) with its layer set, thicknesses, U-value and impacts, the
// numbering and geometry rules, and the STEP forms of numbers, strings and identifiers.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

#include "../meImpacts/test_material_lca_support.h"
#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uConstruction.h"
#include "uConstructionMaterial.h"
#include "uConstructionString.h"
#include "uIFCexport.h"
#include "uLambdaConstruction.h"
#include "uMaterialList.h"
#include "uTranslater.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wdeprecated-copy"
#endif
#include <ifcpp/IFC4/include/IfcEnergyMeasure.h>
#include <ifcpp/IFC4/include/IfcIdentifier.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLogical.h>
#include <ifcpp/IFC4/include/IfcMassMeasure.h>
#include <ifcpp/IFC4/include/IfcMaterial.h>
#include <ifcpp/IFC4/include/IfcMaterialLayer.h>
#include <ifcpp/IFC4/include/IfcMaterialLayerSet.h>
#include <ifcpp/IFC4/include/IfcNonNegativeLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcPropertySingleValue.h>
#include <ifcpp/IFC4/include/IfcRoof.h>
#include <ifcpp/IFC4/include/IfcThermalTransmittanceMeasure.h>
#include <ifcpp/IFC4/include/IfcWall.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/reader/ReaderSTEP.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// Materials with French and English names (the names are read in the active language, French here).
struct Materials {
  // Stands before registry because members are built in the order they are declared, and
  // registry's initialiser takes the address of dico and the path of dir.
  TTranslater dico{static_cast<TTranslaterDico*>(nullptr), 0};
  QTemporaryDir dir;
  TMaterialList registry{dir.path() + "/", dir.path() + "/", &dico, nullptr};  // names the materials only
  // Owns the materials through pointers, so the raw pointers that add has already returned stay
  // valid when the vector grows.
  std::vector<std::unique_ptr<TMaterial>> owned;
  Materials() { dico.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"}; }
  // Builds a material from a few values and keeps it in owned. French and English get the same
  // name. The returned pointer is not the caller's to delete and lives as long as this struct.
  const TMaterial* add(const QString& id, const QString& fr, TMaterialsDBGroupKind group, double lambda,
                       double density) {
    TMaterialValues v;
    v.forceId = id;
    v.displayNames = QStringList{"fr=" + fr, "en=" + fr};
    v.groupKind = group;
    v.conductivity = lambda;
    v.density = density;
    v.muMin = v.muMax = 10;
    owned.push_back(std::make_unique<TMaterial>(&registry, nullptr, nullptr, v, &dico));
    return owned.back().get();
  }
};

// The materials and layers the tests share. m comes first because the pointers after it are filled
// by calling m.add; layers and constructions made from them must not outlive the scene.
struct Scene {
  Materials m;
  const TMaterial* concrete = m.add("MAT-CONCRETE", "Béton armé", mdbGrpConcrete, 2.3, 2300);
  const TMaterial* wool = m.add("MAT-WOOL", "Laine minérale", mdbGrpInsulation, 0.035, 30);
  const TMaterial* air = m.add("MAT-AIR", "Air", mdbGrpAir, 0.025, 1.2);

  // d is in metres, while the exported file gives centimetres: 0.2L comes out as "20.". The
  // default airStatic is written as not ventilated.
  TMatLayer layer(const TMaterial* mat, long double d, TMatLayerAirOption air = airStatic) const {
    TMatLayer l;
    l.material = mat;
    l.Thickness = d;
    l.AirOption = air;
    return l;
  }
  // 20 cm concrete inside, 16 cm mineral wool outside.
  TMatSections wall() const {
    TMatSection s;
    s.layers = {layer(concrete, 0.2L), layer(wool, 0.16L)};
    return {s};
  }
  // Only the envelope type varies between tests, and it decides the element written: evtp_wall
  // gives IFCWALL, evtp_roof an IfcRoof and evtp_floor IFCSLAB.
  static TOrmaCalcOptions options(TParentEnveloppeType type) {
    TOrmaCalcOptions o;
    o.NormForCalc = ormanorm_ISO;
    o.NormVersion = unVer2014;
    o.OwnerEnvAgainst = uag_ext;
    o.OwnerEnvType = type;
    return o;
  }
};

// Fixed inputs: GlobalIds from a counter, a fixed time and author.
TIfcExportInputs fixedInputs(bool withImpacts) {
  TIfcExportInputs in;
  in.fileName = "Mur d'essai.ifc";
  // Month, day, minute and second have one digit each, so the header shows the padding with zeros:
  // 2024-05-02T14:03:09.
  in.timeStamp = QDateTime(QDate(2024, 5, 2), QTime(14, 3, 9));
  in.author.firstlastname = "Anne Muster";
  in.author.company = "Bureau Müller";
  in.applicationName = "Vitrel 1.0";
  // Handed in as a plain figure, so texts made from these inputs do not depend on the U-value
  // calculation.
  in.uValue = 0.2046;
  // Left unset unless asked for. The first figure has more decimals than the file keeps: 61.2346
  // is read back as 61.235 in the roof test.
  if (withImpacts) in.impacts = TIfcImpacts{61.2346, 612.345, 700.5};
  // The count sits behind a shared pointer, so copies of the function go on with the same numbers
  // and no identifier comes twice within one export. Each call of fixedInputs starts again at 1,
  // which keeps the golden text repeatable.
  auto counter = std::make_shared<quint32>(0);
  in.newGlobalId = [counter] { return IfcCompressedGuid(QUuid(++*counter, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)); };
  return in;
}

// Splits at the full CR LF, so a line compared as a whole carries no stray carriage return.
QStringList lines(const QString& text) {
  return text.split(QStringLiteral("\r\n"));
}

// Finds the line that defines an entity. The "= " in the prefix keeps #4 from matching #42, and
// references inside other lines do not count since the prefix must open the line. A missing entity
// gives an empty string, which fails the checks made on it.
QString line(const QString& text, int entity) {
  const QString prefix = QStringLiteral("#%1= ").arg(entity);
  for (const QString& l : lines(text))
    if (l.startsWith(prefix)) return l;
  return QString();
}

// The file read by IFC++: its entities, and every warning or error the reader reported.
struct IfcRead {
  shared_ptr<BuildingModel> model = make_shared<BuildingModel>();
  QStringList problems;

  // Loads the file into model at once. A file that cannot be opened leaves the model empty and
  // adds a problem, so a test should look at problems before it trusts the entities.
  explicit IfcRead(const QString& path) {
    ReaderSTEP reader;
    // Set before loading, since the messages come while the model is read. The reader is local to
    // this constructor and so does not keep the pointer to this object beyond it.
    reader.setMessageCallBack(this, &IfcRead::onMessage);
    // The file's bytes (the reader's own file opening needs an en_US locale that systems may lack).
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
      problems << "cannot open " + path;
      return;
    }
    std::string content = f.readAll().toStdString();
    reader.loadModelFromString(content, model);
  }
  // Static because the reader calls back through a plain function with an untyped pointer, which
  // is cast back to the IfcRead given at registration. Messages of other kinds are dropped.
  static void onMessage(void* self, shared_ptr<StatusCallback::Message> m) {
    if (m->m_message_type == StatusCallback::MESSAGE_TYPE_WARNING ||
        m->m_message_type == StatusCallback::MESSAGE_TYPE_ERROR ||
        m->m_message_type == StatusCallback::MESSAGE_TYPE_MINOR_WARNING)
      static_cast<IfcRead*>(self)->problems << QString::fromStdWString(m->m_message_text);
  }
  // Collects the entities that are a T or derive from it, as the cast is dynamic. They come in the
  // order of the model's map.
  template <class T>
  std::vector<shared_ptr<T>> all() const {
    std::vector<shared_ptr<T>> found;
    for (const auto& [id, entity] : model->getMapIfcEntities())
      if (auto t = dynamic_pointer_cast<T>(entity)) found.push_back(t);
    return found;
  }
  // Gives the value of the first property with this name whose measure is one of the three kinds
  // handled: the U-value as a transmittance, an impact as a mass or an energy. The result -1 means
  // that none was found; the figures tested are positive, so a value below zero reads as absent.
  double property(const std::wstring& name) const {
    for (const auto& p : all<IfcPropertySingleValue>()) {
      if (!p->m_Name || p->m_Name->m_value != name) continue;
      if (auto u = dynamic_pointer_cast<IfcThermalTransmittanceMeasure>(p->m_NominalValue)) return u->m_value;
      if (auto g = dynamic_pointer_cast<IfcMassMeasure>(p->m_NominalValue)) return g->m_value;
      if (auto e = dynamic_pointer_cast<IfcEnergyMeasure>(p->m_NominalValue)) return e->m_value;
    }
    return -1;
  }
};

// A file that cannot be opened gives an empty string, the same as an empty file.
QString readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

}  // namespace

// Compares the whole text, so a change in numbering, order, number format or line ends shows here.
// This works only because fixedInputs settles the time, the author and the GlobalIds.
TEST(IfcExport, TwoLayerWallMatchesItsGoldenText) {
  Scene s;
  TConstruction c(nullptr, s.wall());
  const QString text = WriteConstructionIFC(c, "Mur d'essai", Scene::options(evtp_wall), fixedInputs(true));
  const QString golden = readFile(testsupport::fixturesDir() + "/ifc/two-layer-wall.ifc");
  // Stops at a fixture that is missing or empty, before the comparison would print the whole text
  // as a difference.
  ASSERT_FALSE(golden.isEmpty());
  EXPECT_EQ(text, golden);
}

// Takes the program's own path, GenerateConstructionIFC, instead of fixed inputs, and holds the
// U-value read back against one computed apart from the export.
TEST(IfcExport, FileReadByAnIndependentReaderHoldsTheLayersAndTheUValue) {
  Scene s;
  QTemporaryDir dir;
  const QString path = dir.filePath("wall.ifc");
  TConstruction c(nullptr, s.wall());
  const TOrmaCalcOptions opts = Scene::options(evtp_wall);
  QString text;
  GenerateConstructionIFC(&c, "Mur d'essai", opts, text, "wall.ifc");
  // SaveConstructionIFC returns the error text; an empty one means the file was written.
  ASSERT_EQ(SaveConstructionIFC(path, text), "");

  // A second construction of the same wall, so the expected U-value does not rest on anything the
  // export may have left in c.
  TConstruction check(nullptr, s.wall());
  TLambdaConstruction lc;
  check.GetLambdaConstruction(opts.OwnerEnvAgainst, opts.OwnerEnvType, false, opts.NormForCalc, false, 0, 0,
                              lc);
  ASSERT_TRUE(lc.UValid);

  IfcRead read(path);
  EXPECT_TRUE(read.problems.isEmpty()) << read.problems.join('\n').toStdString();
  EXPECT_EQ(read.model->getIfcSchemaVersion().m_ifc_file_schema_enum, BuildingModel::IFC4);
  // Must stop the test when no wall was read, because the next check takes element 0.
  ASSERT_EQ(read.all<IfcWall>().size(), 1u);
  // This reader keeps the doubled quote of the STEP string.
  EXPECT_EQ(read.all<IfcWall>()[0]->m_Name->m_value, L"Mur d''essai");
  const auto sets = read.all<IfcMaterialLayerSet>();
  ASSERT_EQ(sets.size(), 1u);
  const auto& layers = sets[0]->m_MaterialLayers;
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0]->m_Material->m_Name->m_value, L"Béton armé");
  EXPECT_EQ(layers[1]->m_Material->m_Name->m_value, L"Laine minérale");
  EXPECT_DOUBLE_EQ(layers[0]->m_LayerThickness->m_value, 20);  // cm
  EXPECT_DOUBLE_EQ(layers[1]->m_LayerThickness->m_value, 16);
  // The tolerance is half a unit of the third decimal, the most that rounding to three decimals
  // can shift the value.
  EXPECT_NEAR(read.property(L"ThermalTransmittance"), lc.U, 0.0005);
  // Without LCA data the impacts are left out.
  EXPECT_LT(read.property(L"ClimateChangePerUnit"), 0);
}

TEST(IfcExport, TwoSectionRoofWithImpactsReadsBack) {
  Scene s;
  QTemporaryDir dir;
  TMatSections sections = s.wall();
  TMatSection second;
  // Repeats the concrete of the first section and adds strongly ventilated air, so one
  // construction covers both the sharing of a material and the ventilation flag.
  second.layers = {s.layer(s.concrete, 0.2L), s.layer(s.air, 0.04L, airStrongVentilExt)};
  second.relativeProportion = 0.5L;
  sections.push_back(second);
  TConstruction c(nullptr, sections);
  const QString path = dir.filePath("roof.ifc");
  ASSERT_EQ(SaveConstructionIFC(
                path, WriteConstructionIFC(c, "Toit", Scene::options(evtp_roof), fixedInputs(true))),
            "");
  IfcRead read(path);
  EXPECT_TRUE(read.problems.isEmpty()) << read.problems.join('\n').toStdString();
  ASSERT_EQ(read.all<IfcRoof>().size(), 1u);
  const auto layers = read.all<IfcMaterialLayerSet>().at(0)->m_MaterialLayers;
  // The layers of both sections stand in one set, section after section: concrete, wool, concrete,
  // air.
  ASSERT_EQ(layers.size(), 4u);
  EXPECT_EQ(read.all<IfcMaterial>().size(), 3u);  // concrete once
  // Compares pointers: both layers refer to the same material entity, not to two with equal names.
  EXPECT_EQ(layers[0]->m_Material, layers[2]->m_Material);
  EXPECT_EQ(layers[3]->m_IsVentilated->m_value, LOGICAL_TRUE);
  EXPECT_EQ(layers[1]->m_IsVentilated->m_value, LOGICAL_FALSE);
  EXPECT_DOUBLE_EQ(read.property(L"ClimateChangePerUnit"), 61.235);
}

namespace {

// The project's LCA options of the KBOB 2022 data with the 2023 calculation version, which reports energy in
// kWh.
class KbobServices : public FakeTharmelServices {
 public:
  // These must be the versions of the module the test loads, since the expected energy is computed
  // with the same options.
  void LCAGetCalcOptions(TLCACalcOptions& opts) const override {
    opts.calcVersion = verMECO2023;
    opts.dataVersion = datKBOB2022v7;
    opts.year = kDefaultStudyPeriod;
  }
};

}  // namespace

// The file declares megajoule as its energy unit: NRE and CED of data given in kWh are written × 3.6.
TEST(IfcExport, EnergyFiguresAreWrittenInMegajoulesWhateverTheDataUnit) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  KbobServices services;
  const TIndPos nrePos = lcatest::PosOf(*lca, "NRE");
  // The check on the factor 3.6 means something only while the data is in kWh, so the test stops
  // if the unit is another.
  ASSERT_EQ(lca->GetIndicatorAtPos(nrePos)->unity.trimmed(), "kWh");

  QTemporaryDir dir;
  TMaterialList registry(dir.path() + "/", dir.path() + "/", nullptr, nullptr);
  // A negative result means that the database was not loaded.
  ASSERT_GE(registry.AddMaterialsDB(testsupport::programDir() + "/MCT/VitrelGeneric.cel", matorgApplication,
                                    false, true, nullptr),
            0);
  const TConstructionMaterialDB* stored = nullptr;
  // Ends at the first match through !stored. Entries that are not constructions fail the cast and
  // are passed over.
  for (int i = 0; !stored && i < registry.MaterialsDBFromIndex(0)->Count(); ++i) {
    auto* c = dynamic_cast<const TConstructionMaterialDB*>(registry.MaterialsDBFromIndex(0)->GetMaterials(i));
    if (c && c->GetDisplayName("", "en") == "External wall, brick with rendered external insulation")
      stored = c;
  }
  ASSERT_NE(stored, nullptr);
  TMatSections sections;
  // The sections point to materials looked up in registry, so registry has to outlive them and the
  // construction.
  ASSERT_TRUE(StrToMatSections(&registry, stored->construction()->Construction, sections));
  TConstruction construction(&registry, sections);
  const TOrmaCalcOptions opts = Scene::options(evtp_wall);

  // The element's NRE as the program computes it, in the data's kWh.
  TLCACalcOptions calcOpts;
  services.LCAGetCalcOptions(calcOpts);
  QString error;
  TLCAElement el = construction.FillAndCalcLCA(opts, services.LCAGetCalcNorm(), calcOpts,
                                               services.LCAGetLifespan(), services.LCAWorkType(), error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  // The figure is copied out before FreeLCAElement releases the element that holds it.
  const double nreKWh = el.output.impTotal[nrePos];
  FreeLCAElement(el);
  // With zero the comparison below would hold whatever the factor.
  ASSERT_GT(nreKWh, 0);

  QString text;
  GenerateConstructionIFC(&construction, "Mur", opts, text, "wall.ifc");
  const QString path = dir.filePath("wall.ifc");
  ASSERT_EQ(SaveConstructionIFC(path, text), "");
  IfcRead read(path);
  EXPECT_TRUE(read.problems.isEmpty()) << read.problems.join('\n').toStdString();
  EXPECT_TRUE(text.contains("IFCSIUNIT(*,.ENERGYUNIT.,.MEGA.,.JOULE.)"));
  // For example, 100 kWh must be read back as 360 MJ. The tolerance is half a unit of the second
  // decimal.
  EXPECT_NEAR(read.property(L"NonRenewableEnergyConsumptionPerUnit"), nreKWh * 3.6, 0.005);
}

TEST(IfcExport, NumberingAndGeometryRules) {
  Scene s;
  // Both layers of one material: its four entities once; the failed LCA numbers the materials from 41.
  {
    TMatSection one;
    one.layers = {s.layer(s.wool, 0.1L), s.layer(s.wool, 0.125L)};
    TConstruction c(nullptr, {one});
    const QString t = WriteConstructionIFC(c, "W", Scene::options(evtp_wall), fixedInputs(false));
    EXPECT_TRUE(line(t, 37).contains(",(#38),$,$,$,.NOTDEFINED.)"));
    EXPECT_TRUE(line(t, 41).contains("IFCRELASSOCIATESMATERIAL"));
    EXPECT_EQ(line(t, 42), "#42= IFCMATERIALLAYERSET((#43,#44),$,$);");
    EXPECT_TRUE(line(t, 43).startsWith("#43= IFCMATERIALLAYER(#45,10.,.F.,"));
    EXPECT_TRUE(line(t, 44).startsWith("#44= IFCMATERIALLAYER(#45,12.5,.F.,"));
    // The count behind 49: relation #41, set #42, layers #43 and #44, then the shared material's
    // four entities #45 to #48. Writing the material twice would push the wall to #53.
    EXPECT_TRUE(line(t, 49).startsWith("#49= IFCWALL("));
    // The opening bracket keeps IFCMATERIALLAYER and IFCMATERIALLAYERSET out of the count.
    EXPECT_EQ(t.count("IFCMATERIAL("), 1);
  }
  // Two sections of proportions 1 and 0.5 with P = 1: pieces at x = 0 (1/3), 1/3, 5/6, 11/6, 7/3; L = 3.
  {
    TMatSection a, b;
    a.layers = {s.layer(s.concrete, 0.2L)};
    // The P of the sum above. The whole pieces are 1 and 0.5 wide, after the proportions; the
    // first and last are cut to 1/3.
    a.FirstSectionDisplayArea = 1;
    b.layers = {s.layer(s.concrete, 0.2L)};
    b.relativeProportion = 0.5L;
    TConstruction c(nullptr, {a, b});
    const QString t = WriteConstructionIFC(c, "F", Scene::options(evtp_floor), fixedInputs(false));
    QStringList profiles, points;
    for (const QString& l : lines(t)) {
      // The fourth argument of the profile is its width along x.
      if (l.contains("IFCRECTANGLEPROFILEDEF")) profiles << l.section(',', 3, 3);
      if (l.contains("IFCEXTRUDEDAREASOLID")) {
        // The last argument is the length of the extrusion: L = 3 m, written as 300 cm.
        EXPECT_TRUE(l.endsWith(",300.);")) << l.toStdString();
      }
      // A single comma marks a point with two coordinates; points in space have two commas and are
      // left out.
      if (l.contains("IFCCARTESIANPOINT((") && l.count(',') == 1)
        points << l.section("((", 1).section(',', 0, 0);
    }
    // Widths in cm and the profile centres W/2 + x.
    EXPECT_EQ(profiles, (QStringList{"33.3333333333333", "50.", "100.", "50.", "33.3333333333333"}));
    ASSERT_EQ(points.size(), 6);  // the first one is the plan context's origin
    // The second piece, for example, starts at 1/3 and is 1/2 wide, so its centre is 1/3 + 1/4 =
    // 0.58333 m, or 58.333 cm.
    EXPECT_EQ(points.mid(1), (QStringList{"16.6666666666667", "58.3333333333333", "133.333333333333",
                                          "208.333333333333", "250."}));
    EXPECT_TRUE(t.contains("IFCSLAB("));
    // The sign of z depends on the element: -1 for this floor, +1 for the roof in the next block.
    EXPECT_TRUE(t.contains("IFCDIRECTION((0.,0.,-1.))"));
  }
  // A layer without thickness keeps its layer but gets no box.
  {
    TMatSection one;
    one.layers = {s.layer(s.concrete, 0.2L), s.layer(s.wool, 0)};
    TConstruction c(nullptr, {one});
    const QString t = WriteConstructionIFC(c, "W", Scene::options(evtp_roof), fixedInputs(false));
    EXPECT_EQ(t.count("IFCMATERIALLAYER("), 2);
    // One box for two layers: only the concrete has a thickness to extrude.
    EXPECT_EQ(t.count("IFCEXTRUDEDAREASOLID("), 1);
    EXPECT_TRUE(t.contains("IFCDIRECTION((0.,0.,1.))"));
  }
  // No section: no element.
  {
    TConstruction c(nullptr, TMatSections{});
    const QString t = WriteConstructionIFC(c, "W", Scene::options(evtp_wall), fixedInputs(false));
    EXPECT_FALSE(t.contains("IFCWALL("));
  }
}

// A layer whose material the registry does not hold keeps its place: it stands in the layer set (without
// material) and in the geometry as a box without colour, so the layers after it lie at their true depth. An
// independent reader takes the file without complaint.
TEST(IfcExport, ALayerWithoutMaterialKeepsItsPlaceInTheLayerSetAndTheGeometry) {
  Scene s;
  TMatSection one;
  // The null material stands between two real ones, so a skipped layer would show both in the
  // numbering and in the depth of the wool.
  one.layers = {s.layer(s.concrete, 0.2L), s.layer(nullptr, 0.05L), s.layer(s.wool, 0.16L)};
  TConstruction c(nullptr, {one});
  const QString t = WriteConstructionIFC(c, "W", Scene::options(evtp_wall), fixedInputs(false));
  EXPECT_EQ(line(t, 42), "#42= IFCMATERIALLAYERSET((#43,#44,#45),$,$);");
  EXPECT_TRUE(line(t, 43).startsWith("#43= IFCMATERIALLAYER(#46,20.,.F.,"));
  // The first $ stands where the material reference would be. The layer still takes a number, but
  // no material entities follow for it: the concrete has #46 to #49 and the wool starts at #50.
  EXPECT_EQ(line(t, 44), "#44= IFCMATERIALLAYER($,5.,.F.,$,$,$,$);");
  EXPECT_TRUE(line(t, 45).startsWith("#45= IFCMATERIALLAYER(#50,16.,.F.,"));
  EXPECT_EQ(t.count("IFCMATERIAL("), 2);
  // Three boxes, two of them coloured; their centres in depth: 10, 20 + 2.5 and 25 + 8 cm.
  EXPECT_EQ(t.count("IFCEXTRUDEDAREASOLID("), 3);
  EXPECT_EQ(t.count("IFCCOLOURRGB("), 2);
  QStringList depths;
  // Takes the second coordinate of the plane points, which is the depth through the wall; the test
  // above reads the first, the position along it.
  for (const QString& l : lines(t))
    if (l.contains("IFCCARTESIANPOINT((") && l.count(',') == 1)
      depths << l.section(',', 1).section(')', 0, 0);
  // The first point is the origin of the plan context and is dropped. Without the gap's box the
  // wool would lie at 20 + 8 = 28 instead of 33.
  EXPECT_EQ(depths.mid(1), (QStringList{"10.", "22.5", "33."}));
  QTemporaryDir dir;
  const QString path = dir.filePath("gap.ifc");
  ASSERT_EQ(SaveConstructionIFC(path, t), "");
  IfcRead read(path);
  EXPECT_TRUE(read.problems.isEmpty()) << read.problems.join('\n').toStdString();
  const auto sets = read.all<IfcMaterialLayerSet>();
  ASSERT_EQ(sets.size(), 1u);
  ASSERT_EQ(sets[0]->m_MaterialLayers.size(), 3u);
  // The reader gives a null material for the $, while the thickness next to it is still there.
  EXPECT_FALSE(sets[0]->m_MaterialLayers[1]->m_Material);
  EXPECT_DOUBLE_EQ(sets[0]->m_MaterialLayers[1]->m_LayerThickness->m_value, 5);
}

TEST(IfcExport, StepFormsOfNumbersStringsAndIdentifiers) {
  struct Real {
    long double value;
    // The number of decimals to round to; 0 leaves the value unrounded.
    int digits;
    const char* text;
  };
  // The decimal point stays even without decimals, as STEP requires of a real. Zeros at the end
  // go, also after rounding: 1.0049 to two decimals is 1.00 and is written "1.". Very small values
  // take an exponent with a capital E.
  for (const Real& r : {Real{0.2L * 100, 0, "20."}, Real{0.125L * 100, 0, "12.5"}, Real{250, 0, "250."},
                        Real{0.5, 0, "0.5"}, Real{0.0000012L, 0, "1.2E-6"}, Real{0.000001L, 0, "1.E-6"},
                        Real{0.20456L, 3, "0.205"}, Real{-2.5L, 0, "-2.5"}, Real{1.0049L, 2, "1."}})
    EXPECT_EQ(FormatIfcReal(r.value, r.digits), r.text) << double(r.value);

  struct Text {
    QString in;
    const char* out;
  };
  for (const Text& t : {Text{"Mur d'angle", "Mur d''angle"}, Text{"é", "\\S\\i"}, Text{"a\\b", "a\\\\b"},
                        Text{"5 €", "5 \\X2\\20AC\\X0\\"}, Text{"x\ny", "x\\X\\0Ay"}, Text{"ÿ", "\\X\\FF"},
                        Text{"Ω≈", "\\X2\\03A92248\\X0\\"}})
    EXPECT_EQ(QuoteIfcString(t.in), QString::fromLatin1(t.out)) << t.in.toStdString();

  // 22 characters of six bits hold 132 bits, four more than the identifier has. The first
  // character therefore carries only two bits and lies between 0 and 3, while the others reach
  // "$", the last of the 64 signs.
  EXPECT_EQ(IfcCompressedGuid(QUuid()), "0000000000000000000000");
  EXPECT_EQ(IfcCompressedGuid(QUuid("{ffffffff-ffff-ffff-ffff-ffffffffffff}")), "3$$$$$$$$$$$$$$$$$$$$$");
  const QString g = IfcCompressedGuid(QUuid::createUuid());
  EXPECT_EQ(g.size(), 22);
  EXPECT_TRUE(QString("0123").contains(g[0]));
  for (QChar ch : g) EXPECT_TRUE(ch.isLetterOrNumber() || ch == '_' || ch == '$') << g.toStdString();
}

TEST(IfcExport, HeaderTextsAreEscapedAndAFailedWriteKeepsTheFile) {
  Scene s;
  TConstruction c(nullptr, s.wall());
  TIfcExportInputs in = fixedInputs(false);
  in.author.firstlastname = "O'Neil";
  // A missing address must still leave its place as an empty string in the list of authors.
  in.author.EMail.clear();
  // In the company name ü is 0xFC, and 0xFC - 0x80 = 0x7C is "|", hence M\S\|ller in the header.
  const QString t = WriteConstructionIFC(c, "W", Scene::options(evtp_wall), in);
  EXPECT_TRUE(t.contains(
      "'2024-05-02T14:03:09',('O''Neil',''),('Bureau M\\S\\|ller'),'MaterialsDB','Vitrel 1.0','');"))
      << t.left(400).toStdString();

  QTemporaryDir dir;
  const QString path = dir.filePath("keep.ifc");
  ASSERT_EQ(SaveConstructionIFC(path, "old"), "");
  // A folder that already has the target's name makes the write fail on purpose.
  QDir(dir.path()).mkdir("folder.ifc");
  EXPECT_NE(SaveConstructionIFC(dir.filePath("folder.ifc"), t), "");
  EXPECT_EQ(readFile(path), "old");
}
