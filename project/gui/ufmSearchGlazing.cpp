/*
 * Modal dialog that lets the user pick one entry of a glazing list. Each entry becomes a row of an
 * in-memory table, which also holds the entry's address; the supplier list is then built from
 * those rows. The name field, supplier box and kind boxes are turned into one filter text for the
 * table, while clicks on the column titles set its sort order. Ok translates the current row back
 * into a pointer by looking its address up in the list, so the dialog hands out entries of the
 * list and no copies.
 */
#include "ufmSearchGlazing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "uControlHelpers.h"
#include "uGlazing.h"
#include "uMemTable.h"
#include "uMemTableModel.h"
#include "uTranslater.h"

namespace {

constexpr int kTextSize = 255;
// The filter field holds a name's worth of characters however narrow the window.
constexpr int kFilterChars = 16;

// A text between single quotes, inner quotes doubled, as filter texts take it.
QString quotedFilterText(const QString& text) {
  // An undoubled apostrophe would end the quoted text early: l'eau becomes 'l''eau'.
  QString t = text;
  t.replace(u'\'', QStringLiteral("''"));
  return u'\'' + t + u'\'';
}

}  // namespace

// A typeMask of 0 offers all kinds and leaves the kind boxes to the user; otherwise its bits
// choose the kinds. Without a list the table stays empty, and preselected may be null. The steps
// after the widgets are built depend on their order: translate, fill the table, collect the
// suppliers, then sort, filter and place the cursor.
TfmSearchGlazing::TfmSearchGlazing(TGlazingList* list, TGlazing* preselected, int typeMask, QWidget* parent)
    : QDialog(parent), FList(list) {
  setObjectName(QStringLiteral("fmSearchGlazing"));
  setWindowTitle(QStringLiteral("Recherche d'un vitrage ou capteur"));

  auto* top = new QHBoxLayout;
  la__Filter = new QLabel(QStringLiteral("Filtre"), this);
  la__Filter->setObjectName(QStringLiteral("la__Filter"));
  edFilter = new QLineEdit(this);
  edFilter->setObjectName(QStringLiteral("edFilter"));
  edFilter->setMinimumWidth(edFilter->fontMetrics().averageCharWidth() * kFilterChars);
  la__Filter->setBuddy(edFilter);
  la__Supplier = new QLabel(QStringLiteral("Fournisseur"), this);
  la__Supplier->setObjectName(QStringLiteral("la__Supplier"));
  cbFilter = new QComboBox(this);
  cbFilter->setObjectName(QStringLiteral("cbFilter"));
  la__Supplier->setBuddy(cbFilter);
  ck__GlazingsTGLZ1 = new QCheckBox(QStringLiteral("Vitrage"), this);
  ck__GlazingsTGLZ1->setObjectName(QStringLiteral("ck__GlazingsTGLZ1"));
  ck__GlazingsTGLZ2 = new QCheckBox(QStringLiteral("Isol. Trans."), this);
  ck__GlazingsTGLZ2->setObjectName(QStringLiteral("ck__GlazingsTGLZ2"));
  ck__GlazingsTGLZ4 = new QCheckBox(QStringLiteral("Capteur"), this);
  ck__GlazingsTGLZ4->setObjectName(QStringLiteral("ck__GlazingsTGLZ4"));
  for (QCheckBox* c : {ck__GlazingsTGLZ1, ck__GlazingsTGLZ2, ck__GlazingsTGLZ4}) c->setChecked(true);
  // Labels that only hold the texts of the supplier list.
  la__AllSupplier = new QLabel(QStringLiteral("Tous les fournisseurs"), this);
  la__AllSupplier->setObjectName(QStringLiteral("la__AllSupplier"));
  la__AllSupplier->hide();
  la__unknownSupplier = new QLabel(QStringLiteral("Fournisseur inconnu"), this);
  la__unknownSupplier->setObjectName(QStringLiteral("la__unknownSupplier"));
  la__unknownSupplier->hide();
  top->addWidget(la__Filter);
  top->addWidget(edFilter, 1);
  top->addWidget(la__Supplier);
  top->addWidget(cbFilter, 1);
  top->addWidget(ck__GlazingsTGLZ1);
  top->addWidget(ck__GlazingsTGLZ2);
  top->addWidget(ck__GlazingsTGLZ4);

  ta__Glazings = new TMemTable(this);
  ta__Glazings->setObjectName(QStringLiteral("ta__Glazings"));
  // The order of these definitions is the order in which fillTable passes its values; the grid's
  // own column order is set separately below.
  ta__Glazings->addFieldDef(QStringLiteral("Name"), TFieldType::String, kTextSize);
  for (const char* name : {"U", "Gg", "Gp", "TLum"})
    ta__Glazings->addFieldDef(QString::fromLatin1(name), TFieldType::Float);
  ta__Glazings->addFieldDef(QStringLiteral("Norme"), TFieldType::String, kTextSize);
  ta__Glazings->addFieldDef(QStringLiteral("Supplier"), TFieldType::String, kTextSize);
  // Holds the address of the TGlazing as a 64-bit integer. Like Supplier it is not among the
  // grid's columns; it serves to find the preselected row and to get from a row back to its entry.
  ta__Glazings->addFieldDef(QStringLiteral("ObjRef"), TFieldType::LargeInt);
  for (const char* name : {"TGLZ1", "TGLZ2", "TGLZ4"})
    ta__Glazings->addFieldDef(QString::fromLatin1(name), TFieldType::Boolean);
  ta__Glazings->open();
  ta__Glazings->setFilterCaseInsensitive(true);

  grInfo = new QTableView(this);
  grInfo->setObjectName(QStringLiteral("grInfo"));
  FModel = new TMemTableModel(ta__Glazings, grInfo);
  FModel->setReadOnly(true);
  FModel->setColumns({QStringLiteral("Name"), QStringLiteral("U"), QStringLiteral("Gp"), QStringLiteral("Gg"),
                      QStringLiteral("TLum"), QStringLiteral("TGLZ1"), QStringLiteral("TGLZ2"),
                      QStringLiteral("TGLZ4"), QStringLiteral("Norme")});
  grInfo->setModel(FModel);
  FModel->bindView(grInfo);
  grInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
  grInfo->setSelectionMode(QAbstractItemView::SingleSelection);
  grInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A click on a column title sorts by that column (a click on the first sort column turns the order round);
  // a click with Ctrl or Shift held adds the column as a further sort key, in the direction of the first.
  FSortKeys = new THeaderSortKeys(
      grInfo->horizontalHeader(),
      [this](int column) {
        // A column that stands for no field gives an empty name instead of an index outside the
        // definitions.
        const int f = FModel->fieldOfColumn(column);
        return f < 0 ? QString() : ta__Glazings->fieldDefs()[size_t(f)].name;
      },
      [this] { applySort(); }, {QStringLiteral("Name")});
  // The names take the room left; the other columns are as wide as their titles and values.
  FitColumnsToTitles(grInfo, 0);

  auto* bottom = new QHBoxLayout;
  sbStatus = new QStatusBar(this);
  sbStatus->setObjectName(QStringLiteral("sbStatus"));
  sbStatus->setSizeGripEnabled(false);
  bb__Ok = new QPushButton(QStringLiteral("&Ok"), this);
  bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
  // Enter presses the default button, also from the filter field, where the focus starts.
  bb__Ok->setDefault(true);
  bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
  bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
  bottom->addWidget(sbStatus, 1);
  bottom->addWidget(bb__Ok);
  bottom->addWidget(bb__Cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grInfo, 1);
  layout->addLayout(bottom);
  resize(760, 480);

  // Must come before the column titles and the supplier list are made, since both copy texts from
  // the widgets.
  if (FList && FList->Dico()) FList->Dico()->TranslateForm(this);
  ta__Glazings->setDisplayName(
      QStringLiteral("Name"),
      FList ? FList->Translate(QStringLiteral("GlazingName"), QStringLiteral("Nom")) : QStringLiteral("Nom"));
  // An '&' in a check box text marks its access key and would be out of place in a column title.
  ta__Glazings->setDisplayName(QStringLiteral("TGLZ1"), ck__GlazingsTGLZ1->text().remove(u'&'));
  ta__Glazings->setDisplayName(QStringLiteral("TGLZ2"), ck__GlazingsTGLZ2->text().remove(u'&'));
  ta__Glazings->setDisplayName(QStringLiteral("TGLZ4"), ck__GlazingsTGLZ4->text().remove(u'&'));

  // With a mask the boxes only show what the caller asked for and are locked. A mask of just
  // kGlzKindCollector leaves the third box checked, and the filter becomes (TGLZ4<>0).
  if (typeMask != 0) {
    ck__GlazingsTGLZ1->setChecked((typeMask & kGlzKindGlazing) != 0);
    ck__GlazingsTGLZ2->setChecked((typeMask & kGlzKindTransparentInsulation) != 0);
    ck__GlazingsTGLZ4->setChecked((typeMask & kGlzKindCollector) != 0);
    for (QCheckBox* c : {ck__GlazingsTGLZ1, ck__GlazingsTGLZ2, ck__GlazingsTGLZ4}) c->setEnabled(false);
  }
  // The supplier list is read from the rows of the table, so the table is filled first and only
  // suppliers of the admitted kinds are offered.
  fillTable(typeMask);
  fillSuppliers();

  // Stands as the selection until Ok replaces it with the current row's entry.
  FSelectedGlazing = preselected;
  // Until this is set edFilterChange returns at once, so it has to precede the first call below.
  FInitialized = true;
  applySort();
  edFilterChange();
  // The cursor is placed after sorting and filtering, so that it is set in the rows as the user
  // will see them.
  ta__Glazings->first();
  if (preselected)
    ta__Glazings->locate(QStringLiteral("ObjRef"), qint64(reinterpret_cast<quintptr>(preselected)));

  // Connected last, so that setting up the boxes and lists above does not run the filter each
  // time.
  connect(edFilter, &QLineEdit::textChanged, this, &TfmSearchGlazing::edFilterChange);
  connect(cbFilter, &QComboBox::currentIndexChanged, this, &TfmSearchGlazing::edFilterChange);
  for (QCheckBox* c : {ck__GlazingsTGLZ1, ck__GlazingsTGLZ2, ck__GlazingsTGLZ4})
    connect(c, &QCheckBox::toggled, this, &TfmSearchGlazing::edFilterChange);
  connect(bb__Ok, &QPushButton::clicked, this, &TfmSearchGlazing::bb__OkClick);
  connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Goes through the button, so a double click on a row takes the same path as Ok.
  connect(grInfo, &QTableView::doubleClicked, this, [this] { bb__Ok->click(); });
  edFilter->setFocus();
}

