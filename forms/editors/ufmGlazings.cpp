/*
 * Shows a glazing catalogue in a sortable grid and lets the user add entries or change the
 * user-made ones in the panel below it. The grid rows mirror FRows, a sorted list of pointers into
 * the glazing list, so a row number is turned into an entry through FRows. Two flags, FEditing and
 * FInserting, decide what the panel shows and which buttons work: Add or Modify sets them, Post or
 * CancelEdit clears them. Post checks the fields, saves a copy to the library and only then
 * touches the list in memory. After that the grid is rebuilt and the posted entry selected again.
 */
#include "ufmGlazings.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "uControlHelpers.h"
#include "uDialogPlacement.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uEditorTexts.h"
#include "uGlazing.h"
#include "uHelpers.h"
#include "uNumericEdit.h"
#include "uShellLibraries.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmTharmel.h"

namespace {

constexpr char kGlazingPlacementGroup[] = "TfmGlazings";  // the group its place and size are kept under
constexpr double kMaxU = 100;                             // W/(m2 K)
// The norms are numbered 0 to 2; the same number is the id of the radio button and the value kept
// in FIdNorme.
constexpr int kNormCount = 3;
// The translated names are read whole: their table is at least this many characters wide.
constexpr int kNameChars = 40;
// Background of the rows whose source is not the user; Modify refuses these entries.
const QColor kGlazingLockedColour(0xFF, 0xD0, 0xD0);
// The field each column of the grid shows, its sort key.
const QStringList kGlazingFields{"Supplier", "Name", "U", "Gp", "TLum", "RLum", "Qi", "Norme", "Locked"};

// Builds a right-aligned number field of the panel. The object name is set here, and integer is
// passed only for the number of panes.
TNumericEdit* glazingEdit(QWidget* parent, const char* name, bool integer = false) {
  auto* ed = new TNumericEdit(parent);
  ed->setObjectName(QString::fromLatin1(name));
  ed->SetValueType(integer ? vtInteger : vtFloat);
  ed->SetFloatFormat(ffGeneral);
  ed->setAlignment(Qt::AlignRight);
  return ed;
}

QString glazingNumber(long double v) {
  return FormatDisplayDigits(double(v));
}

}  // namespace

// The selection is read after exec whatever way the dialog was closed, so leaving it with "Fermer"
// also returns the current row's entry. The result is null when no row is current, as with an
// empty catalogue. The pointer comes from the list and not from the form, so it outlives the local
// form. A glazing that is not in the list leaves the first row selected.
TGlazing* ShowGlazings(TGlazing* glazing, QWidget* parent, TGlazingList* list) {
  TfmGlazings form(parent, list);
  if (glazing) form.SetSelectedGlazing(glazing);
  form.exec();
  return form.SelectedGlazing();
}

