/*
 * Builds the project settings page (addresses, comments, LCA options, PHB options with climate and
 * situations) and keeps its controls and the current project in step. Construction ends in
 * afterTranslate(), which sets the texts and calls fill(); fill() copies the project into the
 * controls while FFilling is raised. The other way, control signals go through writeBack() or
 * handlers that test filling() first, so loading a project is not mistaken for user input. Flags
 * then choose what follows a change: modified mark, tree, summary, page state, recalculation. Many
 * controls are found by object name, so names used for lookups must stay unchanged.
 */
#include "utsProject.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

#include <cmath>

#include "uApplyControlStates.h"
#include "uBaseDatatypes.h"
#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uHelpers.h"
#include "uHomePageState.h"
#include "uLCAArith.h"
#include "uLCAUtils.h"
#include "uLambdaConstruction.h"
#include "uMemTable.h"
#include "uMeteos.h"
#include "uNumericEdit.h"
#include "uOrmaCalcOptions.h"
#include "uOrmaGroup.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "utsHome.h"

namespace {

// The data-set identifier of a type cell: the one it keeps, else the text typed into it.
constexpr int kPrepWorkIdRole = Qt::UserRole;
// Significant digits of the surface resistances in the situations table (m² K/W).
constexpr int kResistanceDigits = 3;
// An empty result means the row has no type yet, and onPrepWorkChanged() skips such a row. A cell
// showing a data set's name but keeping an identifier yields the identifier; a cell with only
// typed text yields that text, trimmed.
QString prepWorkTypeId(const QTableWidgetItem* item) {
  if (!item) return QString();
  const QVariant id = item->data(kPrepWorkIdRole);
  return id.isValid() ? id.toString().trimmed() : item->text().trimmed();
}

// The type column's editor: the data sets of the table's kind by name (a plain text editor while there are
// none).
class TPrepWorkTypeDelegate : public QStyledItemDelegate {
 public:
  using TTypes = std::function<QList<QPair<QString, QString>>()>;
  // The list comes in as a function, not as a copy, because the table's data sets are reloaded
  // whenever the LCA data version changes while the delegate lives as long as its table.
  TPrepWorkTypeDelegate(TTypes types, QObject* parent)
      : QStyledItemDelegate(parent), FTypes(std::move(types)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // Asked again for each edit, so the editor offers the data sets loaded at that moment. With an
    // empty list the base class supplies its normal text editor, and the two methods below
    // recognise that case by the failed cast to QComboBox.
    const auto types = FTypes();
    if (types.isEmpty()) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cbPrepWorkType"));
    for (const auto& [id, name] : types) box->addItem(name, id);
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box) return QStyledItemDelegate::setEditorData(editor, index);
    const QVariant id = index.data(kPrepWorkIdRole);
    // The kept identifier is looked up first, then the displayed text for a cell that keeps none.
    // findData() returns -1 when nothing matches, and the lower bound of 0 turns that into the
    // first entry, so the box never opens without a selection.
    box->setCurrentIndex(std::max(0, box->findData(id.isValid() ? id : index.data())));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box) {
      // A typed identifier replaces the one the cell kept.
      model->setData(index, QVariant(), kPrepWorkIdRole);
      // The base class copies the typed text into the cell. With the kept identifier cleared
      // beforehand, prepWorkTypeId() falls through to this text; otherwise the old identifier
      // would still win over what the user typed.
      return QStyledItemDelegate::setModelData(editor, model, index);
    }
    // The identifier first: the text's change is what writes the table back.
    model->setData(index, box->currentData(), kPrepWorkIdRole);
    model->setData(index, box->currentText(), Qt::DisplayRole);
  }

 private:
  TTypes FTypes;
};

// The captions are UTF-8 literals with accents and superscripts, so they are converted with
// fromUtf8; a Latin-1 conversion would garble texts such as "m²".
QStringList utf8List(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QString::fromUtf8(t);
  return out;
}

// A tab page, named for the translator and the tests.
QWidget* namedPage(const char* name) {
  // Created without a parent: the tab widget or scroll area that receives the page becomes its
  // owner. A page that is made but never added would leak.
  auto* page = new QWidget;
  page->setObjectName(QLatin1String(name));
  return page;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

// The id given to the group is the value the handlers get from idClicked and checkedId, and the
// one checkId() selects by. Callers therefore pass the stored enum value, or 0 and 1 for a two-way
// choice.
QRadioButton* radio(QWidget* parent, QButtonGroup* group, const char* name, const char* caption, int id) {
  auto* b = new QRadioButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QLatin1String(name));
  group->addButton(b, id);
  return b;
}

// A group box of radio buttons, one per caption, ids from 0.
QGroupBox* radioGroup(QWidget* parent, QButtonGroup*& group, const char* name, const char* caption,
                      std::initializer_list<const char*> items) {
  auto* box = groupBox(parent, name, caption);
  // The group is handed back through the reference parameter and owned by the box, so it
  // disappears together with its buttons.
  group = new QButtonGroup(box);
  auto* lay = new QVBoxLayout(box);
  int i = 0;
  for (const char* item : items) {
    // The buttons' names are built from the box's name without its double underscore. For
    // "rg__ECORenDeg" the three buttons become "rgECORenDeg_0", "rgECORenDeg_1" and
    // "rgECORenDeg_2".
    auto* b = new QRadioButton(QString::fromUtf8(item), box);
    // Items without an identifier of their own: the translator names them after the group.
    b->setObjectName(QString::fromLatin1(name).remove(QStringLiteral("__")) + QLatin1Char('_') +
                     QString::number(i));
    // Ids follow the order of the captions, and callers cast them straight to an enum. Reordering
    // the captions of a radio group would therefore store different values in the project.
    group->addButton(b, i++);
    lay->addWidget(b);
  }
  return box;
}

