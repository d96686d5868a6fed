/*
 * Checks how the two cipher keys get from an option file to the bytes used for ciphering.
 * ReadCipherKeySetting fetches the text from the [keys] section, and CipherKeyTextFromSetting
 * turns it into bytes by a rule that differs for the two keys. CipherKeyText depends on the
 * services registered for the whole program. One test needs the option file in the program folder;
 * the others write their own files or need none.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestPaths.h"
#include "uCipherKeys.h"
#include "uTharmelServices.h"
#include "uuue.h"

namespace foundation_test_uuue_keys {

namespace {

// Returns the path even if the file could not be opened; the read that follows then fails in the
// test. The file is closed on return, so its content is complete before the caller reads it.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& content) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(content);
  return path;
}

TEST(CipherKeys, KeyTextsFromSettings) {
  EXPECT_EQ(CipherKeySetting(TCipherKey::LCAData), "LCADataKey");
  EXPECT_EQ(CipherKeySetting(TCipherKey::StationFile), "StationFileKey");
  TCipherKey k = TCipherKey::LCAData;
  // Setting names are matched without regard to case. k starts as the other key, so the change
  // shows that it was written.
  ASSERT_TRUE(CipherKeyFromSetting("stationfilekey", k));
  EXPECT_EQ(k, TCipherKey::StationFile);
  EXPECT_FALSE(CipherKeyFromSetting("ProxyKey", k));

  // LCA tables: the text itself in the ANSI code page; station files: its 16 raw MD5 bytes.
  EXPECT_EQ(CipherKeyTextFromSetting(TCipherKey::LCAData, QString::fromUtf8("cl\u00e9")),
            QByteArray("cl\xe9"));
  EXPECT_EQ(CipherKeyTextFromSetting(TCipherKey::StationFile, "abc"),
            QByteArray::fromHex("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_TRUE(CipherKeyTextFromSetting(TCipherKey::StationFile, "").isEmpty());
}

TEST(CipherKeys, NoServicesGiveNoKey) {
  // The services are shared by the whole program, so the previous ones are put back. The check
  // between is an EXPECT, which does not leave the test before that happens.
  TTharmelServices* previous = SetTharmelServices(nullptr);
  EXPECT_TRUE(CipherKeyText(TCipherKey::LCAData).isEmpty());
  SetTharmelServices(previous);
}

TEST(CipherKeys, ShippedOptionFileHoldsBothKeys) {
  const QString opt = testsupport::programDir() + "/Vitrel.opt";
  for (const TCipherKey k : {TCipherKey::LCAData, TCipherKey::StationFile}) {
    QString value, error;
    ASSERT_TRUE(ReadCipherKeySetting(opt, k, value, &error)) << error.toStdString();
    EXPECT_GE(AnsiBytes(value).size(), 16) << CipherKeySetting(k).toStdString();  // a full AES key
  }
  QString station;
  ASSERT_TRUE(ReadCipherKeySetting(opt, TCipherKey::StationFile, station));
  EXPECT_EQ(station.size(), 46);
}

TEST(CipherKeys, ReadsOnlyTheKeysSection) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The first two LCADataKey entries must be passed over: one is in a comment, one in another
  // section. The right one has its section in capitals, its name in small letters and blanks
  // around name and value.
  const QString opt = writeFile(dir, "Vitrel.opt",
                                "; comment LCADataKey=no\r\n"
                                "[info]\r\nLCADataKey=wrong section\r\n"
                                "[KEYS]\r\n  lcadatakey =  the key  \r\n"
                                "StationFileKey=a%x3Db\r\nStationFileKey_enc=1\r\n");
  QString value, error;
  ASSERT_TRUE(ReadCipherKeySetting(opt, TCipherKey::LCAData, value, &error)) << error.toStdString();
  EXPECT_EQ(value, "the key");
  ASSERT_TRUE(ReadCipherKeySetting(opt, TCipherKey::StationFile, value));
  EXPECT_EQ(value, "a=b");  // escaped value, marked by the _enc key

  const QString other = writeFile(dir, "other.opt", "[info]\nlang=de\n");
  EXPECT_FALSE(ReadCipherKeySetting(other, TCipherKey::LCAData, value, &error));
  EXPECT_EQ(error, "no setting LCADataKey in section [keys] of " + other);
  EXPECT_FALSE(ReadCipherKeySetting(dir.filePath("missing.opt"), TCipherKey::LCAData, value, &error));
}

}  // namespace

}  // namespace foundation_test_uuue_keys
