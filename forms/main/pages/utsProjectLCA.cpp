/*
 * Builds and refreshes the page with the building's life cycle results: a targets tab with gauges,
 * a tab of charts and a grid of numbers, under two unit switches and a warning about what was left
 * out. The constructor creates the widgets once; fill() then takes the project and the colour
 * preferences and calls ShowBuildingLCA(true), which recalculates and hands the same stored output
 * to grid, targets and charts. The unit switches run ShowBuildingLCA(false), so they only divide
 * the stored results anew, while the series boxes redraw the charts alone. Charts and gauges
 * remember the input they were last drawn from and skip a redraw when it is equal. Without a
 * project the refresh methods return early, so setProject has to come before them.
 */
#include "utsProjectLCA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <cmath>

#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uHomePageState.h"
#include "uLCAArith.h"
#include "uLCALimitChart.h"
#include "uLCAUtils.h"
#include "uLCAUtilsFormat.h"
#include "uLCAUtilsWidgets.h"
#include "uLCAViewParts.h"
#include "uOrmaProject.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "udmReportLCA.h"
#include "udmTharmel.h"
#include "utsHome.h"

namespace {

// Column widths of the grid as shares of the tab's width: titles, then each indicator.
constexpr double kTitleColumnShare = 0.28;
// With four indicator columns the shares add up to the full width, 0.28 + 4 x 0.18 = 1.00. The
// grid has no horizontal scroll bar, so a change of either share or of the column count has to
// keep the sum at 1 or below.
constexpr double kIndicatorColumnShare = 0.18;
// Size of a verdict picture and of the legend swatches, pixels.
constexpr int kThumbSize = 32;
constexpr int kProjectSwatchSize = 12;
// Depth of the charts' three-dimensional view, per cent (no effect on flat charts).
constexpr int kProjectChartSlope = 30;
// Minimum heights of a result chart and of a gauge, in text lines.
constexpr int kProjectChartLines = 14;
constexpr int kGaugeLines = 10;
constexpr int kRatingBands = 6;

// Formats the values, limits and targets of the targets tab alike, by the indicator's position.
// The callers append the unit themselves, because the two target sheets use different forms of it.
QString impactText(TIndPos k, double value) {
  return FormatImpactValue(k, false, value);
}

// A verdict picture: a disc in the verdict's colour with a thumb up (good, acceptable) or down (exceeded).
QPixmap verdictPicture(TLCAVerdict verdict) {
  // Without a verdict the result is a fully transparent picture of the normal size, not a null
  // pixmap. The label then looks blank, and showVerdict still recognises it as a picture already
  // set.
  QPixmap pm(kThumbSize, kThumbSize);
  pm.fill(Qt::transparent);
  if (verdict == TLCAVerdict::none) return pm;
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(LCAColorToQColor(VerdictColor(verdict)));
  p.drawEllipse(QRectF(0.5, 0.5, kThumbSize - 1, kThumbSize - 1));
  p.setBrush(Qt::white);
  // The thumb is drawn as a triangle. With a size of 32, c is 16 and h is 8: pointing up, its tip
  // is at (16, 8) and its base runs from (8, 20) to (24, 20); pointing down, the tip is at (16,
  // 24) and the base lies at height 12.
  const double c = kThumbSize / 2.0, h = kThumbSize / 4.0;
  const bool up = verdict != TLCAVerdict::exceeded;
  const QPointF tri[] = {
      {c, up ? c - h : c + h}, {c - h, up ? c + h / 2 : c - h / 2}, {c + h, up ? c + h / 2 : c - h / 2}};
  p.drawPolygon(tri, 3);
  return pm;
}

// The verdict's picture in the label, the verdict in its "verdict" property; a label that shows that verdict
// keeps its picture (a new one would be painted again).
void showVerdict(QLabel* thumbs, TLCAVerdict verdict) {
  // The property is invalid until the first call. Without the isValid() test an unset property
  // would read as 0 and be taken for the verdict whose number is 0, which would then not be
  // recorded on the label.
  const QVariant shown = thumbs->property("verdict");
  if (shown.isValid() && shown.toInt() == int(verdict) && !thumbs->pixmap().isNull()) return;
  thumbs->setPixmap(verdictPicture(verdict));
  thumbs->setProperty("verdict", int(verdict));
}

// The view takes ownership of the chart, so the returned pointer is good for as long as the view
// lives. The minimum height follows the view's font: at 16 pixels a line, a gauge of 10 lines is
// at least 160 pixels high. The view is named after the chart, for instance tcMECOView for tcMECO.
QChart* addChartView(QWidget* parent, QLayout* layout, const QString& name, int lines) {
  auto* chart = new QChart;
  chart->setObjectName(name);
  auto* view = new QChartView(chart, parent);
  view->setObjectName(name + QStringLiteral("View"));
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumHeight(view->fontMetrics().height() * lines);
  layout->addWidget(view);
  return chart;
}

QLabel* addLabel(QWidget* parent, const QString& name, const QString& text = QString()) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// A band panel of the SNBS rating: six children named like the panel followed by the band number.
QWidget* bandPanel(QWidget* parent, const QString& name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (int band = 1; band <= kRatingBands; ++band) {
    auto* l = addLabel(panel, name + QString::number(band), QString::number(band));
    l->setAlignment(Qt::AlignCenter);
    // A label does not paint its palette background by default; without this a colour given to a
    // band through its palette would not be seen.
    l->setAutoFillBackground(true);
    row->addWidget(l);
  }
  // The strip starts hidden. It is handed to DisplayLimitGauge together with its gauge, since the
  // two have to match.
  panel->hide();
  return panel;
}

}  // namespace

TtsProjectLCA::TtsProjectLCA(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tsProjectLCA"));
  if (auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel())) FPrefs = dm->LCAprefs();
  // The layout has to be installed before buildTitle(), which fetches it through layout() and adds
  // the title row and the warning to it. Because that happens before the tab widget is added, both
  // stand above the tabs.
  auto* layout = new QVBoxLayout(this);
  buildTitle();
  pcProjLifeCycle = new QTabWidget(this);
  pcProjLifeCycle->setObjectName(QStringLiteral("pcProjLifeCycle"));
  pcProjLifeCycle->setTabPosition(QTabWidget::West);
  // The order of these three calls fixes the tab positions, and Relabel() finds the captions by
  // position. The empty captions given here are filled by Relabel() at the end of the constructor.
  pcProjLifeCycle->addTab(buildTargetsTab(), QString());
  pcProjLifeCycle->addTab(buildChartsTab(), QString());
  pcProjLifeCycle->addTab(buildGridTab(), QString());
  layout->addWidget(pcProjLifeCycle, 1);
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
  // Runs after the form's translation, so that the texts chosen by code (tab captions, registered
  // labels, grid titles) are the ones left standing.
  Relabel();
}