// Without a list from the caller the central data module's list is taken. If there is none either,
// the form still opens, with an empty grid, no name rows and Add disabled, which is why FList is
// tested before use further down.
TfmGlazings::TfmGlazings(QWidget* parent, TGlazingList* list) : QDialog(parent), FList(list) {
  setObjectName(QStringLiteral("fmGlazings"));
  setWindowTitle(QStringLiteral("Vitrages, isolations translucides, capteurs"));
  if (!FList)
    if (auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel())) FList = dm->GlazingList().glazingList();
  auto* root = new QVBoxLayout(this);
  grGlazings = new QTableWidget(this);
  grGlazings->setObjectName(QStringLiteral("grGlazings"));
  grGlazings->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grGlazings->setSelectionBehavior(QAbstractItemView::SelectRows);
  grGlazings->setSelectionMode(QAbstractItemView::SingleSelection);
  grGlazings->setColumnCount(9);
  grGlazings->setHorizontalHeaderLabels({translated("glzSupplier", "Fabricant"), translated("glzName", "Nom"),
                                         translated("glzUg", "Ug [W/m²K]"), translated("glzGp", "Gp [-]"),
                                         translated("glzTLum", "TLum [-]"), translated("glzRLum", "RLum [-]"),
                                         translated("glzQi", "Qi [-]"), translated("glzNorme", "Norme"),
                                         translated("glzLocked", "Verrouillé")});
  // The names take the room left; every column as wide as its title and its values (wider, the list
  // scrolls sideways).
  FitColumnsToTitles(grGlazings, 1);
  grGlazings->verticalHeader()->setVisible(false);
  // The table must not sort itself: row r has to stay the entry FRows[r], and an order made by the
  // widget alone would break that link. Sorting goes through fillGrid, which orders FRows first.
  grGlazings->setSortingEnabled(false);
  // A click on a title sorts the catalogue on that column, a second click turns the order round; a click
  // with Ctrl or Shift held adds the column as a further key.
  FSortKeys = new THeaderSortKeys(
      grGlazings->horizontalHeader(), [](int column) { return kGlazingFields.value(column); },
      [this] {
        // The entry is remembered by pointer because its row changes with the new order. fillGrid
        // keeps the current row number, under which another glazing may now stand, and blocks the
        // signal that would refresh the panel.
        TGlazing* current = SelectedGlazing();
        fillGrid();
        if (current) SetSelectedGlazing(current);
      },
      {QStringLiteral("Name")});
  root->addWidget(grGlazings, 1);

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("paBottom"));
  auto* pl = new QHBoxLayout(panel);
  auto* values = new QFormLayout;
  edU = glazingEdit(panel, "edU");
  edGg = glazingEdit(panel, "edGg");
  edGp = glazingEdit(panel, "edGp");
  edTLum = glazingEdit(panel, "edTLum");
  edRLum = glazingEdit(panel, "edRLum");
  edQi = glazingEdit(panel, "edQi");
  edThick = glazingEdit(panel, "edThick");
  // Values outside their range are refused as they are typed (Ok checks them again).
  edU->SetMinValue(0);
  edU->SetMaxValue(kMaxU);
  for (TNumericEdit* fraction : {edGg, edGp, edTLum, edRLum}) {
    fraction->SetMinValue(0);
    fraction->SetMaxValue(1);
  }
  edNbGlz = glazingEdit(panel, "edNbGlz", true);
  edSupplier = new QLineEdit(panel);
  edSupplier->setObjectName(QStringLiteral("edSupplier"));
  edGas = new QLineEdit(panel);
  edGas->setObjectName(QStringLiteral("edGas"));
  edRef = new QLineEdit(panel);
  edRef->setObjectName(QStringLiteral("edRef"));
  // Shows FUqName, which Post gives to an entry when it is added; an edit leaves it as it is, so
  // the field is read-only.
  edRef->setReadOnly(true);
  values->addRow(QStringLiteral("Ug [W/(m²·K)]"), edU);
  values->addRow(QStringLiteral("g [-]"), edGg);
  values->addRow(QStringLiteral("gp [-]"), edGp);
  values->addRow(QStringLiteral("TLum [-]"), edTLum);
  values->addRow(QStringLiteral("RLum [-]"), edRLum);
  values->addRow(QStringLiteral("Qi [-]"), edQi);
  auto* more = new QFormLayout;
  more->addRow(translated("glzSupplier", "Fabricant"), edSupplier);
  more->addRow(translated("glzThick", "Epaisseur [mm]"), edThick);
  more->addRow(translated("glzNbPanes", "Nombre de vitres"), edNbGlz);
  more->addRow(translated("glzGas", "Gaz"), edGas);
  more->addRow(translated("glzRef", "Référence"), edRef);
  rgNormes = new QGroupBox(QStringLiteral("Normes de vitrage"), panel);
  rgNormes->setObjectName(QStringLiteral("rg__Normes"));
  auto* nl = new QVBoxLayout(rgNormes);
  bgNormes = new QButtonGroup(this);
  const char* norms[kNormCount] = {"Autres normes", "EN673/EN410", "EN673/DIN67507"};
  // The loop index becomes the button id, so showCurrent can find the button from FIdNorme and
  // Post can read the norm back with checkedId.
  for (int i = 0; i < kNormCount; ++i) {
    auto* rb = new QRadioButton(QString::fromLatin1(norms[i]), rgNormes);
    rb->setObjectName(QStringLiteral("rbNorme%1").arg(i));
    bgNormes->addButton(rb, i);
    nl->addWidget(rb);
  }
  auto* types = new QGroupBox(QStringLiteral("Types de vitrage"), panel);
  types->setObjectName(QStringLiteral("gb__GlazingTypes"));
  auto* tl = new QVBoxLayout(types);
  ckGlazing = new QCheckBox(QStringLiteral("Vitrages"), types);
  ckGlazing->setObjectName(QStringLiteral("ck__Glazings"));
  ckTransparentInsulation = new QCheckBox(QStringLiteral("Isolations translucides"), types);
  ckTransparentInsulation->setObjectName(QStringLiteral("ck__TransparentInsulations"));
  ckCollector = new QCheckBox(QStringLiteral("Capteurs"), types);
  ckCollector->setObjectName(QStringLiteral("ck__Collectors"));
  tl->addWidget(ckGlazing);
  tl->addWidget(ckTransparentInsulation);
  tl->addWidget(ckCollector);
  auto* side = new QVBoxLayout;
  side->addWidget(rgNormes);
  side->addWidget(types);
  sgNames = new QTableWidget(panel);
  sgNames->setObjectName(QStringLiteral("sgNames"));
  sgNames->setColumnCount(2);
  sgNames->horizontalHeader()->setVisible(false);
  sgNames->verticalHeader()->setVisible(false);
  sgNames->horizontalHeader()->setStretchLastSection(true);
  TTranslater* dico = FList ? FList->Dico() : nullptr;
  // One row per language, in the order of the dictionary or, without one, of the list's language
  // codes. The row number is later used as the language index for GetTranslatedName and
  // FDisplayList, so the rows must keep this order. With neither dictionary nor list the count is
  // 0 and the loop below does not run.
  const int langs = dico ? int(dico->Langsdef().size()) : (FList ? int(FList->LangCodes().size()) : 0);
  sgNames->setRowCount(langs);
  for (int i = 0; i < langs; ++i) {
    auto* item = new QTableWidgetItem(dico ? dico->GetLangDesc(i) : FList->LangCodes().value(i));
    // Enabled but not editable: the language column is only a label, while the items of column 1
    // keep the default flags and can be typed in.
    item->setFlags(Qt::ItemIsEnabled);
    sgNames->setItem(i, 0, item);
    // Every row needs its item from the start, since showCurrent, namesComplete and Post use
    // item(i, 1) without testing it for null.
    sgNames->setItem(i, 1, new QTableWidgetItem);
  }
  sgNames->resizeColumnToContents(0);
  sgNames->setMinimumWidth(sgNames->fontMetrics().averageCharWidth() * kNameChars);
  pl->addLayout(values);
  pl->addLayout(more);
  pl->addLayout(side);
  pl->addWidget(sgNames, 1);
  root->addWidget(panel);

  auto* box = new QDialogButtonBox(this);
  bb__Add = box->addButton(QStringLiteral("&Ajouter"), QDialogButtonBox::ActionRole);
  bb__Add->setObjectName(QStringLiteral("bb__Add"));
  bb__Modify = box->addButton(QStringLiteral("&Modifier"), QDialogButtonBox::ActionRole);
  bb__Modify->setObjectName(QStringLiteral("bb__Modify"));
  // Ok and Annuler end the edit and not the dialog, so they have the action role and are wired to
  // Post and CancelEdit; of the five buttons only Fermer closes the form.
  bbOk = box->addButton(QStringLiteral("&Ok"), QDialogButtonBox::ActionRole);
  bbOk->setObjectName(QStringLiteral("bb__Ok"));
  bbCancel = box->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::ActionRole);
  bbCancel->setObjectName(QStringLiteral("bb__Cancel"));
  bbClose = box->addButton(QStringLiteral("&Fermer"), QDialogButtonBox::RejectRole);
  bbClose->setObjectName(QStringLiteral("bb__Close"));
  root->addWidget(box);
  connect(bb__Add, &QPushButton::clicked, this, [this] { Add(); });
  connect(bb__Modify, &QPushButton::clicked, this, [this] { Modify(); });
  connect(bbOk, &QPushButton::clicked, this, [this] { Post(); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { CancelEdit(); });
  connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
  // While an entry is edited the panel holds typed values, and reloading it from the grid would
  // overwrite them.
  connect(grGlazings, &QTableWidget::currentCellChanged, this, [this] {
    if (!FEditing) showCurrent();
  });
  // The button's state already holds the conditions for editing, so a double click on a locked row
  // does nothing.
  connect(grGlazings, &QTableWidget::cellDoubleClicked, this, [this] {
    if (bb__Modify->isEnabled()) Modify();
  });
  // Each typed name is checked at once, so Ok becomes available as soon as the last blank language
  // is filled in.
  connect(sgNames, &QTableWidget::itemChanged, this, [this] { updateState(); });
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* d = s->dico()) d->TranslateForm(this);
  fillGrid();
  if (grGlazings->rowCount() > 0) grGlazings->setCurrentCell(0, 1);
  // Needed for an empty catalogue: no cell becomes current then, no signal comes, and the fields
  // and buttons would keep their raw initial state.
  showCurrent();
  // The default size comes first and is replaced when a valid placement was kept from an earlier
  // use.
  resize(900, 620);
  if (const QRect kept = StoredDialogPlacement(kGlazingPlacementGroup); kept.isValid()) setGeometry(kept);
}

