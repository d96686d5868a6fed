/*
 * Runs a three-page wizard that updates material libraries: introduction, choice of files,
 * download. FUpdater holds the data and does the transfers; the wizard shows its lists and passes
 * the user's choices back. goNext() shows a page and then starts its work: downloadIndex() fetches
 * the indexes, buildChoices() turns them into files(), refreshChoices() lists these, and
 * downloadFiles() follows the states in files2(). Tree rows carry the index of their entry under
 * Qt::UserRole, because sorting and skipped entries break the link with the row number. FRunning
 * marks the library download, FProgress the bar that a transfer drives.
 */
#include "ufmMatDBUpdate.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "uProgramServices.h"
#include "uProxyParams.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "uWizardParts.h"
#include "udmTharmel.h"
#include "ufmProxyParams.h"
#include "ufmWaitingForm.h"

namespace {
constexpr int kUpdateMinWidth = 640;
constexpr int kUpdateMinHeight = 460;
// Both transfer bars count in thousandths, the scale of ShowTransferPerMille().
constexpr int kProgressMax = 1000;
const QString kUpdateIntroDefault = QStringLiteral(
    "Vous pouvez mettre à jour ici les bases de données de matériaux des fournisseurs et les fichiers de "
    "données "
    "publiés sur le serveur, et ajouter des bibliothèques partagées d'un dossier du réseau.");
// The order matches the header labels of vtFiles. colName also carries the check box and the
// entry's index; vtFiles2 has other columns and uses plain numbers.
enum TColumn { colName, colKnown, colLocal, colLocation };
// Each page's caption on the route map and its header's title and subtitle (the intro's subtitle is the
// intro text).
struct TPageCaption {
  const char* name;
  const char* caption;
  const char* title;
  const char* subtitle;
};
// Indexed by the current page number, so the rows must keep the order in which the constructor
// adds the pages to FPages. The name is the prefix of the translation keys, as in paIntro_caption
// or paDownloadMat_Htitle. A null subtitle hides the header's subtitle label.
const TPageCaption kPageCaptions[] = {
    {"paIntro", "Introduction", "Mise à jour des bibliothèques de matériaux", nullptr},
    {"paDownloadIndex", "Choix des fournisseurs", "Choix des fournisseurs",
     "Cochez les bibliothèques à mettre à jour. Vous pouvez ajouter une bibliothèque partagée d'un dossier "
     "du "
     "réseau."},
    {"paDownloadMat", "Téléchargement", "Téléchargement",
     "Les bibliothèques choisies sont téléchargées et enregistrées dans le dossier des bibliothèques."}};
constexpr int kPageCount = 3;

// A row of the choice and download lists. A column with a value under kSortValueRole (the dates) sorts by
// it; the others by their text without regard to case.
constexpr int kSortValueRole = Qt::UserRole + 1;
class TFileRow : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Dates compare as day numbers, so entries that display as "---" still keep their order by date.
  // If one of the two values is missing, the pair compares by text. The column is the one the list
  // is sorted by, or 0 for a row outside a list.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant a = data(column, kSortValueRole), b = other.data(column, kSortValueRole);
    if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
  }
};

// The sort column of a list a shade off its background, the other columns plain.
void tintSortColumn(QTreeWidget* list) {
  const QColor base = list->palette().color(QPalette::Base);
  // About 3% darker on a light background, 15% lighter on a dark one. While the list is unsorted
  // the indicator section is -1, so no column matches and the backgrounds go back to the default.
  const QBrush tint(base.lightness() > 128 ? base.darker(103) : base.lighter(115));
  const int sorted = list->header()->sortIndicatorSection();
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    for (int c = 0; c < list->columnCount(); ++c)
      list->topLevelItem(i)->setBackground(c, c == sorted ? tint : QBrush());
}

// Sorted by a click on a column title (until then in the order of the files), the sort column tinted.
void makeSortable(QTreeWidget* list) {
  // Set before sorting is enabled, because setSortingEnabled(true) sorts at once by the header's
  // current section, which would be the first column.
  list->header()->setSortIndicator(-1, Qt::AscendingOrder);
  list->setSortingEnabled(true);
  QObject::connect(list->header(), &QHeaderView::sortIndicatorChanged, list,
                   [list] { tintSortColumn(list); });
}