// An id without a button leaves the group's selection as it was. Checking a button from code does
// not emit idClicked, so the handlers connected to that signal run for user clicks only.
void checkId(QButtonGroup* group, int id) {
  if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

// The entry is matched by its data, not by its position. When no entry carries the value,
// findData() gives -1 and the box shows no selection.
void setComboByData(QComboBox* box, int value) {
  box->setCurrentIndex(box->findData(value));
}

QLabel* label(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(QString::fromUtf8(caption), parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

// The building categories of the floor areas (0 the unheated zone).
QString categoryName(int category) {
  // The texts are looked up on each call, so a refill after a language change brings the new
  // names. A number outside 0 to 11 takes the last name, which is how category 12 gets its text.
  switch (category) {
    case 0:
      return translated("LCACat0", "Zone non chauffée");
    case 1:
      return translated("LCACat1", "Habitat collectif");
    case 2:
      return translated("LCACat2", "Habitat individuel");
    case 3:
      return translated("LCACat3", "Administration");
    case 4:
      return translated("LCACat4", "Ecoles");
    case 5:
      return translated("LCACat5", "Commerce");
    case 6:
      return translated("LCACat6", "Restauration");
    case 7:
      return translated("LCACat7", "Lieux de rassemblement");
    case 8:
      return translated("LCACat8", "Hôpitaux");
    case 9:
      return translated("LCACat9", "Industrie");
    case 10:
      return translated("LCACat10", "Dépôts");
    case 11:
      return translated("LCACat11", "Installations sportives");
    default:
      return translated("LCACat12", "Piscines couvertes");
  }
}

// Number of the area grid's category rows (categories 0 to 12).
constexpr int kCategoryCount = 13;
// Column of the areas in the area grid (after the category number and name).
constexpr int kAreaColumn = 2;
// The option-file section of the stored default comment.
constexpr char kDefaultCommentSection[] = "CommentBlock";

}  // namespace

TtsProject::TtsProject(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tsProject"));
  // Building ends with a first fill, so the page already reflects the current project, or is
  // disabled without one, when the constructor returns.
  build();
}

// The project is fetched on each use and not kept as a member, so the page cannot hold on to a
// project that has been replaced. Callers must expect null, either without a data module or
// without an open project.
TOrmaProject* TtsProject::project() const {
  TdmTharmel* dm = currentDataModule();
  return dm ? dm->project() : nullptr;
}

// True while this page loads its own controls or while the window reports, through the optional
// hook, that it is updating from data. Handlers test it because setting a text, index or check
// state from code emits the same change signals as the user does.
bool TtsProject::filling() const {
  return FFilling || (FHooks.updatingFromData && FHooks.updatingFromData());
}

// Common path for an edit: nothing happens while the page is being filled or without a project.
// The write runs first, so the steps chosen by the flags see the new value. These steps run even
// if the write function itself decided to change nothing.
void TtsProject::writeBack(const std::function<void(TOrmaProject&)>& write, unsigned after) {
  TOrmaProject* p = project();
  if (filling() || !p) return;
  write(*p);
  // The mark comes before the callbacks, so the tree, the summary and the calculation find a
  // project already flagged as changed.
  if (after & afModified) p->SetModified();
  if (after & afTree && FHooks.rebuildTree) FHooks.rebuildTree();
  // Either flag redraws the situation's summary, but only afOptionsView also refreshes the control
  // states. An edit that alters just the summary, such as renaming a situation, can thus skip the
  // page state.
  if (after & (afOptionsView | afSummary)) ShowGroupSummary();
  if (after & afOptionsView) UpdateProjectPageState();
  // Recalculation is last, when the project, tree and page are already consistent with the edit.
  // The hook is optional and is tested before the call, like the tree's.
  if (after & afRecalc && FHooks.recalc) FHooks.recalc();
}

// ---------------------------------------------------------------------------------------------------------
// Building the pages

void TtsProject::build() {
  FpcProject = new QTabWidget(this);
  FpcProject->setObjectName(QStringLiteral("pcProject"));
  // The two option pages are tall, so they are placed in a frameless scroll area that stretches
  // the page to the available width. The scroll area takes ownership of the page, and the tab
  // widget that of the scroll area.
  auto wrap = [](QWidget* page) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    return scroll;
  };
  // The order of these four calls has to match the TTab constants, because afterTranslate() and
  // showTab() address the tabs by them. Inserting a tab in between without changing the constants
  // would mislabel the others.
  FpcProject->addTab(buildAddressTab(), QString::fromUtf8("Adresses"));
  FpcProject->addTab(buildCommentsTab(), QString::fromUtf8("Commentaires"));
  FpcProject->addTab(wrap(buildLCATab()), QString::fromUtf8("Options LCA"));
  FpcProject->addTab(wrap(buildPHBTab()), QString::fromUtf8("Options PHB"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(FpcProject);
  // Must come after all pages exist: it reaches into the option tabs, the preparatory work tables,
  // the area grid and the situations table through their member pointers, and then fills them.
  afterTranslate();
}

// The field function returns a reference to the project's string, so one function serves as the
// target for any text member. It is evaluated at each change against the project current at that
// time; no reference to a string is kept.
QLineEdit* TtsProject::textEdit(QWidget* parent, const char* name,
                                std::function<QString&(TOrmaProject&)> field, unsigned after) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  // textChanged also fires for setText(), unlike textEdited. The default comment buttons rely on
  // this to get their texts into the project, and writeBack() filters out the changes made by
  // fill().
  connect(e, &QLineEdit::textChanged, this, [this, field, after](const QString& text) {
    writeBack([&](TOrmaProject& p) { field(p) = text; }, after);
  });
  return e;
}

TNumericEdit* TtsProject::numberEdit(QWidget* parent, const char* name, bool integer, int decimals,
                                     std::function<void(TOrmaProject&, long double)> write, unsigned after,
                                     TNumberTaken taken) {
  // The value type and decimals are set before the signal is connected, so configuring the control
  // cannot store anything.
  auto* e = new TNumericEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->SetValueType(integer ? vtInteger : vtFloat);
  if (!integer) e->SetDecimal(decimals);
  // A text that does not read is shown invalid by the control and never stored.
  connect(e, &TNumericEdit::changed, this, [this, e, write, after, taken] {
    if (!e->IsValid()) return;
    // The control offers two readings of its content, and the caller picks which one is stored:
    // asFloat() when it asks for the shown number, Value() otherwise. The excavation fields ask
    // for the shown number.
    const long double value = taken == TNumberTaken::shown ? e->asFloat() : e->Value();
    writeBack([&](TOrmaProject& p) { write(p, value); }, after);
  });
  return e;
}

QCheckBox* TtsProject::checkBox(QWidget* parent, const char* name, const char* caption,
                                std::function<void(TOrmaProject&, bool)> write, unsigned after) {
  auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
  c->setObjectName(QLatin1String(name));
  // An empty write function means the box takes part in a joint handler, as several LCA options do
  // with LCAParamsChange(), which reads a whole set of controls at once.
  if (!write) return c;  // the caller connects its own handler
  connect(c, &QCheckBox::toggled, this,
          [this, write, after](bool on) { writeBack([&](TOrmaProject& p) { write(p, on); }, after); });
  return c;
}

QComboBox* TtsProject::comboBox(QWidget* parent, const char* name, const QStringList& items,
                                std::function<void(TOrmaProject&, int)> write, unsigned after) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  // The items passed in are added before the connection is made. The first item of an empty box
  // becomes current and emits currentIndexChanged, which would otherwise reach the write function.
  c->addItems(items);
  if (!write) return c;  // the caller connects its own handler
  connect(c, &QComboBox::currentIndexChanged, this, [this, write, after](int index) {
    // Clearing a box or removing its selection reports index -1. That is not a choice, and casting
    // it to an enum in the write function would store an invalid value.
    if (index < 0) return;
    writeBack([&](TOrmaProject& p) { write(p, index); }, after);
  });
  return c;
}

QWidget* TtsProject::buildAddressTab() {
  auto* page = namedPage("ts__AddressPage");
  // The three address blocks stand side by side, each built by the same local function from a
  // table of fields. A pointer to the project's address member and a pointer to the field inside
  // it together name the string an edit writes to.
  auto* lay = new QHBoxLayout(page);
  // A field: its edit, its label (named for the translation), its caption, the address member.
  struct TAddrField {
    const char* name;
    const char* label;
    const char* caption;
    QString TAdresseBlock::*field;
  };
  int blocks = 0;
  const auto block = [&](const char* boxName, const char* boxCaption, TAdresseBlock TOrmaProject::*addr,
                         std::initializer_list<TAddrField> fields) {
    auto* box = groupBox(page, boxName, boxCaption);
    // The first block keeps the plain label names, and the later ones get a number:
    // "la__AddrName", then "la__AddrName__1" for the owner and "la__AddrName__2" for the author.
    // The order of the block calls therefore decides the label names.
    const QString suffix = blocks ? QStringLiteral("__%1").arg(blocks) : QString();
    ++blocks;
    auto* form = new QFormLayout(box);
    for (const TAddrField& f : fields) {
      // Copied out of the loop's element because the edit's function outlives this call. A
      // reference to the table entry would dangle once the initializer list is gone.
      const auto member = f.field;
      QLineEdit* e =
          textEdit(box, f.name, [addr, member](TOrmaProject& p) -> QString& { return (p.*addr).*member; });
      auto* l = new QLabel(QString::fromUtf8(f.caption), box);
      // The three blocks share the labels' identifiers; "__1", "__2" keep the names apart.
      l->setObjectName(QLatin1String(f.label) + suffix);
      // The buddy ties the label to its edit, so a shortcut in the label's text moves the focus
      // there.
      l->setBuddy(e);
      form->addRow(l, e);
    }
    lay->addWidget(box);
    return box;
  };
  using A = TAdresseBlock;
  block("gb__ProjectAddr", "Projet", &TOrmaProject::ProjectAddr,
        {{"edName_Bat", "la__AddrName", "Nom", &A::company},
         {"edProjectAdresse", "la__AddrStreet", "Adresse", &A::anAdresse},
         {"edProjectPostalCode", "la__AddrPostalCode", "NPA", &A::PostalCode},
         {"edProjectCity", "la__AddrCity", "Localité", &A::city}});
  block("gb__OwnerAddr", "Maître de l'ouvrage", &TOrmaProject::OwnerAddr,
        {{"edMOName", "la__AddrName", "Nom", &A::company},
         {"edMOColl", "la__AddrContact", "Responsable", &A::firstlastname},
         {"edMOAdresse", "la__AddrStreet", "Adresse", &A::anAdresse},
         {"edMOPostalCode", "la__AddrPostalCode", "NPA", &A::PostalCode},
         {"edMOCity", "la__AddrCity", "Localité", &A::city},
         {"edMOTel", "la__AddrPhone", "Tél.", &A::tel},
         {"edMOFax", "la__AddrFax", "Fax", &A::fax},
         {"edMOE_Mail", "la__AddrEMail", "E-mail", &A::EMail}});
  QGroupBox* author = block("gb__AuthorAddr", "Auteur", &TOrmaProject::AuthorAddr,
                            {{"edName_Bureau", "la__AddrName", "Nom", &A::company},
                             {"edNom_Coll_Res", "la__AddrContact", "Responsable", &A::firstlastname},
                             {"edAdresse", "la__AddrStreet", "Adresse", &A::anAdresse},
                             {"edBureauPostalCode", "la__AddrPostalCode", "NPA", &A::PostalCode},
                             {"edBureauCity", "la__AddrCity", "Localité", &A::city},
                             {"edTel_Bureau", "la__AddrPhone", "Tél.", &A::tel},
                             {"edFax_Bureau", "la__AddrFax", "Fax", &A::fax},
                             {"edE_Mail_Bureau", "la__AddrEMail", "E-mail", &A::EMail}});
  // The stored default author: taken, stored, or the block emptied (the window's actions
  // ac__DefaultAddrLoad, ac__DefaultAddrSave, ac__DefaultAddrClear run behind these buttons).
  auto* defaults = new QHBoxLayout;
  for (const char* name : {"bbDefaultAddrLoad", "bbDefaultAddrSave", "bbDefaultAddrClear"}) {
    auto* b = new QToolButton(author);
    b->setObjectName(QLatin1String(name));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    defaults->addWidget(b);
  }
  defaults->addStretch(1);
  // The cast holds because the block function above gives each address box a QFormLayout. Changing
  // the layout type there requires a change here too.
  static_cast<QFormLayout*>(author->layout())->addRow(defaults);
  return page;
}

QWidget* TtsProject::buildCommentsTab() {
  auto* page = namedPage("ts__CommentRapp");
  auto* lay = new QVBoxLayout(page);
  // Adds one title line and one body editor, each bound to its own project member. QPlainTextEdit
  // has no text argument in its signal, so the body handler reads the editor itself when it runs.
  const auto comment = [&](const char* titleName, const char* bodyName, QString TOrmaProject::*title,
                           QString TOrmaProject::*body) {
    lay->addWidget(textEdit(page, titleName, [title](TOrmaProject& p) -> QString& { return p.*title; }));
    auto* e = new QPlainTextEdit(page);
    e->setObjectName(QLatin1String(bodyName));
    connect(e, &QPlainTextEdit::textChanged, this,
            [this, e, body] { writeBack([&](TOrmaProject& p) { p.*body = e->toPlainText(); }, afModified); });
    lay->addWidget(e, 1);
  };
  comment("edCommentTitle0", "meCommentContain0", &TOrmaProject::CommentTitle0,
          &TOrmaProject::CommentContain0);
  // The first comment has a stored default: taken into the two fields, stored from them, or the fields
  // emptied; the project takes the texts through the fields' own change handlers.
  auto* defaults = new QHBoxLayout;
  const auto button = [&](const char* name, const char* caption, void (TtsProject::*slot)()) {
    auto* b = new QToolButton(page);
    b->setObjectName(QLatin1String(name));
    b->setText(QString::fromUtf8(caption));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The three buttons act on this page only, so they are connected directly to its methods.
    connect(b, &QToolButton::clicked, this, slot);
    defaults->addWidget(b);
  };
  button("bb__loadComm", "Retrouver le commentaire par défaut", &TtsProject::bb__loadCommClick);
  button("bb__saveComm", "Sauvegarder le commentaire par défaut", &TtsProject::bb__saveCommClick);
  button("bb__clearComm", "Effacer le commentaire", &TtsProject::bb__clearCommClick);
  defaults->addStretch(1);
  lay->addLayout(defaults);
  comment("edCommentTitle1", "meCommentContain1", &TOrmaProject::CommentTitle1,
          &TOrmaProject::CommentContain1);
  return page;
}

// Setting the two fields is enough to change the project, because their change handlers write the
// texts back. It needs both the services, which hold the stored default, and an open project to
// receive the texts.
void TtsProject::bb__loadCommClick() {
  TTharmelServices* s = dmTharmel();
  if (!s || !project()) return;
  TCommentBlock block;
  s->LoadCommentBlock(QLatin1String(kDefaultCommentSection), block);
  findChild<QLineEdit*>(QStringLiteral("edCommentTitle0"))->setText(block.Title);
  findChild<QPlainTextEdit*>(QStringLiteral("meCommentContain0"))->setPlainText(block.Comment);
}

// Reads the texts from the fields, not from the project, and stores them under the same section
// that loading uses. The project itself is not changed.
void TtsProject::bb__saveCommClick() {
  TTharmelServices* s = dmTharmel();
  if (!s || !project()) return;
  TCommentBlock block;
  block.Title = findChild<QLineEdit*>(QStringLiteral("edCommentTitle0"))->text();
  block.Comment = findChild<QPlainTextEdit*>(QStringLiteral("meCommentContain0"))->toPlainText();
  s->SaveCommentBlock(QLatin1String(kDefaultCommentSection), block);
}

// Emptying the fields empties the project's title and comment through the change handlers. The
// stored default is left alone, so it can still be loaded afterwards.
void TtsProject::bb__clearCommClick() {
  if (!project()) return;
  findChild<QLineEdit*>(QStringLiteral("edCommentTitle0"))->clear();
  findChild<QPlainTextEdit*>(QStringLiteral("meCommentContain0"))->clear();
}

QWidget* TtsProject::buildLCATab() {
  auto* page = namedPage("ts__OrmaOptionsLCA");
  // The four inner tabs are renamed in afterTranslate() by the plain indexes 0 to 3, so the order
  // of the calls below and the indexes there have to agree.
  FpcLCAOptions = new QTabWidget(page);
  FpcLCAOptions->setObjectName(QStringLiteral("pcLCAOptions"));
  FpcLCAOptions->addTab(buildGeneralTab(), QString::fromUtf8("Options"));
  FpcLCAOptions->addTab(buildPrepWorkTab(), QString::fromUtf8("Travaux préparatoires"));
  FpcLCAOptions->addTab(buildQuickTab(), QString::fromUtf8("Calcul rapide"));
  FpcLCAOptions->addTab(buildLuxTab(), QString::fromUtf8("Lenoz"));
  auto* lay = new QVBoxLayout(page);
  lay->addWidget(FpcLCAOptions);
  return page;
}

QWidget* TtsProject::buildGeneralTab() {
  // Most options in the calculation box share LCAParamsChange(), which reads them together from
  // the member pointers. The remaining controls are written one by one through their own
  // functions.
  auto* page = namedPage("tsLCA__Option");
  auto* grid = new QGridLayout(page);

  auto* calc = groupBox(page, "gb__LCACalc", "Calcul");
  auto* form = new QFormLayout(calc);
  cbLimits__1 = new QComboBox(calc);
  cbLimits__1->setObjectName(QStringLiteral("cbLimits__1"));
  // The activated signal comes from the user only, not from code. Refilling the list, or copying a
  // choice made in another limit box, therefore does not run the handler. The box is passed along
  // so that its choice can be mirrored to the others.
  connect(cbLimits__1, &QComboBox::activated, this, [this] { LCAParamsChange(cbLimits__1); });
  form->addRow(label(calc, "la__LimitTargetValues", "Valeurs limites"), cbLimits__1);
  // Created without a write function because LCAParamsChange() stores this option together with
  // its neighbours.
  ck__UseLoss = checkBox(calc, "ck__UseLoss", "Compter les pertes", {}, 0);
  connect(ck__UseLoss, &QCheckBox::toggled, this, [this] { LCAParamsChange(nullptr); });
  form->addRow(ck__UseLoss);
  cb__UseTransport =
      comboBox(calc, "cb__UseTransport",
               utf8List({"Aucun", "Transport standards (CH)", "Transports personalisés"}), {}, 0);
  connect(cb__UseTransport, &QComboBox::currentIndexChanged, this, [this] { LCAParamsChange(nullptr); });
  auto* transportRow = new QHBoxLayout;
  transportRow->addWidget(cb__UseTransport, 1);
  auto* transportEditor = new QPushButton(QString::fromUtf8("Editeur..."), calc);
  transportEditor->setObjectName(QStringLiteral("bbTransportEditor"));
  connect(transportEditor, &QPushButton::clicked, this, [this] {
    // Not marked modified here: the editor does what it changes; the command recomputes afterwards.
    if (project() && FHooks.transportEditor) FHooks.transportEditor();
  });
  transportRow->addWidget(transportEditor);
  form->addRow(label(calc, "la__Transport", "Transports"), transportRow);

  auto* repl = new QWidget(calc);
  auto* replLay = new QHBoxLayout(repl);
  replLay->setContentsMargins(0, 0, 0, 0);
  // The button ids are the replacement mode values themselves, so FillLCAOptionsPage() can select
  // the stored mode directly and LCAParamsChange() can compare the checked id with them.
  FNbRepl = new QButtonGroup(this);
  replLay->addWidget(radio(repl, FNbRepl, "rb__NbReplInt", "Entiers", nrRound));
  replLay->addWidget(radio(repl, FNbRepl, "rb__NbReplFrac", "Fractionnaires", nrFrac));
  replLay->addWidget(radio(repl, FNbRepl, "rb__NbReplIntSup", "Entiers supérieurs", nrRoundSup));
  connect(FNbRepl, &QButtonGroup::idClicked, this, [this] { LCAParamsChange(nullptr); });
  form->addRow(label(calc, "la__NbRepl", "Nombre de remplacements"), repl);

  cbLCACoffrage =
      comboBox(calc, "cbLCACoffrage",
               utf8List({"aucun", "uniquement les bétons armés", "bétons armés et non armés coulés"}), {}, 0);
  connect(cbLCACoffrage, &QComboBox::currentIndexChanged, this, [this] { LCAParamsChange(nullptr); });
  form->addRow(label(calc, "la__LCACoffrage", "Coffrages"), cbLCACoffrage);
  cbLCALifespanMode = comboBox(calc, "cbLCALifespanMode",
                               utf8List({"Ancienne méthode", "En fonction des codes eCCC-Bât"}), {}, 0);
  connect(cbLCALifespanMode, &QComboBox::currentIndexChanged, this, [this] { LCAParamsChange(nullptr); });
  form->addRow(label(calc, "la__LCALifespanMode", "Durées de vie"), cbLCALifespanMode);
  cbLCASmallBuilding = comboBox(
      calc, "cbLCASmallBuilding",
      utf8List({"max. 1000m² SRE totale", "max. 1000m² SRE habitat", "max. 500m² SRE habitat"}), {}, 0);
  connect(cbLCASmallBuilding, &QComboBox::currentIndexChanged, this, [this] { LCAParamsChange(nullptr); });
  form->addRow(label(calc, "la__LCASmallBuilding", "Petit bâtiment"), cbLCASmallBuilding);
  // The manufacturer and user data switches are not read by LCAParamsChange(); each writes its own
  // flag, with the follow-up steps that checkBox() uses by default.
  form->addRow(checkBox(calc, "ck__LCAIsManuf", "Données des fabricants",
                        [](TOrmaProject& p, bool on) { p.LCACalcOpts().useDataManuf = on; }));
  form->addRow(checkBox(calc, "ck__LCAisUser", "Données de l'utilisateur",
                        [](TOrmaProject& p, bool on) { p.LCACalcOpts().useDataUser = on; }));
  grid->addWidget(calc, 0, 0);

  auto* bld = groupBox(page, "gb__LCABuilding", "Bâtiment");
  auto* bform = new QFormLayout(bld);
  // A renovation shows its own quick-calculation tab and check boxes: the page state follows at once.
  bform->addRow(
      label(bld, "la__ProjectType", "Type de projet"),
      comboBox(
          bld, "cb__ProjectType", utf8List({"Bâtiment neuf", "Rénovation"}),
          [](TOrmaProject& p, int i) { p.setProjectType(TOrmaProjectType(i)); }, kRecalc | afOptionsView));
  auto* blsRow = new QHBoxLayout;
  // The edit is in integer mode but delivers a floating-point number, so it is rounded before the
  // cast; 59.9999 becomes 60, where a plain cast would give 59. The label beside it shows the
  // default study period computed with the page state.
  blsRow->addWidget(numberEdit(
      bld, "edBLS", true, 0, [](TOrmaProject& p, long double v) { p.setBLS(int(std::llround(double(v)))); }));
  laBLS = label(bld, "laBLS", "");
  blsRow->addWidget(laBLS);
  bform->addRow(label(bld, "la__BLS", "Période de référence [ans]"), blsRow);
  auto* pvRow = new QHBoxLayout;
  TNumericEdit* pv =
      numberEdit(bld, "enPVAutoConso", false, 0, [](TOrmaProject& p, long double v) { p.PVAutoConso = v; });
  pv->SetScaleValue(100);
  pv->SetValueRange(vrPositiveOrNull);
  pvRow->addWidget(pv);
  pvRow->addWidget(label(bld, "laPVAutoConsoUnit", "%"));
  bform->addRow(label(bld, "la__PVAutoConso", "Autoconsommation PV"), pvRow);
  bform->addRow(label(bld, "la__PVAutoConsoMode", "Autoconsommation"),
                comboBox(bld, "cb__PVAutoConsoMode",
                         utf8List({"Pris en compte selon Minergie ECO (40%)",
                                   "Pris en compte totalement (100%)", "Non pris en compte (0%)"}),
                         [](TOrmaProject& p, int i) { p.PVAutoConsoMode = i; }));
  QComboBox* eff = comboBox(bld, "cb__PVEfficiencyData",
                            utf8List({"Anciennes valeurs (2006)", "Nouvelles valeurs (2022)"}),
                            [](TOrmaProject& p, int i) { p.PVEfficiencyData = i; });
  // The box is kept out of sight but remains a full control: FillLCAOptionsPage() still finds it
  // by name and loads the stored value into it.
  eff->setVisible(false);
  bform->addRow(eff);
  grid->addWidget(bld, 1, 0);

  auto* areas = groupBox(page, "gb__BuildingAffectationsList", "Surfaces par catégorie");
  auto* alay = new QVBoxLayout(areas);
  gdAffectations = new QTableWidget(kCategoryCount, 3, areas);
  gdAffectations->setObjectName(QStringLiteral("gdAffectations"));
  gdAffectations->verticalHeader()->setVisible(false);
  for (int r = 0; r < kCategoryCount; ++r) {
    for (int c = 0; c < kAreaColumn; ++c) {
      auto* item = new QTableWidgetItem;
      // Number and name are enabled but neither selectable nor editable. Only the area cells,
      // which keep the default item flags, accept typing.
      item->setFlags(Qt::ItemIsEnabled);
      gdAffectations->setItem(r, c, item);
    }
    gdAffectations->item(r, 0)->setText(QString::number(r));
    gdAffectations->setItem(r, kAreaColumn, new QTableWidgetItem);
  }
  // The categories' names take the room left, whole in every language; the numbers are as wide as theirs.
  FitColumnsToTitles(gdAffectations, 1);
  // Connected after all cells exist, so creating them does not call onAreaCell(). Later handlers
  // and fills can rely on an item being present in each of the grid's cells.
  connect(gdAffectations, &QTableWidget::cellChanged, this, &TtsProject::onAreaCell);
  alay->addWidget(gdAffectations);
  auto* sreRow = new QHBoxLayout;
  sreRow->addWidget(label(areas, "la__SRE", "SRE [m²]"));
  laSRECalc = label(areas, "laSRECalc", "");
  sreRow->addWidget(laSRECalc, 1);
  alay->addLayout(sreRow);
  auto* warning = label(areas, "laWarningZones", "Certaines zones ne sont pas prises en compte");
  warning->setWordWrap(true);
  alay->addWidget(warning);
  laBldMecoZones = label(areas, "laBldMecoZones", "");
  laBldMecoZones->setWordWrap(true);
  alay->addWidget(laBldMecoZones);
  alay->addWidget(checkBox(areas, "ck__UseAllZones", "Compter toutes les zones", {}, 0));
  alay->addWidget(checkBox(areas, "ck__IsHabitPrescripOccup", "Occupation prescrite (habitat)", {}, 0));
  alay->addWidget(checkBox(areas, "ck__IsFoodShop", "Commerce alimentaire", {}, 0));
  // The three boxes are fetched back by name because the layout calls above discard the returned
  // pointers. LCAParamsChange() reads them through these members, so the names here and there must
  // match.
  ck__UseAllZones = areas->findChild<QCheckBox*>(QStringLiteral("ck__UseAllZones"));
  ck__IsHabitPrescripOccup = areas->findChild<QCheckBox*>(QStringLiteral("ck__IsHabitPrescripOccup"));
  ck__IsFoodShop = areas->findChild<QCheckBox*>(QStringLiteral("ck__IsFoodShop"));
  for (QCheckBox* c : {ck__UseAllZones, ck__IsHabitPrescripOccup, ck__IsFoodShop})
    connect(c, &QCheckBox::toggled, this, [this] { LCAParamsChange(nullptr); });
  // The area box spans both rows of the second column, next to the calculation and building boxes.
  // The stretch on the empty third row takes the spare height and keeps the boxes at the top.
  grid->addWidget(areas, 0, 1, 2, 1);
  grid->setRowStretch(2, 1);
  return page;
}

QTableWidget* TtsProject::buildPrepWorkTable(const char* name, const char* quantityCaption) {
  // Has no parent yet; adding it to the works layout gives it one. The table starts empty and gets
  // its rows from fillPrepWorkTable() or the add button.
  auto* t = new QTableWidget(0, 2);
  t->setObjectName(QLatin1String(name));
  t->setHorizontalHeaderLabels({QString::fromUtf8("Type"), QString::fromUtf8(quantityCaption)});
  FitColumnsToTitles(t, 0);
  // One handler serves the three tables and is told which one changed, since it always rewrites
  // the text of a whole table.
  connect(t, &QTableWidget::cellChanged, this, [this, t] { onPrepWorkChanged(t); });
  // The view does not take ownership of an item delegate, so the table is given as its parent. The
  // function reads the list for this table when an editor opens, which keeps it valid across
  // reloads of the LCA data.
  t->setItemDelegateForColumn(0, new TPrepWorkTypeDelegate([this, t] { return prepWorkTypes(t); }, t));
  return t;
}

QWidget* TtsProject::buildPrepWorkTab() {
  auto* page = namedPage("ts__RPT_LCARep_PrepWork");
  auto* lay = new QVBoxLayout(page);
  auto* excav = groupBox(page, "gbProj__Excavations", "Excavations");
  auto* elay = new QFormLayout(excav);
  auto* modes = new QHBoxLayout;
  // The ids 0 and 1 serve twice: as the stored excavation mode and as the index of the page shown
  // in pcExcav.
  FExcavMode = new QButtonGroup(this);
  modes->addWidget(radio(excav, FExcavMode, "rb__LCAExcavIntep", "Volumes calculés", 0));
  modes->addWidget(radio(excav, FExcavMode, "rb__LCAExcavSpec", "Volumes donnés", 1));
  connect(FExcavMode, &QButtonGroup::idClicked, this, [this](int id) {
    writeBack([id](TOrmaProject& p) { p.ExcavModeStored = id; }, kRecalc);
    // writeBack() does nothing during a fill, and the page must not switch then either. Here the
    // page follows the click directly; on a full refresh UpdateProjectPageState() sets it.
    if (!filling()) pcExcav->setCurrentIndex(id);
  });
  elay->addRow(modes);
  auto* machine = comboBox(excav, "cbLCAexcavMachine", {},
                           [](TOrmaProject& p, int i) { p.ExcavMachineStored = TLCAExcavMachine(i); });
  elay->addRow(label(excav, "la__LCAexcavMachine", "Machine"), machine);
  pcExcav = new QTabWidget(excav);
  pcExcav->setObjectName(QStringLiteral("pcExcav"));
  // The tab bar is hidden because the radio buttons above choose the page. The computed dimensions
  // have to stay page 0 and the given volumes page 1, as the tabs are selected by the mode's id.
  pcExcav->tabBar()->hide();
  auto* computed = new QWidget;
  auto* cform = new QFormLayout(computed);
  cform->addRow(label(computed, "la__LCAexcavLength", "Longueur [m]"),
                numberEdit(
                    computed, "enLCAexcavLength", false, 2,
                    [](TOrmaProject& p, long double v) { p.ExcavLength = v; }, kRecalc, TNumberTaken::shown));
  cform->addRow(label(computed, "la__LCAexcavWidth", "Largeur [m]"),
                numberEdit(
                    computed, "enLCAexcavWidth", false, 2,
                    [](TOrmaProject& p, long double v) { p.ExcavWidth = v; }, kRecalc, TNumberTaken::shown));
  cform->addRow(label(computed, "la__LCAexcavHeight", "Hauteur [m]"),
                numberEdit(
                    computed, "enLCAexcavHeight", false, 2,
                    [](TOrmaProject& p, long double v) { p.ExcavHeight = v; }, kRecalc, TNumberTaken::shown));
  pcExcav->addTab(computed, QString());
  auto* given = new QWidget;
  auto* gform = new QFormLayout(given);
  gform->addRow(label(given, "la__LCAexcavVolume", "Volume [m³]"),
                numberEdit(
                    given, "enLCAexcavVolume", false, 2,
                    [](TOrmaProject& p, long double v) { p.ExcavVolume = v; }, kRecalc, TNumberTaken::shown));
  gform->addRow(
      label(given, "la__LCAExcavBackfill", "Remblai [m³]"),
      numberEdit(
          given, "enLCAExcavBackfill", false, 2, [](TOrmaProject& p, long double v) { p.ExcavBackfill = v; },
          kRecalc, TNumberTaken::shown));
  pcExcav->addTab(given, QString());
  elay->addRow(pcExcav);
  auto* vehicle = comboBox(excav, "cbLCAexcavVehicle", {},
                           [](TOrmaProject& p, int i) { p.ExcavVehicle = TLCAExcavVehicle(i); });
  elay->addRow(label(excav, "la__LCAexcavVehicle", "Véhicule"), vehicle);
  elay->addRow(
      label(excav, "la__LCAexcavDistance", "Distance [km]"),
      numberEdit(
          excav, "enLCAexcavDistance", false, 1, [](TOrmaProject& p, long double v) { p.ExcavDistance = v; },
          kRecalc, TNumberTaken::shown));
  elay->addRow(label(excav, "la__LCAexcavDensity", "Densité [kg/m³]"),
               numberEdit(
                   excav, "enLCAexcavDensity", false, 1,
                   [](TOrmaProject& p, long double v) { p.ExcavDensity = v; }, kRecalc, TNumberTaken::shown));
  // The machine and vehicle texts, translated with the page (afterTranslate).
  for (const char* m : {"Moyenne", "Avec filtre à particules", "Sans filtre à particules"})
    machine->addItem(QString::fromUtf8(m));
  for (const char* v : {"Camion 3.5-7.5t", "Camion 7.5-16t", "Camion 16-32t", "Camion 32-40t"})
    vehicle->addItem(QString::fromUtf8(v));
  lay->addWidget(excav);

  auto* works = groupBox(page, "gb__PrepWorks", "Travaux préparatoires");
  auto* wlay = new QGridLayout(works);
  taLCAPiles = buildPrepWorkTable("taLCAPiles", "Longueur [m]");
  taLCAShoring = buildPrepWorkTable("taLCAShoring", "Surface [m²]");
  taLCAWaterPumping = buildPrepWorkTable("taLCAWaterPumping", "Volume [m³]");
  int col = 0;
  struct TWorkTable {
    QTableWidget* table;
    const char* titleName;
    const char* caption;
  };
  for (const TWorkTable& w :
       {TWorkTable{taLCAPiles, "la__PrepWorkPiles", "Pieux"},
        TWorkTable{taLCAShoring, "la__PrepWorkShoring", "Blindages"},
        TWorkTable{taLCAWaterPumping, "la__PrepWorkWaterPumping", "Pompage de l'eau"}}) {
    QTableWidget* table = w.table;
    wlay->addWidget(label(works, w.titleName, w.caption), 0, col);
    wlay->addWidget(table, 1, col);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("+"), works);
    add->setObjectName(QStringLiteral("bbAdd_") + table->objectName());
    auto* del = new QPushButton(QStringLiteral("−"), works);
    del->setObjectName(QStringLiteral("bbDelete_") + table->objectName());
    QTableWidget* t = table;
    // Inserting a row does not emit cellChanged, and the new row has no items yet, so nothing is
    // stored at this point. The row enters the project once it has a type and a readable quantity.
    connect(add, &QPushButton::clicked, this, [t] {
      const int row = t->rowCount();
      t->insertRow(row);
      t->setCurrentCell(row, 0);
    });
    // Removing a row emits no cellChanged either, so the write-back has to be called by hand.
    // Without a current row nothing is removed.
    connect(del, &QPushButton::clicked, this, [this, t] {
      if (t->currentRow() < 0) return;
      t->removeRow(t->currentRow());
      onPrepWorkChanged(t);
    });
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addStretch(1);
    wlay->addLayout(buttons, 2, col);
    ++col;
  }
  // Shows the stored entries that could not be parsed, as collected in FillLCAOptionsPage(). It
  // spans the three table columns.
  laPrepWorkUnreadable = label(works, "laPrepWorkUnreadable", "");
  laPrepWorkUnreadable->setWordWrap(true);
  wlay->addWidget(laPrepWorkUnreadable, 3, 0, 1, 3);
  lay->addWidget(works, 1);
  return page;
}