TfmGlazings::~TfmGlazings() {
  StoreDialogPlacement(kGlazingPlacementGroup, geometry());
}

// Rebuilds FRows from the list, sorts it and writes the rows. It neither restores the selection
// nor refreshes the panel: a caller that needs them follows it with SetSelectedGlazing or
// showCurrent.
void TfmGlazings::fillGrid() {
  FRows.clear();
  // Without a list FRows stays empty, so the comparisons and the row loop below, which use FList
  // directly, are not reached.
  for (int i = 0; FList && i < FList->count(); ++i) FRows.push_back(FList->Glazing(i));
  const int lang = FList ? FList->ActiveLang() : 0;
  // Numbers by value, texts without regard to case; rows equal in every key in the order of their names.
  std::stable_sort(FRows.begin(), FRows.end(), [lang](const TGlazing* a, const TGlazing* b) {
    return a->GetTranslatedName(lang).compare(b->GetTranslatedName(lang), Qt::CaseInsensitive) < 0;
  });
  // Compares two entries on one field and returns a negative, zero or positive number. The case
  // numbers are positions in kGlazingFields, so a change of that list's order must be followed
  // here. The name, and a field not found in the list, fall to the default.
  const auto compare = [this, lang](const QString& field, const TGlazing* a, const TGlazing* b) -> int {
    const auto number = [](double x, double y) { return x < y ? -1 : (y < x ? 1 : 0); };
    const auto text = [](const QString& x, const QString& y) { return x.compare(y, Qt::CaseInsensitive); };
    switch (kGlazingFields.indexOf(field)) {
      case 0:
        return text(a->FSupplier, b->FSupplier);
      case 2:
        return number(double(a->FData.Kie), double(b->FData.Kie));
      case 3:
        return number(double(a->FData.Gp), double(b->FData.Gp));
      case 4:
        return number(double(a->FData.TLum), double(b->FData.TLum));
      case 5:
        return number(double(a->FData.RLum), double(b->FData.RLum));
      case 6:
        return number(double(a->FData.Qi), double(b->FData.Qi));
      case 7:
        return text(FList->Norme(a->FIdNorme), FList->Norme(b->FIdNorme));
      case 8:
        // Locked counts as 1 and user-made as 0, so the ascending order puts the user's entries
        // first.
        return number(a->FsrcType != kGlzSrcUser ? 1.0 : 0.0, b->FsrcType != kGlzSrcUser ? 1.0 : 0.0);
      default:
        return text(a->GetTranslatedName(lang), b->GetTranslatedName(lang));
    }
  };
  const QStringList keys = sortFields();
  const bool descending = sortOrder() == Qt::DescendingOrder;
  // The second stable sort keeps the name order of the first one between equal rows. With U as the
  // only key, entries "b" (1.1), "A" (1.1) and "c" (0.7) come out as c, A, b; in descending order
  // as A, b, c, since the direction turns the keys round but not the tie by name.
  std::stable_sort(FRows.begin(), FRows.end(), [&](const TGlazing* a, const TGlazing* b) {
    for (const QString& field : keys)
      if (const int c = compare(field, a, b); c != 0) return descending ? c > 0 : c < 0;
    return false;
  });
  FSortKeys->ShowIndicator();
  // Changing the row count can move the current cell, and the signal would reload the panel while
  // the rows are only half written.
  const QSignalBlocker block(grGlazings);
  grGlazings->setRowCount(int(FRows.size()));
  for (int r = 0; r < int(FRows.size()); ++r) {
    const TGlazing* g = FRows[std::size_t(r)];
    const bool locked = g->FsrcType != kGlzSrcUser;
    const QStringList cells{g->FSupplier,
                            g->GetTranslatedName(lang),
                            glazingNumber(g->FData.Kie),
                            glazingNumber(g->FData.Gp),
                            glazingNumber(g->FData.TLum),
                            glazingNumber(g->FData.RLum),
                            glazingNumber(g->FData.Qi),
                            FList->Norme(g->FIdNorme),
                            locked ? QStringLiteral("✓") : QString()};
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (locked) item->setBackground(kGlazingLockedColour);
      grGlazings->setItem(r, c, item);
    }
  }
}

