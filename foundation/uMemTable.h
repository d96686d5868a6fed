#pragma once

// TMemTable: the program's in-memory table. It holds the dictionary, the reference data, catalogues,
// result grids and report data: typed fields, rows, a current row with edit/insert/post/cancel, locate,
// filter and sort. The CSV stream format that stores such tables in files is in uMemTableCsv.h; the Qt model
// that shows a table in a view is in gui/uMemTableModel.h.
//
// Conventions
// - Field names are matched without regard to case everywhere (fieldIndex, field, locate, filter, sort).
// - Row positions (recNo, setRecNo, valueAt) are 0-based positions in the *view*: the rows that pass the
//   active filter, in the active sort order. recordCount() is the size of the view, totalRecordCount() the
//   number of rows held.
// - A value is a QVariant of the field's type (QString for string and memo, int for integer, qint64 for
//   large integer, double for float, bool for Boolean, QDateTime for date-time, QByteArray for blob); a null
//   QVariant is an empty cell. The as...() readers turn an empty cell into "", 0, false or an invalid
//   date-time.
// - Errors (unknown field, bad value, wrong state, bad filter text) raise EMemTableError with a message in
//   the program's words. A refused post (beforePost raising) leaves the table in its edit state.
//
// Typical use:
//   TMemTable t;
//   t.addFieldDef("id", TFieldType::Integer);
//   t.addFieldDef("name_fr", TFieldType::String, 255);
//   t.open();
//   t.append(); t.field("id").setAsInteger(1); t.field("name_fr").setAsString("Béton"); t.post();
//   if (t.locate("name_fr", "béton", loCaseInsensitive)) qDebug() << t.field("id").asInteger();
//   t.setFilterText("id <> 0"); t.setFiltered(true);
//   for (t.first(); !t.eof(); t.next()) { ... }

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// The error of every table operation.
class EMemTableError : public std::runtime_error {
 public:
  explicit EMemTableError(const QString& message)
      : std::runtime_error(message.toStdString()), FMessage(message) {}
  const QString& message() const { return FMessage; }

 private:
  QString FMessage;
};

enum class TFieldType { String, Integer, LargeInt, Float, Boolean, DateTime, Memo, Blob };

// String and Memo fields hold text.
inline bool IsTextFieldType(TFieldType type) {
  return type == TFieldType::String || type == TFieldType::Memo;
}

// Text form of a value as files and asString write it: numbers with '.' as decimal separator, Booleans
// trueText/falseText, date-times "yyyy-MM-ddTHH:mm:ss" (".zzz" added when there are milliseconds), blobs
// base64. A null value gives "".
QString MemValueToText(TFieldType type, const QVariant& value,
                       const QString& trueText = QStringLiteral("True"),
                       const QString& falseText = QStringLiteral("False"));
// The value of a text for a field type; an empty text (blanks only for non-text types) is null. Integers
// take decimal digits with an optional sign; Booleans "True"/"False"/"1"/"0" (case ignored) or the given
// texts; date-times the ISO forms above or a day number (day 0 = 30 December 1899, '.' decimal). Returns
// false when the text does not convert (value left null).
bool MemValueFromText(TFieldType type, const QString& text, QVariant& value,
                      const QString& trueText = QStringLiteral("True"),
                      const QString& falseText = QStringLiteral("False"));

// "string", "integer", "largeint", "float", "boolean", "datetime", "memo", "blob" (the names stored with
// field definitions in files).
QString FieldTypeName(TFieldType type);
// The type of a stored name (case ignored); false for an unknown name.
bool FieldTypeFromName(const QString& name, TFieldType& type);

struct TMemFieldDef {
  QString name;
  TFieldType type = TFieldType::String;
  int size = 0;           // characters of a string field (0 = not given); a hint only, never truncates
  bool required = false;  // post refuses an empty cell
  QString displayName;    // the caption shown in views; the name when empty

  QString caption() const { return displayName.isEmpty() ? name : displayName; }
};

// A named sort order. fields: field names separated by ';'.
struct TMemIndexDef {
  QString name;
  QString fields;
  bool caseInsensitive = false;
  bool descending = false;
  bool unique = false;  // stored with the definitions; not enforced
};

enum class TDataSetState { Inactive, Browse, Edit, Insert };

