/*
 * Reads the list of available upgrades, downloads a chosen package with its separate signature,
 * checks the two against the public key in the program folder, extracts the updater program and
 * starts it. The addresses must be set before the first request, and a package must be prepared
 * before the updater is started, because starting relies on the file that preparing leaves in the
 * data folder. Neither step takes the upgrade lock; the caller acquires it separately. Locks
 * belong to the process, not to a client object. Functions that return an error text return an
 * empty one on success.
 */
#include "uUpgradeClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QUrl>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zip.h>

#include <map>
#include <memory>

#include "uHelpersFiles.h"
#include "udmTharmel.h"
#include "uuue.h"

namespace {

constexpr int kEd25519SignatureBytes = 64;
// Ample for either accepted form: 64 raw bytes, or the 88 characters of their Base64 text.
constexpr qint64 kMaxSignatureBytes = 4096;
// 512 MiB; tested against the size the archive states and again against the bytes actually
// unpacked.
constexpr zip_uint64_t kMaxUpdaterBytes = 512ULL * 1024 * 1024;
constexpr int kClientErrorFirst = 400;
constexpr int kClientErrorLast = 499;
const QString kNewSuffix = QStringLiteral(".new");

// Only whether SafePathUnder answers with a path matters here; "/x" is a made-up root and the path
// itself is dropped.
bool IsPlainName(const QString& name) {
  return !name.isEmpty() && !SafePathUnder(QStringLiteral("/x"), name).isEmpty();
}

// Keeps a name within one segment of the address: "a b.zip" becomes "a%20b.zip", and a slash
// becomes "%2F".
QString EncodedName(const QString& name) {
  return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

using uupgrade::Reason;

// Extracts one entry of the zip archive into target (temporary file, then replace). Empty on success; the
// reasons of the library and of the file system are theirs.
QString ExtractEntry(const QString& archive, const QString& entry, const QString& target,
                     const TTranslateProc& translate) {
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
  if (!za)
    return Reason(translate, QStringLiteral("UpgradeNotZip"),
                  QStringLiteral("le paquet n'est pas une archive zip"));
  QString error;
  // Flags of 0 ask for an exact match, including case and any folder part. A missing entry gives a
  // negative index, which must be ruled out before the cast to unsigned.
  const zip_int64_t index = zip_name_locate(za, entry.toUtf8().constData(), 0);
  // st.size counts only when st.valid has ZIP_STAT_SIZE set; when it is not set, the limit rests
  // on the counting in the read loop alone.
  zip_stat_t st;
  zip_file_t* zf = nullptr;
  if (index < 0 || zip_stat_index(za, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
    error = Reason(translate, QStringLiteral("UpgradeNoUpdater"),
                   QStringLiteral("le paquet ne contient pas %1"), entry);
  } else if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxUpdaterBytes) {
    error = Reason(translate, QStringLiteral("UpgradeUpdaterTooLarge"), QStringLiteral("%1 est trop grand"),
                   entry);
  } else if (!(zf = zip_fopen_index(za, static_cast<zip_uint64_t>(index), 0))) {
    error = QString::fromUtf8(zip_strerror(za));
  } else {
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
      error = out.errorString();
    } else {
      char buf[65536];
      zip_int64_t n;
      zip_uint64_t total = 0;
      while ((n = zip_fread(zf, buf, sizeof buf)) > 0) {
        // Counts what really comes out, because the stated size may be absent or wrong. Exactly
        // 512 MiB still passes; one byte more ends the extraction.
        total += static_cast<zip_uint64_t>(n);
        if (total > kMaxUpdaterBytes || out.write(buf, n) != n) {
          error = Reason(translate, QStringLiteral("UpgradeCannotExtract"),
                         QStringLiteral("%1 ne peut pas être extrait du paquet"), entry);
          break;
        }
      }
      // A negative count is a read error of the library. After the break above n is still
      // positive, so the reason set there is not overwritten.
      if (n < 0) error = QString::fromUtf8(zip_file_strerror(zf));
      if (error.isEmpty()) {
        // Set before the commit, so the file is already executable when it appears under its final
        // name.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!out.commit()) error = out.errorString();
      } else {
        out.cancelWriting();
      }
    }
    zip_fclose(zf);
  }
  // Closes the archive without writing anything back; it comes after the entry opened from it has
  // been closed.
  zip_discard(za);
  return error;
}

}  // namespace

