// The frame calculator driven through its edits (the worked example, the copy button, impossible geometry
// refused with OK disabled), and the two small rules of the element pages that touch outside data: the
// producer logo's size on its button and the advert links that may be opened.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "uNumericEdit.h"
#include "ufmFrameCalculator.h"
#include "utsItem.h"
#include "utsWin.h"

namespace forms_gui_test_frame_calculator {

namespace {

void type(TNumericEdit* e, const QString& text) {
  e->selectAll();
  QTest::keyClicks(e, text);
  e->FlushChange();
}

QString shown(const TfmFrameCalculator& d, const char* name) {
  return d.findChild<QLabel*>(QLatin1String(name))->text();
}

TEST(FrameCalculatorDialog, TypedDimensionsGiveTheWorkedExampleAndImpossibleOnesAreRefused) {
  TfmFrameCalculator d;
  d.setDimensions(TFrameDims{}, "W1");
  EXPECT_EQ(shown(d, "laFrmPour"), "0");
  type(d.edit(fdC1), "100");
  type(d.edit(fdD1), "150");
  type(d.edit(fdA1), "10");
  d.findChild<QPushButton*>("bu__copy")->click();  // A3, B2, B4 take A1
  EXPECT_EQ(double(d.edit(fdB4)->Value()), 10.0);
  const QLocale l;
  EXPECT_EQ(shown(d, "laFrmPour"), l.toString(30.7));
  EXPECT_EQ(shown(d, "laFrmm2"), l.toString(0.5));
  EXPECT_EQ(shown(d, "laGlzPour"), l.toString(69.3));
  EXPECT_EQ(shown(d, "laGlzm2"), "1");
  EXPECT_EQ(shown(d, "laGlzmInterc"), l.toString(4.2));
  EXPECT_EQ(shown(d, "laGlz1"), "1");
  EXPECT_EQ(shown(d, "laGlz2"), "130");
  EXPECT_EQ(shown(d, "laGlz3"), "80");
  EXPECT_TRUE(d.okButton()->isEnabled());
  EXPECT_TRUE(d.problem().isEmpty());

  // Nine bars of 10 cm in a window 100 cm wide leave no glass: said, and OK refused.
  type(d.edit(fdN1), "9");
  type(d.edit(fdA2), "10");
  EXPECT_FALSE(d.okButton()->isEnabled());
  EXPECT_FALSE(d.problem().isEmpty());
  EXPECT_EQ(d.findChild<QLabel*>("laProblem")->text(), d.problem());
  type(d.edit(fdN1), "1");
  EXPECT_TRUE(d.okButton()->isEnabled());
  const TFrameDims back = d.dimensions();
  EXPECT_EQ(double(back[fdN1]), 1.0);
  EXPECT_EQ(double(back[fdC1]), 100.0);

  // An unglazed panel 100 cm wide, 200 cm high, without glazed part: all frame, and OK takes it.
  TfmFrameCalculator panel;
  panel.setDimensions(TFrameDims{}, "Panel");
  type(panel.edit(fdC1), "100");
  type(panel.edit(fdB1), "200");
  EXPECT_EQ(shown(panel, "laFrmPour"), "100");
  EXPECT_EQ(shown(panel, "laGlzPour"), "0");
  EXPECT_TRUE(panel.problem().isEmpty()) << panel.problem().toStdString();
  EXPECT_TRUE(panel.okButton()->isEnabled());
  // Every edit shows one decimal, the numbers of bars too: a fraction of a bar shows as typed and is
  // refused with its message.
  for (TFrameDim dim : {fdN1, fdN2, fdC1, fdA2}) EXPECT_EQ(panel.edit(dim)->Decimal(), 1) << int(dim);
  type(panel.edit(fdN1), QLocale().toString(1.5));
  EXPECT_EQ(panel.edit(fdN1)->text(), QLocale().toString(1.5));
  EXPECT_FALSE(panel.okButton()->isEnabled());
  EXPECT_FALSE(panel.problem().isEmpty());
}

TEST(ElementPages, ProducerLogoSizeAndAdvertLinks) {
  EXPECT_EQ(ProducerGlyphSize(QSize(100, 50)), QSize(84, 42));
  EXPECT_EQ(ProducerGlyphSize(QSize(100, 50)) + QSize(kProducerButtonMargin, kProducerButtonMargin),
            QSize(96, 54));
  EXPECT_EQ(ProducerGlyphSize(QSize(10, 0)), QSize());
  EXPECT_TRUE(IsOpenableAdvertLink("https://example.org/product"));
  EXPECT_TRUE(IsOpenableAdvertLink(" http://example.org "));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "smb://host/share",
                          "", "http://", "vitrel.sh"})
    EXPECT_FALSE(IsOpenableAdvertLink(QString::fromLatin1(bad))) << bad;
}

}  // namespace

}  // namespace forms_gui_test_frame_calculator