// Options of locate / lookup.
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// Options of sortOn (apply to every sort field).
enum TSortOption : unsigned { soDescending = 1, soCaseInsensitive = 2 };
using TSortOptions = unsigned;

class TMemTable;

// A handle on one field of a table: reads and writes the current row (or the edit buffer while editing).
// Cheap to copy; valid as long as the table's field list does not change.
class TMemField {
 public:
  TMemField() = default;
  TMemField(TMemTable* table, int index) : FTable(table), FIndex(index) {}

  bool isValid() const { return FTable != nullptr && FIndex >= 0; }
  int index() const { return FIndex; }
  const TMemFieldDef& def() const;
  QString name() const { return def().name; }
  TFieldType type() const { return def().type; }

  QVariant value() const;
  bool isNull() const;
  QString asString() const;  // numbers by the dot format, Booleans "True"/"False", date-times ISO
  int asInteger() const;     // raises on a text or real that is not a whole number
  qint64 asLargeInt() const;
  double asFloat() const;  // texts read with '.' as decimal separator
  bool asBoolean() const;  // texts "True"/"False"/"1"/"0" (case ignored); numbers: not 0
  QDateTime asDateTime() const;
  QByteArray asBytes() const;

  void setValue(const QVariant& v) const;  // converted to the field's type; raises when it does not convert
  void setAsString(const QString& v) const { setValue(v); }
  void setAsInteger(int v) const { setValue(v); }
  void setAsLargeInt(qint64 v) const { setValue(v); }
  void setAsFloat(double v) const { setValue(v); }
  void setAsBoolean(bool v) const { setValue(v); }
  void setAsDateTime(const QDateTime& v) const { setValue(v); }
  void clear() const { setValue(QVariant()); }

 private:
  TMemTable* FTable = nullptr;
  int FIndex = -1;
};

class TMemTable : public QObject {
  Q_OBJECT

 public:
  explicit TMemTable(QObject* parent = nullptr);
  ~TMemTable() override;

  TMemTable(const TMemTable&) = delete;
  TMemTable& operator=(const TMemTable&) = delete;

  // ---- Structure -------------------------------------------------------------------------------------
  // Field definitions are added while the table is closed (or with addField on an open table).
  void addFieldDef(const QString& name, TFieldType type, int size = 0, bool required = false);
  void addFieldDef(const TMemFieldDef& def);
  // Closes the table and removes every field and index definition.
  void clearFieldDefs();
  const std::vector<TMemFieldDef>& fieldDefs() const { return FFields; }
  int fieldCount() const { return int(FFields.size()); }
  // Index of the field (case ignored), -1 when there is none.
  int fieldIndex(const QString& name) const;
  bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
  // The field; raises "Field '<name>' not found" when there is none.
  TMemField field(const QString& name);
  TMemField field(int index);
  // The field, or an invalid handle when there is none.
  TMemField findField(const QString& name);
  void setDisplayName(const QString& fieldName, const QString& displayName);

  // Adds a field to a table that may already hold rows: every row keeps its values, the new cell is empty.
  // A pending edit is posted first. Raises when a field of that name exists.
  void addField(const QString& name, TFieldType type, int size = 0);

  void addIndexDef(const TMemIndexDef& def);
  const std::vector<TMemIndexDef>& indexDefs() const { return FIndexes; }
  // Sorts by the named index ("" = no sort order). Raises for an unknown index.
  void setIndexName(const QString& name);
  QString indexName() const { return FIndexName; }

  // Makes this table's fields and indexes those of source (closes this table first).
  void copyStructureFrom(const TMemTable& source);

  // ---- Open, close, empty ----------------------------------------------------------------------------
  // Opening a table without fields is allowed (a load may supply them).
  void open();
  // Cancels a pending edit and drops every row; the field definitions stay.
  void close();
  bool isActive() const { return FState != TDataSetState::Inactive; }
  // Deletes every row (no delete hooks); the table stays open (it is opened when closed).
  void emptyTable();

  // ---- Navigation (over the view) ---------------------------------------------------------------------
  // Moving posts a pending edit first.
  void first();
  void last();
  void next();
  void prior();
  bool bof() const { return FBof; }
  bool eof() const { return FEof; }
  bool isEmpty() const { return recordCount() == 0; }
  int recordCount() const;
  int totalRecordCount() const { return int(FRows.size()); }
  int recNo() const;           // -1 when the view is empty
  void setRecNo(int viewRow);  // clamped to the view

