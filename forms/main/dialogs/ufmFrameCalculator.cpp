/*
 * Runs a dialog of eleven window dimensions and recalculates its results after each change. The
 * table kDimEdits drives the form: each line gives an edit its slot in FEdits, its names and its
 * caption. ShowFrameCalculator loads the dimensions, runs the dialog and copies the edited values
 * back only on OK. The arithmetic and the checks are in FrameCalculatorResults and
 * FrameCalculatorProblem; updateResults passes them the edits' values, shows what they return and
 * enables OK only when no problem is reported.
 */
#include "ufmFrameCalculator.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uNumericEdit.h"
#include "uTharmelServices.h"

namespace {

// The shortest text of a value in the user's number format.
QString shortNumber(long double value) {
  // The value is narrowed to double, which carries 15 significant decimal digits whatever its
  // size.
  return FormatDisplayDigits(double(value), 15);
}

// The edits: dimension, object name, French caption.
struct TDimEdit {
  // The slot of the edit in FEdits, and so its place in TFrameDims.
  TFrameDim dim;
  // The name also gives the label's name and the translation key: enN1 makes laN1 and
  // FrameCalc_enN1. The text is the caption used when there is no translation.
  const char *name, *text;
};
// The order here is the order of the form's rows and need not follow TFrameDim. Every dimension
// needs its line, though: setDimensions and dimensions go through all eleven slots, and one left
// out would be a null pointer.
const TDimEdit kDimEdits[] = {{fdN1, "enN1", "Nb de montants verticaux"},
                              {fdN2, "enN2", "Nb de montants horizontaux"},
                              {fdC1, "enC1", "C1 : largeur totale [cm]"},
                              {fdD1, "enD1", "D1 : hauteur de la partie vitrée [cm]"},
                              {fdB1, "enB1", "B1 : hauteur de la bande pleine largeur [cm]"},
                              {fdB2, "enB2", "B2 : cadre horizontal haut [cm]"},
                              {fdB3, "enB3", "B3 : montant horizontal [cm]"},
                              {fdB4, "enB4", "B4 : cadre horizontal bas [cm]"},
                              {fdA1, "enA1", "A1 : cadre vertical gauche [cm]"},
                              {fdA2, "enA2", "A2 : montant vertical [cm]"},
                              {fdA3, "enA3", "A3 : cadre vertical droit [cm]"}};

// The window with the marks of its dimensions.
class TFrameSketch : public QWidget {
 public:
  // The minimum size leaves room for the margins and members, which paintEvent takes off in fixed
  // pixels.
  explicit TFrameSketch(QWidget* parent) : QWidget(parent) { setMinimumSize(220, 260); }

 protected:
  // Draws a fixed scheme that explains the letters; it does not follow the values typed, only the
  // widget's size.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Margins for the marks: 30 px on the left for D1 and B1, 30 px below for C1. At the minimum
    // size of 220 by 260 the window is drawn 160 by 210.
    const QRectF outer(30, 20, width() - 60, height() - 50);
    const qreal band = outer.height() * 0.15, member = 12;
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    p.setBrush(palette().color(QPalette::Mid));
    p.drawRect(outer);
    // The glass lies below the full-width strip and inside the members. With a height of 210 the
    // strip takes 31.5, so the glass is 210 - 31.5 - 24 = 154.5 high.
    const QRectF glass = outer.adjusted(member, band + member, -member, -member);
    p.setBrush(QColor(0xcf, 0xe8, 0xf7));
    // Painted over the filled outer rectangle, so what stays visible around it is the frame.
    p.drawRect(glass);
    p.drawLine(QPointF(glass.center().x(), glass.top()), QPointF(glass.center().x(), glass.bottom()));
    p.setBrush(Qt::NoBrush);
    p.drawText(QRectF(outer.left(), outer.bottom() + 4, outer.width(), 20), Qt::AlignHCenter, "C1");
    p.drawText(QRectF(0, glass.top(), 28, glass.height()), Qt::AlignCenter, "D1");
    p.drawText(QRectF(0, outer.top(), 28, band + member), Qt::AlignCenter, "B1");
    p.drawText(QRectF(outer.left(), glass.top() - member, member, member), Qt::AlignCenter, "A1");
    p.drawText(QRectF(glass.center().x() - 10, glass.bottom() + 1, 20, member), Qt::AlignCenter, "A2");
    p.drawText(QRectF(glass.right(), glass.top() - member, member, member), Qt::AlignCenter, "A3");
  }
};

}  // namespace

