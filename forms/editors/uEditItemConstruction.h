#pragma once

// Editing the construction of one element of the project in the construction editor. The element's record
// is changed in its library (which is saved); a record the user may not change is edited, after a question,
// as a copy that enters the user library (and the element takes it) only when the editor returns a change.
// The element's layer lifespans travel with the layers through the editor and come back resized to the edited
// construction.
//
//   if (EditItemConstruction(*item, window)) refreshPage(item);

#include <QString>

#include <functional>

class QWidget;
class TBasicMaterialDB;
class TMaterialList;
class TOrmaItem;
struct TMaterialEditInfo;
struct TOrmaCalcOptions;

// Gives the record this one name for every language and country (the names per language would otherwise
// still be shown in its place).
void SetSingleRecordName(TBasicMaterialDB& record, const QString& name);
// Ends every name of the record (each language and country) with suffix, so that a copy keeps a name per
// language; a record without names takes shownName followed by suffix as its general name.
void AppendToRecordNames(TBasicMaterialDB& record, const QString& shownName, const QString& suffix);
// Gives the name the record shows for the country and language (GetDisplayName) the text of the edited
// name; its names in the other languages stay. A blank name or the name already shown changes nothing; a
// record without names takes it as its general name.
void ReplaceShownRecordName(TBasicMaterialDB& record, const QString& country, const QString& language,
                            const QString& name);

struct TEditItemConstructionHooks {
  // The question before a copy of a read-only record is made (identifier, French text); true for Yes.
  // Default: the project's Yes/No question.
  std::function<bool(const QString& ident, const QString& text)> askYesNo;
  // The editor (title, options, record); true on OK with a change. Default: EditConstruction.
  std::function<bool(const QString& title, TOrmaCalcOptions& options, TMaterialEditInfo& record)> edit;
};

// What EditItemConstruction did.
enum class TItemConstructionEdit {
  notEditable,  // no construction record behind the element (nothing happened)
  refused,      // the copy of a read-only record was refused (nothing happened)
  unchanged,    // the editor was cancelled or left the construction empty (library and element as before)
  changed       // the record took the edited construction; the element is marked modified
};

// Edits the construction of the element (registry: the project's material registry when null). The
// element's caption follows the construction's name when it was that name before.
TItemConstructionEdit EditItemConstruction(TOrmaItem& item, QWidget* parent = nullptr,
                                           TMaterialList* registry = nullptr,
                                           const TEditItemConstructionHooks& hooks = {});
