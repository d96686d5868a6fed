#pragma once

// The report preview: one prepared report (or the pages of several, a composite) page by page, with page
// navigation, zoom, printing and export to PDF.

#include <QDialog>

#include "uReportEngine.h"

class QAction;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QScrollArea;

class TfmReportPreview : public QDialog {
  Q_OBJECT

 public:
  // Zoom choices of the zoom box besides the fixed factors.
  static constexpr double ZoomPageWidth = -1;
  static constexpr double ZoomWholePage = -2;

  explicit TfmReportPreview(QWidget* parent = nullptr);

  // Shows the report from its first page.
  void setReport(const TPreparedReport& report);
  const TPreparedReport& report() const { return FReport; }

  int pageCount() const { return FReport.pageCount(); }
  // 1-based; 0 without pages.
  int currentPage() const { return FPage; }
  // Clamped to the report's pages.
  void setCurrentPage(int page);
  void firstPage() { setCurrentPage(1); }
  void priorPage() { setCurrentPage(FPage - 1); }
  void nextPage() { setCurrentPage(FPage + 1); }
  void lastPage() { setCurrentPage(pageCount()); }

  // A factor (1 = actual size) or ZoomPageWidth / ZoomWholePage.
  void setZoom(double zoom);
  double zoom() const { return FZoom; }
  // The resolution the current page is drawn at (dots per inch).
  double pageDpi() const;

  bool exportPdf(const QString& fileName, QString& error) const;

  // The texts in the interface language (after a change of language).
  void retranslate();
  // Shown inside a page of another window: a plain widget without the close button, which Escape does not
  // hide.
  void setEmbedded();
  void reject() override;
  // On its own: a page across at actual size, most of the screen's height.
  QSize sizeHint() const override;

 signals:
  void currentPageChanged(int page);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showPage();
  void onExport();
  void onPrint();

  TPreparedReport FReport;
  int FPage = 0;
  double FZoom = 1.0;
  QAction* FFirst;
  QAction* FPrior;
  QAction* FNext;
  QAction* FLast;
  QAction* FPrint;
  QAction* FExport;
  QLabel* FPageLabel;
  QComboBox* FZoomBox;
  QScrollArea* FScroll;
  QLabel* FPageView;
  QDialogButtonBox* FButtons;
  bool FEmbedded = false;
  // The resolution the shown page image was drawn at (0: none drawn).
  double FShownDpi = 0;
};
