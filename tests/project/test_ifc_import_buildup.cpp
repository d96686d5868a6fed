// The build-up of IFC elements whose materials come without thicknesses: the layers a type's name spells, a
// wall's material list, constituent set and layer set leading to one construction, and a roof of one
// material taking its body's thickness.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "TestPaths.h"
#include "uConstruction.h"
#include "uConstructionMaterial.h"
#include "uConstructionString.h"
#include "uIfcImport.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"

namespace project_test_ifc_import_buildup {

namespace {

const QString kWallType = "Basic Wall:Wall-Ext_102Bwk-75Ins-100LBlk-12P";
const char* const kWallMaterials[] = {"Brick, Common", "Fiberglass Batt",
                                      "Concrete Masonry Units _Low Density", "Plaster"};

// How the wall's four materials are bound to it: a material list, a constituent set (with fractions), a
// layer set; a constituent set whose quantities state each constituent's width by its name (written in the
// reverse order; two of them named "Layer", the constituent's name as their usage), a material list whose
// quantities state the widths of its unnamed components in its order, a constituent set of fractions beside a
// stated width, a layer set on the wall's building element part.
enum class TBinding {
  List,
  Constituents,
  LayerSet,
  ConstituentWidths,
  ListWidths,
  ConstituentFractions,
  LayerSetOnPart
};

// A STEP file of IFC4 written entity by entity (numbers from 100; #1..#12 are the project, units and
// context).
class TStepWriter {
 public:
  int add(const QString& entity) {
    FData += QStringLiteral("#%1=%2;\n").arg(FNext).arg(entity);
    return FNext++;
  }
  static QString refs(const std::vector<int>& ids) {
    QStringList l;
    for (int id : ids) l << QStringLiteral("#%1").arg(id);
    return QStringLiteral("(") + l.join(u',') + u')';
  }
  // Common properties of the element: IsExternal true and, where above 0, ThermalTransmittance.
  void commonProperties(int element, const char* pset, double u) {
    std::vector<int> props{add("IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(.T.),$)")};
    if (u > 0)
      props.push_back(add(QStringLiteral("IFCPROPERTYSINGLEVALUE('ThermalTransmittance',$,"
                                         "IFCTHERMALTRANSMITTANCEMEASURE(%1),$)")
                              .arg(u)));
    const int set =
        add(QStringLiteral("IFCPROPERTYSET('%1P',$,'%2',$,%3)").arg(FNext).arg(pset, refs(props)));
    add(QStringLiteral("IFCRELDEFINESBYPROPERTIES('%1D',$,$,$,(#%2),#%3)").arg(FNext).arg(element).arg(set));
  }
  QByteArray file() const {
    QString f = QStringLiteral(
        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('t.ifc','',(''),(''),'','','');\n"
        "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
        "#1=IFCPROJECT('0P',$,'Build-ups',$,$,$,$,(#3),#10);\n"
        "#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.0E-05,#6,$);\n"
        "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCAXIS2PLACEMENT3D(#5,$,$);\n"
        "#10=IFCUNITASSIGNMENT((#11,#12));\n#11=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
        "#12=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n");
    return (f + FData + QStringLiteral("ENDSEC;\nEND-ISO-10303-21;\n")).toUtf8();
  }

