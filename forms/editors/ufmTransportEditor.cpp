/*
 * A modal dialog edits the transport legs of reference materials on a private table, mt__Utr, and
 * hands them to the LCA module in ConfirmOk. LoadTransports fills that copy, filters the module's
 * vehicles and lists the material categories. From there control runs one way: a category fills
 * the material list, the list's current row calls SelectMaterial, and that filters the copy to the
 * legs of one material. Fsaved tells whether the copy has changes to lose; the table's hooks clear
 * it, and reject() asks before closing when it is false. The vehicle filter sits on a table of the
 * module and is taken off when the dialog ends.
 */
#include "ufmTransportEditor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include "uDicoText.h"
#include "uEditorTexts.h"
#include "uLCAFiles.h"
#include "uLCALang.h"
#include "uMemTableModel.h"
#include "uOrmaProject.h"
#include "uSaveFileDialog.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "uUserFiles.h"
#include "udmLCA.h"
#include "udmTharmel.h"

namespace {

constexpr int kNewLegDistance = 30;
constexpr int kNewLegLoss = 1;
const char* const kVehicleFilter = "(hide <> '1') and (category = '1')";
const char* const kShownVehiclesFilter = "hide <> '1'";
// The standard transports of the shipped LCA data, in the program folder.
const char* const kStandardTransportsFile = "LCA/transports.dat";

// The vehicle column: the vehicle's name, chosen in a list of the shown vehicles.
class TVehicleDelegate : public QStyledItemDelegate {
 public:
  // The vehicle table is borrowed, not owned, and has to outlive the delegate. The name column is
  // fixed at construction, so another language needs a new delegate.
  TVehicleDelegate(TMemTable* vehicles, QString nameField, QObject* parent)
      : QStyledItemDelegate(parent), FVehicles(vehicles), FName(std::move(nameField)) {}
  // The cell holds the vehicle's identifier; only its display is replaced by the name looked up
  // for it.
  QString displayText(const QVariant& value, const QLocale&) const override {
    return FVehicles->lookup(QStringLiteral("uqid"), value.toString(), FName).toString();
  }
  // Each entry shows the name and carries the identifier as its data, which is what setModelData
  // stores. The list is built from the table's records when the editor opens, under the filter
  // LoadTransports has set.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* cb = new QComboBox(parent);
    cb->setObjectName(QStringLiteral("cbVehicle"));
    cb->setMaxVisibleItems(13);
    const int fId = FVehicles->fieldIndex(QStringLiteral("uqid")), fName = FVehicles->fieldIndex(FName);
    for (int r = 0; r < FVehicles->recordCount(); ++r)
      cb->addItem(FVehicles->valueAt(r, fName).toString(), FVehicles->valueAt(r, fId));
    return cb;
  }
  // findData gives -1 for a vehicle that is not in the list, and the combo box then opens without
  // a selection.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* cb = static_cast<QComboBox*>(editor);
    cb->setCurrentIndex(cb->findData(index.data(Qt::EditRole).toString()));
  }
  // Without a selection nothing is written, so a leg whose vehicle is not offered keeps it when
  // its editor is closed untouched.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    const auto* cb = static_cast<QComboBox*>(editor);
    if (cb->currentIndex() >= 0) model->setData(index, cb->currentData());
  }

 private:
  TMemTable* FVehicles;
  QString FName;
};

}  // namespace

