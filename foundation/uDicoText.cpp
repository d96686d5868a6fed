/*
 * Looks up a dictionary text through the installed services and falls back to the default text
 * without them. The overloads for plain C strings only convert and forward: identifiers are read
 * as Latin-1, defaults as UTF-8, so accents in the source text survive.
 */
#include "uDicoText.h"

#include "uTharmelServices.h"

QString translated(const QString& id, const QString& defaultText) {
  TTharmelServices* s = dmTharmel();
  return s ? s->Translate(id, defaultText) : defaultText;
}

QString translated(const char* id, const char* defaultText) {
  return translated(QString::fromLatin1(id), QString::fromUtf8(defaultText));
}

QString translatedNM(const QString& id, const QString& defaultText) {
  TTharmelServices* s = dmTharmel();
  return s ? s->TranslateNM(id, defaultText) : defaultText;
}

QString translatedNM(const char* id, const char* defaultText) {
  return translatedNM(QString::fromLatin1(id), QString::fromUtf8(defaultText));
}

TTranslateProc dicoTranslator() {
  return [](const QString& id, const QString& defaultText) { return translated(id, defaultText); };
}
