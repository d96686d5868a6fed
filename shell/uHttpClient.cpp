/*
 * Reads server addresses and network settings, and carries out HTTP(S) requests with them. get()
 * and download() each prepare a sink and call perform(), which sets up a fresh libcurl handle and
 * blocks until the transfer ends; meanwhile libcurl calls back to store the body, note the status
 * line and report progress. A Transfer object holds the state these callbacks share. perform()
 * folds the outcome into one number: the HTTP status when the transfer completed, otherwise a
 * negated libcurl error code.
 */
#include "uHttpClient.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

#include "udmTharmel.h"

namespace {

constexpr TOptLocationMask kProgramFolderOnly = 1u << static_cast<unsigned>(TOptLocation::optLocation_App);
const QString kServersSection = QStringLiteral("servers");
const QString kNetworkSection = QStringLiteral("network");
// A sixth redirect ends the transfer with a libcurl error and so with a negative status.
constexpr long kMaxRedirects = 5;
// The user agent the servers expect from this program.
const char* const kUserAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; fr; rv:1.9.1.2) Gecko/20090729 Indy/10 (.NET CLR 3.5.30729)";

// An environment variable that is set wins even when its content is empty, so it can also blank an
// option; the file is then not read.
QString Setting(const char* envName, const QString& section, const QString& key) {
  if (qEnvironmentVariableIsSet(envName)) return qEnvironmentVariable(envName).trimmed();
  return udmTharmel::ReadOptionString(section, key, QString(), kProgramFolderOnly).trimmed();
}

// "45" gives 45; "0", "-5", "abc" or no setting give defaultValue, so these settings cannot switch
// a time-out off.
int IntSetting(const char* envName, const QString& key, int defaultValue) {
  bool ok = false;
  const int v = Setting(envName, kNetworkSection, key).toInt(&ok);
  return ok && v > 0 ? v : defaultValue;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where the answer goes: memory (with a limit) or a file committed only on success.
struct MemorySink {
  QByteArray data;
  qint64 limit;
  bool overflow = false;
  bool write(const char* p, size_t n) {
    // Tested before appending, so data stays within limit: with limit 10 and 8 bytes held, 2 more
    // are taken, but 3 are refused whole.
    if (data.size() + static_cast<qint64>(n) > limit) {
      overflow = true;
      return false;
    }
    data.append(p, static_cast<qsizetype>(n));
    return true;
  }
};

struct FileSink {
  QSaveFile* file;
  bool failed = false;
  bool write(const char* p, size_t n) {
    if (file->write(p, static_cast<qint64>(n)) != static_cast<qint64>(n)) failed = true;
    return !failed;
  }
};

// State of one request, used by the three callbacks, which run on the thread inside
// curl_easy_perform(). lastReceived starts at -1 so that the first progress call, even with 0
// bytes, counts as a change and starts the stall clock.
template <typename Sink>
struct Transfer {
  Sink* sink = nullptr;
  const THttpClient::TProgress* progress = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  qint64 stallMs = 0;
  QByteArray statusLine;
  qint64 lastReceived = -1;
  QElapsedTimer sinceProgress;
  bool stalled = false;
};

template <typename Sink>
size_t WriteCallback(char* p, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer<Sink>*>(user);
  // Returning a number other than size * n makes libcurl end the transfer with CURLE_WRITE_ERROR;
  // this is how a refusing sink stops it.
  return t->sink->write(p, size * n) ? size * n : 0;
}

template <typename Sink>
size_t HeaderCallback(char* p, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer<Sink>*>(user);
  const QByteArray line(p, static_cast<qsizetype>(size * n));
  // Each answer of a redirect chain brings its own status line; the last one overwrites the others
  // and so belongs to the final status.
  if (line.startsWith("HTTP/")) t->statusLine = line.trimmed();
  return size * n;
}

template <typename Sink>
int ProgressCallback(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer<Sink>*>(user);
  // The caller's function runs before the cancel test at the end, so a cancel() made inside it
  // takes effect in this same step.
  if (*t->progress) (*t->progress)(static_cast<qint64>(dlnow), static_cast<qint64>(dltotal));
  // Nothing received for the stall time-out ends the transfer (the server went silent).
  if (dlnow != t->lastReceived) {
    t->lastReceived = dlnow;
    t->sinceProgress.start();
  } else if (t->sinceProgress.hasExpired(t->stallMs)) {
    // Tells a stall from a cancellation: both return 1 and reach perform() as
    // CURLE_ABORTED_BY_CALLBACK.
    t->stalled = true;
    return 1;
  }
  return *t->cancel ? 1 : 0;
}

}  // namespace

