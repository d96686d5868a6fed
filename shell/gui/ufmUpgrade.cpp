/*
 * Runs the update wizard as one dialog with three stacked pages, switched by showPage, which also
 * refreshes the header and the buttons. Moving on from the first page makes enterVerification read
 * the release list through FClient and turn it into radio buttons; the next step prepares the
 * chosen package and takes the lock, and finish starts the updater. FRadioButtons, FUpgradesList
 * and FRestartMode carry the state between these steps. UpgradeApplication configures the wizard,
 * runs it modally and returns FRestartMode.
 */
#include "ufmUpgrade.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "uProxyParams.h"
#include "uWizardParts.h"
#include "udmTharmel.h"
#include "ufmPrepareUpgrade.h"
#include "ufmProxyParams.h"

namespace {
constexpr int kMinWidth = 560;
constexpr int kMinHeight = 420;
// Handed to the package preparation dialog by UpgradeApplication.
constexpr int kLanguageCount = 4;
const QString kIntroDefault = QStringLiteral(
    "Cet écran vous permet de verifier l'existance d'une mise à jour de votre logiciel puis le cas échéantde "
    "la "
    "télécharger et de l'effectuer.\r\n\r\nNous vous recommendons de faire une copie de sécurité de la "
    "version "
    "actuel.");

}  // namespace

// The pages must be added to FPages in the order of TPage, because the enum values serve as stack
// indexes. translateTexts and showPage come last, since they write to the labels and buttons
// created before them.
TfmUpgrade::TfmUpgrade(const QString& appName, int v1, int v2, int bld, const QString& dataFolder,
                       QWidget* parent)
    : QDialog(parent),
      FClient(std::make_unique<TUpgradeClient>(appName, v1, v2, bld, dataFolder)),
      FAppBLD(bld) {
  setObjectName(QStringLiteral("fmUpgrade"));
  setMinimumSize(kMinWidth, kMinHeight);
  auto* layout = new QVBoxLayout(this);
  AddWizardHeader(layout, this, laRouteMap, laTitle, laSubtitle);
  FPages = new QStackedWidget(this);
  FPages->setObjectName(QStringLiteral("pcWizard"));
  layout->addWidget(FPages, 1);

  // Introduction.
  auto* welcome = new QWidget;
  welcome->setObjectName(QStringLiteral("wpWelcomeUpgrade"));
  auto* wl = new QVBoxLayout(welcome);
  auto* proxyRow = new QHBoxLayout;
  bbProxyParams = new QPushButton(welcome);
  bbProxyParams->setObjectName(QStringLiteral("bbProxyParams"));
  laProxyParams = NewWrappedLabel(QStringLiteral("laProxyParams"), QString(), welcome);
  proxyRow->addWidget(bbProxyParams);
  proxyRow->addWidget(laProxyParams, 1);
  wl->addLayout(proxyRow);
  paDeveloper = new QWidget(welcome);
  paDeveloper->setObjectName(QStringLiteral("paDeveloper"));
  auto* dl = new QHBoxLayout(paDeveloper);
  dl->setContentsMargins(0, 0, 0, 0);
  edSaveToFolder = NewWrappedLabel(QStringLiteral("edSaveToFolder"), QString(), paDeveloper);
  bbCreateUpdate = new QPushButton(QStringLiteral("Créer MAJ"), paDeveloper);
  bbCreateUpdate->setObjectName(QStringLiteral("bbCreateUpdate"));
  dl->addWidget(edSaveToFolder, 1);
  dl->addWidget(bbCreateUpdate);
  // Stays hidden until setUpgradeDestinationPath receives an existing folder.
  paDeveloper->setVisible(false);
  wl->addWidget(paDeveloper);
  ckShowBeta = new QCheckBox(welcome);
  ckShowBeta->setObjectName(QStringLiteral("ckShowBeta"));
  ckShowAllUpgrades = new QCheckBox(welcome);
  ckShowAllUpgrades->setObjectName(QStringLiteral("ckShowAllUpgrades"));
  wl->addWidget(ckShowBeta);
  wl->addWidget(ckShowAllUpgrades);
  meIntroUpgrade = new QPlainTextEdit(welcome);
  meIntroUpgrade->setObjectName(QStringLiteral("meIntroUpgrade"));
  meIntroUpgrade->setReadOnly(true);
  wl->addWidget(meIntroUpgrade, 1);
  FPages->addWidget(welcome);

  // Search and choice.
  auto* verif = new QWidget;
  verif->setObjectName(QStringLiteral("wpVerifUpgrade"));
  auto* vl = new QVBoxLayout(verif);
  pb = new QProgressBar(verif);
  pb->setObjectName(QStringLiteral("pb"));
  pb->setVisible(false);
  vl->addWidget(pb);
  auto* infoRow = new QHBoxLayout;
  laInfo = NewWrappedLabel(QStringLiteral("laInfo"), QString(), verif);
  laInfo->setText(QStringLiteral("Info:"));
  laInfoWeb = NewWrappedLabel(QStringLiteral("laInfoWeb"), QString(), verif);
  laInfoWeb->setTextInteractionFlags(Qt::TextBrowserInteraction);
  laInfo->setVisible(false);
  laInfoWeb->setVisible(false);
  infoRow->addWidget(laInfo);
  infoRow->addWidget(laInfoWeb, 1);
  vl->addLayout(infoRow);
  sbUpgrades = new QScrollArea(verif);
  sbUpgrades->setObjectName(QStringLiteral("sbUpgrades"));
  sbUpgrades->setWidgetResizable(true);
  FRadioHost = new QWidget;
  FRadioLayout = new QVBoxLayout(FRadioHost);
  // This stretch stays the last item and pushes the radio buttons to the top; enterVerification
  // inserts in front of it.
  FRadioLayout->addStretch(1);
  sbUpgrades->setWidget(FRadioHost);
  vl->addWidget(sbUpgrades, 1);
  laConnexionInfo = NewWrappedLabel(QStringLiteral("laConnexionInfo"), QString(), verif);
  laConnexionInfo->setVisible(false);
  vl->addWidget(laConnexionInfo);
  FPages->addWidget(verif);

  // End.
  auto* end = new QWidget;
  end->setObjectName(QStringLiteral("wpFinishUpgrade"));
  auto* el = new QVBoxLayout(end);
  reConclusion = new QTextBrowser(end);
  reConclusion->setObjectName(QStringLiteral("reConclusion"));
  el->addWidget(reConclusion);
  FPages->addWidget(end);

  QHBoxLayout* buttons = NewWizardButtons(this, bbBack, bbNext, bbFinish, bbCancel);
  layout->addLayout(buttons);

  connect(bbBack, &QPushButton::clicked, this, &TfmUpgrade::goBack);
  connect(bbNext, &QPushButton::clicked, this, &TfmUpgrade::goNext);
  connect(bbFinish, &QPushButton::clicked, this, &TfmUpgrade::finish);
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(bbProxyParams, &QPushButton::clicked, this, &TfmUpgrade::editProxy);
  connect(bbCreateUpdate, &QPushButton::clicked, this, &TfmUpgrade::createUpdateRequested);
  // The label reports a clicked link instead of opening it, and only a link that IsWebAddress
  // accepts goes on to the desktop.
  connect(laInfoWeb, &QLabel::linkActivated, this, [](const QString& link) {
    if (unet::IsWebAddress(link)) QDesktopServices::openUrl(QUrl(link));
  });
  // The callback keeps this and uses pb, so it must not be called once the dialog is gone. FClient
  // is a member and is destroyed before the child widgets.
  FClient->http().setProgress(
      [this](qint64 received, qint64 expected) { ShowTransferProgress(pb, received, expected); });
  translateTexts();
  showPage(wpWelcomeUpgrade);
}

