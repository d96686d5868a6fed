#pragma once

// The client side of the software update: reads the published list of packages, downloads the chosen
// package with its detached signature, verifies the signature with the public key shipped in the program
// folder ("update-key.pem", Ed25519) before anything is extracted, takes the outside updater "update.exe"
// out of the package and starts it (without raised rights). A lock file in the data folder (product name +
// "-upgrade.lock") keeps a second instance from preparing an update at the same time; the program holds it
// until it ends.
//
// Published files: <list folder>/<product>-upgrades.xml, <package folder>/<package> and
// <package folder>/<package>.sig (the 64-byte Ed25519 signature of the package, raw or in base64). A package
// answered in the 400 range from the package folder is asked once more from the list folder.

#include <QLockFile>
#include <QString>

#include <memory>

#include "uHttpClient.h"
#include "uUpgradeTools.h"

namespace uupgrade {
inline const QString kPackageFile = QStringLiteral("update.bin");
inline const QString kUpdaterFile = QStringLiteral("update.exe");
inline const QString kPublicKeyFile = QStringLiteral("update-key.pem");
inline const QString kSignatureSuffix = QStringLiteral(".sig");
// Verifies a detached Ed25519 signature (raw 64 bytes or base64) of data with a PEM public key file.
// Empty on success, else the reason, in the language of the translation routine (French without one).
QString VerifySignature(const QByteArray& data, const QByteArray& signature, const QString& publicKeyFile,
                        const TTranslateProc& translate = {});
}  // namespace uupgrade

// Result of reading the list.
struct TUpgradeListResult {
  THttpResult http;
  // Why the list could not be read (not XML, an entry without valid time stamps), in the client's language:
  // never "up to date".
  QString listError;
  TAUpgradeInfo2 upgrades;
  // The server answered 200 and the list was read.
  bool ok() const { return http.ok() && listError.isEmpty(); }
};

class TUpgradeClient {
 public:
  // dataFolder: where update.bin and update.exe go (created when missing).
  TUpgradeClient(const QString& appName, int v1, int v2, int bld, const QString& dataFolder);
  ~TUpgradeClient();

  THttpClient& http() { return FHttp; }
  // The translation of the client's reasons (identifiers as given); French without one.
  void setTranslate(TTranslateProc translate) { FTranslate = std::move(translate); }
  // Folder addresses of the lists and of the packages (the list folder when the second is empty).
  void setAddresses(const QString& upgradeUrl, const QString& binaryUpgradeUrl);
  QString listUrl() const;
  QString upgradeUrl() const { return FUpgradeUrl; }
  QString binaryUpgradeUrl() const { return FBinaryUrl; }
  QString dataFolder() const { return FDataFolder; }

  TUpgradeListResult readList(bool showBeta, bool showAll, int activeLang);

  // Downloads and verifies the package, then extracts the updater. On failure nothing of the package stays in
  // the data folder; http holds the last transfer, the result is the reason (empty on success), in the
  // client's language. A failure with a transfer status (http not ok) is a network failure; otherwise the
  // package was refused.
  QString preparePackage(const TUpgradeInfo& info, THttpResult& http);
  // Takes the update lock without waiting; false when another instance holds it. Once taken, the process
  // holds it until it ends, also after this client is gone.
  bool acquireLock();
  bool lockHeld() const;
  // The lock file: product name + "-upgrade.lock" in the data folder.
  QString lockFile() const;
  // Starts the extracted updater with its four arguments (lock name, program file, data folder, language
  // text, always empty). False with the reason when it cannot start.
  bool startUpdater(const QString& programFile, QString& error);
  // The updater's arguments, as passed.
  QStringList updaterArguments(const QString& programFile) const;

 private:
  THttpResult fetchPackageFile(const QString& name, const QString& target);
  THttpResult fetchSignature(const QString& name, QByteArray& signature);

  QString FAppName;
  int FV1, FV2, FBld;
  QString FDataFolder;
  QString FUpgradeUrl;
  QString FBinaryUrl;
  THttpClient FHttp;
  TTranslateProc FTranslate;
};
