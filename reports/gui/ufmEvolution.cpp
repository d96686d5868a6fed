/*
 * Shows how a building's impacts develop over the years, as one chart per indicator with option
 * boxes and a print button. ComputeEvolution fills Ftab with the yearly results once;
 * UpdateEvolutionCharts then redraws from Ftab whenever an option changes, without computing
 * again. The four curves are kept in the same order in the tick boxes, swatches, colours and
 * series flags, and that order must be kept in all of them. The project, and the preferences if
 * not the default ones, are to be set before ShowEvolution is called.
 */
#include "ufmEvolution.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <exception>

#include "uDicoText.h"
#include "uLCAUtilsWidgets.h"
#include "uOrmaProject.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "ufmIncertProgress.h"

namespace {

// Each chart at least this many lines of text high and average characters wide: room for its title, its
// axes' titles and labels and the lines of the years; two rows of them, the legend and the options fit a
// 768-pixel screen.
constexpr int kChartLines = 18;
constexpr int kChartChars = 40;
constexpr int kChartSlope = 20;
constexpr int kSwatchSize = 12;

// The progress dialog seen by the computation.
class DialogProgress : public TLCAEvolutionProgress {
 public:
  explicit DialogProgress(TfmIncertProgress* dialog) : FDialog(dialog) {}
  // Also puts the dialog back to position 0 with an empty text, so that the count starts afresh.
  void SetMaximum(int maximum) override {
    FDialog->SetMaximum(maximum, false);
    FDialog->setPosition(0, QString());
  }
  // The dialog's answer goes straight back to the computation, which is how a cancel reaches it.
  // The text reads, for year 12, "Calcul année 12" when not translated.
  bool SetPosition(int position, int year) override {
    return FDialog->setPosition(
        position, translated("EvoCalcYear", "Calcul année") + QLatin1Char(' ') + QString::number(year));
  }

 private:
  // Not owned; ComputeEvolution keeps the dialog alive for as long as the computation may call.
  TfmIncertProgress* FDialog;
};

}  // namespace