TfmFrameCalculator::TfmFrameCalculator(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmFrameCalculator"));
  setWindowTitle(translated("FrameCalculatorCaption", "Calculateur de surface de cadre"));
  auto* lay = new QVBoxLayout(this);
  laName = new QLabel(this);
  laName->setObjectName(QStringLiteral("laWindowName"));
  // A window's name is the user's text: characters such as < or & must show as they are, not be
  // read as markup.
  laName->setTextFormat(Qt::PlainText);
  lay->addWidget(laName);
  auto* top = new QHBoxLayout;
  top->addWidget(new TFrameSketch(this), 1);
  auto* form = new QFormLayout;
  for (const TDimEdit& d : kDimEdits) {
    auto* e = new TNumericEdit(this);
    e->setObjectName(QLatin1String(d.name));
    // The numbers of bars too show one decimal; a fraction of a bar is refused with its message.
    e->SetValueType(vtFloat);
    e->SetValueRange(vrPositiveOrNull);
    e->SetDecimal(1);
    FEdits[size_t(d.dim)] = e;
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("la") + QLatin1String(d.name).mid(2));
    // Without the services object the French caption is used as it stands; fromUtf8 keeps its
    // accents.
    l->setText(dmTharmel() ? dmTharmel()->Translate(QStringLiteral("FrameCalc_") + QLatin1String(d.name),
                                                    QString::fromUtf8(d.text))
                           : QString::fromUtf8(d.text));
    form->addRow(l, e);
    // Connected after the edit is configured, because updateResults writes to labels that are only
    // made further down.
    connect(e, &TNumericEdit::changed, this, &TfmFrameCalculator::updateResults);
  }
  auto* copy = new QPushButton(translated("FrameCalcCopy", "Copier"), this);
  copy->setObjectName(QStringLiteral("bu__copy"));
  copy->setToolTip(translated("FrameCalcCopyHint", "Les quatre cadres prennent la largeur de A1"));
  connect(copy, &QPushButton::clicked, this, &TfmFrameCalculator::copyFrameWidth);
  form->addRow(QString(), copy);
  top->addLayout(form);
  lay->addLayout(top);

  auto* results = new QGroupBox(translated("FrameCalcResults", "Résultats"), this);
  results->setObjectName(QStringLiteral("gbResults"));
  auto* grid = new QGridLayout(results);
  // Makes an empty, right-aligned result label; updateResults fills it later.
  auto value = [&](const char* name) {
    auto* l = new QLabel(results);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  laFrmPour = value("laFrmPour");
  laFrmm2 = value("laFrmm2");
  laGlzPour = value("laGlzPour");
  laGlzm2 = value("laGlzm2");
  laGlzmInterc = value("laGlzmInterc");
  // The three labels take, in order, the number of panes, their height and their width.
  laGlz1 = value("laGlz1");
  laGlz2 = value("laGlz2");
  laGlz3 = value("laGlz3");
  grid->addWidget(new QLabel(translated("FrameCalcFrame", "Cadre :"), results), 0, 0);
  grid->addWidget(laFrmPour, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("%"), results), 0, 2);
  grid->addWidget(laFrmm2, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("m²"), results), 0, 4);
  grid->addWidget(new QLabel(translated("FrameCalcGlazing", "Vitrage :"), results), 1, 0);
  grid->addWidget(laGlzPour, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("%"), results), 1, 2);
  grid->addWidget(laGlzm2, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("m²"), results), 1, 4);
  grid->addWidget(new QLabel(translated("FrameCalcSpacer", "Longueur intercalaire:"), results), 2, 0);
  grid->addWidget(laGlzmInterc, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("m"), results), 2, 2);
  grid->addWidget(new QLabel(translated("FrameCalcPanes", "Nb de vitrages:"), results), 3, 0);
  grid->addWidget(laGlz1, 3, 1);
  grid->addWidget(new QLabel(translated("FrameCalcPaneHeight", "Hauteur:"), results), 4, 0);
  grid->addWidget(laGlz2, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("cm"), results), 4, 2);
  grid->addWidget(new QLabel(translated("FrameCalcPaneWidth", "Largeur:"), results), 5, 0);
  grid->addWidget(laGlz3, 5, 1);
  grid->addWidget(new QLabel(QStringLiteral("cm"), results), 5, 2);
  // Columns 0 to 4 hold captions, values and units; the empty column 5 takes the spare width and
  // keeps them together.
  grid->setColumnStretch(5, 1);
  lay->addWidget(results);
  laProblem = new QLabel(this);
  laProblem->setObjectName(QStringLiteral("laProblem"));
  laProblem->setWordWrap(true);
  laProblem->setStyleSheet(QStringLiteral("color: #b00020;"));
  lay->addWidget(laProblem);

  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FButtons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bb__Ok"));
  FButtons->button(QDialogButtonBox::Ok)->setText(translated("FrameCalcOk", "&Ok"));
  FButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bb__Cancel"));
  FButtons->button(QDialogButtonBox::Cancel)->setText(translated("FrameCalcCancel", "&Annuler"));
  // OK accepts without a check of its own: it relies on updateResults keeping the button disabled
  // while there is a problem.
  connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  lay->addWidget(FButtons);
  // Gives the labels and the OK button a state that matches the edits before any dimensions are
  // loaded. It must stay after the buttons are made, since it uses okButton.
  updateResults();
}