// "yyyy.mm.dd"; "---" before 2000-01-01.
QString DateText(double days) {
  // Day 0 is 1899-12-30 and the fraction is cut off: 45292.75 gives 2024.01.01, 36526 gives
  // 2000.01.01, and 36525.9 gives "---".
  const QDate d = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
  return d < QDate(2000, 1, 1) ? QStringLiteral("---") : d.toString(QStringLiteral("yyyy.MM.dd"));
}

}  // namespace

// Builds the pages in the order introduction, choice, download with French texts, then connects
// the controls. Nothing is downloaded yet, and the proxy settings are loaded at the first show,
// not here.
TfmMatDBUpdate::TfmMatDBUpdate(TMaterialList* registry, const QString& libraryFolder,
                               const QString& programFolder, QWidget* parent)
    : QDialog(parent), FUpdater(registry, libraryFolder, programFolder) {
  setObjectName(QStringLiteral("fmMatDBUpdate"));
  setWindowTitle(QStringLiteral("Mise à jour des base de donnée de materiaux"));
  setMinimumSize(kUpdateMinWidth, kUpdateMinHeight);
  auto* layout = new QVBoxLayout(this);
  AddWizardHeader(layout, this, laRouteMap, laTitle, laSubtitle);
  FPages = new QStackedWidget(this);
  layout->addWidget(FPages, 1);

  auto* intro = new QWidget;
  intro->setObjectName(QStringLiteral("paIntro"));
  auto* il = new QVBoxLayout(intro);
  meIntro = new QPlainTextEdit(intro);
  meIntro->setObjectName(QStringLiteral("meIntro"));
  meIntro->setReadOnly(true);
  meIntro->setPlainText(kUpdateIntroDefault);
  // A double click offers a producer index file of the disk.
  meIntro->viewport()->installEventFilter(this);
  il->addWidget(meIntro, 1);
  auto* proxyRow = new QHBoxLayout;
  bb__ProxyParams = new QPushButton(QStringLiteral("Paramètres proxy"), intro);
  bb__ProxyParams->setObjectName(QStringLiteral("bb__ProxyParams"));
  laProxyParams = NewWrappedLabel(QStringLiteral("laProxyParams"), QString(), intro);
  proxyRow->addWidget(bb__ProxyParams);
  proxyRow->addWidget(laProxyParams, 1);
  il->addLayout(proxyRow);
  FPages->addWidget(intro);

  auto* index = new QWidget;
  index->setObjectName(QStringLiteral("paDownloadIndex"));
  auto* xl = new QVBoxLayout(index);
  la__IndexDownload = NewWrappedLabel(QStringLiteral("la__IndexDownload"),
                                      QStringLiteral("Téléchargement de l'index"), index);
  pbIndex = new QProgressBar(index);
  pbIndex->setObjectName(QStringLiteral("pbIndex"));
  pbIndex->setRange(0, kProgressMax);
  laConnexionInfo = NewWrappedLabel(QStringLiteral("laConnexionInfo"), QString(), index);
  laConnexionInfo->setVisible(false);
  la__SelectCompanies = NewWrappedLabel(QStringLiteral("la__SelectCompanies"),
                                        QStringLiteral("Selection des fournisseurs"), index);
  vtFiles = new QTreeWidget(index);
  vtFiles->setObjectName(QStringLiteral("vtFiles"));
  vtFiles->setRootIsDecorated(false);
  vtFiles->setHeaderLabels({QStringLiteral("Fournisseur"), QStringLiteral("Mise à jour"),
                            QStringLiteral("Votre version"), QStringLiteral("Emplacement")});
  makeSortable(vtFiles);
  vtFiles->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(vtFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // Null means that there is nothing to remove at this place. The menu is a child of the wizard
    // and would stay until the wizard closes if it were not deleted here.
    if (QMenu* menu = choicesMenu(vtFiles->itemAt(pos))) {
      menu->exec(vtFiles->viewport()->mapToGlobal(pos));
      delete menu;
    }
  });
  auto* addRow = new QHBoxLayout;
  dlgAddMatDB = new QLineEdit(index);
  dlgAddMatDB->setObjectName(QStringLiteral("dlgAddMatDB"));
  bb__Add = new QPushButton(QStringLiteral("&Ajouter"), index);
  bb__Add->setObjectName(QStringLiteral("bb__Add"));
  bbBrowseMatDB = new QPushButton(QStringLiteral("..."), index);
  bbBrowseMatDB->setObjectName(QStringLiteral("bbBrowseMatDB"));
  addRow->addWidget(dlgAddMatDB, 1);
  addRow->addWidget(bbBrowseMatDB);
  addRow->addWidget(bb__Add);
  for (QWidget* w : {static_cast<QWidget*>(la__IndexDownload), static_cast<QWidget*>(pbIndex),
                     static_cast<QWidget*>(laConnexionInfo), static_cast<QWidget*>(la__SelectCompanies)})
    xl->addWidget(w);
  xl->addWidget(vtFiles, 1);
  xl->addLayout(addRow);
  FPages->addWidget(index);

  auto* mat = new QWidget;
  mat->setObjectName(QStringLiteral("paDownloadMat"));
  auto* ml = new QVBoxLayout(mat);
  la__DownloadMatDB = NewWrappedLabel(QStringLiteral("la__DownloadMatDB"),
                                      QStringLiteral("Téléchargement de la base de données"), mat);
  pbMat = new QProgressBar(mat);
  pbMat->setObjectName(QStringLiteral("pbMat"));
  pbMat->setRange(0, kProgressMax);
  la__SelectedSupplier = NewWrappedLabel(QStringLiteral("la__SelectedSupplier"),
                                         QStringLiteral("Fournisseurs sélectionnés"), mat);
  vtFiles2 = new QTreeWidget(mat);
  vtFiles2->setObjectName(QStringLiteral("vtFiles2"));
  vtFiles2->setRootIsDecorated(false);
  vtFiles2->setHeaderLabels(
      {QStringLiteral("Fournisseur"), QStringLiteral("Etat"), QStringLiteral("Votre version")});
  makeSortable(vtFiles2);
  ml->addWidget(la__DownloadMatDB);
  ml->addWidget(pbMat);
  ml->addWidget(la__SelectedSupplier);
  ml->addWidget(vtFiles2, 1);
  FPages->addWidget(mat);

  QHBoxLayout* buttons = NewWizardButtons(this, bbBack, bbNext, bbFinish, bbCancel);
  bbBack->setText(QStringLiteral("< &Précédent"));
  bbNext->setText(QStringLiteral("&Suivant >"));
  bbFinish->setText(QStringLiteral("&Terminer"));
  bbCancel->setText(QStringLiteral("Annuler"));
  bbHelp = new QPushButton(QStringLiteral("&Aide"), this);
  bbHelp->setObjectName(QStringLiteral("bbHelp"));
  bbHelp->setAutoDefault(false);
  buttons->insertWidget(0, bbHelp);
  layout->addLayout(buttons);

  connect(bbBack, &QPushButton::clicked, this, &TfmMatDBUpdate::goBack);
  connect(bbNext, &QPushButton::clicked, this, &TfmMatDBUpdate::goNext);
  // Finish during a download stops it after the running file and closes, as Cancel does.
  connect(bbFinish, &QPushButton::clicked, this, [this] {
    // accept() does not wait: downloadFiles() is still on the call stack and returns before exec()
    // does, so the wizard object outlives the download.
    if (FRunning) FUpdater.abort();
    accept();
  });
  connect(bbCancel, &QPushButton::clicked, this, &TfmMatDBUpdate::reject);
  connect(bbHelp, &QPushButton::clicked, this, [] {
    if (auto* data = dynamic_cast<TdmTharmel*>(dmTharmel()))
      udmTharmel::OpenHelpChapter(*data, udmTharmel::THelpChapter::options);
  });
  connect(bb__ProxyParams, &QPushButton::clicked, this, [this] {
    TProxyParams p;
    // setProxy() works on the client that FUpdater uses and returns the text shown beside the
    // button. When EditProxyParams() returns false, client and label stay as they are.
    if (EditProxyParams(p, FTranslate, this)) laProxyParams->setText(FUpdater.http().setProxy(p));
  });
  connect(bbBrowseMatDB, &QPushButton::clicked, this, [this] {
    // FAskSharedFile, when set, replaces the file dialog. The chosen path just fills the edit
    // field; the library joins the list with bb__Add.
    const QString file = FAskSharedFile
                             ? FAskSharedFile()
                             : QFileDialog::getOpenFileName(this, QString(), QString(), LibraryFileFilter());
    if (!file.isEmpty()) dlgAddMatDB->setText(QDir::toNativeSeparators(file));
  });
  connect(bb__Add, &QPushButton::clicked, this, [this] {
    if (!FUpdater.addSharedFile(dlgAddMatDB->text())) return;
    // The list is refreshed before the error check, since addSharedFile() can succeed for this
    // session and still leave a text in lastError().
    refreshChoices();
    // A key that the shared option file did not take is lost at the next start: the user is told why.
    if (!FUpdater.lastError().isEmpty())
      if (TTharmelServices* s = dmTharmel())
        s->MessageDlgEx(QStringLiteral("SharedFileNotKept"),
                        s->Translate(QStringLiteral("SharedFileNotKept"),
                                     QStringLiteral("La bibliothèque partagée n'est pas retenue pour les "
                                                    "prochains démarrages :")) +
                            u'\n' + FUpdater.lastError(),
                        TMsgDlgType::mtWarning, mbOK, 0);
  });
  connect(vtFiles, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // The other columns hold nothing to choose. The index comes from the row's data, not from its
    // position, and is checked against the list before the entry is written.
    if (column != colName) return;
    const int i = item->data(colName, Qt::UserRole).toInt();
    if (i >= 0 && i < FUpdater.files().size())
      FUpdater.files()[i].checked = item->checkState(colName) == Qt::Checked;
    updateButtons();
  });
  // One callback serves both bars: downloadIndex() and downloadFiles() point FProgress at their
  // own bar for the duration of the transfer and set it to null afterwards.
  FUpdater.http().setProgress(
      [this](qint64 received, qint64 expected) { ShowTransferPerMille(FProgress, received, expected); });
  // Comes last because updateButtons() touches the header labels and the buttons created above.
  showPage(paIntro);
}

