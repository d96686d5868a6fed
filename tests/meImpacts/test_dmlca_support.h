#pragma once

// Shared set-up of the LCA reference data module tests: the shipped program folder's LCA data, the key
// setting of its option file installed in a services fake, a module registered as the program's module,
// and helpers that write small enciphered tables into a temporary LCA folder.

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uCipherKeys.h"
#include "uLCAUtils.h"
#include "udmLCA.h"
#include "uuue.h"

namespace dmlcatest {

inline QString lcaPath() {
  return QDir(testsupport::programDir()).filePath("LCA") + "/";
}
inline QString predimPath() {
  return QDir(testsupport::programDir()).filePath("predim") + "/";
}

inline QString shippedKeySetting() {
  QString value;
  ReadCipherKeySetting(testsupport::programDir() + "/Vitrel.opt", TCipherKey::LCAData, value);
  return value;
}

// The options with which a data version is opened: its own calculation version.
inline TLCACalcOptions optionsFor(TLCADataVersion dv) {
  TLCACalcOptions o;
  o.dataVersion = dv;
  o.calcVersion = DataVersionCalcVersion(dv);
  return o;
}

// Services with the shipped key setting and a global module initialised on the shipped data.
struct Shipped {
  FakeTharmelServices services;
  TdmLCA lca;
  TdmLCA* previous = nullptr;
  Shipped() {
    services.programFolder = testsupport::programDir() + "/";
    services.SetConfString(CipherKeySetting(TCipherKey::LCAData), shippedKeySetting(), kCipherKeySection);
    previous = SetDmLCA(&lca);
    lca.Init(lcaPath(), predimPath());
  }
  ~Shipped() { SetDmLCA(previous); }
  bool connect(TLCANorm norm, TLCADataVersion dv, const QString& userPath = QString(), quint8 lang = 0) {
    return lca.Connect(lcaPath(), norm, optionsFor(dv), userPath, lang);
  }
};

// Writes a ';' table text (UTF-8 in the test, Windows-1252 in the file) enciphered with the shipped key.
inline void writeCiphered(const QString& fileName, const QString& csv) {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  QStringEncoder enc("windows-1252");
  const QByteArray plain = enc(csv);
  QFile f(fileName);
  f.open(QIODevice::WriteOnly);
  f.write(EncryptBytesWithKey(plain, CipherKeyTextFromSetting(TCipherKey::LCAData, shippedKeySetting())));
}

inline void copyFile(const QString& from, const QString& to) {
  QDir().mkpath(QFileInfo(to).absolutePath());
  QFile::remove(to);
  QFile::copy(from, to);
}

inline void copyFolder(const QString& from, const QString& to, const QStringList& except = {}) {
  QDir().mkpath(to);
  for (const QString& f : QDir(from).entryList(QDir::Files))
    if (!except.contains(f)) copyFile(from + "/" + f, to + "/" + f);
}

}  // namespace dmlcatest