TtsProjectLCA::~TtsProjectLCA() = default;

void TtsProjectLCA::buildTitle() {
  auto* top = new QWidget(this);
  top->setObjectName(QStringLiteral("paProjLCATop"));
  auto* row = new QHBoxLayout(top);
  row->setContentsMargins(0, 0, 0, 0);
  auto* title = addLabel(top, QStringLiteral("la__ProjLCATitle"), QStringLiteral("Ecobilan du bâtiment"));
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  row->addWidget(title, 1);
  ckByM2 = new QCheckBox(QStringLiteral("Impacts /m2 SRE"), top);
  ckByM2->setObjectName(QStringLiteral("ckProj__ImpactsByM2SRE"));
  ckByYear = new QCheckBox(QStringLiteral("Impacts/an"), top);
  ckByYear->setObjectName(QStringLiteral("ckProj__ImpactsByYear"));
  row->addWidget(ckByM2);
  row->addWidget(ckByYear);
  // The cast relies on the constructor having installed a QVBoxLayout; another kind of layout
  // there would make this cast, and the one for the warning label below, invalid.
  static_cast<QVBoxLayout*>(layout())->addWidget(top);
  // What the last calculation left out, in red, so that totals without them are not taken for the building's.
  laLCALeftOut = addLabel(this, QStringLiteral("laLCALeftOut"));
  laLCALeftOut->setWordWrap(true);
  // The text is made of several lines joined by line breaks and contains problem messages. As
  // plain text the breaks are kept, and characters such as < in a message are not read as markup.
  laLCALeftOut->setTextFormat(Qt::PlainText);
  QPalette warn = laLCALeftOut->palette();
  warn.setColor(QPalette::WindowText, Qt::red);
  laLCALeftOut->setPalette(warn);
  laLCALeftOut->hide();
  static_cast<QVBoxLayout*>(layout())->addWidget(laLCALeftOut);
  // The switches change only the divisor and the units, so the stored results are shown again
  // without a new calculation.
  for (QCheckBox* c : {ckByM2, ckByYear})
    connect(c, &QCheckBox::toggled, this, [this] { ShowBuildingLCA(false); });
}