TfmSearchGlazing::~TfmSearchGlazing() = default;

QStringList TfmSearchGlazing::sortFields() const {
  return FSortKeys->keys();
}

Qt::SortOrder TfmSearchGlazing::sortOrder() const {
  return FSortKeys->order();
}

void TfmSearchGlazing::applySort() {
  // Several keys are joined as in Name;U. The direction is a single option of the sort and holds
  // for all keys together.
  ta__Glazings->sortOn(FSortKeys->keys().join(u';'),
                       soCaseInsensitive | (FSortKeys->order() == Qt::DescendingOrder ? soDescending : 0u));
  FSortKeys->ShowIndicator();
}

void TfmSearchGlazing::fillTable(int typeMask) {
  if (!FList) return;
  const int lang = FList->ActiveLang();
  // Keeps the view from following each added row; the matching enableControls must be reached, so
  // the loop has no early return.
  ta__Glazings->disableControls();
  for (int i = 0; i < FList->count(); ++i) {
    TGlazing* g = FList->Glazing(i);
    const int kind = g->FData.Type_GLZ;
    // One common bit is enough, so an entry of several kinds is kept when the mask names any of
    // them.
    if (typeMask != 0 && (typeMask & kind) == 0) continue;
    // An unlisted norm shows no text.
    const QString norm = FList->HasNorme(g->FIdNorme) ? FList->Norme(g->FIdNorme) : QString();
    // The values follow the field definitions: Kie fills the field U, and Gg comes before Gp
    // although the grid shows them the other way round.
    ta__Glazings->appendRecord({g->GetTranslatedName(lang), double(g->FData.Kie), double(g->FData.Gg),
                                double(g->FData.Gp), double(g->FData.TLum), norm, g->FSupplier,
                                qint64(reinterpret_cast<quintptr>(g)), (kind & kGlzKindGlazing) != 0,
                                (kind & kGlzKindTransparentInsulation) != 0,
                                (kind & kGlzKindCollector) != 0});
  }
  ta__Glazings->enableControls();
}

