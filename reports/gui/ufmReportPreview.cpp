/*
 * Previews a prepared report page by page, with zoom, thumbnails, search, printing, saving and
 * export, and holds the dialog that changes paper and margins. Navigation, zoom, search and new
 * layouts end in showPage, which redraws the page from FReport and sets which commands are
 * enabled. FPage counts from 1, with 0 for no page, while search hits and thumbnail rows count
 * from 0. Replacing FReport has to go with reportChanged, because hits and thumbnails refer to the
 * former pages. A relayout function is given after setReport, which drops the previous one.
 */
#include "ufmReportPreview.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "uDicoText.h"
#include "uMainWindowServices.h"
#include "uPreparedReportFile.h"
#include "uReportExport.h"
#include "uReportRender.h"
#include "uSaveFileDialog.h"
#include "uTharmelServices.h"
#include "udmTharmel.h"

namespace {

constexpr double ScreenFallbackDpi = 96.0;
constexpr double ZoomFactors[] = {0.5, 0.75, 1.0, 1.5, 2.0};
constexpr int PageViewMargin = 8;  // pixels round the page inside the scroll area
constexpr int PercentPerUnit = 100;
// The share of the screen's height the preview window takes when it opens.
constexpr int ScreenHeightPercent = 85;
// Page thumbnails: their resolution (dots per inch) and the room of their list.
constexpr double ThumbnailDpi = 14.0;
constexpr int ThumbnailListWidth = 160;
constexpr int SearchFieldChars = 14;
// Search hits: the fill over every hit of the page, the frame round the hit shown.
const QColor HitFill(255, 230, 0, 110);
const QColor CurrentHitFrame(230, 110, 0);
constexpr double CurrentHitFrameMm = 0.6;
// The margins the page setup offers (mm).
constexpr double MaxMarginMm = 40.0;
constexpr double MarginStepMm = 1.0;
constexpr int MarginDecimals = 1;
// Papers of the same size within this (mm) are the same paper.
constexpr double PaperTolerance = 0.5;

QString reportFileFilter() {
  return translated("PreviewReportFilter", "Rapport Vitrel (*.%1)").arg(QLatin1String(ReportFileSuffix));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Page setup

TfmReportPageSetup::TfmReportPageSetup(const TReportPageSetup& setup, double layoutWidth, QWidget* parent)
    : QDialog(parent), FLayoutWidth(layoutWidth) {
  setObjectName(QStringLiteral("fmReportPageSetup"));
  setWindowTitle(translated("PreviewPageSetupTitle", "Mise en page"));
  auto* layout = new QVBoxLayout(this);
  auto* paper = new QGroupBox(translated("PreviewPaper", "Papier"), this);
  paper->setObjectName(QStringLiteral("gbPaper"));
  auto* paperLayout = new QVBoxLayout(paper);
  FPaper = new QComboBox(paper);
  FPaper->setObjectName(QStringLiteral("cbPaper"));
  // The list holds the papers upright, so a landscape size is turned before it is compared: 297 x
  // 210 becomes 210 x 297 and finds A4. A square paper counts as portrait.
  const bool landscape = setup.paperSize.width() > setup.paperSize.height();
  const QSizeF portrait = landscape ? setup.paperSize.transposed() : setup.paperSize;
  // The size travels as the entry's data, which setup() reads back. When no paper matches, the box
  // stays on its first entry, and accepting the dialog then yields that paper instead of the one
  // passed in.
  for (const TReportPaper& p : ReportPapers) {
    FPaper->addItem(translated(p.id, p.name), QSizeF(p.width, p.height));
    if (std::abs(p.width - portrait.width()) < PaperTolerance &&
        std::abs(p.height - portrait.height()) < PaperTolerance)
      FPaper->setCurrentIndex(FPaper->count() - 1);
  }
  paperLayout->addWidget(FPaper);
  FPortrait = new QRadioButton(translated("PreviewPortrait", "Portrait"), paper);
  FPortrait->setObjectName(QStringLiteral("rbPortrait"));
  FLandscape = new QRadioButton(translated("PreviewLandscape", "Paysage"), paper);
  FLandscape->setObjectName(QStringLiteral("rbLandscape"));
  (landscape ? FLandscape : FPortrait)->setChecked(true);
  paperLayout->addWidget(FPortrait);
  paperLayout->addWidget(FLandscape);
  layout->addWidget(paper);

  auto* margins = new QGroupBox(translated("PreviewMargins", "Marges [mm]"), this);
  margins->setObjectName(QStringLiteral("gbMargins"));
  auto* form = new QFormLayout(margins);
  // The order left, top, right, bottom is also the order of FMargins, which setup() passes by
  // index to QMarginsF. Reordering the rows without changing setup() would swap margins.
  const struct {
    const char* object;
    const char* id;
    const char* text;
    double value;
  } sides[] = {{"seMarginLeft", "PreviewMarginLeft", "Gauche", setup.margins.left()},
               {"seMarginTop", "PreviewMarginTop", "Haut", setup.margins.top()},
               {"seMarginRight", "PreviewMarginRight", "Droite", setup.margins.right()},
               {"seMarginBottom", "PreviewMarginBottom", "Bas", setup.margins.bottom()}};
  for (size_t i = 0; i < std::size(sides); ++i) {
    auto* box = new QDoubleSpinBox(margins);
    box->setObjectName(QString::fromLatin1(sides[i].object));
    // Range and decimals are set before the value because the box fits the value to them: a margin
    // of 45 mm becomes 40, and 12.34 becomes 12.3.
    box->setRange(0, MaxMarginMm);
    box->setSingleStep(MarginStepMm);
    box->setDecimals(MarginDecimals);
    box->setValue(sides[i].value);
    auto* label = new QLabel(translated(sides[i].id, sides[i].text), margins);
    label->setObjectName(QStringLiteral("la") + box->objectName().mid(2));
    label->setBuddy(box);
    form->addRow(label, box);
    FMargins[i] = box;
    // Connected after setValue, since updateFit reads all four boxes and writes to FFit and
    // FButtons, which do not exist yet at this point.
    connect(box, &QDoubleSpinBox::valueChanged, this, &TfmReportPageSetup::updateFit);
  }
  layout->addWidget(margins);
  FFit = new QLabel(this);
  FFit->setObjectName(QStringLiteral("laFit"));
  FFit->setWordWrap(true);
  layout->addWidget(FFit);
  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FButtons->setObjectName(QStringLiteral("bbPageSetup"));
  FButtons->button(QDialogButtonBox::Ok)->setText(translated("ok", "OK"));
  FButtons->button(QDialogButtonBox::Cancel)->setText(translated("Cancel", "&Annuler"));
  connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(FButtons);
  connect(FPaper, &QComboBox::currentIndexChanged, this, &TfmReportPageSetup::updateFit);
  // One of the two buttons is enough: they exclude each other within the group box, so choosing
  // either one toggles Portrait.
  connect(FPortrait, &QRadioButton::toggled, this, &TfmReportPageSetup::updateFit);
  updateFit();
}

// Builds the setup from the controls alone and can be called at any time after construction, also
// once the dialog has closed. The entry's data is the upright size, turned here for landscape.
TReportPageSetup TfmReportPageSetup::setup() const {
  TReportPageSetup s;
  const QSizeF paper = FPaper->currentData().toSizeF();
  s.paperSize = FLandscape->isChecked() ? paper.transposed() : paper;
  s.margins =
      QMarginsF(FMargins[0]->value(), FMargins[1]->value(), FMargins[2]->value(), FMargins[3]->value());
  return s;
}

// Runs after each change of paper, orientation or margin. OK is enabled only while the layout
// fits, so an accepted dialog returns a setup that passed holds(). The figures shown are rounded
// to one decimal, whereas the check gets the full layout width.
void TfmReportPageSetup::updateFit() {
  const TReportPageSetup s = setup();
  const bool fits = s.holds(FLayoutWidth);
  FFit->setText(translated("PreviewLayoutFit",
                           "Largeur entre les marges: %1 mm; le rapport en demande %2 mm. Hauteur entre les "
                           "marges: %3 mm (au moins %4 mm).")
                    .arg(QLocale().toString(s.bodyWidth(), 'f', MarginDecimals),
                         QLocale().toString(FLayoutWidth, 'f', MarginDecimals),
                         QLocale().toString(s.bodyHeight(), 'f', MarginDecimals),
                         QLocale().toString(MinReportBodyHeightMm, 'f', 0)));
  FFit->setStyleSheet(fits ? QString() : QStringLiteral("color: #c00000;"));
  FButtons->button(QDialogButtonBox::Ok)->setEnabled(fits);
}

// ---------------------------------------------------------------------------------------------------------
// Preview

TfmReportPreview::TfmReportPreview(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmReportPreview"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("tbPreview"));
  // Actions start without text; retranslate() fills it in, both at the end of the constructor and
  // after a change of language.
  const auto addAction = [&](const char* name, const QKeySequence& key) {
    QAction* a = bar->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    return a;
  };
  FFirst = addAction("acFirstPage", QKeySequence(Qt::Key_Home));
  FPrior = addAction("acPriorPage", QKeySequence(Qt::Key_PageUp));
  FPageLabel = new QLabel(this);
  FPageLabel->setObjectName(QStringLiteral("laPage"));
  bar->addWidget(FPageLabel);
  FNext = addAction("acNextPage", QKeySequence(Qt::Key_PageDown));
  FLast = addAction("acLastPage", QKeySequence(Qt::Key_End));
  bar->addSeparator();
  FZoomBox = new QComboBox(this);
  FZoomBox->setObjectName(QStringLiteral("cbZoom"));
  // As wide as its longest choice in the language shown, also after a switch of language.
  FZoomBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  for (double z : ZoomFactors) FZoomBox->addItem(QStringLiteral("%1 %").arg(z * PercentPerUnit), z);
  // The two fitting modes are stored as special zoom values in the entry's data. retranslate()
  // finds the entries by these values, so their position in the list does not matter.
  FZoomBox->addItem(QString(), ZoomPageWidth);
  FZoomBox->addItem(QString(), ZoomWholePage);
  FZoomBox->setCurrentIndex(FZoomBox->findData(1.0));
  bar->addWidget(FZoomBox);
  bar->addSeparator();
  FThumbnails = addAction("acThumbnails", QKeySequence());
  FThumbnails->setCheckable(true);
  bar->addSeparator();
  FSearch = new QLineEdit(this);
  FSearch->setObjectName(QStringLiteral("edSearch"));
  // Room for a word or two: the tool bar keeps its buttons whole.
  FSearch->setFixedWidth(FSearch->fontMetrics().averageCharWidth() * SearchFieldChars);
  bar->addWidget(FSearch);
  FFindPrior = addAction("acFindPrior", QKeySequence(Qt::SHIFT | Qt::Key_F3));
  FFindPrior->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  FFindNext = addAction("acFindNext", QKeySequence(Qt::Key_F3));
  FFindNext->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  for (QAction* a : {FFindPrior, FFindNext})
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
      b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  FSearchLabel = new QLabel(this);
  FSearchLabel->setObjectName(QStringLiteral("laSearch"));
  bar->addWidget(FSearchLabel);
  bar->addSeparator();
  FPrint = addAction("acPrint", QKeySequence::Print);
  // The file commands in one menu: the tool bar keeps its room for the page.
  FFileMenu = addAction("acFileMenu", QKeySequence());
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("pmFile"));
  FFileMenu->setMenu(menu);
  // With InstantPopup a plain click opens the menu. Otherwise the click would trigger acFileMenu
  // itself, which has no slot connected.
  if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(FFileMenu)))
    b->setPopupMode(QToolButton::InstantPopup);
  const auto addMenuAction = [&](const char* name, const QKeySequence& key) {
    QAction* a = menu->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    return a;
  };
  FOpen = addMenuAction("acOpenReport", QKeySequence::Open);
  FSave = addMenuAction("acSaveReport", QKeySequence::Save);
  FPageSetup = addMenuAction("acPageSetup", QKeySequence());
  menu->addSeparator();
  FExport = addMenuAction("acExportPdf", QKeySequence());
  FExportImages = addMenuAction("acExportImages", QKeySequence());
  FExportText = addMenuAction("acExportText", QKeySequence());
  FExportHtml = addMenuAction("acExportHtml", QKeySequence());
  // The menu's keys act while the preview has the focus, its menu closed.
  QWidget::addActions({FOpen, FSave});
  layout->addWidget(bar);

  FSplitter = new QSplitter(Qt::Horizontal, this);
  FSplitter->setObjectName(QStringLiteral("spPreview"));
  FThumbList = new QListWidget(FSplitter);
  FThumbList->setObjectName(QStringLiteral("lwThumbnails"));
  FThumbList->setViewMode(QListView::IconMode);
  FThumbList->setFlow(QListView::TopToBottom);
  FThumbList->setWrapping(false);
  FThumbList->setMovement(QListView::Static);
  FThumbList->setResizeMode(QListView::Adjust);
  FThumbList->setSelectionMode(QAbstractItemView::SingleSelection);
  // An A4 page at thumbnail resolution: 210 / 25.4 * 14 gives 115 dots across and 297 / 25.4 * 14
  // gives 163 down, after truncation.
  FThumbList->setIconSize(QSize(int(A4WidthMm / MillimetresPerInch * ThumbnailDpi),
                                int(A4HeightMm / MillimetresPerInch * ThumbnailDpi)));
  FThumbList->setMinimumWidth(ThumbnailListWidth);
  FThumbList->setMaximumWidth(2 * ThumbnailListWidth);
  FThumbList->hide();
  FScroll = new QScrollArea(FSplitter);
  FScroll->setObjectName(QStringLiteral("saPage"));
  FScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FScroll->setBackgroundRole(QPalette::Dark);
  FPageView = new QLabel;
  FPageView->setObjectName(QStringLiteral("laPageView"));
  FPageView->setMargin(PageViewMargin);
  // The scroll area takes ownership of the label, which was created without a parent. The area
  // does not resize its widget here, so showPage calls adjustSize after each new pixmap.
  FScroll->setWidget(FPageView);
  // Fixes the order: thumbnails at index 0, page at index 1. The stretch factor and the
  // collapsible setting below use index 1, and setThumbnailsShown gives its sizes in the same
  // order.
  FSplitter->addWidget(FThumbList);
  FSplitter->addWidget(FScroll);
  FSplitter->setStretchFactor(1, 1);
  FSplitter->setCollapsible(1, false);
  layout->addWidget(FSplitter, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->setObjectName(QStringLiteral("bbClose"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Return belongs to the search field (next hit): no button of the preview takes it as the default one.
  // Escape still closes.
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setAutoDefault(false);
  close->setDefault(false);
  layout->addWidget(buttons);
  FButtons = buttons;

  connect(FFirst, &QAction::triggered, this, &TfmReportPreview::firstPage);
  connect(FPrior, &QAction::triggered, this, &TfmReportPreview::priorPage);
  connect(FNext, &QAction::triggered, this, &TfmReportPreview::nextPage);
  connect(FLast, &QAction::triggered, this, &TfmReportPreview::lastPage);
  connect(FPrint, &QAction::triggered, this, &TfmReportPreview::onPrint);
  connect(FExport, &QAction::triggered, this, [this] { onExport(TExportFormat::Pdf); });
  connect(FExportImages, &QAction::triggered, this, [this] { onExport(TExportFormat::Images); });
  connect(FExportText, &QAction::triggered, this, [this] { onExport(TExportFormat::Text); });
  connect(FExportHtml, &QAction::triggered, this, [this] { onExport(TExportFormat::Html); });
  connect(FSave, &QAction::triggered, this, &TfmReportPreview::onSave);
  connect(FOpen, &QAction::triggered, this, &TfmReportPreview::onOpen);
  connect(FPageSetup, &QAction::triggered, this, &TfmReportPreview::onPageSetup);
  connect(FThumbnails, &QAction::toggled, this, &TfmReportPreview::setThumbnailsShown);
  // The list reports row -1 when it has no current item, which must not be taken for a page. Row 0
  // is page 1.
  connect(FThumbList, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) setCurrentPage(row + 1);
  });
  connect(FFindNext, &QAction::triggered, this, &TfmReportPreview::findNext);
  connect(FFindPrior, &QAction::triggered, this, &TfmReportPreview::findPrior);
  connect(FSearch, &QLineEdit::returnPressed, this, &TfmReportPreview::findNext);
  // Typing does not search. It only refreshes the counter, which goes blank while the field
  // differs from the text last searched and comes back if that text is typed again.
  connect(FSearch, &QLineEdit::textChanged, this, [this] { updateSearchLabel(); });

  // Connected after the box has been filled: adding the first entry and choosing 100 % both change
  // the index and would otherwise call setZoom, and through it showPage, during construction.
  connect(FZoomBox, &QComboBox::currentIndexChanged, this,
          [this](int index) { setZoom(FZoomBox->itemData(index).toDouble()); });
  // Comes after all widgets and connections because it sets their texts and finishes with
  // showPage, which touches nearly all of them.
  retranslate();
  // Opened larger than a window's usual share of the screen: the page is what the user came to read.
  resize(sizeHint());
}

