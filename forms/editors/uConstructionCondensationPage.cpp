/*
 * Shows the condensation check of one construction section after Glaser as a monthly table with a
 * verdict, a diagram of one month and a text dump. CalcCondensation computes the section into
 * FGlaserSection, and the table, diagram and text all read that one result. The month list and the
 * table rows share one order and follow each other through their signals, while the month itself
 * is read back from the table's current row. The text is written late, under a stale flag, once
 * its tab is in view. A fourth tab replaces the other three when no check is possible.
 */
#include "uConstructionCondensationPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "uCalendar.h"
#include "uConstructionCalc.h"
#include "uConstructionDraw.h"
#include "uConstructionDrawing.h"
#include "uConstructionEditorFields.h"
#include "uConstructionEditorRules.h"
#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uEditorTexts.h"
#include "uMeasuredItemDelegate.h"
#include "uTharmelServices.h"

namespace {

using editortexts::label;

constexpr int kDetailTabStop = 12;     // average characters: the widest numbers of the text fit a column
constexpr int kLegendSampleWidth = 3;  // line samples of the legend, in line heights

constexpr char kSampleCurve[] = "glaserCurve";  // the property naming a legend sample's curve

// A legend sample: a short piece of its curve, drawn as the diagram draws it (dashed or not).
void paintLegendSample(QLabel* sample, bool dottedLines) {
  // Sized by the label's own font, so the sample lines up with its caption: at a line height of 16
  // the pixmap is 48 by 16 pixels and the line runs across at y = 8.
  const int h = sample->fontMetrics().height();
  QPixmap pixmap(kLegendSampleWidth * h, h);
  // A new QPixmap has undefined content; without the fill, stray pixels could show around the
  // line.
  pixmap.fill(Qt::transparent);
  {
    // The block ends the painter before the pixmap is handed to the label, so the drawing is
    // finished by then.
    QPainter painter(&pixmap);
    painter.setPen(GlaserCurvePen(TGlaserCurve(sample->property(kSampleCurve).toInt()), dottedLines));
    painter.drawLine(0, h / 2, pixmap.width(), h / 2);
  }
  sample->setPixmap(pixmap);
}

// A legend caption on one line where its row has the room, on more where it has not (the Italian captions
// beside each other in a narrow editor). A word-wrapped label otherwise asks for a share of its line only, so
// that a short caption broke in two beside ample room.
class TGlaserLegendCaption : public QLabel {
 public:
  using QLabel::QLabel;
  // Without a word-wrap flag the text is measured in a practically unlimited rectangle, which
  // gives its width on one line. The height is then asked for at that width, so the hint describes
  // an unwrapped caption; the layout may still give less, and the label then wraps.
  QSize sizeHint() const override {
    const QRect line =
        fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), int(alignment()), text());
    const QMargins m = contentsMargins();
    const int width = line.width() + 2 * margin() + m.left() + m.right();
    return {width, heightForWidth(width)};
  }
};

// A label showing a short piece of the diagram's curve before its text.
QLabel* legendEntry(QWidget* parent, const char* name, const char* text, TGlaserCurve curve) {
  // The row widget holds the sample and the caption, but the caption is what is returned: callers
  // reach the row through parentWidget() to put it into a layout. The sample starts undashed,
  // matching the dotted-lines box, which starts unchecked.
  auto* entry = new QWidget(parent);
  auto* sample = new QLabel(entry);
  sample->setObjectName(QString::fromLatin1(name) + QStringLiteral("Sample"));
  sample->setProperty(kSampleCurve, int(curve));
  paintLegendSample(sample, false);
  auto* caption = new TGlaserLegendCaption(QString::fromUtf8(text), entry);
  caption->setObjectName(QString::fromLatin1(name));
  caption->setWordWrap(true);
  auto* row = new QHBoxLayout(entry);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(sample);
  row->addWidget(caption);
  return caption;
}