// FLCA can still be null when neither the caller nor the program has an LCA module; the methods
// that use it test for that.
Tfm__TransportEditor::Tfm__TransportEditor(QWidget* parent, TdmLCA* lca)
    : QDialog(parent), FLCA(lca ? lca : dmLCA()) {
  setObjectName(QStringLiteral("fm__TransportEditor"));
  setWindowTitle(componentText("fmTransportEditor_caption", "Editeur de transports"));
  DefineLCATable(mt__Utr, TLCATableKind::Transports);
  mt__Utr.open();
  // These hooks clear the saved mark for any code that inserts, deletes or posts, loading
  // included. For that reason LoadTransports and OpenFile set Fsaved again after they have filled
  // the table.
  mt__Utr.afterInsert = [this](TMemTable&) { Fsaved = false; };
  mt__Utr.afterDelete = [this](TMemTable&) { Fsaved = false; };
  mt__Utr.afterPost = [this](TMemTable&) { Fsaved = false; };

  auto* tools = new QHBoxLayout;
  const auto button = [this, tools](QPushButton*& b, const char* name, const char* def) {
    b = new QPushButton(componentText(name, def), this);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them in place of OK.
    b->setAutoDefault(false);
    tools->addWidget(b);
  };
  button(tbOpen, "tbOpen", "Ou&vrir...");
  button(tbSave, "tbSave", "Enre&gistrer");
  button(cd__Defaut, "cd__Defaut", "Par &défaut");
  tools->addStretch(1);
  tbOpen->setShortcut(QKeySequence::Open);
  tbSave->setShortcut(QKeySequence::Save);
  const auto fileDialog = [this](bool save) {
    const QString filter = translated("TransportFiles", "Fichier de transports") + QStringLiteral(" (*.tsp)");
    return save ? AskSaveFileName(this, componentText("DlgSauvegarder", "Sauvergarder"), QString(), filter)
                : QFileDialog::getOpenFileName(this, componentText("DlgOuvrir", "Ouvrir"), QString(), filter);
  };
  connect(tbOpen, &QPushButton::clicked, this, [this, fileDialog] {
    const QString f = fileDialog(false);
    if (!f.isEmpty()) OpenFile(f);
  });
  connect(tbSave, &QPushButton::clicked, this, [this, fileDialog] {
    const QString f = fileDialog(true);
    if (!f.isEmpty()) SaveToFile(f);
  });
  connect(cd__Defaut, &QPushButton::clicked, this, [this] { RestoreDefaults(); });

  auto* split = new QSplitter(Qt::Horizontal, this);
  auto* left = new QWidget(split);
  auto* leftLay = new QVBoxLayout(left);
  leftLay->setContentsMargins(0, 0, 0, 0);
  cbCategs = new QComboBox(left);
  cbCategs->setObjectName(QStringLiteral("cbCategs"));
  cbCategs->setPlaceholderText(componentText("CategChoice", "Choisissez une catégorie..."));
  // activated comes only from the user's choice, not from setCurrentIndex. Code that changes the
  // category has to call SelectCategory itself, as LoadTransports does.
  connect(cbCategs, &QComboBox::activated, this, [this](int i) { SelectCategory(i); });
  gdMaterials = new QListWidget(left);
  gdMaterials->setObjectName(QStringLiteral("gdMaterials"));
  // currentRowChanged, in contrast, also fires when code moves the row, and SelectCategory relies
  // on this to reach SelectMaterial.
  connect(gdMaterials, &QListWidget::currentRowChanged, this, [this](int r) { SelectMaterial(r); });
  leftLay->addWidget(cbCategs);
  leftLay->addWidget(gdMaterials, 1);
  auto* right = new QWidget(split);
  auto* rightLay = new QVBoxLayout(right);
  rightLay->setContentsMargins(0, 0, 0, 0);
  gdTransports = new QTableView(right);
  gdTransports->setObjectName(QStringLiteral("gdTransports"));
  FModel = new TMemTableModel(&mt__Utr, gdTransports);
  // The vehicle has to stay column 0: the stretched header section below and the delegate set in
  // LoadTransports address it by that number.
  FModel->setColumns({QStringLiteral("id_vehicle"), QStringLiteral("Distance"), QStringLiteral("Loss")});
  mt__Utr.setDisplayName(QStringLiteral("id_vehicle"), componentText("LegVehicle", "Véhicule"));
  mt__Utr.setDisplayName(QStringLiteral("Distance"), componentText("LegDistance", "Distance"));
  mt__Utr.setDisplayName(QStringLiteral("Loss"), componentText("LegLoss", "Perte"));
  // A leg's distance and loss are never negative: such a number typed, like a text that is no number, is
  // refused with the reason and the leg keeps its value.
  const QString negative =
      componentText("msgLegNegative", "La distance et la perte ne peuvent pas être négatives.");
  for (const char* f : {"Distance", "Loss"}) FModel->setLowest(QString::fromLatin1(f), 0, negative);
  gdTransports->setModel(FModel);
  FModel->bindView(gdTransports);
  connect(FModel, &TMemTableModel::editFailed, this,
          [this](const QString& error) { message("", error, int(TMsgDlgType::mtError), mbOK); });
  gdTransports->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  auto* nav = new QHBoxLayout;
  bbInsert = new QPushButton(componentText("InsertLeg", "Ajouter"), right);
  bbInsert->setObjectName(QStringLiteral("bbInsert"));
  bbDelete = new QPushButton(componentText("DeleteLeg", "Supprimer"), right);
  bbDelete->setObjectName(QStringLiteral("bbDelete"));
  for (QPushButton* b : {bbInsert, bbDelete}) {
    b->setAutoDefault(false);
    nav->addWidget(b);
  }
  nav->addStretch(1);
  connect(bbInsert, &QPushButton::clicked, this, [this] { NewLeg(); });
  connect(bbDelete, &QPushButton::clicked, this, [this] { DeleteLeg(); });
  rightLay->addWidget(gdTransports, 1);
  rightLay->addLayout(nav);
  split->addWidget(left);
  split->addWidget(right);

  auto* box = new QDialogButtonBox(this);
  bb__ok = box->addButton(componentText("ok", "&Ok"), QDialogButtonBox::AcceptRole);
  bb__ok->setObjectName(QStringLiteral("bb__ok"));
  bb__Cancel = box->addButton(componentText("Cancel", "&Annuler"), QDialogButtonBox::RejectRole);
  bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
  // OK goes to ConfirmOk, which calls accept() itself at its end; connecting accept() directly
  // would close the dialog without handing over the legs.
  connect(box, &QDialogButtonBox::accepted, this, [this] { ConfirmOk(); });
  // The Cancel button, the Escape key and the window's close button all end in reject(), so the
  // question about unsaved legs covers the three of them.
  connect(box, &QDialogButtonBox::rejected, this, &Tfm__TransportEditor::reject);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(tools);
  lay->addWidget(split, 1);
  lay->addWidget(box);
  resize(860, 520);
  // Translation comes last, when the widgets it is to work on exist.
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
}