namespace uupgrade {

QString VerifySignature(const QByteArray& data, const QByteArray& signature, const QString& publicKeyFile,
                        const TTranslateProc& translate) {
  QByteArray sig = signature;
  // The length decides the form: exactly 64 bytes are taken as the raw signature, anything else
  // must be Base64 that decodes to 64 bytes.
  if (sig.size() != kEd25519SignatureBytes) {
    bool ok = false;
    sig = Base64Decode(signature.trimmed(), &ok);
    if (!ok || sig.size() != kEd25519SignatureBytes)
      return Reason(translate, QStringLiteral("UpgradeSignatureMalformed"),
                    QStringLiteral("la signature du paquet n'a pas la forme attendue"));
  }
  const QString keyName = QDir::toNativeSeparators(publicKeyFile);
  BIO* bio = BIO_new_file(QFile::encodeName(publicKeyFile).constData(), "r");
  EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
  // Accepts null, so the case where the key file did not open needs no branch. The key read from
  // it stays valid afterwards.
  BIO_free(bio);
  if (!key)
    return Reason(translate, QStringLiteral("UpgradeKeyUnreadable"),
                  QStringLiteral("la clé de mise à jour \"%1\" ne peut pas être lue"), keyName);
  QString error;
  // The key type selects the algorithm in OpenSSL, so a key of another type is refused before any
  // verification starts.
  if (EVP_PKEY_get_base_id(key) != EVP_PKEY_ED25519) {
    error = Reason(translate, QStringLiteral("UpgradeKeyNotEd25519"),
                   QStringLiteral("la clé de mise à jour \"%1\" n'est pas une clé Ed25519"), keyName);
  } else {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so no digest is named and the whole message goes in with one
    // call; this is why the package is held in memory. Both results are compared with 1 because
    // OpenSSL may also report errors as negative values, which would count as true.
    const bool ok = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
                    EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.constData()),
                                     static_cast<size_t>(sig.size()),
                                     reinterpret_cast<const unsigned char*>(data.constData()),
                                     static_cast<size_t>(data.size())) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok)
      error = Reason(translate, QStringLiteral("UpgradeSignatureMismatch"),
                     QStringLiteral("la signature ne correspond pas au paquet"));
  }
  EVP_PKEY_free(key);
  return error;
}

}  // namespace uupgrade

TUpgradeClient::TUpgradeClient(const QString& appName, int v1, int v2, int bld, const QString& dataFolder)
    : FAppName(appName), FV1(v1), FV2(v2), FBld(bld), FDataFolder(dataFolder) {
  // File paths are formed by plain concatenation with this folder, so it must end with a slash.
  if (!FDataFolder.isEmpty() && !FDataFolder.endsWith('/')) FDataFolder += '/';
  QDir().mkpath(FDataFolder);
}

// Does not release an upgrade lock: the lock is held by the process-wide map and outlasts the
// client that took it.
TUpgradeClient::~TUpgradeClient() = default;

void TUpgradeClient::setAddresses(const QString& upgradeUrl, const QString& binaryUpgradeUrl) {
  FUpgradeUrl = upgradeUrl;
  if (!FUpgradeUrl.isEmpty() && !FUpgradeUrl.endsWith('/')) FUpgradeUrl += '/';
  // An empty binary address takes over the upgrade address. With a non-empty upgrade address the
  // two are then equal, which turns off the second attempt in the fetch methods.
  FBinaryUrl = binaryUpgradeUrl.isEmpty() ? FUpgradeUrl : binaryUpgradeUrl;
  if (!FBinaryUrl.endsWith('/')) FBinaryUrl += '/';
}