QString TfmMatDBUpdate::t(const QString& id, const QString& defaultText) const {
  return FTranslate ? FTranslate(id, defaultText) : defaultText;
}

void TfmMatDBUpdate::setTranslate(TTranslateProc translate) {
  FTranslate = std::move(translate);
  // FUpdater gets the same function, because showState() recognises the states by their translated
  // text.
  FUpdater.setTranslate(FTranslate);
  setWindowTitle(t(QStringLiteral("fmMatDBUpdate_caption"), windowTitle()));
  meIntro->setPlainText(t(QStringLiteral("paIntro_Hsubtitle"), kUpdateIntroDefault));
  bbBack->setText(t(QStringLiteral("Back"), bbBack->text()));
  bbNext->setText(t(QStringLiteral("Next"), bbNext->text()));
  bbFinish->setText(t(QStringLiteral("Finish"), bbFinish->text()));
  bbCancel->setText(t(QStringLiteral("Cancel"), bbCancel->text()));
  // The help button's text of the message boxes ("Help" is the main menu's "?").
  bbHelp->setText(t(QStringLiteral("rscHelp"), QStringLiteral("&Aide")));
  bb__ProxyParams->setText(t(QStringLiteral("ProxyParams"), bb__ProxyParams->text()));
  vtFiles->setHeaderLabels({t(QStringLiteral("Supplier"), QStringLiteral("Fournisseur")),
                            t(QStringLiteral("MatDBFileUpdate"), QStringLiteral("Mise à jour")),
                            t(QStringLiteral("MatDBYourVersion"), QStringLiteral("Votre version")),
                            t(QStringLiteral("Location"), QStringLiteral("Emplacement"))});
  vtFiles2->setHeaderLabels({t(QStringLiteral("Supplier"), QStringLiteral("Fournisseur")),
                             t(QStringLiteral("MatDBFileState"), QStringLiteral("Etat")),
                             t(QStringLiteral("MatDBYourVersion"), QStringLiteral("Votre version"))});
  bbNext->setToolTip(t(QStringLiteral("NextStep"), QStringLiteral("Etape suivante")));
  bbBack->setToolTip(t(QStringLiteral("PreviousStep"), QStringLiteral("Etape précédente")));
  // Route map, title and subtitle are composed there, so this call rewrites them in the new
  // language.
  updateButtons();
}