 private:
  QString FData;
  int FNext = 100;
};

// An external wall of the type "Wall-Ext_102Bwk-75Ins-100LBlk-12P" stating U 0.236, its four materials
// (brick, glass-fibre batts, low-density block, plaster) bound to it as a material list, a
// constituent set named after its brick (fractions of the 289 mm) or a layer set of 102, 75, 100 and 12 mm.
QByteArray wallModel(TBinding binding) {
  TStepWriter w;
  const int type = w.add(QStringLiteral("IFCWALLTYPE('1T',$,'%1',$,$,$,$,$,$,.NOTDEFINED.)").arg(kWallType));
  const int wall = w.add(QStringLiteral("IFCWALL('1W',$,'%1:1',$,$,$,$,$,.NOTDEFINED.)").arg(kWallType));
  w.add(QStringLiteral("IFCRELDEFINESBYTYPE('1R',$,$,$,(#%1),#%2)").arg(wall).arg(type));
  std::vector<int> materials;
  for (const char* name : kWallMaterials)
    materials.push_back(w.add(QStringLiteral("IFCMATERIAL('%1',$,$)").arg(name)));
  const double mm[] = {102, 75, 100, 12};
  // The widths of the components as complex quantities named name(i), in the order of order.
  auto widths = [&](auto&& name, const std::vector<size_t>& order, const char* extra, bool byUsage = false) {
    std::vector<int> quantities;
    if (*extra) quantities.push_back(w.add(extra));
    for (size_t i : order) {
      const int width = w.add(QStringLiteral("IFCQUANTITYLENGTH('Width',$,$,%1,$)").arg(mm[i] / 1000));
      // A component of odd index named "Layer", its own name as the quantity's usage.
      const QString entity =
          byUsage && i % 2 ? QStringLiteral("IFCPHYSICALCOMPLEXQUANTITY('Layer',$,(#%2),'layer',$,'%1')")
                           : QStringLiteral("IFCPHYSICALCOMPLEXQUANTITY('%1',$,(#%2),'layer',$,$)");
      quantities.push_back(w.add(entity.arg(name(i)).arg(width)));
    }
    const int set = w.add(QStringLiteral("IFCELEMENTQUANTITY('1Q',$,'Qto_WallBaseQuantities',$,$,%1)")
                              .arg(TStepWriter::refs(quantities)));
    w.add(QStringLiteral("IFCRELDEFINESBYPROPERTIES('1Q',$,$,$,(#%1),#%2)").arg(wall).arg(set));
  };
  const char* const constituentNames[] = {"Brick", "Insulation", "Block", "Plaster"};
  int select = -1;
  if (binding == TBinding::List || binding == TBinding::ListWidths) {
    select = w.add(QStringLiteral("IFCMATERIALLIST(%1)").arg(TStepWriter::refs(materials)));
    if (binding == TBinding::ListWidths)
      widths([](size_t i) { return QStringLiteral("Component %1").arg(i + 1); }, {0, 1, 2, 3}, "");
  } else if (binding == TBinding::Constituents || binding == TBinding::ConstituentWidths ||
             binding == TBinding::ConstituentFractions) {
    const bool named = binding == TBinding::ConstituentWidths;
    std::vector<int> constituents;
    for (size_t i = 0; i < materials.size(); ++i)
      constituents.push_back(
          w.add(QStringLiteral("IFCMATERIALCONSTITUENT('%1',$,#%2,%3,$)")
                    .arg(named ? QString(constituentNames[i]) : QStringLiteral("Layer %1").arg(i + 1))
                    .arg(materials[i])
                    .arg(named ? QStringLiteral("$") : QString::number(mm[i] / 289, 'g', 17))));
    select = w.add(QStringLiteral("IFCMATERIALCONSTITUENTSET('Brick, Common',$,%1)")
                       .arg(TStepWriter::refs(constituents)));
    if (named) widths([&](size_t i) { return QString(constituentNames[i]); }, {3, 2, 1, 0}, "", true);
    if (binding == TBinding::ConstituentFractions) {
      // The wall's stated width, 289 mm, and no component's.
      const int width = w.add("IFCQUANTITYLENGTH('Width',$,$,0.289,$)");
      const int set =
          w.add(QStringLiteral("IFCELEMENTQUANTITY('1Q',$,'Qto_WallBaseQuantities',$,$,(#%1))").arg(width));
      w.add(QStringLiteral("IFCRELDEFINESBYPROPERTIES('1Q',$,$,$,(#%1),#%2)").arg(wall).arg(set));
    }
  } else {
    std::vector<int> layers;
    for (size_t i = 0; i < materials.size(); ++i)
      layers.push_back(
          w.add(QStringLiteral("IFCMATERIALLAYER(#%1,%2,.F.,$,$,$,$)").arg(materials[i]).arg(mm[i] / 1000)));
    select =
        w.add(QStringLiteral("IFCMATERIALLAYERSET(%1,'%2',$)").arg(TStepWriter::refs(layers), kWallType));
  }
  int bound = wall;
  if (binding == TBinding::LayerSetOnPart) {
    bound = w.add("IFCBUILDINGELEMENTPART('1P',$,'Skin',$,$,$,$,$,$)");
    w.add(QStringLiteral("IFCRELAGGREGATES('1A',$,$,$,#%1,(#%2))").arg(wall).arg(bound));
  }
  w.add(QStringLiteral("IFCRELASSOCIATESMATERIAL('1M',$,$,$,(#%1),#%2)").arg(bound).arg(select));
  w.commonProperties(wall, "Pset_WallCommon", 0.236);
  return w.file();
}

// A roof bound to one material ("Concrete") without thickness; with a body, an extrusion 10 x 6 m and
// thick m high.
QByteArray roofModel(double thick) {
  TStepWriter w;
  QString shape = QStringLiteral("$");
  if (thick > 0) {
    const int centre = w.add("IFCCARTESIANPOINT((5.,3.))");
    const int position = w.add(QStringLiteral("IFCAXIS2PLACEMENT2D(#%1,$)").arg(centre));
    const int profile = w.add(QStringLiteral("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%1,10.,6.)").arg(position));
    const int up = w.add("IFCDIRECTION((0.,0.,1.))");
    const int solid =
        w.add(QStringLiteral("IFCEXTRUDEDAREASOLID(#%1,#6,#%2,%3)").arg(profile).arg(up).arg(thick));
    const int rep = w.add(QStringLiteral("IFCSHAPEREPRESENTATION(#3,'Body','SweptSolid',(#%1))").arg(solid));
    shape = QStringLiteral("#%1").arg(w.add(QStringLiteral("IFCPRODUCTDEFINITIONSHAPE($,$,(#%1))").arg(rep)));
  }
  const int placement = w.add("IFCLOCALPLACEMENT($,#6)");
  const int roof =
      w.add(QStringLiteral("IFCROOF('1F',$,'Flat roof',$,$,#%1,%2,$,.FLAT_ROOF.)").arg(placement).arg(shape));
  const int concrete = w.add("IFCMATERIAL('Concrete',$,$)");
  w.add(QStringLiteral("IFCRELASSOCIATESMATERIAL('1M',$,$,$,(#%1),#%2)").arg(roof).arg(concrete));
  w.commonProperties(roof, "Pset_RoofCommon", 0);
  return w.file();
}

TIfcModel readBytes(const QByteArray& bytes) {
  TIfcModel model;
  QString error;
  EXPECT_TRUE(ReadIfcModelFromBytes(bytes, "t.ifc", model, error)) << error.toStdString();
  return model;
}

class IfcBuildUpOnLibrary : public ::testing::Test {
 protected:
  void SetUp() override { registry.LoadFromDirectories(nullptr); }
  QTemporaryDir custom;
  TMaterialList registry{testsupport::programDir() + "/MCT", custom.path(), nullptr, nullptr};

