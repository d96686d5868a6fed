/*
 * Finds the key text of an enciphered file from a named setting. CipherKeyText asks the installed
 * services for the setting and converts it at once. ReadCipherKeySetting parses an option file by
 * itself and hands back the setting's plain value, which still has to go through
 * CipherKeyTextFromSetting to become a key. Both take the setting's name from CipherKeySetting, so
 * the two ways look for the same entry.
 */
#include "uCipherKeys.h"

#include <QFile>
#include <QStringDecoder>

#include "uHelpers.h"
#include "uTharmelServices.h"
#include "uuue.h"

QString CipherKeySetting(TCipherKey key) {
  switch (key) {
    case TCipherKey::LCAData:
      return QStringLiteral("LCADataKey");
    case TCipherKey::StationFile:
      return QStringLiteral("StationFileKey");
  }
  return {};
}

bool CipherKeyFromSetting(const QString& settingName, TCipherKey& key) {
  // A key added to the enumeration must join this list as well as the switches, or its setting
  // name is not recognised here.
  for (const TCipherKey k : {TCipherKey::LCAData, TCipherKey::StationFile}) {
    if (settingName.compare(CipherKeySetting(k), Qt::CaseInsensitive) == 0) {
      key = k;
      return true;
    }
  }
  return false;
}

QByteArray CipherKeyTextFromSetting(TCipherKey key, const QString& value) {
  if (value.isEmpty()) return {};
  const QByteArray bytes = AnsiBytes(value);
  switch (key) {
    case TCipherKey::LCAData:
      return bytes;
    case TCipherKey::StationFile:
      return MD5OfString(bytes, 0);
  }
  return {};
}

QByteArray CipherKeyText(TCipherKey key) {
  TTharmelServices* services = dmTharmel();
  if (!services) return {};
  return CipherKeyTextFromSetting(
      key, services->GetConfString(CipherKeySetting(key), QString(), QString::fromLatin1(kCipherKeySection)));
}

bool ReadCipherKeySetting(const QString& optionFile, TCipherKey key, QString& value, QString* error) {
  QFile file(optionFile);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = "cannot read option file " + optionFile;
    return false;
  }
  const QByteArray data = file.readAll();
  QString text;
  // A UTF-8 byte order mark decides the decoding: the three bytes are cut off and the rest is
  // UTF-8. A file without it is read in the Windows ANSI code page.
  if (data.startsWith("\xEF\xBB\xBF")) {
    text = QString::fromUtf8(data.mid(3));
  } else {
    // Not every Qt build knows this code page. Latin-1 then stands in and differs only for the
    // bytes 0x80 to 0x9F.
    QStringDecoder decoder("windows-1252");
    text = decoder.isValid() ? QString(decoder.decode(data)) : QString::fromLatin1(data);
  }
  const QString name = CipherKeySetting(key);
  const QString marker = name + "_enc";
  bool inSection = false;
  bool found = false;
  bool escaped = false;
  for (const QString& raw : text.split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      inSection =
          line.mid(1, line.size() - 2).compare(QLatin1String(kCipherKeySection), Qt::CaseInsensitive) == 0;
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (!inSection || eq < 0) continue;
    const QString k = line.left(eq).trimmed();
    // The first line with the name gives the value, while a repeated marker line overrides the
    // earlier one.
    if (!found && k.compare(name, Qt::CaseInsensitive) == 0) {
      value = line.mid(eq + 1).trimmed();
      found = true;
    } else if (k.compare(marker, Qt::CaseInsensitive) == 0) {
      escaped = line.mid(eq + 1).trimmed() == u"1";
    }
  }
  if (!found) {
    if (error) *error = "no setting " + name + " in section [" + kCipherKeySection + "] of " + optionFile;
    return false;
  }
  // Unescaping waits for the end of the loop because the marker line may stand before or after the
  // value.
  if (escaped) value = UnescapeString(value, u'%');
  return true;
}