QWidget* TtsProject::buildQuickTab() {
  auto* page = namedPage("ts__QuickCalc");
  auto* lay = new QVBoxLayout(page);
  auto* mode = groupBox(page, "gbQuickCalcMode", "");
  auto* mlay = new QHBoxLayout(mode);
  rg__QuickCalc = new QButtonGroup(this);
  mlay->addWidget(radio(mode, rg__QuickCalc, "rbQuickCalc0", "Calcul détaillé", 0));
  mlay->addWidget(radio(mode, rg__QuickCalc, "rbQuickCalc1", "Calcul rapide", 1));
  // Replaces the name given at creation, so the box is found as "rg__QuickCalc" when looked up by
  // name.
  mode->setObjectName(QStringLiteral("rg__QuickCalc"));
  // The thickness is settled inside the write, before the recalculation that writeBack() starts,
  // so the quick result already uses a thickness the floor type offers. FillIntFloorThickness()
  // afterwards only has to refresh the list. The tree is rebuilt as well.
  connect(rg__QuickCalc, &QButtonGroup::idClicked, this, [this](int id) {
    writeBack(
        [id](TOrmaProject& p) {
          TLCACalcOptions& o = p.LCACalcOpts();
          o.useQuickCalc = id > 0;
          // From now on the estimate counts the floor thickness: the one shown, which the floor type offers.
          if (o.useQuickCalc)
            o.quickParams.intFloorThickness =
                OfferedFloorThickness(o.quickParams.intFloorType, o.quickParams.intFloorThickness);
        },
        kRecalc | afTree);
    if (filling()) return;
    FillIntFloorThickness();
    UpdateProjectPageState();
  });
  lay->addWidget(mode);

  auto* pages = new QTabWidget(page);
  pages->setObjectName(QStringLiteral("pcEcoQuick"));
  const auto quick = [](TOrmaProject& p) -> TQuickParams& { return p.LCACalcOpts().quickParams; };

  // Internal walls and floors.
  auto* internal = namedPage("ts__Internal");
  auto* ilay = new QGridLayout(internal);
  // A box of radio buttons whose ids are the values of one quick parameter.
  struct TRadio {
    const char* name;
    const char* caption;
    int id;
  };
  // Builds a group whose button ids are the values stored for one quick parameter. The group is
  // returned through the reference so that the fill can select by value, and the write function is
  // copied into the handler because it is needed long after this call.
  const auto choiceBox = [this, internal](const char* name, const char* caption, QButtonGroup*& group,
                                          std::initializer_list<TRadio> buttons,
                                          std::function<void(TQuickParams&, int)> write) {
    auto* box = groupBox(internal, name, caption);
    auto* boxLay = new QVBoxLayout(box);
    group = new QButtonGroup(this);
    for (const TRadio& r : buttons) boxLay->addWidget(radio(box, group, r.name, r.caption, r.id));
    connect(group, &QButtonGroup::idClicked, this, [this, write](int id) {
      writeBack([&](TOrmaProject& p) { write(p.LCACalcOpts().quickParams, id); }, kRecalc);
    });
    return box;
  };
  ilay->addWidget(choiceBox("gb__IntWallType", "Parois intérieures", FIntWallType,
                            {{"rgEnv2__ConstKindIntLight", "Construction légère", iwLeichtbau},
                             {"rgEnv0__ConstKindIntMassive", "Construction massive", iwMassivbau},
                             {"rgEnv1__ConstKindIntGlazed", "Parois vitrées", iwGlasbau}},
                            [](TQuickParams& q, int id) { q.intWallType = TLCAIntWallType(id); }),
                  0, 0);
  ilay->addWidget(choiceBox("gb__IntWallDegree", "Degré", FIntWallDegree,
                            {{"rg0__IntWallLow", "Faible", degLow},
                             {"rg1__IntWallAvg", "Moyen", degAvg},
                             {"rg2__IntWallHigh", "Elevé", degHigh}},
                            [](TQuickParams& q, int id) { q.intWallDegree = TLCAIntWallDegree(id); }),
                  0, 1);
  ilay->addWidget(choiceBox("gb__IntWallNoise", "Protection phonique", FNoise,
                            {{"rgNoise0__IntWallNoiseNormal", "Normale", npAvg},
                             {"rgNoise1__IntWallNoiseHigh", "Elevée", npHigh}},
                            [](TQuickParams& q, int id) { q.intWallNoiseProtect = TLCANoiseProtect(id); }),
                  0, 2);
  auto* iform = new QFormLayout;
  TNumericEdit* wallHeight =
      numberEdit(internal, "enLCAQuickintWallAvgHeight", false, -2,
                 [quick](TOrmaProject& p, long double v) { quick(p).intWallAvgHeight = double(v); });
  wallHeight->SetValueRange(vrPositiveOrNull);
  iform->addRow(label(internal, "la__LCAQuickintWallAvgHeight", "Hauteur moyenne [m]"), wallHeight);
  ilay->addLayout(iform, 1, 0, 1, 3);
  QGroupBox* floorType = radioGroup(internal, rg__LCAQuickintFloorType, "rg__LCAQuickintFloorType", "Dalles",
                                    {"Béton", "Plancher en madriers empilés", "Plancher à caissons en bois"});
  // Only the modified mark is requested from writeBack(), since a new floor type may also force a
  // new thickness. The list is refilled first and the recalculation started afterwards, so the
  // result is computed once, with type and thickness that fit together.
  connect(rg__LCAQuickintFloorType, &QButtonGroup::idClicked, this, [this, quick](int id) {
    writeBack([&](TOrmaProject& p) { quick(p).intFloorType = TLCAIntFloorType(id); }, afModified);
    if (filling()) return;
    FillIntFloorThickness();
    if (FHooks.recalc) FHooks.recalc();
  });
  ilay->addWidget(floorType, 2, 0);
  auto* fform = new QFormLayout;
  cbIntFloorThickness = new QComboBox(internal);
  cbIntFloorThickness->setObjectName(QStringLiteral("cbIntFloorThickness"));
  // The entry's data holds the thickness value, as the positions differ from one floor type to
  // another. Clearing the list reports -1 and is ignored; the refill itself runs with FFilling
  // raised and writes nothing.
  connect(cbIntFloorThickness, &QComboBox::currentIndexChanged, this, [this, quick](int index) {
    if (index < 0) return;
    const int value = cbIntFloorThickness->itemData(index).toInt();
    writeBack([&](TOrmaProject& p) { quick(p).intFloorThickness = TLCAIntFloorThickness(value); }, kRecalc);
  });
  fform->addRow(label(internal, "la__IntFloorThickness", "Epaisseur"), cbIntFloorThickness);
  // Writes the area of category 0, the unheated zone. It is the same stored value that row 0 of
  // the area grid edits, not a separate quick parameter.
  fform->addRow(label(internal, "la__LCAQuickNHFloorArea", "Surface non chauffée [m²]"),
                numberEdit(internal, "enLCAQuickNHFloorArea", false, 1,
                           [](TOrmaProject& p, long double v) { p.setCatFloorArea(0, double(v)); }));
  fform->addRow(label(internal, "la__LCAQuickNhFloorNb", "Etages chauffés"),
                numberEdit(internal, "enLCAQuickNhFloorNb", true, 0, [quick](TOrmaProject& p, long double v) {
                  // The floor count arrives as a floating-point number and is rounded to the
                  // nearest integer before it is stored.
                  quick(p).nhFloorNb = int(std::llround(double(v)));
                }));
  ilay->addLayout(fform, 2, 1, 1, 2);
  pages->addTab(internal, QString::fromUtf8("Intérieur"));

  // Unheated zones and underground.
  auto* znh = namedPage("ts__ZNHElements");
  auto* zform = new QFormLayout(znh);
  zform->addRow(
      label(znh, "la__LCAQuickIntFloorAreaAgNH", "Dalles contre non chauffé [m²]"),
      numberEdit(znh, "enLCAQuickIntFloorAreaAgNH", false, 2,
                 [quick](TOrmaProject& p, long double v) { quick(p).floorAreaAgainstNH = double(v); }));
  zform->addRow(label(znh, "la__LCAQuickUgFloorArea", "Surface des sous-sols [m²]"),
                numberEdit(znh, "enLCAQuickUgFloorArea", false, 2,
                           [quick](TOrmaProject& p, long double v) { quick(p).ugFloorArea = double(v); }));
  zform->addRow(label(znh, "la__LCAQuickUgFloorNb", "Nombre de sous-sols"),
                numberEdit(znh, "enLCAQuickUgFloorNb", true, 0, [quick](TOrmaProject& p, long double v) {
                  quick(p).ugFloorNb = int(std::llround(double(v)));
                }));
  pages->addTab(znh, QString::fromUtf8("Zones non chauffées"));

  // Technical installations.
  auto* tec = namedPage("ts__Excavation");
  auto* tform = new QFormLayout(tec);
  tform->addRow(label(tec, "la__LCAQuickPVArea", "Capteurs PV [m²]"),
                numberEdit(tec, "enLCAQuickPVArea", false, 2,
                           [quick](TOrmaProject& p, long double v) { quick(p).pvArea = double(v); }));
  tform->addRow(label(tec, "la__LCAQuickSTCarea", "Capteurs solaires [m²]"),
                numberEdit(tec, "enLCAQuickSTCarea", false, 2,
                           [quick](TOrmaProject& p, long double v) { quick(p).stcArea = double(v); }));
  tform->addRow(checkBox(tec, "ck__LCAquickUseBHE", "Sondes géothermiques",
                         [quick](TOrmaProject& p, bool on) { quick(p).useBHE = on; }));
  pages->addTab(tec, QString::fromUtf8("Installations"));

  // Renovation.
  auto* renov = namedPage("ts__ECORenovation");
  auto* rlay = new QVBoxLayout(renov);
  QGroupBox* degreeBox =
      radioGroup(renov, rg__ECORenDeg, "rg__ECORenDeg", "Degré de rénovation", {"Légère", "Moyen", "Grande"});
  // The degree of renovation also decides the explanatory text below the group, so the page state
  // is refreshed after the write. The ids 0 to 2 come from the order of the captions and are cast
  // to the renovation type.
  connect(rg__ECORenDeg, &QButtonGroup::idClicked, this, [this, quick](int id) {
    writeBack([&](TOrmaProject& p) { quick(p).renovationType = TLCATypeRenovation(id); }, kRecalc);
    if (!filling()) UpdateProjectPageState();
  });
  rlay->addWidget(degreeBox);
  meCommECO = label(renov, "meCommECO", "");
  meCommECO->setWordWrap(true);
  rlay->addWidget(meCommECO);
  using R = TLCAQuickRenovTechnical;
  struct TRenovBox {
    const char* name;
    const char* caption;
    bool R::*flag;
  };
  for (const TRenovBox& b : std::initializer_list<TRenovBox>{
           {"ck__LCAquickRenovProd", "Production de chaleur", &R::renovHeatProd},
           {"ck__LCAquickRenovDist", "Distribution de chaleur", &R::renovHeatDist},
           {"ck__LCARenDiffusion", "Emission de chaleur", &R::renovHeatDiff},
           {"ck__LCAquickRenovVentilEvac", "Ventilation (évacuation)", &R::renovVentilEvac},
           {"ck__LCAquickRenovVentilStd", "Ventilation (double flux)", &R::renovVentilStd},
           {"ck__LCAquickRenovVentilCanadian", "Puits canadien", &R::renovVentilCanadian},
           {"ck__LCAquickRenovSanitary", "Installations sanitaires", &R::renovSanitary},
           {"ck__LCARenElect", "Installations électriques", &R::renovElectrical}}) {
    // The pointer to the flag is copied because the handler runs long after the temporary table
    // has gone. Each check box then writes its own member of the renovation settings through the
    // same function.
    const auto flag = b.flag;
    rlay->addWidget(checkBox(renov, b.name, b.caption, [quick, flag](TOrmaProject& p, bool on) {
      quick(p).renovTechnical.*flag = on;
    }));
  }
  rlay->addStretch(1);
  pages->addTab(renov, QString::fromUtf8("Rénovation"));
  lay->addWidget(pages, 1);
  return page;
}

