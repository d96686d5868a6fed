// The members of the structure (beams, columns, members, footings, piles, plates) in the import: a small hall
// written here whose figures are worked out by hand. A timber beam 0.12 x 0.24 x 4 m (0.1152 m³), two steel
// beams of the type "IPE 200" of 0.1 x 0.2 x 5 m each (the type names the material), a steel column 0.3 x 0.3
// drawn 3 m high and clipped at 2.5 m (0.225 m³, its stated NetVolume 0.225 agreeing), a concrete pad footing
// 1 x 1 x 0.5 m drawn as a faceted brep (0.5 m³; its stated NetVolume 5 m³ disagrees and is set aside), a
// brace 0.1 x 0.1 x 2 m without material, and a curtain wall (said external) aggregating a glass panel and a
// mullion, which are its own parts and no members; one room of 40 m² (NetFloorArea).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

#include "TestPaths.h"
#include "uDicoText.h"
#include "uIfcImport.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"

namespace project_test_ifc_import_members {

namespace {

const QByteArray kHall =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
    "FILE_NAME('hall.ifc','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC2X3'));\nENDSEC;\n"
    "DATA;\n"
    "#1=IFCPROJECT('0Project000000000000001',$,'Members',$,$,$,$,$,#2);\n"
    "#2=IFCUNITASSIGNMENT((#3,#4,#5));\n"
    "#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
    "#4=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n"
    "#5=IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.);\n"
    "#6=IFCBUILDING('0Building00000000000001',$,'Hall',$,$,$,$,$,.ELEMENT.,$,$,$);\n"
    "#7=IFCBUILDINGSTOREY('0Storey0000000000000001',$,'Ground',$,$,$,$,$,.ELEMENT.,0.);\n"
    "#8=IFCRELAGGREGATES('0Aggregate0000000000001',$,$,$,#6,(#7));\n"
    "#10=IFCCARTESIANPOINT((0.,0.,0.));\n"
    "#11=IFCAXIS2PLACEMENT3D(#10,$,$);\n"
    "#12=IFCLOCALPLACEMENT($,#11);\n"
    "#13=IFCDIRECTION((0.,0.,1.));\n"
    "#14=IFCCARTESIANPOINT((0.,0.));\n"
    "#15=IFCDIRECTION((1.,0.));\n"
    "#16=IFCDIRECTION((0.,1.,0.));\n"
    "#17=IFCDIRECTION((1.,0.,0.));\n"
    "#18=IFCAXIS2PLACEMENT2D(#14,#15);\n"
    "#19=IFCAXIS2PLACEMENT3D(#10,#17,#16);\n"
    "#20=IFCSPACE('0Space00000000000000001',$,'Hall',$,$,$,$,'Room',.ELEMENT.,.INTERNAL.,$);\n"
    "#21=IFCRELAGGREGATES('0Aggregate0000000000002',$,$,$,#7,(#20));\n"
    "#22=IFCQUANTITYAREA('NetFloorArea',$,$,40.,$);\n"
    "#23=IFCELEMENTQUANTITY('0Quantity00000000000001',$,'Qto_SpaceBaseQuantities',$,$,(#22));\n"
    "#24=IFCRELDEFINESBYPROPERTIES('0Properties000000000001',$,$,$,(#20),#23);\n"
    "#100=IFCBEAM('0TimberBeam00000000001',$,'Rafter',$,$,#12,#103,$);\n"
    "#101=IFCRECTANGLEPROFILEDEF(.AREA.,$,#18,0.12,0.24);\n"
    "#102=IFCEXTRUDEDAREASOLID(#101,#19,#13,4.);\n"
    "#103=IFCPRODUCTDEFINITIONSHAPE($,$,(#104));\n"
    "#104=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#102));\n"
    "#105=IFCMATERIAL('Timber');\n"
    "#106=IFCRELASSOCIATESMATERIAL('0Material00000000000001',$,$,$,(#100),#105);\n"
    "#110=IFCBEAM('0SteelBeam0000000000001',$,'B1',$,$,#111,#114,$);\n"
    "#111=IFCLOCALPLACEMENT($,#112);\n"
    "#112=IFCAXIS2PLACEMENT3D(#113,$,$);\n"
    "#113=IFCCARTESIANPOINT((0.,2.,3.));\n"
    "#114=IFCPRODUCTDEFINITIONSHAPE($,$,(#115));\n"
    "#115=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#117));\n"
    "#116=IFCRECTANGLEPROFILEDEF(.AREA.,$,#18,0.1,0.2);\n"
    "#117=IFCEXTRUDEDAREASOLID(#116,#19,#13,5.);\n"
    "#120=IFCBEAM('0SteelBeam0000000000002',$,'B2',$,$,#121,#114,$);\n"
    "#121=IFCLOCALPLACEMENT($,#122);\n"
    "#122=IFCAXIS2PLACEMENT3D(#123,$,$);\n"
    "#123=IFCCARTESIANPOINT((0.,6.,3.));\n"
    "#124=IFCBEAMTYPE('0BeamType00000000000001',$,'IPE 200',$,$,$,$,$,$,.BEAM.);\n"
    "#125=IFCRELDEFINESBYTYPE('0Type000000000000000001',$,$,$,(#110,#120),#124);\n"
    "#126=IFCMATERIAL('Steel');\n"
    "#127=IFCRELASSOCIATESMATERIAL('0Material00000000000002',$,$,$,(#124),#126);\n"
    "#130=IFCCOLUMN('0SteelColumn00000000001',$,'C1',$,$,#131,#134,$);\n"
    "#131=IFCLOCALPLACEMENT($,#132);\n"
    "#132=IFCAXIS2PLACEMENT3D(#133,$,$);\n"
    "#133=IFCCARTESIANPOINT((8.,0.,0.));\n"
    "#134=IFCPRODUCTDEFINITIONSHAPE($,$,(#135));\n"
    "#135=IFCSHAPEREPRESENTATION($,'Body','Clipping',(#138));\n"
    "#136=IFCRECTANGLEPROFILEDEF(.AREA.,$,#18,0.3,0.3);\n"
    "#137=IFCEXTRUDEDAREASOLID(#136,#11,#13,3.);\n"
    "#138=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#137,#139);\n"
    "#139=IFCHALFSPACESOLID(#140,.F.);\n"
    "#140=IFCPLANE(#141);\n"
    "#141=IFCAXIS2PLACEMENT3D(#142,$,$);\n"
    "#142=IFCCARTESIANPOINT((0.,0.,2.5));\n"
    "#143=IFCRELASSOCIATESMATERIAL('0Material00000000000003',$,$,$,(#130),#126);\n"
    "#144=IFCQUANTITYVOLUME('NetVolume',$,$,0.225);\n"
    "#145=IFCELEMENTQUANTITY('0Quantity00000000000002',$,'Qto_ColumnBaseQuantities',$,$,(#144));\n"
    "#146=IFCRELDEFINESBYPROPERTIES('0Properties000000000002',$,$,$,(#130),#145);\n"
    "#150=IFCFOOTING('0Footing00000000000001',$,'Pad',$,$,#12,#151,$,.PAD_FOOTING.);\n"
    "#151=IFCPRODUCTDEFINITIONSHAPE($,$,(#152));\n"
    "#152=IFCSHAPEREPRESENTATION($,'Body','Brep',(#153));\n"
    "#153=IFCFACETEDBREP(#154);\n"
    "#154=IFCCLOSEDSHELL((#171,#172,#173,#174,#175,#176));\n"
    "#160=IFCCARTESIANPOINT((0.,0.,-0.5));\n"
    "#161=IFCCARTESIANPOINT((1.,0.,-0.5));\n"
    "#162=IFCCARTESIANPOINT((1.,1.,-0.5));\n"
    "#163=IFCCARTESIANPOINT((0.,1.,-0.5));\n"
    "#164=IFCCARTESIANPOINT((0.,0.,0.));\n"
    "#165=IFCCARTESIANPOINT((1.,0.,0.));\n"
    "#166=IFCCARTESIANPOINT((1.,1.,0.));\n"
    "#167=IFCCARTESIANPOINT((0.,1.,0.));\n"
    "#171=IFCFACE((#181));\n"
    "#181=IFCFACEOUTERBOUND(#191,.T.);\n"
    "#191=IFCPOLYLOOP((#160,#163,#162,#161));\n"
    "#172=IFCFACE((#182));\n"
    "#182=IFCFACEOUTERBOUND(#192,.T.);\n"
    "#192=IFCPOLYLOOP((#164,#165,#166,#167));\n"
    "#173=IFCFACE((#183));\n"
    "#183=IFCFACEOUTERBOUND(#193,.T.);\n"
    "#193=IFCPOLYLOOP((#160,#161,#165,#164));\n"
    "#174=IFCFACE((#184));\n"
    "#184=IFCFACEOUTERBOUND(#194,.T.);\n"
    "#194=IFCPOLYLOOP((#161,#162,#166,#165));\n"
    "#175=IFCFACE((#185));\n"
    "#185=IFCFACEOUTERBOUND(#195,.T.);\n"
    "#195=IFCPOLYLOOP((#162,#163,#167,#166));\n"
    "#176=IFCFACE((#186));\n"
    "#186=IFCFACEOUTERBOUND(#196,.T.);\n"
    "#196=IFCPOLYLOOP((#163,#160,#164,#167));\n"
    "#177=IFCMATERIAL('Concrete');\n"
    "#178=IFCRELASSOCIATESMATERIAL('0Material00000000000004',$,$,$,(#150),#177);\n"
    "#179=IFCQUANTITYVOLUME('NetVolume',$,$,5.);\n"
    "#180=IFCELEMENTQUANTITY('0Quantity00000000000003',$,'Qto_FootingBaseQuantities',$,$,(#179));\n"
    "#187=IFCRELDEFINESBYPROPERTIES('0Properties000000000003',$,$,$,(#150),#180);\n"
    "#200=IFCMEMBER('0Brace00000000000000001',$,'Brace',$,$,#201,#204,$);\n"
    "#201=IFCLOCALPLACEMENT($,#202);\n"
    "#202=IFCAXIS2PLACEMENT3D(#203,$,$);\n"
    "#203=IFCCARTESIANPOINT((4.,0.,0.));\n"
    "#204=IFCPRODUCTDEFINITIONSHAPE($,$,(#205));\n"
    "#205=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#207));\n"
    "#206=IFCRECTANGLEPROFILEDEF(.AREA.,$,#18,0.1,0.1);\n"
    "#207=IFCEXTRUDEDAREASOLID(#206,#11,#13,2.);\n"
    "#300=IFCCURTAINWALL('0CurtainWall0000000001',$,'Glazing',$,$,#12,$,$);\n"
    "#301=IFCPLATE('0Panel00000000000000001',$,'Panel',$,$,#302,#305,$);\n"
    "#302=IFCLOCALPLACEMENT($,#303);\n"
    "#303=IFCAXIS2PLACEMENT3D(#304,$,$);\n"
    "#304=IFCCARTESIANPOINT((0.,10.,0.));\n"
    "#305=IFCPRODUCTDEFINITIONSHAPE($,$,(#306));\n"
    "#306=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#308));\n"
    "#307=IFCRECTANGLEPROFILEDEF(.AREA.,$,#18,2.,0.02);\n"
    "#308=IFCEXTRUDEDAREASOLID(#307,#11,#13,2.5);\n"
    "#309=IFCMEMBER('0Mullion0000000000000001',$,'Mullion',$,$,#302,#204,$);\n"
    "#310=IFCRELAGGREGATES('0Aggregate0000000000003',$,$,$,#300,(#301,#309));\n"
    "#311=IFCMATERIAL('Glass');\n"
    "#312=IFCRELASSOCIATESMATERIAL('0Material00000000000005',$,$,$,(#301),#311);\n"
    "#313=IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(.T.),$);\n"
    "#314=IFCPROPERTYSET('0PropertySet00000000001',$,'Pset_CurtainWallCommon',$,(#313));\n"
    "#315=IFCRELDEFINESBYPROPERTIES('0Properties000000000004',$,$,$,(#300),#314);\n"
    "#400=IFCRELCONTAINEDINSPATIALSTRUCTURE('0Contained0000000000001',$,$,$,(#100,#110,#120,#130,#150,#200,#"
    "300),#7);\n"
    "ENDSEC;\nEND-ISO-10303-21;\n";

// The volumes by hand (m³).
constexpr double kTimberBeam = 0.12 * 0.24 * 4;  // 0.1152
constexpr double kSteelBeam = 0.1 * 0.2 * 5;
constexpr double kColumn = 0.3 * 0.3 * 2.5;
constexpr double kFooting = 1 * 1 * 0.5;
constexpr double kBrace = 0.1 * 0.1 * 2;

class IfcMembers : public ::testing::Test {
 protected:
  void SetUp() override {
    registry.LoadFromDirectories(nullptr);
    QString error;
    ASSERT_TRUE(ReadIfcModelFromBytes(kHall, "hall.ifc", model, error)) << error.toStdString();
  }
  const TIfcMemberGroup* group(const TIfcImportPlan& plan, TIfcElementKind kind, const QString& type) const {
    for (const TIfcMemberGroup& g : plan.memberGroups)
      if (g.kind == kind && g.typeName == type) return &g;
    return nullptr;
  }
  QTemporaryDir custom;
  TMaterialList registry{testsupport::programDir() + "/MCT", custom.path(), nullptr, nullptr};
  TIfcModel model;
};

}  // namespace

// Each member read with its kind and its volume, measured on its body (the column's stated volume agrees and
// is taken; the footing's disagrees and is set aside); the curtain wall's panel and mullion are no elements.
// The groups: by kind, type name and material, the two IPE 200 beams together, the brace without material
// said left out, none of them among the construction groups.
TEST_F(IfcMembers, GroupsByKindTypeAndMaterial) {
  const struct {
    const char* globalId;
    TIfcElementKind kind;
    double volume;
    TIfcSource source;
  } elements[] = {
      {"0TimberBeam00000000001", TIfcElementKind::Beam, kTimberBeam, TIfcSource::Geometry},
      {"0SteelBeam0000000000001", TIfcElementKind::Beam, kSteelBeam, TIfcSource::Geometry},
      {"0SteelBeam0000000000002", TIfcElementKind::Beam, kSteelBeam, TIfcSource::Geometry},
      {"0SteelColumn00000000001", TIfcElementKind::Column, kColumn, TIfcSource::Quantity},
      {"0Footing00000000000001", TIfcElementKind::Footing, kFooting, TIfcSource::Geometry},
      {"0Brace00000000000000001", TIfcElementKind::Member, kBrace, TIfcSource::Geometry},
  };
  std::map<QString, const TIfcElement*> read;
  for (const TIfcElement& e : model.elements) read[e.globalId] = &e;
  for (const auto& c : elements) {
    ASSERT_TRUE(read.contains(c.globalId)) << c.globalId;
    const TIfcElement& e = *read[c.globalId];
    EXPECT_EQ(e.kind, c.kind) << c.globalId;
    EXPECT_NEAR(e.volume.value, c.volume, 1e-9) << c.globalId;
    EXPECT_EQ(e.volume.source, c.source) << c.globalId;
  }
  EXPECT_FALSE(read.contains("0Panel00000000000000001")) << "a curtain wall's panel is no member";
  EXPECT_FALSE(read.contains("0Mullion0000000000000001")) << "a curtain wall's mullion is no member";

  const TIfcImportPlan plan = PlanIfcImport(model, &registry);
  const struct {
    TIfcElementKind kind;
    const char* type;
    const char* material;  // null: none
    int count;
    double volume;
  } groups[] = {
      {TIfcElementKind::Beam, "", "Timber", 1, kTimberBeam},
      {TIfcElementKind::Beam, "IPE 200", "Steel", 2, 2 * kSteelBeam},
      {TIfcElementKind::Column, "", "Steel", 1, kColumn},
      {TIfcElementKind::Footing, "", "Concrete", 1, kFooting},
      {TIfcElementKind::Member, "", nullptr, 1, kBrace},
  };
  ASSERT_EQ(plan.memberGroups.size(), std::size(groups));
  for (const auto& c : groups) {
    const TIfcMemberGroup* g = group(plan, c.kind, c.type);
    ASSERT_NE(g, nullptr) << c.type;
    EXPECT_EQ(g->count(), c.count) << g->name.toStdString();
    EXPECT_NEAR(g->volume, c.volume, 1e-9) << g->name.toStdString();
    if (!c.material) {
      EXPECT_EQ(g->material, -1);
      EXPECT_FALSE(IfcMemberGroupLeftOut(plan, *g, &registry).isEmpty()) << "a member without material";
      continue;
    }
    ASSERT_GE(g->material, 0) << g->name.toStdString();
    const TIfcMaterialChoice& m = plan.materials[size_t(g->material)];
    EXPECT_EQ(m.name, c.material);
    EXPECT_FALSE(m.libraryId.isEmpty()) << c.material << ": proposed as a layer's material is";
    EXPECT_TRUE(m.usedBy.contains(g->name)) << g->name.toStdString();
    EXPECT_TRUE(IfcMemberGroupLeftOut(plan, *g, &registry).isEmpty()) << g->name.toStdString();
  }
  for (const TIfcElementGroup& g : plan.groups)
    for (int e : g.elements)
      EXPECT_FALSE(IsIfcMemberKind(model.elements[size_t(e)].kind)) << g.name.toStdString();
}

// The project: one interior element per member group it counts, of no situation (never of the envelope); the
// brace is said in the remarks.
TEST_F(IfcMembers, InteriorElementsOfTheirVolume) {
  TIfcImportPlan plan = PlanIfcImport(model, &registry);
  ASSERT_TRUE(IfcPlanMissing(plan).isEmpty()) << IfcPlanMissing(plan).join(u'\n').toStdString();
  QStringList remarks;
  const std::unique_ptr<TOrmaProject> p = CreateIfcProject(model, plan, &registry, remarks);
  p->AddImportedRecords();
  int counted = 0;
  for (const TIfcMemberGroup& g : plan.memberGroups) {
    TOrmaItem* item = nullptr;
    for (int i = 0; i < p->ItemsCount(); ++i)
      if (p->Items(i)->name() == g.name) item = p->Items(i);
    if (g.material < 0) {
      EXPECT_EQ(item, nullptr) << g.name.toStdString();
      EXPECT_EQ(remarks.filter(g.name).size(), 1) << remarks.join(u'\n').toStdString();
      continue;
    }
    ASSERT_NE(item, nullptr) << g.name.toStdString();
    ++counted;
    EXPECT_TRUE(item->IsInternal());
    EXPECT_EQ(item->SelectedGroup(), nullptr);
    EXPECT_EQ(item->OwnerEnvType(), evtp_wall);
    EXPECT_GT(item->area(), 0);
  }
  EXPECT_EQ(counted, 4);
}

// The building as the tool computes it: the timber beam's GWP by hand, 0.1152 m³ x 430 kg/m³ (the library's
// softwood) x 0.173 kg CO2-eq/kg (its KBOB data set "Massivholz Fichte / Tanne / Laerche": 0.134 to make,
// 0.039 to dispose of; a bearing layer outlasts the 60 years) = 8.570 kg; the groups' counts and volumes; the
// brace left out with why; the building's GWP the sum of the groups' (the curtain wall has no construction).
TEST_F(IfcMembers, BuildingLCAOfTheMembersByHand) {
  const double gwpByHand = kTimberBeam * 430 * (0.134 + 0.039);
  QTemporaryDir dir;
  const QString path = dir.filePath("hall.ifc");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kHall);
  file.close();
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "fr_CH.UTF-8");
  tool.setProcessEnvironment(env);
  tool.start(testsupport::programDir() + "/vitrel-ifc", {path, "--building", "--choices", QString()});
  ASSERT_TRUE(tool.waitForFinished(120000));
  const QString err = QString::fromUtf8(tool.readAllStandardError());
  ASSERT_EQ(tool.exitCode(), 0) << err.toStdString();
  const QJsonObject b = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
  std::map<QString, QJsonObject> members;
  double gwp = 0;
  for (const QJsonValue& v : b.value("members").toArray()) {
    const QJsonObject m = v.toObject();
    members[m.value("kind").toString() + u'/' + m.value("type").toString() + u'/' +
            m.value("material").toString()] = m;
    gwp += m.value("lca").toObject().value("GWP").toDouble();
  }
  const struct {
    const char* key;
    int count;
    double volume;
  } cases[] = {{"beam//Timber", 1, kTimberBeam},
               {"beam/IPE 200/Steel", 2, 2 * kSteelBeam},
               {"column//Steel", 1, kColumn},
               {"footing//Concrete", 1, kFooting},
               {"member//", 1, kBrace}};
  ASSERT_EQ(members.size(), std::size(cases));
  for (const auto& c : cases) {
    ASSERT_TRUE(members.contains(c.key)) << c.key;
    EXPECT_EQ(members[c.key].value("count").toInt(), c.count) << c.key;
    EXPECT_NEAR(members[c.key].value("volume_m3").toDouble(), c.volume, 5.1e-4) << c.key;
  }
  EXPECT_NEAR(members["beam//Timber"].value("lca").toObject().value("GWP").toDouble(), gwpByHand, 5.1e-4);
  // Steel, a product of set thicknesses, takes a layer of its own thickness over the area that gives the
  // volume: the beams and the column count the same per m³.
  const auto perVolume = [&](const char* key) {
    return members[key].value("lca").toObject().value("GWP").toDouble() /
           members[key].value("volume_m3").toDouble();
  };
  EXPECT_GT(perVolume("column//Steel"), 0);
  EXPECT_NEAR(perVolume("beam/IPE 200/Steel"), perVolume("column//Steel"), 1e-3 * perVolume("column//Steel"));
  EXPECT_TRUE(members["member//"].value("lca").isNull());
  const QJsonArray leftOut = b.value("left_out").toObject().value("members").toArray();
  ASSERT_EQ(leftOut.size(), 1);
  EXPECT_EQ(leftOut[0].toObject().value("count").toInt(), 1);
  EXPECT_EQ(leftOut[0].toObject().value("why").toString(),
            translated("IfcMemberLeftNoMaterial", "le modèle ne lui donne aucun matériau"));
  EXPECT_EQ(b.value("left_out").toObject().value("not_imported").toArray(), QJsonArray());
  EXPECT_TRUE(err.contains(QString::fromUtf8("Éléments de structure laissés hors de l'écobilan")))
      << err.toStdString();
  const QJsonObject total = b.value("indicators").toObject().value("GWP").toObject();
  EXPECT_NEAR(total.value("total").toDouble(), gwp, 5e-3);
  EXPECT_NEAR(total.value("elements_total").toDouble(), gwp, 5e-3);
}