TfmUpgrade::~TfmUpgrade() = default;

// FTranslate is empty until setTranslate is called, which already matters in the constructor; the
// French default is used then.
QString TfmUpgrade::t(const QString& id, const QString& defaultText) const {
  return FTranslate ? FTranslate(id, defaultText) : defaultText;
}

void TfmUpgrade::setAddresses(const QString& upgradeUrl, const QString& binaryUpgradeUrl) {
  FClient->setAddresses(upgradeUrl, binaryUpgradeUrl);
}

// The client gets the same function for its own messages. Showing the current page again is needed
// because the route, title and subtitle are set only in showPage.
void TfmUpgrade::setTranslate(TTranslateProc translate) {
  FTranslate = std::move(translate);
  FClient->setTranslate(FTranslate);
  translateTexts();
  showPage(static_cast<TPage>(FPages->currentIndex()));
}

// An address that IsWebAddress refuses hides both labels and empties the link. The address is
// escaped because it is inserted twice into HTML, as the target and as the visible text.
void TfmUpgrade::setNewsUrl(const QString& url) {
  FNewsUrl = url;
  const bool shown = unet::IsWebAddress(url);
  laInfo->setVisible(shown);
  laInfoWeb->setVisible(shown);
  laInfoWeb->setText(shown ? QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()) : QString());
}