namespace unet {

TNetworkSettings ReadNetworkSettings() {
  TNetworkSettings s;
  s.caFile = Setting("VITREL_CA_FILE", kNetworkSection, QStringLiteral("CAFile"));
  if (!s.caFile.isEmpty() && QFileInfo(s.caFile).isRelative())
    s.caFile = udmTharmel::ProgramFolder() + s.caFile;
  s.connectTimeoutSec =
      IntSetting("VITREL_NET_CONNECT_TIMEOUT", QStringLiteral("ConnectTimeout"), s.connectTimeoutSec);
  s.stallTimeoutSec =
      IntSetting("VITREL_NET_STALL_TIMEOUT", QStringLiteral("StallTimeout"), s.stallTimeoutSec);
  return s;
}

QString ServerAddress(TServerKind kind) {
  QString v;
  switch (kind) {
    case TServerKind::WebSite:
      v = Setting("VITREL_WEBSITE_URL", kServersSection, "WebSite");
      break;
    case TServerKind::MaterialsDB:
      v = Setting("VITREL_MATDB_URL", kServersSection, "MaterialsDBServer");
      break;
    case TServerKind::Upgrades:
      v = Setting("VITREL_UPGRADE_URL", kServersSection, "UpgradeURL");
      break;
    case TServerKind::UpgradePackages:
      v = Setting("VITREL_BINARY_UPGRADE_URL", kServersSection, "BinaryUpgradeURL");
      break;
  }
  if (!v.isEmpty() && !v.endsWith('/')) v += '/';
  return v;
}

QString JoinUrl(const QString& base, const QString& path) {
  if (base.isEmpty() || base.endsWith('/')) return base + path;
  return base + '/' + path;
}

// Text without a scheme, with another scheme such as ftp, or without a host gives false. perform()
// relies on this to refuse a request before any connection is made.
bool IsWebAddress(const QString& url) {
  const QUrl u(url, QUrl::StrictMode);
  const QString scheme = u.scheme().toLower();
  return u.isValid() && (scheme == "http" || scheme == "https") && !u.host().isEmpty();
}

QString NetworkErrorText(const THttpResult& result, const TTranslateProc& translate) {
  const auto t = [&](const QString& id, const QString& def) { return translate ? translate(id, def) : def; };
  QString text = t(QStringLiteral("NetworkFailure"),
                   QStringLiteral("Une erreur est survenue lors de la connexion au serveur de mise à jour"));
  if (result.status <= 0) {
    text +=
        QStringLiteral("\r\n\r\n") +
        t(QStringLiteral("ErrorNetwork"), QStringLiteral("votre système a raporté l'erreur réseau:")) + ' ' +
        result.statusText + QStringLiteral("\r\n\r\n") +
        t(QStringLiteral("NetworkFailureProxy"),
          QStringLiteral("Si vous êtes vraiment connecté à Internet, vous avez certainement un proxy ou un "
                         "pare-feu empêchant ce logiciel d'accéder à Internet.")) +
        QStringLiteral("\r\n\r\n") +
        t(QStringLiteral("ContactYourNetAdmin"),
          QStringLiteral("Contactez votre gestionaire du réseau informatique.")) +
        QStringLiteral("\r\n- ") +
        t(QStringLiteral("NetworkProtocolHttps"),
          QStringLiteral("Le protocole utilisé par cette connexion est le protocole HTTPS sur le port 443."));
  } else {
    text += QStringLiteral("\r\n\r\n") +
            t(QStringLiteral("ErrorWebserver"),
              QStringLiteral("Le serveur de mise à jour a répondue avec l'erreur:")) +
            ' ' + result.statusText;
  }
  return text;
}

}  // namespace unet

THttpClient::THttpClient() : FSettings(unet::ReadNetworkSettings()) {}

THttpClient::THttpClient(const TNetworkSettings& settings) : FSettings(settings) {}

QString THttpClient::setProxy(const TProxyParams& params) {
  FProxy = params;
  // Stays true from the first call on, so an empty server then means a chosen direct connection.
  // Without any call, no proxy option is set and libcurl follows its own proxy environment
  // variables.
  FProxySet = true;
  if (params.server.trimmed().isEmpty()) return QString();
  return params.server + ':' + QString::number(params.port);
}

