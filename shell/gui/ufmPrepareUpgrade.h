#pragma once

// The publisher's tool: the files of a new package (added by the update wizard or dropped onto the file
// grid), its minimum build, test-release flag and descriptions; "Create it" writes the signed package and its
// list entry into the publishing folder. A click on "Destination" opens the publishing folder, "Open
// Explorer" the program folder, in the desktop's file manager; the status bar tells the step of the last
// package. The published packages can have their descriptions changed or be deleted, locally and, when a
// server is ticked, on the server (SFTP or FTPS; the user name and password are asked for each time and never
// stored).

#include <QDialog>
#include <QList>

#include <functional>

#include "uPrepareUpgrade.h"
#include "uUpgradeTools.h"

class QCheckBox;
class QLabel;
class QStatusBar;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTreeWidget;

class TfmPrepareUpgrade : public QDialog {
  Q_OBJECT

 public:
  TfmPrepareUpgrade(const QString& appName, int v1, int v2, int bld, int nbLang, const QString& relativePath,
                    const QString& publishFolder, QWidget* parent = nullptr);

  TUpgradePackager& packager() { return FPackager; }
  void setFTPUrl(const QString& url);
  void setSigningKeyFile(const QString& file) { FSigningKey = file; }
  // Asks for the server credentials; false when the user cancelled. Replaceable for tests.
  std::function<bool(TPublishTarget& target)> askCredentials;
  // Asks before a deletion; replaceable for tests.
  std::function<bool(const QString& name)> confirmDelete;
  // Opens a folder in the desktop's file manager (false when that fails); replaceable for tests.
  std::function<bool(const QString& folder)> openFolder;

  bool AddFile(const QString& file, const QString& destFilename = QString());
  // Re-reads the list file and fills the published packages.
  void reloadList();
  // "Create it", "Apply" and "Delete" of the selected published package; the error text or empty.
  QString createIt();
  QString applyInfos();
  QString deleteSelected();

  QLabel* laDestination = nullptr;
  QLineEdit* edDestination = nullptr;
  QCheckBox* ckFTP = nullptr;
  QLineEdit* edFTPUrl = nullptr;
  QTabWidget* tabs = nullptr;
  QTableWidget* grFiles = nullptr;
  QLabel* laDestinationFilename = nullptr;
  QSpinBox* edMinBldForUpdate = nullptr;
  QCheckBox* ckBetaUpgrade = nullptr;
  QList<QPlainTextEdit*> newMemos;
  QPushButton* bbNewGo = nullptr;
  QTreeWidget* lvUpgrades = nullptr;
  QList<QPlainTextEdit*> oldMemos;
  QPushButton* bbDelete = nullptr;
  QPushButton* bbApply = nullptr;
  QPlainTextEdit* meInfo = nullptr;
  QPushButton* bbExplorer = nullptr;
  // Three panels: the step, nothing, the list file.
  QStatusBar* sbStatus = nullptr;
  QList<QLabel*> statusPanels;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void setStatus(const QString& step, const QString& file);
  void openExplorer(const QString& folder);
  void refreshFiles();
  void showLog();
  void selectionChanged();
  int selectedIndex() const;

  TUpgradePackager FPackager;
  TUpgradesXML FUpgradesXML;
  QString FPublishFolder;
  QString FRelativePath;
  QString FSigningKey;
};
