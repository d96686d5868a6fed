// The IFC reader on files whose outlines make the polygon operations long: each element is measured, or
// refused with a remark that names the operation, within its budget, and a reading asked to stop stops in
// the middle of an operation. The cost of the big ones is measured by bench/ifc-import.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "IfcHostileGeometryFiles.h"
#include "uDicoText.h"
#include "uIfcGeometry.h"
#include "uIfcModel.h"
#include "uStepReader.h"

using namespace ifctest;

namespace {

// The remark of an element refused for the union of its outlines, up to the figures it gives.
QString unionRefused() {
  return translated("IfcOutlineOperationOverBudget",
                    "%1 de contours de %2 et %3 points trop longue pour la lecture : surface inconnue.")
      .arg(translated("IfcOutlineUnion", "union"))
      .section(u'%', 0, 0);
}

QString readCancelled() {
  return translated("IfcReadCancelled", "la lecture a été annulée.");
}

struct TLongOutline {
  const char* name;
  QByteArray bytes;
  int entity;                  // the element looked at
  std::optional<double> area;  // its area, m²; none when it has none
  bool refused;                // a remark naming the element says its union was refused
};

class IfcLongOutline : public testing::TestWithParam<TLongOutline> {};

TEST_P(IfcLongOutline, IsMeasuredOrRefusedWithARemark) {
  const TLongOutline& c = GetParam();
  TIfcModel m;
  QString error;
  ASSERT_TRUE(ReadIfcModelFromBytes(c.bytes, QStringLiteral("t.ifc"), m, error)) << error.toStdString();
  const auto e = std::find_if(m.elements.begin(), m.elements.end(),
                              [&](const TIfcElement& x) { return x.entity == c.entity; });
  ASSERT_NE(e, m.elements.end());
  if (c.area) {
    ASSERT_TRUE(e->area.known()) << m.remarks.join('\n').toStdString();
    EXPECT_NEAR(e->area.value, *c.area, 1e-6 * *c.area);
  } else {
    EXPECT_FALSE(e->area.known()) << e->area.value;
  }
  const QString named = QStringLiteral("#%1 ").arg(c.entity);
  const bool said = std::any_of(m.remarks.begin(), m.remarks.end(), [&](const QString& r) {
    return r.startsWith(named) && r.contains(unionRefused());
  });
  EXPECT_EQ(said, c.refused) << m.remarks.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, IfcLongOutline,
    testing::Values(
        // Two combs of 3 teeth, 6 m long, crossed: each 5.5 m² of spine and 18 m² of teeth, 9 m² where
        // their teeth cross counted once.
        TLongOutline{"crossed_combs_3_teeth", slabOfCrossedCombs(3), 200, 2 * (5.5 + 18) - 9, false},
        // The same at 37, 55 and 109 KB: thousands of crossings, a hole in the union at nearly each.
        TLongOutline{"crossed_combs_37_kb", slabOfCrossedCombs(crossedCombTeethFor(37'000)), 200,
                     std::nullopt, true},
        TLongOutline{"crossed_combs_55_kb", slabOfCrossedCombs(crossedCombTeethFor(55'000)), 200,
                     std::nullopt, true},
        TLongOutline{"crossed_combs_109_kb", slabOfCrossedCombs(crossedCombTeethFor(109'000)), 200,
                     std::nullopt, true},
        // A wall 501 m long and 3 m high less 1,000 openings of 0.25 m² in two rows.
        TLongOutline{"wall_with_1000_staggered_openings", wallWithStaggeredOpenings(1000), 300,
                     501 * 3 - 1000 * 0.25, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A reading asked to stop while the union of a slab's outlines is being built stops in that union: its
// outline throws the reading's cancellation, and a whole reading of it reports that it was cancelled, with
// an empty model.
TEST(IfcLongOutline, CancelIsPolledWithinTheUnion) {
  constexpr auto kCancelAfter = std::chrono::milliseconds(20);
  const QByteArray bytes = slabOfCrossedCombs(crossedCombTeethFor(37'000));
  TStepFile file;
  file.Open(bytes);
  TIfcGeometry geometry(file, 1, 1);
  const int slab = file.ofType(TStepType::IfcSlab).front();
  std::atomic<bool> cancel{false};
  geometry.budget().setCancel(&cancel);
  const TIfcBudget::TScope scope(geometry.budget());
  const TIfcBody body = geometry.body(slab);
  const auto plane = TIfcGeometry::middlePlane(*body, false);
  ASSERT_TRUE(plane.has_value());
  // The faces are projected at once; the cancellation comes while their union is built.
  std::thread canceller([&] {
    std::this_thread::sleep_for(kCancelAfter);
    cancel = true;
  });
  try {
    TIfcGeometry::outline(*body, *plane, {});
    ADD_FAILURE() << "the outline was not stopped";
  } catch (const EStepError& e) {
    EXPECT_EQ(e.message, readCancelled());
  } catch (const EIfcOverBudget& over) {
    ADD_FAILURE() << "the outline was refused before it was stopped: " << over.what.toStdString();
  }
  canceller.join();

  TIfcReadProgress progress;
  std::thread whileMeasuring([&] {
    while (progress.done.load() < TIfcReadProgress::kIfcReadSteps / 2 && !progress.cancel.load())
      std::this_thread::yield();
    progress.cancel = true;
  });
  TIfcModel m;
  QString error;
  const bool read = ReadIfcModelFromBytes(bytes, QStringLiteral("t.ifc"), m, error, &progress);
  progress.cancel = true;
  whileMeasuring.join();
  EXPECT_FALSE(read);
  EXPECT_TRUE(error.contains(readCancelled())) << error.toStdString();
  EXPECT_TRUE(m.elements.empty());
}

}  // namespace
