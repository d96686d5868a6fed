#pragma once

// The software update wizard: an introduction (proxy settings, whether to show test releases and every
// release), the search and choice of an update (the published list; the last entry of the list on top), and
// the end page. Next on the choice downloads the package, verifies its signature and takes the updater out of
// it (TUpgradeClient); Finish starts the updater, after which the caller closes the program (RestartMode).
// Any failure keeps the wizard on its page with the reason shown, and RestartMode stays false unless the
// updater really started. The developer panel (a publishing folder given) opens the package preparation.

#include <QDialog>
#include <QList>

#include <memory>

#include "uUpgradeClient.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QTextBrowser;
class QVBoxLayout;
class QWidget;

class TfmUpgrade : public QDialog {
  Q_OBJECT

 public:
  enum TPage { wpWelcomeUpgrade, wpVerifUpgrade, wpFinishUpgrade };

  // appName: product name (list and lock names); version of the running program; dataFolder: where the
  // package and the updater go.
  TfmUpgrade(const QString& appName, int v1, int v2, int bld, const QString& dataFolder,
             QWidget* parent = nullptr);
  ~TfmUpgrade() override;

  void setAddresses(const QString& upgradeUrl, const QString& binaryUpgradeUrl);
  void setTranslate(TTranslateProc translate);
  void setActiveLang(int lang) { FActiveLang = lang; }
  void setNewsUrl(const QString& url);
  // Shows the developer panel when the folder exists.
  void setUpgradeDestinationPath(const QString& folder);
  QString upgradeDestinationPath() const { return FUpgradeDestinationPath; }
  // The program file passed to the updater.
  void setProgramFile(const QString& file) { FProgramFile = file; }

  bool RestartMode() const { return FRestartMode; }
  TUpgradeClient& client() { return *FClient; }
  int currentPage() const;
  const TAUpgradeInfo2& upgrades() const { return FUpgradesList; }
  QList<QRadioButton*> radioButtons() const { return FRadioButtons; }

  void goNext();
  void goBack();
  void finish();

  QLabel* laProxyParams = nullptr;
  QPushButton* bbProxyParams = nullptr;
  QWidget* paDeveloper = nullptr;
  QLabel* edSaveToFolder = nullptr;
  QPushButton* bbCreateUpdate = nullptr;
  QCheckBox* ckShowBeta = nullptr;
  QCheckBox* ckShowAllUpgrades = nullptr;
  QPlainTextEdit* meIntroUpgrade = nullptr;
  QProgressBar* pb = nullptr;
  QLabel* laInfo = nullptr;
  QLabel* laInfoWeb = nullptr;
  QScrollArea* sbUpgrades = nullptr;
  QLabel* laConnexionInfo = nullptr;
  QTextBrowser* reConclusion = nullptr;
  QPushButton* bbBack = nullptr;
  QPushButton* bbNext = nullptr;
  QPushButton* bbFinish = nullptr;
  QPushButton* bbCancel = nullptr;
  QLabel* laRouteMap = nullptr;  // "Etape n de m : " and the page's caption
  QLabel* laTitle = nullptr;
  QLabel* laSubtitle = nullptr;

 signals:
  // The developer asked for the package preparation.
  void createUpdateRequested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString t(const QString& id, const QString& defaultText) const;
  void translateTexts();
  void showPage(TPage page);
  void enterVerification();
  void updateButtons();
  void editProxy();

  std::unique_ptr<TUpgradeClient> FClient;
  TTranslateProc FTranslate;
  QStackedWidget* FPages = nullptr;
  QVBoxLayout* FRadioLayout = nullptr;
  QWidget* FRadioHost = nullptr;
  QList<QRadioButton*> FRadioButtons;
  TAUpgradeInfo2 FUpgradesList;
  int FAppBLD;
  int FActiveLang = 0;
  bool FRestartMode = false;
  bool FShown = false;
  QString FUpgradeDestinationPath;
  QString FNewsUrl;
  QString FProgramFile;
};

// The program's update: the wizard over the configured servers, the data folder of the common location, the
// running program's version; true when the updater started and the program must close.
// With a publishing folder (developer mode) the wizard offers the package preparation, signing with the
// private key file given.
bool UpgradeApplication(QWidget* parent, const TTranslateProc& translate, int activeLang,
                        const QString& publishFolder = QString(), const QString& signingKeyFile = QString(),
                        const QString& publishUrl = QString());