QWidget* TtsProject::buildLuxTab() {
  auto* page = namedPage("tsLCA__cnLux");
  auto* form = new QFormLayout(page);
  edDateLenoz = new QDateEdit(page);
  edDateLenoz->setObjectName(QStringLiteral("edDateLenoz"));
  edDateLenoz->setCalendarPopup(true);
  // A new date also changes the "valid until" text, which UpdateProjectPageState() computes, so
  // that is called after the date has been stored.
  connect(edDateLenoz, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    writeBack([&](TOrmaProject& p) { p.LenozDate = d; }, afModified);
    if (!filling()) UpdateProjectPageState();
  });
  form->addRow(label(page, "la__DateLenoz", "Date du certificat"), edDateLenoz);
  edDateLenozValid = label(page, "edDateLenozValid", "");
  form->addRow(label(page, "la__DateLenozValid", "Valable jusqu'au"), edDateLenozValid);
  form->addRow(
      label(page, "la__LuxPassNummer", "Numéro de l'expert"),
      textEdit(page, "edLuxPassNummer", [](TOrmaProject& p) -> QString& { return p.LenozExpertNr; }));
  return page;
}

QWidget* TtsProject::buildPHBTab() {
  auto* page = namedPage("ts__OrmaOptionsPHB");
  auto* lay = new QVBoxLayout(page);
  auto* params = groupBox(page, "gb__GlobalPArams", "Paramètres globaux");
  auto* form = new QFormLayout(params);
  auto* normRow = new QHBoxLayout;
  // The ids are the norm values, which lets fillPHBOptions() select the stored norm by id.
  rg__OrmaNorm = new QButtonGroup(this);
  normRow->addWidget(radio(params, rg__OrmaNorm, "rbOrmaNormISO", "EN ISO (6946,13788)", ormanorm_ISO));
  normRow->addWidget(radio(params, rg__OrmaNorm, "rbOrmaNormSIA", "SIA 180", ormanorm_SIA));
  connect(rg__OrmaNorm, &QButtonGroup::idClicked, this, [this](int id) {
    writeBack(
        [id](TOrmaProject& p) {
          // The options are edited on a copy and handed back whole through setCalcoptions(). The
          // other handlers on this page do the same, so that method sees each change to the
          // project's options.
          TOrmaCalcOptions o = p.calcoptions();
          o.NormForCalc = TOrmaNorm(id);
          p.setCalcoptions(o);
        },
        afModified | afOptionsView);
  });
  cb__OrmaNormVersion = comboBox(
      params, "cb__OrmaNormVersion", utf8List({"Avant 2014", "Après 2014"}),
      [](TOrmaProject& p, int i) {
        TOrmaCalcOptions o = p.calcoptions();
        o.NormVersion = TOrmaNormVersion(i);
        p.setCalcoptions(o);
      },
      afModified | afOptionsView);
  normRow->addWidget(cb__OrmaNormVersion);
  form->addRow(label(params, "la__OrmaNorm", "Calcul selon"), normRow);
  cbMeteoCountry = new QComboBox(params);
  cbMeteoCountry->setObjectName(QStringLiteral("cbMeteoCountry"));
  // The country decides which stations are listed, and choosing it also selects the first of them.
  // Both boxes are refilled with FFilling raised, otherwise their index changes would overwrite
  // the stored station.
  connect(cbMeteoCountry, &QComboBox::currentIndexChanged, this, [this] { onMeteoCountry(); });
  form->addRow(label(params, "la__MeteoCountry", "Pays"), cbMeteoCountry);
  cbStation = new QComboBox(params);
  cbStation->setObjectName(QStringLiteral("cbStation"));
  connect(cbStation, &QComboBox::currentIndexChanged, this, [this] { onStation(); });
  form->addRow(label(params, "la__Station", "Station climatique"), cbStation);
  laAltitude = label(params, "laAltitude", "");
  form->addRow(label(params, "la__StationAltitude", "Altitude de la station [m]"), laAltitude);
  laReference = label(params, "laReference", "");
  form->addRow(label(params, "la__Reference", "Référence"), laReference);
  auto* altRow = new QHBoxLayout;
  enAltitude = numberEdit(
      params, "enAltitude", false, -2,
      [](TOrmaProject& p, long double v) {
        // Example for a station at 400 m: typing 400 stores that altitude and marks it as the
        // default one, typing 450 stores it as the user's own. onStation() later uses this mark to
        // decide whether the altitude field is refreshed.
        TOrmaCalcOptions o = p.calcoptions();
        o.BldAltitude = v;
        // Without a station the building altitude cannot equal the station's: it is the user's own.
        o.DefaultAltitude = o.meteo && v == o.meteo->Altitude();
        p.setCalcoptions(o);
      },
      afModified | afOptionsView);
  altRow->addWidget(enAltitude);
  altRow->addWidget(label(params, "laAltitudeU", "m"));
  form->addRow(label(params, "la__BuildingAltitude", "Altitude du bâtiment"), altRow);
  ck__ChangeMeteoFromAltitude = checkBox(
      params, "ck__ChangeMeteoFromAltitude", "Corriger le climat selon l'altitude",
      [](TOrmaProject& p, bool on) {
        TOrmaCalcOptions o = p.calcoptions();
        o.CorrectMeteoWithAlt = on;
        p.setCalcoptions(o);
      },
      afModified | afSummary);
  form->addRow(ck__ChangeMeteoFromAltitude);
  lay->addWidget(params);

  auto* groups = groupBox(page, "gb__Situations", "Situations");
  auto* glay = new QVBoxLayout(groups);
  auto* buttons = new QHBoxLayout;
  for (auto [name, caption] : {std::pair{"bbSitu__Add", "Ajouter"}, std::pair{"bbSitu__Edit", "Modifier..."},
                               std::pair{"bbSitu__Delete", "Supprimer"}}) {
    auto* b = new QPushButton(QString::fromUtf8(caption), groups);
    b->setObjectName(QLatin1String(name));
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  connect(groups->findChild<QPushButton*>(QStringLiteral("bbSitu__Add")), &QPushButton::clicked, this,
          &TtsProject::bbSitu__AddClick);
  connect(groups->findChild<QPushButton*>(QStringLiteral("bbSitu__Edit")), &QPushButton::clicked, this,
          &TtsProject::bbSitu__EditClick);
  connect(groups->findChild<QPushButton*>(QStringLiteral("bbSitu__Delete")), &QPushButton::clicked, this,
          &TtsProject::bbSitu__DeleteClick);
  glay->addLayout(buttons);
  dgGroups = new QTableWidget(0, 6, groups);
  dgGroups->setObjectName(QStringLiteral("dgGroups"));
  dgGroups->setSelectionBehavior(QAbstractItemView::SelectRows);
  dgGroups->setSelectionMode(QAbstractItemView::SingleSelection);
  dgGroups->verticalHeader()->setVisible(false);
  // The names take the room left; the other columns (the climate summary) as wide as their texts.
  FitColumnsToTitles(dgGroups, 0);
  // Selecting another row shows its summary. The test keeps the handler quiet while the table is
  // rebuilt; the fill calls ShowGroupSummary() itself once the rows are complete.
  connect(dgGroups, &QTableWidget::currentCellChanged, this, [this] {
    if (!filling()) ShowGroupSummary();
  });
  // Typing in the name column renames the situation.
  connect(dgGroups, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (column != 0) return;
    QTableWidgetItem* item = dgGroups->item(row, 0);
    TOrmaProject* p = project();
    // The row is tied to its situation by the identifier kept in the name cell, not by the row
    // number. A cell whose text already equals the name is ignored, so a change of other item data
    // does not mark the project as modified.
    TOrmaGroup* g = p && item ? p->GetGroupById(item->data(Qt::UserRole).toString()) : nullptr;
    if (!g || g->name() == item->text()) return;
    writeBack([&](TOrmaProject&) { g->setName(item->text()); }, afModified | afSummary);
  });
  // A double click in the name column starts typing in the cell, so it must not open the dialog as
  // well. In the other columns, which are read-only, it opens the editor.
  connect(dgGroups, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
    if (column != 0) bbSitu__EditClick();
  });
  glay->addWidget(dgGroups, 1);
  htmlGroup = new QTextBrowser(groups);
  htmlGroup->setObjectName(QStringLiteral("htmlGroup"));
  htmlGroup->setOpenLinks(false);
  // A double click puts the project's options summary on the clipboard.
  htmlGroup->viewport()->installEventFilter(this);
  glay->addWidget(htmlGroup, 2);
  lay->addWidget(groups, 1);
  return page;
}