// ---------------------------------------------------------------------------------------------------------
// Every element kind accounted

namespace {

// A yard written here (IFC4), each element a box extruded up from its placement's origin: a building element
// proxy 4 m long, 0.25 m thick and 2.5 m high of a layer set (one layer of 250 mm concrete), a proxy 0.2 x
// 0.3 x 4 m of timber without layers, a stair aggregating its one flight 1 x 3 x 0.2 m of concrete, a beam
// 0.1 x 0.3 x 3 m whose profile set puts steel on a profile of 0.1 x 0.2 and timber on one of 0.1 x 0.1, a
// member "Sparren" 0.1 x 0.2 x 4 m whose material is the drafting fill "Solid", and a chair.
const QByteArray kYard =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
    "FILE_NAME('yard.ifc','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\n"
    "DATA;\n"
    "#1=IFCPROJECT('0Project000000000000001',$,'Yard',$,$,$,$,$,#2);\n"
    "#2=IFCUNITASSIGNMENT((#3,#4,#5));\n"
    "#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
    "#4=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n"
    "#5=IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.);\n"
    "#6=IFCBUILDING('0Building00000000000001',$,'Yard',$,$,$,$,$,.ELEMENT.,$,$,$);\n"
    "#7=IFCBUILDINGSTOREY('0Storey0000000000000001',$,'Ground',$,$,$,$,$,.ELEMENT.,0.);\n"
    "#8=IFCRELAGGREGATES('0Aggregate0000000000001',$,$,$,#6,(#7));\n"
    "#10=IFCCARTESIANPOINT((0.,0.,0.));\n"
    "#11=IFCAXIS2PLACEMENT3D(#10,$,$);\n"
    "#12=IFCLOCALPLACEMENT($,#11);\n"
    "#13=IFCDIRECTION((0.,0.,1.));\n"
    "#14=IFCCARTESIANPOINT((0.,0.));\n"
    "#18=IFCAXIS2PLACEMENT2D(#14,$);\n"
    "#20=IFCMATERIAL('Concrete',$,$);\n"
    "#21=IFCMATERIAL('Timber',$,$);\n"
    "#22=IFCMATERIAL('Steel',$,$);\n"
    "#23=IFCMATERIAL('Solid',$,$);\n"
    "#100=IFCBUILDINGELEMENTPROXY('0ProxyWall000000000001',$,'Garden wall',$,$,#12,#101,$,$);\n"
    "#101=IFCPRODUCTDEFINITIONSHAPE($,$,(#102));\n"
    "#102=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#104));\n"
    "#103=IFCRECTANGLEPROFILEDEF(.AREA.,$,#18,4.,0.25);\n"
    "#104=IFCEXTRUDEDAREASOLID(#103,#11,#13,2.5);\n"
    "#105=IFCMATERIALLAYER(#20,0.25,.F.,$,$,$,$);\n"
    "#106=IFCMATERIALLAYERSET((#105),'Concrete 250',$);\n"
    "#107=IFCRELASSOCIATESMATERIAL('0Material00000000000001',$,$,$,(#100),#106);\n"
    "#110=IFCBUILDINGELEMENTPROXY('0ProxyBeam000000000001',$,'Lintel',$,$,#12,#111,$,$);\n"
    "#111=IFCPRODUCTDEFINITIONSHAPE($,$,(#112));\n"
    "#112=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#114));\n"
    "#113=IFCRECTANGLEPROFILEDEF(.AREA.,$,#18,0.2,0.3);\n"
    "#114=IFCEXTRUDEDAREASOLID(#113,#11,#13,4.);\n"
    "#115=IFCRELASSOCIATESMATERIAL('0Material00000000000002',$,$,$,(#110),#21);\n"
    "#120=IFCSTAIR('0Stair0000000000000001',$,'Stair',$,$,#12,$,$,.STRAIGHT_RUN_STAIR.);\n"
    "#121=IFCSTAIRFLIGHT('0Flight000000000000001',$,'Flight',$,$,#12,#122,$,$,$,$,$,.STRAIGHT.);\n"
    "#122=IFCPRODUCTDEFINITIONSHAPE($,$,(#123));\n"
    "#123=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#125));\n"
    "#124=IFCRECTANGLEPROFILEDEF(.AREA.,$,#18,1.,3.);\n"
    "#125=IFCEXTRUDEDAREASOLID(#124,#11,#13,0.2);\n"
    "#126=IFCRELAGGREGATES('0Aggregate0000000000002',$,$,$,#120,(#121));\n"
    "#127=IFCRELASSOCIATESMATERIAL('0Material00000000000003',$,$,$,(#121),#20);\n"
    "#130=IFCBEAM('0CompositeBeam00000001',$,'Composite',$,$,#12,#131,$,$);\n"
    "#131=IFCPRODUCTDEFINITIONSHAPE($,$,(#132));\n"
    "#132=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#134));\n"
    "#133=IFCRECTANGLEPROFILEDEF(.AREA.,$,#18,0.1,0.3);\n"
    "#134=IFCEXTRUDEDAREASOLID(#133,#11,#13,3.);\n"
    "#135=IFCRECTANGLEPROFILEDEF(.AREA.,'Flange',#18,0.1,0.2);\n"
    "#136=IFCRECTANGLEPROFILEDEF(.AREA.,'Top',#18,0.1,0.1);\n"
    "#137=IFCMATERIALPROFILE('Flange',$,#22,#135,$,$);\n"
    "#138=IFCMATERIALPROFILE('Top',$,#21,#136,$,$);\n"
    "#139=IFCMATERIALPROFILESET('Composite',$,(#137,#138),$);\n"
    "#140=IFCRELASSOCIATESMATERIAL('0Material00000000000004',$,$,$,(#130),#139);\n"
    "#150=IFCMEMBER('0Rafter000000000000001',$,'Sparren',$,$,#12,#151,$,.RAFTER.);\n"
    "#151=IFCPRODUCTDEFINITIONSHAPE($,$,(#152));\n"
    "#152=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#154));\n"
    "#153=IFCRECTANGLEPROFILEDEF(.AREA.,$,#18,0.1,0.2);\n"
    "#154=IFCEXTRUDEDAREASOLID(#153,#11,#13,4.);\n"
    "#155=IFCRELASSOCIATESMATERIAL('0Material00000000000005',$,$,$,(#150),#23);\n"
    "#160=IFCFURNITURE('0Chair0000000000000001',$,'Chair',$,$,#12,$,$,$);\n"
    "#400=IFCRELCONTAINEDINSPATIALSTRUCTURE('0Contained0000000000001',$,$,$,(#100,#110,#120,#130,#150,#160),#"
    "7);\n"
    "ENDSEC;\nEND-ISO-10303-21;\n";

// The volumes by hand (m³).
constexpr double kProxyBeam = 0.2 * 0.3 * 4;  // 0.24
constexpr double kFlight = 1 * 3 * 0.2;       // 0.6
constexpr double kComposite = 0.1 * 0.3 * 3;  // 0.09
constexpr double kSteelShare = 0.02 / 0.03;   // the profiles' areas: 0.1 x 0.2 against 0.1 x 0.1
constexpr double kRafter = 0.1 * 0.2 * 4;     // 0.08

class IfcYard : public IfcMembers {
 protected:
  void SetUp() override {
    registry.LoadFromDirectories(nullptr);
    QString error;
    ASSERT_TRUE(ReadIfcModelFromBytes(kYard, "yard.ifc", model, error)) << error.toStdString();
  }
  const TIfcMemberGroup* groupOf(const TIfcImportPlan& plan, TIfcElementKind kind,
                                 const char* material) const {
    for (const TIfcMemberGroup& g : plan.memberGroups)
      if (g.kind == kind && g.material >= 0 && plan.materials[size_t(g.material)].name == material) return &g;
    return nullptr;
  }
};

}  // namespace

