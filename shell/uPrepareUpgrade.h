#pragma once

// The publisher's side of the software update: the files of a package (their folder and name inside it,
// relative to the program folder), the zip package product + ".V1.V2.Bld.yyyymmdd.hhnnss.zip" written to the
// publishing folder with its detached signature (package + ".sig", Ed25519 in base64, made with the
// publisher's private key file), and its entry in the upgrade list. Packages are published to and deleted
// from a server only over SFTP or FTPS; the address carries no credentials: user name and password come from
// a prompt for each operation and are never stored.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct TPackageFile {
  QString localFilePath;
  QString destinationRPath;
  QString DestinationFilename;
};

// A server folder for packages and the credentials given for one operation.
struct TPublishTarget {
  QString url;  // sftp://host/folder/ or ftps://host/folder/
  QString username;
  QString password;
};

namespace upublish {
// Empty when the address may be used: sftp or ftps, a host, no user name or password inside it.
QString CheckPublishUrl(const QString& url);
// Signs data with an Ed25519 private key (PEM); base64 of the signature, empty with error on failure.
QByteArray SignData(const QByteArray& data, const QString& privateKeyFile, QString& error);
// Uploads the file into the target folder under its own name; empty on success, else the error.
QString UploadFile(const TPublishTarget& target, const QString& localFile);
// Deletes a file of the target folder; empty on success, else the error.
QString DeleteRemoteFile(const TPublishTarget& target, const QString& name);
// The installation files of a program package found in the program folder, as full paths, in this order:
// the dictionary, the updater, the advert table and the LCA base files by name; the data sets of every LCA
// database version by mask; the concrete and pre-dimensioning files by name; then by mask (never "*.scc")
// the climate, window-product, glazing and climate-library files and the materials libraries, except the
// user's own custom libraries. Names and masks ignore the case of letters; missing files are left out.
QStringList ProgramPackageFiles(const QString& programFolder);
}  // namespace upublish

class TUpgradePackager {
 public:
  TUpgradePackager(const QString& appName, int v1, int v2, int bld, const QString& relativePath,
                   const QString& publishFolder);

  // Adds a file unless one with the same local path is listed: a package name holding a folder places it
  // there (relative to the program folder); otherwise it keeps its own folder relative to the program
  // folder, under the package name or its own name. False when already listed.
  bool AddFile(const QString& aFilename, const QString& destFilename = QString());
  const QList<TPackageFile>& files() const { return FFiles; }
  QString upgradeListFile() const;
  QString packageFileName(const QDateTime& at) const;

  // Builds the package (files sorted by local path, case ignored), signs it and appends its entry to the
  // upgrade list. Empty on success, else the error ("update failed: …" is logged); the list then keeps its
  // previous content and no package or signature stays.
  QString CreatePackage(int minBld, bool beta, const QStringList& infos, const QString& privateKeyFile,
                        QString* packagePath = nullptr);
  const QStringList& log() const { return FLog; }

 private:
  void logLine(const QString& text);

  QString FAppName;
  int FV1, FV2, FBld;
  QString FRelativePath;
  QString FPublishFolder;
  QList<TPackageFile> FFiles;
  QStringList FLog;
};
