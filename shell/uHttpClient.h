#pragma once

// The program's HTTP(S) client (libcurl with OpenSSL): synchronous requests with progress, cancellation,
// time-outs and the proxy settings of the user. Server certificates and host names are always verified,
// against the system's certificate store or the certificate file named by the settings below.
//
// Server addresses and network settings come from the program folder's option file "Vitrel.opt" only
// (section "servers" and "network"); each can be overridden by an environment variable (tests start their
// own servers on 127.0.0.1):
//
//   server                      key (section "servers")   environment variable
//   product web site (news)     WebSite                   VITREL_WEBSITE_URL
//   materials-database server   MaterialsDBServer         VITREL_MATDB_URL
//   software update lists       UpgradeURL                VITREL_UPGRADE_URL
//   software update packages    BinaryUpgradeURL          VITREL_BINARY_UPGRADE_URL
//
//   setting                     key (section "network")   environment variable
//   trusted certificates (PEM)  CAFile                    VITREL_CA_FILE     (empty: the system's store)
//   connect time-out (s)        ConnectTimeout            VITREL_NET_CONNECT_TIMEOUT
//   stall time-out (s)          StallTimeout              VITREL_NET_STALL_TIMEOUT

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>

#include "uTranslater.h"  // TTranslateProc

// Proxy settings of the user (see uProxyParams.h for their file and dialog).
struct TProxyParams {
  bool BasicAuthentication = false;
  int port = 80;
  QString server;  // empty: direct connection
  QString username;
  QString password;
};

enum class TServerKind { WebSite, MaterialsDB, Upgrades, UpgradePackages };

struct TNetworkSettings {
  QString caFile;
  int connectTimeoutSec = 20;
  // A transfer that receives nothing for this long is ended.
  int stallTimeoutSec = 30;
};

namespace unet {
// The settings of the program folder's option file with the environment's overrides.
TNetworkSettings ReadNetworkSettings();
// The base address of a server with a trailing '/' (empty when none is configured).
QString ServerAddress(TServerKind kind);
// base + "/" (when missing) + path.
QString JoinUrl(const QString& base, const QString& path);
// True for an absolute http:// or https:// address with a host.
bool IsWebAddress(const QString& url);
}  // namespace unet

struct THttpResult;
namespace unet {
// The message of a failed request: "NetworkFailure", then for no answer (status 0 or below) the system's
// error, the proxy hint, the advice to contact the network administrator and the protocol used; for an
// error answer "ErrorWebserver" and the status line. Without a translation function the French defaults.
QString NetworkErrorText(const THttpResult& result, const TTranslateProc& translate);
}  // namespace unet

struct THttpResult {
  // The HTTP status of the answer; without an answer the negated transfer error code (never 0 after a
  // request).
  int status = 0;
  // The status line after its version ("404 Not Found"), or the transfer error's message.
  QString statusText;
  // The answer of get(); empty for download().
  QByteArray body;
  bool cancelled = false;
  // download(): the target file could not be written (the server may have answered).
  bool fileError = false;
  bool ok() const { return status == 200; }
  bool notModified() const { return status == 304; }
  // True when a server answered (with any status).
  bool answered() const { return status > 0; }
};

class THttpClient {
 public:
  // received and expected bytes of the running transfer (expected 0 when unknown).
  using TProgress = std::function<void(qint64 received, qint64 expected)>;
  // Largest answer get() keeps in memory.
  static constexpr qint64 kMaxMemoryAnswer = 64LL * 1024 * 1024;

  THttpClient();
  explicit THttpClient(const TNetworkSettings& settings);

  const TNetworkSettings& settings() const { return FSettings; }
  void setSettings(const TNetworkSettings& settings) { FSettings = settings; }
  // Copies the proxy settings into the client and returns "server:port" for a label (empty for a direct
  // connection). The user name and password are used only when authentication is on.
  QString setProxy(const TProxyParams& params);
  void setProgress(TProgress progress) { FProgress = std::move(progress); }
  // Ends the running transfer at its next progress step (any thread); later requests fail at once until
  // resetCancel().
  void cancel() { FCancel = true; }
  void resetCancel() { FCancel = false; }
  bool cancelRequested() const { return FCancel; }

  // GET into memory; answers above maxBytes are ended with an error.
  THttpResult get(const QString& url, qint64 maxBytes = kMaxMemoryAnswer);
  // GET into a file: the answer is written to a temporary file in the target's folder, which replaces target
  // only after a complete answer with status 200; otherwise target stays as it was and no partial file
  // remains. With a valid ifModifiedSince the request asks for a newer file only (304: target untouched).
  THttpResult download(const QString& url, const QString& target, const QDateTime& ifModifiedSince = {});

 private:
  template <typename Sink>
  THttpResult perform(const QString& url, Sink& sink, const QDateTime& ifModifiedSince);

  TNetworkSettings FSettings;
  TProxyParams FProxy;
  bool FProxySet = false;
  TProgress FProgress;
  std::atomic<bool> FCancel{false};
};