// Covers a dialog that was filled by LoadTransports without ShowEditor. The LCA module therefore
// has to outlive the dialog.
Tfm__TransportEditor::~Tfm__TransportEditor() {
  if (FLCA) (*FLCA->GetKBM(LCATransport)).setFiltered(false);
}

// The identifier is recorded before the dialog is shown, and even when there are no services to
// show it. In that case the result is 0, which callers treat like any answer other than Yes.
int Tfm__TransportEditor::message(const char* ident, const QString& text, int type, unsigned buttons) {
  FLastMessage = QString::fromLatin1(ident);
  TTharmelServices* s = dmTharmel();
  return s ? s->MessageDlgEx(QString::fromLatin1(ident), text, TMsgDlgType(type), TMsgDlgButtons(buttons), 0)
           : 0;
}

// Without services or a translator, language number 0 is used.
TLCALang Tfm__TransportEditor::language() const {
  TTharmelServices* s = dmTharmel();
  const TTranslater* dico = s ? s->dico() : nullptr;
  return TLCALang(dico ? dico->ActiveLang() : 0);
}

QString Tfm__TransportEditor::nameField() const {
  return QStringLiteral("name_") + language().columnSuffix();
}

// Refills the copy from the module, then sets up the vehicles, the categories and the first
// selection. The module is read through the same text form that ConfirmOk hands back.
void Tfm__TransportEditor::LoadTransports() {
  Fsaved = true;
  mt__Utr.disableControls();
  mt__Utr.setFiltered(false);
  mt__Utr.emptyTable();
  if (FLCA) LoadUserTransportsFromXML(FLCA->SaveUserTransportsToStr(), mt__Utr);
  mt__Utr.enableControls();
  // Set a second time because filling the table can run the hooks that clear it; a freshly loaded
  // copy has nothing to lose.
  Fsaved = true;
  if (!FLCA) return;
  TMemTable& vehicles = *FLCA->GetKBM(LCATransport);
  vehicles.setFilterText(QString::fromLatin1(kVehicleFilter));
  vehicles.setFiltered(true);
  // Reference data that file their vehicles under another category: every vehicle not hidden.
  if (vehicles.recordCount() == 0) vehicles.setFilterText(QString::fromLatin1(kShownVehiclesFilter));
  // The view does not take ownership of a delegate, so the view is also given as its parent and
  // deletes it. It is created here rather than in the constructor because it needs the vehicle
  // table and the current name column.
  gdTransports->setItemDelegateForColumn(0, new TVehicleDelegate(&vehicles, nameField(), gdTransports));
  // The material categories, each level indented below its parent, in the language of the materials.
  cbCategs->clear();
  // Categories are nested elements, and reading them in document order lists each parent directly
  // before its children. depth rises at a start tag and falls at its end tag: depth 1 is indented
  // by 0 spaces, depth 2 by 2 and depth 3 by 4.
  QXmlStreamReader xml(FLCA->GetCategoriesXML(QStringLiteral("materials"), language()));
  int depth = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("category")) {
      ++depth;
      const QXmlStreamAttributes a = xml.attributes();
      cbCategs->addItem(
          QString(2 * (depth - 1), QLatin1Char(' ')) + a.value(QLatin1String("name")).toString(),
          a.value(QLatin1String("id")).toString());
    } else if (xml.isEndElement() && xml.name() == QLatin1String("category")) {
      --depth;
    }
  }
  // The first category that holds reference materials.
  for (int i = 0; i < cbCategs->count(); ++i) {
    // Each category is really selected in order to test it, which fills the material list and sets
    // the leg filter. When none holds materials, the last attempt leaves no current material.
    SelectCategory(i);
    if (gdMaterials->count() > 0) {
      cbCategs->setCurrentIndex(i);
      break;
    }
  }
}

