/*
 * Lets the user pick materials and constructions from the registry and save copies of them as a
 * library file. Two vectors of entries, FSource and FTarget, hold the state, and the two tree
 * lists are redrawn from them by refresh after each move or sort, so that row i of a list stays
 * entry i of its vector. Loading an existing library preselects the registry entries whose ids it
 * contains and remembers its name and version. OK asks for a file name, and SaveLibrary then
 * gathers the chosen records with the simple materials their constructions use, copies them into a
 * temporary library and writes it.
 */
#include "ufmMatDBExport.h"

#include <QBoxLayout>
#include <QCollator>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

#include "uConstructionMaterial.h"
#include "uDialogPlacement.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uEditorIcons.h"
#include "uEditorTexts.h"
#include "uMatDBLibrary.h"
#include "uMatDBMaterials.h"
#include "uMatDBUpdate.h"
#include "uMaterialList.h"
#include "uSaveFileDialog.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmTharmel.h"
#include "ufmMaterialsDBSearch.h"

namespace {

constexpr char kPlacementGroup[] = "TfmMatDBExport";  // the group its size is kept under
constexpr double kMillimetres = 1000;
constexpr int kThicknessKeyWidth = 9;  // "000000.00": six digits, the point and two decimals
// Day 0 of the day numbers made by nowAsDayNumber, so 1899-12-31 is day 1.
const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

// Origins whose records are listed even when they are locked or read-only; fillLists applies this
// both to materials and to whole libraries.
bool originOffered(TMaterialsOrigin o) {
  return o == matorgORMASaved || o == matorgUser || o == matorgOther;
}

// Falls back to language 0 when the services or their translator do not exist.
int activeLang() {
  TTharmelServices* s = dmTharmel();
  TTranslater* dico = s ? s->dico() : nullptr;
  return dico ? dico->ActiveLang() : 0;
}

// Whole days since kDayZero plus the elapsed fraction of the local day: at 18:00 the fraction is
// 64800000 / 86400000 = 0.75.
TDateTime nowAsDayNumber() {
  const QDateTime now = QDateTime::currentDateTime();
  return double(kDayZero.daysTo(now.date())) + now.time().msecsSinceStartOfDay() / kMsPerDay;
}

}  // namespace

void MatDBExport(QWidget* parent, TMaterialList* registry) {
  TfmMatDBExport form(parent, registry);
  form.exec();
}