QSize TfmReportPreview::sizeHint() const {
  if (FEmbedded) return QDialog::sizeHint();
  // A page across at actual size with its tool bar whole, as tall as the screen allows.
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : ScreenFallbackDpi;
  const QMargins m = layout()->contentsMargins();
  // At 96 dots per inch an A4 page is 793 pixels wide. The label's margin on both sides adds 16,
  // and the vertical scroll bar and the frame come on top, so that no horizontal scroll bar is
  // needed at 100 %.
  const int page = int(A4WidthMm / MillimetresPerInch * dpi) + 2 * PageViewMargin +
                   FScroll->verticalScrollBar()->sizeHint().width() + 2 * FScroll->frameWidth();
  // Looks the tool bar up by the object name given in the constructor; the two names have to stay
  // the same.
  const int bar = findChild<QToolBar*>(QStringLiteral("tbPreview"))->sizeHint().width();
  const QSize wanted(std::max(page, bar) + m.left() + m.right(), QDialog::sizeHint().height());
  const QScreen* s = screen();
  if (!s) return wanted;
  const QRect available = s->availableGeometry();
  // The width is cut to the screen, while the height comes from the screen alone: 1040 available
  // pixels give 1040 * 85 / 100 = 884.
  return {std::min(wanted.width(), available.width()),
          available.height() * ScreenHeightPercent / PercentPerUnit};
}

