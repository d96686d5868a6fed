#pragma once

// The materials-database update: two indexes from the materials-database server (the producers'
// libraries, "download/ProducerIndex.xml", and other data files, "download/OtherFilesIndex.xml"), the
// choice list built from them and the shared library files of section "MaterialsDBFiles", and the download
// that saves each newer library into the materials library folder (one backup "<file>.old") and the other
// files into their folders.
//
// Other files go only to the folders and with the extensions of kOtherFileRules, under the plain base name
// of their address; anything else (other folders, "..", absolute paths, program files, executables) is
// refused with the entry in the error state. A withdrawn producer's library (active 0) is deleted only when
// the user starts the download, never while the list is merely shown. An other file is "Done" only after a
// complete answer with status 200.

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

#include "uHttpClient.h"

class TMaterialList;
class TMaterialsDB;

struct TFileInfo {
  QString companyId;
  QString name;
  QString href;
  QString sig;
  QString state;
  bool isWeb = true;
  TMaterialsDB* matDB = nullptr;
  double KnownCRD = 0;
  double LocalCRD = 0;
  int LocalVer = 0;
  int RemoteVer = 0;
  bool enabled = true;
  bool checked = false;
  bool active = true;
  bool notMatDB = false;
  QString destDir;
};

class EMatDBIndexError : public std::runtime_error {
 public:
  explicit EMatDBIndexError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

namespace umatdbupdate {
inline const QString kProducerIndexPath = QStringLiteral("download/ProducerIndex.xml");
inline const QString kOtherFilesIndexPath = QStringLiteral("download/OtherFilesIndex.xml");
inline const QString kSharedFilesSection = QStringLiteral("MaterialsDBFiles");
inline const QString kBackupExt = QStringLiteral(".old");

// Where other files may go: a folder below the program folder and the extensions allowed there.
struct TOtherFileRule {
  QString folder;
  QStringList extensions;
};
const QList<TOtherFileRule>& OtherFileRules();
// The target of an other file: program folder + destDir + the base name of href, when destDir is one of the
// allowed folders (case of letters ignored, slashes either way, no ".."), the base name a plain file name
// with an allowed extension; empty when refused.
QString OtherFileTarget(const QString& programFolder, const QString& destDir, const QString& href);
}  // namespace umatdbupdate

// (active or notMatDB) and enabled and (LocalVer < RemoteVer, or equal versions and a later KnownCRD).
bool FileNeedsUpdate(const TFileInfo& entry);

// The file types of the construction-library choosers, as a file dialog's filter in the program's language:
// the libraries ("*.cel"), then all files.
QString LibraryFileFilter();

class TMatDBUpdater {
 public:
  // registry: the loaded libraries (read only: the update writes files, the caller reloads);
  // libraryFolder: the materials library folder; programFolder: the base of the other files' folders.
  TMatDBUpdater(TMaterialList* registry, const QString& libraryFolder, const QString& programFolder);

  THttpClient& http() { return FHttp; }
  // Index addresses (defaults: the configured materials-database server + the paths above).
  void setIndexUrls(const QString& indexUrl, const QString& otherUrl);
  QString indexUrl() const { return FIndexURL; }
  QString otherUrl() const { return FOtherURL; }

  // Downloads both indexes. False when the producer index failed (lastResult() then tells why); a failed
  // other-files index only leaves that text empty.
  bool downloadIndexes(QByteArray& producerIndex, QByteArray& otherIndex);
  const THttpResult& lastResult() const { return FLastResult; }
  // Builds FFiles from the index texts and the shared files; raises EMatDBIndexError with the index's
  // message ("invalid index file (unknown tag "…")", "invalid index file (company id "…")", "Version of index
  // file too recent, please update your application", XML errors).
  void buildList(const QByteArray& producerIndex, const QByteArray& otherIndex);
  // A shared library file entry from a path.
  TFileInfo sharedFileEntry(const QString& path) const;
  // Adds a shared file (and its option key); false when refused or already listed. A key that could not be
  // written leaves the file listed for this session and lastError naming the option file and the cause.
  bool addSharedFile(const QString& path);
  const QString& lastError() const { return FLastError; }
  // Takes a shared library file off the list and its key out of the common option file (the file itself
  // stays). False for a web entry or a position outside the list, and when the key could not be taken out
  // of the option file: the file then stays listed and lastError names the option file and the cause.
  bool removeSharedFile(int index);
  // Whether at least one library (not an other file) is chosen.
  bool canDownload() const;

  // The translation of the state texts ("waiting", "Running", "Loading", "Done", "Error"); French without.
  void setTranslate(std::function<QString(const QString& id, const QString& defaultText)> translate) {
    FTranslate = std::move(translate);
  }
  // Fetches the chosen entries in order; state changes are reported through onState (entry index in
  // files2()). Stops when abort() was called. Returns whether a library was written.
  bool download(const std::function<void(int)>& onState = {});
  void abort() {
    FAbort = true;
    FHttp.cancel();
  }
  bool updated() const { return FUpdated; }

  QList<TFileInfo>& files() { return FFiles; }
  const QList<TFileInfo>& files2() const { return FFiles2; }

 private:
  // stateChanged is called when the entry's state becomes "Loading" (the file is in).
  void downloadLibrary(TFileInfo& entry, const std::function<void()>& stateChanged);
  void downloadOtherFile(TFileInfo& entry);
  QString t(const char* id, const char* defaultText) const;

  TMaterialList* FRegistry;
  std::function<QString(const QString&, const QString&)> FTranslate;
  QString FLibraryFolder;
  QString FProgramFolder;
  QString FLastError;
  QString FIndexURL;
  QString FOtherURL;
  QList<TFileInfo> FFiles;
  QList<TFileInfo> FFiles2;
  THttpClient FHttp;
  THttpResult FLastResult;
  bool FAbort = false;
  bool FUpdated = false;
};
