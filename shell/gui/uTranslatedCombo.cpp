/*
 * Collects texts and ordinals in two parallel lists, sorts an index over them and refills the
 * combo in that order, restoring the selection by ordinal.
 */
#include "uTranslatedCombo.h"

#include <QComboBox>

#include <algorithm>
#include <numeric>

#include "uControlHelpers.h"
#include "udmTharmel.h"

void HelpUpdateListOfSetCombobox(QComboBox* combo, const QStringList& names, const QStringList& defaultValues,
                                 bool sorted, const QSet<int>& FilterValues) {
  if (!combo) return;
  const QVariant selected = combo->currentData();
  QStringList texts;
  QList<int> values;
  if (auto* data = dynamic_cast<TdmTharmel*>(dmTharmel())) {
    data->TranslateSetList(texts, values, names, defaultValues, FilterValues);
  } else {
    // Ordinals are positions in the full list: A, B, C filtered by {0, 2} give A with 0 and C with
    // 2.
    for (int i = 0; i < defaultValues.size(); ++i)
      if (FilterValues.isEmpty() || FilterValues.contains(i)) {
        texts << defaultValues[i];
        values << i;
      }
  }
  std::vector<int> order(texts.size());
  std::iota(order.begin(), order.end(), 0);
  if (sorted)
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return QString::localeAwareCompare(texts[a], texts[b]) < 0; });
  // Listeners do not see the refill. A selected value that was filtered out ends as index -1, no
  // selection.
  const QSignalBlocker block(combo);
  combo->clear();
  for (int i : order) combo->addItem(texts[i], values[i]);
  combo->setCurrentIndex(selected.isValid() ? combo->findData(selected) : -1);
  FitComboDropDownWidth(combo);
}