// Builds the controls, connects them, then fills the lists. A null registry is replaced by the
// application's own material list; if that is not available either, the lists stay empty and OK
// stays disabled.
TfmMatDBExport::TfmMatDBExport(QWidget* parent, TMaterialList* registry) : QDialog(parent) {
  setObjectName(QStringLiteral("fmMatDBExport"));
  setWindowTitle(QStringLiteral("Sauvegarde d'une librairie de constructions"));
  FRegistry = registry;
  if (!FRegistry)
    if (auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel())) FRegistry = dm->MaterialList().materialList();
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  edSourceLibrary = new QLineEdit(this);
  edSourceLibrary->setObjectName(QStringLiteral("edSourceLibrary"));
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setObjectName(QStringLiteral("bbBrowseLibrary"));
  bb__Load = new QPushButton(QStringLiteral("&Charger"), this);
  bb__Load->setObjectName(QStringLiteral("bb__Load"));
  top->addWidget(edSourceLibrary, 1);
  top->addWidget(browse);
  top->addWidget(bb__Load);
  root->addLayout(top);
  auto* lists = new QHBoxLayout;
  auto list = [this](const char* name) {
    auto* t = new QTreeWidget(this);
    t->setObjectName(QString::fromLatin1(name));
    t->setColumnCount(2);
    t->setRootIsDecorated(false);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->header()->setStretchLastSection(true);
    return t;
  };
  vtMaterialsSrc = list("vtMaterialsSrc");
  vtMaterialsDst = list("vtMaterialsDst");
  auto* middle = new QVBoxLayout;
  bbAdd = new QPushButton(QStringLiteral("Add"), this);
  bbAdd->setObjectName(QStringLiteral("bb__Add"));
  bbRemove = new QPushButton(QStringLiteral("Remove"), this);
  bbRemove->setObjectName(QStringLiteral("bb__Remove"));
  middle->addStretch();
  middle->addWidget(bbAdd);
  middle->addWidget(bbRemove);
  middle->addStretch();
  lists->addWidget(vtMaterialsSrc, 1);
  lists->addLayout(middle);
  lists->addWidget(vtMaterialsDst, 1);
  root->addLayout(lists, 1);
  auto* bottom = new QHBoxLayout;
  laCounts = new QLabel(this);
  laCounts->setObjectName(QStringLiteral("laCounts"));
  auto* box = new QDialogButtonBox(this);
  bb__Ok = box->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
  bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
  bbCancel = box->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  bbCancel->setObjectName(QStringLiteral("bb__Cancel"));
  bottom->addWidget(laCounts, 1);
  bottom->addWidget(box);
  root->addLayout(bottom);

  // Returns the selected rows as indexes, in ascending order. They serve directly as indexes into
  // FSource or FTarget, which holds because refresh adds one top-level item per entry in vector
  // order.
  auto rows = [](QTreeWidget* t) {
    QList<int> r;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
      if (t->topLevelItem(i)->isSelected()) r << i;
    return r;
  };
  connect(bbAdd, &QPushButton::clicked, this, [this, rows] { moveToTarget(rows(vtMaterialsSrc)); });
  connect(bbRemove, &QPushButton::clicked, this, [this, rows] { moveToSource(rows(vtMaterialsDst)); });
  // A double click moves the whole current selection, through the same path as the button.
  connect(vtMaterialsSrc, &QTreeWidget::itemDoubleClicked, this,
          [this, rows] { moveToTarget(rows(vtMaterialsSrc)); });
  connect(vtMaterialsDst, &QTreeWidget::itemDoubleClicked, this,
          [this, rows] { moveToSource(rows(vtMaterialsDst)); });
  // accept is virtual, so this connection ends in TfmMatDBExport::accept, which saves before
  // closing.
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Header clicks reorder the vectors instead of using the widget's own sorting, which would
  // rearrange the rows alone and break the match between row and entry index.
  for (QTreeWidget* t : {vtMaterialsSrc, vtMaterialsDst}) {
    t->header()->setSectionsClickable(true);
    connect(t->header(), &QHeaderView::sectionClicked, this,
            [this, t](int column) { sortByColumn(t, column); });
  }
  const QString filter = LibraryFileFilter();
  connect(browse, &QPushButton::clicked, this, [this, filter] {
    const QString f = QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    if (!f.isEmpty()) {
      edSourceLibrary->setText(f);
      LoadSelection(f);
    }
  });
  // Loading by button needs the path of an existing file. Browsing also sets this text, so the
  // button follows a browsed file too.
  connect(edSourceLibrary, &QLineEdit::textChanged, this,
          [this](const QString& t) { bb__Load->setEnabled(QFileInfo(t).isFile()); });
  connect(bb__Load, &QPushButton::clicked, this, [this] { LoadSelection(edSourceLibrary->text()); });
  // The field starts empty and textChanged has not fired yet, so the initial state is set by hand.
  bb__Load->setEnabled(false);
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
  const QString nameCaption =
      dmTharmel() ? dmTharmel()->TranslateNM(QStringLiteral("fld_Name"), QString()) : QString();
  for (QTreeWidget* t : {vtMaterialsSrc, vtMaterialsDst}) t->setHeaderLabels({QString(), nameCaption});
  fillLists();
  resize(820, 520);
  // The size is restored but the stored position is not used.
  if (const QRect kept = StoredDialogPlacement(kPlacementGroup); kept.isValid()) resize(kept.size());
}

// Keeps the geometry however the dialog was closed, by OK or by cancelling.
TfmMatDBExport::~TfmMatDBExport() {
  StoreDialogPlacement(kPlacementGroup, geometry());
}