bool TfmMatDBUpdate::eventFilter(QObject* watched, QEvent* event) {
  // The viewport is watched because the mouse events of a text edit go there, not to the edit
  // itself. Returning true swallows the double click, so no word gets selected.
  if (watched == meIntro->viewport() && event->type() == QEvent::MouseButtonDblClick && !FRunning) {
    const QString file = FAskIndexFile
                             ? FAskIndexFile()
                             : QFileDialog::getOpenFileName(
                                   this, QString(), QString(),
                                   t(QStringLiteral("XMLFiles"), QStringLiteral("Fichiers XML")) +
                                       QStringLiteral(" (*.xml);;") +
                                       t(QStringLiteral("AllFiles"), QStringLiteral("Tous les fichiers")) +
                                       QStringLiteral(" (*.*)"));
    if (!file.isEmpty()) useLocalIndex(file);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool TfmMatDBUpdate::useLocalIndex(const QString& fileName) {
  QFile file(fileName);
  // The file is read before anything changes, so an unreadable one leaves the wizard on its page.
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray producers = file.readAll();
  showPage(paDownloadIndex);
  // Prepares the page and tries the server's indexes as well; a connection message from it is then
  // hidden, since the list is built from the local file with an empty second index.
  downloadIndex();
  laConnexionInfo->setVisible(false);
  buildChoices(producers, QByteArray());
  return true;
}

// Offers the removal of a shared library; an empty place, an index out of range or a web file
// gives null. The caller has to delete the menu.
QMenu* TfmMatDBUpdate::choicesMenu(QTreeWidgetItem* item) {
  if (!item) return nullptr;
  const int i = item->data(colName, Qt::UserRole).toInt();
  if (i < 0 || i >= FUpdater.files().size() || FUpdater.files()[i].isWeb) return nullptr;
  auto* menu = new QMenu(this);
  QString caption = t(QStringLiteral("DeleteName"), QStringLiteral("Effacer \"%s%\""));
  caption.replace(QStringLiteral("%s%"), FUpdater.files()[i].name, Qt::CaseInsensitive);
  QAction* remove = menu->addAction(caption);
  remove->setObjectName(QStringLiteral("meDelLibraryName"));
  // The index is captured instead of the item, because refreshChoices() deletes the tree items.
  connect(remove, &QAction::triggered, this, [this, i] {
    if (FUpdater.removeSharedFile(i)) {
      refreshChoices();
    } else if (!FUpdater.lastError().isEmpty()) {
      // The key stays in the shared option file, so the library would come back at the next start.
      if (TTharmelServices* s = dmTharmel())
        s->MessageDlgEx(QStringLiteral("SharedFileNotRemoved"),
                        s->Translate(QStringLiteral("SharedFileNotRemoved"),
                                     QStringLiteral("La bibliothèque partagée n'a pas pu être retirée :")) +
                            u'\n' + FUpdater.lastError(),
                        TMsgDlgType::mtWarning, mbOK, 0);
    }
  });
  return menu;
}

int TfmMatDBUpdate::currentPage() const {
  return FPages->currentIndex();
}

void TfmMatDBUpdate::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Show events also come when a minimized window is restored; loading again would replace the
  // settings applied through bb__ProxyParams with the stored ones.
  if (FShown) return;
  FShown = true;
  laProxyParams->setText(LoadAndApplyProxyParams(FUpdater.http()));
}

void TfmMatDBUpdate::showPage(TPage page) {
  FPages->setCurrentIndex(page);
  updateButtons();
}

// Derives the header and the buttons from the page, FRunning and canDownload(), so it has to be
// called after a change of any of them.
void TfmMatDBUpdate::updateButtons() {
  const int page = FPages->currentIndex();
  const TPageCaption& c = kPageCaptions[page];
  const QString name = QLatin1String(c.name);
  laRouteMap->setText(WizardRouteText([this](const QString& id, const QString& text) { return t(id, text); },
                                      page, kPageCount, name + QStringLiteral("_caption"),
                                      QString::fromUtf8(c.caption)));
  laTitle->setText(t(name + QStringLiteral("_Htitle"), QString::fromUtf8(c.title)));
  laSubtitle->setVisible(c.subtitle != nullptr);
  if (c.subtitle) laSubtitle->setText(t(name + QStringLiteral("_Hsubtitle"), QString::fromUtf8(c.subtitle)));
  bbBack->setVisible(page != paIntro && !FRunning);
  bbBack->setEnabled(!FRunning);
  bbNext->setVisible(page != paDownloadMat);
  bbNext->setEnabled(page == paIntro || (page == paDownloadIndex && FUpdater.canDownload()));
  bbFinish->setVisible(page == paDownloadMat);
  // Finish stays enabled during the download, because it then serves to stop it.
  bbFinish->setEnabled(true);
}

void TfmMatDBUpdate::refreshChoices() {
  // Without the blocker, setData() on colName would emit itemChanged while the row has no check
  // state yet; the handler would store checked = false before setCheckState() reads f.checked, and
  // the selection would be lost.
  const QSignalBlocker block(vtFiles);
  vtFiles->clear();
  for (int i = 0; i < FUpdater.files().size(); ++i) {
    const TFileInfo& f = FUpdater.files()[i];
    // Skipped entries leave gaps in the indexes: with entry 1 of 0, 1, 2 skipped, the rows carry 0
    // and 2. An inactive shared entry is still listed, unless notMatDB is set.
    if (f.notMatDB || (!f.active && f.isWeb)) continue;
    auto* item = new TFileRow(vtFiles);
    item->setData(colName, Qt::UserRole, i);
    item->setText(colName, f.name);
    item->setText(colKnown, DateText(f.KnownCRD));
    item->setData(colKnown, kSortValueRole, f.KnownCRD);
    item->setText(colLocal, DateText(f.LocalCRD));
    item->setData(colLocal, kSortValueRole, f.LocalCRD);
    item->setText(colLocation, f.isWeb ? QString() : f.href);
    if (f.enabled) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(colName, f.checked ? Qt::Checked : Qt::Unchecked);
    } else {
      item->setDisabled(true);
    }
  }
  tintSortColumn(vtFiles);
  updateButtons();
}