  // ---- Editing ---------------------------------------------------------------------------------------
  TDataSetState state() const { return FState; }
  void edit();          // the current row; raises on an empty view
  void insert();        // a new row placed before the current row
  void append();        // a new row placed after the last row
  void post();          // nothing in the browse state
  void cancel();        // nothing in the browse state
  void deleteRecord();  // the current row; an insert in progress is cancelled instead
  // Values of the current row (the edit buffer while editing); null on an empty view.
  QVariant value(int fieldIndex) const;
  QVariant value(const QString& fieldName) const;
  void setValue(int fieldIndex, const QVariant& v);
  void setValue(const QString& fieldName, const QVariant& v);
  // Values of any row of the view, without moving the current row.
  QVariant valueAt(int viewRow, int fieldIndex) const;
  // Appends one posted row from values given in field order (missing values empty); runs the post hooks.
  void appendRecord(const QVariantList& values);

  // ---- Locate ----------------------------------------------------------------------------------------
  // Finds the first row of the view whose fields (names separated by ';') equal the values and makes it
  // current. One field takes a single value; several fields take a QVariantList. A key that does not
  // convert to the field's type matches nothing. Posts a pending edit first.
  bool locate(const QString& fieldNames, const QVariant& values, TLocateOptions options = 0);
  // The view position of that row, -1 when none; the current row does not move.
  int findRow(const QString& fieldNames, const QVariant& values, TLocateOptions options = 0) const;
  // The value of resultField in that row, null when none; the current row does not move.
  QVariant lookup(const QString& fieldNames, const QVariant& values, const QString& resultField,
                  TLocateOptions options = 0) const;

  // ---- Filter ----------------------------------------------------------------------------------------
  // A filter text and a predicate may both be set; with filtered() a row must pass both.
  // Filter texts: comparisons "field op value" with op = <> != < > <= >= LIKE, joined by AND, OR, NOT
  // and parentheses (key words in any case); values are numbers, 'quoted texts' ('' for a quote), TRUE,
  // FALSE, NULL or other fields; "field IS [NOT] NULL". LIKE takes '*' or '%' for any run of characters
  // and '?' for one. An empty cell equals only '' and NULL, and is unequal to every other value. A text
  // compared with a number is compared as a number when it reads as one. Examples: "id <> 0",
  // "category='1'", "(hide <> '1') and (category = '1')", "ident like '*abc*' or txt0 like '*abc*'".
  // Raises on a syntax error or an unknown field; the previous filter then stays.
  void setFilterText(const QString& text);
  QString filterText() const { return FFilterText; }
  void setFilterPredicate(std::function<bool(const TMemTable&, int recordIndex)> predicate);
  // Text comparisons of the filter text ignore case.
  void setFilterCaseInsensitive(bool on);
  void setFiltered(bool on);
  bool filtered() const { return FFiltered; }
  // Value of a row by its physical index (0..totalRecordCount-1), for filter predicates.
  QVariant rawValue(int recordIndex, int fieldIndex) const;
  QVariant rawValue(int recordIndex, const QString& fieldName) const;

  // ---- Sort ------------------------------------------------------------------------------------------
  // Sorts the view on fields separated by ';' and keeps that order (posted rows take their place).
  // Stable: equal rows keep their physical order. Empty cells come first. An empty list removes the sort.
  void sortOn(const QString& fieldNames, TSortOptions options = 0);
  QString sortFields() const { return FSortFields; }
  // The options of the active sort order (0 without one).
  TSortOptions sortOptions() const { return FSortOptions; }

  // ---- Copy ------------------------------------------------------------------------------------------
  // Appends the rows of source (its view, in view order; every row when allRows) to this table, field
  // by field matched by name; source fields without a counterpart are skipped. No hooks run.
  void copyRowsFrom(const TMemTable& source, bool allRows = false);
  // Appends source's current row the same way, as a posted row (the post hooks run).
  void appendRowFrom(const TMemTable& source);

  // ---- Bulk changes ----------------------------------------------------------------------------------
  // Between disableControls and enableControls (nested) no signals and no afterScroll hook are sent;
  // enableControls sends one reset.
  void disableControls();
  void enableControls();
  bool controlsDisabled() const { return FDisableCount > 0; }