template <typename Sink>
THttpResult THttpClient::perform(const QString& url, Sink& sink, const QDateTime& ifModifiedSince) {
  GlobalInit();
  THttpResult result;
  // A cancel() made before the start gives the same status and cancelled flag as one during the
  // transfer, so callers need no separate case.
  if (FCancel) {
    result.status = -CURLE_ABORTED_BY_CALLBACK;
    result.statusText = QString::fromUtf8(curl_easy_strerror(CURLE_ABORTED_BY_CALLBACK));
    result.cancelled = true;
    return result;
  }
  if (!unet::IsWebAddress(url)) {
    result.status = -CURLE_UNSUPPORTED_PROTOCOL;
    result.statusText = QString::fromUtf8(curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL));
    return result;
  }
  CURL* curl = curl_easy_init();
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  // libcurl keeps only the addresses of errorBuffer and t, so both must stay alive and in place
  // until the handle is cleaned up.
  Transfer<Sink> t;
  t.sink = &sink;
  t.progress = &FProgress;
  t.cancel = &FCancel;
  t.stallMs = 1000LL * FSettings.stallTimeoutSec;
  t.sinceProgress.start();
  const QByteArray urlBytes = QUrl(url).toEncoded();
  const QByteArray caFile = FSettings.caFile.toLocal8Bit();
  const bool https = url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
  curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A secure request stays secure across redirects.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  // Keeps libcurl from using signals for its time-outs, which would be a problem with requests
  // running in several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(FSettings.connectTimeoutSec));
  // libcurl's own stall test: less than 1 byte per second over the stall time ends the transfer.
  // ProgressCallback() adds a second test, counted from the last change in the number of bytes
  // received.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(FSettings.stallTimeoutSec));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteCallback<Sink>);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HeaderCallback<Sink>);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &ProgressCallback<Sink>);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  if (ifModifiedSince.isValid()) {
    curl_easy_setopt(curl, CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_IFMODSINCE));
    curl_easy_setopt(curl, CURLOPT_TIMEVALUE_LARGE,
                     static_cast<curl_off_t>(ifModifiedSince.toSecsSinceEpoch()));
  }
  QByteArray proxy, user, password;
  if (FProxySet) {
    if (FProxy.server.trimmed().isEmpty()) {
      curl_easy_setopt(curl, CURLOPT_PROXY, "");  // direct connection
    } else {
      proxy = FProxy.server.trimmed().toUtf8();
      curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
      curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(FProxy.port));
      if (FProxy.BasicAuthentication) {
        user = FProxy.username.toUtf8();
        password = FProxy.password.toUtf8();
        curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, password.constData());
      }
    }
  }
  const CURLcode code = curl_easy_perform(curl);
  long httpCode = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpCode);
  curl_easy_cleanup(curl);
  password.fill('\0');
  // An error answer such as 404 also arrives here, since libcurl is not told to fail on it. The
  // status line "HTTP/1.1 404 Not Found" gives the text "404 Not Found"; without a blank the
  // number stands alone.
  if (code == CURLE_OK) {
    result.status = static_cast<int>(httpCode);
    const int space = t.statusLine.indexOf(' ');
    result.statusText =
        space > 0 ? QString::fromLatin1(t.statusLine.mid(space + 1)) : QString::number(httpCode);
  } else if (t.stalled) {
    // Reported as a time-out with cancelled left false, although code itself says that a callback
    // aborted the transfer.
    result.status = -static_cast<int>(CURLE_OPERATION_TIMEDOUT);
    result.statusText = QString::fromUtf8(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
  } else {
    result.status = -static_cast<int>(code);
    result.cancelled = code == CURLE_ABORTED_BY_CALLBACK;
    result.statusText =
        errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(code));
  }
  return result;
}

THttpResult THttpClient::get(const QString& url, qint64 maxBytes) {
  MemorySink sink{{}, maxBytes};
  THttpResult r = perform(url, sink, QDateTime());
  // An answer above maxBytes ends with a negative status, so the part already received is not
  // handed out.
  if (r.status > 0) r.body = std::move(sink.data);
  return r;
}

THttpResult THttpClient::download(const QString& url, const QString& target,
                                  const QDateTime& ifModifiedSince) {
  QSaveFile file(target);
  // The file is opened before the request: when that fails, nothing is sent to the server.
  if (!file.open(QIODevice::WriteOnly)) {
    THttpResult r;
    r.status = -CURLE_WRITE_ERROR;
    r.statusText = file.errorString();
    r.fileError = true;
    return r;
  }
  FileSink sink{&file};
  THttpResult r = perform(url, sink, ifModifiedSince);
  // The body of an error answer has gone into the temporary file as well, so only status 200 may
  // commit. A 304 takes the other branch, which discards the temporary file and leaves target
  // alone.
  if (r.ok()) {
    if (!file.commit()) {
      r.status = -CURLE_WRITE_ERROR;
      r.statusText = file.errorString();
      r.fileError = true;
    }
  } else {
    // A failed FileSink::write() reaches this point as CURLE_WRITE_ERROR; an error answer or a
    // lost connection leaves fileError false.
    r.fileError = r.status == -CURLE_WRITE_ERROR && !r.cancelled;
    file.cancelWriting();
  }
  return r;
}