// Stores the folder with a trailing slash: "pub" becomes "pub/". An empty path stays empty, as a
// lone slash would name the root folder. The developer panel is hidden for an empty path or a
// folder that does not exist.
void TfmUpgrade::setUpgradeDestinationPath(const QString& folder) {
  FUpgradeDestinationPath = folder;
  if (!FUpgradeDestinationPath.isEmpty() && !FUpgradeDestinationPath.endsWith('/'))
    FUpgradeDestinationPath += '/';
  edSaveToFolder->setText(FUpgradeDestinationPath);
  paDeveloper->setVisible(!FUpgradeDestinationPath.isEmpty() && QFileInfo(FUpgradeDestinationPath).isDir());
}

// The defaults are the French literals, not the current captions, so this can run again after a
// change of language without building on an earlier translation.
void TfmUpgrade::translateTexts() {
  setWindowTitle(t(QStringLiteral("fmUpgrade_caption"), QStringLiteral("Mise à jour du logiciel")));
  bbProxyParams->setText(t(QStringLiteral("ProxyParams"), QStringLiteral("Paramètres proxy")));
  ckShowBeta->setText(t(QStringLiteral("ckShowBeta"), QStringLiteral("Afficher les versions Béta")));
  ckShowAllUpgrades->setText(
      t(QStringLiteral("ckShowAllUpgrades"), QStringLiteral("Voir toute les mises à jour")));
  meIntroUpgrade->setPlainText(t(QStringLiteral("meIntroUpgrade"), kIntroDefault));
  bbBack->setText(t(QStringLiteral("Back"), QStringLiteral("< &Précedante")));
  bbNext->setText(t(QStringLiteral("Next"), QStringLiteral("&Suivante >")));
  bbFinish->setText(t(QStringLiteral("Finish"), QStringLiteral("&Terminer")));
  bbCancel->setText(t(QStringLiteral("Cancel"), QStringLiteral("Annuler")));
}

int TfmUpgrade::currentPage() const {
  return FPages->currentIndex();
}

// page indexes both the stack and kTitles, so a new page needs its row at the same position. The
// row's name forms the translation identifiers: wpVerifUpgrade gives wpVerifUpgrade_caption,
// wpVerifUpgrade_Htitle and wpVerifUpgrade_Hsubtitle.
void TfmUpgrade::showPage(TPage page) {
  FPages->setCurrentIndex(page);
  // Per page: its name, caption (route map), title and subtitle.
  static const char* const kTitles[][4] = {
      {"wpWelcomeUpgrade", "Introduction", "Mise à jour du logiciel",
       "Veuillez lire avec attention cette introduction"},
      {"wpVerifUpgrade", "Selection d'une mise à jour", "Recheche et choix des mise à jour",
       "Selectionnez ci-dessous la mise à jour que vous voulez effectuer. Les mise à jour les plus récente "
       "comprennent les précédantes."},
      {"wpFinishUpgrade", "Fin de la mise à jour", "Fin de la mise à jour",
       "Encore une fois, nous tenons a vous remercier pour l'utilisation de notre logiciel."}};
  const QString name = QLatin1String(kTitles[page][0]);
  laRouteMap->setText(WizardRouteText([this](const QString& id, const QString& text) { return t(id, text); },
                                      page, int(std::size(kTitles)), name + QStringLiteral("_caption"),
                                      QString::fromUtf8(kTitles[page][1])));
  laTitle->setText(t(name + QStringLiteral("_Htitle"), QString::fromUtf8(kTitles[page][2])));
  laSubtitle->setText(t(name + QStringLiteral("_Hsubtitle"), QString::fromUtf8(kTitles[page][3])));
  updateButtons();
}

// Next and Finish are never offered together. On the choice page Next needs a checked and enabled
// release; with none, Finish takes its place and merely closes the wizard. It must run after each
// change of page or selection.
void TfmUpgrade::updateButtons() {
  const int page = FPages->currentIndex();
  bool selected = false;
  for (QRadioButton* rb : FRadioButtons) selected = selected || (rb->isChecked() && rb->isEnabled());
  bbBack->setVisible(page != wpWelcomeUpgrade);
  bbNext->setVisible(page == wpWelcomeUpgrade || (page == wpVerifUpgrade && selected));
  bbFinish->setVisible(page == wpFinishUpgrade || (page == wpVerifUpgrade && !selected));
}

// A window can receive several show events, for example after being minimised, so FShown limits
// loading and applying the stored proxy settings to the first one.
void TfmUpgrade::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (FShown) return;
  FShown = true;
  laProxyParams->setText(LoadAndApplyProxyParams(FClient->http()));
}