void TfmMatDBUpdate::downloadIndex() {
  // A list of an earlier visit is no choice while the index downloads, nor after a failure.
  FUpdater.files().clear();
  refreshChoices();
  // The list and its label stay hidden until buildChoices() shows them; after a failure the
  // connection message appears instead.
  vtFiles->setVisible(false);
  laConnexionInfo->setVisible(false);
  la__SelectCompanies->setVisible(false);
  la__IndexDownload->setVisible(true);
  pbIndex->setVisible(true);
  pbIndex->setValue(0);
  FProgress = pbIndex;
  QByteArray producers, others;
  const bool ok = FUpdater.downloadIndexes(producers, others);
  FProgress = nullptr;
  pbIndex->setValue(kProgressMax);
  if (!ok) {
    la__IndexDownload->setVisible(false);
    pbIndex->setVisible(false);
    laConnexionInfo->setText(unet::NetworkErrorText(FUpdater.lastResult(), FTranslate));
    laConnexionInfo->setVisible(true);
    updateButtons();
    return;
  }
  buildChoices(producers, others);
}

void TfmMatDBUpdate::buildChoices(const QByteArray& producers, const QByteArray& others) {
  try {
    // The shared library files are read meanwhile.
    const TWaitingFormGuard waiting(this);
    // The guard lives inside the try block, so it is released before the handler below shows the
    // error.
    FUpdater.buildList(producers, others);
  } catch (const std::exception& e) {
    laConnexionInfo->setText(QString::fromUtf8(e.what()));
    laConnexionInfo->setVisible(true);
    // Whatever was built before the exception is dropped; the page then shows the message and an
    // empty list.
    FUpdater.files().clear();
  }
  la__IndexDownload->setVisible(true);
  la__SelectCompanies->setVisible(true);
  vtFiles->setVisible(true);
  refreshChoices();
}