TfmEvolution::TfmEvolution(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmEvolution"));
  setWindowTitle(QStringLiteral("Evolution des impacts dans le temps"));
  auto* v = new QVBoxLayout(this);

  auto* paTop = new QWidget(this);
  paTop->setObjectName(QStringLiteral("paTop"));
  auto* top = new QHBoxLayout(paTop);
  top->setContentsMargins(0, 0, 0, 0);
  ckByM2 = new QCheckBox(QStringLiteral("Impacts par m2 de SRE"), paTop);
  ckByM2->setObjectName(QStringLiteral("ck__ImpactsByM2SRE"));
  ckByYear = new QCheckBox(QStringLiteral("Impacts par année"), paTop);
  ckByYear->setObjectName(QStringLiteral("ck__ImpactsByYear"));
  // The start values are set before the signals are connected, here and for the boxes below, so
  // that building the window does not set off redraws.
  ckByM2->setChecked(true);
  ckByYear->setChecked(true);
  top->addWidget(ckByM2);
  top->addWidget(ckByYear);
  top->addStretch(1);
  v->addWidget(paTop);

  // Holds everything that is printed: the warning, the charts and the legend. The options and
  // buttons are laid out outside it and so stay off the paper.
  paForPrint = new QWidget(this);
  paForPrint->setObjectName(QStringLiteral("paForPrint"));
  auto* print = new QVBoxLayout(paForPrint);
  // What the building LCA leaves out, in red as on the building LCA page: the curves are then at 0.
  laLeftOut = new QLabel(paForPrint);
  laLeftOut->setObjectName(QStringLiteral("laEvoLeftOut"));
  laLeftOut->setWordWrap(true);
  // The messages are shown letter for letter; with the label's automatic format a text that looks
  // like HTML would be interpreted.
  laLeftOut->setTextFormat(Qt::PlainText);
  QPalette warn = laLeftOut->palette();
  warn.setColor(QPalette::WindowText, Qt::red);
  laLeftOut->setPalette(warn);
  laLeftOut->hide();
  print->addWidget(laLeftOut);
  auto* gpCharts = new QGridLayout;
  const QString names[] = {QStringLiteral("chart0"), QStringLiteral("Chart1"), QStringLiteral("Chart2"),
                           QStringLiteral("Chart3")};
  // The names array has four entries, so LCAIndCount must not exceed 4. The charts fill a grid two
  // wide, row by row: k = 2 goes to row 1, column 0.
  for (int k = 0; k < LCAIndCount; ++k) {
    auto* chart = new QChart;
    chart->setObjectName(names[k]);
    auto* view = new QChartView(chart, paForPrint);
    view->setObjectName(names[k] + QStringLiteral("View"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(view->fontMetrics().averageCharWidth() * kChartChars,
                         view->fontMetrics().height() * kChartLines);
    gpCharts->addWidget(view, k / 2, k % 2);
    FCharts[std::size_t(k)] = chart;
  }
  print->addLayout(gpCharts, 1);

  auto* paLengend = new QWidget(paForPrint);
  paLengend->setObjectName(QStringLiteral("paLengend"));
  auto* legend = new QHBoxLayout(paLengend);
  ckMaterials = new QCheckBox(QStringLiteral("Matériaux"), paLengend);
  ckMaterials->setObjectName(QStringLiteral("ck__Materials"));
  ckTechnical = new QCheckBox(QStringLiteral("Impacts des installations techniques"), paLengend);
  ckTechnical->setObjectName(QStringLiteral("ck__Technical"));
  ckEnergyConso = new QCheckBox(QStringLiteral("Impacts de l'énergie"), paLengend);
  ckEnergyConso->setObjectName(QStringLiteral("ck__EnergyConso"));
  ckTotal2 = new QCheckBox(QStringLiteral("Impacts totaux"), paLengend);
  ckTotal2->setObjectName(QStringLiteral("ck__Total2"));
  // The position in this list ties a swatch to its tick box and, in UpdateEvolutionCharts, to its
  // colour. A new curve has to be put at the same place in all the lists.
  const char* swatches[] = {"imgMaterials", "imgTechnical", "imgEnergyConso", "imgTotal2"};
  const std::array<QCheckBox*, 4> boxes = {ckMaterials, ckTechnical, ckEnergyConso, ckTotal2};
  // The printed legend: the names of the curves drawn, without the screen's tick boxes.
  std::array<QLabel*, 4> printedNames{};
  for (int i = 0; i < 4; ++i) {
    // The three parts start ticked, the total does not.
    boxes[size_t(i)]->setChecked(i < 3);
    auto* sw = new QLabel(paLengend);
    sw->setObjectName(QString::fromLatin1(swatches[i]));
    sw->setFixedSize(kSwatchSize, kSwatchSize);
    FSwatches[std::size_t(i)] = sw;
    legend->addWidget(sw);
    legend->addWidget(boxes[size_t(i)]);
    auto* name = new QLabel(paLengend);
    // Cuts off "img", so "imgMaterials" gives the label the name "laPrintedMaterials".
    name->setObjectName(QStringLiteral("laPrinted") + QString::fromLatin1(swatches[i]).mid(3));
    name->hide();
    printedNames[size_t(i)] = name;
    legend->addWidget(name);
    connect(boxes[size_t(i)], &QCheckBox::toggled, this, &TfmEvolution::UpdateEvolutionCharts);
  }
  legend->addStretch(1);
  print->addWidget(paLengend);
  v->addWidget(paForPrint, 1);

  auto* paOptions = new QWidget(this);
  paOptions->setObjectName(QStringLiteral("paOptions"));
  auto* options = new QHBoxLayout(paOptions);
  options->setContentsMargins(0, 0, 0, 0);
  rbLine = new QRadioButton(QStringLiteral("Lignes"), paOptions);
  rbLine->setObjectName(QStringLiteral("rb__EvolutionLines"));
  rbPoints = new QRadioButton(QStringLiteral("Points"), paOptions);
  rbPoints->setObjectName(QStringLiteral("rb__EvolutionPoints"));
  rbSeparated = new QRadioButton(QStringLiteral("Séparés"), paOptions);
  rbSeparated->setObjectName(QStringLiteral("rb__Separated"));
  rbLine->setChecked(true);
  chk3d = new QCheckBox(QStringLiteral("3D"), paOptions);
  chk3d->setObjectName(QStringLiteral("chk__3d"));
  for (QWidget* w : std::initializer_list<QWidget*>{rbLine, rbPoints, rbSeparated, chk3d})
    options->addWidget(w);
  options->addStretch(1);
  for (QRadioButton* r : {rbLine, rbPoints, rbSeparated})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      // Choosing another button sends toggled twice, once for the button going off and once for
      // the one going on. Only the second redraws.
      if (on) UpdateEvolutionCharts();
    });
  for (QCheckBox* c : {chk3d, ckByM2, ckByYear})
    connect(c, &QCheckBox::toggled, this, &TfmEvolution::UpdateEvolutionCharts);
  v->addWidget(paOptions);

  auto* paBottom = new QHBoxLayout;
  auto* bbPrint = new QPushButton(QStringLiteral("&Imprimer"), this);
  bbPrint->setObjectName(QStringLiteral("bb__Print"));
  auto* bbClose = new QPushButton(QStringLiteral("Fermer"), this);
  bbClose->setObjectName(QStringLiteral("bb__Close"));
  paBottom->addStretch(1);
  paBottom->addWidget(bbPrint);
  paBottom->addWidget(bbClose);
  v->addLayout(paBottom);
  connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
  // The lambda copies the arrays of pointers, which would otherwise be gone with the constructor.
  // The widgets themselves belong to the window.
  connect(bbPrint, &QPushButton::clicked, this, [this, paOptions, boxes, printedNames] {
    paOptions->hide();
    // Each curve drawn is named beside its colour; the curves left out are not in the legend.
    for (size_t i = 0; i < boxes.size(); ++i) {
      const bool drawn = boxes[i]->isChecked();
      // The caption is read at each print, so it is the translated one. The "&" marking a shortcut
      // key means nothing in a plain label and is removed.
      printedNames[i]->setText(QString(boxes[i]->text()).remove(u'&'));
      boxes[i]->hide();
      printedNames[i]->setVisible(drawn);
      FSwatches[i]->setVisible(drawn);
    }
    // The screen legend is put back right after this, so a receiver must have drawn the area
    // before its slot returns; a queued connection would print the tick boxes.
    emit printRequested(paForPrint);
    for (size_t i = 0; i < boxes.size(); ++i) {
      printedNames[i]->hide();
      boxes[i]->show();
      FSwatches[i]->show();
    }
    paOptions->show();
  });

  // Done last, when all widgets and their captions exist. Without the services or a dictionary the
  // French captions above stay.
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
}