// The proxy of a layer set that is a plate standing up (0.25 m thick against 4 x 2.5 m) is a wall of 10 m²;
// the other proxy a member of its volume; the stair is counted by its flight, of its volume; the beam of two
// profiles splits its 0.09 m³ by their areas (2/3 steel, 1/3 timber); the chair is named as not imported.
TEST_F(IfcYard, ProxiesStairsAndSharesAreAccounted) {
  std::map<QString, const TIfcElement*> read;
  for (const TIfcElement& e : model.elements) read[e.globalId] = &e;
  ASSERT_TRUE(read.contains("0ProxyWall000000000001"));
  const TIfcElement& wall = *read["0ProxyWall000000000001"];
  EXPECT_EQ(wall.kind, TIfcElementKind::Wall);
  EXPECT_EQ(wall.ifcType.toStdString(), "IFCBUILDINGELEMENTPROXY");
  EXPECT_NEAR(wall.area.value, 4 * 2.5, 1e-6);
  ASSERT_GE(wall.layerSet, 0);
  EXPECT_EQ(model.remarks.filter("Garden wall").size(), 1) << "the review says the proxy is read as a wall";

  const struct {
    const char* globalId;
    TIfcElementKind kind;
    double volume;
  } members[] = {{"0ProxyBeam000000000001", TIfcElementKind::Proxy, kProxyBeam},
                 {"0Flight000000000000001", TIfcElementKind::Stair, kFlight},
                 {"0CompositeBeam00000001", TIfcElementKind::Beam, kComposite},
                 {"0Rafter000000000000001", TIfcElementKind::Member, kRafter}};
  for (const auto& c : members) {
    ASSERT_TRUE(read.contains(c.globalId)) << c.globalId;
    EXPECT_EQ(read[c.globalId]->kind, c.kind) << c.globalId;
    EXPECT_NEAR(read[c.globalId]->volume.value, c.volume, 1e-9) << c.globalId;
  }
  EXPECT_FALSE(read.contains("0Stair0000000000000001")) << "a stair is counted by its flights";
  ASSERT_EQ(model.notRead.size(), 1u);
  EXPECT_EQ(model.notRead[0].type.toStdString(), "IFCFURNITURE");
  EXPECT_EQ(model.notRead[0].count, 1);
  EXPECT_EQ(model.remarks.filter("IFCFURNITURE").size(), 1) << model.remarks.join(u'\n').toStdString();

  const TIfcImportPlan plan = PlanIfcImport(model, &registry);
  const struct {
    TIfcElementKind kind;
    const char* material;
    double volume;
  } groups[] = {{TIfcElementKind::Proxy, "Timber", kProxyBeam},
                {TIfcElementKind::Stair, "Concrete", kFlight},
                {TIfcElementKind::Beam, "Steel", kComposite * kSteelShare},          // 0.06
                {TIfcElementKind::Beam, "Timber", kComposite * (1 - kSteelShare)}};  // 0.03
  for (const auto& c : groups) {
    const TIfcMemberGroup* g = groupOf(plan, c.kind, c.material);
    ASSERT_NE(g, nullptr) << c.material;
    EXPECT_NEAR(g->volume, c.volume, 1e-9) << g->name.toStdString();
    EXPECT_EQ(g->unshared, 0) << g->name.toStdString();
  }
  bool wallGroup = false;
  for (const TIfcElementGroup& g : plan.groups)
    for (int e : g.elements)
      wallGroup = wallGroup || model.elements[size_t(e)].globalId == "0ProxyWall000000000001";
  EXPECT_TRUE(wallGroup) << "the proxy wall is in a construction group";
}

