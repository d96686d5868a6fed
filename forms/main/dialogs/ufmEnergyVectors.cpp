/*
 * Edits a list of energy carriers in an in-memory table, shown in a grid with one combo box that
 * floats over the focused carrier cell. EditVectors is the way in: it builds the list of offered
 * entries, mirrors it item for item in the combo, fills the table from the record, runs the
 * dialog, and writes the rows back only after OK. Choices flow from the combo to the table through
 * chooseEntry, and moves between rows flow back to the combo through currentRowChanged; FSelecting
 * keeps the second from answering the first. The table holds per cent, while the record it is
 * filled from holds fractions.
 */
#include "ufmEnergyVectors.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uMemTable.h"
#include "uMemTableModel.h"
#include "uSheetHelpers.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "utsHome.h"

namespace {

// The size the dialog opens at, when its texts need no more.
constexpr int kDefaultWidth = 560;
constexpr int kDefaultHeight = 320;
// The grid's column of the carriers.
constexpr int kVectorColumn = 0;

}  // namespace

TfmEnergyVectors::TfmEnergyVectors(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmEnergyVectors"));
  kbm__Vectors = new TMemTable(this);
  // The carrier ("uqid") is chosen in the combo; its name, category and short name are calculated from it.
  kbm__Vectors->addFieldDef("uqid", TFieldType::String, 50);
  // The fields' order matters: appendRecord gets its values by position, here uqid, name, cover,
  // efficiency, categ, short. A field added or moved must be followed in the Add button's handler
  // and in FillVectorsTable.
  kbm__Vectors->addFieldDef("name", TFieldType::String, 255);
  kbm__Vectors->addFieldDef("cover", TFieldType::Float);
  kbm__Vectors->addFieldDef("efficiency", TFieldType::Float);
  kbm__Vectors->addFieldDef("categ", TFieldType::String, 255);
  kbm__Vectors->addFieldDef("short", TFieldType::String, 255);
  kbm__Vectors->open();

  auto* root = new QVBoxLayout(this);
  dgVectors = new QTableView(this);
  dgVectors->setObjectName(QStringLiteral("dgVectors"));
  FModel = new TRuledTableModel(
      kbm__Vectors,
      [](const QString& f) { return f == QLatin1String("cover") || f == QLatin1String("efficiency"); },
      dgVectors);
  // The vector column shows the carrier's short name; "categ" is not shown.
  FModel->setColumns({"short", "cover", "efficiency"});
  // A share of the consumption or an efficiency is never negative: such a number typed is refused.
  const QString negative = translated("msgVectorNegative", "Un pourcentage ne peut pas être négatif.");
  FModel->setLowest(QStringLiteral("cover"), 0, negative);
  FModel->setLowest(QStringLiteral("efficiency"), 0, negative);
  dgVectors->setModel(FModel);
  FModel->bindView(dgVectors);
  connect(FModel, &TMemTableModel::editFailed, this, [this](const QString& message) {
    // Without a data module there is nothing to show the message with, and it is dropped.
    if (TdmTharmel* dm = currentDataModule()) dm->ShowMessage(windowTitle(), message);
  });
  // The carrier's name takes the room left; cover and efficiency are as wide as their titles (with their
  // units) and values, and the table asks for the width of all three.
  FitColumnsToTitles(dgVectors, 0);
  dgVectors->setSelectionBehavior(QAbstractItemView::SelectRows);
  root->addWidget(dgVectors, 1);
  // The carrier combo is the editor of the focused vector cell: shown over it, hidden elsewhere. Its
  // entries are drawn by kind: carriers indented on white, categories on grey in white.
  cbVectors = new QComboBox(dgVectors->viewport());
  cbVectors->setObjectName(QStringLiteral("cbVectors"));
  cbVectors->setMaxVisibleItems(30);
  cbVectors->hide();
  // This connection must come after setModel, which gives the view a new selection model; one made
  // earlier would listen to the wrong object.
  connect(dgVectors->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { placeVectorsCombo(); });
  // A click on the cell that is already current changes no index, so currentChanged stays silent.
  // This brings the combo back there after Add or Delete has hidden it.
  connect(dgVectors, &QTableView::clicked, this, [this] { placeVectorsCombo(); });
  // Scrolling, like resizing a column, moves the cell on the screen but leaves the current index
  // alone, so the combo has to be placed again.
  for (QScrollBar* bar : {dgVectors->horizontalScrollBar(), dgVectors->verticalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, this, [this] { placeVectorsCombo(); });
  connect(dgVectors->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeVectorsCombo(); });

  auto* buttons = new QHBoxLayout;
  bb__Add = new QPushButton(this);
  bb__Add->setObjectName(QStringLiteral("bb__Add"));
  bb__Delete = new QPushButton(this);
  bb__Delete->setObjectName(QStringLiteral("bb__Delete"));
  buttons->addWidget(bb__Add);
  buttons->addWidget(bb__Delete);
  buttons->addStretch(1);
  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FButtons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bb__Ok"));
  FButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bb__Cancel"));
  buttons->addWidget(FButtons);
  root->addLayout(buttons);

  connect(bb__Add, &QPushButton::clicked, this, [this] {
    // The new row has no carrier and 0 % in both figures; the user fills it through the combo and
    // the grid.
    kbm__Vectors->appendRecord({QString(), QString(), 0.0, 0.0, QString(), QString()});
    // The row under the combo may no longer be the current one, so it is hidden until a cell is
    // focused or clicked again.
    cbVectors->hide();
    UpdateVectorButtons();
  });
  connect(bb__Delete, &QPushButton::clicked, this, [this] {
    if (!kbm__Vectors->isEmpty()) kbm__Vectors->deleteRecord();
    cbVectors->hide();
    UpdateVectorButtons();
  });
  connect(FButtons, &QDialogButtonBox::accepted, this, &TfmEnergyVectors::okClicked);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The activated signal comes only from the user's choice, even of the entry already shown, so
  // the setCurrentIndex calls in this class never write into the table.
  connect(cbVectors, &QComboBox::activated, this, [this](int index) { chooseEntry(index); });
  connect(kbm__Vectors, &TMemTable::currentRowChanged, this, [this] { currentRowChanged(); });
  resize(kDefaultWidth, kDefaultHeight);
}

