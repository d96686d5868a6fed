/*
 * Builds signed upgrade packages and transfers files to a publishing server. AddFile collects the
 * files with their places in the archive; CreatePackage then zips them, signs the finished archive
 * and enters it in the upgrade list. It works on local files only, and sending them is a separate
 * step through UploadFile, which shares one curl transfer with DeleteRemoteFile. These three
 * report a failure as text, and an empty string means success.
 */
#include "uPrepareUpgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zip.h>

#include <algorithm>

#include "uHelpersFiles.h"
#include "uUpgradeClient.h"
#include "uUpgradeTools.h"
#include "uuue.h"

namespace {

// Limits the connection phase only, so a long upload isn't cut off.
constexpr long kPublishTimeoutSec = 30;

// Qt answers "." when both folders are the same; an empty string keeps "./" out of the names in
// the archive.
QString Relative(const QString& base, const QString& path) {
  const QString rel = QDir(base).relativeFilePath(path);
  return rel == QLatin1String(".") ? QString() : rel;
}

// An empty folder stays empty, as a lone "/" would turn a relative archive name into an absolute
// one.
QString WithSlash(const QString& folder) {
  return folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/';
}

// One curl transfer against the target (upload when file is given, else the quote commands only).
QString PublishTransfer(const TPublishTarget& target, const QString& name, QFile* file,
                        const QByteArray& command) {
  // Tested before curl gets the user name and password, so they are not handed over for an address
  // of another scheme.
  const QString check = upublish::CheckPublishUrl(target.url);
  if (!check.isEmpty()) return check;
  CURL* curl = curl_easy_init();
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  // The name is percent-encoded as one path segment: "a b.zip" becomes "a%20b.zip", and a slash in
  // it would be encoded too.
  const QByteArray url =
      (WithSlash(target.url) + QString::fromLatin1(QUrl::toPercentEncoding(name))).toUtf8();
  const QByteArray folderUrl = WithSlash(target.url).toUtf8();
  QByteArray user = target.username.toUtf8();
  QByteArray password = target.password.toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, file ? url.constData() : folderUrl.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "sftp,ftps");
  // Makes curl fail instead of going on without TLS, for the data connection as well as the
  // control connection.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  // curl keeps this pointer, so the buffer must live as long as the handle. If its first byte is
  // still 0 after the transfer, the general text of the result code is returned.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  // Keeps curl from using signals for its timeouts, which matters in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kPublishTimeoutSec);
  curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
  curl_slist* quote = nullptr;
  if (file) {
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READDATA, file);
    // The plus sign turns the lambda into a plain function pointer, which the variadic
    // curl_easy_setopt needs. A result of 0 tells curl that the file has ended, so a read error
    // (-1) must be mapped to the abort code.
    curl_easy_setopt(
        curl, CURLOPT_READFUNCTION, +[](char* p, size_t size, size_t n, void* user) -> size_t {
          const qint64 got = static_cast<QFile*>(user)->read(p, static_cast<qint64>(size * n));
          return got < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(got);
        });
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file->size()));
  } else {
    // curl copies the command text but not the list, which therefore has to stay until the
    // transfer is over.
    quote = curl_slist_append(quote, command.constData());
    curl_easy_setopt(curl, CURLOPT_QUOTE, quote);
    // Without this curl would also fetch the folder's listing after the command.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  }
  const CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(quote);
  curl_easy_cleanup(curl);
  password.fill('\0');
  if (code == CURLE_OK) return QString();
  return errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(code));
}

}  // namespace