// Can be called again whenever the language changes. The closing showPage is needed for the "Page
// x of y" label, which is composed there, and updateSearchLabel does the same for the hit counter.
void TfmReportPreview::retranslate() {
  setWindowTitle(translated("PreviewTitle", QStringLiteral("Aperçu avant impression")));
  FFirst->setText(translated("PreviewFirstPage", QStringLiteral("Première page")));
  FPrior->setText(translated("PreviewPriorPage", QStringLiteral("Page précédente")));
  FNext->setText(translated("PreviewNextPage", QStringLiteral("Page suivante")));
  FLast->setText(translated("PreviewLastPage", QStringLiteral("Dernière page")));
  FZoomBox->setItemText(FZoomBox->findData(ZoomPageWidth),
                        translated("PreviewPageWidth", QStringLiteral("Largeur de page")));
  FZoomBox->setItemText(FZoomBox->findData(ZoomWholePage),
                        translated("PreviewWholePage", QStringLiteral("Page entière")));
  FPrint->setText(translated("PreviewPrint", QStringLiteral("Imprimer...")));
  FExport->setText(translated("PreviewExportPdf", QStringLiteral("Exporter en PDF")));
  FExportImages->setText(translated("PreviewExportImages", "Exporter les pages en images PNG..."));
  FExportText->setText(translated("PreviewExportText", "Exporter en texte..."));
  FExportHtml->setText(translated("PreviewExportHtml", "Exporter en HTML..."));
  FOpen->setText(translated("PreviewOpenReport", "Ouvrir un rapport enregistré..."));
  FSave->setText(translated("PreviewSaveReport", "Enregistrer le rapport..."));
  FPageSetup->setText(translated("PreviewPageSetup", "Mise en page..."));
  FFileMenu->setText(translated("PreviewFileMenu", "Fichier"));
  FThumbnails->setText(translated("PreviewThumbnails", "Miniatures"));
  FFindNext->setText(translated("PreviewFindNext", "Occurrence suivante"));
  FFindPrior->setText(translated("PreviewFindPrior", "Occurrence précédente"));
  FSearch->setPlaceholderText(translated("PreviewSearch", "Rechercher"));
  FSearch->setToolTip(
      translated("PreviewSearchHint", "Texte à rechercher dans le rapport (Entrée: suivant)"));
  FButtons->button(QDialogButtonBox::Close)->setText(translated("PreviewClose", QStringLiteral("Fermer")));
  updateSearchLabel();
  if (FThumbsFilled) fillThumbnails();
  showPage();
}