// A list no narrower than its longest choice, also at the least width of its window: the month names of the
// language the list was filled in ("September", "Settembre") are read whole. QComboBox measures its least
// width once, often while still empty, and keeps it when its choices change; following its choices, the
// width it asks for is measured anew whenever they change.
class TWholeChoicesComboBox : public QComboBox {
 public:
  explicit TWholeChoicesComboBox(QWidget* parent) : QComboBox(parent) {
    AdjustComboToContentsWhenShown(this);
  }
  QSize minimumSizeHint() const override { return sizeHint(); }
};

// The sign is as high as a line of text and starts hidden; fillCondensationTable decides which of
// the two signs shows.
QLabel* signLabel(QWidget* parent, const char* name, QStyle::StandardPixmap sign) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  const int size = l->fontMetrics().height();
  l->setPixmap(l->style()->standardIcon(sign, nullptr, l).pixmap(size, size));
  l->hide();
  return l;
}

}  // namespace

// The order of construction matters: handlers refer to widgets made further down, and start values
// are set before the signals are connected so that they set off no drawing. Qt parents own all the
// widgets.
TConstructionCondensationPage::TConstructionCondensationPage(TConstructionEditorFrame& frame, QWidget* parent)
    : QWidget(parent), FFrame(frame) {
  setObjectName(QStringLiteral("ts__CondensationAnalyse"));
  pcCondensation = new QTabWidget(this);
  pcCondensation->setObjectName(QStringLiteral("pcCondensation"));
  auto* global = new QWidget(pcCondensation);
  global->setObjectName(QStringLiteral("ts__CondGlobal"));
  grCondensation = new QTableWidget(global);
  grCondensation->setObjectName(QStringLiteral("grCondensation"));
  grCondensation->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grCondensation->setSelectionBehavior(QAbstractItemView::SelectRows);
  grCondensation->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt passes the new row first, and the other arguments are dropped. The comparison with the
  // list's index ends the exchange between the table and the list: once both agree, neither sets
  // the other again.
  connect(grCondensation, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (row >= 0 && row < cbCondMonth->count() && cbCondMonth->currentIndex() != row)
      cbCondMonth->setCurrentIndex(row);
  });
  grCondensation->verticalHeader()->hide();
  // Refilled and fitted to its values at every change of the construction: the same texts are measured once.
  MeasureEachLookOnce(grCondensation);
  // Three months in sight at least, also in a low editor (the titles take about a row's height).
  constexpr int kLeastMonthsShown = 3;
  // Room for three rows and the titles, the horizontal scroll bar and both frame edges. With rows
  // of 30 pixels, a bar of 15 and a frame of 1 this gives 4 * 30 + 15 + 2 = 137.
  grCondensation->setMinimumHeight(
      (kLeastMonthsShown + 1) * grCondensation->verticalHeader()->defaultSectionSize() +
      grCondensation->horizontalScrollBar()->sizeHint().height() + 2 * grCondensation->frameWidth());
  laCondInfo = label(global, "laCondInfo", "");
  laCondInfo->setWordWrap(true);
  imGlaserOK = signLabel(global, "imGlaserOK", QStyle::SP_DialogApplyButton);
  imGlaserWarning = signLabel(global, "imGlaserWarning", QStyle::SP_MessageBoxWarning);
  auto* verdict = new QHBoxLayout;
  verdict->addWidget(imGlaserOK);
  verdict->addWidget(imGlaserWarning);
  verdict->addWidget(laCondInfo, 1);
  auto* gl = new QVBoxLayout(global);
  gl->addWidget(label(global, "la__GlaserEvaluation", "Evaluation selon Glaser :"));
  gl->addLayout(verdict);
  gl->addWidget(grCondensation, 1);
  gl->addWidget(label(global, "la__GlaserLegend",
                      "Ma: teneur en eau accumulée par unité de surface dans une interface / Gc: taux de "
                      "production d’humidité intérieure"));
  QLabel* validity =
      label(global, "la__GlaserValidity",
            "La méthode de Glaser n'est pas valable pour les matériaux dont la résistance à la "
            "diffusion de vapeur dépend de l'humidité relative.");
  validity->setWordWrap(true);
  gl->addWidget(validity);
  auto* draw = new QWidget(pcCondensation);
  draw->setObjectName(QStringLiteral("ts__CondDraw"));
  cbCondMonth = new TWholeChoicesComboBox(draw);
  cbCondMonth->setObjectName(QStringLiteral("cbCondMonth"));
  rbAbscisse = new QComboBox(draw);
  rbAbscisse->setObjectName(QStringLiteral("rbAbscisse"));
  rbAbscisse->addItems({translated("AbscisseThick", "Epaisseur"),
                        translated("AbscisseAirThick", "Ep. d'air eq."),
                        translated("AbscisseResist", "Résistance Th.")});
  // The equivalent air thickness is the starting abscissa. drawCondensation goes by these
  // positions, so the order of the three items must match its tests.
  rbAbscisse->setCurrentIndex(1);
  ckMinThick = new QCheckBox(QStringLiteral("Epaisseur min."), draw);
  ckMinThick->setObjectName(QStringLiteral("ck__MinThick"));
  ckMinThick->setChecked(true);
  ckDottedLines = new QCheckBox(QStringLiteral("Traitillés"), draw);
  ckDottedLines->setObjectName(QStringLiteral("ck__DottedLines"));
  pbDrawCond = new TGlaserDiagram(draw);
  pbDrawCond->setObjectName(QStringLiteral("pbDrawCond"));
  auto* dl = new QGridLayout(draw);
  dl->addWidget(label(draw, "la__Month", "Mois"), 0, 0);
  dl->addWidget(cbCondMonth, 0, 1);
  dl->addWidget(label(draw, "la__Abscisse", "Abscisse"), 0, 2);
  dl->addWidget(rbAbscisse, 0, 3);
  auto* look = new QHBoxLayout;
  look->addWidget(ckMinThick);
  look->addWidget(ckDottedLines);
  look->addStretch(1);
  dl->addLayout(look, 0, 4);
  // The month's climate, inside and outside.
  auto* climate = new QHBoxLayout;
  // The loop runs over the addresses of the members, so that each new label is stored in its
  // member and not in a copy of the pointer.
  for (QLabel** l : {&dlTInt, &dlHRInt, &dlTExt, &dlHRExt}) {
    *l = new QLabel(draw);
    climate->addWidget(*l);
  }
  dlTInt->setObjectName(QStringLiteral("dlTInt"));
  dlHRInt->setObjectName(QStringLiteral("dlHRInt"));
  dlTExt->setObjectName(QStringLiteral("dlTExt"));
  dlHRExt->setObjectName(QStringLiteral("dlHRext"));
  climate->addStretch(1);
  dl->addLayout(climate, 1, 0, 1, 5);
  dl->addWidget(pbDrawCond, 2, 0, 1, 5);
  // The legend of the three curves, drawn as the diagram draws them: the vapour pressure, the saturation
  // pressure, then the temperature, as the construction report names them. It is the diagram's only legend:
  // its captions wrap in a narrow editor, where the diagram's own row of them would be cut.
  pbDrawCond->setCurveLegendShown(false);
  auto* legend = new QHBoxLayout;
  legend->addWidget(
      legendEntry(draw, "la__VapourPressure", "Pression de vapeur d'eau [Pa]", TGlaserCurve::Vapour)
          ->parentWidget());
  legend->addWidget(
      legendEntry(draw, "la__SaturationPressure", "Press. de saturation [Pa]", TGlaserCurve::Saturation)
          ->parentWidget());
  legend->addWidget(legendEntry(draw, "la__TemperatureCurve", "Température [°C]", TGlaserCurve::Temperature)
                        ->parentWidget());
  legend->addStretch(1);
  dl->addLayout(legend, 3, 0, 1, 5);
  dl->setColumnStretch(4, 1);
  dl->setRowStretch(2, 1);
  // The month list and the table's rows are in the same order: choosing one chooses the other.
  connect(cbCondMonth, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0 && index < grCondensation->rowCount() && grCondensation->currentRow() != index)
      grCondensation->setCurrentCell(index, 0);
    drawCondensation();
  });
  connect(rbAbscisse, &QComboBox::currentIndexChanged, this, [this] { drawCondensation(); });
  for (QCheckBox* box : {ckMinThick, ckDottedLines})
    connect(box, &QCheckBox::toggled, this, [this] { drawCondensation(); });
  // The legend's samples follow the curves' dashes.
  connect(ckDottedLines, &QCheckBox::toggled, this, [this](bool dotted) {
    for (QLabel* sample : findChildren<QLabel*>())
      if (sample->property(kSampleCurve).isValid()) paintLegendSample(sample, dotted);
  });
  auto* details = new QWidget(pcCondensation);
  details->setObjectName(QStringLiteral("ts__CondDetails"));
  meCondDetail = new QPlainTextEdit(details);
  meCondDetail->setObjectName(QStringLiteral("meCondDetail"));
  meCondDetail->setReadOnly(true);
  // The distance is in pixels and taken from the editor's own font: an average character of 7
  // pixels puts the stops 84 apart.
  meCondDetail->setTabStopDistance(kDetailTabStop * meCondDetail->fontMetrics().averageCharWidth());
  (new QVBoxLayout(details))->addWidget(meCondDetail);
  auto* impossible = new QWidget(pcCondensation);
  impossible->setObjectName(QStringLiteral("ts__CondImpossible"));
  auto* il = new QVBoxLayout(impossible);
  il->addWidget(
      label(impossible, "la__CondImpossible",
            "L'analyse de condensation est impossible avec les conditions d'utilisation de cette paroi."));
  il->addStretch(1);
  // setCheckEnabled addresses the tabs by position: 0 to 2 are the results and 3 is the error
  // page. A tab inserted or moved here needs the same change there.
  pcCondensation->addTab(global, QStringLiteral("Résultats par mois"));
  pcCondensation->addTab(draw, QStringLiteral("Graphique mensuel"));
  pcCondensation->addTab(details, QStringLiteral("détails de calcul"));
  pcCondensation->addTab(impossible, QStringLiteral("Erreur"));
  // Connected after the tabs are added, since adding the first one already changes the current tab
  // and would call the handler during construction.
  connect(pcCondensation, &QTabWidget::currentChanged, this, [this] { fillCondensationDetail(); });
  (new QVBoxLayout(this))->addWidget(pcCondensation);
}