QWidget* TtsProjectLCA::buildTargetsTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("tsProjLCAHome"));
  auto* v = new QVBoxLayout(tab);
  auto* top = new QWidget(tab);
  top->setObjectName(QStringLiteral("paLCALimitsTop"));
  auto* topRow = new QHBoxLayout(top);
  topRow->setContentsMargins(0, 0, 0, 0);
  // The home page's choice is named cbLimits and the project page's cbLimits__1.
  cbLimits = new QComboBox(top);
  cbLimits->setObjectName(QStringLiteral("cbLimits__2"));
  auto* limitsLabel = new QLabel(QStringLiteral("Valeurs limites"), top);
  limitsLabel->setObjectName(QStringLiteral("la__LimitTargetValues__2"));
  limitsLabel->setBuddy(cbLimits);
  topRow->addWidget(limitsLabel);
  topRow->addWidget(cbLimits);
  // The activated signal comes only from a choice by the user, not from entries set by code, so
  // fillLimits() cannot trigger it. The page does not store the choice: it emits the box and
  // leaves the writing to the receiver.
  connect(cbLimits, &QComboBox::activated, this, [this] { emit limitsChosen(cbLimits); });
  laWarningZones = addLabel(top, QStringLiteral("laWarningZones"));
  laWarningZones->setWordWrap(true);
  topRow->addWidget(laWarningZones, 1);
  v->addWidget(top);

  pcProjectLimits = new QStackedWidget(tab);
  pcProjectLimits->setObjectName(QStringLiteral("pcProjectLimits"));
  v->addWidget(pcProjectLimits, 1);

  // Minergie-ECO and SNBS: one group per indicator with the project's value, the two limits, the verdict
  // and the gauge with its rating bands.
  tsProjectLimitsMECO = new QWidget;
  tsProjectLimitsMECO->setObjectName(QStringLiteral("tsProjectLimitsMECO"));
  auto* meco = new QVBoxLayout(tsProjectLimitsMECO);
  // Lays out one indicator in a grid: captions and values in columns 0 and 1, the verdict picture
  // in column 2 across the three rows, and the gauge with the band strip under it in column 3,
  // which takes the spare width. The abbreviation ends or enters the object names, so NRE gives
  // laTotalNRE, laLimitNRE1 and paSNBS_NRE.
  const auto mecoGroup = [&](MecoIndicator& i, const char* abr, const QString& chart) {
    const QString a = QString::fromLatin1(abr);
    i.group = new QGroupBox(tsProjectLimitsMECO);
    i.group->setObjectName(QStringLiteral("gbLimitsMECO") + a);
    auto* g = new QGridLayout(i.group);
    g->addWidget(codeLabel(i.group, QStringLiteral("laProjectValue") + a, "ProjectValue", "Projet :"), 0, 0);
    i.total = addLabel(i.group, QStringLiteral("laTotal") + a);
    g->addWidget(i.total, 0, 1);
    g->addWidget(codeLabel(i.group, QStringLiteral("laLimitCaption1") + a, "Limit1", "Limite 1:"), 1, 0);
    i.limit1 = addLabel(i.group, QStringLiteral("laLimit") + a + QStringLiteral("1"));
    g->addWidget(i.limit1, 1, 1);
    g->addWidget(codeLabel(i.group, QStringLiteral("laLimitCaption2") + a, "Limit2", "Limite 2:"), 2, 0);
    i.limit2 = addLabel(i.group, QStringLiteral("laLimit") + a + QStringLiteral("2"));
    g->addWidget(i.limit2, 2, 1);
    i.thumbs = addLabel(i.group, QStringLiteral("imThumbs") + a);
    i.thumbs->setFixedSize(kThumbSize, kThumbSize);
    g->addWidget(i.thumbs, 0, 2, 3, 1, Qt::AlignCenter);
    auto* box = new QVBoxLayout;
    i.gauge = addChartView(i.group, box, chart, kGaugeLines);
    i.bands = bandPanel(i.group, QStringLiteral("paSNBS_") + a);
    box->addWidget(i.bands);
    g->addLayout(box, 0, 3, 3, 1);
    g->setColumnStretch(3, 1);
    meco->addWidget(i.group);
  };
  mecoGroup(FMecoNRE, "NRE", QStringLiteral("tcMECO"));
  mecoGroup(FMecoGWP, "GWP", QStringLiteral("tcSNBCH"));
  meco->addStretch(1);
  pcProjectLimits->addWidget(tsProjectLimitsMECO);

  // SIA 2040: construction, operation and total per indicator, each with its target and gauge.
  tsProjectLimitsSIA2040 = new QWidget;
  tsProjectLimitsSIA2040->setObjectName(QStringLiteral("tsProjectLimitsSIA2040"));
  auto* sia = new QVBoxLayout(tsProjectLimitsSIA2040);
  // Lays out one indicator in three columns, for construction, operation and total; each has its
  // caption, the target caption, the target value and the gauge from top to bottom. The
  // abbreviation comes in two spellings: capitals for the title and the verdict picture, lower
  // case for the other names, such as laLimit2040nreConst.
  const auto siaGroup = [&](Sia2040Indicator& i, const char* abr, const char* lower,
                            const std::array<QString, 3>& charts) {
    const QString a = QString::fromLatin1(lower);
    i.group = new QGroupBox(QString::fromLatin1(abr), tsProjectLimitsSIA2040);
    i.group->setObjectName(QStringLiteral("gb2040") + a);
    auto* g = new QGridLayout(i.group);
    const char* captions[][2] = {
        {"Construction", "Construction"}, {"Exploitation", "Exploitation"}, {"Total", "Total"}};
    // Captions, value labels, name suffixes and gauges run in parallel, so index c has to mean the
    // same part in each of them. These are addresses of the struct's pointers, which lets the loop
    // store each new label in its own member.
    QLabel** values[] = {&i.construction, &i.operation, &i.total};
    const char* suffix[] = {"Const", "Expl", "Total"};
    for (int c = 0; c < 3; ++c) {
      const QString part = QString::fromLatin1(suffix[c]) + a;
      g->addWidget(codeLabel(i.group, QStringLiteral("laCaption") + part, captions[c][0], captions[c][1]), 0,
                   c);
      g->addWidget(
          codeLabel(i.group, QStringLiteral("laTargetCaption") + part, "TargetValue", "Valeur cible :"), 1,
          c);
      *values[c] = addLabel(i.group, QStringLiteral("laLimit2040") + a + QString::fromLatin1(suffix[c]));
      g->addWidget(*values[c], 2, c);
      auto* box = new QVBoxLayout;
      i.gauges[std::size_t(c)] = addChartView(i.group, box, charts[std::size_t(c)], kGaugeLines);
      g->addLayout(box, 3, c);
    }
    i.thumbs = addLabel(i.group, QStringLiteral("imThumbs2040_") + QString::fromLatin1(abr));
    i.thumbs->setFixedSize(kThumbSize, kThumbSize);
    g->addWidget(i.thumbs, 0, 3, 4, 1, Qt::AlignCenter);
    sia->addWidget(i.group);
  };
  siaGroup(
      F2040NRE, "NRE", "nre",
      {QStringLiteral("tc2040nreConst"), QStringLiteral("tc2040nreExpl"), QStringLiteral("tc2040nreTot")});
  siaGroup(
      F2040GWP, "GWP", "gwp",
      {QStringLiteral("tc2040gwpConst"), QStringLiteral("tc2040gwpExpl"), QStringLiteral("tc2024gwptot")});
  sia->addStretch(1);
  pcProjectLimits->addWidget(tsProjectLimitsSIA2040);

  tsProjectLimitsNone = new QWidget;
  tsProjectLimitsNone->setObjectName(QStringLiteral("tsProjectLimitsNone"));
  pcProjectLimits->addWidget(tsProjectLimitsNone);
  // The empty page is in front until a norm with a target sheet is shown. A later change to a norm
  // without targets does not come back to it; UpdateTargetsTabVisibility hides the whole tab
  // instead.
  pcProjectLimits->setCurrentWidget(tsProjectLimitsNone);

  // In SNBS mode the band strip lines up with the drawn gauge: laid out again when the gauge is resized.
  for (QChart* c : {FMecoNRE.gauge, FMecoGWP.gauge})
    if (c->scene())
      for (QGraphicsView* view : c->scene()->views()) view->installEventFilter(this);
  return tab;
}

// Creates a box with its legend and registers it in FSeries; the group keeps the index, which
// stays valid when the list grows, where a pointer to an element would not. The colour is a
// pointer to a member of the preferences, so a redraw reads the current colour. A total has to be
// the last box added to its group, because ShowBuildingLCAChart looks for it there. The plain
// function pointer allows only lambdas without captures.
void TtsProjectLCA::addSeriesBox(SeriesGroup& group, const char* name, const char* caption,
                                 TLCAImpacts (*of)(const TLCAOutput&), int TLCAPrefs::*colour, bool total) {
  QWidget* parent = group.group ? static_cast<QWidget*>(group.group) : this;
  SeriesBox s;
  const QString n = QString::fromLatin1(name);
  s.box = new QCheckBox(QString::fromUtf8(caption), parent);
  s.box->setObjectName(QStringLiteral("ck__") + n);
  // Parts start ticked and the total unticked, since a ticked total locks the parts of its group.
  // The state is set before the connection below, so building the page draws nothing.
  s.box->setChecked(!total);
  // The legend picture is named like the box with "im" in place of "ck__".
  s.legend = addLabel(parent, QStringLiteral("im") + n.left(1).toUpper() + n.mid(1));
  s.legend->setFixedSize(kProjectSwatchSize, kProjectSwatchSize);
  s.of = of;
  s.colour = colour;
  s.total = total;
  group.boxes.append(int(FSeries.size()));
  FSeries.append(s);
  connect(s.box, &QCheckBox::toggled, this, [this] { ShowBuildingLCAChart(); });
}