  // The construction's layers (thickness m, library record), in the program's order (interior first).
  std::vector<std::pair<double, QString>> layers(const TIfcModel& model, const TIfcImportPlan& plan,
                                                 const TIfcConstructionPlan& c) {
    TMatSections s;
    EXPECT_TRUE(StrToMatSections(&registry, IfcConstructionString(model, plan, c, &registry, {}), s));
    std::vector<std::pair<double, QString>> out;
    if (s.size() != 1) return out;
    for (const TMatLayer& l : s[0].layers)
      out.push_back({std::round(double(l.FileThickness) * 1000) / 1000,
                     l.material && l.material->ParentMaterial() ? l.material->ParentMaterial()->id.toUpper()
                                                                : QString()});
    return out;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The layers a name spells

TEST(IfcLayersNamedBy, ThicknessesAndKindsInTheNamesOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, const char*>> layers;  // mm, kind
  };
  const Case cases[] = {
      {"Basic Wall:Wall-Ext_102Bwk-75Ins-100LBlk-12P",
       {{102, "Brick"}, {75, "Insulation"}, {100, "Lightweight block"}, {12, "Plaster"}}},
      {"Basic Roof:Roof_Flat-4Felt-150Ins-50Scr-150Conc-12Plr",
       {{4, "Felt"}, {150, "Insulation"}, {50, "Screed"}, {150, "Concrete"}, {12, "Plaster"}}},
      {"Wall-Int_12.5GB-140Blk-12.5PB", {{12.5, "Plasterboard"}, {140, "Block"}, {12.5, "Plasterboard"}}},
      {"Floor 25Tmbr 200Conc", {{25, "Timber"}, {200, "Concrete"}}},
      // No build-up: one layer, a thickness of letters no abbreviation knows (a layer would be left out), a
      // size, no number at all.
      {"Wall-Ext_102Bwk", {}},
      {"Wall-Ext_102Bwk-75Xyz-100LBlk", {}},
      {"Generic - 200mm", {}},
      {"Window 1200x1500", {}},
      {"Curtain Wall:Exterior Glazing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TIfcNamedLayer> named = IfcLayersNamedBy(c.name);
    ASSERT_EQ(named.size(), c.layers.size());
    for (size_t i = 0; i < named.size(); ++i) {
      EXPECT_NEAR(named[i].thickness, c.layers[i].first / 1000, 1e-12);
      EXPECT_EQ(named[i].kind.toStdString(), c.layers[i].second);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// A wall's materials without thicknesses

// The material list and the constituent set (named after its brick, with fractions) are asked: no solid
// layer of the first material, a proposal of the name's four layers, outside first, each of the list's
// material of its kind. Taken, it gives the construction of the layer set of the same thicknesses (the
// same layers, the same U-value). By hand, with the conductivities of the library records proposed for the
// four materials (the shipped library's layers: solid brick 0.81, glass wool 0.036, concrete block 0.789,
// gypsum plaster 0.57 W/(m K)) and the surface resistances of an external wall (Rsi 0.13, Rse 0.04 m² K/W):
//   U = 1 / (0.13 + 0.102/0.81 + 0.075/0.036 + 0.100/0.789 + 0.012/0.57 + 0.04) = 1 / 2.5271 = 0.3957
// The model's stated U (0.236) stays beside it.
TEST_F(IfcBuildUpOnLibrary, MaterialListAndConstituentSetTakeTheBuildUpTheTypesNameSpells) {
  const TIfcModel layered = readBytes(wallModel(TBinding::LayerSet));
  const TIfcImportPlan layeredPlan = PlanIfcImport(layered, &registry);
  ASSERT_EQ(layeredPlan.groups.size(), 1u);
  ASSERT_GE(layeredPlan.groups[0].construction, 0);
  const auto layerSetLayers =
      layers(layered, layeredPlan, layeredPlan.constructions[size_t(layeredPlan.groups[0].construction)]);
  const std::optional<double> layerSetU =
      IfcGroupUValue(layered, layeredPlan, layeredPlan.groups[0], &registry);
  ASSERT_TRUE(layerSetU);

  for (const TBinding binding : {TBinding::List, TBinding::Constituents}) {
    SCOPED_TRACE(int(binding));
    const TIfcModel model = readBytes(wallModel(binding));
    ASSERT_EQ(model.elements.size(), 1u);
    ASSERT_EQ(model.elements[0].materials.size(), 4u);
    TIfcImportPlan plan = PlanIfcImport(model, &registry);
    ASSERT_EQ(plan.groups.size(), 1u);
    TIfcElementGroup& g = plan.groups[0];
    EXPECT_TRUE(g.buildUpUnknown);
    EXPECT_TRUE(g.needsConstruction());
    EXPECT_FALSE(IfcGroupUValue(model, plan, g, &registry));
    EXPECT_DOUBLE_EQ(g.statedUMax, 0.236);
    EXPECT_TRUE(std::any_of(plan.remarks.begin(), plan.remarks.end(), [](const QString& r) {
      return r.contains("102 mm Brick, Common") && r.contains("0.236");
    })) << plan.remarks.join('\n').toStdString();

    ASSERT_GE(g.proposedConstruction, 0);
    const TIfcConstructionPlan& proposal = plan.constructions[size_t(g.proposedConstruction)];
    ASSERT_EQ(proposal.proposedLayers.size(), 4u);
    const double mm[] = {102, 75, 100, 12};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(proposal.proposedLayers[i].thickness, mm[i] / 1000, 1e-12);
      EXPECT_EQ(plan.materials[size_t(proposal.proposedLayers[i].material)].name.toStdString(),
                kWallMaterials[i]);
    }

    EXPECT_EQ(IfcTakeBuildUpProposals(plan), std::vector<int>{0});
    EXPECT_FALSE(g.needsConstruction());
    const std::optional<double> u = IfcGroupUValue(model, plan, g, &registry);
    ASSERT_TRUE(u);
    const double lambda[] = {0.81, 0.036, 0.789, 0.57};
    double resistance = 0.13 + 0.04;
    for (size_t i = 0; i < 4; ++i) resistance += mm[i] / 1000 / lambda[i];
    EXPECT_NEAR(*u, 1 / resistance, 0.001);  // 0.3957
    EXPECT_NEAR(*u, *layerSetU, 1e-9);
    // The layer set's layers, in whichever order its side puts them.
    auto a = layers(model, plan, proposal), b = layerSetLayers;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), 4u);
  }
}

// Without thicknesses in its type's name the wall stays asked: no proposal to take.
TEST_F(IfcBuildUpOnLibrary, MaterialListWithoutNamedThicknessesStaysAsked) {
  TIfcModel model = readBytes(wallModel(TBinding::List));
  model.elements[0].typeName = "Basic Wall:Exterior wall";
  TIfcImportPlan plan = PlanIfcImport(model, &registry);
  ASSERT_EQ(plan.groups.size(), 1u);
  EXPECT_TRUE(plan.groups[0].buildUpUnknown);
  EXPECT_LT(plan.groups[0].proposedConstruction, 0);
  EXPECT_TRUE(IfcTakeBuildUpProposals(plan).empty());
  EXPECT_TRUE(plan.groups[0].needsConstruction());
}

// The same wall written the ways exporters write a build-up's thicknesses beside its materials: each
// constituent's width as a complex quantity of its name (found whatever their order), the widths of a
// material list's components in the list's order (no named set of the file tells another), a constituent
// set's fractions of the wall's stated width (102/289 x 289 mm = 102 mm ...), a layer set bound to the wall's
// building element part. Each gives the layer set's layers, 102, 75, 100 and 12 mm of the same four
// materials, and its U-value (by hand above: 1 / 2.5271 = 0.3957 W/(m² K)); nothing is asked.
TEST_F(IfcBuildUpOnLibrary, WidthsFractionsAndPartsGiveTheLayerSetsLayers) {
  const TIfcModel layered = readBytes(wallModel(TBinding::LayerSet));
  const TIfcImportPlan layeredPlan = PlanIfcImport(layered, &registry);
  ASSERT_EQ(layeredPlan.groups.size(), 1u);
  ASSERT_GE(layeredPlan.groups[0].construction, 0);
  auto expected =
      layers(layered, layeredPlan, layeredPlan.constructions[size_t(layeredPlan.groups[0].construction)]);
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(expected.size(), 4u);
  const double mm[] = {102, 75, 100, 12};
  const double lambda[] = {0.81, 0.036, 0.789, 0.57};
  double resistance = 0.13 + 0.04;
  for (size_t i = 0; i < 4; ++i) resistance += mm[i] / 1000 / lambda[i];

  for (const TBinding binding : {TBinding::ConstituentWidths, TBinding::ListWidths,
                                 TBinding::ConstituentFractions, TBinding::LayerSetOnPart}) {
    SCOPED_TRACE(int(binding));
    const TIfcModel model = readBytes(wallModel(binding));
    ASSERT_EQ(model.elements.size(), 1u);
    const int set = model.elements[0].layerSet;
    ASSERT_GE(set, 0);
    const std::vector<TIfcLayer>& l = model.layerSets[size_t(set)].layers;
    ASSERT_EQ(l.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(l[i].thickness, mm[i] / 1000, 1e-9);
      EXPECT_EQ(model.materials[size_t(l[i].material)].name.toStdString(), kWallMaterials[i]);
    }
    const TIfcImportPlan plan = PlanIfcImport(model, &registry);
    ASSERT_EQ(plan.groups.size(), 1u);
    const TIfcElementGroup& g = plan.groups[0];
    EXPECT_FALSE(g.buildUpUnknown);
    EXPECT_FALSE(g.needsConstruction());
    ASSERT_GE(g.construction, 0);
    auto a = layers(model, plan, plan.constructions[size_t(g.construction)]);
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, expected);
    const std::optional<double> u = IfcGroupUValue(model, plan, g, &registry);
    ASSERT_TRUE(u);
    EXPECT_NEAR(*u, 1 / resistance, 0.001);  // 0.3957
  }
}

// ---------------------------------------------------------------------------------------------------------
// One material without thickness

// A roof of one material without thickness takes its body's: one layer of 250 mm. Without a body it gets
// no construction, and a remark says so.
TEST_F(IfcBuildUpOnLibrary, RoofOfOneMaterialTakesItsBodysThickness) {
  const TIfcModel model = readBytes(roofModel(0.25));
  ASSERT_EQ(model.elements.size(), 1u);
  const TIfcImportPlan plan = PlanIfcImport(model, &registry);
  ASSERT_EQ(plan.groups.size(), 1u);
  ASSERT_GE(plan.groups[0].construction, 0);
  const auto l = layers(model, plan, plan.constructions[size_t(plan.groups[0].construction)]);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_DOUBLE_EQ(l[0].first, 0.25);
  EXPECT_TRUE(IfcGroupUValue(model, plan, plan.groups[0], &registry));

  const TIfcModel bodiless = readBytes(roofModel(0));
  const TIfcImportPlan asked = PlanIfcImport(bodiless, &registry);
  ASSERT_EQ(asked.groups.size(), 1u);
  EXPECT_TRUE(asked.groups[0].needsConstruction());
  EXPECT_TRUE(std::any_of(asked.remarks.begin(), asked.remarks.end(), [](const QString& r) {
    return r.contains("Flat roof") && r.contains("Concrete");
  })) << asked.remarks.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------------------
// The shared Revit 2015 house

// Its three exterior walls (a material list of four materials without thicknesses) were 290 mm of solid
// brick (U 1.894 and 1.618); they are asked with the build-up their type's name spells, and so is its roof
// (one material without thickness, once taken as its body's thickness of that material); in each, the layer
// of a bearing kind that is no veneer bears (the block, the concrete). The three stand against the exterior,
// one group (the curtain walls close the ground floor's outline: the north wall has its storey on one side).
TEST_F(IfcBuildUpOnLibrary, Revit2015HouseWallsAndRoof) {
  TIfcModel model;
  QString error;
  ASSERT_TRUE(ReadIfcModel(testsupport::fixturesDir() + "/ifc/revit2015_ifc4_house.ifc", model, error))
      << error.toStdString();
  TIfcImportPlan plan = PlanIfcImport(model, &registry);
  int walls = 0;
  for (const TIfcElementGroup& g : plan.groups) {
    if (!g.name.startsWith(kWallType)) continue;
    ++walls;
    EXPECT_TRUE(g.buildUpUnknown);
    EXPECT_TRUE(g.needsConstruction());
    ASSERT_GE(g.proposedConstruction, 0);
    EXPECT_EQ(
        IfcBuildUpText(plan, plan.constructions[size_t(g.proposedConstruction)]).toStdString(),
        "102 mm Brick, Common, 75 mm Fiberglass Batt, 100 mm Concrete Masonry Units _Low Density, 12 mm "
        "Plaster");
    // The brick is a veneer outside the insulation: the block behind it bears.
    EXPECT_EQ(plan.constructions[size_t(g.proposedConstruction)].bearingLayerName().toStdString(),
              "Concrete Masonry Units _Low Density");
  }
  EXPECT_EQ(walls, 1);
  IfcTakeBuildUpProposals(plan);
  for (const TIfcElementGroup& g : plan.groups) {
    if (!g.name.startsWith(kWallType)) continue;
    const std::optional<double> u = IfcGroupUValue(model, plan, g, &registry);
    ASSERT_TRUE(u);
    EXPECT_NEAR(*u, 0.3957, 0.001);  // as the wall of the test above, beside the stated 0.236
    EXPECT_NEAR(g.statedUMax, 0.236, 0.0005);
  }
  // The roof of one material (a brep whose plates measure 0.128 m across), whose type's name (its
  // ObjectType: the model writes no type entity) spells felt 4, insulation 150, screed 50, concrete 150 and
  // plaster 12 mm, is that build-up, its one material the screed: the felt outside (on top), the plaster
  // inside; no longer 0.128 m of screed alone.
  int roofs = 0;
  for (const TIfcElementGroup& g : plan.groups)
    if (g.kind == TIfcElementGroup::Kind::Roof) {
      ++roofs;
      EXPECT_TRUE(g.buildUpUnknown);
      ASSERT_GE(g.construction, 0) << g.name.toStdString();
      const TIfcConstructionPlan& c = plan.constructions[size_t(g.construction)];
      EXPECT_EQ(IfcBuildUpText(plan, c).toStdString(),
                "4 mm Felt, 150 mm Insulation, 50 mm Concrete, Sand/Cement Screed, 150 mm Concrete, 12 mm "
                "Plaster");
      EXPECT_EQ(c.topLayerName(true).toStdString(), "Felt");
      EXPECT_EQ(c.bearingLayerName().toStdString(), "Concrete");
      const auto l = layers(model, plan, c);
      ASSERT_EQ(l.size(), 5u);
      const double inward[] = {0.012, 0.150, 0.050, 0.150, 0.004};
      for (size_t k = 0; k < l.size(); ++k) EXPECT_NEAR(l[k].first, inward[k], 1e-6) << k;
    }
  EXPECT_EQ(roofs, 1);
}

}  // namespace project_test_ifc_import_buildup
