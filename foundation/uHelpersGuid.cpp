/*
 * Converts GUIDs between text, TGUID and base64. Parsing runs in two steps: NormalizeGUIDString
 * trims the text and braces a 36-character one, then parseBraced checks each position before QUuid
 * converts it. The validity test and both parsers share that path, so they accept the same forms,
 * except that IsValidGUIDString can insist on braces.
 */
#include "uHelpersGuid.h"

#include "uHelpers.h"

namespace {

bool isHex(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Exactly "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
bool parseBraced(const QString& text, TGUID& guid) {
  if (text.size() != 38 || text.front() != u'{' || text.back() != u'}') return false;
  for (int i = 1; i < 37; ++i) {
    // The opening brace takes index 0, so groups of 8, 4, 4 and 4 digits put the hyphens at 9, 14,
    // 19 and 24.
    const bool hyphen = i == 9 || i == 14 || i == 19 || i == 24;
    if (hyphen ? text.at(i) != u'-' : !isHex(text.at(i))) return false;
  }
  guid = QUuid::fromString(text);
  return true;
}

}  // namespace

QString NormalizeGUIDString(const QString& text, bool onlyIf36) {
  QString s = TrimBlanks(text);
  if (onlyIf36 && s.size() != 36) return s;
  if (!s.startsWith(u'{')) s.prepend(u'{');
  if (!s.endsWith(u'}')) s.append(u'}');
  return s;
}

QString StripGUIDBraces(const QString& text) {
  QString s = TrimBlanks(text);
  if (s.startsWith(u'{')) s.remove(0, 1);
  if (s.endsWith(u'}')) s.chop(1);
  return s;
}

QString NewGUIDString() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString GUIDToString(const TGUID& guid) {
  return guid.toString(QUuid::WithBraces).toUpper();
}

bool IsValidGUIDString(const QString& text, bool acceptUnbraced) {
  const QString n = NormalizeGUIDString(text, true);
  if (n != text && !acceptUnbraced) return false;
  TGUID g;
  return parseBraced(n, g);
}

TGUID StrToGUIDEx(const QString& text) {
  TGUID g;
  // An all-zero GUID text gives the same result as a failed parse; TryStrToGUIDEx tells them
  // apart.
  if (!parseBraced(NormalizeGUIDString(text, true), g)) return TGUID();
  return g;
}

bool TryStrToGUIDEx(const QString& text, TGUID& guid) {
  guid = TGUID();
  if (text.isEmpty()) return false;
  TGUID g;
  if (!parseBraced(NormalizeGUIDString(text, true), g)) return false;
  guid = g;
  return true;
}

bool SameGUID(const TGUID& a, const TGUID& b) {
  return a == b;
}

QString GUIDToBase64(const TGUID& guid, bool shortForm) {
  QString s = QString::fromLatin1(guid.toRfc4122().toBase64());
  // 16 bytes are five groups of three plus one byte, so the base64 text always ends in "==".
  if (shortForm) s.chop(2);
  return s;
}