namespace {

// A column of controls that scrolls up and down, as wide as its controls need (in any language).
class TColumnScroll : public QScrollArea {
 public:
  // The horizontal bar is switched off, so the area itself has to be wide enough: the Minimum
  // policy forbids the layout to go below the width in sizeHint(). The column has to be set before
  // either size hint is asked for, as both read widget().
  TColumnScroll(QWidget* column, QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    setWidget(column);
    column->installEventFilter(this);
  }
  // The scroll bar's width is added at all times, so its appearance does not cover part of the
  // column: a column of 200 pixels and a bar of 16 ask for 216. The height stays that of an
  // ordinary scroll area, which lets the page become lower than the column.
  QSize minimumSizeHint() const override {
    return {widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width(),
            QScrollArea::minimumSizeHint().height()};
  }
  // The preferred height is the column's full height, so nothing scrolls while there is room for
  // it.
  QSize sizeHint() const override { return {minimumSizeHint().width(), widget()->sizeHint().height()}; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // New texts (another language) change the width the column needs.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    // The base class has to see the event too, since QScrollArea watches its widget through the
    // same filter to keep the scroll range up to date.
    return QScrollArea::eventFilter(watched, event);
  }
};

}  // namespace

QWidget* TtsProjectLCA::buildChartsTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("tsProjLCACharts"));
  auto* h = new QHBoxLayout(tab);
  auto* chartsBox = new QWidget(tab);
  chartsBox->setObjectName(QStringLiteral("paProjLCACharts"));
  auto* grid = new QGridLayout(chartsBox);
  grid->setContentsMargins(0, 0, 0, 0);
  // Charts fill two columns row by row: k = 0 goes to row 0, column 0, k = 1 to row 0, column 1,
  // and k = 2 to row 1, column 0. The object names count from 1, so k = 0 is tcBatPhases1.
  for (int k = 0; k < LCAIndCount; ++k) {
    auto* cell = new QVBoxLayout;
    FCharts[std::size_t(k)] =
        addChartView(chartsBox, cell, QStringLiteral("tcBatPhases%1").arg(k + 1), kProjectChartLines);
    grid->addLayout(cell, k / 2, k % 2);
  }
  h->addWidget(chartsBox, 1);

  auto* side = new QVBoxLayout;
  // With a name this makes a group box whose own tick switches all its series. With null it leaves
  // the group box null, which ShowBuildingLCAChart reads as a group that is switched on and has no
  // total.
  const auto group = [&](const char* name, const char* caption) {
    SeriesGroup g;
    if (name) {
      g.group = new QGroupBox(QString::fromUtf8(caption), tab);
      g.group->setObjectName(QString::fromLatin1(name));
      g.group->setCheckable(true);
      g.group->setChecked(true);
      connect(g.group, &QGroupBox::toggled, this, [this] { ShowBuildingLCAChart(); });
    }
    return g;
  };
  using O = const TLCAOutput&;
  SeriesGroup constr = group("gb__ConstrElements", "Eléments de construction");
  addSeriesBox(
      constr, "Manufacturing", "Fabrication", [](O o) { return o.impPhases.impManufacturing; },
      &TLCAPrefs::colManufacturing, false);
  addSeriesBox(
      constr, "Replacement", "Remplacement", [](O o) { return o.impPhases.impReplacement; },
      &TLCAPrefs::colReplacement, false);
  addSeriesBox(
      constr, "Elimination", "Elimination", [](O o) { return o.impPhases.impElimination; },
      &TLCAPrefs::colElimination, false);
  addSeriesBox(
      constr, "Transport", "Transport", [](O o) { return o.impPhases.impTransport; },
      &TLCAPrefs::colTransport, false);
  // Added last in the group and marked as a total; ShowBuildingLCAChart depends on both. The same
  // holds for the totals of the technical and energy groups.
  addSeriesBox(
      constr, "TotalElements", "Total", [](O o) { return o.impPhases.impTotal; },
      &TLCAPrefs::colTotalMaterials, true);
  SeriesGroup tec = group("gb__Technical", "Installations techniques");
  addSeriesBox(
      tec, "tecProduction", "Production", [](O o) { return o.impEquipment.impProduction; },
      &TLCAPrefs::colTecProd, false);
  addSeriesBox(
      tec, "tecDistribDiff", "Distrib. & diffusion", [](O o) { return o.impEquipment.impDistribution; },
      &TLCAPrefs::colTecDistrib, false);
  addSeriesBox(
      tec, "tecSanitary", "Install.santaires", [](O o) { return o.impEquipment.impSanitary; },
      &TLCAPrefs::colTecSanitary, false);
  addSeriesBox(
      tec, "tecElectrical", "Install.électriques", [](O o) { return o.impEquipment.impElectrical; },
      &TLCAPrefs::colTecElectrical, false);
  addSeriesBox(
      tec, "tecVentilation", "Ventilation", [](O o) { return o.impEquipment.impVentilation; },
      &TLCAPrefs::colTecVentilation, false);
  addSeriesBox(
      tec, "tecPV", "Solaire PV", [](O o) { return o.impEquipment.impPV; }, &TLCAPrefs::colTecPV, false);
  addSeriesBox(
      tec, "tecSTC", "Solaire thermique", [](O o) { return o.impEquipment.impSTC; }, &TLCAPrefs::colTecSTC,
      false);
  addSeriesBox(
      tec, "TotalTechnical", "Total", [](O o) { return o.impEquipment.impTotal; },
      &TLCAPrefs::colTotalTechnical, true);
  SeriesGroup energy = group("gb__EnergyName", "Energie");
  addSeriesBox(
      energy, "energyHeating", "Chauffage", [](O o) { return o.impEnergy.impHeating; },
      &TLCAPrefs::colEnergyHeating, false);
  addSeriesBox(
      energy, "energyDHW", "Eau chaude", [](O o) { return o.impEnergy.impDHW; }, &TLCAPrefs::colEnergyDHW,
      false);
  addSeriesBox(
      energy, "energyCooling", "Climatisation", [](O o) { return o.impEnergy.impCooling; },
      &TLCAPrefs::colEnergyCooling, false);
  addSeriesBox(
      energy, "energyLighting", "Eclairage", [](O o) { return o.impEnergy.impLighting; },
      &TLCAPrefs::colEnergyLighting, false);
  addSeriesBox(
      energy, "energyVentilation", "Ventilation", [](O o) { return o.impEnergy.impVentilation; },
      &TLCAPrefs::colEnergyVentilation, false);
  addSeriesBox(
      energy, "energyEquipment", "Equipements divers", [](O o) { return o.impEnergy.impEquipment; },
      &TLCAPrefs::colEnergyEquipment, false);
  addSeriesBox(
      energy, "TotalEnergy", "Total", [](O o) { return o.impEnergy.impTotal; }, &TLCAPrefs::colTotalEnergy,
      true);
  SeriesGroup excavations = group(nullptr, nullptr);
  auto* excavationsBox = new QWidget(tab);
  excavationsBox->setObjectName(QStringLiteral("gb__Excavations"));
  addSeriesBox(
      excavations, "Excavations", "Excavations", [](O o) { return o.impPrepWork.impTotal; },
      &TLCAPrefs::colExcavations, false);
  FSeries.last().box->setChecked(true);
  // The groups are copied here, so their boxes have to be added before this line; a box added to
  // one of the local variables afterwards would be neither laid out nor drawn. The order is also
  // the order in which the series reach the charts.
  FGroups = {constr, tec, energy, excavations};

  for (const SeriesGroup& g : FGroups) {
    auto* gl = new QGridLayout;
    for (int row = 0; row < g.boxes.size(); ++row) {
      const SeriesBox& s = FSeries[g.boxes[row]];
      // Boxes of a named group already have their group box as parent. The excavations box was
      // created with the page as parent and is moved into its own frame here, and its legend
      // follows it on the next line.
      s.box->setParent(g.group ? static_cast<QWidget*>(g.group) : excavationsBox);
      s.legend->setParent(s.box->parentWidget());
      gl->addWidget(s.legend, row, 0);
      gl->addWidget(s.box, row, 1);
    }
    gl->setColumnStretch(1, 1);
    if (g.group) {
      g.group->setLayout(gl);
      side->addWidget(g.group);
    } else {
      gl->setContentsMargins(0, 0, 0, 0);
      excavationsBox->setLayout(gl);
      side->addWidget(excavationsBox);
    }
  }

  auto* options = new QGroupBox(QStringLiteral("Options d'affichage"), tab);
  options->setObjectName(QStringLiteral("grpMe__DisplayOptions"));
  auto* ol = new QVBoxLayout(options);
  rbSeparated = new QRadioButton(QStringLiteral("Séparés"), options);
  rbSeparated->setObjectName(QStringLiteral("rbProjPhases__Separated"));
  rbStacked = new QRadioButton(QStringLiteral("Empilés"), options);
  rbStacked->setObjectName(QStringLiteral("rbProjPhases__Stacked"));
  rbPie = new QRadioButton(QStringLiteral("Camembert"), options);
  rbPie->setObjectName(QStringLiteral("rbProjPhases__Pie"));
  rbSeparated->setChecked(true);
  ckShowValues = new QCheckBox(QStringLiteral("Afficher les valeurs"), options);
  ckShowValues->setObjectName(QStringLiteral("ckProjPhases__ShowValues"));
  ck3D = new QCheckBox(QStringLiteral("3D"), options);
  ck3D->setObjectName(QStringLiteral("ckProjPhases__3D"));
  for (QWidget* w : std::initializer_list<QWidget*>{rbSeparated, rbStacked, rbPie, ckShowValues, ck3D})
    ol->addWidget(w);
  // A change of choice toggles two buttons, one off and one on; reacting only to the one switched
  // on draws the charts once.
  for (QRadioButton* r : {rbSeparated, rbStacked, rbPie})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) ShowBuildingLCAChart();
    });
  for (QCheckBox* c : {ckShowValues, ck3D})
    connect(c, &QCheckBox::toggled, this, [this] { ShowBuildingLCAChart(); });
  side->addWidget(options);
  auto* print = new QPushButton(QStringLiteral("Imprimer"), tab);
  print->setObjectName(QStringLiteral("bbProjPhases__Print"));
  // The page only announces the wish to print; the receiver can get the chart objects through
  // charts().
  connect(print, &QPushButton::clicked, this, &TtsProjectLCA::printChartsRequested);
  side->addWidget(print);
  side->addStretch(1);
  // The series and the options scroll when the page is too low for all of them, rather than being pressed
  // flat.
  auto* sideBox = new QWidget;
  sideBox->setObjectName(QStringLiteral("paProjLCASeries"));
  sideBox->setLayout(side);
  h->addWidget(new TColumnScroll(sideBox, tab));
  return tab;
}