// The new settings are applied to the client even when saving them failed; the save error is then
// appended in brackets to the proxy description. Cancel leaves the client and the label as they
// were.
void TfmUpgrade::editProxy() {
  TProxyParams p;
  QString error;
  if (!EditProxyParams(p, FTranslate, this, &error)) return;
  laProxyParams->setText(FClient->http().setProxy(p));
  if (!error.isEmpty()) laProxyParams->setText(laProxyParams->text() + QStringLiteral(" (") + error + ')');
}

// Starts from an empty list on each entry, so going back and changing the check boxes leads to a
// fresh search. It ends in one of four ways: releases to choose from, none available, a list that
// was received but is unreadable, or a network error.
void TfmUpgrade::enterVerification() {
  showPage(wpVerifUpgrade);
  // Deleting a button also takes it out of the layout. The pointers are cleared before events are
  // processed, because updateButtons walks this list.
  for (QRadioButton* rb : FRadioButtons) delete rb;
  FRadioButtons.clear();
  FUpgradesList.clear();
  laConnexionInfo->setVisible(false);
  // Lets the new page and the emptied list be painted before the list is read.
  QApplication::processEvents();
  const TUpgradeListResult r =
      FClient->readList(ckShowBeta->isChecked(), ckShowAllUpgrades->isChecked(), FActiveLang);
  pb->setVisible(false);
  FUpgradesList = r.upgrades;
  if (r.ok() && !FUpgradesList.isEmpty()) {
    // The last entry of the list on top.
    for (int i = static_cast<int>(FUpgradesList.size()) - 1; i >= 0; --i) {
      const TUpgradeInfo2& u = FUpgradesList[i];
      auto* rb = new QRadioButton(FRadioHost);
      rb->setObjectName(QStringLiteral("rbUpgrade%1").arg(i));
      // The buttons are in the reverse order of the list, so each carries its own list index: with
      // three releases the top button holds 2 and the bottom one 0. goNext reads this back.
      rb->setProperty("upgradeIndex", i);
      rb->setText(u.display);
      rb->setToolTip(u.textinfo);
      // A release that needs a newer build than the running one is shown but cannot be chosen: at
      // build 100, minBld 120 is disabled and minBld 100 is enabled.
      if (u.info.minBld > FAppBLD) {
        rb->setEnabled(false);
        rb->setText(
            u.display + QStringLiteral(" (") +
            t(QStringLiteral("UpdateDisableBuild"),
              QStringLiteral("pas disponible, vous devez d'abord utilisé les mise à jour précédante")) +
            ')');
      }
      connect(rb, &QRadioButton::toggled, this, &TfmUpgrade::updateButtons);
      // Inserting just before the final stretch puts each button below the previous one.
      FRadioLayout->insertWidget(FRadioLayout->count() - 1, rb);
      FRadioButtons << rb;
    }
    // Preselects the topmost release that can be installed. When all are disabled nothing is
    // checked, and the page offers Finish instead of Next.
    for (QRadioButton* rb : FRadioButtons)
      if (rb->isEnabled()) {
        rb->setChecked(true);
        break;
      }
  } else if (r.ok()) {
    laConnexionInfo->setText(t(QStringLiteral("NoUpdateAvaible"),
                               QStringLiteral("Vous avez déjà la dernière version disponible.")));
    laConnexionInfo->setVisible(true);
  } else if (r.http.ok()) {
    laConnexionInfo->setText(t(QStringLiteral("UpgradeListUnreadable"),
                               QStringLiteral("La liste des mises à jour publiée ne peut pas être lue:")) +
                             ' ' + r.listError);
    laConnexionInfo->setVisible(true);
  } else {
    laConnexionInfo->setText(unet::NetworkErrorText(r.http, FTranslate));
    laConnexionInfo->setVisible(true);
  }
  // Still needed after the loop above: without a checked button no toggled signal has refreshed
  // the buttons.
  updateButtons();
}