// ---------------------------------------------------------------------------------------------------------
// Texts

void TtsProject::afterTranslate() {
  // Runs at the end of building and again after a language change. Tab titles, combo entries and
  // table headers set from code are replaced here, and the closing fill() renews the texts that
  // depend on data, such as category and situation names.
  FpcProject->setTabText(tabAddress, translated("ProjectAddresses", "Adresses"));
  FpcProject->setTabText(tabComments, translated("ProjectComments", "Commentaires"));
  FpcProject->setTabText(tabLCA, translated("OrmaOptionsLCA", "Options LCA"));
  FpcProject->setTabText(tabPHB, translated("OrmaOptionsPHB", "Options PHB"));
  FpcLCAOptions->setTabText(0, translated("LCAGeneralOptions", "Options"));
  FpcLCAOptions->setTabText(1, translated("LCAPrepWork", "Travaux préparatoires"));
  FpcLCAOptions->setTabText(2, translated("LCAQuickCalc", "Calcul rapide"));
  FpcLCAOptions->setTabText(3, translated("LCALenoz", "Lenoz"));
  if (auto* editor = findChild<QPushButton*>(QStringLiteral("bbTransportEditor")))
    editor->setText(translated("TransportEditorButton", "Editeur..."));
  // The lists made in code: each entry replaced at its place, so the choice stays.
  if (TTharmelServices* s = dmTharmel()) {
    // Changing an entry's text keeps its index, so no selection change is signalled and the stored
    // choice is unaffected. The loop stops at the shorter of the two lists; the texts have to be
    // in the order of the stored values.
    const auto relist = [](QComboBox* combo, const QStringList& texts) {
      for (int i = 0; i < int(texts.size()) && i < combo->count(); ++i) combo->setItemText(i, texts[i]);
    };
    relist(cbLCACoffrage,
           {s->TranslateNM(QStringLiteral("cofNone"), QStringLiteral("Sans coffrage")),
            s->TranslateNM(QStringLiteral("cofReinforcedConcrete"), QStringLiteral("Coffrage du béton armé")),
            s->TranslateNM(QStringLiteral("cofAllConcrete"), QStringLiteral("Coffrage de tout le béton"))});
    relist(cbLCALifespanMode,
           {s->TranslateNM(QStringLiteral("lifesanModeOld"), QStringLiteral("Ancienne méthode")),
            s->TranslateNM(QStringLiteral("lifespanModeECCC"),
                           QStringLiteral("En fonction des codes eCCC-Bât"))});
    relist(cbLCASmallBuilding,
           {s->TranslateNM(QStringLiteral("small1000tot"), QStringLiteral("max. 1000 m² SRE totale")),
            s->TranslateNM(QStringLiteral("small1000"), QStringLiteral("max. 1000 m² SRE habitat")),
            s->TranslateNM(QStringLiteral("small500"), QStringLiteral("max. 500 m² SRE habitat"))});
    if (auto* machine = findChild<QComboBox*>(QStringLiteral("cbLCAexcavMachine")))
      relist(machine, {s->TranslateNM(QStringLiteral("excavMachineAverage"), QStringLiteral("Moyenne")),
                       s->TranslateNM(QStringLiteral("excavMachineFilter"),
                                      QStringLiteral("Avec filtre à particules")),
                       s->TranslateNM(QStringLiteral("excavMachineNoFilter"),
                                      QStringLiteral("Sans filtre à particules"))});
    if (auto* vehicle = findChild<QComboBox*>(QStringLiteral("cbLCAexcavVehicle")))
      relist(vehicle, {s->TranslateNM(QStringLiteral("excavLorry3t5"), QStringLiteral("Camion 3.5-7.5t")),
                       s->TranslateNM(QStringLiteral("excavLorry7t5"), QStringLiteral("Camion 7.5-16t")),
                       s->TranslateNM(QStringLiteral("excavLorry16t"), QStringLiteral("Camion 16-32t")),
                       s->TranslateNM(QStringLiteral("excavLorry32t"), QStringLiteral("Camion 32-40t"))});
  }
  // The preparatory works' tables: the type and the quantity each counts.
  for (const auto& [table, id, quantity] : {std::tuple{taLCAPiles, "PrepWorkLength", "Longueur [m]"},
                                            std::tuple{taLCAShoring, "PrepWorkArea", "Surface [m²]"},
                                            std::tuple{taLCAWaterPumping, "PrepWorkVolume", "Volume [m³]"}})
    table->setHorizontalHeaderLabels({translated("PrepWorkType", "Type"), translated(id, quantity)});
  // The quick calculation's tab widget is not kept as a member and is found by name. The indexes
  // follow the order in which buildQuickTab() added its pages.
  if (auto* quick = findChild<QTabWidget*>(QStringLiteral("pcEcoQuick"))) {
    quick->setTabText(0, translated("QuickInternal", "Intérieur"));
    quick->setTabText(1, translated("QuickUnheated", "Zones non chauffées"));
    quick->setTabText(2, translated("QuickTechnical", "Installations"));
    quick->setTabText(3, translated("QuickRenovation", "Rénovation"));
  }
  dgGroups->setHorizontalHeaderLabels({translated("SituName", "Nom"),
                                       translated("SituSituation", "Situation"), QStringLiteral("Rsi"),
                                       QStringLiteral("Rse"), translated("SituInterior", "Intérieur"),
                                       translated("SituExterior", "Extérieur")});
  gdAffectations->setHorizontalHeaderLabels(
      {QStringLiteral("#"), translated("SituCategory", "Catégorie"), translated("SituArea", "Surface [m²]")});
  // Comes last, because the fill rewrites cells and labels with the translator that is now active.
  fill();
}