TfmEvolution::~TfmEvolution() = default;

TChartParams TfmEvolution::GetCP() const {
  TChartParams p;
  // Lines by default; the option buttons choose points or bars side by side.
  p.chartType = rbPoints->isChecked()      ? TChartTypes::points
                : rbSeparated->isChecked() ? TChartTypes::side
                                           : TChartTypes::line;
  p.d3 = chk3d->isChecked();
  p.slope = kChartSlope;
  p.showValues = 0;
  p.bym2 = ckByM2->isChecked();
  p.byYear = ckByYear->isChecked();
  // Null when the program's services are not there.
  p.dico = dmTharmel() ? dmTharmel()->dico() : nullptr;
  return p;
}

// Runs the computation under an hourglass and a progress dialog, then fills the warning and draws
// the charts. A cancel gives false silently, an error gives false after a message; in both cases
// the charts are not redrawn.
bool TfmEvolution::ComputeEvolution() {
  if (!FProject) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The window is the dialog's parent, but the pointer here deletes it as soon as the computation
  // is over, not only when the window goes.
  auto progress = std::make_unique<TfmIncertProgress>(this);
  progress->show();
  // Sent before the computation starts, because the calls below do not return until it has ended.
  emit progressShown(progress.get());
  DialogProgress adapter(progress.get());
  // Starts as cancelled so that an exception whose message is empty, and which therefore shows no
  // error, still does not count as completed.
  TLCAEvolutionEnd end = TLCAEvolutionEnd::cancelled;
  QString error;
  // Caught here so that the dialog is closed and the cursor restored below before the error is
  // shown.
  try {
    end = ComputeLCAEvolution(FProject, Ftab, &adapter, FYearCalc);
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  }
  progress->close();
  progress.reset();
  QApplication::restoreOverrideCursor();
  if (!error.isEmpty()) {
    if (TTharmelServices* s = dmTharmel())
      s->MessageDlgEx(QStringLiteral("EvoCalcFailed"),
                      QStringLiteral("L'évolution des impacts n'a pas pu être calculée : ") + error,
                      TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  if (end != TLCAEvolutionEnd::completed) return false;
  const QStringList leftOut = FProject->LCAMessages();
  // Set on each computation, so a warning from an earlier one disappears when nothing is left out
  // any more.
  laLeftOut->setVisible(!leftOut.isEmpty());
  laLeftOut->setText(leftOut.isEmpty()
                         ? QString()
                         : translated("EvoLeftOut", "L'évolution des impacts ne compte pas ce qui suit:") +
                               u'\n' + leftOut.join(u'\n'));
  ckByYear->setEnabled(!FProject->IsRenovation());
  UpdateEvolutionCharts();
  return true;
}

bool TfmEvolution::ShowEvolution() {
  if (!ComputeEvolution()) return false;
  // Blocks until the window is closed; the result is true whichever way that happens.
  exec();
  return true;
}

// Can be called at any time: without a project it does nothing. The old curves are removed first,
// then the series are built from Ftab with the present options and drawn.
void TfmEvolution::UpdateEvolutionCharts() {
  if (!FProject) return;
  ClearCharts(FCharts);
  // One divisor serves all curves and charts. It is taken from the two tick boxes together with
  // the project's values, so switching them only rescales the years already computed.
  const double q =
      EvolutionDivisor(ckByM2->isChecked(), ckByYear->isChecked(), double(FProject->sre()), FProject->bls());
  const TLCAEvolutionSeries which{ckMaterials->isChecked(), ckTechnical->isChecked(),
                                  ckEnergyConso->isChecked(), ckTotal2->isChecked()};
  // Same order as the boxes below and the swatches: materials, technical installations, energy,
  // total.
  const int colours[] = {FPrefs.colTotalMaterials, FPrefs.colTotalTechnical, FPrefs.colTotalEnergy,
                         FPrefs.colTotal};
  const QCheckBox* boxes[] = {ckMaterials, ckTechnical, ckEnergyConso, ckTotal2};
  for (std::size_t i = 0; i < 4; ++i) {
    PaintColorSwatch(FSwatches[i], colours[i], Qt::SolidPattern);
    // The swatch of a curve shows only while its box is both enabled and ticked, so the legend has
    // no colour without a curve.
    FSwatches[i]->setVisible(boxes[i]->isEnabled() && boxes[i]->isChecked());
  }
  const TTabTabImpactGraphique series = EvolutionChartSeries(Ftab, which, q, FPrefs);
  // Without the LCA module the charts are drawn with empty indicators.
  const TLCAIndicators indicators = dmLCA() ? dmLCA()->currentIndicators() : TLCAIndicators{};
  DisplayEvolutionCharts(FCharts, indicators, series, GetCP());
  for (QChart* c : FCharts) {
    // The swatches under the charts are their legend.
    c->legend()->setVisible(false);
    // The axes are looked up after DisplayEvolutionCharts, so the titles go to those the charts
    // have now and must be set again at each redraw.
    for (QAbstractAxis* axis : c->axes(Qt::Horizontal)) {
      axis->setTitleText(translated("Years", "Years"));
      axis->setTitleVisible(true);
    }
  }
}

void TfmEvolution::closeEvent(QCloseEvent* event) {
  // Frees the yearly results. Nothing is lost for the next showing, as ShowEvolution computes them
  // anew each time.
  Ftab.clear();
  QDialog::closeEvent(event);
}