// Builds the list in a fixed layout that edFilterChange relies on: index 0 is all suppliers, index
// 1 the unknown supplier if some row has none, and the names follow. If every row has a supplier,
// the names start at index 1.
void TfmSearchGlazing::fillSuppliers() {
  std::set<QString> suppliers;
  FHasUnknownSupplier = false;
  const int field = ta__Glazings->fieldIndex(QStringLiteral("Supplier"));
  // Goes over the total count and raw values, so that suppliers of rows hidden by a filter are
  // included.
  for (int r = 0; r < ta__Glazings->totalRecordCount(); ++r) {
    const QString s = ta__Glazings->rawValue(r, field).toString();
    if (s.isEmpty())
      FHasUnknownSupplier = true;
    else
      suppliers.insert(s);
  }
  // Clearing and refilling the box changes its current index, which would otherwise run the filter
  // on a half-built list.
  const QSignalBlocker block(cbFilter);
  cbFilter->clear();
  cbFilter->addItem(la__AllSupplier->text());
  if (FHasUnknownSupplier) cbFilter->addItem(la__unknownSupplier->text());
  // In alphabetical order ignoring case; names that differ only in case stay apart.
  std::vector<QString> sorted(suppliers.begin(), suppliers.end());
  // The set has already ordered the names by case, and the stable sort keeps that order among
  // equals: ABC stays before abc.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  // The name is also stored as the item's data, which is what the filter reads.
  for (const QString& s : sorted) cbFilter->addItem(s, s);
  cbFilter->setCurrentIndex(0);
}

