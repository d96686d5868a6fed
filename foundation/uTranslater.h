#pragma once

// Translation engine. Every text the user sees is fetched by an identifier from the translation dictionary,
// with a French default text supplied by the code. TTranslater returns the text of an identifier in the
// active language, adds every identifier it is asked for and does not know to the dictionary (with the
// default as its French text), and translates whole forms, frames and data modules from the names of their
// components: the part of a component's objectName after a double underscore is its identifier.
//
// Dictionary rows: ident (compared without regard to case), maj (time of the last change), CreateInfo
// (where the identifier was first asked for), isRTF (optional) and txt0..txt3 (French, German, English,
// Italian). The translator never owns its dictionary.
//
// This unit works on QObject trees only (QtCore): widget-specific parts (item lists, tab pages, status bars,
// the list of open windows) come from the extension TTranslaterForWidgets in foundation/gui.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TTranslater;

// A translation function: an identifier and a default text in, the text to show out. Units that know
// neither the central data module nor the engine take one from their caller, who passes the engine's
// lookup (TTranslater::TranslateNotManualProc) or a function of its own.
using TTranslateProc = std::function<QString(const QString& ident, const QString& defaultText)>;

// The text of an identifier through the routine; the default text when there is no routine.
QString TranslateOrDefault(const TTranslateProc& translate, const QString& ident, const QString& defaultText);

// ---------------------------------------------------------------------------------------------------------
// The dictionary as the translator sees it: rows with named fields (names compared without regard to case)
// and a current row. Owners adapt their memory table to it (TMemTableDico); the translator asks no more of a
// data set than this. Records are addressed by their position among all rows, whatever filter or sort order
// a view of the table shows, so that a filtered table still finds every identifier.
class TTranslaterDico {
 public:
  virtual ~TTranslaterDico() = default;
  // Index of the field with this name (case ignored), -1 when the table has none.
  virtual int FieldIndex(const QString& name) const = 0;
  // Every row held, and the value of one of them.
  virtual int RecordCount() const = 0;
  virtual QVariant RawValue(int record, int field) const = 0;
  // Appends and posts a row with the given values (field index -> value; other fields empty); returns its
  // record position.
  virtual int AppendRecord(const QHash<int, QVariant>& values) = 0;
  // The current row's value (null without a current row) and writing it (false without a current row).
  virtual QVariant CurrentValue(int field) const = 0;
  virtual bool SetCurrentValue(int field, const QVariant& value) = 0;
  // Moves whenever rows are added, removed, reordered or changed behind the translator; the translator
  // rebuilds its identifier index when it moves.
  virtual std::uint64_t ChangeStamp() const = 0;
};

class TMemTable;

// The dictionary over a memory table (fields ident, maj, CreateInfo, isRTF, txt0..txt3). Not owning.
class TMemTableDico : public TTranslaterDico {
 public:
  explicit TMemTableDico(TMemTable* table);
  ~TMemTableDico() override;
  TMemTableDico(const TMemTableDico&) = delete;
  TMemTableDico& operator=(const TMemTableDico&) = delete;

  TMemTable* Table() const { return FTable; }

  int FieldIndex(const QString& name) const override;
  int RecordCount() const override;
  QVariant RawValue(int record, int field) const override;
  int AppendRecord(const QHash<int, QVariant>& values) override;
  QVariant CurrentValue(int field) const override;
  bool SetCurrentValue(int field, const QVariant& value) override;
  std::uint64_t ChangeStamp() const override { return FStamp; }

 private:
  TMemTable* FTable;
  std::uint64_t FStamp = 1;
  QList<QMetaObject::Connection> FConnections;
};

// ---------------------------------------------------------------------------------------------------------
// An extension takes part in the translation of forms for a family of components (reports, widgets with item
// lists). Every component of a form is offered to the extensions, in the order of registration, before the
// engine's own treatment; the first that answers true has translated it.
class TTranslaterExtension {
 public:
  TTranslaterExtension(TTranslater* aTranslater, const QString& anIdentPrefix);
  virtual ~TTranslaterExtension() = default;