QString TUpgradeClient::listUrl() const {
  return unet::JoinUrl(FUpgradeUrl, EncodedName(uupgrade::UpgradeListName(FAppName)));
}

// Reports two kinds of failure apart: r.http for the transfer and r.listError for a text that
// arrived but could not be understood. Callers need to look at both before using r.upgrades.
TUpgradeListResult TUpgradeClient::readList(bool showBeta, bool showAll, int activeLang) {
  TUpgradeListResult r;
  r.http = FHttp.get(listUrl());
  if (!r.http.ok()) return r;
  try {
    r.upgrades =
        TUpgradesXML::fromText(r.http.body).GetUpgradesInfo(showBeta, showAll, FV1, FV2, FBld, activeLang);
  } catch (const EUpgradeListError& e) {
    r.listError = e.reason(FTranslate);
  }
  return r;
}

// Tries the binary address first and the upgrade address only after a 4xx answer: a 404 leads to a
// second request, a 503 is returned as it is. The result is that of the last request made.
THttpResult TUpgradeClient::fetchPackageFile(const QString& name, const QString& target) {
  THttpResult r = FHttp.download(unet::JoinUrl(FBinaryUrl, EncodedName(name)), target);
  if (r.status >= kClientErrorFirst && r.status <= kClientErrorLast && FBinaryUrl != FUpgradeUrl)
    r = FHttp.download(unet::JoinUrl(FUpgradeUrl, EncodedName(name)), target);
  return r;
}

THttpResult TUpgradeClient::fetchSignature(const QString& name, QByteArray& signature) {
  // The suffix is added before encoding, so the whole file name is encoded once.
  const QString sigName = EncodedName(name + uupgrade::kSignatureSuffix);
  THttpResult r = FHttp.get(unet::JoinUrl(FBinaryUrl, sigName), kMaxSignatureBytes);
  if (r.status >= kClientErrorFirst && r.status <= kClientErrorLast && FBinaryUrl != FUpgradeUrl)
    r = FHttp.get(unet::JoinUrl(FUpgradeUrl, sigName), kMaxSignatureBytes);
  // Copied whatever the outcome, so the bytes mean something only when the returned result is ok.
  signature = r.body;
  return r;
}

// Checks the name and the key file before using the network, and fetches the small signature
// before the large package, so a missing signature costs no long download. http describes the last
// exchange.
QString TUpgradeClient::preparePackage(const TUpgradeInfo& info, THttpResult& http) {
  // Reset first, so a refusal before any request does not show the result of an earlier call.
  http = THttpResult();
  if (!IsPlainName(info.filename))
    return Reason(FTranslate, QStringLiteral("UpgradeBadPackageName"),
                  QStringLiteral("le nom de paquet \"%1\" n'est pas valable"), info.filename);
  const QString keyFile = udmTharmel::ProgramFolder() + uupgrade::kPublicKeyFile;
  if (!QFileInfo::exists(keyFile))
    return Reason(FTranslate, QStringLiteral("UpgradeKeyMissing"),
                  QStringLiteral("la clé de mise à jour \"%1\" manque"), QDir::toNativeSeparators(keyFile));
  const QString package = FDataFolder + uupgrade::kPackageFile;
  const QString updater = FDataFolder + uupgrade::kUpdaterFile;
  const QString pending = package + kNewSuffix;
  // Removes what an interrupted earlier run may have left under the temporary name.
  ForceDeleteFile(pending);

  QByteArray signature;
  http = fetchSignature(info.filename, signature);
  if (!http.ok()) return http.statusText;
  http = fetchPackageFile(info.filename, pending);
  if (!http.ok()) {
    ForceDeleteFile(pending);
    return http.statusText;
  }
  QFile f(pending);
  QByteArray data;
  if (f.open(QIODevice::ReadOnly)) data = f.readAll();
  // Closed before the rename below, which Windows refuses while the file is open here.
  f.close();
  // A file that cannot be opened also leaves data empty and is reported as an empty package.
  QString error = data.isEmpty() ? Reason(FTranslate, QStringLiteral("UpgradePackageEmpty"),
                                          QStringLiteral("le paquet est vide"))
                                 : uupgrade::VerifySignature(data, signature, keyFile, FTranslate);
  // Frees the memory of the whole package before the extraction, which reads from the file.
  data.clear();
  if (error.isEmpty()) {
    // Only a verified package takes the place of update.bin and gives the updater.
    if (!ForceDeleteFile(package) || !QFile::rename(pending, package))
      error = Reason(FTranslate, QStringLiteral("UpgradeCannotWrite"),
                     QStringLiteral("le fichier \"%1\" ne peut pas être écrit"),
                     QDir::toNativeSeparators(package));
    else if (!ForceDeleteFile(updater))
      error = Reason(FTranslate, QStringLiteral("UpgradeCannotReplace"),
                     QStringLiteral("le fichier \"%1\" ne peut pas être remplacé"),
                     QDir::toNativeSeparators(updater));
    else
      error = ExtractEntry(package, uupgrade::kUpdaterFile, updater, FTranslate);
    // A failed extraction takes the new package with it, so it is not left behind without its
    // updater.
    if (!error.isEmpty()) ForceDeleteFile(package);
  }
  // Cleans up after an empty package, a failed check or a failed rename; after a successful rename
  // nothing remains under this name.
  ForceDeleteFile(pending);
  return error;
}