// Turns the dialog into a plain widget inside another window. Qt hides a visible window when its
// flags change, so this belongs before the preview is shown.
void TfmReportPreview::setEmbedded() {
  FEmbedded = true;
  setWindowFlags(Qt::Widget);
  FButtons->hide();
  layout()->setContentsMargins(0, 0, 0, 0);
  // The window around owns its shortcuts: the page keys act only while the preview has the focus, and the
  // print key is the window's own print command.
  for (QAction* a : {FFirst, FPrior, FNext, FLast, FPrint, FExport, FFindNext, FFindPrior}) {
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut's context is measured from the widgets that hold the action. Until now that was
    // the tool bar, so without this line the keys would not act while the focus is on the page or
    // in the thumbnails.
    QWidget::addAction(a);
  }
  FPrint->setShortcut(QKeySequence());
  // A preview inside a page shows the report of what the page shows: it opens no other report, and the page
  // lays its report out itself.
  FOpen->setVisible(false);
  FOpen->setShortcut(QKeySequence());
  FPageSetup->setVisible(false);
  FSave->setShortcut(QKeySequence());
}

// Escape in an embedded preview would otherwise hide it and leave a hole in the page around it.
void TfmReportPreview::reject() {
  if (!FEmbedded) QDialog::reject();
}