// Serves as the callback of FUpdater.download(), with the position in files2(). An index without a
// row or an entry is ignored.
void TfmMatDBUpdate::showState(int index) {
  // The rows keep their entry's position in the download list: the user may have sorted them.
  QTreeWidgetItem* item = nullptr;
  for (int i = 0; i < vtFiles2->topLevelItemCount() && !item; ++i)
    if (vtFiles2->topLevelItem(i)->data(0, Qt::UserRole).toInt() == index) item = vtFiles2->topLevelItem(i);
  if (!item || index < 0 || index >= FUpdater.files2().size()) return;
  const TFileInfo& f = FUpdater.files2()[index];
  // A file's transfer starts with its state "Running" and is over (or the shared file read) at the next one.
  if (f.state == t(QStringLiteral("Running"), QStringLiteral("En cours")))
    pbMat->setValue(0);
  else if (f.state != t(QStringLiteral("waiting"), QStringLiteral("en attente")))
    pbMat->setValue(kProgressMax);
  // In a sorted list the new text may move the row; the item pointer stays valid.
  item->setText(1, f.state);
  item->setText(2, DateText(f.LocalCRD));
  item->setData(2, kSortValueRole, f.LocalCRD);
  // The download keeps the GUI thread busy, so this call lets the window repaint and lets a click
  // on Cancel or Finish reach abort().
  QApplication::processEvents();
}

