#pragma once

// GUID texts: the program's identifiers are 36 characters (groups of 8, 4, 4, 4 and 12 hexadecimal digits
// joined by hyphens) stored without braces; the braced form has 38 characters. New identifiers use
// upper-case digits.

#include <QString>
#include <QUuid>

using TGUID = QUuid;

// The text trimmed by TrimBlanks; when onlyIf36 is set and the trimmed text is not 36 characters long,
// nothing else is done. Otherwise "{" is put in front unless the text begins with one, and "}" appended
// unless it ends with one.
QString NormalizeGUIDString(const QString& text, bool onlyIf36);
// Trimmed; a leading "{" and a trailing "}" removed when present.
QString StripGUIDBraces(const QString& text);
// A new random GUID as 36 upper-case characters without braces.
QString NewGUIDString();
// The braced upper-case form (38 characters).
QString GUIDToString(const TGUID& guid);

// The text normalised as NormalizeGUIDString(text, true). When that changed it (no braces, blanks around)
// and unbraced texts are not accepted, false; otherwise whether the normalised text is a braced GUID.
bool IsValidGUIDString(const QString& text, bool acceptUnbraced);
// The GUID of the normalised text; the null GUID when it does not parse.
TGUID StrToGUIDEx(const QString& text);
// False for an empty text or one that does not parse (guid is then the null GUID).
bool TryStrToGUIDEx(const QString& text, TGUID& guid);
bool SameGUID(const TGUID& a, const TGUID& b);
// The 16 bytes in the order of the text form, standard base64 (24 characters); shortForm drops the final
// "==" (22 characters).
QString GUIDToBase64(const TGUID& guid, bool shortForm);
