#pragma once

// The texts of the editors and library dialogs named by their components (translated and translatedNM of
// the services are the texts named by an identifier).

#include <QString>

#include "uTharmelServices.h"

class QLabel;
class QWidget;

namespace editortexts {

// A label with an object name and its (French) text, which the form's translation replaces.
QLabel* label(QWidget* parent, const char* name, const char* text);

}  // namespace editortexts

// A component name ("bb__Ok") stands for its identifier, the part after "__" ("Ok"), as the form
// translation looks it up; the text in the active language through TranslateNM (the French default
// without data module).
QString componentText(const char* id, const char* defaultText);
