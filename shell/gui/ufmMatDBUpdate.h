#pragma once

// The materials-database update wizard over TMatDBUpdater: an introduction (proxy settings), the index page
// (both indexes downloaded, the producers listed with the date of the published and of the local library,
// shared library files added from network folders), and the download page (the chosen files fetched and
// saved, each with its state). Cancel during the download stops the running transfer.

#include <QDialog>

#include <functional>

#include "uMatDBUpdate.h"

class QLabel;
class QMenu;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TfmMatDBUpdate : public QDialog {
  Q_OBJECT

 public:
  enum TPage { paIntro, paDownloadIndex, paDownloadMat };

  TfmMatDBUpdate(TMaterialList* registry, const QString& libraryFolder, const QString& programFolder,
                 QWidget* parent = nullptr);

  TMatDBUpdater& updater() { return FUpdater; }
  void setTranslate(TTranslateProc translate);
  int currentPage() const;
  bool updated() const { return FUpdater.updated(); }

  void goNext();
  void goBack();
  // Rows of the choice list are the entries shown (other files and withdrawn producers are hidden).
  void refreshChoices();
  // The pop-up menu of a row of the choice list: only a shared library file has one (also when its file is
  // missing and the row disabled), whose entry "meDelLibraryName" takes the file off the list (the file
  // stays). Null otherwise (owned by the caller).
  QMenu* choicesMenu(QTreeWidgetItem* item);
  // A producer index from a file instead of the server's: the index page is shown (and asks the server as
  // usual), then the list is built from the file, without other files. False when the file cannot be read.
  bool useLocalIndex(const QString& fileName);
  // The file dialog of the local index (double click on the introduction); tests give their answer.
  void setIndexFileDialog(std::function<QString()> ask) { FAskIndexFile = std::move(ask); }
  // The file chooser of a shared library file (bbBrowseMatDB); tests put their own.
  void setSharedFileDialog(std::function<QString()> ask) { FAskSharedFile = std::move(ask); }

  QLabel* laRouteMap = nullptr;  // "step n of N: page" above the pages
  QLabel* laTitle = nullptr;     // the page's header: its title in bold
  QLabel* laSubtitle = nullptr;  // and what the page is for (the intro page has its text)
  QLabel* laProxyParams = nullptr;
  QPushButton* bb__ProxyParams = nullptr;
  QPlainTextEdit* meIntro = nullptr;
  QLabel* la__IndexDownload = nullptr;
  QProgressBar* pbIndex = nullptr;
  QLabel* laConnexionInfo = nullptr;
  QLabel* la__SelectCompanies = nullptr;
  QTreeWidget* vtFiles = nullptr;
  QLineEdit* dlgAddMatDB = nullptr;
  QPushButton* bb__Add = nullptr;
  QPushButton* bbBrowseMatDB = nullptr;  // chooses the file typed into dlgAddMatDB
  QLabel* la__DownloadMatDB = nullptr;
  QProgressBar* pbMat = nullptr;
  QLabel* la__SelectedSupplier = nullptr;
  QTreeWidget* vtFiles2 = nullptr;
  QPushButton* bbBack = nullptr;
  QPushButton* bbNext = nullptr;
  QPushButton* bbFinish = nullptr;
  QPushButton* bbCancel = nullptr;
  QPushButton* bbHelp = nullptr;  // the user guide's chapter on the libraries' update

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  QString t(const QString& id, const QString& defaultText) const;
  void showPage(TPage page);
  void downloadIndex();
  // The choice list from the index texts; an index that is refused is said in laConnexionInfo.
  void buildChoices(const QByteArray& producers, const QByteArray& others);
  void downloadFiles();
  void updateButtons();
  void showState(int index);

  TMatDBUpdater FUpdater;
  TTranslateProc FTranslate;
  std::function<QString()> FAskIndexFile;
  std::function<QString()> FAskSharedFile;
  QStackedWidget* FPages = nullptr;
  QProgressBar* FProgress = nullptr;
  bool FRunning = false;
  bool FShown = false;
};

// Shows the wizard; true when at least one library file was written (the caller reloads the registry).
bool ShowMatDBUpdate(TMaterialList* registry, const QString& libraryFolder, const QString& programFolder,
                     const TTranslateProc& translate, QWidget* parent = nullptr);
