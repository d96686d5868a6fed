#pragma once

// Combo boxes of enumeration values in the interface language.

#include <QSet>
#include <QStringList>

class QComboBox;

// Refills the combo with the translated texts of the enumeration's values (TdmTharmel::TranslateSetList;
// each item's data is the value's ordinal), sorted when asked, selects again the value that was selected
// and widens the drop-down to its longest text. Without the data module the French texts are used.
void HelpUpdateListOfSetCombobox(QComboBox* combo, const QStringList& names, const QStringList& defaultValues,
                                 bool sorted, const QSet<int>& FilterValues = {});