namespace upublish {

QString CheckPublishUrl(const QString& url) {
  const QUrl u(url.trimmed(), QUrl::StrictMode);
  const QString scheme = u.scheme().toLower();
  if (!u.isValid() || u.host().isEmpty()) return QStringLiteral("invalid server address");
  if (scheme != QLatin1String("sftp") && scheme != QLatin1String("ftps"))
    return QStringLiteral("only sftp:// and ftps:// addresses can be used");
  if (!u.userName().isEmpty() || !u.password().isEmpty())
    return QStringLiteral("the address must not hold a user name or password");
  return QString();
}

// Returns the signature in Base64, or an empty array with error set. The key must be an
// unencumbered match for the one accepted type, Ed25519; other keys are refused with the same
// message as an unreadable file.
QByteArray SignData(const QByteArray& data, const QString& privateKeyFile, QString& error) {
  BIO* bio = BIO_new_file(QFile::encodeName(privateKeyFile).constData(), "r");
  EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
  // The free functions of OpenSSL accept null, so the failure paths need no tests of their own.
  BIO_free(bio);
  if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_ED25519) {
    EVP_PKEY_free(key);
    error = QStringLiteral("the signing key %1 cannot be read").arg(privateKeyFile);
    return QByteArray();
  }
  // An Ed25519 signature has 64 bytes. len goes in as the room available and comes back as the
  // size written.
  QByteArray sig(64, '\0');
  size_t len = static_cast<size_t>(sig.size());
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Ed25519 takes no separate digest, hence the null type, and it signs in a single call, so the
  // whole data must be in memory.
  const bool ok = EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
                  EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                                 reinterpret_cast<const unsigned char*>(data.constData()),
                                 static_cast<size_t>(data.size())) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  if (!ok) {
    error = QStringLiteral("the package cannot be signed");
    return QByteArray();
  }
  sig.resize(static_cast<qsizetype>(len));
  return Base64Encode(sig);
}

// The remote name is the local file's own name. The transfer is finished when PublishTransfer
// returns, so the local QFile lives long enough for curl's read function.
QString UploadFile(const TPublishTarget& target, const QString& localFile) {
  QFile f(localFile);
  if (!f.open(QIODevice::ReadOnly)) return f.errorString();
  return PublishTransfer(target, QFileInfo(localFile).fileName(), &f, QByteArray());
}

QString DeleteRemoteFile(const TPublishTarget& target, const QString& name) {
  // The folder is a dummy: only whether the name is refused below it matters, and the path itself
  // is not used.
  if (SafePathUnder(QStringLiteral("/x"), name).isEmpty()) return QStringLiteral("invalid file name");
  const bool sftp = target.url.trimmed().startsWith(QLatin1String("sftp:"), Qt::CaseInsensitive);
  QString path = QUrl(WithSlash(target.url.trimmed())).path();
  const QByteArray command = sftp ? ("rm \"" + path + name + "\"").toUtf8() : ("DELE " + name).toUtf8();
  return PublishTransfer(target, name, nullptr, command);
}

}  // namespace upublish

// Both folders get their closing slash here because file names are appended to them directly.
TUpgradePackager::TUpgradePackager(const QString& appName, int v1, int v2, int bld,
                                   const QString& relativePath, const QString& publishFolder)
    : FAppName(appName),
      FV1(v1),
      FV2(v2),
      FBld(bld),
      FRelativePath(WithSlash(relativePath)),
      FPublishFolder(WithSlash(publishFolder)) {}

// With FRelativePath "/prog/" and the file "/prog/MCT/a.cel", an empty destFilename gives "MCT/"
// and "a.cel"; "b.cel" keeps the folder and changes the name; "/prog/x/b.cel" replaces both and
// gives "x/" and "b.cel". A local path already in the list, compared exactly, adds nothing and
// gives false.
bool TUpgradePackager::AddFile(const QString& aFilename, const QString& destFilename) {
  for (const TPackageFile& f : FFiles)
    if (f.localFilePath == aFilename) return false;
  TPackageFile f;
  f.localFilePath = aFilename;
  if (destFilename.contains('/')) {
    f.destinationRPath = WithSlash(Relative(FRelativePath, QFileInfo(destFilename).path()));
    f.DestinationFilename = QFileInfo(destFilename).fileName();
  } else {
    f.destinationRPath = WithSlash(Relative(FRelativePath, QFileInfo(aFilename).path()));
    f.DestinationFilename = destFilename.isEmpty() ? QFileInfo(aFilename).fileName() : destFilename;
  }
  FFiles << f;
  return true;
}