// The results and the error page exclude each other. Switching also moves to the first tab of the
// shown group, so a user on another result tab is taken back to the monthly table.
void TConstructionCondensationPage::setCheckEnabled(bool enabled) {
  for (int i = 0; i < 3; ++i) SetTabShown(pcCondensation, i, enabled);
  SetTabShown(pcCondensation, 3, !enabled);
  pcCondensation->setCurrentIndex(enabled ? 0 : 3);
}

// Without the services object the names fall back to French, so the page also works where no
// dictionary is loaded.
QString TConstructionCondensationPage::monthName(int month) const {
  return dmTharmel() ? dmTharmel()->InttoMonths(month) : FrenchMonthName(month);
}

// The previous result is cleared before the conditions are tested, so that a negative index, an
// absent physics module or a switched-off option cannot leave the values of another section on
// view. Both ways out refill the table.
void TConstructionCondensationPage::CalcCondensation(int s, bool physicsModule) {
  const TOrmaCalcOptions& options = FFrame.editedOptions();
  FGlaserSectionIndex = s;
  ClearGlaserSection(FGlaserSection);
  FGlaserSection.NormalizeWarning = {};
  if (s < 0 || !physicsModule || !options.EnableCondensationCalc) {
    fillCondensationTable();
    return;
  }
  // The construction's own check of the section, with the surface resistances it takes for it (a section
  // ventilated behind its cladding under SIA: Rse 0.1 m2K/W).
  TConstruction construction(FFrame.materialRegistry(), FFrame.editedSections());
  TGlaserProblems problems;
  // The options are derived for this very section and differ from the edited ones where it is
  // ventilated, so the index must be the same in both calls.
  FGlaserSection = construction.CalcGlaserSection(construction.GlaserCheckOptions(options, s), s, problems);
  fillCondensationTable();
}