// From the choice page, the end page is reached only when the package is prepared and the lock is
// taken; a failure of either shows its reason and stays here, so the user can choose again.
void TfmUpgrade::goNext() {
  const int page = FPages->currentIndex();
  if (page == wpWelcomeUpgrade) {
    enterVerification();
    return;
  }
  if (page != wpVerifUpgrade) return;
  FRestartMode = false;
  // The index stays -1 when no enabled button is checked, and the call then does nothing.
  int index = -1;
  for (QRadioButton* rb : FRadioButtons)
    if (rb->isChecked() && rb->isEnabled()) index = rb->property("upgradeIndex").toInt();
  if (index < 0) return;
  THttpResult http;
  const QString error = FClient->preparePackage(FUpgradesList[index].info, http);
  pb->setVisible(false);
  if (!error.isEmpty()) {
    // With a successful transfer, or a status still at 0, the client's own reason is shown.
    // Otherwise, as with a failed result of status 404, the text is made from the HTTP result.
    laConnexionInfo->setText(
        http.ok() || http.status == 0
            ? t(QStringLiteral("UpgradeRefused"), QStringLiteral("La mise à jour a été refusée:")) + ' ' +
                  error
            : unet::NetworkErrorText(http, FTranslate));
    laConnexionInfo->setVisible(true);
    return;
  }
  if (!FClient->acquireLock()) {
    laConnexionInfo->setText(
        t(QStringLiteral("UnableToUpgrade2"),
          QStringLiteral(
              "Impossible d'executer la mise à jour: quittez l'application et executez update.exe dans "
              "le dossier d'installation de l'application")));
    laConnexionInfo->setVisible(true);
    return;
  }
  reConclusion->setPlainText(
      t(QStringLiteral("UpgradeConclusion"),
        QStringLiteral("Le programme va maintenant redémarrer afin d'effectuer la mise à jour.")));
  showPage(wpFinishUpgrade);
}

void TfmUpgrade::goBack() {
  const int page = FPages->currentIndex();
  if (page > wpWelcomeUpgrade) showPage(static_cast<TPage>(page - 1));
}

// On the choice page this button means there is nothing to install, so the wizard closes as
// cancelled and RestartMode stays false.
void TfmUpgrade::finish() {
  if (FPages->currentIndex() != wpFinishUpgrade) {
    reject();
    return;
  }
  QString error;
  // On failure the dialog stays open and the reason replaces the conclusion text. FRestartMode
  // becomes true only after a successful start, because the caller closes the program on it.
  if (!FClient->startUpdater(FProgramFile, error)) {
    FRestartMode = false;
    reConclusion->setPlainText(
        t(QStringLiteral("UnableToUpgrade"), QStringLiteral("Impossible d'executer la mise à jour:")) +
        QStringLiteral(" (3) ") + error);
    return;
  }
  FRestartMode = true;
  accept();
}

bool UpgradeApplication(QWidget* parent, const TTranslateProc& translate, int activeLang,
                        const QString& publishFolder, const QString& signingKeyFile,
                        const QString& publishUrl) {
  const QStringList v = QApplication::applicationVersion().split('.');
  const QString appName = QStringLiteral("Vitrel");
  const QString data =
      udmTharmel::GetOptionsFolder(TOptLocation::optLocation_user, true) + QStringLiteral("update/");
  // The build is the last part of the version, or 0 with fewer than three parts: "2.5.118" gives
  // 2, 5 and 118, and "2.5" gives 2, 5 and 0.
  TfmUpgrade wizard(appName, v.value(0).toInt(), v.value(1).toInt(), v.size() > 2 ? v.last().toInt() : 0,
                    data, parent);
  wizard.setAddresses(unet::ServerAddress(TServerKind::Upgrades),
                      unet::ServerAddress(TServerKind::UpgradePackages));
  wizard.setTranslate(translate);
  wizard.setActiveLang(activeLang);
  wizard.setProgramFile(QApplication::applicationFilePath());
  wizard.setUpgradeDestinationPath(publishFolder);
  // The product site's news page (the dictionary may name another one).
  const QString newsPage =
      unet::JoinUrl(unet::ServerAddress(TServerKind::WebSite), QStringLiteral("nouveautes.htm"));
  wizard.setNewsUrl(translate ? translate(QStringLiteral("VitrelWebNews"), newsPage) : newsPage);
  // The lambda captures the local variables by reference. They stay valid because the signal comes
  // from a button of the wizard, which runs in exec below, before this function returns.
  QObject::connect(&wizard, &TfmUpgrade::createUpdateRequested, &wizard, [&] {
    TfmPrepareUpgrade prepare(appName, v.value(0).toInt(), v.value(1).toInt(),
                              v.size() > 2 ? v.last().toInt() : 0, kLanguageCount,
                              udmTharmel::ProgramFolder(), wizard.upgradeDestinationPath(), &wizard);
    prepare.setFTPUrl(publishUrl);
    prepare.setSigningKeyFile(signingKeyFile);
    prepare.AddFile(QApplication::applicationFilePath());
    for (const QString& file : upublish::ProgramPackageFiles(udmTharmel::ProgramFolder()))
      prepare.AddFile(file);
    prepare.exec();
  });
  wizard.exec();
  return wizard.RestartMode();
}
