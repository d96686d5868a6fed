// The IFC reader on files whose hostile part is work many elements share (a Boolean result, a mapped chain,
// a quantity set), a face set or an archive member whose size shows only once made, and a body nested too
// deep: each element sharing the work has its own area, worked out by hand; what passes a limit is refused
// with a message or a remark that names it, and the rest of the model is read. Their cost is measured by
// bench/ifc-import.
#include <gtest/gtest.h>

#include "IfcHostileSharedFiles.h"
#include "uDicoText.h"
#include "uIfcModel.h"

using namespace ifctest;

namespace {

TIfcModel readSharedFile(const QByteArray& bytes, const char* name = "t.ifc") {
  TIfcModel m;
  QString error;
  EXPECT_TRUE(ReadIfcModelFromBytes(bytes, QString::fromLatin1(name), m, error)) << error.toStdString();
  return m;
}

bool remarkSays(const TIfcModel& m, const QString& what) {
  return std::any_of(m.remarks.begin(), m.remarks.end(), [&](const QString& r) { return r.contains(what); });
}

// Elements sharing one body, each placed on its own: the area each has, from its own geometry.
struct TSharedBodyFile {
  const char* name;
  QByteArray file;
  int elements;
  double area;  // m², by hand
};

class IfcHostileSharedBody : public testing::TestWithParam<TSharedBodyFile> {};

TEST_P(IfcHostileSharedBody, EachElementHasItsOwnArea) {
  const TSharedBodyFile& c = GetParam();
  const TIfcModel m = readSharedFile(c.file);
  ASSERT_EQ(m.elements.size(), std::size_t(c.elements));
  for (const TIfcElement& e : m.elements) {
    SCOPED_TRACE(e.entity);
    EXPECT_EQ(e.area.source, TIfcSource::Geometry);
    EXPECT_NEAR(e.area.value, c.area, 1e-6 * c.area);
  }
  EXPECT_TRUE(m.remarks.filter(QStringLiteral("#1000")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, IfcHostileSharedBody,
    testing::Values(
        // 2^6 squares 2 x 3 m one on the other in each of 12 slabs.
        TSharedBodyFile{"union_dag", slabsSharingAUnionDag(12, 6), 12, kUnionDagSlabArea},
        // 2^5 squares 2 x 2 m apart along x, each cut above its middle plane, in each of 12 slabs.
        TSharedBodyFile{"mapped_chain", slabsSharingAMappedChain(12, 5), 12, mappedChainSlabArea(5)},
        // 2^5 unit cubes turned a quarter about x at each level, one in the other, in each of 12 slabs.
        TSharedBodyFile{"tilted_face_set_chain", slabsSharingATiltedFaceSetChain(12, 5), 12,
                        kTiltedChainSlabArea}),
    [](const testing::TestParamInfo<TSharedBodyFile>& info) { return std::string(info.param.name); });

// A quantity set shared by many walls is what each of them states: its net side area, 12.5 m², kept where
// the wall has no body to measure it on.
TEST(IfcHostileShared, QuantitySetSharedByWallsGivesEachItsArea) {
  constexpr int kWalls = 40, kQuantities = 30;
  const TIfcModel m = readSharedFile(wallsSharingAQuantitySet(kWalls, kQuantities));
  ASSERT_EQ(m.elements.size(), std::size_t(kWalls));
  for (const TIfcElement& e : m.elements) {
    EXPECT_EQ(e.area.source, TIfcSource::Quantity);
    EXPECT_DOUBLE_EQ(e.area.value, kSharedQuantityArea);
  }
}

// A property set shared by many spaces is what each of them states: its winter design temperature, 8 °C,
// found among many other properties; each space keeps its own name.
TEST(IfcHostileShared, PropertySetSharedBySpacesGivesEachItsTemperature) {
  constexpr int kSpaces = 300, kTemperatures = 200;
  const TIfcModel m = readSharedFile(spacesSharingAPropertySet(kSpaces, kTemperatures));
  ASSERT_EQ(m.spaces.size(), std::size_t(kSpaces));
  for (const TIfcSpace& sp : m.spaces) {
    ASSERT_TRUE(sp.winterTemperature.has_value()) << sp.name.toStdString();
    EXPECT_DOUBLE_EQ(*sp.winterTemperature, kSharedWinterTemperature);
    EXPECT_EQ(sp.longName, QString::fromUtf8("Keller Büro"));
  }
  EXPECT_EQ(m.spaces[7].name, "R7");
}

// A space whose long name is of 4 MB keeps it whole, and the remarks that name the space cut it short (each
// within a few hundred characters).
TEST(IfcHostileShared, SpaceOfALongNameIsNamedShortInTheRemarks) {
  constexpr int kChars = 4 << 20;
  const TIfcModel m = readSharedFile(spacesSharingAPropertySet(2, 0, kChars));
  ASSERT_EQ(m.spaces.size(), 2u);
  EXPECT_EQ(m.spaces[0].longName.size(), kChars);
  for (const QString& r : m.remarks) EXPECT_LT(r.size(), 1000) << r.left(200).toStdString();
}

// A face set of more triangles than the element's budget holds is refused in its remark, the slab beside it
// read: 2 x 3 = 6 m².
TEST(IfcHostileShared, FaceSetPastTheBudgetIsRefusedAloneInItsRemark) {
  const TIfcModel m = readSharedFile(slabOfIdenticalTriangles(600'000));
  ASSERT_EQ(m.elements.size(), std::size_t(2));
  EXPECT_FALSE(m.elements[0].area.known());
  EXPECT_TRUE(remarkSays(m, QStringLiteral("#200")));
  EXPECT_NEAR(m.elements[1].area.value, 6.0, 1e-9);
}

// A body nested deeper than the reading follows is refused in its element's remark; the slabs on either side
// are read, 2 x 3 = 6 m² each.
TEST(IfcHostileShared, BodyNestedTooDeepIsRefusedAloneInItsRemark) {
  const TIfcModel m = readSharedFile(deepSlabBetweenTwo(100));
  ASSERT_EQ(m.elements.size(), std::size_t(3));
  EXPECT_NEAR(m.elements[0].area.value, kDeepSlabNeighbourArea, 1e-9);
  EXPECT_FALSE(m.elements[1].area.known());
  EXPECT_NEAR(m.elements[2].area.value, kDeepSlabNeighbourArea, 1e-9);
  const QString said =
      translated("IfcBodyTooDeep", "corps imbriqué sur plus de %1 niveaux (%2) : surface inconnue.")
          .arg(64)
          .arg(QStringLiteral("#1064 (IFCBOOLEANCLIPPINGRESULT)"));
  EXPECT_TRUE(remarkSays(m, said)) << m.remarks.join('\n').toStdString();
}

// A body refused once stays refused whichever stage asks for it: a slab (its area on its middle plane) and
// a beam (its volume) sharing the body nested too deep are both left unmeasured, and the remark of each names
// the refusal once; the first slab keeps its 2 x 3 = 6 m².
TEST(IfcHostileShared, RefusedBodyStaysRefusedForTheAreaAndTheVolume) {
  QByteArray file = deepSlabBetweenTwo(100);
  file.replace("#620=IFCSLAB('0L2',$,'Last',$,$,#621,#624,$,.FLOOR.)",
               "#620=IFCBEAM('0L2',$,'Last',$,$,#621,#624,$)");
  file.replace("#625=IFCSHAPEREPRESENTATION($,'Body','CSG',(#503))",
               "#625=IFCSHAPEREPRESENTATION($,'Body','CSG',(#1000))");
  const TIfcModel m = readSharedFile(file);
  ASSERT_EQ(m.elements.size(), std::size_t(3));
  EXPECT_NEAR(m.elements[0].area.value, kDeepSlabNeighbourArea, 1e-9);
  EXPECT_FALSE(m.elements[1].area.known());
  EXPECT_EQ(m.elements[2].kind, TIfcElementKind::Beam);
  EXPECT_FALSE(m.elements[2].volume.known());
  const QString refused = QStringLiteral("#1064 (IFCBOOLEANCLIPPINGRESULT)");
  for (const char* element : {"#610", "#620"}) {
    const QStringList said = m.remarks.filter(QLatin1String(element));
    ASSERT_EQ(said.size(), 1) << element << ": " << m.remarks.join('\n').toStdString();
    EXPECT_EQ(said.front().count(refused), 1) << said.front().toStdString();
  }
}

// An archive whose member inflates beyond what the archive's size allows is refused with a message naming
// that limit, whether its headers lie about the member's size or tell it: 64 MB of blanks deflate to some
// 64 KB, whose limit is 16 MB and 32 times that.
TEST(IfcHostileShared, ArchiveInflatingPastItsLimitIsRefusedWithAMessage) {
  const QByteArray model = slabsSharingAUnionDag(1, 1);
  for (const std::uint32_t announced : {std::uint32_t(1000), std::uint32_t(0)}) {
    SCOPED_TRACE(announced);
    const QByteArray zip = zipOfBlanks(model, 64LL << 20, announced);
    TIfcModel m;
    QString error;
    EXPECT_FALSE(ReadIfcModelFromBytes(zip, QStringLiteral("t.ifczip"), m, error));
    constexpr qint64 kMegabyte = 1 << 20;
    const qint64 limit = 16 * kMegabyte + 32 * qint64(zip.size());
    EXPECT_TRUE(error.contains(QString::number(limit / kMegabyte) + " M")) << error.toStdString();
    EXPECT_TRUE(m.elements.empty());
  }
  // The same model with few blanks is read.
  const TIfcModel m = readSharedFile(zipOfBlanks(model, 1 << 20), "t.ifczip");
  ASSERT_EQ(m.elements.size(), std::size_t(1));
  EXPECT_NEAR(m.elements[0].area.value, kUnionDagSlabArea, 1e-9);
}

}  // namespace
