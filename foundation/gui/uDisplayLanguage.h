#pragma once

// The language of what the program shows beyond its dictionary: the numbers (DisplayLocale, "." and the
// apostrophe or ","), and the texts of Qt's own dialogs (file and colour choosers, standard buttons), read
// from Qt's translations for the language.

// Makes lang (0 French, 1 German, 2 English, 3 Italian) the language of the numbers and of Qt's dialogs; the
// open windows show their numbers again in it.
void ApplyDisplayLanguage(int lang);