namespace {

// The update locks this process took, by file: once the updater may be waiting on one, it stays held until
// the process ends (its static destruction releases it), whatever window asked for it.
std::map<QString, std::unique_ptr<QLockFile>>& ProcessUpgradeLocks() {
  // Keyed by the lock file's path, so clients with the same data folder and program name share one
  // entry.
  static std::map<QString, std::unique_ptr<QLockFile>> locks;
  return locks;
}

}  // namespace

QString TUpgradeClient::lockFile() const {
  return FDataFolder + FAppName + QStringLiteral("-upgrade.lock");
}

// Succeeds at once when this process already holds the lock. A second QLockFile on the same file
// would fail even within one process, so two windows could not both ask otherwise.
bool TUpgradeClient::acquireLock() {
  if (lockHeld()) return true;
  auto lock = std::make_unique<QLockFile>(lockFile());
  // Zero turns off expiry by age, so a lock held longer than the 30 seconds QLockFile allows by
  // default is not broken by another process.
  lock->setStaleLockTime(0);
  // Does not wait: a lock held elsewhere gives false immediately.
  if (!lock->tryLock(0)) return false;
  ProcessUpgradeLocks()[lockFile()] = std::move(lock);
  return true;
}

bool TUpgradeClient::lockHeld() const {
  const auto& locks = ProcessUpgradeLocks();
  // Uses find() instead of the index operator, so that merely asking adds no empty entry to the
  // map.
  const auto it = locks.find(lockFile());
  return it != locks.end() && it->second->isLocked();
}

QStringList TUpgradeClient::updaterArguments(const QString& programFile) const {
  // The order matters, as the arguments are passed by position. The third followed by the first
  // spells the path of lockFile() without its ".lock", so these must change together.
  return {FAppName + QStringLiteral("-upgrade"), programFile, FDataFolder, QString()};
}

bool TUpgradeClient::startUpdater(const QString& programFile, QString& error) {
  const QString updater = FDataFolder + uupgrade::kUpdaterFile;
  if (!QFileInfo(updater).isFile()) {
    error = Reason(FTranslate, QStringLiteral("UpgradeUpdaterMissing"),
                   QStringLiteral("le fichier \"%1\" manque"), QDir::toNativeSeparators(updater));
    return false;
  }
  QProcess process;
  process.setProgram(updater);
  process.setArguments(updaterArguments(programFile));
  process.setWorkingDirectory(FDataFolder);
  // Detached, so the updater keeps running after this program ends. True means only that the
  // process was started, not that the update succeeded.
  if (!process.startDetached()) {
    error = process.errorString();
    return false;
  }
  return true;
}