QStringList TfmGlazings::sortFields() const {
  return FSortKeys->keys();
}

Qt::SortOrder TfmGlazings::sortOrder() const {
  return FSortKeys->order();
}

// Translates the current row into its entry through FRows; the row is -1 when nothing is current,
// which gives null.
TGlazing* TfmGlazings::SelectedGlazing() const {
  const int r = grGlazings->currentRow();
  return r >= 0 && r < int(FRows.size()) ? FRows[std::size_t(r)] : nullptr;
}

// Finds the entry by pointer, not by name or reference. When it is absent, or null, the selection
// stays as it was.
void TfmGlazings::SetSelectedGlazing(TGlazing* glazing) {
  for (int r = 0; r < int(FRows.size()); ++r)
    if (FRows[std::size_t(r)] == glazing) {
      grGlazings->setCurrentCell(r, 1);
      // Called explicitly because setCurrentCell sends no signal when that cell is already the
      // current one, for instance after a rebuild that left the entry in its row.
      showCurrent();
      return;
    }
}

// Fills the panel from the selected entry, or with blanks and zeros when there is none or a new
// one is being entered. A blank panel starts with norm 0 and the kind "Vitrages". It ends with
// updateState, so callers need not call that themselves.
void TfmGlazings::showCurrent() {
  const TGlazing* g = FEditing && FInserting ? nullptr : SelectedGlazing();
  // Each setText on a name would otherwise send itemChanged and run updateState once per language;
  // it runs once, at the end.
  const QSignalBlocker block(sgNames);
  auto setNum = [](TNumericEdit* ed, long double v) { ed->SetValue(v); };
  setNum(edU, g ? g->FData.Kie : 0);
  setNum(edGg, g ? g->FData.Gg : 0);
  setNum(edGp, g ? g->FData.Gp : 0);
  setNum(edTLum, g ? g->FData.TLum : 0);
  setNum(edRLum, g ? g->FData.RLum : 0);
  setNum(edQi, g ? g->FData.Qi : 0);
  setNum(edThick, g ? g->FData.Thick : 0);
  setNum(edNbGlz, g ? g->FNbGlz : 0);
  // Long texts are read from their start (setText leaves the cursor, and the view, at their end).
  for (const auto& [ed, text] :
       {std::pair{edSupplier, g ? g->FSupplier : QString()}, std::pair{edGas, g ? g->FGas : QString()},
        std::pair{edRef, g ? g->FUqName : QString()}}) {
    ed->setText(text);
    ed->setCursorPosition(0);
  }
  if (QAbstractButton* b = bgNormes->button(g ? g->FIdNorme : 0)) b->setChecked(true);
  const int type = g ? g->FData.Type_GLZ : kGlzKindGlazing;
  // The kinds are bits of one number, so an entry can belong to several: glazing and collector
  // together tick the first and the third box.
  ckGlazing->setChecked(type & kGlzKindGlazing);
  ckTransparentInsulation->setChecked(type & kGlzKindTransparentInsulation);
  ckCollector->setChecked(type & kGlzKindCollector);
  for (int i = 0; i < sgNames->rowCount(); ++i)
    sgNames->item(i, 1)->setText(g ? g->GetTranslatedName(i) : QString());
  updateState();
}