// Page 0 is set first so that setCurrentPage(1) sees a change and draws, even if page 1 was
// already shown. With an empty report the target is 0 as well, setCurrentPage returns early, and
// showPage has to clear the view. The relayout function belonged to the former report, so
// setRelayout must be called after this method, not before it.
void TfmReportPreview::setReport(const TPreparedReport& report) {
  FReport = report;
  FRelayout = {};
  FPage = 0;
  reportChanged();
  setCurrentPage(1);
  if (FReport.isEmpty()) showPage();
}

void TfmReportPreview::reportChanged() {
  // Hits and thumbnails are of the former pages.
  FHits.clear();
  FHit = -1;
  // Forgetting the text makes find() scan the new pages even when the same words are searched
  // again.
  FSearched.clear();
  FThumbsFilled = false;
  // isHidden tells whether the list itself was switched off. isVisible would also be false while
  // the whole preview is not on screen yet. A hidden list is filled later by setThumbnailsShown.
  if (!FThumbList->isHidden()) fillThumbnails();
  updateSearchLabel();
}

// Takes any number and brings it into range: page 12 of a report of 5 becomes 5, and an empty
// report gives 0. Asking for the page already shown neither redraws nor emits, so callers that
// need a redraw call showPage themselves. The signal goes out after the page has been drawn.
void TfmReportPreview::setCurrentPage(int page) {
  const int clamped = FReport.isEmpty() ? 0 : std::clamp(page, 1, pageCount());
  if (clamped == FPage) return;
  FPage = clamped;
  showPage();
  emit currentPageChanged(FPage);
}

// Serves the zoom box as well as direct calls. The box is blocked while its entry is brought in
// line, as its signal would call setZoom a second time. For a factor missing from the list, such
// as 1.25, the page is scaled but the box keeps its former entry.
void TfmReportPreview::setZoom(double zoom) {
  FZoom = zoom;
  const int index = FZoomBox->findData(zoom);
  if (index >= 0 && index != FZoomBox->currentIndex()) {
    const QSignalBlocker block(FZoomBox);
    FZoomBox->setCurrentIndex(index);
  }
  showPage();
}

double TfmReportPreview::pageDpi() const {
  const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : ScreenFallbackDpi;
  if (FPage < 1) return screenDpi;
  const QSizeF size = FReport.pages[FPage - 1].size;
  const QSize view = FScroll->viewport()->size() - QSize(2 * PageViewMargin, 2 * PageViewMargin);
  const double widthDpi = view.width() / (size.width() / MillimetresPerInch);
  if (FZoom == ZoomPageWidth) return std::max(1.0, widthDpi);
  if (FZoom == ZoomWholePage)
    return std::max(1.0, std::min(widthDpi, view.height() / (size.height() / MillimetresPerInch)));
  return screenDpi * FZoom;
}

