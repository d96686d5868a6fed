#pragma once

// The texts of the editors and library dialogs: an identifier and its French default, looked up by the
// central data module (the default when there is none). translated asks for the manual text ("manual_" +
// identifier), translatedNM for the identifier as given.

#include <QString>

#include "uTharmelServices.h"

class QLabel;
class QWidget;

namespace editortexts {

inline QString translated(const char* id, const char* defaultText) {
  const QString def = QString::fromUtf8(defaultText);
  TTharmelServices* s = dmTharmel();
  return s ? s->Translate(QString::fromLatin1(id), def) : def;
}

inline QString translatedNM(const char* id, const char* defaultText) {
  const QString def = QString::fromUtf8(defaultText);
  TTharmelServices* s = dmTharmel();
  return s ? s->TranslateNM(QString::fromLatin1(id), def) : def;
}

// A label with an object name and its (French) text, which the form's translation replaces.
QLabel* label(QWidget* parent, const char* name, const char* text);

}  // namespace editortexts

// A component name ("bb__Ok") stands for its identifier, the part after "__" ("Ok"), as the form
// translation looks it up; the text in the active language through TranslateNM (the French default
// without data module).
QString componentText(const char* id, const char* defaultText);
