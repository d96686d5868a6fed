// The IFC reader on files whose outlines make the polygon operations long: a reading asked to stop stops in
// the middle of an operation. Whether each such element is measured or refused with a remark is in the table
// of test_ifc_hostile.cpp; the cost of the big ones is measured by bench/ifc-import.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "IfcHostileGeometryFiles.h"
#include "uDicoText.h"
#include "uIfcGeometry.h"
#include "uIfcModel.h"
#include "uStepReader.h"

using namespace ifctest;

namespace {

QString readCancelled() {
  return translated("IfcReadCancelled", "la lecture a été annulée.");
}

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