// A name made only of blanks counts as missing, and one missing language is enough to refuse. With
// no language rows the answer is true.
bool TfmGlazings::namesComplete() const {
  for (int i = 0; i < sgNames->rowCount(); ++i)
    if (TrimBlanks(sgNames->item(i, 1)->text()).isEmpty()) return false;
  return true;
}

// Brings every control into line with FEditing, the selection and the names. It must run after
// each change of these; it changes no entry and no field value.
void TfmGlazings::updateState() {
  for (QWidget* w : std::initializer_list<QWidget*>{edU, edGg, edGp, edTLum, edRLum, edQi, edThick, edNbGlz,
                                                    edSupplier, edGas, rgNormes, ckGlazing,
                                                    ckTransparentInsulation, ckCollector, sgNames})
    w->setEnabled(FEditing);
  bbOk->setVisible(FEditing);
  bbCancel->setVisible(FEditing);
  bbClose->setVisible(!FEditing);
  // Locking the grid keeps the current row fixed during an edit, and Post relies on this: it asks
  // SelectedGlazing again for the entry to overwrite.
  grGlazings->setEnabled(!FEditing);
  const TGlazing* g = SelectedGlazing();
  bb__Modify->setEnabled(!FEditing && g && g->FsrcType == kGlzSrcUser);
  bb__Add->setEnabled(!FEditing && FList);
  bbOk->setEnabled(FEditing && namesComplete());
  // The names grid is white while editing and takes the inactive caption's colour while browsing.
  QPalette names = sgNames->palette();
  names.setColor(QPalette::Base,
                 FEditing ? QColor(Qt::white) : palette().color(QPalette::Inactive, QPalette::Highlight));
  sgNames->setPalette(names);
}