  // Moves whenever rows are added, removed, changed or reordered, or fields defined, added or removed (for
  // caches of callers). Stamps are unique in the process: no two tables, nor two states of one table, share
  // one.
  quint64 changeStamp() const { return FChangeStamp; }

  // ---- Hooks -----------------------------------------------------------------------------------------
  // beforePost may raise (EAbort for a silent refusal) to refuse the post; the table stays in edit.
  // onNewRecord runs after insert/append has prepared the empty buffer (set defaults there).
  std::function<void(TMemTable&)> beforePost;
  std::function<void(TMemTable&)> afterPost;
  std::function<void(TMemTable&)> onNewRecord;
  std::function<void(TMemTable&)> afterInsert;
  std::function<void(TMemTable&)> beforeDelete;
  std::function<void(TMemTable&)> afterDelete;
  std::function<void(TMemTable&)> afterCancel;
  std::function<void(TMemTable&)> afterScroll;
  std::function<void(TMemTable&)> onStateChange;

  // Internal: a parsed filter text.
  struct TFilterNode;

 signals:
  // Rows, fields, filter or order changed: views reread everything.
  void tableReset();
  // One row's values changed in place (view position).
  void rowChanged(int viewRow);
  void currentRowChanged(int viewRow);
  void stateChanged(TDataSetState state);

 private:
  friend class TMemField;
  friend class TMemTableCsv;
  friend class TMemTableFilterParser;
  struct TRecord {
    QList<QVariant> v;
    int viewPos = -1;  // position in the view, -1 when filtered out
  };

  void requireActive() const;
  void requireEditing() const;
  void checkBrowseMode();
  void setState(TDataSetState s);
  void invalidateView();
  void ensureView() const;
  void rebuildView() const;
  void scrolled();
  void notifyReset();
  void moveTo(TRecord* rec);
  QVariant convertForField(int fieldIndex, const QVariant& v) const;
  bool passesFilter(int recordIndex) const;
  std::vector<int> parseFieldList(const QString& names) const;
  int findRowImpl(const QString& fieldNames, const QVariant& values, TLocateOptions options) const;
  void buildFieldHash();
  void indexLastField();  // after a field with a new name was appended
  // Replaces every row (used by the CSV reader after it has parsed a whole file).
  void replaceRows(std::vector<QList<QVariant>>&& rows);

  std::vector<TMemFieldDef> FFields;
  QHash<QString, int> FFieldHash;            // case-folded name -> index
  QHash<QString, int> FFieldHashAsDeclared;  // name as declared -> index
  std::vector<TMemIndexDef> FIndexes;
  QString FIndexName;

  std::vector<std::unique_ptr<TRecord>> FRows;  // physical order
  mutable std::vector<TRecord*> FView;
  mutable bool FViewDirty = true;
  TRecord* FCur = nullptr;
  bool FBof = true;
  bool FEof = true;

  TDataSetState FState = TDataSetState::Inactive;
  QList<QVariant> FBuffer;
  TRecord* FInsertBefore = nullptr;  // insert(): new row goes before it; nullptr = at the end

  QString FFilterText;
  std::shared_ptr<TFilterNode> FFilterTree;
  std::function<bool(const TMemTable&, int)> FFilterPredicate;
  bool FFiltered = false;
  bool FFilterCaseInsensitive = false;

  QString FSortFields;
  TSortOptions FSortOptions = 0;

  quint64 FChangeStamp = 0;
  int FDisableCount = 0;
  bool FPendingReset = false;

  // Locate cache: one string field, exact key -> first row of the view; rebuilt after any change.
  mutable QHash<QString, TRecord*> FLocateCache;
  mutable int FLocateCacheField = -1;
  mutable bool FLocateCacheCi = false;
};

// Adds a field to a memory table that may already hold records: every record keeps its values, the new
// field is empty and the table is open afterwards. A pending edit is posted first; errors of the table
// (a field of that name exists, a refused post) pass to the caller and leave the table as it was.
void AddMemTableField(TMemTable& table, const QString& fieldName, TFieldType fieldType, int size = 0);

// Drops every record and creates the table anew from its field definitions: empty and open.
void RecreateMemTable(TMemTable& table);