TfmEnergyVectors::~TfmEnergyVectors() = default;

// Looks the carrier up in the reference data by its id. The result stays empty for an empty id,
// without LCA data, or when no name is found; callers decide what to show then.
TfmEnergyVectors::TCarrier TfmEnergyVectors::carrierOf(const QString& guid) const {
  TCarrier c;
  TdmLCA* lca = dmLCA();
  if (guid.isEmpty() || !lca) return c;
  const QUuid id = QUuid::fromString(guid);
  // Unknown to the connected reference data: empty name, category and short name.
  c.name = lca->GetName(id, LCAenergy, SheetLCALang(), false, false);
  if (c.name.isEmpty()) return c;
  c.shortName = lca->GetName(id, LCAenergy, SheetLCALang(), true, false);
  c.categ = lca->GetCategory(id, LCAenergy, SheetLCALang());
  return c;
}

void TfmEnergyVectors::placeVectorsCombo() {
  const QModelIndex cell = dgVectors->currentIndex();
  if (!cell.isValid() || cell.column() != kVectorColumn || kbm__Vectors->isEmpty()) {
    cbVectors->hide();
    return;
  }
  // visualRect is in viewport coordinates and the combo is a child of the viewport, so the
  // rectangle needs no mapping.
  cbVectors->setGeometry(dgVectors->visualRect(cell));
  cbVectors->show();
  cbVectors->raise();
}