void TfmMatDBUpdate::downloadFiles() {
  // Set before updateButtons(), which hides Back during the download; goBack(), reject() and the
  // double click on the introduction test it as well.
  FRunning = true;
  updateButtons();
  vtFiles2->clear();
  int position = 0;
  for (const TFileInfo& f : FUpdater.files())
    if (f.checked || f.notMatDB) {
      auto* item = new TFileRow(vtFiles2, {f.name, QString(), DateText(f.LocalCRD)});
      // The position must agree with the index in files2() that showState() receives. Entries with
      // notMatDB get a row too, a hidden one, and count: with A checked, B unchecked, C notMatDB
      // and D checked, the rows A, C and D get 0, 1 and 2.
      item->setData(0, Qt::UserRole, position++);
      item->setData(2, kSortValueRole, f.LocalCRD);
      item->setHidden(f.notMatDB);
    }
  tintSortColumn(vtFiles2);
  FProgress = pbMat;
  FUpdater.download([this](int i) { showState(i); });
  FProgress = nullptr;
  FRunning = false;
  updateButtons();
}

void TfmMatDBUpdate::goNext() {
  const int page = FPages->currentIndex();
  if (page == paIntro) {
    // The page is shown first, because the download does not return until it is over.
    showPage(paDownloadIndex);
    downloadIndex();
  } else if (page == paDownloadIndex && FUpdater.canDownload()) {
    showPage(paDownloadMat);
    downloadFiles();
  }
}

void TfmMatDBUpdate::goBack() {
  const int page = FPages->currentIndex();
  // Going back starts no work: from the download page the user finds the choices as they were
  // built, while Next on the introduction fetches the index again.
  if (page > paIntro && !FRunning) showPage(static_cast<TPage>(page - 1));
}

// Escape and the title bar also end up here, so they stop a running download just as Cancel does.
void TfmMatDBUpdate::reject() {
  if (FRunning) FUpdater.abort();
  QDialog::reject();
}

bool ShowMatDBUpdate(TMaterialList* registry, const QString& libraryFolder, const QString& programFolder,
                     const TTranslateProc& translate, QWidget* parent) {
  TfmMatDBUpdate wizard(registry, libraryFolder, programFolder, parent);
  // The components' own texts from the program's dictionary, the built texts through translate.
  if (TTharmelServices* services = dmTharmel())
    if (TTranslater* dico = services->dico()) dico->TranslateForm(&wizard);
  // Has to follow TranslateForm(), because it passes most texts now on the controls as defaults;
  // without a translate function these stay.
  wizard.setTranslate(translate);
  wizard.exec();
  return wizard.updated();
}
