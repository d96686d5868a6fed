#include "uEditorTexts.h"

#include "uTharmelServices.h"

QString componentText(const char* id, const char* defaultText) {
  const QString def = QString::fromUtf8(defaultText);
  QString key = QString::fromLatin1(id);
  if (const qsizetype p = key.indexOf(QStringLiteral("__")); p >= 0) key = key.mid(p + 2);
  TTharmelServices* s = dmTharmel();
  return s ? s->TranslateNM(key, def) : def;
}
