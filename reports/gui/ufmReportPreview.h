#pragma once

// The report preview: one prepared report (or the pages of several, a composite) page by page, with page
// navigation, zoom, page thumbnails, text search (hits marked on the page), printing, saving and opening of
// prepared reports (uPreparedReportFile.h), export to PDF, page images, plain text and HTML
// (uReportExport.h), and a page setup that lays the report out again when the caller can (setRelayout).

#include <QDialog>

#include <functional>
#include <vector>

#include "uReportEngine.h"
#include "uSaveFileDialog.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QScrollArea;
class QSplitter;

// The paper sizes the page setup offers (portrait, millimetres).
struct TReportPaper {
  const char* id;  // dictionary identifier of its name
  const char* name;
  double width, height;
};
inline constexpr TReportPaper ReportPapers[] = {{"PaperA4", "A4", 210.0, 297.0},
                                                {"PaperA3", "A3", 297.0, 420.0},
                                                {"PaperLetter", "Letter", 215.9, 279.4},
                                                {"PaperLegal", "Legal", 215.9, 355.6}};

// The page setup dialog: paper, orientation and margins. OK is enabled only while the report's layout fits
// between the margins (TReportPageSetup::holds); the label under the margins says how wide both are.
class TfmReportPageSetup : public QDialog {
  Q_OBJECT

 public:
  TfmReportPageSetup(const TReportPageSetup& setup, double layoutWidth, QWidget* parent = nullptr);
  TReportPageSetup setup() const;

 private:
  void updateFit();

  double FLayoutWidth;
  QComboBox* FPaper;
  QRadioButton* FPortrait;
  QRadioButton* FLandscape;
  QDoubleSpinBox* FMargins[4];  // left, top, right, bottom
  QLabel* FFit;
  QDialogButtonBox* FButtons;
};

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

  // ---- Saving, opening and exporting (the file commands ask the file chooser for the name) ----
  enum class TExportFormat { Pdf, Images, Text, Html };
  bool exportTo(TExportFormat format, const QString& fileName, QString& error) const;
  bool saveReport(const QString& fileName, QString& error) const;
  // Shows the report of the file from its first page; an opened report is not laid out again.
  bool openReport(const QString& fileName, QString& error);
  // What the file commands ask for a file name (save: a name to write), starting in folder; by default the
  // file dialogs. The folder is the one the program's file dialogs used last (the main window keeps it); the
  // folder of the file chosen becomes it.
  using TFileChooser =
      std::function<QString(bool save, const QString& title, const QString& filter, const QString& folder)>;
  void setFileChooser(TFileChooser chooser) { FFileChooser = std::move(chooser); }
  // Where the failures of the commands are told; by default a message box.
  void setMessageSink(std::function<void(const QString&)> sink) { FMessageSink = std::move(sink); }

  // ---- Page setup ----
  // The routine that lays the report out again; without one (an opened report, a preview of pages only)
  // the page setup is disabled. Cleared by setReport.
  void setRelayout(TReportRelayout relayout);
  // The paper and margins of the report shown (of its first page of fixed height).
  TReportPageSetup pageSetup() const;
  // Lays the report out again on the setup, keeping the page shown where it still exists. False, the
  // report unchanged, with the reason in error when the layout does not fit or cannot be made.
  bool applyPageSetup(const TReportPageSetup& setup, QString& error);

  // ---- Search ----
  // Finds the next (or prior) text of the report holding the search text (case ignored), from the hit
  // shown or else from the page shown, round the report's end; shows its page with the hits marked.
  // False when no text holds it.
  bool findNext();
  bool findPrior();
  void setSearchText(const QString& text);
  int hitCount() const { return int(FHits.size()); }
  // 1-based; 0 without a hit shown.
  int currentHit() const { return FHit + 1; }
  // The hit shown: its page (1-based) and its text's rectangle on the page (mm); page 0 without one.
  int currentHitPage() const;
  QRectF currentHitRect() const;

  // ---- Thumbnails ----
  void setThumbnailsShown(bool shown);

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
  void onExport(TExportFormat format);
  void onPrint();
  void onSave();
  void onOpen();
  void onPageSetup();
  void showError(const QString& text);
  // The file to open, or the file to write under the kind of filter: a name with an extension of its own is
  // kept, one without takes the kind's, and the files written (those of options) that exist are asked about
  // once. Empty on cancel.
  QString chooseFile(bool save, const QString& title, const QString& filter, TSaveFileOptions options = {});
  bool find(bool forward);
  void updateSearchLabel();
  void fillThumbnails();
  void selectThumbnail();
  void reportChanged();

  struct THit {
    int page;  // 0-based
    int item;
  };

  TPreparedReport FReport;
  int FPage = 0;
  double FZoom = 1.0;
  QAction* FFirst;
  QAction* FPrior;
  QAction* FNext;
  QAction* FLast;
  QAction* FPrint;
  QAction* FExport;
  QAction* FExportImages;
  QAction* FExportText;
  QAction* FExportHtml;
  QAction* FSave;
  QAction* FOpen;
  QAction* FPageSetup;
  QAction* FFileMenu;
  QAction* FThumbnails;
  QAction* FFindNext;
  QAction* FFindPrior;
  QLineEdit* FSearch;
  QLabel* FSearchLabel;
  QSplitter* FSplitter;
  QListWidget* FThumbList;
  QLabel* FPageLabel;
  QComboBox* FZoomBox;
  QScrollArea* FScroll;
  QLabel* FPageView;
  QDialogButtonBox* FButtons;
  bool FEmbedded = false;
  // The resolution the shown page image was drawn at (0: none drawn).
  double FShownDpi = 0;
  TReportRelayout FRelayout;
  TFileChooser FFileChooser;
  std::function<void(const QString&)> FMessageSink;
  QString FSearched;  // the text the hits are of
  std::vector<THit> FHits;
  int FHit = -1;
  bool FThumbsFilled = false;
};