// A beam of two materials whose shares the model does not give (a material list) counts wholly in the
// first, and says so.
TEST_F(IfcYard, MembersOfUnknownSharesAreSaid) {
  QByteArray yard = kYard;
  yard.replace("#139=IFCMATERIALPROFILESET('Composite',$,(#137,#138),$);",
               "#139=IFCMATERIALLIST((#22,#21));");
  QString error;
  ASSERT_TRUE(ReadIfcModelFromBytes(yard, "yard.ifc", model, error)) << error.toStdString();
  const TIfcImportPlan plan = PlanIfcImport(model, &registry);
  const TIfcMemberGroup* steel = groupOf(plan, TIfcElementKind::Beam, "Steel");
  ASSERT_NE(steel, nullptr);
  EXPECT_NEAR(steel->volume, kComposite, 1e-9);
  EXPECT_EQ(steel->unshared, 1);
  EXPECT_EQ(groupOf(plan, TIfcElementKind::Beam, "Timber"), nullptr);
  EXPECT_EQ(plan.remarks.filter(steel->name).size(), 1) << plan.remarks.join(u'\n').toStdString();
}

// A rafter whose material is a drafting fill ("Solid" tells no material) is proposed the library's timber,
// by its own name, and asked (a proposal by kind); the same fill on a member named after nothing stays
// unmatched.
TEST_F(IfcYard, DraftingFillTakesItsMembersKind) {
  const TIfcImportPlan plan = PlanIfcImport(model, &registry);
  const TIfcMemberGroup* rafters = groupOf(plan, TIfcElementKind::Member, "Solid");
  ASSERT_NE(rafters, nullptr);
  const TIfcMaterialChoice& solid = plan.materials[size_t(rafters->material)];
  const TMaterial* timber = IfcMaterialKindOf("Timber", solid.typicalThickness, registry);
  ASSERT_NE(timber, nullptr);
  EXPECT_EQ(solid.libraryId, timber->id());
  EXPECT_EQ(solid.origin, TIfcMatchOrigin::Kind);

  QByteArray yard = kYard;
  yard.replace("'Sparren'", "'Bar'");
  QString error;
  ASSERT_TRUE(ReadIfcModelFromBytes(yard, "yard.ifc", model, error)) << error.toStdString();
  const TIfcImportPlan bars = PlanIfcImport(model, &registry);
  const TIfcMemberGroup* bar = groupOf(bars, TIfcElementKind::Member, "Solid");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bars.materials[size_t(bar->material)].libraryId.isEmpty());
}

// The tool names the chair it leaves out, and --strict then exits 3 (the project leaves part of the model
// out); without --strict it exits 0.
TEST_F(IfcYard, ToolNamesWhatItLeavesOutAndStrictSaysSo) {
  QTemporaryDir dir;
  const QString path = dir.filePath("yard.ifc");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kYard);
  file.close();
  for (const bool strict : {false, true}) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "en_GB.UTF-8");
    tool.setProcessEnvironment(env);
    QStringList args{path, "--choices", QString()};
    if (strict) args << "--strict";
    tool.start(testsupport::programDir() + "/vitrel-ifc", args);
    ASSERT_TRUE(tool.waitForFinished(120000));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), strict ? 3 : 0) << err.toStdString();
    EXPECT_TRUE(err.contains("1 × IFCFURNITURE")) << err.toStdString();
  }
}

}  // namespace project_test_ifc_import_members