// Rebuilds everything from FGlaserSection: first the places with condensation, which fix the
// columns, then the month list, the rows and the verdict. An unchecked section leaves an empty
// table, and a message only if the calculation is switched on.
void TConstructionCondensationPage::fillCondensationTable() {
  grCondensation->clear();
  // QTableWidget::clear() removes the items but keeps the dimensions, so the rows have to be
  // dropped separately.
  grCondensation->setRowCount(0);
  FCondDetailStale = true;
  if (!FGlaserSection.Checked) {
    imGlaserOK->hide();
    imGlaserWarning->hide();
    meCondDetail->clear();
    grCondensation->setColumnCount(0);
    const QSignalBlocker block(cbCondMonth);
    cbCondMonth->clear();
    laCondInfo->setText(
        FFrame.editedOptions().EnableCondensationCalc
            ? translated("CondNotAnalysed",
                         "Cette section ne peut pas être analysée (section sans couche, ou couche "
                         "avec lambda ou mu nul).")
            : QString());
    return;
  }
  // A place where water gathers, inside a layer or at the interface behind it; each one adds a gc
  // and an Ma column.
  struct TSpot {
    QString caption;
    int layer;
    bool interface;
  };
  QList<TSpot> spots;
  // A first month of 0 means there is no condensation period, and the table then has its climate
  // columns only.
  if (FGlaserSection.FirstMonth != 0)
    for (int j = 0; j < int(FGlaserSection.layers.size()); ++j) {
      const TGlaserLayer& gl = FGlaserSection.layers[size_t(j)];
      // Both tests must hold: the layer is marked for condensation inside it and has a problem
      // there. Captions count from 1, so j = 1 reads "Couche 2".
      if (gl.HaveCondensation.contains(condensationInLayer) && GlaserLayerHasProblem(gl, GlaserInLayer))
        spots.append({translated("Layer", "Couche") + u' ' + QString::number(j + 1), j, false});
      // Tested apart from the layer itself, so one layer can add two places. The interface is
      // named by the layers on both sides: j = 1 gives "Interface 2 - 3".
      if (gl.HaveCondensation.contains(condensationInInterface) &&
          GlaserLayerHasProblem(gl, GlaserAtInterface))
        spots.append({translated("Interface", "Interface") + u' ' + QString::number(j + 1) +
                          QStringLiteral(" - ") + QString::number(j + 2),
                      j, true});
    }
  // These five columns come first in this order; the rows below write to columns 0 to 4 and start
  // the places at column 5.
  QStringList headers = {
      translated("Month", "Mois"),
      translated("Interior", "Intérieur") + QStringLiteral(": ") + translated("Temperature", "T [°C]"),
      translated("Interior", "Intérieur") + QStringLiteral(": ") + translated("RelativeHumidity", "HR [%]"),
      translated("Exterior", "Extérieur") + QStringLiteral(": ") + translated("Temperature", "T [°C]"),
      translated("Exterior", "Extérieur") + QStringLiteral(": ") + translated("RelativeHumidity", "HR [%]")};
  for (const TSpot& sp : spots)
    headers << sp.caption + QStringLiteral(" gc [g/m²]") << sp.caption + QStringLiteral(" Ma [g/m²]");
  grCondensation->setColumnCount(int(headers.size()));
  grCondensation->setHorizontalHeaderLabels(headers);
  grCondensation->setRowCount(MonthsPerYear);
  auto sig3 = [](double v) { return FormatDisplayDigits(v, 3); };
  const QList<int> months = CondensationTableMonths(FGlaserSection.FirstMonth);
  {
    // The first item added to an empty list becomes current and would signal it. The handler would
    // then draw from rows that have no items yet.
    const QSignalBlocker block(cbCondMonth);
    cbCondMonth->clear();
    for (int m : months) cbCondMonth->addItem(monthName(m), m);
  }
  for (int r = 0; r < MonthsPerYear; ++r) {
    // The row follows the order of the balance, while the month number indexes the results
    // directly, without subtracting 1.
    const int m = months[r];
    const TGlaserSectionResult& mr = FGlaserSection.months[size_t(m)];
    auto* monthItem = new QTableWidgetItem(monthName(m));
    // The number is stored with the name because the row does not tell the month;
    // condensationMonth reads it back.
    monthItem->setData(Qt::UserRole, m);
    grCondensation->setItem(r, 0, monthItem);
    grCondensation->setItem(r, 1, new QTableWidgetItem(sig3(mr.TInt)));
    grCondensation->setItem(r, 2, new QTableWidgetItem(sig3(mr.HRInt * kPercent)));
    grCondensation->setItem(r, 3, new QTableWidgetItem(sig3(mr.TExt)));
    grCondensation->setItem(r, 4, new QTableWidgetItem(sig3(mr.HRExt * kPercent)));
    for (int k = 0; k < spots.size(); ++k) {
      const TGlaserLayerResult& lr = FGlaserSection.layers[size_t(spots[k].layer)].months[size_t(m)];
      const double gc = spots[k].interface ? lr.InterGc : lr.LayerGc;
      const double ma = spots[k].interface ? lr.InterMa : lr.LayerMa;
      // The results are in kg/m² and the titles in g/m²: 0.0234 becomes 23.4 and shows as 23.
      // Place k takes columns 5 + 2k and 6 + 2k, so the second place (k = 1) fills 7 and 8.
      grCondensation->setItem(r, 5 + 2 * k, new QTableWidgetItem(QString::number(std::lround(gc * 1000))));
      grCondensation->setItem(r, 6 + 2 * k, new QTableWidgetItem(QString::number(std::lround(ma * 1000))));
    }
  }
  // This text stands unless the outcome below replaces it, so it covers the remaining case of a
  // section without condensation.
  QString verdict = translated("glsrisk_never", "La section est exempt de condensation");
  const TCondensationVerdict outcome = CondensationVerdict(
      FGlaserSection.risk, GlaserSectionHasProblem(FGlaserSection, GlaserInLayerOrInterface));
  // The hint belongs to a section that dries out; it is removed first so that it does not linger
  // from the section shown before.
  laCondInfo->setToolTip(QString());
  if (outcome == TCondensationVerdict::driesOut) {
    verdict = translated("glsrisk_ok", "La section a de la condensation qui seche une fois par ans") +
              QStringLiteral(" (") +
              (dmTharmel() ? dmTharmel()->InttoMonths(FGlaserSection.FirstDryMonth)
                           : FrenchMonthName(FGlaserSection.FirstDryMonth)) +
              u')';
    laCondInfo->setToolTip(translated(
        "glsrisk_hint",
        "Vous devez verifier que la quantité d'eau condensée accumulée pendant la période de condensation\n "
        "ne "
        "dépasse pas les valeurs suivantes dans les couches voisines de la zone de condensation:\n - bois et "
        "matériaux ligneux\t3% de la masse de la couche\n - matériaux isolants\t1% du volume de la couche\n "
        "- "
        "matériaux poreux avec capacité de transport capillaire\t800 g/m²"));
  } else if (outcome == TCondensationVerdict::staysWet) {
    verdict = translated("glsrisk_ko", "La section a de la condensation qui ne seche pas");
  }
  laCondInfo->setText(verdict);
  // Only a section that stays wet gets the warning. One that dries out keeps the OK sign, with the
  // amounts still to be checked given in the tooltip.
  imGlaserWarning->setVisible(outcome == TCondensationVerdict::staysWet);
  imGlaserOK->setVisible(outcome != TCondensationVerdict::staysWet);
  grCondensation->resizeColumnsToContents();
  // The first month of the balance is the current row, of the table and of the diagram.
  {
    const QSignalBlocker block(grCondensation);
    grCondensation->setCurrentCell(0, 0);
  }
  cbCondMonth->setCurrentIndex(0);
  FCondDetailStale = true;
  // Writes the text at once if its tab is in view; otherwise the flag stays set and the text waits
  // for the tab to be chosen.
  fillCondensationDetail();
}

