#include "ufmReportPreview.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "uDicoText.h"
#include "uReportRender.h"
#include "uTharmelServices.h"

namespace {

constexpr double ScreenFallbackDpi = 96.0;
constexpr double ZoomFactors[] = {0.5, 0.75, 1.0, 1.5, 2.0};
constexpr int PageViewMargin = 8;  // pixels round the page inside the scroll area
constexpr int PercentPerUnit = 100;
// The share of the screen's height the preview window takes when it opens.
constexpr int ScreenHeightPercent = 85;

}  // namespace

TfmReportPreview::TfmReportPreview(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmReportPreview"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("tbPreview"));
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
  FZoomBox->addItem(QString(), ZoomPageWidth);
  FZoomBox->addItem(QString(), ZoomWholePage);
  FZoomBox->setCurrentIndex(FZoomBox->findData(1.0));
  bar->addWidget(FZoomBox);
  bar->addSeparator();
  FPrint = addAction("acPrint", QKeySequence::Print);
  FExport = addAction("acExportPdf", QKeySequence());
  layout->addWidget(bar);

  FScroll = new QScrollArea(this);
  FScroll->setObjectName(QStringLiteral("saPage"));
  FScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FScroll->setBackgroundRole(QPalette::Dark);
  FPageView = new QLabel;
  FPageView->setObjectName(QStringLiteral("laPageView"));
  FPageView->setMargin(PageViewMargin);
  FScroll->setWidget(FPageView);
  layout->addWidget(FScroll, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->setObjectName(QStringLiteral("bbClose"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  FButtons = buttons;

  connect(FFirst, &QAction::triggered, this, &TfmReportPreview::firstPage);
  connect(FPrior, &QAction::triggered, this, &TfmReportPreview::priorPage);
  connect(FNext, &QAction::triggered, this, &TfmReportPreview::nextPage);
  connect(FLast, &QAction::triggered, this, &TfmReportPreview::lastPage);
  connect(FPrint, &QAction::triggered, this, &TfmReportPreview::onPrint);
  connect(FExport, &QAction::triggered, this, &TfmReportPreview::onExport);
  connect(FZoomBox, &QComboBox::currentIndexChanged, this,
          [this](int index) { setZoom(FZoomBox->itemData(index).toDouble()); });
  retranslate();
  // Opened larger than a window's usual share of the screen: the page is what the user came to read.
  resize(sizeHint());
}

QSize TfmReportPreview::sizeHint() const {
  if (FEmbedded) return QDialog::sizeHint();
  // A page across at actual size with its tool bar whole, as tall as the screen allows.
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : ScreenFallbackDpi;
  const QMargins m = layout()->contentsMargins();
  const int page = int(A4WidthMm / MillimetresPerInch * dpi) + 2 * PageViewMargin +
                   FScroll->verticalScrollBar()->sizeHint().width() + 2 * FScroll->frameWidth();
  const int bar = findChild<QToolBar*>(QStringLiteral("tbPreview"))->sizeHint().width();
  const QSize wanted(std::max(page, bar) + m.left() + m.right(), QDialog::sizeHint().height());
  const QScreen* s = screen();
  if (!s) return wanted;
  const QRect available = s->availableGeometry();
  return {std::min(wanted.width(), available.width()),
          available.height() * ScreenHeightPercent / PercentPerUnit};
}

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
  FButtons->button(QDialogButtonBox::Close)->setText(translated("PreviewClose", QStringLiteral("Fermer")));
  showPage();
}

void TfmReportPreview::setEmbedded() {
  FEmbedded = true;
  setWindowFlags(Qt::Widget);
  FButtons->hide();
  layout()->setContentsMargins(0, 0, 0, 0);
  // The window around owns its shortcuts: the page keys act only while the preview has the focus, and the
  // print key is the window's own print command.
  for (QAction* a : {FFirst, FPrior, FNext, FLast, FPrint, FExport}) {
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QWidget::addAction(a);
  }
  FPrint->setShortcut(QKeySequence());
}

void TfmReportPreview::reject() {
  if (!FEmbedded) QDialog::reject();
}

void TfmReportPreview::setReport(const TPreparedReport& report) {
  FReport = report;
  FPage = 0;
  setCurrentPage(1);
  if (FReport.isEmpty()) showPage();
}

void TfmReportPreview::setCurrentPage(int page) {
  const int clamped = FReport.isEmpty() ? 0 : std::clamp(page, 1, pageCount());
  if (clamped == FPage) return;
  FPage = clamped;
  showPage();
  emit currentPageChanged(FPage);
}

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

void TfmReportPreview::showPage() {
  const bool any = FPage >= 1;
  FFirst->setEnabled(any && FPage > 1);
  FPrior->setEnabled(any && FPage > 1);
  FNext->setEnabled(any && FPage < pageCount());
  FLast->setEnabled(any && FPage < pageCount());
  FPrint->setEnabled(any);
  FExport->setEnabled(any);
  FPageLabel->setText(
      translated("PreviewPageOf", QStringLiteral("Page %1 de %2")).arg(FPage).arg(pageCount()));
  if (!any) {
    FShownDpi = 0;
    FPageView->setPixmap(QPixmap());
    FPageView->adjustSize();
    return;
  }
  const double ratio = devicePixelRatioF();
  FShownDpi = pageDpi() * ratio;
  QImage img = RenderReportPageImage(FReport.pages[FPage - 1], FShownDpi);
  img.setDevicePixelRatio(ratio);
  FPageView->setPixmap(QPixmap::fromImage(img));
  FPageView->adjustSize();
}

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

void TfmReportPreview::onExport() {
  const QString fileName =
      QFileDialog::getSaveFileName(this, translated("PreviewExportPdf", QStringLiteral("Exporter en PDF")),
                                   QString(), translated("PreviewPdfFilter", QStringLiteral("PDF (*.pdf)")));
  if (fileName.isEmpty()) return;
  QString error;
  if (!exportPdf(fileName, error))
    QMessageBox::warning(
        this, windowTitle(),
        translated("PreviewExportFailed", QStringLiteral("Le PDF n'a pas pu être écrit.")) + u'\n' + error);
}

void TfmReportPreview::onPrint() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setMinMax(1, pageCount());
  if (dialog.exec() != QDialog::Accepted) return;
  const bool range = printer.printRange() == QPrinter::PageRange;
  if (!PrintReport(FReport, printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0))
    QMessageBox::warning(
        this, windowTitle(),
        translated("PreviewPrintFailed", QStringLiteral("Le rapport n'a pas pu être imprimé.")));
}