// Joins one term per active condition. With the first and third kind checked, supplier Abc and
// clear typed, the text is (TGLZ1<>0 OR TGLZ4<>0) and supplier='Abc' and (name LIKE '*clear**').
void TfmSearchGlazing::edFilterChange() {
  if (!FInitialized || !ta__Glazings->isActive()) return;
  QStringList terms;
  const bool k1 = ck__GlazingsTGLZ1->isChecked(), k2 = ck__GlazingsTGLZ2->isChecked(),
             k4 = ck__GlazingsTGLZ4->isChecked();
  // With all three boxes checked there is no kind term, so an entry that has none of the three
  // kinds is shown as well.
  if (!(k1 && k2 && k4)) {
    QStringList kinds;
    if (k1) kinds << QStringLiteral("TGLZ1<>0");
    if (k2) kinds << QStringLiteral("TGLZ2<>0");
    if (k4) kinds << QStringLiteral("TGLZ4<>0");
    // No kind box checked: no glazing matches.
    if (kinds.isEmpty()) kinds << QStringLiteral("TGLZ1<>0 AND TGLZ1=0");
    terms << u'(' + kinds.join(QStringLiteral(" OR ")) + u')';
  }
  const int s = cbFilter->currentIndex();
  // Index 0 means all suppliers and -1 an empty box; neither adds a term.
  if (s > 0) {
    if (FHasUnknownSupplier && s == 1)
      terms << QStringLiteral("supplier=''");
    else
      terms << QStringLiteral("supplier=") + quotedFilterText(cbFilter->currentData().toString());
  }
  if (!edFilter->text().isEmpty())
    terms << QStringLiteral("(name LIKE ") +
                 quotedFilterText(u'*' + edFilter->text() + QStringLiteral("**")) + u')';
  const QString filter = terms.join(QStringLiteral(" and "));
  ta__Glazings->setFilterText(filter);
  // With no term left, filtering is switched off instead of running with an empty text.
  ta__Glazings->setFiltered(!filter.isEmpty());
  // Shows the rows that pass the filter against all rows, such as 12 / 340.
  sbStatus->showMessage(QString::number(ta__Glazings->recordCount()) + QStringLiteral(" / ") +
                        QString::number(ta__Glazings->totalRecordCount()));
}

TGlazing* TfmSearchGlazing::currentGlazing() const {
  // A filter that matches nothing leaves no current row, and so no glazing.
  if (ta__Glazings->recordCount() == 0 || ta__Glazings->recNo() < 0) return nullptr;
  // The stored number is only compared with the addresses in the list and is not turned back into
  // a pointer.
  const qint64 ref = ta__Glazings->value(QStringLiteral("ObjRef")).toLongLong();
  if (!FList) return nullptr;
  // The row's reference is taken only when it names an entry of the catalogue.
  for (int i = 0; i < FList->count(); ++i)
    if (qint64(reinterpret_cast<quintptr>(FList->Glazing(i))) == ref) return FList->Glazing(i);
  return nullptr;
}

void TfmSearchGlazing::bb__OkClick() {
  // With no current row this is null and the dialog still closes as accepted, so Search then
  // returns the same as after Cancel.
  FSelectedGlazing = currentGlazing();
  accept();
}

// Runs the dialog until it is closed. The result points to an entry of the list, so it outlives
// the form but not that entry. Cancel gives null even when a glazing was preselected; a caller
// that wants to keep its earlier choice must hold on to it.
TGlazing* TfmSearchGlazing::Search(TGlazingList* list, TGlazing* preselected, int typeMask, QWidget* parent) {
  TfmSearchGlazing form(list, preselected, typeMask, parent);
  return form.exec() == QDialog::Accepted ? form.Glazing() : nullptr;
}