// The enum value is used directly as the tab index, which again relies on the order of the tabs in
// build().
void TtsProject::showTab(TTab tab) {
  FpcProject->setCurrentIndex(tab);
}

// ---------------------------------------------------------------------------------------------------------
// Fill side

void TtsProject::fill() {
  TOrmaProject* p = project();
  // Without a project the whole page is disabled and the old contents stay visible; nothing is
  // cleared. The handlers also check for a project, so a stray signal finds nothing to write to.
  setEnabled(p != nullptr);
  if (!p) return;
  // The former value is remembered, not assumed to be false, because fills are nested: fill()
  // calls FillLCAOptionsPage(), which raises the flag itself. Restoring through a destructor also
  // covers leaving the function by an exception.
  const bool was = FFilling;
  FFilling = true;
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{FFilling, was};
  // A name without a matching edit is skipped silently, so a renamed field would simply stay
  // unfilled.
  const auto set = [this](const char* name, const QString& text) {
    if (auto* e = findChild<QLineEdit*>(QLatin1String(name))) e->setText(text);
  };
  set("edName_Bat", p->ProjectAddr.company);
  set("edProjectAdresse", p->ProjectAddr.anAdresse);
  set("edProjectCity", p->ProjectAddr.city);
  set("edProjectPostalCode", p->ProjectAddr.PostalCode);
  // The owner and author blocks have the same fields, so one loop fills both. The number 0 or 1
  // chooses between the two sets of edit names.
  for (auto [prefix, addr] : {std::pair{0, &p->OwnerAddr}, std::pair{1, &p->AuthorAddr}}) {
    const TAdresseBlock& a = *addr;
    set(prefix ? "edName_Bureau" : "edMOName", a.company);
    set(prefix ? "edNom_Coll_Res" : "edMOColl", a.firstlastname);
    set(prefix ? "edAdresse" : "edMOAdresse", a.anAdresse);
    set(prefix ? "edTel_Bureau" : "edMOTel", a.tel);
    set(prefix ? "edFax_Bureau" : "edMOFax", a.fax);
    set(prefix ? "edE_Mail_Bureau" : "edMOE_Mail", a.EMail);
    set(prefix ? "edBureauCity" : "edMOCity", a.city);
    set(prefix ? "edBureauPostalCode" : "edMOPostalCode", a.PostalCode);
  }
  set("edCommentTitle0", p->CommentTitle0);
  set("edCommentTitle1", p->CommentTitle1);
  findChild<QPlainTextEdit*>(QStringLiteral("meCommentContain0"))->setPlainText(p->CommentContain0);
  findChild<QPlainTextEdit*>(QStringLiteral("meCommentContain1"))->setPlainText(p->CommentContain1);
  // The order matters at the end: the situations table selects its first row, the summary then
  // describes that row, and the page state comes last so that enabling and hiding apply to
  // controls already holding their values.
  FillLCAOptionsPage();
  fillPHBOptions();
  FillGroupsTable();
  ShowGroupSummary();
  UpdateProjectPageState();
}

void TtsProject::fillLimitBoxes() {
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = project();
  if (!dm || !p) return;
  // The choices and the selected index are worked out from the project and the data version by the
  // same kind of list the home page uses. Only this page's box is filled here.
  const THomePageLists lists = HomePageListsOf(*p, dm->LCAGetDataVersion());
  FillChoiceBox(cbLimits__1, lists.thresholds, lists.thresholdIndex);
}

void TtsProject::FillLCAOptionsPage() {
  TOrmaProject* p = project();
  if (!p) return;
  // Also called on its own, after the menu commands, so it raises the flag itself. Within fill()
  // the flag is already up and is restored to true, which leaves the outer fill protected.
  const bool was = FFilling;
  FFilling = true;
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{FFilling, was};
  const TLCACalcOptions& o = p->LCACalcOpts();
  const TQuickParams& q = o.quickParams;
  // The three helpers set a control by name and ignore one that is not found. The signals they
  // cause end in writeBack() or a guarded handler and are dropped while the flag is up.
  const auto num = [this](const char* name, long double v) {
    if (auto* e = findChild<TNumericEdit*>(QLatin1String(name))) e->SetValue(v);
  };
  const auto combo = [this](const char* name, int index) {
    if (auto* c = findChild<QComboBox*>(QLatin1String(name))) c->setCurrentIndex(index);
  };
  const auto check = [this](const char* name, bool on) {
    if (auto* c = findChild<QCheckBox*>(QLatin1String(name))) c->setChecked(on);
  };
  fillLimitBoxes();
  combo("cb__ProjectType", p->ProjectType());
  laSRECalc->setText(FloatToStrDot(p->sre()));
  num("edBLS", p->BLSStored());
  num("enLCAexcavHeight", p->ExcavHeight);
  num("enLCAexcavLength", p->ExcavLength);
  num("enLCAexcavWidth", p->ExcavWidth);
  num("enPVAutoConso", p->PVAutoConso);
  combo("cb__PVAutoConsoMode", p->PVAutoConsoMode);
  combo("cb__PVEfficiencyData", p->PVEfficiencyData);
  combo("cbLCAexcavMachine", p->ExcavMachineStored);
  // A stored mode other than 1 selects the first button, so a stored 2, for example, appears as
  // computed volumes. The project's value is not corrected by this.
  checkId(FExcavMode, p->ExcavModeStored == 1 ? 1 : 0);
  num("enLCAexcavVolume", p->ExcavVolume);
  num("enLCAExcavBackfill", p->ExcavBackfill);
  num("enLCAexcavDistance", p->ExcavDistance);
  num("enLCAexcavDensity", p->ExcavDensity);
  combo("cbLCAexcavVehicle", p->ExcavVehicle);
  QStringList unreadable;
  // Reloads the data set lists as well as the tables, since a row shows the name of its data set.
  // The loop after it parses the three texts once more, only to collect the entries that cannot be
  // read.
  RefreshPrepWorks();
  for (const QString* text : {&p->PrepWorkPiles, &p->PrepWorkShoring, &p->PrepWorkWaterPumping})
    PrepWorkTextToRows(*text, &unreadable);
  laPrepWorkUnreadable->setText(
      unreadable.isEmpty() ? QString()
                           : translated("PrepWorkUnreadable", "Entrées illisibles, non comptées : ") +
                                 unreadable.join(QStringLiteral(", ")));

  checkId(rg__QuickCalc, o.useQuickCalc ? 1 : 0);
  checkId(FIntWallType, q.intWallType);
  checkId(FNoise, q.intWallNoiseProtect);
  checkId(FIntWallDegree, q.intWallDegree);
  num("enLCAQuickintWallAvgHeight", q.intWallAvgHeight);
  checkId(rg__LCAQuickintFloorType, q.intFloorType);
  num("enLCAQuickIntFloorAreaAgNH", q.floorAreaAgainstNH);
  // Needs the floor type button to be set already only for appearance; the list itself is built
  // from the project. It may also correct the stored thickness when the quick calculation is on.
  FillIntFloorThickness();
  num("enLCAQuickNHFloorArea", p->catFloorArea(0));
  num("enLCAQuickNhFloorNb", q.nhFloorNb);
  num("enLCAQuickSTCarea", q.stcArea);
  num("enLCAQuickPVArea", q.pvArea);
  check("ck__LCAquickUseBHE", q.useBHE);
  const TLCAQuickRenovTechnical& r = q.renovTechnical;
  check("ck__LCAquickRenovProd", r.renovHeatProd);
  check("ck__LCAquickRenovDist", r.renovHeatDist);
  check("ck__LCARenDiffusion", r.renovHeatDiff);
  check("ck__LCAquickRenovVentilEvac", r.renovVentilEvac);
  check("ck__LCAquickRenovVentilStd", r.renovVentilStd);
  check("ck__LCAquickRenovVentilCanadian", r.renovVentilCanadian);
  check("ck__LCAquickRenovSanitary", r.renovSanitary);
  check("ck__LCARenElect", r.renovElectrical);
  num("enLCAQuickUgFloorArea", q.ugFloorArea);
  num("enLCAQuickUgFloorNb", q.ugFloorNb);
  checkId(rg__ECORenDeg, q.renovationType);

  // Each change of an item's text or background emits cellChanged; onAreaCell() ignores these
  // because of the flag. The background is reset so that a red mark left by an unreadable entry
  // vanishes once the stored area is shown again.
  for (int r2 = 0; r2 < kCategoryCount; ++r2) {
    gdAffectations->item(r2, 1)->setText(categoryName(r2));
    gdAffectations->item(r2, kAreaColumn)->setText(FloatToStrDot(p->catFloorArea(r2)));
    gdAffectations->item(r2, kAreaColumn)->setBackground(QBrush());
  }

  // The hidden LCA options menu of the window.
  if (auto* a = window()->findChild<QAction*>(QStringLiteral("me__UseLoss"))) a->setChecked(o.useLoss);
  int t = 0;
  // The names have to stay in the order of the transport type's values: with a stored value of 1
  // it is the second action that gets checked.
  for (const char* name : {"me__TransportNone", "me__TransportStd", "me__TransportUser"})
    if (auto* a = window()->findChild<QAction*>(QLatin1String(name)))
      a->setChecked(int(o.useTransport) == t++);
  check("ck__UseAllZones", o.useAllZones);
  check("ck__IsHabitPrescripOccup", o.is2040OccupPrecrip);
  check("ck__IsFoodShop", o.is2040FoodShop);
  check("ck__UseLoss", o.useLoss);
  // What is shown depends on the norm. If it does not count transports, the box shows entry 0, and
  // if it leaves no choice of replacement mode, the norm's own default is selected in place of the
  // stored mode.
  const TLCANorm norm = p->LCACalcNorm();
  combo("cb__UseTransport", NormSwitch(norm, TNormSwitch::countTransport) ? int(o.useTransport) : 0);
  checkId(FNbRepl,
          NormSwitch(norm, TNormSwitch::userReplacementMode) ? o.nbReplType : GetDefaultNbReplType(norm));
  if (auto* e = findChild<QLineEdit*>(QStringLiteral("edLuxPassNummer"))) e->setText(p->LenozExpertNr);
  // A date edit ignores an invalid date and would keep showing the previous project's, so a fixed
  // early date stands for "not set". The fill flag prevents this substitute from being stored.
  edDateLenoz->setDate(p->LenozDate.isValid() ? p->LenozDate : QDate(1899, 12, 30));
  check("ck__LCAIsManuf", o.useDataManuf);
  check("ck__LCAisUser", o.useDataUser);
  combo("cbLCACoffrage", o.coffrage);
  combo("cbLCALifespanMode", o.lifespanMode);
  combo("cbLCASmallBuilding", o.smallBuilding);
}

