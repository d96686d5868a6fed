/*
 * Looks up interface texts in a dictionary with one row per identifier and one column per
 * language, and writes them into the captions, tool tips and field labels of Qt objects. The form
 * and data module functions walk an object tree, derive an identifier from each object name, offer
 * the component to the extensions and otherwise handle it here through GetTranslation. That
 * function finds the row through a hash index and appends a row for an unknown identifier, so
 * translating also fills the dictionary. The index is rebuilt when the dictionary's change stamp
 * or record count differs from the one it was built with. Process-wide lists keep track of the
 * translators and the registered data modules without owning them.
 */
#include "uTranslater.h"

#include "uMemTable.h"

#include <QDateTime>
#include <QHash>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPointer>
#include <QRecursiveMutex>

#include <algorithm>

namespace {

// The process-wide lists are never destroyed: translators owned by objects that live until exit (a
// module held in a static) unregister themselves after static destruction has begun.
QList<TTranslater*>& translaterList() {
  static auto* list = new QList<TTranslater*>;
  return *list;
}

QList<QPointer<QObject>>& dataModuleList() {
  // A QPointer turns null when its module is destroyed, so a module that never unregistered leaves
  // an empty entry, which the next registration or removal sweeps out.
  static auto* list = new QList<QPointer<QObject>>;
  return *list;
}

bool isDecimalInteger(const QString& text) {
  int i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  // Rejects an empty text and a sign standing alone; "12" and "-3" pass.
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

// A separate window inside a form's object tree is translated on its own, not as a component of the form.
bool isSeparateForm(QObject* obj) {
  // inherits compares class names along the meta-object chain, so this test needs no widget
  // headers.
  return obj->inherits("QDialog") || obj->inherits("QMainWindow");
}

bool isFrame(QObject* obj) {
  // Works only if the frame class carries Q_OBJECT; without it the meta-object shows the name of
  // the nearest base that does.
  return obj->inherits("TFrame");
}

}  // namespace

QString TranslateOrDefault(const TTranslateProc& translate, const QString& ident,
                           const QString& defaultText) {
  return translate ? translate(ident, defaultText) : defaultText;
}

// ---------------------------------------------------------------------------------------------------------
// TMemTableDico

TMemTableDico::TMemTableDico(TMemTable* table) : FTable(table) {
  if (!FTable) return;
  // Each reset or row change the table announces advances the stamp, so that an index built from
  // the rows can be recognised as stale.
  FConnections.append(QObject::connect(FTable, &TMemTable::tableReset, [this] { ++FStamp; }));
  FConnections.append(QObject::connect(FTable, &TMemTable::rowChanged, [this](int) { ++FStamp; }));
}

TMemTableDico::~TMemTableDico() {
  // The lambdas capture this and have no context object, so the connections would outlive the
  // adapter and count on in freed memory if they were not cut here.
  for (const auto& c : FConnections) QObject::disconnect(c);
}

int TMemTableDico::FieldIndex(const QString& name) const {
  return FTable ? FTable->fieldIndex(name) : -1;
}

int TMemTableDico::RecordCount() const {
  // A closed table counts as empty, which makes RawValue refuse every record of it.
  return FTable && FTable->isActive() ? FTable->totalRecordCount() : 0;
}

QVariant TMemTableDico::RawValue(int record, int field) const {
  // Records and fields count from 0. Anything out of range gives an invalid QVariant, which
  // callers read as an empty text or false.
  if (!FTable || record < 0 || record >= RecordCount() || field < 0 || field >= FTable->fieldCount())
    return {};
  return FTable->rawValue(record, field);
}

int TMemTableDico::AppendRecord(const QHash<int, QVariant>& values) {
  if (!FTable) return -1;
  // The row has to land in an open table, since RecordCount reports 0 for a closed one.
  if (!FTable->isActive()) FTable->open();
  // The row is as wide as the table: columns missing from values stay invalid variants, and keys
  // outside the table are dropped.
  QVariantList row(FTable->fieldCount());
  for (auto it = values.begin(); it != values.end(); ++it)
    if (it.key() >= 0 && it.key() < row.size()) row[it.key()] = it.value();
  FTable->appendRecord(row);
  ++FStamp;
  // The new record is taken to be the last one: after an append to 41 records this gives index 41.
  return FTable->totalRecordCount() - 1;
}

QVariant TMemTableDico::CurrentValue(int field) const {
  if (!FTable || !FTable->isActive() || field < 0 || field >= FTable->fieldCount()) return {};
  return FTable->value(field);
}

bool TMemTableDico::SetCurrentValue(int field, const QVariant& value) {
  if (!FTable || !FTable->isActive() || field < 0 || field >= FTable->fieldCount()) return false;
  // In Browse state the change gets its own edit and post. A record already being edited or
  // inserted only receives the value; posting or cancelling it stays with whoever opened it.
  if (FTable->state() == TDataSetState::Browse) {
    if (FTable->recNo() < 0) return false;
    FTable->edit();
    FTable->setValue(field, value);
    FTable->post();
  } else {
    FTable->setValue(field, value);
  }
  ++FStamp;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// TTranslaterExtension

TTranslaterExtension::TTranslaterExtension(TTranslater* aTranslater, const QString& anIdentPrefix)
    : FTranslater(aTranslater), FIdentPrefix(anIdentPrefix), FLangBracket(QStringLiteral("[]")) {}

QString TTranslaterExtension::TranslateText(const QString& identifier, const QString& defaultText,
                                            const QString& callerIdent, bool& isRTF) {
  // Without a translator isRTF keeps the caller's value.
  if (!FTranslater) return defaultText;
  const QString info = ClassName() + QStringLiteral(" : ") + FTranslater->TranslatingInfo() +
                       QStringLiteral(" ") + callerIdent;
  // With prefix "grid_" the identifier "name" is looked up as "grid_name". FLangBracket surrounds
  // the language name when the text is missing in the active language.
  return FTranslater->GetTranslation(FIdentPrefix + identifier, defaultText, info, FTranslater->ActiveLang(),
                                     isRTF, FLangBracket);
}

QString TTranslaterExtension::GetIdentFromName(const QString& componentName) {
  return TTranslater::GetIdentFromName(componentName);
}

// The base class claims no component, so it passes to the next extension or to the built-in
// handling. An extension that overrides this returns true to keep a component for itself.
bool TTranslaterExtension::TranslateThisObject(QObject*, const QString&) {
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// TTranslater

struct TTranslater::Index {
  // A lookup may run on a worker thread (an IFC model read aside) while the window translates: the index
  // and the identifiers appended to the dictionary are changed under this lock.
  QRecursiveMutex lock;
  // Maps the lower-case identifier to its row, which makes lookups ignore case.
  QHash<QString, int> rows;
  std::uint64_t stamp = 0;
  // Checked beside the stamp: it reveals rows added or removed without a notice.
  int rowCount = -1;
  bool valid = false;
};

const QList<QPair<QString, QString>>& TTranslater::StandardDialogTexts() {
  // Message-box captions and buttons, then the standard button texts and "Open", with the French texts the
  // program shows for them.
  static const QList<QPair<QString, QString>> texts = {
      {QStringLiteral("OK"), QStringLiteral("OK")},
      {QStringLiteral("Cancel"), QStringLiteral("Annuler")},
      {QStringLiteral("Yes"), QStringLiteral("&Oui")},
      {QStringLiteral("Warning"), QStringLiteral("Avertissement")},
      {QStringLiteral("Error"), QStringLiteral("Erreur")},
      {QStringLiteral("Information"), QStringLiteral("Information")},
      {QStringLiteral("Confirm"), QStringLiteral("Confirmation")},
      {QStringLiteral("No"), QStringLiteral("&Non")},
      {QStringLiteral("Help"), QStringLiteral("&Aide")},
      {QStringLiteral("Nohelpavailable"), QStringLiteral("Aucune aide disponible")},
      {QStringLiteral("HelpHelp"), QStringLiteral("Aide")},
      {QStringLiteral("Abort"), QStringLiteral("&Abandonner")},
      {QStringLiteral("Retry"), QStringLiteral("&Réessayer")},
      {QStringLiteral("All"), QStringLiteral("&Tous")},
      {QStringLiteral("NoToAll"), QStringLiteral("N&on pour tout")},
      {QStringLiteral("YesToAll"), QStringLiteral("Oui pour &tout")},
      {QStringLiteral("OK"), QStringLiteral("OK")},
      {QStringLiteral("Cancel"), QStringLiteral("Annuler")},
      {QStringLiteral("No"), QStringLiteral("&Non")},
      {QStringLiteral("Yes"), QStringLiteral("&Oui")},
      {QStringLiteral("Help"), QStringLiteral("&Aide")},
      {QStringLiteral("Ignore"), QStringLiteral("&Ignorer")},
      {QStringLiteral("Abort"), QStringLiteral("&Abandonner")},
      {QStringLiteral("Retry"), QStringLiteral("&Réessayer")},
      {QStringLiteral("All"), QStringLiteral("&Tous")},
      {QStringLiteral("Close"), QStringLiteral("&Fermer")},
      {QStringLiteral("Open"), QStringLiteral("&Ouvrir")},
  };
  return texts;
}

TTranslater::TTranslater(TTranslaterDico* aDico, int aLang)
    : FActiveLang(aLang), FDico(aDico), FIndex(std::make_unique<Index>()) {
  Init();
}

// FDico takes its pointer from FOwnAdapter, so the class must declare FOwnAdapter before FDico:
// members are initialised in the order of declaration, whatever the order written here. Without a
// table both stay null and lookups return the default text.
TTranslater::TTranslater(TMemTable* aDico, int aLang)
    : FOwnAdapter(aDico ? std::make_unique<TMemTableDico>(aDico) : nullptr),
      FActiveLang(aLang),
      FDico(FOwnAdapter.get()),
      FIndex(std::make_unique<Index>()) {
  Init();
}

void TTranslater::Init() {
  translaterList().append(this);
  if (FDico) {
    // Looking a text up is enough to enter it: GetTranslation appends a missing identifier such as
    // "rscCancel" with its French text. Names listed twice are simply found the second time, and
    // rows that exist already keep their texts.
    for (const auto& [name, text] : StandardDialogTexts())
      TranslateNotManual(QStringLiteral("rsc") + name, text);
  }
}

TTranslater::~TTranslater() {
  translaterList().removeOne(this);
}

const QList<TTranslater*>& TTranslater::Translaters() {
  return translaterList();
}

namespace {
TTranslater::TDictionaryEditor& dictionaryEditor() {
  static auto* editor = new TTranslater::TDictionaryEditor;
  return *editor;
}
}  // namespace

void TTranslater::SetDictionaryEditor(TDictionaryEditor editor) {
  dictionaryEditor() = std::move(editor);
}

bool TTranslater::EditTranslations() {
  const TDictionaryEditor editor = dictionaryEditor();  // a copy: the editor may replace itself
  if (!editor) return false;
  editor(*this);
  return true;
}

TTranslateProc TTranslater::TranslateNotManualProc() {
  // The procedure captures this, so it must not be called once the translator is gone.
  return [this](const QString& ident, const QString& defaultText) {
    return TranslateNotManual(ident, defaultText);
  };
}

void TTranslater::RegisterDataModule(QObject* dm) {
  if (!dm) return;
  auto& list = dataModuleList();
  list.removeAll(nullptr);
  // A module registered twice keeps one entry; otherwise TranslateAllForms would run its hooks
  // twice.
  for (const auto& p : list)
    if (p == dm) return;
  list.append(QPointer<QObject>(dm));
}

void TTranslater::UnregisterDataModule(QObject* dm) {
  auto& list = dataModuleList();
  list.removeAll(nullptr);
  list.removeIf([dm](const QPointer<QObject>& p) { return p == dm; });
}

QList<QObject*> TTranslater::DataModules() {
  QList<QObject*> result;
  for (const auto& p : dataModuleList())
    if (p) result.append(p.data());
  return result;
}

// The identifier is the part between the first "__" and the next one: "btnOk__save__2" gives
// "save". "Label1" and "lbl__12" give an empty text, which tells the callers not to translate the
// component by itself.
QString TTranslater::GetIdentFromName(const QString& name) {
  const qsizetype p = name.indexOf(QStringLiteral("__"));
  if (p < 0) return QString();
  QString rest = name.mid(p + 2);
  if (rest.isEmpty() || isDecimalInteger(rest)) return QString();
  const qsizetype q = rest.indexOf(QStringLiteral("__"));
  if (q >= 0) rest.truncate(q);
  return rest;
}

QString TTranslater::GetLangName(int LangId) const {
  // From the line "de=Deutsch" this returns "de" and GetLangDesc returns "Deutsch"; an id without
  // a line, such as 7, gives "7" in both.
  if (LangId >= 0 && LangId < FLangsdef.size()) return FLangsdef[LangId].section(u'=', 0, 0);
  return QString::number(LangId);
}

QString TTranslater::GetLangDesc(int LangId) const {
  if (LangId >= 0 && LangId < FLangsdef.size()) {
    const QString& line = FLangsdef[LangId];
    const qsizetype p = line.indexOf(u'=');
    // A line without "=" consists of the name alone, so its description is empty.
    return p < 0 ? QString() : line.mid(p + 1);
  }
  return QString::number(LangId);
}

int TTranslater::GetFieldOfLang(int langId) const {
  return FDico ? FDico->FieldIndex(FieldNameOfLang(langId)) : -1;
}

int TTranslater::Identfield() const {
  // The columns are found by name at each call, -1 meaning absent. Only "ident" is indispensable:
  // without it GetTranslation neither finds nor appends a row. The other columns are skipped when
  // missing.
  return FDico ? FDico->FieldIndex(QStringLiteral("ident")) : -1;
}
int TTranslater::majfield() const {
  return FDico ? FDico->FieldIndex(QStringLiteral("maj")) : -1;
}
int TTranslater::CreateInfofield() const {
  return FDico ? FDico->FieldIndex(QStringLiteral("CreateInfo")) : -1;
}
int TTranslater::isRTFfield() const {
  return FDico ? FDico->FieldIndex(QStringLiteral("isRTF")) : -1;
}

// Needs a dictionary and the index lock, both ensured by FindIdent. It scans all rows once and
// then answers from the hash until the stamp or the record count changes.
void TTranslater::RebuildIndexIfNeeded() {
  Index& ix = *FIndex;
  if (ix.valid && ix.stamp == FDico->ChangeStamp() && ix.rowCount == FDico->RecordCount()) return;
  ix.rows.clear();
  const int identField = Identfield();
  const int n = FDico->RecordCount();
  // Without an identifier column the index ends up valid but empty, so every lookup misses until
  // the dictionary changes.
  if (identField >= 0) {
    ix.rows.reserve(n);
    for (int r = 0; r < n; ++r) {
      const QString key = FDico->RawValue(r, identField).toString().toLower();
      if (!ix.rows.contains(key)) ix.rows.insert(key, r);  // duplicates: the first row wins
    }
  }
  ix.stamp = FDico->ChangeStamp();
  ix.rowCount = n;
  ix.valid = true;
}

// Returns the row of the identifier, compared without regard to case, or -1 when there is none.
// The row number holds only as long as the dictionary's rows do not move.
int TTranslater::FindIdent(const QString& ident) {
  if (!FDico) return -1;
  const QMutexLocker locked(&FIndex->lock);
  const QString key = ident.toLower();
  RebuildIndexIfNeeded();
  int row = FIndex->rows.value(key, -1);
  // Changes made while the table sent no notice leave the index stale: check the row, rebuild once.
  if (row >= 0 && FDico->RawValue(row, Identfield()).toString().toLower() != key) {
    // Stamp and record count may both still match here, so only clearing valid forces the rebuild.
    FIndex->valid = false;
    RebuildIndexIfNeeded();
    row = FIndex->rows.value(key, -1);
  }
  return row;
}

QString TTranslater::Untranslated(const QString& ident, int langId, const QString& langBracket) const {
  // The first character opens and the second closes: "save" in language "de" becomes "save[de]"
  // with "[]". A single character serves on both sides, so "|" gives "save|de|".
  const QChar open = langBracket.size() > 0 ? langBracket[0] : QChar(u'[');
  const QChar close = langBracket.size() > 1 ? langBracket[1] : open;
  return ident + open + GetLangName(langId) + close;
}

QString TTranslater::GetTranslation(const QString& ident, const QString& defaultLang,
                                    const QString& creationInfo, bool& isRTF) {
  return GetTranslation(ident, defaultLang, creationInfo, FActiveLang, isRTF, QStringLiteral("[]"));
}

// A known identifier gives its text in the language asked for; if that text is empty, the result
// is the marked identifier and not the default, so the gap shows on screen. An unknown one is
// appended with the default as its text of language 0. isRTF works both ways: a row that is found
// overwrites it, while a new row stores the value the caller passed in.
QString TTranslater::GetTranslation(const QString& ident, const QString& defaultLang,
                                    const QString& creationInfo, int langId, bool& isRTF,
                                    const QString& langBracket) {
  if (!FDico) return defaultLang;
  // FindIdent takes the same lock again, which the recursive mutex allows. Holding it from the
  // search to the append keeps two threads from both missing an identifier and adding it twice.
  const QMutexLocker locked(&FIndex->lock);
  const int row = FindIdent(ident);
  if (row >= 0) {
    const int rtfField = isRTFfield();
    isRTF = rtfField >= 0 ? FDico->RawValue(row, rtfField).toBool() : false;
    const int txtField = GetFieldOfLang(langId);
    const QString text = txtField >= 0 ? FDico->RawValue(row, txtField).toString() : QString();
    if (text.isEmpty()) return Untranslated(ident, langId, langBracket);
    return text;
  }
  // An empty default adds no row; otherwise each component without a tool tip would leave a
  // "_hint" row behind.
  if (defaultLang.isEmpty()) return QString();

  const int identField = Identfield();
  // Language 0 is the language of the default texts. For an unknown "open" with default "Ouvrir"
  // it returns "Ouvrir", while a language named "de" returns "open[de]". The same choice closes
  // the function after the append.
  if (identField < 0) return langId == 0 ? defaultLang : Untranslated(ident, langId, langBracket);
  QHash<int, QVariant> values;
  if (const int f = isRTFfield(); f >= 0) values.insert(f, isRTF);
  values.insert(identField, ident);
  if (const int f = majfield(); f >= 0) values.insert(f, QDateTime::currentDateTime());
  if (const int f = CreateInfofield(); f >= 0) values.insert(f, creationInfo);
  if (const int f = GetFieldOfLang(0); f >= 0) values.insert(f, defaultLang);
  const int newRow = FDico->AppendRecord(values);
  // Keep the index in step without a full rebuild.
  Index& ix = *FIndex;
  // The append has advanced the stamp. Taking over the new stamp and count makes the index count
  // as current; without this, filling a dictionary with n new identifiers would scan the whole
  // table n times.
  if (ix.valid) {
    ix.rows.insert(ident.toLower(), newRow);
    ix.stamp = FDico->ChangeStamp();
    ix.rowCount = FDico->RecordCount();
  }
  return langId == 0 ? defaultLang : Untranslated(ident, langId, langBracket);
}

QString TTranslater::Translate(const QString& ident, const QString& defaultLang, const QString& callerIdent) {
  bool isRTF = false;
  return Translate(ident, defaultLang, callerIdent, isRTF);
}

QString TTranslater::Translate(const QString& ident, const QString& defaultLang, const QString& callerIdent,
                               bool& isRTF) {
  // An empty identifier would otherwise look up the bare prefix "manual_" and could add a row for
  // it.
  if (ident.isEmpty()) return QString();
  return GetTranslation(QStringLiteral("manual_") + ident, defaultLang,
                        QStringLiteral("Manual call from ") + callerIdent, isRTF);
}

QString TTranslater::TranslateNotManual(const QString& ident, const QString& defaultLang) {
  bool isRTF = false;
  return TranslateNotManual(ident, defaultLang, QString(), isRTF);
}

QString TTranslater::TranslateNotManual(const QString& ident, const QString& defaultLang,
                                        const QString& callerIdent, bool& isRTF) {
  if (ident.isEmpty()) return QString();
  return GetTranslation(ident, defaultLang, callerIdent, isRTF);
}

QString TTranslater::CurrentIdent() const {
  const int f = Identfield();
  if (f < 0) return QString();
  // A field index of 0 or more implies a dictionary, since Identfield() returns -1 without one.
  return FDico->CurrentValue(f).toString();
}

void TTranslater::SetCurrentIdent(const QString& id) {
  const int f = Identfield();
  // A renamed identifier has to advance the change stamp, as TMemTableDico does, so that the index
  // drops the old name.
  if (f >= 0) FDico->SetCurrentValue(f, id);
}

bool TTranslater::IsCurrentRecordIsRTF() const {
  const int f = isRTFfield();
  if (f < 0) return false;
  return FDico->CurrentValue(f).toBool();
}

// Extensions are asked in the order in which they were added, so the earliest one that claims a
// component gets it. Adding null does nothing.
TTranslaterExtension* TTranslater::AddTranslaterExtension(TTranslaterExtension* aTranslaterExt) {
  if (!aTranslaterExt) return nullptr;
  FTranslateExtensions.emplace_back(aTranslaterExt);
  return aTranslaterExt;
}

// ---------------------------------------------------------------------------------------------------------
// Forms and data modules

bool ReadTextProperty(QObject* obj, const char* name, QString& value) {
  if (!obj || !name) return false;
  try {
    const QMetaObject* mo = obj->metaObject();
    // Finds only properties declared with Q_PROPERTY, not dynamic ones set at run time.
    const int idx = mo->indexOfProperty(name);
    if (idx < 0) return false;
    const QMetaProperty prop = mo->property(idx);
    // A property of the same name but another type counts as absent, and value then stays as it
    // was.
    if (!prop.isReadable() || prop.metaType().id() != QMetaType::QString) return false;
    value = prop.read(obj).toString();
    return true;
  } catch (...) {
    return false;
  }
}

bool WriteTextProperty(QObject* obj, const char* name, const QString& value) {
  if (!obj || !name) return false;
  try {
    const QMetaObject* mo = obj->metaObject();
    const int idx = mo->indexOfProperty(name);
    if (idx < 0) return false;
    const QMetaProperty prop = mo->property(idx);
    if (!prop.isWritable()) return false;
    return prop.write(obj, value);
  } catch (...) {
    return false;
  }
}

// Brings a caption into the form in which a tool tip repeats it: "&Ouvrir..." and "&Ouvrir…" both
// give "Ouvrir". The second trim removes a blank that stood before the dots.
static QString StrippedActionText(QString text) {
  text.remove(u'&');
  text = text.trimmed();
  if (text.endsWith(QStringLiteral("..."))) text.chop(3);
  if (text.endsWith(QChar(0x2026))) text.chop(1);
  return text.trimmed();
}

const char* CaptionPropertyOf(QObject* obj) {
  if (!obj) return nullptr;
  // The property is chosen by class and not by its presence: a QLineEdit has a "text" too, but
  // that is the user's input and must not be translated.
  if (obj->inherits("QLabel") || obj->inherits("QAbstractButton") || obj->inherits("QAction")) return "text";
  if (obj->inherits("QGroupBox") || obj->inherits("QMenu")) return "title";
  if (obj->inherits("QDockWidget")) return "windowTitle";
  return nullptr;
}

void TTranslater::CallHook(QObject* obj, const char* name) {
  if (!obj) return;
  // A hook is optional and must be a slot or invokable method with exactly one int parameter, the
  // active language. One declared with other parameters is not found and is skipped without
  // notice.
  const QByteArray signature = QByteArray(name) + "(int)";
  if (obj->metaObject()->indexOfMethod(signature.constData()) < 0) return;
  try {
    // The direct call finishes before this returns, so what BeforeTranslate prepares is in place
    // when the texts are read.
    QMetaObject::invokeMethod(obj, name, Qt::DirectConnection, Q_ARG(int, FActiveLang));
  } catch (...) {
    // A failing hook does not stop the translation.
  }
}

bool TTranslater::OfferToExtensions(QObject* comp, const QString& ident) {
  for (const auto& ext : FTranslateExtensions) {
    try {
      if (ext->TranslateThisObject(comp, ident)) return true;
    } catch (...) {
      // An extension that fails on a component leaves it to the next one.
    }
  }
  return false;
}

void TTranslater::TranslateComponent(QObject* comp, const QString& ident, const QString& path) {
  bool isRTF = false;
  QString value;
  // A tool tip that only repeats the caption (an action's by default, a tool button's taken from its action)
  // is no hint of its own: it follows the translated caption instead of being looked up.
  const char* captionProperty = CaptionPropertyOf(comp);
  QString caption;
  const bool hasCaption = captionProperty && ReadTextProperty(comp, captionProperty, caption);
  const bool hasTip = ReadTextProperty(comp, "toolTip", value);
  // Old tip and old caption are compared before either is rewritten. With the caption "&Ouvrir..."
  // the tip "Ouvrir" is a repetition, while "Ouvrir un projet" is looked up on its own under the
  // identifier followed by "_hint".
  const bool repeatsCaption =
      hasTip && hasCaption && !value.isEmpty() && value == StrippedActionText(caption);
  if (hasTip && !repeatsCaption) {
    isRTF = false;
    WriteTextProperty(
        comp, "toolTip",
        GetTranslation(ident + QStringLiteral("_hint"), value, path + QStringLiteral(".hint"), isRTF));
  }
  if (hasCaption) {
    isRTF = false;
    // The current caption serves as default and enters the dictionary only while the identifier is
    // unknown. On a later pass, when the caption is already a translation, the row exists and the
    // default plays no part.
    const QString translated = GetTranslation(ident, caption, path, isRTF);
    WriteTextProperty(comp, captionProperty, translated);
    // A QAction without a tool tip of its own derives one from its new text; writing it here would
    // pin it.
    if (repeatsCaption && !comp->inherits("QAction"))
      WriteTextProperty(comp, "toolTip", StrippedActionText(translated));
  }
}

bool TTranslater::TranslateDataSet(QObject* comp, const QString& path) {
  auto* table = qobject_cast<TMemTable*>(comp);
  if (!table) return false;
  // A copy of the definitions, because setDisplayName changes the table's fields while the loop
  // runs.
  const std::vector<TMemFieldDef> fields = table->fieldDefs();
  for (const TMemFieldDef& field : fields) {
    bool isRTF = false;
    // The identifier holds the field name but not the table, so fields of the same name in
    // different tables share one translation.
    const QString label = GetTranslation(QStringLiteral("fld_") + field.name, field.caption(), path, isRTF);
    if (label != field.caption()) table->setDisplayName(field.name, label);
  }
  return true;
}

void TTranslater::TranslateOneComponent(QObject* comp, const QString& ownerName) {
  const QString ident = GetIdentFromName(comp->objectName());
  const QString path = ownerName + u'.' + comp->objectName();
  // Set before the extensions are asked, since TranslateText puts it into the creation info of new
  // rows.
  FTranslatingInfo = path;
  // Extensions see components without an identifier too, so they can handle objects that the code
  // below would skip.
  if (OfferToExtensions(comp, ident)) return;
  if (qobject_cast<TMemTable*>(comp)) {
    if (FTranslateDatasetWithoutIdent || !ident.isEmpty()) TranslateDataSet(comp, path);
    return;
  }
  if (isFrame(comp)) {
    // The components of a frame get the frame's name as the start of their path, not the form's.
    if (!ident.isEmpty()) TranslateOwned(comp, comp->objectName());
    return;
  }
  if (!ident.isEmpty()) TranslateComponent(comp, ident, path);
}

// Every component below owner, depth first in the order of creation; frames and separate windows are not
// entered here (a frame with an identifier translates its own components).
void TTranslater::TranslateOwned(QObject* owner, const QString& ownerName) {
  // A copy of the child list, so children added during the loop do not disturb it; they are not
  // reached in this pass.
  const QObjectList children = owner->children();
  for (QObject* child : children) {
    if (isSeparateForm(child)) continue;
    QPointer<QObject> guard(child);
    TranslateOneComponent(child, ownerName);
    // An extension may delete the component it was offered; the guard is then null and the freed
    // object is not entered.
    if (!guard || isFrame(child)) continue;
    TranslateOwned(child, ownerName);
  }
}

void TTranslater::TranslateForm(QObject* form) {
  if (!form) return;
  CallHook(form, "BeforeTranslate");
  // The window title needs no "__" in the object name: a form named "MainForm" is looked up as
  // "MainForm_caption". Without a dictionary GetTranslation hands the title back unchanged.
  if (QString caption; ReadTextProperty(form, "windowTitle", caption)) {
    bool isRTF = false;
    WriteTextProperty(form, "windowTitle",
                      GetTranslation(form->objectName() + QStringLiteral("_caption"), caption,
                                     form->objectName() + QStringLiteral(".caption"), isRTF));
  }
  // Without a dictionary the work ends here and AfterTranslate is not called, whereas
  // TranslateDatamodule calls its closing hook in either case.
  if (!FDico) return;
  TranslateOwned(form, form->objectName());
  FTranslatingInfo.clear();
  CallHook(form, "AfterTranslate");
}

void TTranslater::TranslateDatamodule(QObject* dm, bool TranslateAlsoDataSets) {
  if (!dm) return;
  CallHook(dm, "BeforeTranslate");
  if (FDico) {
    // findChildren returns all descendants in one list, so no recursion is needed. Apart from what
    // extensions claim, only data sets are translated here; captions and tool tips are left alone.
    const QList<QObject*> components = dm->findChildren<QObject*>();
    for (QObject* comp : components) {
      const QString path = dm->objectName() + u'.' + comp->objectName();
      FTranslatingInfo = path;
      const QString ident = GetIdentFromName(comp->objectName());
      if (OfferToExtensions(comp, ident)) continue;
      if (TranslateAlsoDataSets && qobject_cast<TMemTable*>(comp) &&
          (FTranslateDatasetWithoutIdent || !ident.isEmpty()))
        TranslateDataSet(comp, path);
    }
    FTranslatingInfo.clear();
  }
  CallHook(dm, "AfterTranslate");
}

void TTranslater::TranslateAllForms() {
  QList<QObject*> forms;
  // The forms come from the extensions alone, so without an extension only data modules are
  // translated. A form reported by several extensions is kept once, so its hooks run once.
  for (const auto& ext : FTranslateExtensions)
    for (QObject* f : ext->TopLevelForms())
      if (!forms.contains(f)) forms.append(f);
  for (QObject* f : forms) TranslateForm(f);
  for (QObject* dm : DataModules()) TranslateDatamodule(dm, true);
}