int Tfm__TransportEditor::ShowEditor() {
  LoadTransports();
  const int result = exec();
  // The vehicle table belongs to the module, and its other users would otherwise go on seeing only
  // the filtered vehicles.
  if (FLCA) (*FLCA->GetKBM(LCATransport)).setFiltered(false);
  return result;
}

void Tfm__TransportEditor::SelectCategory(int index) {
  gdMaterials->clear();
  if (!FLCA || index < 0) return;
  const QString categ = cbCategs->itemData(index).toString();
  TMemTable& mats = (*FLCA->GetKBM(LCAmat));
  const int fCat = mats.fieldIndex(QStringLiteral("category")),
            fHide = mats.fieldIndex(QStringLiteral("hide")), fId = mats.fieldIndex(QStringLiteral("uqid")),
            fName = mats.fieldIndex(nameField());
  struct Row {
    QString name, id;
  };
  std::vector<Row> rows;
  // Rows are read by index, without moving the current record of the module's shared table.
  // Materials marked hidden are left out.
  for (int r = 0; r < mats.totalRecordCount(); ++r) {
    if (mats.rawValue(r, fCat).toString() != categ ||
        mats.rawValue(r, fHide).toString() == QLatin1String("1"))
      continue;
    rows.push_back({mats.rawValue(r, fName).toString(), mats.rawValue(r, fId).toString()});
  }
  // The comparison follows the user's locale, so accented names sort where a reader expects them,
  // and the stable sort keeps equal names in table order.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return QString::localeAwareCompare(a.name, b.name) < 0;
  });
  for (const Row& r : rows) {
    auto* it = new QListWidgetItem(r.name, gdMaterials);
    it->setData(Qt::UserRole, r.id);
  }
  // Selecting row 0 raises currentRowChanged and so calls SelectMaterial.
  gdMaterials->setCurrentRow(rows.empty() ? -1 : 0);
  // In an empty list the row is already -1, no signal comes, and the legs of the previous material
  // would stay on show without this direct call.
  if (rows.empty()) SelectMaterial(-1);
}

void Tfm__TransportEditor::SelectMaterial(int row) {
  // A leg still being edited is posted before the filter changes, so that its values are kept
  // under the old material.
  if (mt__Utr.state() != TDataSetState::Browse) mt__Utr.post();
  // A row out of range gives an empty identifier, which also makes NewLeg do nothing.
  FMaterial = row >= 0 && row < gdMaterials->count() ? gdMaterials->item(row)->data(Qt::UserRole).toString()
                                                     : QString();
  filterLegs();
}

void Tfm__TransportEditor::filterLegs() {
  const QString id = FMaterial;
  // The predicate holds its own copy of the identifier. A change of FMaterial has no effect on the
  // view until filterLegs is called again.
  mt__Utr.setFilterPredicate(
      [id](const TMemTable& t, int r) { return t.rawValue(r, QStringLiteral("id_mat")).toString() == id; });
  mt__Utr.setFiltered(true);
}

void Tfm__TransportEditor::NewLeg() {
  // A leg is tied to its material by id_mat alone, so none is created without a current material.
  if (FMaterial.isEmpty()) return;
  QString vehicle;
  if (FLCA) {
    // The vehicle table's current record among the vehicles shown.
    TMemTable& vehicles = *FLCA->GetKBM(LCATransport);
    if (vehicles.recordCount() > 0) {
      // A negative record number means no current record, and the first vehicle is then taken.
      // With no module or no vehicle shown, the leg is created with an empty vehicle.
      if (vehicles.recNo() < 0) vehicles.first();
      vehicle = vehicles.value(QStringLiteral("uqid")).toString();
    }
  }
  mt__Utr.append();
  // The material has to be set before the post, because the leg filter compares id_mat and would
  // not show the new leg otherwise.
  mt__Utr.setValue(QStringLiteral("id_mat"), FMaterial);
  mt__Utr.setValue(QStringLiteral("id_vehicle"), vehicle);
  mt__Utr.setValue(QStringLiteral("Distance"), kNewLegDistance);
  mt__Utr.setValue(QStringLiteral("Loss"), kNewLegLoss);
  mt__Utr.post();
  Fsaved = false;
}