bool TfmEnergyVectors::EditVectors(TLCAEnergy& en, TLCAConsumer consumer, QString& names, TLCANorm norm) {
  // Emptied before anything else, so a cancelled dialog returns no names.
  names.clear();
  FlcaNorm = norm;
  FConsumer = consumer;
  FEntries.clear();
  // Without a data module no entry is offered, but the rows of the record are still shown.
  if (TdmTharmel* dm = currentDataModule()) {
    dm->LCALoadVectorsList();
    // The carriers the reference data types as electricity, and their categories.
    QSet<QString> electricGuids, electricCategs;
    if (TMemTable* energy = dmLCA() ? dmLCA()->GetKBM(LCAenergy) : nullptr) {
      const int fId = energy->fieldIndex("uqid"), fType = energy->fieldIndex("type"),
                fCateg = energy->fieldIndex("category");
      // The field tests sit in the loop condition: if the id or type field is missing, the loop
      // does not run and nothing counts as electricity.
      for (int r = 0; fId >= 0 && fType >= 0 && r < energy->totalRecordCount(); ++r)
        if (energy->rawValue(r, fType).toString().compare(QLatin1String("electricity"),
                                                          Qt::CaseInsensitive) == 0) {
          // Ids are upper-cased here and in the lookup below, so a difference in case does not
          // hide a match.
          electricGuids.insert(energy->rawValue(r, fId).toString().toUpper());
          if (fCateg >= 0) electricCategs.insert(energy->rawValue(r, fCateg).toString());
        }
    }
    for (const auto& info : dm->LCAVectorsList()) {
      if (!info) continue;
      // A carrier is electric by its own id; a category is electric as soon as one electricity
      // carrier belongs to it.
      const bool electric =
          info->isMat ? electricGuids.contains(info->guid.toUpper()) : electricCategs.contains(info->categID);
      if (VectorEntryOffered(info->categID, consumer, electric))
        FEntries.append({info->isMat, info->guid, info->name, info->desc});
    }
  }
  {
    const QSignalBlocker block(cbVectors);
    cbVectors->clear();
    // One item per entry, in the same order: chooseEntry and currentRowChanged use a combo index
    // directly as an index into FEntries. Sorting or skipping items here alone would pick the
    // wrong carrier.
    for (const TEntry& e : FEntries) {
      cbVectors->addItem(e.isMat ? QStringLiteral("  ") + e.name : QStringLiteral(" ") + e.name);
      const int i = cbVectors->count() - 1;
      cbVectors->setItemData(i, QBrush(e.isMat ? Qt::white : Qt::gray), Qt::BackgroundRole);
      if (!e.isMat) cbVectors->setItemData(i, QBrush(Qt::white), Qt::ForegroundRole);
    }
  }
  // Comes after the entries and the combo are ready, because it ends by selecting the first row's
  // carrier among them.
  FillVectorsTable(en);
  // The entry of the first vector; the second entry (the first carrier under the first category) when
  // there is none.
  if (cbVectors->currentIndex() < 0 && cbVectors->count() > 1) {
    const QSignalBlocker block(cbVectors);
    cbVectors->setCurrentIndex(1);
  }
  UpdateVectorButtons();
  // Sets the column titles and button texts, so it has to run before the size hint is taken; the
  // window title follows FConsumer, set above.
  AfterTranslate();
  // Wide enough for the column titles of the language in use.
  resize(sizeHint().expandedTo(QSize(kDefaultWidth, kDefaultHeight)));
  // The zero timer fires only once exec runs its event loop, so the hook finds the dialog open.
  if (FOnShown) QTimer::singleShot(0, this, [this] { FOnShown(*this); });
  if (exec() != QDialog::Accepted) return false;
  const QList<TVectorRow> r = rows();
  // The first write to en, reached only after OK.
  ApplyVectorRows(r, en);
  QStringList list;
  // The label is built from the full names, not from the short names the grid shows.
  for (int i = 0; i < kbm__Vectors->recordCount(); ++i)
    list << kbm__Vectors->valueAt(i, kbm__Vectors->fieldIndex("name")).toString();
  names = EnergyVectorsLabel(list);
  return true;
}

// Replaces the table's rows with those of the record, turning fractions into per cent: a cover of
// 0.6 and an efficiency of 0.9 become 60 and 90. A carrier unknown to the reference data keeps its
// id, with empty texts.
void TfmEnergyVectors::FillVectorsTable(const TLCAEnergy& en) {
  kbm__Vectors->disableControls();
  kbm__Vectors->emptyTable();
  for (const TLCAEnergyVector& v : en.vectors) {
    const QString guid = v.input.guid.toString(QUuid::WithBraces).toUpper();
    const TCarrier c = carrierOf(guid);
    kbm__Vectors->appendRecord(
        {guid, c.name, v.input.cover * 100, v.input.efficiency * 100, c.categ, c.shortName});
  }
  kbm__Vectors->first();
  kbm__Vectors->enableControls();
  // Called directly so that the combo follows the first row, whatever the table signalled while
  // its controls were disabled.
  currentRowChanged();
}

// Reads the table as it stands, still in per cent. A row without a carrier gives a null id, which
// is what QUuid::fromString makes of an empty text.
QList<TVectorRow> TfmEnergyVectors::rows() const {
  QList<TVectorRow> r;
  const int fG = kbm__Vectors->fieldIndex("uqid"), fC = kbm__Vectors->fieldIndex("cover"),
            fE = kbm__Vectors->fieldIndex("efficiency");
  for (int i = 0; i < kbm__Vectors->recordCount(); ++i)
    r.append({QUuid::fromString(kbm__Vectors->valueAt(i, fG).toString()),
              kbm__Vectors->valueAt(i, fC).toDouble(), kbm__Vectors->valueAt(i, fE).toDouble()});
  return r;
}

