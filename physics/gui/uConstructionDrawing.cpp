/*
 * Two widgets paint a construction's cross-section and its Glaser diagram, each from a stored copy
 * or from a function called again at each paint. The setters store their arguments and call
 * update(), so the drawing itself happens later, in paintEvent. The cross-section's paint also
 * records where its cells lie, and a mouse press is resolved against that record.
 */
#include "uConstructionDrawing.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Preferred sizes in multiples of the font height, so that the drawings follow the system font.
constexpr int SectionHintWidth = 24, SectionHintHeight = 8;
constexpr int GlaserHintWidth = 40, GlaserHintHeight = 24;
constexpr int GlaserMinLayerPixels = 6;

}  // namespace

TConstructionDrawing::TConstructionDrawing(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ConstructionDrawing"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TConstructionDrawing::setSections(const TMatSections& sections, TParentEnveloppeType envType) {
  // paintEvent prefers a source over the copy, so an earlier source has to go before the new copy
  // can show.
  FSource = nullptr;
  CopyMatSections(sections, FSections);
  FEnvType = envType;
  update();
}

// The source runs inside paintEvent, long after this call returns, so whatever it captures must
// live until it is replaced or the widget is gone.
void TConstructionDrawing::setSource(std::function<TMatSections()> source, TParentEnveloppeType envType) {
  FSource = std::move(source);
  FSections.clear();
  FEnvType = envType;
  update();
}

QSize TConstructionDrawing::sizeHint() const {
  const int unit = fontMetrics().height();
  return {SectionHintWidth * unit, SectionHintHeight * unit};
}

void TConstructionDrawing::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TConstruction construction(nullptr, FSource ? FSource() : FSections);
  // Kept for mousePressEvent: the positions belong to the last paint, with the size and envelope
  // type it used.
  FPositions = construction.Draw2(painter, width(), height(), FEnvType, false);
}

void TConstructionDrawing::mousePressEvent(QMouseEvent* event) {
  // The drawing may be turned for the envelope type while FPositions is in unturned coordinates,
  // so the mouse point is turned back before the search.
  const TDrawnCell cell =
      CellAtPoint(FPositions, UnturnedPoint(event->position().toPoint(), width(), height(), FEnvType));
  emit cellClicked(cell.section, cell.layer);
  QWidget::mousePressEvent(event);
}

// Qt sends an ordinary press before the double-click, so cellClicked has already been emitted when
// doubleClicked comes.
void TConstructionDrawing::mouseDoubleClickEvent(QMouseEvent* event) {
  emit doubleClicked();
  QWidget::mouseDoubleClickEvent(event);
}

TGlaserDiagram::TGlaserDiagram(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("GlaserDiagram"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TGlaserDiagram::setSection(const TGlaserSection& section, int month, TGlaserDrawOption option) {
  FSource = nullptr;
  FSection = section;
  FMonth = month;
  FOption = option;
  update();
}

void TGlaserDiagram::setSource(std::function<TGlaserSection()> source, int month, TGlaserDrawOption option) {
  FSource = std::move(source);
  FSection = TGlaserSection();
  FMonth = month;
  FOption = option;
  update();
}

void TGlaserDiagram::setMonth(int month) {
  FMonth = month;
  update();
}

void TGlaserDiagram::setLook(bool minThickness, bool dottedLines) {
  FMinThickness = minThickness;
  FDottedLines = dottedLines;
  update();
}

void TGlaserDiagram::setCurveLegendShown(bool shown) {
  FCurveLegendShown = shown;
  update();
}

QSize TGlaserDiagram::sizeHint() const {
  const int unit = fontMetrics().height();
  return {GlaserHintWidth * unit, GlaserHintHeight * unit};
}

void TGlaserDiagram::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The diagram, and under it the legend of its curves.
  const int legend = FCurveLegendShown ? GlaserCurveLegendHeight(fontMetrics(), width()) : 0;
  // With a height of 300 and a legend of 20 the diagram gets 280; a widget lower than its legend
  // gives 0 instead of a negative height.
  const int h = std::max(0, height() - legend);
  // A named local keeps the source's section alive during the draw call and lets the conditional
  // below choose between two objects without copying either.
  TGlaserSection fromSource;
  if (FSource) fromSource = FSource();
  TConstruction::DrawGlaserTo(FSource ? fromSource : FSection, FMonth, painter, width(), h,
                              FMinThickness ? GlaserMinLayerPixels : 0, FOption, font().pointSize(),
                              FDottedLines);
  if (FCurveLegendShown) DrawGlaserCurveLegend(painter, QRect(0, h, width(), legend), FDottedLines);
}