// An early return leaves the stale flag set, so a later call with the tab in view still writes the
// text. The tab's widget is the editor's parent, hence the comparison with parentWidget().
void TConstructionCondensationPage::fillCondensationDetail() {
  // The text dump is long: written only when its page is shown.
  if (!FCondDetailStale || pcCondensation->currentWidget() != meCondDetail->parentWidget() ||
      !FFrame.isPageShown(this))
    return;
  FCondDetailStale = false;
  meCondDetail->setPlainText(FGlaserSection.Checked ? GlaserSectionToText(FGlaserSection, 3) : QString());
}

// Returns the month number stored in the first column of the current row, or 0 when there is no
// current row or it has no item yet.
int TConstructionCondensationPage::condensationMonth() const {
  const int row = grCondensation->currentRow();
  const QTableWidgetItem* item = row >= 0 ? grCondensation->item(row, 0) : nullptr;
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

void TConstructionCondensationPage::drawCondensation() {
  if (!pbDrawCond) return;
  const int idx = rbAbscisse->currentIndex();
  // Positions 1 and 2 are tested by number; position 0 and an empty choice (-1) both draw over the
  // thickness.
  const TGlaserDrawOption opt =
      idx == 1 ? gldwopt_AirThickAsX : (idx == 2 ? gldwopt_ResistAsX : gldwopt_ThickAsX);
  const int month = condensationMonth();
  pbDrawCond->setLook(ckMinThick->isChecked(), ckDottedLines->isChecked());
  // The diagram needs a valid month, so it falls back to January when no row is current; the
  // climate labels below stay empty in that case.
  pbDrawCond->setSection(FGlaserSection, month > 0 ? month : 1, opt);
  // The month's climate beside the diagram.
  const bool shown = month > 0 && FGlaserSection.Checked;
  // A null pointer stands for nothing to show and empties all four labels, so they never keep the
  // climate of an earlier month.
  const TGlaserSectionResult* mr = shown ? &FGlaserSection.months[size_t(month)] : nullptr;
  auto sig3 = [](double v) { return FormatDisplayDigits(v, 3); };
  const QString interior = translated("Interior", "Intérieur") + QStringLiteral(": ");
  const QString exterior = translated("Exterior", "Extérieur") + QStringLiteral(": ");
  const QString t = translated("Temperature", "T [°C]") + u' ',
                hr = translated("RelativeHumidity", "HR [%]") + u' ';
  dlTInt->setText(mr ? interior + t + sig3(mr->TInt) : QString());
  dlHRInt->setText(mr ? hr + sig3(mr->HRInt * kPercent) : QString());
  dlTExt->setText(mr ? exterior + t + sig3(mr->TExt) : QString());
  dlHRExt->setText(mr ? hr + sig3(mr->HRExt * kPercent) : QString());
}