// A material with a fixed thickness gets it appended in millimetres: 0.05 becomes 50 after the
// factor of 1000. Constructions take the display name in the active language, or in "fr" when
// there is no translator. An entry with neither pointer gives an empty text.
QString TfmMatDBExport::DisplayText(const TEntry& e) const {
  if (e.kind == 0 && e.material) {
    QString t = e.material->GetTranslatedName(activeLang());
    if (e.material->FixedThickness() > 0)
      t += QStringLiteral(" (") +
           FormatDisplayNumber(double(e.material->FixedThickness()) * kMillimetres, 2) +
           QStringLiteral(" mm)");
    return t;
  }
  TTharmelServices* s = dmTharmel();
  TTranslater* dico = s ? s->dico() : nullptr;
  return e.construction ? e.construction->GetDisplayName(QStringLiteral("*"),
                                                         dico ? dico->ActiveLangName() : QStringLiteral("fr"))
                        : QString();
}

// Same text as DisplayText except for the zero-padded thickness. The collator in sortEntries
// compares digits as characters, so unpadded "120" would come before "50".
QString TfmMatDBExport::sortKey(const TEntry& e) const {
  if (e.kind == 0 && e.material && e.material->FixedThickness() > 0)
    // Thicknesses compare by value: "000050.00" before "000120.00".
    return e.material->GetTranslatedName(activeLang()) + QStringLiteral(" (") +
           QStringLiteral("%1").arg(double(e.material->FixedThickness()) * kMillimetres, kThicknessKeyWidth,
                                    'f', 2, QLatin1Char('0')) +
           QStringLiteral(" mm)");
  return DisplayText(e);
}

// A negative column means no sort has been chosen, and the entries keep their order. Otherwise
// names compare without regard to case, and the stable sort leaves equal entries in their previous
// order.
void TfmMatDBExport::sortEntries(std::vector<TEntry>& entries, const TSortState& state) const {
  if (state.column < 0) return;
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(entries.begin(), entries.end(), [&](const TEntry& a, const TEntry& b) {
    // Descending order swaps the operands rather than negating the result; a negated "less" would
    // be true for equal entries, which std::stable_sort does not allow.
    const TEntry& x = state.descending ? b : a;
    const TEntry& y = state.descending ? a : b;
    // Column 0 holds the icon, so it groups by kind, materials (0) before constructions (1), and
    // then falls through to the name.
    if (state.column == 0 && x.kind != y.kind) return x.kind < y.kind;
    return collator.compare(sortKey(x), sortKey(y)) < 0;
  });
}