// The single place where the page is drawn. It is also called when the page stays the same but
// hits, zoom, texts or the relayout function have changed, so it recomputes each command's state.
void TfmReportPreview::showPage() {
  const bool any = FPage >= 1;
  FFirst->setEnabled(any && FPage > 1);
  FPrior->setEnabled(any && FPage > 1);
  FNext->setEnabled(any && FPage < pageCount());
  FLast->setEnabled(any && FPage < pageCount());
  for (QAction* a : {FPrint, FExport, FExportImages, FExportText, FExportHtml, FSave, FFindNext, FFindPrior})
    a->setEnabled(any);
  // Page setup needs a function that can lay the report out again; a report opened from a file has
  // none, because setReport clears it.
  FPageSetup->setEnabled(any && FRelayout != nullptr);
  selectThumbnail();
  FPageLabel->setText(
      translated("PreviewPageOf", QStringLiteral("Page %1 de %2")).arg(FPage).arg(pageCount()));
  if (!any) {
    FShownDpi = 0;
    FPageView->setPixmap(QPixmap());
    FPageView->adjustSize();
    return;
  }
  const double ratio = devicePixelRatioF();
  // On a screen with a pixel ratio of 2, 96 becomes 192 dots per inch. The image has twice the
  // dots, and setDevicePixelRatio below shows it at the same size, only sharper.
  FShownDpi = pageDpi() * ratio;
  QImage img = RenderReportPageImage(FReport.pages[FPage - 1], FShownDpi);
  // The search hits of the page: each filled, the one shown framed.
  const double dotsPerMm = FShownDpi / MillimetresPerInch;
  // Item rectangles are in millimetres. At 96 dots per inch a position of 25.4 mm lands on dot 96.
  const auto onImage = [dotsPerMm](const QRectF& mm) {
    return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
  };
  QRectF shownHit;
  if (!FHits.empty()) {
    QPainter painter(&img);
    for (size_t i = 0; i < FHits.size(); ++i) {
      // FHits covers the whole report and its indices point into FReport, which is why
      // reportChanged empties it before anything is drawn from new pages.
      if (FHits[i].page != FPage - 1) continue;
      const QRectF r =
          onImage(FReport.pages[size_t(FPage - 1)].items[size_t(FHits[i].item)].rect.normalized());
      painter.fillRect(r, HitFill);
      if (int(i) == FHit) {
        painter.setPen(QPen(CurrentHitFrame, CurrentHitFrameMm * dotsPerMm));
        painter.drawRect(r);
        shownHit = r;
      }
    }
  }
  // Set after the painting: with the ratio already on the image, the painter would scale the hit
  // rectangles a second time.
  img.setDevicePixelRatio(ratio);
  FPageView->setPixmap(QPixmap::fromImage(img));
  FPageView->adjustSize();
  if (shownHit.isValid()) {
    // The hit is in image dots, the scroll area in logical pixels, and the pixmap starts inside
    // the label's margin. With a ratio of 2 a centre at dot 400 is at 200 + 8 = 208. Half the
    // hit's size goes in as the margin, so the whole hit comes into view and not just its centre.
    const QPointF c = shownHit.center() / ratio;
    FScroll->ensureVisible(int(c.x()) + PageViewMargin, int(c.y()) + PageViewMargin,
                           int(shownHit.width() / ratio / 2) + PageViewMargin,
                           int(shownHit.height() / ratio / 2) + PageViewMargin);
  }
}

// pageDpi() * devicePixelRatioF() is the same product showPage stored in FShownDpi, so comparing
// the two for exact equality is enough to skip a needless drawing.
void TfmReportPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The page is drawn again when the new size changes its resolution (not when a page as wide as the view
  // only gets more or less room below it).
  if ((FZoom == ZoomPageWidth || FZoom == ZoomWholePage) && pageDpi() * devicePixelRatioF() != FShownDpi)
    showPage();
}

bool TfmReportPreview::exportPdf(const QString& fileName, QString& error) const {
  return ExportReportToPdf(FReport, fileName, error);
}

// For a PDF the exporter's message is replaced by a translated one with the file's path; the other
// formats pass on the error of their own exporter. exportPdf, in contrast, leaves the PDF error
// unchanged.
bool TfmReportPreview::exportTo(TExportFormat format, const QString& fileName, QString& error) const {
  switch (format) {
    case TExportFormat::Pdf:
      if (ExportReportToPdf(FReport, fileName, error)) return true;
      error = translated("PreviewExportFailed", QStringLiteral("Le PDF n'a pas pu être écrit.")) + u'\n' +
              QDir::toNativeSeparators(fileName);
      return false;
    case TExportFormat::Images:
      return ExportReportToImages(FReport, fileName, error);
    case TExportFormat::Text:
      return ExportReportToText(FReport, fileName, error);
    case TExportFormat::Html:
      return ExportReportToHtml(FReport, fileName, error);
  }
  return false;
}