void TfmEnergyVectors::UpdateVectorButtons() {
  bb__Add->setEnabled(true);
  bb__Delete->setEnabled(!kbm__Vectors->isEmpty());
  // With no row there is nothing a choice could be written to.
  cbVectors->setEnabled(!kbm__Vectors->isEmpty());
}

void TfmEnergyVectors::currentRowChanged() {
  // While chooseEntry writes the row, the combo already shows the choice and must not be reset
  // from a half-written record.
  if (FSelecting || kbm__Vectors->isEmpty()) return;
  const QUuid guid = QUuid::fromString(kbm__Vectors->value("uqid").toString());
  const QSignalBlocker block(cbVectors);
  // Cleared first, so a carrier that is not among the offered entries leaves the combo blank
  // rather than on the previous row's carrier.
  cbVectors->setCurrentIndex(-1);
  // Ids are compared as QUuid values, so case and braces do not matter. If a carrier is listed
  // twice, the last match stays selected.
  for (int i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].isMat && QUuid::fromString(FEntries[i].guid) == guid) cbVectors->setCurrentIndex(i);
}

void TfmEnergyVectors::chooseEntry(int index) {
  if (index < 0 || index >= FEntries.size() || kbm__Vectors->isEmpty()) return;
  // A category stands just before its carriers, so choosing entry 0, a category, takes entry 1. It
  // moves one step only: if the next entry is a category too, the table is left alone below.
  if (!FEntries[index].isMat && index + 1 < FEntries.size()) ++index;
  const TEntry& e = FEntries[index];
  {
    const QSignalBlocker block(cbVectors);
    cbVectors->setCurrentIndex(index);
  }
  cbVectors->setToolTip(e.desc);
  if (!e.isMat) return;
  FSelecting = true;
  const TCarrier c = carrierOf(e.guid);
  kbm__Vectors->edit();
  kbm__Vectors->setValue("uqid", e.guid);
  // When the reference data does not know the carrier, the name from the list stands in, here and
  // for the short name.
  kbm__Vectors->setValue("name", c.name.isEmpty() ? e.name : c.name);
  kbm__Vectors->setValue("categ", c.categ);
  kbm__Vectors->setValue("short", c.shortName.isEmpty() ? e.name : c.shortName);
  kbm__Vectors->post();
  FSelecting = false;
  UpdateVectorButtons();
}

void TfmEnergyVectors::okClicked() {
  // A value still being edited is posted first, so that the check sees what the user typed.
  if (kbm__Vectors->state() != TDataSetState::Browse) kbm__Vectors->post();
  // A refused check leaves the dialog open with its message in FLastError. Covers of 60 and 50 add
  // up to 110 %, for example, and are refused.
  switch (CheckVectorRows(rows())) {
    case TVectorsCheck::coverSumTooHigh:
      FLastError = translated("msgPercentSumInvalid", "la somme des % doit être inférieure ou égale à 100%");
      break;
    case TVectorsCheck::efficiencyNotPositive:
      FLastError = translated("msgEff0", "L'efficacité doit être > 0%");
      break;
    case TVectorsCheck::ok:
      FLastError.clear();
      accept();
      return;
  }
  if (TdmTharmel* dm = currentDataModule()) dm->ShowMessage(windowTitle(), FLastError);
}

// The title names the energy use; a use without a case here keeps the title already set.
void TfmEnergyVectors::AfterTranslate() {
  switch (FConsumer) {
    case enHeating:
      setWindowTitle(translated("heating", "Chauffage"));
      break;
    case enDHW:
      setWindowTitle(translated("dhw", "Eau chaude sanitaire"));
      break;
    case enCooling:
      setWindowTitle(translated("cooling", "Climatisation"));
      break;
    case enELectricity:
      setWindowTitle(translated("electricity", "Electricité"));
      break;
    default:
      break;
  }
  kbm__Vectors->setDisplayName("short", translated("EnergyVector", "Vecteur énergétique"));
  kbm__Vectors->setDisplayName("cover", translated("vectorCover", "Couverture [%]"));
  kbm__Vectors->setDisplayName("efficiency", translated("vectorEfficiency", "Efficacité [%]"));
  bb__Add->setText(translated("Add", "&Ajouter"));
  bb__Delete->setText(translated("Delete", "&Supprimer"));
  FButtons->button(QDialogButtonBox::Ok)->setText(translated("ok", "OK"));
  FButtons->button(QDialogButtonBox::Cancel)->setText(translated("Cancel", "&Annuler"));
}