void TtsProject::FillIntFloorThickness() {
  TOrmaProject* p = project();
  if (!p) return;
  // The flag is raised only around rebuilding the list, as clearing it and adding the first entry
  // both change the index and would store a thickness the user did not choose.
  const bool was = FFilling;
  FFilling = true;
  TQuickParams& q = p->LCACalcOpts().quickParams;
  cbIntFloorThickness->clear();
  for (const TChoiceEntry& e : IntFloorThicknessChoices(q.intFloorType))
    cbIntFloorThickness->addItem(e.text, e.value);
  // Gives the stored thickness if the floor type offers it, otherwise one that it does offer. The
  // box is set to this value by its data, so the list and the quick estimate agree on it.
  const TLCAIntFloorThickness offered = OfferedFloorThickness(q.intFloorType, q.intFloorThickness);
  setComboByData(cbIntFloorThickness, offered);
  FFilling = was;
  // A thickness the floor type does not offer becomes the type's first. When the quick calculation counts
  // it, that is a change of the project: marked modified and saved, never done silently. Otherwise the
  // project keeps its value until the user chooses.
  if (offered != q.intFloorThickness && p->LCACalcOpts().useQuickCalc) {
    // Written directly and not through writeBack(), which does nothing during a fill, where this
    // correction has to work too. No recalculation is started here; the floor type's handler does
    // that itself after calling this method.
    q.intFloorThickness = offered;
    p->SetModified();
  }
}

void TtsProject::FillPrepWorkTypes() {
  // Cleared before anything else, so that without LCA data the lists are empty and the type column
  // falls back to plain typing instead of offering data sets of an earlier version.
  FPrepWorkTypes.clear();
  TdmLCA* lca = dmLCA();
  if (!lca) return;
  TdmTharmel* dm = currentDataModule();
  // The data set names are read in the active language of the dictionary, or in French when there
  // is no dictionary.
  const TLCALang lang(dm && dm->dico() ? dm->dico()->ActiveLang() : int(TLCALang::French));
  // Categories of the LCA data: 37 shoring, 38 piles, 39 water pumping.
  for (const auto& [table, category] :
       {std::pair{taLCAShoring, "37"}, std::pair{taLCAPiles, "38"}, std::pair{taLCAWaterPumping, "39"}}) {
    // The two fields are defined in the order in which they are read below: column 0 is the
    // identifier, column 1 the name. A fresh table is used for each category, so no rows carry
    // over.
    TMemTable types;
    types.addFieldDef(QStringLiteral("id"), TFieldType::String, 50);
    types.addFieldDef(QStringLiteral("name"), TFieldType::String, 255);
    lca->FillMaterialDataset(&types, QLatin1String(category), lang);
    QList<QPair<QString, QString>>& list = FPrepWorkTypes[table];
    for (int r = 0; r < types.totalRecordCount(); ++r)
      list.append({types.rawValue(r, 0).toString(), types.rawValue(r, 1).toString()});
  }
}

void TtsProject::RefreshPrepWorks() {
  TOrmaProject* p = project();
  // The lists are renewed even without a project. With one, they must be ready before the tables
  // are filled, because that step replaces identifiers by names.
  FillPrepWorkTypes();
  if (!p) return;
  fillPrepWorkTable(taLCAPiles, p->PrepWorkPiles);
  fillPrepWorkTable(taLCAShoring, p->PrepWorkShoring);
  fillPrepWorkTable(taLCAWaterPumping, p->PrepWorkWaterPumping);
}

void TtsProject::fillPrepWorkTable(QTableWidget* table, const QString& text) {
  // Each setItem() would emit cellChanged, and the handler would then save the half-filled table
  // over the stored text. Blocking the table's own signals prevents that, while the model still
  // informs the view.
  const QSignalBlocker block(table);
  table->setRowCount(0);
  const QList<QPair<QString, QString>> types = prepWorkTypes(table);
  for (const TPrepWorkRow& row : PrepWorkTextToRows(text)) {
    const int r = table->rowCount();
    table->insertRow(r);
    // The data set's name when it is one of the kind's, else its identifier as stored.
    QString name = row.type;
    for (const auto& [id, caption] : types)
      if (id.compare(row.type, Qt::CaseInsensitive) == 0) name = caption;
    auto* type = new QTableWidgetItem(name);
    // The identifier is kept exactly as stored, even where the cell shows a name. When the table
    // is written back, prepWorkTypeId() returns this value, so a mere display name never gets into
    // the project's text.
    type->setData(kPrepWorkIdRole, row.type);
    type->setToolTip(row.type);
    table->setItem(r, 0, type);
    table->setItem(r, 1, new QTableWidgetItem(FormatDisplayDigits(row.quantity, 12)));
  }
}

void TtsProject::fillStations(const QString& country) {
  TdmTharmel* dm = currentDataModule();
  // Clearing the box and adding its first entry both change the index and would run onStation().
  // Callers therefore have to raise FFilling first, and they set the selection afterwards.
  cbStation->clear();
  if (!dm) return;
  QStringList names;
  QList<TMeteo*> stations;
  dm->FillMeteoStationsOf(country, names, stations);
  // Names and stations are parallel lists. A station outside Switzerland appears as its name
  // followed by the data reference in brackets, a Swiss one as its name alone; the country code is
  // compared without regard to case or surrounding blanks.
  for (int i = 0; i < stations.size(); ++i) {
    QString text = names.value(i);
    // A foreign station's name is followed by the reference of its data (the Swiss ones share theirs).
    if (country.trimmed().compare(QLatin1String("CH"), Qt::CaseInsensitive) != 0)
      text += QStringLiteral(" (") + METReferencesDisplayText(stations[i]->HumReference()) + QLatin1Char(')');
    // The entry holds the station's identifier: the station dialog may free a station while it is listed.
    cbStation->addItem(text, stations[i]->MeteoId());
  }
}

// Turns a position in the list into a station by way of the stored identifier. Null means no data
// module, a position outside the list, or a station that no longer exists; callers have to handle
// all three.
TMeteo* TtsProject::stationAt(int index) const {
  TdmTharmel* dm = currentDataModule();
  if (!dm || index < 0 || index >= cbStation->count()) return nullptr;
  return dm->GetMeteoById(cbStation->itemData(index).toString());
}

void TtsProject::StationListChanged() {
  if (!project()) return;
  // fillPHBOptions() does not raise the flag itself, so it is done here. The station boxes are
  // rebuilt from the project's options, which stay unchanged; the page state then renews the
  // altitude and reference labels.
  const bool was = FFilling;
  FFilling = true;
  fillPHBOptions();
  FFilling = was;
  UpdateProjectPageState();
}

void TtsProject::fillPHBOptions() {
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = project();
  if (!dm || !p) return;
  // Expects FFilling to be raised by the caller, because rebuilding the country and station boxes
  // changes their index several times. Such a change would otherwise replace the project's
  // station.
  const TOrmaCalcOptions& o = p->calcoptions();
  checkId(rg__OrmaNorm, o.NormForCalc);
  cb__OrmaNormVersion->setCurrentIndex(o.NormVersion);
  cbMeteoCountry->clear();
  cbMeteoCountry->addItems(dm->MeteoCountries());
  if (o.meteo) {
    // The country is matched as a whole text but without regard to case. The station list is then
    // built for the country found, and the station is selected by its identifier; if it is not
    // listed, the box stays without a selection.
    cbMeteoCountry->setCurrentIndex(cbMeteoCountry->findText(o.meteo->Country(), Qt::MatchFixedString));
    fillStations(cbMeteoCountry->currentText());
    cbStation->setCurrentIndex(cbStation->findData(o.meteo->MeteoId()));
  } else {
    // A project without station shows none: the list's first station would look chosen while the
    // calculation has no climate.
    cbMeteoCountry->setCurrentIndex(-1);
    cbStation->clear();
  }
  enAltitude->SetValue(o.BldAltitude);
  ck__ChangeMeteoFromAltitude->setChecked(o.CorrectMeteoWithAlt);
}

void TtsProject::FillGroupsTable() {
  TOrmaProject* p = project();
  if (!p) return;
  const bool was = FFilling;
  // Signals are blocked as well as the flag raised, so neither the rename handler nor the
  // selection handler reacts to the rebuild. Callers have to refresh the summary themselves
  // afterwards.
  FFilling = true;
  const QSignalBlocker block(dgGroups);
  dgGroups->setRowCount(0);
  const TTranslateProc translate = dicoTranslator();
  for (int i = 0; i < p->GroupsCount(); ++i) {
    TOrmaGroup* g = p->Groups(i);
    const TSituationTexts texts = SituationTexts(g->calcoptions(), translate);
    dgGroups->insertRow(i);
    auto* name = new QTableWidgetItem(g->name());
    // The identifier kept here is how the other methods find the situation of a row. Two
    // situations with the same name stay distinct, and a rename does not break the link.
    name->setData(Qt::UserRole, g->GUId());
    dgGroups->setItem(i, 0, name);
    // The surface resistances of the U-value under the situation's options.
    long double rsi = 0, rse = 0;
    GetCalcOptionsSurfResistances(g->calcoptions(), false, SurfPurposeUValue, rsi, rse);
    int col = 1;
    for (const QString& t :
         {texts.situation, FormatDisplayDigits(double(rsi), kResistanceDigits),
          FormatDisplayDigits(double(rse), kResistanceDigits), texts.interior, texts.exterior}) {
      auto* item = new QTableWidgetItem(t);
      // Removes only the editable flag, so the cell can still be selected. The name cell keeps its
      // default flags, since typing there renames the situation.
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      dgGroups->setItem(i, col++, item);
    }
  }
  // The rebuild loses the former selection and falls back to the first row. Callers that want
  // another row, after adding or editing, select it again themselves.
  if (dgGroups->rowCount() > 0) dgGroups->setCurrentCell(0, 0);
  FFilling = was;
}

void TtsProject::ShowGroupSummary() {
  TOrmaProject* p = project();
  if (!p) return;
  // Without a current row there is no item to ask for an identifier. An empty table or an
  // identifier the project no longer knows both lead to an empty summary instead of a stale one.
  QTableWidgetItem* item = dgGroups->currentRow() >= 0 ? dgGroups->item(dgGroups->currentRow(), 0) : nullptr;
  TOrmaGroup* g = item ? p->GetGroupById(item->data(Qt::UserRole).toString()) : nullptr;
  if (!g) {
    htmlGroup->clear();
    return;
  }
  // The summary escapes every text, the situation's name included.
  htmlGroup->setHtml(CalcOptionsToHTML(g->name(), QString(), g->calcoptions(), 1, true));
}

// Describes the options of the project itself, not those of the selected situation, which is what
// ShowGroupSummary() displays. The result is empty without a data module or project.
QString TtsProject::GetCalcOptionsSummary() const {
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = project();
  if (!dm || !p) return QString();
  return CalcOptionsToHTML(
      dm->TranslateNM(QStringLiteral("OrmaOptions"), QStringLiteral("Options pour le calcul")), QString(),
      p->calcoptions(), 1, true);
}

