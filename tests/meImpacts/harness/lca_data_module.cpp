// The LCA data module connecting to a damaged data folder: the shipped folder with one file replaced. The
// first byte picks the file (and with it the database connected to), the second whether the rest is the
// plain table text (enciphered here with the program's key) or the file as it lies on disk. Connect answers
// true, or false with a message; it never raises.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

#include "FakeTharmelServices.h"
#include "FuzzSupport.h"
#include "TestPaths.h"
#include "uCipherKeys.h"
#include "udmLCA.h"
#include "uuue.h"

namespace {

struct Target {
  const char* file;  // below the LCA folder
  TLCANorm norm;
  TLCADataVersion version;
  int calcVersion;  // -1: the data version's own
};

const std::array<Target, 13> kTargets = {{
    {"indicators.dat", cnMinergieEco, datKBOB2022v7, -1},
    {"indicators.dat", cnDGNB, datOko2016, verMECO2011},
    {"indicators.dat", cnLux, datLux2016, -1},
    {"KBOB2022v7/meData.dat", cnMinergieEco, datKBOB2022v7, -1},
    {"KBOB2022v7/uData.dat", cnMinergieEco, datKBOB2022v7, -1},
    {"KBOB2022v7/energy.dat", cnMinergieEco, datKBOB2022v7, -1},
    {"KBOB2022v7/equipment.dat", cnMinergieEco, datKBOB2022v7, -1},
    {"KBOB2022v7/vehicle.dat", cnMinergieEco, datKBOB2022v7, -1},
    {"KBOB2022v7/meCategs.dat", cnMinergieEco, datKBOB2022v7, -1},
    {"KBOB2022v7/components.dat", cnMinergieEco, datKBOB2022v7, -1},
    {"KBOB2022v7/UVEK.dat", cnMinergieEco, datKBOB2022v7, -1},
    {"Oko/okobaudat2016.dat", cnDGNB, datOko2016, verMECO2011},
    {"Lux/lux2016.dat", cnLux, datLux2016, -1},
}};

FakeTharmelServices* services = nullptr;
TdmLCA* module = nullptr;
QByteArray key;

QString ShippedLCA() {
  return QDir(testsupport::programDir()).filePath("LCA");
}

// Links every file of from into to (folders created), except the one named.
void LinkFolder(const QString& from, const QString& to, const QString& except) {
  QDir().mkpath(to);
  for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files))
    if (fi.fileName() != except) QFile::link(fi.absoluteFilePath(), to + "/" + fi.fileName());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  services = new FakeTharmelServices;  // both live as long as the process
  services->programFolder = testsupport::programDir() + "/";
  QString setting;
  ReadCipherKeySetting(testsupport::programDir() + "/Vitrel.opt", TCipherKey::LCAData, setting);
  services->SetConfString(CipherKeySetting(TCipherKey::LCAData), setting, kCipherKeySection);
  key = CipherKeyTextFromSetting(TCipherKey::LCAData, setting);
  module = new TdmLCA;
  SetDmLCA(module);
  module->Init(ShippedLCA() + "/", QDir(testsupport::programDir()).filePath("predim") + "/");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const Target& target = kTargets[data[0] % kTargets.size()];
  const QByteArray rest = fuzzsupport::Bytes(data + 2, size - 2);
  const QString lca = fuzzsupport::ScratchFile("LCA");
  QDir(lca).removeRecursively();
  const QString file = QString::fromLatin1(target.file);
  const QString folder = QFileInfo(file).path();  // "." for a file of the LCA folder itself
  LinkFolder(ShippedLCA(), lca, folder == "." ? file : QString());
  for (const QString& sub : QDir(ShippedLCA()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    LinkFolder(ShippedLCA() + "/" + sub, lca + "/" + sub,
               sub == folder ? QFileInfo(file).fileName() : QString());
  QFile f(lca + "/" + file);
  if (!f.open(QIODevice::WriteOnly)) fuzzsupport::Fail("cannot write the damaged file");
  f.write((data[1] & 1) ? rest : EncryptBytesWithKey(rest, key));
  f.close();

  TLCACalcOptions options;
  options.dataVersion = target.version;
  options.calcVersion =
      target.calcVersion >= 0 ? TLCACalcVersion(target.calcVersion) : DataVersionCalcVersion(target.version);
  if (!module->Connect(lca + "/", target.norm, options, QString(), 0))
    FUZZ_CHECK(!module->loadMessages().isEmpty());
  return 0;
}
