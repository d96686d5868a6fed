// Cross-section of a construction element: drawn for a construction, nothing for anything else.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "../ProjectFakes.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"

using namespace projecttest;

namespace {

// Draws an element into an image filled with one known colour and counts the pixels that changed,
// so the return value of DrawTo is checked against what was really painted. One element is pointed
// in turn at a construction, a catalogue record and an id missing from the registry.
constexpr QRgb kBackground = 0xFF123456;

// Number of pixels that differ from the background after drawing the element.
int drawnPixels(TOrmaItem& item, bool& drawn) {
  // Larger than the 100 by 60 area given to DrawTo.
  QImage image(120, 80, QImage::Format_ARGB32);
  image.fill(kBackground);
  QPainter painter(&image);
  drawn = item.DrawTo(painter, 100, 60);
  // Painting must be finished before the pixels are read.
  painter.end();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != kBackground;
  return n;
}

TEST(ConstructionElementDrawing, ConstructionOnlyAndInactivePainter) {
  FakeTharmelServices dm;
  FakeProjectServices ps;
  auto brick = makeMaterial("brick", 0.44L, 1100, 0.25L);
  TMatSection s;
  s.layers = {layer(brick.get(), 0.2L)};
  ps.registry.add("3A1F2B4C-5D6E-4F70-8192-A3B4C5D6E7F8", TProjectMatDBKind::construction, "Mur").sections = {
      s};
  ps.registry.add("7D8E9F00-1122-4334-8556-778899AABBCC", TProjectMatDBKind::catalogue, "Porte");

  TOrmaProject p;
  TOrmaItem* item = p.AddItem(false);
  struct Case {
    QString id;
    bool drawn;
  };
  const Case cases[] = {{"3A1F2B4C-5D6E-4F70-8192-A3B4C5D6E7F8", true},
                        {"7D8E9F00-1122-4334-8556-778899AABBCC", false},
                        {"99999999-0000-4000-8000-000000000000", false}};
  for (const Case& c : cases) {
    // The same element is reused, so a refused id must also leave nothing of the construction
    // drawn before it.
    item->SetInfos(c.id, false, false);
    bool drawn = false;
    const int pixels = drawnPixels(*item, drawn);
    EXPECT_EQ(drawn, c.drawn) << c.id.toStdString();
    EXPECT_EQ(pixels > 0, c.drawn) << c.id.toStdString();
  }
  item->SetInfos("3A1F2B4C-5D6E-4F70-8192-A3B4C5D6E7F8", false, false);
  // Never begun on a device, so even a valid construction must be refused.
  QPainter inactive;
  EXPECT_FALSE(item->DrawTo(inactive, 10, 10));
}

}  // namespace
