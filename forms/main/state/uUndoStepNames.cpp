/*
 * Builds undo wording by stateless text substitution: a caption is cleaned, set into a step name,
 * and that name into a menu entry.
 */
#include "uUndoStepNames.h"

QString UndoStepWhat(const QString& caption, bool keepCapital) {
  QString text;
  text.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      if (i + 1 < caption.size() && caption[i + 1] == u'&') {
        text += u'&';
        ++i;
      }
      continue;
    }
    text += caption[i];
  }
  text = text.trimmed();
  while (text.endsWith(u'.') || text.endsWith(u':') || text.endsWith(u'\u2026') || text.endsWith(u' '))
    text.chop(1);
  // The loop tests only for the plain blank; a no-break space left before a removed colon goes
  // here.
  text = text.trimmed();
  // Judged by the second letter: "LCA" stays, "Name" becomes "name", a lone "A" becomes "a".
  const bool abbreviation = text.size() > 1 && text[1].isUpper();
  if (!keepCapital && !abbreviation && !text.isEmpty()) text[0] = text[0].toLower();
  return text;
}

QString UndoStepName(const QString& what, const QString& element, const QString& ofElement) {
  if (element.isEmpty()) return what;
  return QString(ofElement).replace(QLatin1String("%1"), what).replace(QLatin1String("%2"), element);
}

QString UndoEntryCaption(const QString& bareCaption, const QString& pattern, const QString& stepName) {
  if (stepName.isEmpty()) return bareCaption;
  // replace edits in place, hence the copy of the const pattern.
  return QString(pattern).replace(QLatin1String("%1"), stepName);
}