  // With a translator: the lookup of prefix + identifier in the active language with the extension's
  // brackets; creation information: class name + " : " + current path + " " + caller identifier. Without a
  // translator: the default text.
  virtual QString TranslateText(const QString& identifier, const QString& defaultText,
                                const QString& callerIdent, bool& isRTF);
  // The identifier carried by a component name (the engine's rule).
  virtual QString GetIdentFromName(const QString& componentName);
  // Offered every component; true when the extension has translated it and the engine must skip it.
  virtual bool TranslateThisObject(QObject* aComponent, const QString& anIdent);
  // Top-level forms this extension knows of, in their screen order (TranslateAllForms).
  virtual QList<QObject*> TopLevelForms() { return {}; }
  // The class name that appears in creation information.
  virtual QString ClassName() const { return QStringLiteral("TTranslaterExtension"); }

  TTranslater* Translater() const { return FTranslater; }
  QString IdentPrefix() const { return FIdentPrefix; }
  QString LangBracket() const { return FLangBracket; }

 protected:
  TTranslater* FTranslater;
  QString FIdentPrefix;
  QString FLangBracket;  // opening and closing bracket round the language code of an untranslated text
};

// ---------------------------------------------------------------------------------------------------------
class TTranslater {
 public:
  // Translator over aDico (not owned; may be null) with active language aLang. Joins the process-wide list
  // and makes sure that the dictionary holds the rows of the standard dialog texts.
  TTranslater(TTranslaterDico* aDico, int aLang);
  // The same over a memory table (the translator keeps its own adapter).
  TTranslater(TMemTable* aDico, int aLang);
  virtual ~TTranslater();
  TTranslater(const TTranslater&) = delete;
  TTranslater& operator=(const TTranslater&) = delete;

  // Lookup in the active language with the brackets "[" and "]".
  QString GetTranslation(const QString& ident, const QString& defaultLang, const QString& creationInfo,
                         bool& isRTF);
  // Lookup in language langId with the two given brackets.
  QString GetTranslation(const QString& ident, const QString& defaultLang, const QString& creationInfo,
                         int langId, bool& isRTF, const QString& langBracket);

  // Manual call: "manual_" + ident, creation information "Manual call from " + callerIdent. An empty ident
  // gives an empty text without lookup.
  QString Translate(const QString& ident, const QString& defaultLang, const QString& callerIdent = QString());
  QString Translate(const QString& ident, const QString& defaultLang, const QString& callerIdent,
                    bool& isRTF);
  // The identifier as given (data identifiers, names of reference data).
  QString TranslateNotManual(const QString& ident, const QString& defaultLang);
  QString TranslateNotManual(const QString& ident, const QString& defaultLang, const QString& callerIdent,
                             bool& isRTF);

  // TranslateNotManual bound to this translator, as a TTranslateProc (valid while the translator lives).
  TTranslateProc TranslateNotManualProc();

  // Form, frame and data-module translation.
  void TranslateForm(QObject* form);
  // Without the second argument the field labels of its data sets are translated too.
  void TranslateDatamodule(QObject* dm, bool TranslateAlsoDataSets = true);
  void TranslateAllForms();

  // Languages: one line per language, "code=display name", the line index being the language id.
  QStringList& Langsdef() { return FLangsdef; }
  const QStringList& Langsdef() const { return FLangsdef; }
  QString GetLangName(int LangId) const;
  QString GetLangDesc(int LangId) const;
  QString ActiveLangName() const { return GetLangName(FActiveLang); }
  QString GetActiveLangName() const { return ActiveLangName(); }
  int ActiveLang() const { return FActiveLang; }
  void SetActiveLang(int lang) { FActiveLang = lang; }
  // "txt" + langId: the field index in the dictionary, -1 when missing.
  int GetFieldOfLang(int langId) const;
  static QString FieldNameOfLang(int langId) { return QStringLiteral("txt") + QString::number(langId); }

  TTranslaterDico* Dico() const { return FDico; }
  int Identfield() const;
  int majfield() const;
  int CreateInfofield() const;
  int isRTFfield() const;

