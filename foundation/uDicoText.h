#pragma once

// The one call form for a dictionary text of the program's windows and reports: an identifier and its French
// default, looked up by the installed services (uTharmelServices). translated asks for the manual text
// ("manual_" + identifier, as TTharmelServices::Translate), translatedNM for the identifier as given (as
// TranslateNM). Both answer the default when no services are installed or the dictionary has no row.

#include <QString>

#include "uTranslater.h"

QString translated(const char* id, const char* defaultText);
QString translated(const QString& id, const QString& defaultText);
QString translatedNM(const char* id, const char* defaultText);
QString translatedNM(const QString& id, const QString& defaultText);

// The same lookup (manual text) as a translation routine, for form translation and the state classes.
TTranslateProc dicoTranslator();
