#pragma once

// Network test support: a certificate authority made at test time, a signing key for detached signatures,
// and a small HTTP(S) server on 127.0.0.1 that answers from a handler, records the requests and can stall or
// dribble its answers (time-outs, cancelled transfers). Everything lives in a folder the test owns.
//
//   testsupport::TestCertificateAuthority ca(tempDir);
//   testsupport::LoopbackHttpsServer server(ca.issueServer(tempDir, "server"));
//   server.route("/list.xml", {200, "<upgrades/>"});
//   client with CA file ca.caFile() → GET server.url("list.xml")

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace testsupport {

// Certificate and key files (PEM) of a server.
struct TestServerIdentity {
  QString certFile;
  QString keyFile;
};

// A self-signed certificate authority (EC P-256) whose certificate is written to folder/<name>-ca.pem.
class TestCertificateAuthority {
 public:
  explicit TestCertificateAuthority(const QString& folder, const QString& name = QStringLiteral("test"));
  ~TestCertificateAuthority();
  TestCertificateAuthority(const TestCertificateAuthority&) = delete;
  TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

  // The CA certificate (PEM), the file a client trusts.
  QString caFile() const { return FCaFile; }
  // Issues a server certificate signed by this authority for the subject alternative names (OpenSSL form,
  // "IP:127.0.0.1,DNS:localhost" by default), written to folder/<name>.crt and folder/<name>.key.
  TestServerIdentity issueServer(
      const QString& folder, const QString& name,
      const QString& altNames = QStringLiteral("IP:127.0.0.1,DNS:localhost")) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
  QString FCaFile;
};

// An Ed25519 key pair: the public key as PEM file (what the program folder ships) and detached signatures.
class TestSigningKey {
 public:
  TestSigningKey();
  ~TestSigningKey();
  TestSigningKey(const TestSigningKey&) = delete;
  TestSigningKey& operator=(const TestSigningKey&) = delete;
  // Writes the public key (PEM) to the file.
  void writePublicKey(const QString& fileName) const;
  // Writes the private key (PEM, unencrypted) to the file: the publisher's side.
  void writePrivateKey(const QString& fileName) const;
  // The raw 64-byte signature of data.
  QByteArray sign(const QByteArray& data) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

struct HttpRequest {
  QByteArray method;
  QByteArray target;                     // as sent: path and query, or "host:port" for CONNECT
  QMap<QByteArray, QByteArray> headers;  // names in lower case
};

struct HttpResponse {
  HttpResponse() = default;
  HttpResponse(int aStatus, const QByteArray& aBody) : status(aStatus), body(aBody) {}
  int status = 200;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  // Send the headers and this many bytes of the body, then stall (send nothing) until the client goes away
  // or the server stops; -1: send everything.
  qint64 stallAfterBytes = -1;
  // Pause between chunks of 4 KiB of the body (a slow transfer).
  int chunkDelayMs = 0;
  // Leave out Content-Length (the client then cannot tell the expected size).
  bool omitLength = false;
};

// An HTTP/1.1 server on 127.0.0.1 (an ephemeral port), TLS with the identity given, plain HTTP without one.
// Each connection serves one request and closes. Unrouted paths answer 404.
class LoopbackHttpsServer {
 public:
  // TLS server.
  explicit LoopbackHttpsServer(const TestServerIdentity& identity);
  // Plain HTTP server (for instance a proxy that records its CONNECT requests).
  LoopbackHttpsServer();
  ~LoopbackHttpsServer();
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  quint16 port() const { return FPort; }
  // "https://127.0.0.1:<port>/" (or http) + path.
  QString url(const QString& path = QString()) const;
  // "https://localhost:<port>/" + path.
  QString localhostUrl(const QString& path = QString()) const;

  // A fixed answer for a path (without query: the query is ignored for routing).
  void route(const QString& path, const HttpResponse& response);
  // A handler asked before the routes; returning false leaves the request to the routes.
  void setHandler(std::function<bool(const HttpRequest&, HttpResponse&)> handler);
  // The requests received so far.
  QList<HttpRequest> requests() const;
  // Stops accepting and ends every connection (also called by the destructor).
  void stop();

 private:
  void start();
  void acceptLoop();
  void serve(int fd);
  // Closes a connection's socket, which stop() then no longer shuts down.
  void closeSocket(int fd);

  struct Tls;
  std::unique_ptr<Tls> FTls;
  int FListen = -1;
  quint16 FPort = 0;
  std::atomic<bool> FStop{false};
  std::thread FAcceptThread;
  mutable std::mutex FMutex;
  std::vector<std::thread> FWorkers;
  std::set<int> FOpen;  // the sockets of the connections not closed yet
  QMap<QString, HttpResponse> FRoutes;
  std::function<bool(const HttpRequest&, HttpResponse&)> FHandler;
  QList<HttpRequest> FRequests;
};

}  // namespace testsupport