  // The ident of the dictionary's current row (empty when there is no such row or field).
  QString CurrentIdent() const;
  void SetCurrentIdent(const QString& id);
  bool IsCurrentRecordIsRTF() const;
  // Row of an identifier (case ignored), -1 when missing.
  int FindIdent(const QString& ident);

  // Appends the extension (owned from now on) and returns it; null adds nothing and returns null.
  TTranslaterExtension* AddTranslaterExtension(TTranslaterExtension* aTranslaterExt);
  const std::vector<std::unique_ptr<TTranslaterExtension>>& Extensions() const {
    return FTranslateExtensions;
  }

  bool TranslateDatasetWithoutIdent() const { return FTranslateDatasetWithoutIdent; }
  void SetTranslateDatasetWithoutIdent(bool v) { FTranslateDatasetWithoutIdent = v; }

  // The path of the component being translated (owner name, ".", component name); empty between translations.
  QString TranslatingInfo() const { return FTranslatingInfo; }

  // Colours of the dictionary editor's grid (0xRRGGBB).
  std::uint32_t DkBkg = 0xF0F0F0, LHiBkg = 0xFFFFFF, LDkBkg = 0xFFFFFF, SelFont = 0x000000,
                NorFont = 0x000000, SelColor = 0x99B4D1;

  // Opens the dictionary editor modally over this translator and its dictionary. The editor (a widget
  // library) registers itself with SetDictionaryEditor; false when none is registered.
  bool EditTranslations();
  using TDictionaryEditor = std::function<void(TTranslater& translater)>;
  // Installs the editor that EditTranslations opens (an empty function removes it).
  static void SetDictionaryEditor(TDictionaryEditor editor);

  // The identifier carried by a component name: the rest after the first "__", cut before the next "__";
  // none when there is no "__" or when the whole rest is empty or reads as a decimal integer.
  static QString GetIdentFromName(const QString& name);

  // The live translators of the process, in creation order.
  static const QList<TTranslater*>& Translaters();

  // Data modules that TranslateAllForms translates after the forms (removed when destroyed).
  static void RegisterDataModule(QObject* dm);
  static void UnregisterDataModule(QObject* dm);
  static QList<QObject*> DataModules();

  // The names of the standard dialog texts registered at construction ("rsc" + name), in order.
  static const QList<QPair<QString, QString>>& StandardDialogTexts();

 protected:
  // Treatment of one component with an identifier by the engine: hint and caption through the object's
  // properties "toolTip" and its caption property.
  virtual void TranslateComponent(QObject* comp, const QString& ident, const QString& path);
  // Field display labels of a memory table ("fld_" + field name, the current label as default); false when
  // comp is no memory table.
  virtual bool TranslateDataSet(QObject* comp, const QString& path);

 private:
  void TranslateOwned(QObject* owner, const QString& ownerName);
  void TranslateOneComponent(QObject* comp, const QString& ownerName);
  bool OfferToExtensions(QObject* comp, const QString& ident);
  void CallHook(QObject* obj, const char* name);
  void RebuildIndexIfNeeded();
  QString Untranslated(const QString& ident, int langId, const QString& langBracket) const;

  void Init();

  std::unique_ptr<TMemTableDico> FOwnAdapter;
  bool FTranslateDatasetWithoutIdent = true;
  int FActiveLang = 0;
  TTranslaterDico* FDico = nullptr;
  QString FTranslatingInfo;
  QStringList FLangsdef;
  std::vector<std::unique_ptr<TTranslaterExtension>> FTranslateExtensions;

  // Lower-case identifier -> row, rebuilt when the dictionary's change stamp moves.
  struct Index;
  std::unique_ptr<Index> FIndex;
};

// Reads and writes a text property of a QObject (caption, hint); false when it has none or fails.
bool ReadTextProperty(QObject* obj, const char* name, QString& value);
bool WriteTextProperty(QObject* obj, const char* name, const QString& value);
// The caption property of a component ("text" of labels, buttons and actions, "title" of group boxes and
// menus, "windowTitle" of forms and dock widgets); nullptr when it has none.
const char* CaptionPropertyOf(QObject* obj);