// A second click on the same column reverses the direction, and another column starts ascending.
// Each list has its own state, which the move methods reuse to keep newly arrived entries in
// order.
void TfmMatDBExport::sortByColumn(QTreeWidget* list, int column) {
  TSortState& state = list == vtMaterialsSrc ? FSourceSort : FTargetSort;
  state.descending = state.column == column ? !state.descending : false;
  state.column = column;
  list->header()->setSortIndicatorShown(true);
  list->header()->setSortIndicator(column, state.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  sortEntries(list == vtMaterialsSrc ? FSource : FTarget, state);
  refresh();
}

// Starts over with everything offered on the source side and an empty target. The entries keep
// bare pointers to the registry's records, so the registry must outlive the dialog and keep those
// records while it is open.
void TfmMatDBExport::fillLists() {
  FSource.clear();
  FTarget.clear();
  if (FRegistry) {
    for (int i = 0; i < FRegistry->mctCount(); ++i) {
      const TMaterial* m = FRegistry->GetMct(i);
      if (!m) continue;
      // Unlocked materials are listed whatever their origin; locked ones need an offered origin.
      if (!m->Locked() || originOffered(FRegistry->FindMaterialDBOrigin(m->id())))
        FSource.push_back({0, m, nullptr});
    }
    for (int l = 0; l < FRegistry->MaterialsDBCount(); ++l) {
      TMaterialsDB* db = FRegistry->MaterialsDBFromIndex(l);
      // The library is tested first, then each record: in a modifiable library of another origin,
      // the read-only constructions are still left out.
      if (!db || !(db->CanModify() || originOffered(db->Origin()))) continue;
      for (int i = 0; i < db->Count(); ++i) {
        const TBasicMaterialDB* rec = db->GetMaterials(i);
        if (rec && rec->getMaterialType() == mdbmatTypeConstruction &&
            (!rec->readonly || originOffered(db->Origin())))
          FSource.push_back({1, nullptr, rec});
      }
    }
  }
  refresh();
}

// Rebuilds both lists from the vectors, which also drops the selection. Must run after any change
// to FSource or FTarget, since the button states and the counts are derived here as well.
void TfmMatDBExport::refresh() {
  auto fill = [this](QTreeWidget* t, const std::vector<TEntry>& entries) {
    t->clear();
    for (const TEntry& e : entries) {
      auto* item = new QTreeWidgetItem(t);
      if (e.kind == 0 && e.material) {
        item->setIcon(0, MaterialSwatchIcon(e.material));
      } else {
        item->setText(0, QStringLiteral("▦"));
      }
      item->setText(1, DisplayText(e));
    }
  };
  fill(vtMaterialsSrc, FSource);
  fill(vtMaterialsDst, FTarget);
  bbAdd->setEnabled(!FSource.empty());
  bbRemove->setEnabled(!FTarget.empty());
  bb__Ok->setEnabled(!FTarget.empty());
  laCounts->setText(QStringLiteral("%1 | %2").arg(FSource.size()).arg(FTarget.size()));
}

namespace {
// Splits from in one pass: the listed rows are appended to the other vector, the rest are kept,
// both in their former order. With A, B, C, D and rows 0 and 2, A and C move and B and D stay. The
// two vectors must be distinct, because from is replaced at the end.
void moveRows(std::vector<TfmMatDBExport::TEntry>& from, std::vector<TfmMatDBExport::TEntry>& to,
              const QList<int>& rows) {
  std::vector<TfmMatDBExport::TEntry> kept;
  for (int i = 0; i < int(from.size()); ++i) (rows.contains(i) ? to : kept).push_back(from[std::size_t(i)]);
  from = std::move(kept);
}
}  // namespace

void TfmMatDBExport::moveToTarget(const QList<int>& rows) {
  moveRows(FSource, FTarget, rows);
  // Arrivals were appended at the end, so the list's chosen order is applied again before it is
  // redrawn.
  sortEntries(FTarget, FTargetSort);
  refresh();
}

void TfmMatDBExport::moveToSource(const QList<int>& rows) {
  moveRows(FTarget, FSource, rows);
  sortEntries(FSource, FSourceSort);
  refresh();
}

// Replaces the current choice with the entries found in a library file. The file's records serve
// for their ids alone; what moves to the target are the registry's own entries.
void TfmMatDBExport::LoadSelection(const QString& fileName) {
  QList<int> all;
  for (int i = 0; i < int(FTarget.size()); ++i) all << i;
  // With everything back in the source, the search below sees all entries, including those chosen
  // before.
  moveToSource(all);
  TMaterialsDB lib(FRegistry, matorgProjects, false);
  lib.LoadFromFile(fileName);
  QList<int> rows;
  for (int r = 0; r < lib.Count(); ++r) {
    const TBasicMaterialDB* rec = lib.GetMaterials(r);
    if (!rec) continue;
    for (int i = 0; i < int(FSource.size()); ++i) {
      const TEntry& e = FSource[std::size_t(i)];
      // A construction is matched by its own id, a material by the id of its parent record, as
      // that record is what SaveLibrary writes.
      const QString id =
          e.kind == 1
              ? e.construction->id
              : (e.material && e.material->ParentMaterial() ? e.material->ParentMaterial()->id : QString());
      // Each record takes the first matching entry that no earlier record has taken.
      if (id == rec->id && !rows.contains(i)) {
        rows << i;
        break;
      }
    }
  }
  // The rows are moved together after the search, because moving one at a time would shift the
  // indexes already collected.
  moveToTarget(rows);
  // Used later by accept to suggest the file name and by SaveLibrary to number the version.
  FSourceLibraryLoaded = true;
  FSourceLibraryFN = fileName;
  FSourceLibraryVersion = lib.Version();
}

// Writes the target entries to the file and answers whether that succeeded; on failure the message
// is kept in FLastMessage and shown.
bool TfmMatDBExport::SaveLibrary(const QString& fileName) {
  QList<const TBasicMaterialDB*> materials, constructions;
  for (const TEntry& e : FTarget) {
    if (e.kind == 1) {
      if (!constructions.contains(e.construction)) constructions << e.construction;
      // A construction brings along the simple materials it is made of. The contains tests keep a
      // material used by several constructions, or also chosen directly, from being written twice.
      QList<const TBasicMaterialDB*> used;
      FRegistry->FillUsedMaterialsDBConstruction(
          used, static_cast<const TConstructionMaterialDB*>(e.construction)->construction()->Construction);
      for (const TBasicMaterialDB* u : used)
        if (u->getMaterialType() == mdbmatTypeSimple && !materials.contains(u)) materials << u;
    } else if (e.material && e.material->ParentMaterial() &&
               !materials.contains(e.material->ParentMaterial())) {
      // The parent record is saved, not the material itself, so entries sharing one parent give a
      // single record.
      materials << e.material->ParentMaterial();
    }
  }
  TMaterialsDB lib(FRegistry, matorgProjects, false);
  lib.SetCompanyId(QLatin1String(kSavedCompanyId));
  const auto& owner = LibraryBrowserHooks().ownerName;
  QString company = owner ? owner() : QString();
  // The application owner stands in when the hook is unset or returns an empty name.
  if (company.isEmpty())
    if (auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel())) company = dm->ApplicationOwner();
  lib.SetCompany(company);
  try {
    // Materials are added before the constructions that use them.
    for (const QList<const TBasicMaterialDB*>* list : {&materials, &constructions})
      for (const TBasicMaterialDB* rec : *list) {
        // Works on a copy so that marking it read-only does not change the registry's record.
        std::unique_ptr<TBasicMaterialDB> copy = rec->CreateCopy();
        copy->readonly = true;
        if (copy->getMaterialType() == mdbmatTypeConstruction)
          static_cast<TConstructionMaterialDB*>(copy.get())->construction()->consref = lib.Company();
        // Read before the call, since copy may already be emptied by the move when the second
        // argument is evaluated.
        const QString own = copy->FCompany;
        lib.add(std::move(copy), own);
      }
  } catch (const std::exception& e) {
    FLastMessage = QString::fromUtf8(e.what());
    if (TTharmelServices* s = dmTharmel())
      s->MessageDlgEx(QString(), FLastMessage, TMsgDlgType::mtError, mbOK, 0);
    // Nothing has been written at this point, so an existing file of that name is untouched.
    return false;
  }
  lib.SetCreationDate(nowAsDayNumber());
  // Saving under the loaded library's file name counts as its next version: 3 becomes 4. Only the
  // name is compared, ignoring case and folder, so the same name in another folder also continues
  // the numbering.
  if (FSourceLibraryLoaded && QFileInfo(fileName).fileName().compare(QFileInfo(FSourceLibraryFN).fileName(),
                                                                     Qt::CaseInsensitive) == 0)
    lib.SetVersion(FSourceLibraryVersion + 1);
  if (lib.SaveToFile(fileName) != mdbOk) {
    FLastMessage = lib.LastError();
    if (TTharmelServices* s = dmTharmel())
      s->MessageDlgEx(QString(), FLastMessage, TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  return true;
}

// Closes the dialog only after a successful save. If the file prompt is cancelled or saving fails,
// it stays open with the selection intact.
void TfmMatDBExport::accept() {
  const QString f = AskSaveFileName(this, QString(), FSourceLibraryFN, LibraryFileFilter());
  if (!f.isEmpty() && SaveLibrary(f)) QDialog::accept();
}
