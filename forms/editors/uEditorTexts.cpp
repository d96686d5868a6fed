/*
 * Builds labels and looks up translated texts from component names.
 */
#include "uEditorTexts.h"

#include <QLabel>

#include "uTharmelServices.h"

QString componentText(const char* id, const char* defaultText) {
  const QString def = QString::fromUtf8(defaultText);
  QString key = QString::fromLatin1(id);
  // Cuts at the first double underscore; a name without one is looked up whole.
  if (const qsizetype p = key.indexOf(QStringLiteral("__")); p >= 0) key = key.mid(p + 2);
  TTharmelServices* s = dmTharmel();
  return s ? s->TranslateNM(key, def) : def;
}

QLabel* editortexts::label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}
