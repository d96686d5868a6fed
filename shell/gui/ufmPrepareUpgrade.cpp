/*
 * Builds the dialog in code and drives two objects from it: a packager holding the files chosen
 * for the next package, and the list of published packages read from the packager's list file.
 * Files reach the packager through AddFile, from a drop or a direct call, and the grid is then
 * refilled from it. Creating, applying and deleting each return an error text, which the button
 * handlers show in a message box, and each ends by reading the list file again. The rows of the
 * published list carry the index of their entry, so they hold only until the next reload. Server
 * transfers are an optional extra step, and their failures are written to the Info tab.
 */
#include "ufmPrepareUpgrade.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <tuple>

#include "uHelpersFiles.h"
#include "uUpgradeClient.h"

namespace {
// Upper bound of the minimum build spin box, whose lower bound 0 stands for no minimum.
constexpr int kMaxBuild = 1000000;
// Shared by both date columns of the published list: year first, zero-padded, 24-hour clock.
const QString kStampFormat = QStringLiteral("yyyy.MM.dd HH:mm:ss");
}  // namespace

// Builds the widgets first, then the replaceable callbacks, and loads the list last, because
// reloadList writes into lvUpgrades, oldMemos and meInfo. The object names are set explicitly so
// that widgets can be found by name.
TfmPrepareUpgrade::TfmPrepareUpgrade(const QString& appName, int v1, int v2, int bld, int nbLang,
                                     const QString& relativePath, const QString& publishFolder,
                                     QWidget* parent)
    : QDialog(parent),
      FPackager(appName, v1, v2, bld, relativePath, publishFolder),
      FPublishFolder(publishFolder),
      FRelativePath(relativePath) {
  setObjectName(QStringLiteral("fmPrepareUpgrade"));
  setWindowTitle(QStringLiteral("Prepare upgrade"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  edDestination = new QLineEdit(publishFolder, this);
  edDestination->setObjectName(QStringLiteral("edDestination"));
  edDestination->setReadOnly(true);
  // A click on the label opens the publishing folder.
  laDestination = new QLabel(QStringLiteral("Destination"), this);
  laDestination->setObjectName(QStringLiteral("laDestination"));
  laDestination->setCursor(Qt::PointingHandCursor);
  laDestination->installEventFilter(this);
  top->addRow(laDestination, edDestination);
  auto* ftpRow = new QHBoxLayout;
  ckFTP = new QCheckBox(QStringLiteral("Copy binary file to server:"), this);
  ckFTP->setObjectName(QStringLiteral("ckFTP"));
  edFTPUrl = new QLineEdit(this);
  edFTPUrl->setObjectName(QStringLiteral("edFTPUrl"));
  edFTPUrl->setPlaceholderText(QStringLiteral("sftp://host/folder/  or  ftps://host/folder/"));
  ftpRow->addWidget(ckFTP);
  ftpRow->addWidget(edFTPUrl, 1);
  top->addRow(ftpRow);
  layout->addLayout(top);
  connect(ckFTP, &QCheckBox::toggled, edFTPUrl, &QWidget::setEnabled);
  // The box starts unticked and toggled has not fired yet, so the address field has to be disabled
  // by hand here.
  edFTPUrl->setEnabled(false);

  tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("pcMain"));
  auto* tsNew = new QWidget;
  tsNew->setObjectName(QStringLiteral("tsNewUpgrade"));
  auto* nl = new QVBoxLayout(tsNew);
  grFiles = new QTableWidget(0, 3, tsNew);
  grFiles->setObjectName(QStringLiteral("grFiles"));
  grFiles->setHorizontalHeaderLabels({QStringLiteral("Local file"),
                                      QStringLiteral("Destination relative path"),
                                      QStringLiteral("Destination filename")});
  grFiles->horizontalHeader()->setStretchLastSection(true);
  grFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grFiles->setSortingEnabled(true);
  // Files dropped from the file manager join the package.
  grFiles->setAcceptDrops(true);
  grFiles->viewport()->setAcceptDrops(true);
  // In a Qt scroll area the mouse and drop events over the content go to the viewport, so a filter
  // on grFiles itself would miss the dropped files.
  grFiles->viewport()->installEventFilter(this);
  nl->addWidget(grFiles, 1);
  bbExplorer = new QPushButton(QStringLiteral("Open Explorer"), tsNew);
  bbExplorer->setObjectName(QStringLiteral("bbExplorer"));
  nl->addWidget(bbExplorer, 0, Qt::AlignLeft);
  auto* form = new QFormLayout;
  laDestinationFilename = new QLabel(tsNew);
  laDestinationFilename->setObjectName(QStringLiteral("laDestinationFilename"));
  laDestinationFilename->setWordWrap(true);
  form->addRow(QStringLiteral("Destination filename"), laDestinationFilename);
  edMinBldForUpdate = new QSpinBox(tsNew);
  edMinBldForUpdate->setObjectName(QStringLiteral("edMinBldForUpdate"));
  edMinBldForUpdate->setRange(0, kMaxBuild);
  form->addRow(QStringLiteral("Minimum build for update to this one (0 if none)"), edMinBldForUpdate);
  ckBetaUpgrade = new QCheckBox(QStringLiteral("Beta upgrade"), tsNew);
  ckBetaUpgrade->setObjectName(QStringLiteral("ckBetaUpgrade"));
  form->addRow(ckBetaUpgrade);
  nl->addLayout(form);
  auto* tsUp = new QWidget;
  tsUp->setObjectName(QStringLiteral("tsUpgrades"));
  auto* ul = new QVBoxLayout(tsUp);
  lvUpgrades = new QTreeWidget(tsUp);
  lvUpgrades->setObjectName(QStringLiteral("lvUpgrades"));
  lvUpgrades->setRootIsDecorated(false);
  lvUpgrades->setHeaderLabels({QStringLiteral("version"), QStringLiteral("Build"),
                               QStringLiteral("Last file date"), QStringLiteral("Date of creation")});
  ul->addWidget(lvUpgrades, 1);
  for (int i = 0; i < nbLang; ++i) {
    // Each turn adds one label and memo to both tabs, so position i in newMemos and in oldMemos is
    // the same language. With nbLang 2 the memos are meInfoNew_0, meInfoOld_0, meInfoNew_1 and
    // meInfoOld_1. The buttons are added after the loop to stay below the memos.
    for (auto [list, host, box] : {std::tuple{&newMemos, tsNew, nl}, std::tuple{&oldMemos, tsUp, ul}}) {
      const QString side = list == &newMemos ? QStringLiteral("New") : QStringLiteral("Old");
      // The language's label stays above its memo, also once text is typed.
      auto* label = new QLabel(QStringLiteral("Information of update for langage n°%1").arg(i), host);
      label->setObjectName(QStringLiteral("laInfo%1_%2").arg(side).arg(i));
      auto* memo = new QPlainTextEdit(host);
      memo->setObjectName(QStringLiteral("meInfo%1_%2").arg(side).arg(i));
      memo->setMaximumHeight(memo->fontMetrics().lineSpacing() * 4);
      label->setBuddy(memo);
      box->addWidget(label);
      box->addWidget(memo);
      *list << memo;
    }
  }
  bbNewGo = new QPushButton(QStringLiteral("Create it"), tsNew);
  bbNewGo->setObjectName(QStringLiteral("bbNewGo"));
  nl->addWidget(bbNewGo, 0, Qt::AlignRight);
  auto* upButtons = new QHBoxLayout;
  upButtons->addStretch(1);
  bbDelete = new QPushButton(QStringLiteral("Delete"), tsUp);
  bbDelete->setObjectName(QStringLiteral("bbDelete"));
  bbApply = new QPushButton(QStringLiteral("Apply"), tsUp);
  bbApply->setObjectName(QStringLiteral("bbApply"));
  upButtons->addWidget(bbDelete);
  upButtons->addWidget(bbApply);
  ul->addLayout(upButtons);
  auto* tsInfo = new QWidget;
  tsInfo->setObjectName(QStringLiteral("tsInfo"));
  auto* il = new QVBoxLayout(tsInfo);
  meInfo = new QPlainTextEdit(tsInfo);
  meInfo->setObjectName(QStringLiteral("meInfo"));
  meInfo->setReadOnly(true);
  il->addWidget(meInfo);
  tabs->addTab(tsNew, QStringLiteral("New upgrade"));
  tabs->addTab(tsUp, QStringLiteral("Upgrades"));
  tabs->addTab(tsInfo, QStringLiteral("Info"));
  layout->addWidget(tabs, 1);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  layout->addWidget(close);
  sbStatus = new QStatusBar(this);
  sbStatus->setObjectName(QStringLiteral("StatusBar"));
  sbStatus->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(sbStatus);
    panel->setObjectName(QStringLiteral("stPanel%1").arg(i));
    // Only the last panel stretches, since it shows a file path while the others stay as wide as
    // their text.
    sbStatus->addWidget(panel, i == 2 ? 1 : 0);
    statusPanels << panel;
  }
  layout->addWidget(sbStatus);
  // Close has the reject role in a button box, so it arrives as rejected and not as accepted.
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // An empty text means success or nothing to do and stays silent. The handlers below capture this
  // lambda by copy because it is a local of the constructor and they run long after it has
  // returned.
  const auto report = [this](const QString& error) {
    if (!error.isEmpty()) QMessageBox::warning(this, windowTitle(), error);
  };
  connect(bbNewGo, &QPushButton::clicked, this, [this, report] { report(createIt()); });
  connect(bbApply, &QPushButton::clicked, this, [this, report] { report(applyInfos()); });
  connect(bbDelete, &QPushButton::clicked, this, [this, report] { report(deleteSelected()); });
  connect(lvUpgrades, &QTreeWidget::itemSelectionChanged, this, &TfmPrepareUpgrade::selectionChanged);
  connect(bbExplorer, &QPushButton::clicked, this, [this] { openExplorer(FRelativePath); });
  openFolder = [](const QString& folder) { return QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
  // Cancelling either prompt returns false, and the password is not asked for once the user name
  // was cancelled. The ok flag tells a cancel from an empty answer, which is accepted.
  askCredentials = [this](TPublishTarget& target) {
    bool ok = false;
    target.username = QInputDialog::getText(this, windowTitle(), QStringLiteral("User name"),
                                            QLineEdit::Normal, QString(), &ok);
    if (!ok) return false;
    target.password = QInputDialog::getText(this, windowTitle(), QStringLiteral("Password"),
                                            QLineEdit::Password, QString(), &ok);
    return ok;
  };
  // Anything other than Yes, closing the box included, counts as a refusal.
  confirmDelete = [this](const QString& name) {
    return QMessageBox::question(this, windowTitle(),
                                 QStringLiteral("would you like to delete upgrade\n") + name) ==
           QMessageBox::Yes;
  };
  reloadList();
}

bool TfmPrepareUpgrade::eventFilter(QObject* watched, QEvent* event) {
  if (watched == laDestination && event->type() == QEvent::MouseButtonRelease) {
    openExplorer(FPublishFolder);
    return true;
  }
  if (watched == grFiles->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
        // The drag enter and drag move events both derive from QDropEvent, so one cast serves the
        // two. Returning true keeps the table's own drag handling from seeing the event and
        // refusing it.
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        return true;
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // One drop may bring several files; URLs that are not local, such as a link dragged from a
        // browser, are skipped.
        for (const QUrl& url : drop->mimeData()->urls())
          if (url.isLocalFile()) AddFile(url.toLocalFile());
        drop->acceptProposedAction();
        return true;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfmPrepareUpgrade::setStatus(const QString& step, const QString& file) {
  statusPanels[0]->setText(step);
  statusPanels[1]->clear();
  statusPanels[2]->setText(file);
}

void TfmPrepareUpgrade::openExplorer(const QString& folder) {
  // An empty openFolder turns the call into a no-op without a warning; the warning is only for a
  // callback that returns false.
  if (openFolder && !openFolder(folder))
    QMessageBox::warning(this, windowTitle(), QStringLiteral("Unable to start %1.").arg(folder));
}

void TfmPrepareUpgrade::setFTPUrl(const QString& url) {
  edFTPUrl->setText(url.trimmed());
  ckFTP->setChecked(!url.trimmed().isEmpty());
  // toggled fires only when the tick really changes, so the field is set here as well to match the
  // box in either case. A blank address unticks the box and disables the field.
  edFTPUrl->setEnabled(ckFTP->isChecked());
}

// False means the packager did not take the file; its file list is then not shown again, as the
// grid is refilled only after an addition.
bool TfmPrepareUpgrade::AddFile(const QString& file, const QString& destFilename) {
  const bool added = FPackager.AddFile(file, destFilename);
  if (added) refreshFiles();
  return added;
}

void TfmPrepareUpgrade::refreshFiles() {
  // With sorting on, setting the first cell could move the row at once, and the next cells for the
  // same i would land in another file's row. Sorting comes back after the fill, so a grid row
  // number need not match the index in the packager.
  grFiles->setSortingEnabled(false);
  grFiles->setRowCount(static_cast<int>(FPackager.files().size()));
  for (int i = 0; i < FPackager.files().size(); ++i) {
    const TPackageFile& f = FPackager.files()[i];
    grFiles->setItem(i, 0, new QTableWidgetItem(f.localFilePath));
    grFiles->setItem(i, 1, new QTableWidgetItem(f.destinationRPath));
    grFiles->setItem(i, 2, new QTableWidgetItem(f.DestinationFilename));
  }
  grFiles->setSortingEnabled(true);
}

void TfmPrepareUpgrade::showLog() {
  // Replaces the whole text, so messages of the dialog itself must be appended after this call or
  // they are lost.
  meInfo->setPlainText(FPackager.log().join('\n'));
}

void TfmPrepareUpgrade::reloadList() {
  try {
    FUpgradesXML = TUpgradesXML::createFromFile(FPackager.upgradeListFile());
  } catch (const std::exception& e) {
    // A list that cannot be read leaves an empty one in its place, with the reason in the Info
    // tab, and the dialog stays usable.
    FUpgradesXML = TUpgradesXML();
    meInfo->appendPlainText(QString::fromUtf8(e.what()));
  }
  lvUpgrades->clear();
  for (int i = 0; i < FUpgradesXML.count(); ++i) {
    const TUpgradeInfo u = FUpgradesXML.GetUpgrade(i);
    auto* item = new QTreeWidgetItem(lvUpgrades,
                                     {QStringLiteral("%1.%2").arg(u.V1).arg(u.V2), QString::number(u.Bld),
                                      u.lastwritefile.toString(kStampFormat), u.date.toString(kStampFormat)});
    // The tick marks a normal release; a beta entry is shown unticked.
    item->setCheckState(0, u.beta ? Qt::Unchecked : Qt::Checked);
    item->setData(0, Qt::UserRole, i);
  }
  // Called directly because no selection signal comes when nothing was selected before, as on the
  // first load; the memos must still end up empty and disabled.
  selectionChanged();
}

int TfmPrepareUpgrade::selectedIndex() const {
  const QList<QTreeWidgetItem*> sel = lvUpgrades->selectedItems();
  // The index points into FUpgradesXML as last loaded. Deleting entry 1 of four moves entry 2 to
  // index 1, which is why the rows are rebuilt after every change. Without a selection the result
  // is -1, which callers must test.
  return sel.isEmpty() ? -1 : sel.first()->data(0, Qt::UserRole).toInt();
}

void TfmPrepareUpgrade::selectionChanged() {
  const int i = selectedIndex();
  const QStringList infos = i >= 0 ? FUpgradesXML.GetInfos(i) : QStringList();
  for (int k = 0; k < oldMemos.size(); ++k) {
    // value(k) gives an empty string past the end, so an entry with one description in a dialog of
    // three languages fills memo 0 and clears memos 1 and 2.
    oldMemos[k]->setPlainText(infos.value(k));
    oldMemos[k]->setEnabled(i >= 0);
  }
}

// The result tells only whether the package was created. A failed upload leaves it empty and is
// reported in the Info tab, since the local package exists by then.
QString TfmPrepareUpgrade::createIt() {
  QStringList infos;
  for (QPlainTextEdit* m : newMemos) infos << m->toPlainText();
  QString package;
  setStatus(QStringLiteral("updating"), FPackager.upgradeListFile());
  const QString error = FPackager.CreatePackage(edMinBldForUpdate->value(), ckBetaUpgrade->isChecked(), infos,
                                                FSigningKey, &package);
  laDestinationFilename->setText(package);
  if (error.isEmpty()) setStatus(QStringLiteral("done"), QString());
  if (error.isEmpty() && ckFTP->isChecked()) {
    TPublishTarget target{edFTPUrl->text().trimmed(), {}, {}};
    QString upload = upublish::CheckPublishUrl(target.url);
    // Credentials are asked for only once the address has passed the check. A cancel leaves upload
    // empty, so nothing is sent and no failure is noted.
    if (upload.isEmpty() && askCredentials && askCredentials(target)) {
      upload = upublish::UploadFile(target, package);
      // The signature file follows only when the package itself went through, and either failure
      // ends up in the same message.
      if (upload.isEmpty()) upload = upublish::UploadFile(target, package + uupgrade::kSignatureSuffix);
      target.password.fill(QChar());
    }
    showLog();
    if (!upload.isEmpty())
      meInfo->appendPlainText(QStringLiteral("FTP failed for ") + package + ": " + upload);
  } else {
    showLog();
  }
  // Runs after showLog so that a read error it appends to the Info tab is not overwritten.
  reloadList();
  return error;
}

QString TfmPrepareUpgrade::applyInfos() {
  const int i = selectedIndex();
  if (i < 0) return QString();
  QStringList infos;
  for (QPlainTextEdit* m : oldMemos) infos << m->toPlainText();
  // The texts go in memo order, so position k is language k. The change is made in memory first
  // and reaches the disk with the save below.
  FUpgradesXML.UpdateInfos(i, infos);
  const QString error = FUpgradesXML.saveToFile(FPackager.upgradeListFile());
  // Shows what the file now holds: after a failed save the edits are dropped from memory too. The
  // selection is lost either way, so the memos become empty and disabled.
  reloadList();
  return error;
}

QString TfmPrepareUpgrade::deleteSelected() {
  const int i = selectedIndex();
  if (i < 0) return QString();
  // Taken before the entry is removed, because the name is still needed afterwards for the
  // signature file.
  const QString name = FUpgradesXML.GetUpgrade(i).filename;
  if (confirmDelete && !confirmDelete(name)) return QString();
  QString error;
  // The server comes first, but neither a failure there nor cancelled credentials stop the local
  // deletion below.
  if (ckFTP->isChecked() && !edFTPUrl->text().trimmed().isEmpty()) {
    TPublishTarget target{edFTPUrl->text().trimmed(), {}, {}};
    error = upublish::CheckPublishUrl(target.url);
    if (error.isEmpty() && askCredentials && askCredentials(target)) {
      error = upublish::DeleteRemoteFile(target, name);
      target.password.fill(QChar());
    }
    if (!error.isEmpty())
      meInfo->appendPlainText(QStringLiteral("FTP failed for ") + name + "\nerror : " + error);
  }
  FUpgradesXML.DeleteItemAndFile(FPublishFolder, i);
  const QString sigPath = SafePathUnder(FPublishFolder, name + uupgrade::kSignatureSuffix);
  // An empty path from SafePathUnder means there is no file to remove, and the step is skipped.
  if (!sigPath.isEmpty()) QFile::remove(sigPath);
  const QString saveError = FUpgradesXML.saveToFile(FPackager.upgradeListFile());
  reloadList();
  // A failed save of the list takes precedence; the server's error is returned only when the save
  // succeeded, and it is in the Info tab in both cases.
  return saveError.isEmpty() ? error : saveError;
}
