// vitrel-cipher: enciphers and deciphers files in the stream layout of the shipped data files
// (4-byte little-endian plain size, then AES-128 ECB blocks).
//
//   vitrel-cipher encrypt|decrypt KEY-OPTION [--md5] INPUT OUTPUT
//
// KEY-OPTION is one of
//   --key TEXT           the key text (ANSI code page)
//   --key-file FILE      the key text is the file's first line
//   --setting NAME       a key setting of an option file: LCADataKey or StationFileKey; the key text is
//                        derived from it as the program derives it
//   --opt FILE           the option file for --setting (default: Vitrel.opt beside this tool)
// --md5 turns the text of --key / --key-file into its raw MD5 digest (the form of station file keys).
//
// The output is written to a temporary file and renamed only when everything succeeded: a stream that is
// truncated, carries a wrong size or was made with another key leaves no output and exits with 1.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "uCipherKeys.h"
#include "uuue.h"

namespace {

int usage() {
  std::fputs(
      "usage: vitrel-cipher encrypt|decrypt (--key TEXT | --key-file FILE | --setting NAME [--opt FILE]) "
      "[--md5] INPUT OUTPUT\n",
      stderr);
  return 2;
}

int fail(const QString& message) {
  std::fprintf(stderr, "vitrel-cipher: %s\n", qPrintable(message));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return usage();
  const QString mode = args.takeFirst();
  if (mode != "encrypt" && mode != "decrypt") return usage();

  QString keyText, keyFile, setting, optFile;
  bool haveKey = false, md5 = false;
  QStringList files;
  while (!args.isEmpty()) {
    const QString a = args.takeFirst();
    const bool takesValue = a == "--key" || a == "--key-file" || a == "--setting" || a == "--opt";
    if (takesValue && args.isEmpty()) return usage();
    if (a == "--key") {
      keyText = args.takeFirst();
      haveKey = true;
    } else if (a == "--key-file") {
      keyFile = args.takeFirst();
    } else if (a == "--setting") {
      setting = args.takeFirst();
    } else if (a == "--opt") {
      optFile = args.takeFirst();
    } else if (a == "--md5") {
      md5 = true;
    } else if (a.startsWith("--")) {
      return usage();
    } else {
      files.append(a);
    }
  }
  if (files.size() != 2 || int(haveKey) + int(!keyFile.isEmpty()) + int(!setting.isEmpty()) != 1)
    return usage();
  if (md5 && !setting.isEmpty()) return fail("--md5 applies to --key and --key-file only");

  QByteArray key;
  if (!setting.isEmpty()) {
    TCipherKey id;
    if (!CipherKeyFromSetting(setting, id)) return fail("unknown key setting " + setting);
    if (optFile.isEmpty()) optFile = QCoreApplication::applicationDirPath() + "/Vitrel.opt";
    QString value, error;
    if (!ReadCipherKeySetting(optFile, id, value, &error)) return fail(error);
    key = CipherKeyTextFromSetting(id, value);
  } else {
    if (!keyFile.isEmpty()) {
      QFile f(keyFile);
      if (!f.open(QIODevice::ReadOnly)) return fail("cannot read key file " + keyFile);
      QByteArray line = f.readLine();
      while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
      keyText = QString::fromUtf8(line);
    }
    key = AnsiBytes(keyText);
    if (md5) key = MD5OfString(key, 0);
  }
  if (key.isEmpty()) return fail("empty key");

  QFile in(files[0]);
  if (!in.open(QIODevice::ReadOnly)) return fail("cannot read " + files[0]);
  QSaveFile out(files[1]);
  if (!out.open(QIODevice::WriteOnly)) return fail("cannot write " + files[1]);
  try {
    if (mode == "encrypt")
      EncryptStreamWithKey(in, out, key);
    else
      DecryptStreamWithKey(in, out, key);
  } catch (const std::exception& e) {
    out.cancelWriting();
    return fail(files[0] + ": " + QString::fromUtf8(e.what()));
  }
  if (!out.commit()) return fail("cannot write " + files[1]);
  return 0;
}