void Tfm__TransportEditor::DeleteLeg() {
  if (mt__Utr.isEmpty()) return;
  mt__Utr.deleteRecord();
  Fsaved = false;
}

void Tfm__TransportEditor::RestoreDefaults() {
  if (message("msgDefaultTransports", QStringLiteral("Restaurer les transports par défaut?"),
              int(TMsgDlgType::mtWarning), mbYes | mbNo) != mbYes)
    return;
  mt__Utr.disableControls();
  // The filter comes off first because the defaults replace the legs of all materials, not just
  // those on show.
  mt__Utr.setFiltered(false);
  mt__Utr.emptyTable();
  TMemTable standard;
  DefineLCATable(standard, TLCATableKind::Transports);
  QString error;
  if (TTharmelServices* services = dmTharmel();
      services && LoadPlainLCATable(services->ProgramFolder() + kStandardTransportsFile, standard, &error))
    mt__Utr.copyRowsFrom(standard, true);
  else if (!error.isEmpty())
    message("", error, int(TMsgDlgType::mtError), mbOK);
  // The filter is back before the controls are enabled, so the view goes straight to the current
  // material's legs.
  filterLegs();
  mt__Utr.enableControls();
  Fsaved = false;
}

bool Tfm__TransportEditor::SaveToFile(const QString& fileName) {
  // A row still being edited would otherwise be missing from the file. The post clears Fsaved, and
  // only a successful save sets it again.
  if (mt__Utr.state() != TDataSetState::Browse) mt__Utr.post();
  QString error;
  if (!SaveTransportFile(fileName, mt__Utr, &error)) {
    message("", error, int(TMsgDlgType::mtError), mbOK);
    return false;
  }
  // Saving to a file counts as saved: Cancel then closes without a question, although the LCA
  // module has not received the legs.
  Fsaved = true;
  return true;
}

bool Tfm__TransportEditor::OpenFile(const QString& fileName) {
  QString error;
  // The mark is noted before loading, which can clear it through the hooks, and put back
  // afterwards. A successful opening thus leaves it as it was.
  const bool saved = Fsaved;
  if (!LoadTransportFile(fileName, mt__Utr, &error)) {
    message("", error, int(TMsgDlgType::mtError), mbOK);
    return false;
  }
  // The current material stays selected, and the filter is set anew over the legs just read.
  filterLegs();
  Fsaved = saved;
  return true;
}

void Tfm__TransportEditor::ConfirmOk() {
  if (mt__Utr.state() != TDataSetState::Browse) mt__Utr.post();
  // The legs confirmed are the current project's. Legs that differ from those it carried modify the
  // project, whatever is answered below, and become the user's own as well; a look confirmed changes
  // neither.
  bool changed = false;
  if (FLCA) {
    // The text has to be taken before the load replaces the module's legs. Comparing texts instead
    // of asking Fsaved means that an edit undone by hand counts as no change; a load that returns
    // false also leaves changed false.
    const QString before = LCAUserTransportsProjectText(*FLCA);
    if (FLCA->LoadUserTransportsFromStr(SaveUserTransportsToXML(mt__Utr)))
      changed = LCAUserTransportsProjectText(*FLCA) != before;
    if (changed) FLCA->KeepUserTransportsAsOwn();
  }
  auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
  // Without a data module of this type, or without an open project, the legs still go to the LCA
  // module and only the project steps are skipped.
  if (TOrmaProject* project = dm ? dm->project() : nullptr) {
    if (changed) project->SetModified();
    // The question depends on the project using transports at all, not on changed. Yes switches to
    // the user transports and marks the project modified; any other answer leaves the option as it
    // is.
    if (project->LCACalcOpts().useTransport != LCATransportNone &&
        message("changeTransport", QStringLiteral("Voulez-vous utiliser les transports personalisés?"),
                int(TMsgDlgType::mtConfirmation), mbYes | mbNo) == mbYes) {
      project->LCACalcOpts().useTransport = LCATransportUser;
      project->SetModified();
    }
  }
  accept();
}

void Tfm__TransportEditor::reject() {
  // With unsaved changes only Yes closes the dialog; with none the question is skipped.
  if (!Fsaved && message("msgConfirmCancelTransports", QStringLiteral("Fermer sans sauver les transports?"),
                         int(TMsgDlgType::mtConfirmation), mbYes | mbNo) != mbYes)
    return;
  // The base class is named explicitly because a plain reject() would call this override again
  // without end.
  QDialog::reject();
}
