#include "ufmTranslate.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include "uMemTable.h"
#include "uMemTableModel.h"
#include "uTranslater.h"

namespace {

constexpr int kFilterDelayMs = 350;
constexpr int kMinWidth = 400;
constexpr int kMinHeight = 375;
constexpr char kIdent[] = "ident";
constexpr char kMaj[] = "maj";
constexpr int kMajColumn = 2;  // identifier, origin, date of change, then the languages

// The post-it's text of the run: kept from one opening of the editor to the next, never stored.
QString& postitText() {
  static QString text;
  return text;
}

TfmTranslate::TEntryEditorRunner& runner() {
  static TfmTranslate::TEntryEditorRunner r;
  return r;
}

}  // namespace

void RegisterDictionaryEditor() {
  TTranslater::SetDictionaryEditor([](TTranslater& translater) {
    auto* adapter = dynamic_cast<TMemTableDico*>(translater.Dico());
    if (!adapter || !adapter->Table()) return;
    TfmTranslate form(translater, *adapter->Table());
    form.exec();
  });
}

void TfmTranslate::SetEntryEditorRunner(TEntryEditorRunner r) {
  runner() = std::move(r);
}

// ---------------------------------------------------------------------------------------------------------
// Entry editor

TfmTransEditText::TfmTransEditText(TTranslater& translater, TMemTable& dico, QWidget* parent)
    : QDialog(parent), FTranslater(translater), FDico(dico) {
  setObjectName(QStringLiteral("fmTransEditText"));
  setWindowTitle(QStringLiteral("Edit text"));
  auto* root = new QVBoxLayout(this);
  auto* identRow = new QHBoxLayout;
  identRow->addWidget(new QLabel(QStringLiteral("Identifier"), this));
  edIdent = new QLineEdit(this);
  edIdent->setObjectName(QStringLiteral("edIdent"));
  identRow->addWidget(edIdent, 1);
  root->addLayout(identRow);
  for (int i = 0; i < translater.Langsdef().size(); ++i) {
    auto* label = new QLabel(translater.GetLangDesc(i), this);
    auto* ed = new QPlainTextEdit(this);
    ed->setObjectName(QStringLiteral("edText%1").arg(i));
    ed->setTabChangesFocus(true);
    label->setBuddy(ed);
    root->addWidget(label);
    root->addWidget(ed, 1);
    editors << ed;
  }
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  root->addWidget(box);
  resize(600, 120 + 90 * int(editors.size()));
}

void TfmTransEditText::load() {
  edIdent->setText(FDico.value(QLatin1String(kIdent)).toString());
  for (int i = 0; i < editors.size(); ++i)
    editors[i]->setPlainText(FDico.value(TTranslater::FieldNameOfLang(i)).toString());
}

void TfmTransEditText::store() {
  FDico.setValue(QLatin1String(kIdent), edIdent->text().trimmed());
  for (int i = 0; i < editors.size(); ++i)
    if (FDico.hasField(TTranslater::FieldNameOfLang(i)))
      FDico.setValue(TTranslater::FieldNameOfLang(i), editors[i]->toPlainText());
}

// ---------------------------------------------------------------------------------------------------------
// Dictionary editor

TfmTranslate::TfmTranslate(TTranslater& translater, TMemTable& dico, QWidget* parent)
    : QDialog(parent), FTranslater(translater), FDico(dico) {
  setObjectName(QStringLiteral("fmTranslate"));
  setWindowTitle(QStringLiteral("Translation form"));
  setMinimumSize(kMinWidth, kMinHeight);
  auto* root = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("tbTools"));
  auto act = [&](const char* name, const QString& text, const QString& hint, auto slot) {
    QAction* a = bar->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  act("tbClose", QStringLiteral("Close"), QStringLiteral("Close and update"), [this] { accept(); });
  act("tbAdd", QStringLiteral("Add"), QStringLiteral("Add"), [this] { AddRow(); });
  act("tbDelete", QStringLiteral("Delete"), QStringLiteral("Delete current row"), [this] { DeleteRow(); });
  act("tbEdit", QStringLiteral("&Edit"), QStringLiteral("Edit current row"), [this] { EditRow(); });
  act("tbDeleteFullDuplicate", QStringLiteral("Effacer les doublons"),
      QStringLiteral("Delete full duplicate"), [this] { DeleteFullDuplicates(); });
  act("tsFindNextDuplicate", QStringLiteral("Next duplicate"), QStringLiteral("Find next duplicate"),
      [this] { FindNextDuplicate(); });
  edFilter = new QLineEdit(bar);
  edFilter->setObjectName(QStringLiteral("edFilter"));
  edFilter->setClearButtonEnabled(true);
  bar->addWidget(edFilter);
  act("tbCopy", QStringLiteral("Post-it"), QStringLiteral("Post-it"), [this] { CopyToPostit(); });
  root->addWidget(bar);
  auto* split = new QSplitter(this);
  grinfo = new QTableView(split);
  grinfo->setObjectName(QStringLiteral("grinfo"));
  grinfo->setSelectionBehavior(QAbstractItemView::SelectRows);
  grinfo->setSelectionMode(QAbstractItemView::SingleSelection);
  grinfo->setSortingEnabled(true);
  FModel = new TMemTableModel(&FDico, this);
  QStringList columns{QLatin1String(kIdent), QStringLiteral("CreateInfo"), QLatin1String(kMaj)};
  for (int i = 0; i < translater.Langsdef().size(); ++i) columns << TTranslater::FieldNameOfLang(i);
  FModel->setColumns(columns);
  FModel->setReadOnly(true);
  FModel->bindView(grinfo);
  rePostit = new QPlainTextEdit(split);
  rePostit->setObjectName(QStringLiteral("rePostit"));
  rePostit->setLineWrapMode(QPlainTextEdit::NoWrap);
  rePostit->setPlainText(postitText());
  rePostit->setVisible(!postitText().isEmpty());
  connect(rePostit, &QPlainTextEdit::textChanged, this, [this] { postitText() = rePostit->toPlainText(); });
  split->addWidget(grinfo);
  split->addWidget(rePostit);
  split->setStretchFactor(0, 4);
  root->addWidget(split, 1);
  tmFilter = new QTimer(this);
  tmFilter->setObjectName(QStringLiteral("tmFilter"));
  tmFilter->setSingleShot(true);
  tmFilter->setInterval(kFilterDelayMs);
  connect(tmFilter, &QTimer::timeout, this, [this] { setFilter(edFilter->text()); });
  connect(edFilter, &QLineEdit::textChanged, tmFilter, qOverload<>(&QTimer::start));
  connect(grinfo, &QTableView::doubleClicked, this, [this] { EditRow(); });

  // Every post while the editor is open stamps the row's date of change.
  FOldBeforePost = FDico.beforePost;
  FDico.beforePost = [](TMemTable& t) { t.setValue(QLatin1String(kMaj), QDateTime::currentDateTime()); };
  // Newest changes first; a click on a column title sorts on its field (text without regard to case).
  grinfo->sortByColumn(kMajColumn, Qt::DescendingOrder);
  FDico.first();
  resize(1000, 640);
}

