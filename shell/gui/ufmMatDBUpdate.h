#pragma once

// The materials-database update wizard over TMatDBUpdater: an introduction (proxy settings), the index page
// (both indexes downloaded, the producers listed with the date of the published and of the local library,
// shared library files added from network folders), and the download page (the chosen files fetched and
// saved, each with its state). Cancel during the download stops the running transfer.

#include <QDialog>

#include "uMatDBUpdate.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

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
  QLabel* la__DownloadMatDB = nullptr;
  QProgressBar* pbMat = nullptr;
  QLabel* la__SelectedSupplier = nullptr;
  QTreeWidget* vtFiles2 = nullptr;
  QPushButton* bbBack = nullptr;
  QPushButton* bbNext = nullptr;
  QPushButton* bbFinish = nullptr;
  QPushButton* bbCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  QString t(const QString& id, const QString& defaultText) const;
  void showPage(TPage page);
  void downloadIndex();
  void downloadFiles();
  void updateButtons();
  void showState(int index);

  TMatDBUpdater FUpdater;
  TTranslateProc FTranslate;
  QStackedWidget* FPages = nullptr;
  QProgressBar* FProgress = nullptr;
  bool FRunning = false;
  bool FShown = false;
};

// Shows the wizard; true when at least one library file was written (the caller reloads the registry).
bool ShowMatDBUpdate(TMaterialList* registry, const QString& libraryFolder, const QString& programFolder,
                     const TTranslateProc& translate, QWidget* parent = nullptr);