void TfmGlazings::Add() {
  if (FEditing || !FList) return;
  // Both flags must be set before showCurrent, which blanks the fields only when it sees an
  // insertion under way.
  FEditing = FInserting = true;
  showCurrent();
  sgNames->setFocus();
}

// Starts editing the selected entry; false when an edit is already running, nothing is selected or
// the entry is not the user's. The panel already shows the entry, so only the state of the
// controls is refreshed.
bool TfmGlazings::Modify() {
  const TGlazing* g = SelectedGlazing();
  if (FEditing || !g || g->FsrcType != kGlzSrcUser) return false;
  FEditing = true;
  FInserting = false;
  updateState();
  sgNames->setFocus();
  return true;
}

void TfmGlazings::CancelEdit() {
  // With the flags cleared first, showCurrent reads the selected entry again and so discards what
  // was typed, for a new entry as well as a changed one.
  FEditing = FInserting = false;
  showCurrent();
}

// Validates, saves and takes over the edited values; true only when all of this succeeded. On a
// refused value or a failed save the flags stay set, so the form remains in editing with the typed
// values.
bool TfmGlazings::Post() {
  if (!FEditing || !namesComplete()) return false;
  struct TRange {
    TNumericEdit* ed;
    const char* name;
    double max;
  };
  // The first value that fails stops the check: with a Ug of 120 and a g of 2, only Ug is
  // reported, with its limit of 100, and gets the focus.
  for (const TRange& r : {TRange{edU, "Ug", kMaxU}, TRange{edGg, "g", 1}, TRange{edGp, "gp", 1},
                          TRange{edTLum, "TLum", 1}, TRange{edRLum, "RLum", 1}}) {
    const double v = double(r.ed->Value());
    if (!r.ed->IsValid() || v < 0 || v > r.max) {
      FLastMessage = translated("GlzValueOutOfRange", "La valeur de %s doit être entre 0 et %d.")
                         .replace(QLatin1String("%s"), QLatin1String(r.name))
                         .replace(QLatin1String("%d"), FormatDisplayDigits(r.max));
      if (TTharmelServices* s = dmTharmel())
        s->MessageDlgEx(QString(), FLastMessage, TMsgDlgType::mtError, mbOK, 0);
      r.ed->setFocus();
      return false;
    }
  }
  // The values go into a copy first: the catalogue's entry changes only once the file holds it.
  TGlazing edited(FList);
  // A null target means a new entry from here on.
  TGlazing* target = FInserting ? nullptr : SelectedGlazing();
  // Starting from the whole entry carries over what the panel does not edit, such as its reference
  // and its source.
  if (target) edited = *target;
  if (!target) {
    // A new entry gets its own reference and the user source; without the latter it would show as
    // locked and Modify would refuse it.
    edited.FUqName = TGlazing::GetNewUqName();
    edited.FsrcType = kGlzSrcUser;
  }
  for (int i = 0; i < sgNames->rowCount() && i < edited.FDisplayList.size(); ++i)
    edited.FDisplayList[i] = TrimBlanks(sgNames->item(i, 1)->text());
  edited.FGas = edGas->text();
  edited.FSupplier = edSupplier->text();
  // checkedId is -1 when no button is checked; norm 0 is stored then.
  edited.FIdNorme = std::max(0, bgNormes->checkedId());
  edited.FNbGlz = int(edNbGlz->Value());
  edited.FData.Kie = edU->Value();
  edited.FData.Gg = edGg->Value();
  edited.FData.Gp = edGp->Value();
  edited.FData.TLum = edTLum->Value();
  edited.FData.RLum = edRLum->Value();
  edited.FData.Qi = edQi->Value();
  edited.FData.Thick = edThick->Value();
  edited.FData.Type_GLZ = (ckGlazing->isChecked() ? kGlzKindGlazing : 0) |
                          (ckTransparentInsulation->isChecked() ? kGlzKindTransparentInsulation : 0) |
                          (ckCollector->isChecked() ? kGlzKindCollector : 0);
  try {
    // A failed save is reported by an exception. It leaves here before the list is touched, so
    // memory and library do not drift apart.
    FList->SaveToGlazingLibrary(edited);
  } catch (const std::exception& e) {
    FLastMessage = QString::fromUtf8(e.what());
    if (TTharmelServices* s = dmTharmel())
      s->MessageDlgEx(QString(), FLastMessage, TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // An existing entry is overwritten in place, so pointers to it, those in FRows among them, stay
  // valid.
  if (target) {
    *target = edited;
  } else {
    auto glazing = std::make_unique<TGlazing>(edited);
    // The plain pointer is taken before the move, which hands the ownership to the list and leaves
    // the local pointer empty.
    target = glazing.get();
    FList->Add(std::move(glazing));
  }
  FLastPostedGlz = target;
  // The flags go first: with FInserting still set, showCurrent would blank the panel instead of
  // showing the posted entry. The grid is then rebuilt because a new name or value can change the
  // entry's place in the order.
  FEditing = FInserting = false;
  fillGrid();
  SetSelectedGlazing(FLastPostedGlz);
  showCurrent();
  return true;
}
