// vitrel-lcadata: makes the program folder's LCA reference data files (LCA/, predim/, eccc/) from their
// plain sources in data-src/lca.
//
//   vitrel-lcadata --manifest FILE --src DIR --out DIR [--opt FILE]
//
// Each line of the manifest reads "mode;output;source" (blank lines and lines starting with '#' are
// skipped). The source is a ';' table in UTF-8 (header line, '%' escapes); it is read and written again in
// the reference-table layout of the program (Windows-1252, ';' after every value).
//   plain   the table as it is
//   cipher  the table enciphered in the size-prefixed AES stream layout under the key setting
//           "LCADataKey" of the option file (--opt, default: data/Vitrel.opt of the source tree)
//   copy    the source's bytes unchanged (XML files)
// Every output is written to a temporary file and replaces the old one only when complete. The tool stops
// at the first bad line or source with a message naming it and exits with 1.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "uCipherKeys.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uuue.h"

namespace {

int usage() {
  std::fputs("usage: vitrel-lcadata --manifest FILE --src DIR --out DIR [--opt FILE]\n", stderr);
  return 2;
}

int fail(const QString& message) {
  std::fprintf(stderr, "vitrel-lcadata: %s\n", qPrintable(message));
  return 1;
}

QByteArray tableBytes(const QString& sourceFile) {
  TMemTableCsvFormat in = csvRefTableFormat();
  in.recordDelimiter = QChar();
  in.encoding = TCsvEncoding::Utf8;
  in.defaultStringSize = 4000;
  TMemTable table;
  TMemTableCsv::loadFromFile(table, sourceFile, in);
  TMemTableCsvFormat out = csvRefTableFormat();
  return TMemTableCsv::saveToBytes(table, out);
}

void writeFile(const QString& fileName, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw std::runtime_error(("cannot write " + fileName + ": " + file.errorString()).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString manifest, srcDir, outDir, optFile;
  while (!args.isEmpty()) {
    const QString a = args.takeFirst();
    if (args.isEmpty()) return usage();
    if (a == "--manifest")
      manifest = args.takeFirst();
    else if (a == "--src")
      srcDir = args.takeFirst();
    else if (a == "--out")
      outDir = args.takeFirst();
    else if (a == "--opt")
      optFile = args.takeFirst();
    else
      return usage();
  }
  if (manifest.isEmpty() || srcDir.isEmpty() || outDir.isEmpty()) return usage();
  if (optFile.isEmpty()) optFile = QDir(srcDir).filePath("../../data/Vitrel.opt");

  QFile mf(manifest);
  if (!mf.open(QIODevice::ReadOnly)) return fail("cannot read " + manifest);
  const QStringList lines = QString::fromUtf8(mf.readAll()).split(u'\n');

  QByteArray key;
  bool keyRead = false;
  int lineNo = 0, written = 0;
  try {
    for (const QString& raw : lines) {
      ++lineNo;
      const QString line = raw.trimmed();
      if (line.isEmpty() || line.startsWith(u'#')) continue;
      const QStringList parts = line.split(u';');
      if (parts.size() != 3)
        return fail(QString("%1:%2: expected mode;output;source").arg(manifest).arg(lineNo));
      const QString mode = parts[0].trimmed();
      const QString output = QDir(outDir).filePath(parts[1].trimmed());
      const QString source = QDir(srcDir).filePath(parts[2].trimmed());
      QByteArray bytes;
      if (mode == "copy") {
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly)) return fail("cannot read " + source);
        bytes = f.readAll();
      } else if (mode == "plain" || mode == "cipher") {
        bytes = tableBytes(source);
        if (mode == "cipher") {
          if (!keyRead) {
            QString value, error;
            if (!ReadCipherKeySetting(optFile, TCipherKey::LCAData, value, &error)) return fail(error);
            key = CipherKeyTextFromSetting(TCipherKey::LCAData, value);
            if (key.isEmpty()) return fail("the key setting LCADataKey of " + optFile + " is empty");
            keyRead = true;
          }
          bytes = EncryptBytesWithKey(bytes, key);
        }
      } else {
        return fail(QString("%1:%2: unknown mode \"%3\"").arg(manifest).arg(lineNo).arg(mode));
      }
      writeFile(output, bytes);
      ++written;
    }
  } catch (const std::exception& e) {
    return fail(QString("%1:%2: %3").arg(manifest).arg(lineNo).arg(QString::fromUtf8(e.what())));
  }
  std::printf("vitrel-lcadata: %d files written to %s\n", written, qPrintable(outDir));
  return 0;
}