QWidget* TtsProjectLCA::buildGridTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("tsProjLCANum"));
  auto* v = new QVBoxLayout(tab);
  gdProjLCANum = new QTableWidget(ProjectLCAGridRows, ProjectLCAGridColumns, tab);
  gdProjLCANum->setObjectName(QStringLiteral("gdProjLCANum"));
  gdProjLCANum->horizontalHeader()->hide();
  gdProjLCANum->verticalHeader()->hide();
  gdProjLCANum->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gdProjLCANum->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  gdProjLCANum->setWordWrap(false);
  // An empty building is enough here, as only the titles and background colours of the rows are
  // wanted. Grid row 0 holds the headings, so grid row r belongs to rows[r - 1], here and wherever
  // else the grid is filled.
  const QList<TLCAGridRow> rows = ProjectLCAGridRowsOf(TLCABuilding{});
  for (int r = 0; r < ProjectLCAGridRows; ++r) {
    const QColor background = r == 0 ? palette().color(QPalette::Button)
                              : *rows[r - 1].background
                                  ? LCAColorToQColor(HexToColor(QString::fromLatin1(rows[r - 1].background)))
                                  : QColor(Qt::white);
    for (int c = 0; c < ProjectLCAGridColumns; ++c) {
      // An item is created for each cell once. Relabel() uses item(r, 0) without a null test and
      // depends on this.
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignCenter);
      item->setBackground(background);
      item->setForeground(Qt::black);
      gdProjLCANum->setItem(r, c, item);
    }
  }
  v->addWidget(gdProjLCANum, 1);
  auto* exportButton = new QPushButton(QStringLiteral("Exporter"), tab);
  exportButton->setObjectName(QStringLiteral("bbProjLCANum__Export"));
  connect(exportButton, &QPushButton::clicked, this, [this] { ExportStringGridToCSV(gdProjLCANum); });
  v->addWidget(exportButton, 0, Qt::AlignLeft);
  gdProjLCANum->viewport()->installEventFilter(this);
  return tab;
}