// Returns an empty string when the user cancels. FFileChooser, when set, stands in for the file
// dialogs, but a name to save still passes through ConfirmedSaveFileName with the same options.
QString TfmReportPreview::chooseFile(bool save, const QString& title, const QString& filter,
                                     TSaveFileOptions options) {
  // Either pointer may be null, for instance when the services are of another class. The dialog
  // then starts without a folder and none is remembered afterwards.
  auto* data = dynamic_cast<TdmTharmel*>(dmTharmel());
  TMainWindowServices* window = data ? data->mainWindow() : nullptr;
  const QString folder = window ? window->defaultProjectFolder() : QString();
  // A name given with an extension of its own ("notes.log") is written as given.
  options.keepOwnExtension = true;
  QString file;
  if (FFileChooser) {
    file = FFileChooser(save, title, filter, folder);
    if (save) file = ConfirmedSaveFileName(this, title, file, filter, filter, options);
  } else if (save) {
    file = AskSaveFileName(this, title, folder, filter, nullptr, options);
  } else {
    QFileDialog dialog(this, title, folder, filter);
    dialog.setObjectName(QStringLiteral("dlgReportOpen"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      file = dialog.selectedFiles().first();
  }
  const QString chosenFolder = QFileInfo(file).absolutePath();
  // A cancelled choice leaves the default folder alone, as does a name whose folder does not
  // exist.
  if (!file.isEmpty() && window && QFileInfo(chosenFolder).isDir())
    window->SetDefaultProjectFolder(chosenFolder);
  return file;
}

void TfmReportPreview::showError(const QString& text) {
  if (FMessageSink)
    FMessageSink(text);
  else
    QMessageBox::warning(this, windowTitle(), text);
}

void TfmReportPreview::onExport(TExportFormat format) {
  // Pairs a format's menu action, whose text becomes the dialog's title, with its file filter.
  struct TChoice {
    QAction* action;
    QString filter;
  };
  const TChoice choices[] = {
      {FExport, translated("PreviewPdfFilter", QStringLiteral("PDF (*.pdf)"))},
      {FExportImages, translated("PreviewPngFilter", "Images PNG (*.png)")},
      {FExportText, translated("PreviewTextFilter", "Texte (*.txt)")},
      {FExportHtml, translated("PreviewHtmlFilter", "HTML (*.html *.htm)")},
  };
  // The format's numeric value is the index, so the table has to follow the order of
  // TExportFormat: Pdf, Images, Text, Html.
  const TChoice& choice = choices[int(format)];
  TSaveFileOptions options;
  // The pictures of a report of several pages go to numbered files ("maison-1.png"): those are asked about.
  if (format == TExportFormat::Images)
    options.filesWritten = [this](const QString& name) { return ReportImageFileNames(name, pageCount()); };
  // The title is the menu text without its dots: "Exporter en texte..." becomes "Exporter en
  // texte".
  const QString fileName =
      chooseFile(true, choice.action->text().remove(QStringLiteral("...")), choice.filter, options);
  if (fileName.isEmpty()) return;
  QString error;
  if (!exportTo(format, fileName, error)) showError(error);
}

bool TfmReportPreview::saveReport(const QString& fileName, QString& error) const {
  return SavePreparedReport(FReport, fileName, error);
}

// Loads into a local report first, so a file that cannot be read leaves the one on screen
// untouched. Success goes through setReport and therefore ends with page setup disabled.
bool TfmReportPreview::openReport(const QString& fileName, QString& error) {
  TPreparedReport opened;
  if (!LoadPreparedReport(fileName, opened, error)) return false;
  setReport(opened);
  return true;
}

void TfmReportPreview::onSave() {
  const QString fileName = chooseFile(true, FSave->text().remove(QStringLiteral("...")), reportFileFilter());
  if (fileName.isEmpty()) return;
  QString error;
  if (!saveReport(fileName, error)) showError(error);
}

void TfmReportPreview::onOpen() {
  const QString fileName = chooseFile(false, FOpen->text().remove(QStringLiteral("...")), reportFileFilter());
  if (fileName.isEmpty()) return;
  QString error;
  if (!openReport(fileName, error)) showError(error);
}

// An empty function is accepted and switches page setup off. The redraw is there to update that
// command.
void TfmReportPreview::setRelayout(TReportRelayout relayout) {
  FRelayout = std::move(relayout);
  showPage();
}

// The first page speaks for the whole report. Without pages the default setup is returned.
TReportPageSetup TfmReportPreview::pageSetup() const {
  TReportPageSetup setup;
  for (const TReportPreparedPage& page : FReport.pages) {
    setup.paperSize = page.size;
    setup.margins = page.margins;
    break;
  }
  return setup;
}

// Returns false with an empty error when there is nothing to lay out or no function to do it;
// other callers' messages depend on telling this apart from a real failure. The width is checked
// here too, independently of the dialog.
bool TfmReportPreview::applyPageSetup(const TReportPageSetup& setup, QString& error) {
  error.clear();
  if (!FRelayout || FReport.isEmpty()) return false;
  if (!setup.holds(FReport.layoutWidth())) {
    error = translated("PreviewLayoutTooWide", "Le rapport ne tient pas entre ces marges sur ce papier.");
    return false;
  }
  // Filled apart from FReport, so a relayout that fails leaves the current pages, hits and
  // thumbnails valid.
  TPreparedReport pages;
  if (!FRelayout(setup, pages, error)) return false;
  const int page = FPage;
  FReport = std::move(pages);
  // Makes setCurrentPage redraw even if the number stays the same. The reader keeps the page
  // number as far as it exists: from page 8, a new layout of 6 pages leads to page 6. FRelayout is
  // kept, unlike in setReport, so the setup can be changed again.
  FPage = 0;
  reportChanged();
  setCurrentPage(page);
  if (FReport.isEmpty()) showPage();
  return true;
}

void TfmReportPreview::onPageSetup() {
  if (!FRelayout) return;
  TfmReportPageSetup dialog(pageSetup(), FReport.layoutWidth(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  QString error;
  // An empty error means that nothing was attempted, so no message is shown.
  if (!applyPageSetup(dialog.setup(), error) && !error.isEmpty()) showError(error);
}

void TfmReportPreview::onPrint() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setMinMax(1, pageCount());
  if (dialog.exec() != QDialog::Accepted) return;
  const bool range = printer.printRange() == QPrinter::PageRange;
  // Page numbers are passed on only when the user chose a range, such as 2 and 4; otherwise both
  // are 0.
  if (!PrintReport(FReport, printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0))
    QMessageBox::warning(
        this, windowTitle(),
        translated("PreviewPrintFailed", QStringLiteral("Le rapport n'a pas pu être imprimé.")));
}

// ---------------------------------------------------------------------------------------------------------
// Search

void TfmReportPreview::setSearchText(const QString& text) {
  // Changes the field without searching; findNext or findPrior starts the search.
  FSearch->setText(text);
}

bool TfmReportPreview::findNext() {
  return find(true);
}

bool TfmReportPreview::findPrior() {
  return find(false);
}

// The report is scanned only when the trimmed text has changed; repeated calls walk through the
// stored hits. An item counts once, however often it contains the text. Hits are collected page by
// page, and the search from the page shown relies on that order.
bool TfmReportPreview::find(bool forward) {
  const QString text = FSearch->text().trimmed();
  if (text != FSearched) {
    FSearched = text;
    FHits.clear();
    FHit = -1;
    if (!text.isEmpty())
      for (int p = 0; p < pageCount(); ++p) {
        const std::vector<TReportItem>& items = FReport.pages[size_t(p)].items;
        for (int i = 0; i < int(items.size()); ++i)
          if (items[size_t(i)].plainText().contains(text, Qt::CaseInsensitive)) FHits.push_back({p, i});
      }
  }
  if (FHits.empty()) {
    // Redraws so that the marks of the previous search disappear, also after the field was
    // emptied.
    showPage();
    updateSearchLabel();
    return false;
  }
  const int count = int(FHits.size());
  if (FHit >= 0 && FHits[size_t(FHit)].page == FPage - 1) {
    // Steps round the end in both directions. Of 5 hits, forward from 4 gives 5 % 5 = 0; backward
    // from 0 gives (0 + 4) % 5 = 4. Adding count - 1 instead of subtracting 1 keeps the remainder
    // from being negative.
    FHit = (FHit + (forward ? 1 : count - 1)) % count;
  } else {
    // From the page shown: its first hit forward, its last backward (round the report's end).
    const int page = std::max(0, FPage - 1);
    FHit = -1;
    if (forward) {
      for (int i = 0; i < count && FHit < 0; ++i)
        if (FHits[size_t(i)].page >= page) FHit = i;
      if (FHit < 0) FHit = 0;
    } else {
      for (int i = count - 1; i >= 0 && FHit < 0; --i)
        if (FHits[size_t(i)].page <= page) FHit = i;
      if (FHit < 0) FHit = count - 1;
    }
  }
  const int page = FHits[size_t(FHit)].page + 1;
  // setCurrentPage returns early for the page already shown, but the frame still has to move to
  // the new hit.
  if (page != FPage)
    setCurrentPage(page);
  else
    showPage();
  updateSearchLabel();
  return true;
}

// Counts from 1 like FPage; 0 means that no hit is selected.
int TfmReportPreview::currentHitPage() const {
  return FHit >= 0 ? FHits[size_t(FHit)].page + 1 : 0;
}

// The item's rectangle in millimetres on its page, as stored: showPage normalizes its own copy,
// this one may have a negative width or height. Empty without a hit.
QRectF TfmReportPreview::currentHitRect() const {
  if (FHit < 0) return {};
  const THit& h = FHits[size_t(FHit)];
  return FReport.pages[size_t(h.page)].items[size_t(h.item)].rect;
}

void TfmReportPreview::updateSearchLabel() {
  // The counter is shown only while it belongs to the text in the field. Once hits exist, find()
  // has chosen one before calling here, so FHit 2 of 7 reads "3 sur 7".
  const bool searched = !FSearched.isEmpty() && FSearched == FSearch->text().trimmed();
  if (!searched) {
    FSearchLabel->clear();
  } else if (FHits.empty()) {
    FSearchLabel->setText(translated("PreviewNotFound", "Texte introuvable"));
  } else {
    FSearchLabel->setText(translated("PreviewHitOf", "%1 sur %2").arg(FHit + 1).arg(int(FHits.size())));
  }
}

// ---------------------------------------------------------------------------------------------------------
// Thumbnails

void TfmReportPreview::setThumbnailsShown(bool shown) {
  if (FThumbnails->isChecked() != shown) {
    FThumbnails->setChecked(shown);  // comes back here through its toggled signal
    return;
  }
  FThumbList->setVisible(shown);
  // A splitter 1000 pixels wide is divided into 160 for the list and 840 for the page; the page's
  // share does not drop below 1.
  if (shown) FSplitter->setSizes({ThumbnailListWidth, std::max(1, FSplitter->width() - ThumbnailListWidth)});
  // Thumbnails are rendered when first needed, since drawing a long report in full takes time.
  if (shown && !FThumbsFilled) fillThumbnails();
  // The list takes room from the page without resizing the dialog, so resizeEvent does not cover
  // this change of a fitted zoom.
  showPage();
}

void TfmReportPreview::fillThumbnails() {
  // Clearing and refilling can move the current row, and its signal would turn the page.
  const QSignalBlocker block(FThumbList);
  FThumbList->clear();
  const double ratio = devicePixelRatioF();
  for (int p = 0; p < pageCount(); ++p) {
    QImage img = RenderReportPageImage(FReport.pages[size_t(p)], ThumbnailDpi * ratio);
    img.setDevicePixelRatio(ratio);
    // Passing the list as parent appends the item and gives the list ownership. Items are added in
    // page order, so row p stands for page p + 1.
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(img)), QString::number(p + 1), FThumbList);
    item->setTextAlignment(Qt::AlignHCenter);
  }
  // Has to be set before selectThumbnail, which does nothing while the list counts as unfilled.
  FThumbsFilled = true;
  selectThumbnail();
}

// Brings the list in line with FPage; with page 0 the row is -1 and nothing is selected. The
// signals are blocked because the change starts from the page and must not come back through
// setCurrentPage. A row that is already right is not scrolled to again.
void TfmReportPreview::selectThumbnail() {
  if (!FThumbsFilled || FThumbList->currentRow() == FPage - 1) return;
  const QSignalBlocker block(FThumbList);
  FThumbList->setCurrentRow(FPage - 1);
  if (FThumbList->currentItem()) FThumbList->scrollToItem(FThumbList->currentItem());
}