// Runs at each showing, so a dialog the user has moved is centred again when it is reopened. The
// frame's rectangle is used so that the title bar counts in the centring.
void TfmFrameCalculator::showEvent(QShowEvent* event) {
  if (const QScreen* sc = screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(sc->availableGeometry().center());
    move(frame.topLeft());
  }
  QDialog::showEvent(event);
}

QPushButton* TfmFrameCalculator::okButton() const {
  return FButtons->button(QDialogButtonBox::Ok);
}

// To be called before the dialog is shown: setWindowFlags hides a window that is already visible.
// CustomizeWindowHint is needed for the platform to honour the hints taken away. Calling it with
// true shows the button but does not touch the flags.
void TfmFrameCalculator::setCancelVisible(bool visible) {
  FButtons->button(QDialogButtonBox::Cancel)->setVisible(visible);
  if (!visible)
    setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowSystemMenuHint) |
                   Qt::CustomizeWindowHint);
}

void TfmFrameCalculator::setDimensions(const TFrameDims& dims, const QString& windowName) {
  // Holds back updateResults while the edits are set one by one, so that no result or message is
  // worked out from a mix of old and new dimensions.
  FLoading = true;
  for (size_t i = 0; i < dims.size(); ++i) FEdits[i]->SetValue(dims[i]);
  FWindowName = windowName;
  laName->setText(windowName);
  FLoading = false;
  // One calculation for the whole set, after FLoading is cleared; before that it would return at
  // once.
  updateResults();
}

TFrameDims TfmFrameCalculator::dimensions() const {
  TFrameDims d{};
  for (size_t i = 0; i < d.size(); ++i) d[i] = FEdits[i]->Value();
  return d;
}

// Gives A1's width to the right, top and bottom members. With A1 at 8, A3, B2 and B4 become 8,
// while the bars A2 and B3 keep their widths. FLoading stays off, so the edits' changed signals
// still reach updateResults.
void TfmFrameCalculator::copyFrameWidth() {
  const long double a1 = FEdits[fdA1]->Value();
  for (TFrameDim d : {fdA3, fdB2, fdB4}) FEdits[size_t(d)]->SetValue(a1);
}

void TfmFrameCalculator::updateResults() {
  if (FLoading) return;
  const TFrameDims d = dimensions();
  const TFrameCalcResults r = FrameCalculatorResults(d);
  // Without an area there are no shares to show, so the frame, glazing and spacer figures read 0.
  if (!r.hasArea) {
    for (QLabel* l : {laFrmPour, laFrmm2, laGlzPour, laGlzm2, laGlzmInterc}) l->setText(QStringLiteral("0"));
  } else {
    laFrmPour->setText(shortNumber(r.framePercent));
    laFrmm2->setText(shortNumber(r.frameM2));
    laGlzPour->setText(shortNumber(r.glazingPercent));
    laGlzm2->setText(shortNumber(r.glazingM2));
    laGlzmInterc->setText(shortNumber(r.spacerM));
    laGlz1->setText(shortNumber(r.panes));
    laGlz2->setText(shortNumber(r.paneHeight));
    laGlz3->setText(shortNumber(r.paneWidth));
  }
  // Checked apart from the results, so the message and the OK button are brought up to date
  // whether or not there is an area.
  FProblem = FrameCalculatorProblem(d, dicoTranslator());
  laProblem->setText(FProblem);
  laProblem->setVisible(!FProblem.isEmpty());
  okButton()->setEnabled(FProblem.isEmpty());
}

// Cancel is set up first, while the dialog is still hidden, and the dimensions are loaded before
// exec so that OK opens in the right state. On any other outcome than OK dims is not written.
bool ShowFrameCalculator(TFrameDims& dims, const QString& windowName, bool showCancel, QWidget* parent) {
  TfmFrameCalculator dialog(parent);
  dialog.setCancelVisible(showCancel);
  dialog.setDimensions(dims, windowName);
  if (dialog.exec() != QDialog::Accepted) return false;
  dims = dialog.dimensions();
  return true;
}
