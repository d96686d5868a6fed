#pragma once

// Keys of the enciphered files that ship with the program. The keys are settings of the option file
// "Vitrel.opt" (section "keys") of the program folder, read through the central data module like every
// other setting; nothing of them is built into the code. Tools that run without the data module (the data
// build) read the same settings from the option file directly.
//
//   setting          key text handed to DecryptStreamWithKey
//   LCADataKey       the setting's text in the ANSI code page (LCA reference data tables)
//   StationFileKey   the 16 raw bytes of the MD5 digest of the setting's text (binary climate station files)
//
// These keys only obscure the shipped data; they protect nothing and must never guard a secret.

#include <QByteArray>
#include <QString>

enum class TCipherKey { LCAData, StationFile };

// The section of the option file that holds the keys.
inline constexpr char kCipherKeySection[] = "keys";

// The setting name of a key ("LCADataKey", "StationFileKey").
QString CipherKeySetting(TCipherKey key);

// The key named by its setting name (case ignored); false for an unknown name.
bool CipherKeyFromSetting(const QString& settingName, TCipherKey& key);

// The key text of a key from the setting's value; empty for an empty value.
QByteArray CipherKeyTextFromSetting(TCipherKey key, const QString& value);

// The key text from the option files through dmTharmel(); empty when no services are installed or the
// setting is missing or empty (a caller then reports the data as unreadable).
QByteArray CipherKeyText(TCipherKey key);

// The value of a key's setting read from one option file (section "keys", "name=value" lines, an
// escaped value marked by "name_enc=1" unescaped with '%'). False with a message when the file cannot be
// read or holds no such setting.
bool ReadCipherKeySetting(const QString& optionFile, TCipherKey key, QString& value,
                          QString* error = nullptr);