TfmTranslate::~TfmTranslate() {
  FDico.beforePost = FOldBeforePost;
  FDico.setFiltered(false);
  FDico.setFilterPredicate({});
}

void TfmTranslate::setFilter(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    FDico.setFiltered(false);
    FDico.setFilterPredicate({});
    return;
  }
  QStringList fields{QLatin1String(kIdent)};
  for (int i = 0; i < FTranslater.Langsdef().size(); ++i) fields << TTranslater::FieldNameOfLang(i);
  FDico.setFilterPredicate([t, fields](const TMemTable& table, int record) {
    for (const QString& f : fields) {
      const int idx = table.fieldIndex(f);
      if (idx >= 0 && table.rawValue(record, idx).toString().contains(t, Qt::CaseInsensitive)) return true;
    }
    return false;
  });
  FDico.setFiltered(true);
}

bool TfmTranslate::editCurrent(bool inserting) {
  TfmTransEditText editor(FTranslater, FDico, this);
  if (inserting)
    FDico.append();
  else
    FDico.edit();
  editor.load();
  const bool ok = runner() ? runner()(editor) : editor.exec() == QDialog::Accepted;
  if (!ok || editor.edIdent->text().trimmed().isEmpty()) {
    FDico.cancel();
    return false;
  }
  editor.store();
  FDico.post();
  return true;
}

bool TfmTranslate::AddRow() {
  return editCurrent(true);
}

bool TfmTranslate::EditRow() {
  if (FDico.isEmpty()) return false;
  return editCurrent(false);
}

bool TfmTranslate::DeleteRow() {
  if (FDico.isEmpty()) return false;
  FDico.deleteRecord();
  return true;
}

int TfmTranslate::DeleteFullDuplicates() {
  QStringList fields{QLatin1String(kIdent)};
  for (int i = 0; i < FTranslater.Langsdef().size(); ++i) fields << TTranslater::FieldNameOfLang(i);
  QSet<QString> seen;
  int deleted = 0;
  FDico.first();
  while (!FDico.eof()) {
    QStringList key;
    for (const QString& f : fields) key << FDico.value(f).toString();
    key[0] = key[0].toLower();
    const QString k = key.join(QChar(0x1F));
    if (seen.contains(k)) {
      FDico.deleteRecord();
      ++deleted;
    } else {
      seen.insert(k);
      FDico.next();
    }
  }
  FDico.first();
  return deleted;
}

bool TfmTranslate::FindNextDuplicate() {
  QHash<QString, int> counts;
  for (int r = 0; r < FDico.recordCount(); ++r)
    ++counts[FDico.valueAt(r, FDico.fieldIndex(QLatin1String(kIdent))).toString().toLower()];
  const int from = FDico.recNo();
  for (int r = from + 1; r < FDico.recordCount(); ++r)
    if (counts.value(FDico.valueAt(r, FDico.fieldIndex(QLatin1String(kIdent))).toString().toLower()) > 1) {
      FDico.setRecNo(r);
      grinfo->selectRow(r);
      return true;
    }
  return false;
}

void TfmTranslate::CopyToPostit() {
  if (FDico.isEmpty()) return;
  QStringList parts{FDico.value(QLatin1String(kIdent)).toString()};
  for (int i = 0; i < FTranslater.Langsdef().size(); ++i)
    parts << FDico.value(TTranslater::FieldNameOfLang(i)).toString();
  rePostit->setVisible(true);
  rePostit->appendPlainText(parts.join(u'\t'));
}