// Serves two kinds of watched widgets: the grid's viewport, whose columns are fitted to the new
// width, and the gauge views, which matter only under the SNBS threshold. The targets come from
// the stored output, without a calculation. FInTargets is tested because showing the targets can
// itself resize a gauge. The event is passed on in either case, so the widget still handles its
// own resize.
bool TtsProjectLCA::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == gdProjLCANum->viewport()) {
      resizeGridColumns();
    } else if (!FInTargets && FProject && FProject->LCACalcOpts().threshold == limSNBS) {
      // The band strip follows the gauge's new plot area.
      ShowLCATargets(FProject->LCABuilding().output, GetProjectDivisor());
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Each width is rounded by itself: a viewport of 1000 pixels gives 280 for the titles and 180 for
// each indicator. Other widths may leave the sum a pixel or so away from the viewport's.
void TtsProjectLCA::resizeGridColumns() {
  const int w = gdProjLCANum->viewport()->width();
  gdProjLCANum->setColumnWidth(0, int(std::lround(w * kTitleColumnShare)));
  for (int c = 1; c < ProjectLCAGridColumns; ++c)
    gdProjLCANum->setColumnWidth(c, int(std::lround(w * kIndicatorColumnShare)));
}

TLCACharts TtsProjectLCA::charts() const {
  return FCharts;
}

TLCAUnitSwitches TtsProjectLCA::units() const {
  return {ckByM2->isChecked(), ckByYear->isChecked()};
}

// Gives 1 without a project, which leaves values as they are. The grid takes its divisor from
// ProjectLCAUnitView, called with the same switches, area and period; the two have to agree, or
// grid and charts would show different figures for one result.
double TtsProjectLCA::GetProjectDivisor() const {
  if (!FProject) return 1;
  return ProjectLCADivisor(units(), double(FProject->sRef()), FProject->bls());
}

// Besides creating the label it records the text's identifier and default in FCodeLabels, from
// which Relabel() sets the text again after a change of language. A caption made with addLabel
// directly is not renewed that way.
QLabel* TtsProjectLCA::codeLabel(QWidget* parent, const QString& name, const char* id,
                                 const char* defaultText) {
  QLabel* l = addLabel(parent, name, translated(id, defaultText));
  FCodeLabels.append({l, id, defaultText});
  return l;
}

// Sets the texts that code chooses, and needs no project, so the constructor can call it. The
// captions are indexed by tab position: a tab added in the constructor needs an entry at the same
// place in this array, or the loop would read past its end.
void TtsProjectLCA::Relabel() {
  const char* tabs[][2] = {
      {"ProjLCATargets", "Objectifs"}, {"ProjLCAChart", "Graphique"}, {"ProjLCAValues", "Valeurs"}};
  // A tab bar given its own text lays its tabs out and paints again: texts are set when they change.
  for (int i = 0; i < pcProjLifeCycle->count(); ++i) {
    const QString text = translated(tabs[i][0], tabs[i][1]);
    if (pcProjLifeCycle->tabText(i) != text) pcProjLifeCycle->setTabText(i, text);
  }
  for (const CodeLabel& c : FCodeLabels) c.label->setText(translated(c.id, c.defaultText));
  const QList<TLCAGridRow> rows = ProjectLCAGridRowsOf(TLCABuilding{});
  for (int r = 1; r < ProjectLCAGridRows; ++r)
    gdProjLCANum->item(r, 0)->setText(translatedNM(rows[r - 1].titleId, rows[r - 1].titleDefault));
  SetLCAGridTitles(gdProjLCANum, 1, ProjectLCAHeadings(dmLCA(), units()));
}

// Builds again the texts that mix words with project data, such as the warnings, the limits and
// the units. The stored output is used; nothing is calculated.
void TtsProjectLCA::afterTranslate() {
  Relabel();
  if (!FProject) return;
  UpdateZonesWarning();
  ShowLeftOutWarning();
  ShowLCATargets(FProject->LCABuilding().output, GetProjectDivisor());
}

void TtsProjectLCA::ShowLeftOutWarning() {
  if (!FProject) return;
  // Shows one introductory sentence and then one line for each problem. With no problems the label
  // is hidden and emptied, so an earlier warning does not stay behind.
  const QStringList problems = BuildingLCAProblems(*FProject);
  laLCALeftOut->setVisible(!problems.isEmpty());
  laLCALeftOut->setText(problems.isEmpty()
                            ? QString()
                            : translated("LCALeftOutWarning",
                                         "Les totaux ci-dessous sont calculés sans ce qui suit; le "
                                         "rapport d'écobilan le signale:") +
                                  u'\n' + problems.join(u'\n'));
}

void TtsProjectLCA::UpdateZonesWarning() {
  if (!FProject) return;
  // The first case that applies wins: zones that do not belong to the norm but are counted are
  // reported before zones that are left aside. If neither applies the text stays empty, which
  // replaces an earlier warning.
  QString warning;
  if (FProject->HasZoneNotValidForLCA())
    warning = translated(
        "WarningZonesNotValid",
        "Certaines zones ne comptent pas pour la norme *calcnorm* et sont quand même prises en compte");
  else if (FProject->DoesNotIncludeAllZonesForLCA())
    warning = translated("WarningNotAllZones",
                         "Certaines zones ne comptent pas pour la norme *calcnorm* et sont laissées de côté");
  laWarningZones->setText(ZonesWarningText(warning, GetCalcNormName(FProject->LCACalcNorm())));
}

void TtsProjectLCA::fill() {
  auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
  if (!dm) return;
  // The preferences are read again at each fill, so changed colours reach the charts. They and the
  // project have to be set before ShowBuildingLCA, which draws from both.
  FPrefs = dm->LCAprefs();
  setProject(dm->project());
  ShowBuildingLCA(true);
}

// Uses the list builder of the home page, so both boxes offer the same thresholds for the project
// and data version. It dereferences the project without a test; ShowBuildingLCA has checked it
// before calling.
void TtsProjectLCA::fillLimits() {
  auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
  const THomePageLists lists = HomePageListsOf(*FProject, dm ? dm->LCAGetDataVersion() : 0);
  const QSignalBlocker block(cbLimits);
  // The same choices (every refresh of an unchanged project) keep their entries.
  FillChoiceBox(cbLimits, lists.thresholds, lists.thresholdIndex);
}

// Refreshes the whole page. The result is that of the calculation: true when none was asked for,
// false without a project. A calculation that fails does not stop the display; the page then shows
// what the project's output holds, with the warning above it.
bool TtsProjectLCA::ShowBuildingLCA(bool recalculate) {
  if (!FProject) return false;
  fillLimits();
  UpdateTargetsTabVisibility();
  UpdateZonesWarning();
  bool ok = true;
  if (recalculate) ok = FProject->CalcLCA(-1);
  // Has to follow the calculation, because it reports what that calculation left out.
  ShowLeftOutWarning();
  // Sent after the calculation and before this page shows its values, so directly connected
  // receivers already find the new results in the project. It is also sent when only the units
  // changed; the argument tells the two apart.
  emit buildingRecalculated(recalculate);
  const TLCAUnitView view = ProjectLCAUnitView(dmLCA(), units(), double(FProject->sRef()), FProject->bls());
  const double x = view.divisor;
  fillGrid(view);
  ShowLCATargets(FProject->LCABuilding().output, x);
  ShowBuildingLCAChart();
  return ok;
}

void TtsProjectLCA::fillGrid(const TLCAUnitView& view) {
  // Headings and values after the same switches (one view of them).
  Relabel();
  SetLCAGridTitles(gdProjLCANum, 1, view.headings);
  const QList<TLCAGridRow> rows = ProjectLCAGridRowsOf(FProject->LCABuilding());
  for (int r = 1; r < ProjectLCAGridRows; ++r)
    FillImpactGridRow(gdProjLCANum, rows[r - 1].impacts, r, view.divisor, 1, -1);
}

void TtsProjectLCA::ShowBuildingLCAChart() {
  if (!FProject) return;
  const TLCAOutput& out = FProject->LCABuilding().output;
  const double x = GetProjectDivisor();
  TTabImpactGraphique records;
  for (const SeriesGroup& g : FGroups) {
    const bool groupOn = !g.group || g.group->isChecked();
    const SeriesBox& totalBox = FSeries[g.boxes.last()];
    // A ticked total takes the place of its parts, so that the same impacts are not drawn twice,
    // once as parts and once as their sum. The excavations have no group box and no total, so this
    // is false for them.
    const bool totalChecked = g.group && totalBox.total && totalBox.box->isChecked();
    for (int i : g.boxes) {
      SeriesBox& s = FSeries[i];
      const TLCAImpacts v = s.of(out);
      const bool empty = SameImpacts(v, TLCAImpacts{});
      // With the total of the construction elements ticked, Fabrication and the other parts are
      // disabled and left out of the charts but keep their ticks; unticking the total brings the
      // same selection back. A series whose impacts are all zero is disabled as well, and so are
      // those of a group that is switched off.
      const bool enabled = !empty && groupOn && (s.total || !totalChecked);
      s.box->setEnabled(enabled);
      const bool drawn = enabled && s.box->isChecked();
      s.legend->setVisible(drawn);
      // The legend is painted again only if its colour differs from the one it was last painted
      // in, which happens on the first pass and after a change of preferences.
      if (s.swatch != FPrefs.*(s.colour)) {
        PaintColorSwatch(s.legend, FPrefs.*(s.colour), Qt::SolidPattern);
        s.swatch = FPrefs.*(s.colour);
      }
      if (drawn)
        AddImpactGraphique(records, DivideImpacts(v, x), FPrefs.*(s.colour), Qt::SolidPattern, 0,
                           s.box->text(), false);
    }
  }
  TChartParams params;
  params.chartType = rbStacked->isChecked() ? TChartTypes::stacked
                     : rbPie->isChecked()   ? TChartTypes::pie
                                            : TChartTypes::side;
  params.showValues = ckShowValues->isChecked() ? 1 : 0;
  params.d3 = ck3D->isChecked();
  params.slope = kProjectChartSlope;
  params.bym2 = ckByM2->isChecked();
  params.byYear = ckByYear->isChecked();
  // The records were already divided by x when they were added above. Any other divisor here would
  // divide the values a second time.
  params.divisor = 1;
  params.dico = dmLCA() ? dmLCA()->dico() : nullptr;
  const TLCAIndicators indicators = dmLCA() ? dmLCA()->currentIndicators() : TLCAIndicators{};
  // A refresh that gives the charts what they show leaves them as they are (no new series and axes to lay
  // out and paint).
  TImpactChartsInput input = ImpactChartsInputOf(indicators, records, params);
  // FChartsShown is empty until the charts have been drawn once, so the first pass always draws.
  // Whatever influences the drawing has to be part of this input; a setting left out of it would
  // change without the charts following.
  if (FChartsShown && *FChartsShown == input) return;
  DisplayImpactCharts(FCharts, indicators, records, params);
  FChartsShown = std::move(input);
}

// The callers pass the project's value as c, the target as b and the limit as a. The last input is
// kept for each gauge under its chart pointer, and an equal input leaves the gauge untouched. A
// null bandPanel means a gauge without rating bands. The project has to be set.
void TtsProjectLCA::showGauge(QChart* gauge, const QString& title, double c, double b, double a,
                              TLCAThreshold threshold, QWidget* bandPanel) {
  const int studyPeriod = FProject->bls();
  const double refArea = double(FProject->sRef());
  TLimitGaugeInput input =
      LimitGaugeInputOf(gauge, title, studyPeriod, c, b, a, refArea, threshold, bandPanel);
  const auto shown = FGaugesShown.constFind(gauge);
  if (shown != FGaugesShown.cend() && *shown == input) return;
  DisplayLimitGauge(gauge, title, studyPeriod, c, b, a, refArea, threshold, bandPanel);
  FGaugesShown.insert(gauge, std::move(input));
}

// The unit follows the two switches and is empty without LCA data. The last argument of
// GetIndicatorUnit is the opposite of longForm; the Minergie-ECO sheet asks for the short form and
// the SIA 2040 sheet for the long one.
QString TtsProjectLCA::unitText(TIndPos position, bool longForm) const {
  TdmLCA* lca = dmLCA();
  if (!lca) return {};
  const TLCAUnitSwitches u = units();
  return lca->GetIndicatorUnit(position, u.byM2, u.byYear, false, !longForm);
}

// The targets tab shows only under a norm that has target values; another norm's verdicts are not left in
// sight when the project's norm changes to one without targets.
void TtsProjectLCA::UpdateTargetsTabVisibility() {
  const int targets = pcProjLifeCycle->indexOf(findChild<QWidget*>(QStringLiteral("tsProjLCAHome")));
  if (targets < 0) return;
  const bool shown = FProject && NormSwitch(FProject->LCACalcNorm(), TNormSwitch::hasTargetValues);
  // The selection leaves the targets tab before the tab is hidden: from position 0 it moves to 1,
  // the charts, and from a last position it would go to 0. When the tab is shown again later, the
  // user's current tab stays selected.
  if (!shown && pcProjLifeCycle->currentIndex() == targets)
    pcProjLifeCycle->setCurrentIndex(targets + 1 < pcProjLifeCycle->count() ? targets + 1 : 0);
  SetTabShown(pcProjLifeCycle, targets, shown);
}

// FInTargets blocks a nested call, which a gauge resized during the display would otherwise cause
// through eventFilter. The early returns in the two sheet methods come back here, so the flag is
// cleared after them as well.
void TtsProjectLCA::ShowLCATargets(const TLCAOutput& output, double divisor) {
  if (!FProject || FInTargets) return;
  FInTargets = true;
  switch (TargetSheetOf(FProject->LCACalcNorm())) {
    case TLCATargetSheet::meco:
      showMecoTargets(output, divisor);
      break;
    case TLCATargetSheet::sia2040:
      show2000WattTargets(output, divisor);
      break;
    case TLCATargetSheet::none:
      break;  // the tab keeps what it showed
  }
  FInTargets = false;
}

void TtsProjectLCA::showMecoTargets(const TLCAOutput& output, double divisor) {
  pcProjectLimits->setCurrentWidget(tsProjectLimitsMECO);
  const TLCACalcOptions& o = FProject->LCACalcOpts();
  // This product does not depend on the unit switches: a period of 60 and an area of 500 give
  // 30000. It is passed along with divisor, which does follow the switches, and the two must not
  // be exchanged.
  const double d = double(FProject->bls()) * double(FProject->sRef());
  const TMecoTargets t = MecoTargetsOf(
      output, FProject->LCACalcNorm(), FProject->LCAGetCalcVersion(), o.threshold, d, divisor,
      IndicatorPosition(dmLCA(), QStringLiteral("NRE")), IndicatorPosition(dmLCA(), QStringLiteral("GWP")));
  FMecoGWP.group->setVisible(t.gwpVisible);
  // When there are no new figures, labels and gauges keep what they showed; the visibility of the
  // GWP group has been set before that.
  if (!t.updated) return;
  const QString notAvailable = translated("NotAvailable", "Non disponible");
  // Fills one indicator's group. A limit that does not exist is shown as not available rather than
  // as a zero, which could be read as a real limit.
  const auto show = [&](MecoIndicator& w, const TMecoIndicatorTargets& i, const QString& title) {
    const QString unit = unitText(i.position, false);
    w.group->setTitle(title + QLatin1Char(' ') + unit);
    w.total->setText(impactText(i.position, i.value) + QLatin1Char(' ') + unit);
    w.limit1->setText(i.limit1 ? impactText(i.position, *i.limit1) + QLatin1Char(' ') + unit : notAvailable);
    w.limit2->setText(i.limit2 ? impactText(i.position, *i.limit2) + QLatin1Char(' ') + unit : notAvailable);
    showGauge(w.gauge, title + QLatin1Char(' ') + unit, i.gauge.value, i.gauge.target, i.gauge.limit,
              o.threshold, w.bands);
    // In SNBS mode the rating bands take the place of the thumb. The verdict is still stored in
    // the hidden label, so the picture is right when another threshold shows it again.
    w.thumbs->setVisible(!t.snbsMode);
    showVerdict(w.thumbs, i.verdict);
  };
  show(FMecoNRE, t.nre, translatedNM("NRE", "Energie non renouvelable"));
  show(FMecoGWP, t.gwp, translatedNM("GWP", "Emissions de gaz à effet de serre"));
}

void TtsProjectLCA::show2000WattTargets(const TLCAOutput& output, double divisor) {
  pcProjectLimits->setCurrentWidget(tsProjectLimitsSIA2040);
  const double d = double(FProject->bls()) * double(FProject->sRef());
  const TSia2040Targets t =
      Sia2040TargetsOf(output, d, divisor, IndicatorPosition(dmLCA(), QStringLiteral("NRE")),
                       IndicatorPosition(dmLCA(), QStringLiteral("GWP")));
  if (!t.updated) return;
  const TLCAThreshold threshold = FProject->LCACalcOpts().threshold;
  // An indicator that is not to be shown has its group hidden and is left otherwise unchanged. For
  // the others the arrays below run in parallel as construction, operation and total, the order in
  // which buildTargetsTab created the gauges.
  const auto show = [&](Sia2040Indicator& w, const TSia2040IndicatorTargets& i, const char* abr) {
    w.group->setVisible(i.shown);
    if (!i.shown) return;
    const QString unit = QLatin1Char(' ') + unitText(i.position, true);
    const TLCAGaugeInput* gauges[] = {&i.construction, &i.operation, &i.total};
    QLabel* labels[] = {w.construction, w.operation, w.total};
    for (std::size_t c = 0; c < 3; ++c) {
      // The label under the target caption holds the target; the project's own value appears in
      // the title of the gauge, in the form "NRE = value unit".
      labels[c]->setText(impactText(i.position, gauges[c]->target) + unit);
      showGauge(
          w.gauges[c],
          QString::fromLatin1(abr) + QStringLiteral(" = ") + impactText(i.position, gauges[c]->value) + unit,
          gauges[c]->value, gauges[c]->target, gauges[c]->limit, threshold, nullptr);
    }
    // There is one verdict for the whole indicator, not one for each of the three parts.
    showVerdict(w.thumbs, i.verdict);
  };
  show(F2040NRE, t.nre, "NRE");
  show(F2040GWP, t.gwp, "GWP");
}