bool TtsProject::eventFilter(QObject* watched, QEvent* event) {
  if (watched == htmlGroup->viewport() && event->type() == QEvent::MouseButtonDblClick && project()) {
    QApplication::clipboard()->setText(GetCalcOptionsSummary());
    // Reporting the event as handled keeps it from the browser, which would otherwise select the
    // word under the pointer. Other events, and double clicks without a project, take the normal
    // way.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TtsProject::UpdateProjectPageState() {
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = project();
  if (!dm || !p) return;
  // The leading "::" calls the free function; without it the name would refer to this method. The
  // rules for what is enabled or visible are worked out there from plain input, and this method
  // only applies the outcome to the controls.
  const TProjectPageState s =
      ::UpdateProjectPageState(ProjectPageInputOf(*p, dm->LCAGetDataVersion(), dm->LCAIsQuickCalc()));
  ApplyControlStates(this, s.controls);
  laSRECalc->setText(FloatToStrDot(p->sre()));
  // Shows the default study period next to the editable one, so the user can compare the two.
  laBLS->setText(QString::number(s.defaultStudyPeriod));
  pcExcav->setCurrentIndex(s.excavPage);
  switch (s.zonesNote) {
    // The translated text is an HTML list fragment, but the label shows it as plain lines, so each
    // "<li>" becomes a dash: "<li>A<li>B" turns into "-A-B".
    case TProjectPageState::znMeco:
      laBldMecoZones->setText(
          translated("OnlyMecoZones", "meco").replace(QLatin1String("<li>"), QLatin1String("-")));
      break;
    case TProjectPageState::zn2040:
      laBldMecoZones->setText(translated("Only2040Zones", "2040"));
      break;
    default:
      laBldMecoZones->clear();
  }
  // The end of validity is ten years later, less two days: 15 March 2020 gives 13 March 2030,
  // written in the locale's short format. An unset date leaves the field empty.
  const QDate lenoz = p->LenozDate;
  edDateLenozValid->setText(
      lenoz.isValid() ? QLocale().toString(lenoz.addYears(10).addDays(-2), QLocale::ShortFormat) : QString());
  switch (p->LCACalcOpts().quickParams.renovationType) {
    case renov_a:
      meCommECO->setText(translated("MemoEcoLight", "Légère"));
      break;
    case renov_b:
      meCommECO->setText(translated("MemoEcoMedium", "Moyen"));
      break;
    case renov_c:
      meCommECO->setText(translated("MemoEcoHight", "Lourde"));
      break;
    default:
      meCommECO->clear();
  }
  const TOrmaCalcOptions& o = p->calcoptions();
  // Both labels describe the chosen station and are emptied when the project has none, so no
  // details of an earlier station remain.
  laAltitude->setText(o.meteo ? METAltitudeDisplayText(o.meteo->Altitude()) : QString());
  laReference->setText(o.meteo ? METReferencesDisplayText(o.meteo->HumReference()) : QString());
}

// ---------------------------------------------------------------------------------------------------------
// Write-back side

void TtsProject::LCAParamsChange(QComboBox* limitsBox) {
  // Shared handler for the LCA options. It stores what the controls show at this moment, not just
  // the one that changed, so it must not run before they are all filled. A null argument means
  // that the change did not come from a limit box.
  TOrmaProject* p = project();
  if (filling() || !p) return;
  // The limit boxes (here, on the home page and on the building LCA page) show the same choice.
  if (limitsBox) {
    const int value = limitsBox->currentData().toInt();
    // The threshold is taken from the entry's data, and only if an entry is selected. With no
    // selection the stored threshold is kept, since the missing data would read as 0.
    if (limitsBox->currentIndex() >= 0) p->LCACalcOpts().threshold = TLCAThreshold(value);
    for (const char* name : {"cbLimits", "cbLimits__1", "cbLimits__2"})
      for (QComboBox* other : window()->findChildren<QComboBox*>(QLatin1String(name))) {
        if (other == limitsBox) continue;
        // The boxes are set by position, which supposes that they list the same thresholds in the
        // same order. Their signals are blocked so that copying the choice does not start another
        // round of handlers.
        const QSignalBlocker block(other);
        other->setCurrentIndex(limitsBox->currentIndex());
      }
  }
  writeBack(
      [this](TOrmaProject& q) {
        TLCACalcOptions& o = q.LCACalcOpts();
        o.useLoss = ck__UseLoss->isChecked();
        // An empty selection gives index -1; the lower bound turns it into 0, so the cast always
        // receives a valid position. The same is done for the other boxes below.
        o.useTransport = TLCATransportType(std::max(0, cb__UseTransport->currentIndex()));
        o.useAllZones = ck__UseAllZones->isChecked();
        // Anything but the two other modes, including no checked button at all (-1), is stored as
        // nrRound.
        o.nbReplType = FNbRepl->checkedId() == nrFrac       ? nrFrac
                       : FNbRepl->checkedId() == nrRoundSup ? nrRoundSup
                                                            : nrRound;
        o.is2040OccupPrecrip = ck__IsHabitPrescripOccup->isChecked();
        o.is2040FoodShop = ck__IsFoodShop->isChecked();
        o.coffrage = TLCACoffrage(std::max(0, cbLCACoffrage->currentIndex()));
        o.lifespanMode = TLCALifespanMode(std::max(0, cbLCALifespanMode->currentIndex()));
        o.smallBuilding = TLCASmallBuilding(std::max(0, cbLCASmallBuilding->currentIndex()));
      },
      kRecalc);
  // Switching one option can change which other controls are available, so the page state follows
  // after the values are stored.
  UpdateProjectPageState();
}

void TtsProject::menuUseLoss(bool on) {
  // The menu changes the project first, and the page is then reloaded from it, which brings the
  // check box in line with the menu. The test is repeated because during a fill writeBack() has
  // stored nothing and another reload would be pointless.
  writeBack([on](TOrmaProject& p) { p.LCACalcOpts().useLoss = on; }, kRecalc);
  if (!filling()) FillLCAOptionsPage();
}

void TtsProject::menuTransport(int transport) {
  // The number is cast directly to the transport type, so callers have to pass one of its values.
  writeBack([transport](TOrmaProject& p) { p.LCACalcOpts().useTransport = TLCATransportType(transport); },
            kRecalc);
  if (!filling()) FillLCAOptionsPage();
}

void TtsProject::onCalcVersion(int calcVersion) {
  TOrmaProject* p = project();
  if (filling() || !p || calcVersion < 0) return;
  p->SetLCACalcVersion(TLCACalcVersion(calcVersion));
  // The hook lets the home page pick a data version that suits the new calculation version. It has
  // to run before the version is read below; onDataVersion() then connects the data, marks the
  // project as modified and recalculates.
  if (FHooks.calcVersionChanged) FHooks.calcVersionChanged();
  // The data version the home page selected for the new calculation version (the one the LCA data is
  // connected with), not the one shown before.
  TdmTharmel* dm = currentDataModule();
  onDataVersion(dm ? int(dm->LCAGetDataVersion()) : int(p->LCACalcOpts().dataVersion));
}

void TtsProject::onDataVersion(int dataVersion) {
  TOrmaProject* p = project();
  if (filling() || !p || dataVersion < 0) return;
  p->LCACalcOpts().dataVersion = TLCADataVersion(dataVersion);
  // A connection that fails is told by the data module; the version stays chosen and the user's other
  // edits stay as they are, so nothing is lost and the choice can be changed again.
  const bool connected = !FHooks.connectLCA || FHooks.connectLCA();
  // Data set lists belong to a data version, so they are reloaded after connecting. Done earlier,
  // the tables would show names from the previous data.
  RefreshPrepWorks();
  p->SetModified();
  if (!connected && FHooks.statusMessage)
    FHooks.statusMessage(TStatusSentence::Said([] {
      return translated("LCAConnectFailed",
                        "Les données de référence ACV n'ont pas pu être chargées complètement. Les "
                        "résultats ACV ne sont pas calculés avec ces données.");
    }));
  UpdateProjectPageState();
  // Skipped after a failed connection, in which case the status message tells the user that the
  // results are not calculated with these data.
  if (connected && FHooks.recalc) FHooks.recalc();
}

void TtsProject::onAreaCell(int row, int column) {
  TOrmaProject* p = project();
  // Only the area column holds input. The row number is also the category number, so it is checked
  // against the number of categories before it is used to store an area.
  if (filling() || !p || column != kAreaColumn || row < 0 || row >= kCategoryCount) return;
  QTableWidgetItem* item = gdAffectations->item(row, column);
  if (!item) return;
  double area = 0;
  // Setting the background counts as a cell change as well; without the blocker the handler would
  // call itself.
  const QSignalBlocker block(gdAffectations);
  // "12,5" and "12.5" both read; a cell that does not read (a sign or an exponent included: an area is never
  // negative) is shown in red and not stored.
  if (!ReadTypedUnsignedNumber(item->text(), area)) {
    item->setBackground(QColor(0xFF, 0xC0, 0xC0));
    return;
  }
  item->setBackground(QBrush());
  writeBack([&](TOrmaProject& q) { q.setCatFloorArea(row, area); }, kRecalc);
  // The reference area depends on the category areas, so its label is renewed after the new area
  // has been stored.
  laSRECalc->setText(FloatToStrDot(p->sre()));
  UpdateProjectPageState();
}

void TtsProject::onPrepWorkChanged(QTableWidget* table) {
  TOrmaProject* p = project();
  if (filling() || !p) return;
  QList<TPrepWorkRow> rows;
  bool allRead = true;
  // Marking cells red or normal would emit cellChanged again and lead back into this method.
  const QSignalBlocker block(table);
  for (int r = 0; r < table->rowCount(); ++r) {
    const QString type = prepWorkTypeId(table->item(r, 0));
    QTableWidgetItem* quantity = table->item(r, 1);
    if (type.isEmpty()) continue;  // a row being typed
    double q = 0;
    // A length, area or volume: no sign, so a negative quantity is never stored.
    if (!quantity || !ReadTypedUnsignedNumber(quantity->text(), q)) {
      if (quantity) quantity->setBackground(QColor(0xFF, 0xC0, 0xC0));
      // The loop goes on after a bad cell so that all unreadable quantities are marked in one
      // pass. A row with a type but no quantity yet also counts as unread, so the stored text
      // waits until it is complete.
      allRead = false;
      continue;
    }
    quantity->setBackground(QBrush());
    rows.append({type, q});
  }
  // Nothing is written while a quantity does not read: the stored text keeps the last readable table.
  if (!allRead) return;
  const QString text = PrepWorkRowsToText(rows);
  writeBack(
      [&](TOrmaProject& q) {
        // The table identifies the project text to replace; exactly one of the three comparisons
        // applies.
        if (table == taLCAPiles) q.PrepWorkPiles = text;
        if (table == taLCAShoring) q.PrepWorkShoring = text;
        if (table == taLCAWaterPumping) q.PrepWorkWaterPumping = text;
      },
      afModified);
}

void TtsProject::onMeteoCountry() {
  TOrmaProject* p = project();
  if (filling() || !p) return;
  {
    const bool was = FFilling;
    // The list is rebuilt and its first station selected with the flag raised, so onStation()
    // stays quiet and the choice is stored once, below.
    FFilling = true;
    fillStations(cbMeteoCountry->currentText());
    if (cbStation->count() > 0) cbStation->setCurrentIndex(0);
    FFilling = was;
  }
  writeBack(
      [this](TOrmaProject& q) {
        // Position 0 is the entry just selected above. If the country has no stations, or the
        // station cannot be found, the options keep their former climate.
        TMeteo* first = stationAt(0);
        if (!first) return;
        TOrmaCalcOptions o = q.calcoptions();
        first->FillOrmaOptions(o);
        q.setCalcoptions(o);
      },
      afModified | afOptionsView);
  // FillOrmaOptions() works on the options as a whole, so the altitude field is read again from
  // the project. The flag prevents this from being taken as an altitude typed by the user.
  const bool was = FFilling;
  FFilling = true;
  enAltitude->SetValue(p->calcoptions().BldAltitude);
  FFilling = was;
}

void TtsProject::onStation() {
  TOrmaProject* p = project();
  if (filling() || !p) return;
  // Resolved before the write, so that a vanished station can be told apart from an empty
  // selection: the first has a valid index but no station.
  TMeteo* station = stationAt(cbStation->currentIndex());
  // An entry whose station has left the list: the page shows the list as it is now.
  if (!station && cbStation->currentIndex() >= 0) {
    StationListChanged();
    return;
  }
  writeBack(
      [station](TOrmaProject& q) {
        if (!station) return;
        TOrmaCalcOptions o = q.calcoptions();
        station->FillOrmaOptions(o);
        q.setCalcoptions(o);
      },
      afModified | afOptionsView);
  // The altitude field is refreshed only while the options mark the altitude as the station's own.
  // An altitude the user typed is left in the field as it stands.
  if (p->calcoptions().DefaultAltitude) {
    const bool was = FFilling;
    FFilling = true;
    enAltitude->SetValue(p->calcoptions().BldAltitude);
    FFilling = was;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Situations

void TtsProject::bbSitu__AddClick() {
  TOrmaProject* p = project();
  if (!p) return;
  TOrmaGroup* g = p->AddGroup(true);
  FillGroupsTable();
  // Rebuilding the table has selected the first row, so the new situation is looked up by its
  // identifier and made current.
  for (int r = 0; r < dgGroups->rowCount(); ++r)
    if (dgGroups->item(r, 0)->data(Qt::UserRole).toString() == g->GUId()) dgGroups->setCurrentCell(r, 0);
  // Called explicitly because selecting a cell that is already current emits nothing. With the
  // first situation of a project, row 0 was selected while signals were blocked, and the summary
  // would stay empty.
  ShowGroupSummary();
  UpdateProjectPageState();
}

void TtsProject::bbSitu__EditClick() {
  TOrmaProject* p = project();
  QTableWidgetItem* item = dgGroups->currentRow() >= 0 ? dgGroups->item(dgGroups->currentRow(), 0) : nullptr;
  TOrmaGroup* g = p && item ? p->GetGroupById(item->data(Qt::UserRole).toString()) : nullptr;
  if (!g || !FHooks.editCalcOptionsNamed) return;
  // The dialog works on copies of the options and the name. Cancelling it leaves the situation
  // exactly as it was. The condensation calculation is switched on in the copy, so it is stored
  // only if the dialog is confirmed.
  TOrmaCalcOptions options = g->calcoptions();
  options.EnableCondensationCalc = true;
  QString name = g->name();
  bool ok = false;
  // An exception from the dialog is reported in the status line and treated like a cancel, as the
  // result flag is still false. It must not escape into the Qt event loop, which does not support
  // exceptions from handlers.
  try {
    ok = FHooks.editCalcOptionsNamed(options, translated("name", "Nom"), name);
  } catch (const std::exception& e) {
    if (FHooks.statusMessage) FHooks.statusMessage(TStatusSentence::Fixed(QString::fromUtf8(e.what())));
  }
  if (ok) {
    g->setName(name);
    g->setCalcoptions(options);
    p->SetModified();
    // Remembered before the rebuild, which moves the selection to the first row. Editing neither
    // adds nor removes situations, so the same row number still belongs to the edited one.
    const int row = dgGroups->currentRow();
    FillGroupsTable();
    dgGroups->setCurrentCell(row, 0);
  }
  ShowGroupSummary();
  UpdateProjectPageState();
}

void TtsProject::bbSitu__DeleteClick() {
  TOrmaProject* p = project();
  if (!p) return;
  QTableWidgetItem* item = dgGroups->currentRow() >= 0 ? dgGroups->item(dgGroups->currentRow(), 0) : nullptr;
  // The situation is found by the identifier of the current row. Its pointer is not used after the
  // deletion; the table is rebuilt from the project's remaining situations.
  if (TOrmaGroup* g = item ? p->GetGroupById(item->data(Qt::UserRole).toString()) : nullptr) {
    p->DeleteGroup(g, true);
    FillGroupsTable();
  }
  // After a deletion this shows the first remaining situation, or clears the summary if the table
  // is now empty.
  ShowGroupSummary();
  UpdateProjectPageState();
}