QString TUpgradePackager::upgradeListFile() const {
  return FPublishFolder + uupgrade::UpgradeListName(FAppName);
}

// The time down to the second tells packages of the same build number apart.
QString TUpgradePackager::packageFileName(const QDateTime& at) const {
  return QStringLiteral("%1.%2.%3.%4.%5.zip")
      .arg(FAppName)
      .arg(FV1)
      .arg(FV2)
      .arg(FBld)
      .arg(at.toString(QStringLiteral("yyyyMMdd.HHmmss")));
}

void TUpgradePackager::logLine(const QString& text) {
  FLog << QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss ")) + text;
}

// The order matters: the upgrade list is read first, so an unreadable one can stop the run before
// an archive exists, and it is saved last, so it doesn't name a package without a signature. Each
// failure inside the block becomes an exception and ends in the common clean-up, which deletes
// package and signature and returns the text.
QString TUpgradePackager::CreatePackage(int minBld, bool beta, const QStringList& infos,
                                        const QString& privateKeyFile, QString* packagePath) {
  // Gives the archive the same order however the files were added; paths that differ only in case
  // keep the order of adding.
  std::stable_sort(FFiles.begin(), FFiles.end(), [](const TPackageFile& a, const TPackageFile& b) {
    return a.localFilePath.compare(b.localFilePath, Qt::CaseInsensitive) < 0;
  });
  logLine(QStringLiteral("start process"));
  // Taken once, so that the file name and the list entry carry the same time.
  const QDateTime now = QDateTime::currentDateTime();
  const QString package = FPublishFolder + packageFileName(now);
  const QString signature = package + uupgrade::kSignatureSuffix;
  // Set before the work starts, so the caller gets the path even when the package fails and is
  // deleted again.
  if (packagePath) *packagePath = package;
  QString error;
  try {
    TUpgradesXML list = TUpgradesXML::createFromFile(upgradeListFile());
    QDir().mkpath(FPublishFolder);
    int zerr = 0;
    zip_t* za = zip_open(QFile::encodeName(package).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!za) throw std::runtime_error("cannot create the package");
    for (const TPackageFile& f : FFiles) {
      const QString name = f.destinationRPath + f.DestinationFilename;
      // libzip reads the file only in zip_close, so the local files must stay in place until then.
      // The length -1 means up to the end of the file.
      zip_source_t* src = zip_source_file(za, QFile::encodeName(f.localFilePath).constData(), 0, -1);
      // With the overwrite flag a second file for the same archive name replaces the first one
      // instead of failing.
      const zip_int64_t idx =
          src ? zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
      if (idx < 0) {
        // The archive takes over the source only when the add succeeds; after a failure it still
        // has to be freed here.
        if (src) zip_source_free(src);
        const std::string message = "cannot add " + f.localFilePath.toStdString();
        zip_discard(za);
        throw std::runtime_error(message);
      }
      zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 0);
      logLine(QStringLiteral("Compressing ") + name);
    }
    if (zip_close(za) != 0) {
      // The text belongs to the archive handle, so it is copied before the discard. A failed
      // zip_close leaves the handle open, which is why it must be discarded.
      const std::string message = zip_strerror(za);
      zip_discard(za);
      throw std::runtime_error(message);
    }
    // The closed archive is read back from disk, so the signature covers exactly the bytes that
    // will be published.
    QFile pf(package);
    if (!pf.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the package");
    const QByteArray sig = upublish::SignData(pf.readAll(), privateKeyFile, error);
    if (sig.isEmpty()) throw std::runtime_error(error.toStdString());
    const QString sigError = TrySaveTextToFile(signature, QString::fromLatin1(sig));
    if (!sigError.isEmpty()) throw std::runtime_error(sigError.toStdString());
    logLine(QStringLiteral("updating ") + upgradeListFile());
    list.addUpgrade(package, FV1, FV2, FBld, minBld, now, beta, infos);
    const QString saveError = list.saveToFile(upgradeListFile());
    if (!saveError.isEmpty()) throw std::runtime_error(saveError.toStdString());
    logLine(QStringLiteral("process terminated"));
    return QString();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  ForceDeleteFile(package);
  ForceDeleteFile(signature);
  logLine(QStringLiteral("update failed: ") + error);
  return error;
}

namespace upublish {

// Returns the matches in the order of the table, sorted by name within a mask. An entry whose
// folder or file doesn't exist is passed over without an error, so the caller gets a shorter list.
QStringList ProgramPackageFiles(const QString& programFolder) {
  // Each entry is a file name or a mask ("*" in its name part) relative to the program folder.
  static const char* const kEntries[] = {"dico.kbm",
                                         "update.exe",
                                         "MCT/kavo.ads",
                                         "eccc/ecccbat2020.ecc",
                                         "LCA/meDico.dat",
                                         "LCA/indicators.dat",
                                         "LCA/transports.dat",
                                         "LCA/kbob_convert.dat",
                                         "LCA/KBOB2011/*.dat",
                                         "LCA/KBOB2012/*.dat",
                                         "LCA/KBOB2014/*.dat",
                                         "LCA/KBOB2016/*.dat",
                                         "LCA/KBOB2022/*.dat",
                                         "LCA/KBOB2022v3/*.dat",
                                         "LCA/KBOB2022v4/*.dat",
                                         "LCA/KBOB2022v5/*.dat",
                                         "LCA/KBOB2022v6/*.dat",
                                         "LCA/KBOB2022v62/*.dat",
                                         "LCA/KBOB2022v7/*.dat",
                                         "LCA/Lux/*.dat",
                                         "LCA/Oko/*.dat",
                                         "LCA/Oko/okoCateg.xml",
                                         "LCA/concrete/concreteDefault.dat",
                                         "predim/equip.dat",
                                         "predim/link.dat",
                                         "predim/ouvrages.dat",
                                         "predim/meteo.dat",
                                         "CLM/*.met",
                                         "CLM/*.dat",
                                         "winDB/*.wdb",
                                         "GLZ/*.gl4",
                                         "GLZ/*.gl5",
                                         "klimvero/*.bin",
                                         "klimvero/*.dll",
                                         "klimvero/*.so",
                                         "MCT/*.cel"};
  // Never packed: source-control files, and the user's own libraries, which an update must not replace.
  static const char* const kExcluded[] = {"*.scc", "MaterialsDBCustom.cel", "ProjectsDBCustom.cel"};
  QStringList excluded;
  for (const char* e : kExcluded) excluded << QString::fromLatin1(e);
  const QDir program(programFolder);
  QStringList files;
  // One file can match several entries but must be listed once. An exact comparison is enough, as
  // folder and file names are taken as spelt on disk.
  const auto add = [&files](const QString& path) {
    if (!files.contains(path)) files << path;
  };
  for (const char* entry : kEntries) {
    const QString relative = QString::fromLatin1(entry);
    const QString folderName = relative.section(u'/', 0, -2);
    const QString name = relative.section(u'/', -1);
    // The folder as it is spelt on disk (names ignore case).
    QDir folder = program;
    bool found = true;
    for (const QString& part : folderName.split(u'/', Qt::SkipEmptyParts)) {
      // entryList ignores case here, while cd needs the real name where the file system tells case
      // apart, so the walk goes on with the name found.
      const QStringList match = folder.entryList({part}, QDir::Dirs | QDir::NoDotAndDotDot);
      if (match.isEmpty() || !folder.cd(match.first())) {
        found = false;
        break;
      }
    }
    if (!found) continue;
    for (const QString& file : folder.entryList({name}, QDir::Files, QDir::Name | QDir::IgnoreCase))
      if (!QDir::match(excluded, file)) add(folder.filePath(file));
  }
  return files;
}

}  // namespace upublish
