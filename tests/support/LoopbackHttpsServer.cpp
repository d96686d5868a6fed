/*
 * Makes throwaway keys and certificates with OpenSSL and answers HTTP or HTTPS requests on a
 * loopback socket. The authority signs server certificates, their PEM files feed the server's TLS
 * context, and a client that loads the authority's file can then verify the connection. One thread
 * accepts; each connection gets its own thread, which reads one request, asks the handler, then
 * the routes, and writes the answer. Routes, handler, recorded requests, workers and open sockets
 * are shared under FMutex, while the atomic FStop tells the loops to end.
 */
#include "LoopbackHttpsServer.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr int kPollMs = 20;
constexpr int kChunk = 4096;
constexpr int kValidDays = 30;

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string("test network support: ") + what);
}

struct PkeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct X509Deleter {
  void operator()(X509* c) const { X509_free(c); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using X509Ptr = std::unique_ptr<X509, X509Deleter>;

// issuer is the certificate whose key will sign cert, or cert itself when self-signed. Values such
// as "hash" and "keyid:always" are worked out from these certificates, so cert needs its public
// key before this call.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) Fail("certificate extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// The result has subject, dates and public key but neither issuer nor signature. The caller adds
// the issuer and the extensions and signs last, because the signature covers them all.
X509Ptr NewCertificate(EVP_PKEY* key, const QByteArray& commonName, long serial) {
  X509Ptr cert(X509_new());
  // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Starting an hour back keeps the certificate valid for a clock slightly behind; the end lies 30
  // × 86400 = 2592000 seconds ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400L * kValidDays);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(commonName.data()), -1, -1, 0);
  X509_set_pubkey(cert.get(), key);
  return cert;
}

void WritePem(const QString& fileName, const std::function<int(BIO*)>& write) {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  BIO* bio = BIO_new_file(QFile::encodeName(fileName).constData(), "w");
  if (!bio) Fail("cannot write a PEM file");
  const int ok = write(bio);
  BIO_free(bio);
  if (ok != 1) Fail("PEM write");
}

const char* ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 206:
      return "Partial Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 407:
      return "Proxy Authentication Required";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

// ---- Certificate authority ----

struct TestCertificateAuthority::Impl {
  PkeyPtr key;
  X509Ptr cert;
  // Mutable because issueServer() is const but advances it. The authority's own certificate takes
  // 1, so servers get 2, 3 and so on, and no two certificates of one issuer share a serial.
  mutable long serial = 2;
};

TestCertificateAuthority::TestCertificateAuthority(const QString& folder, const QString& name)
    : FImpl(std::make_unique<Impl>()) {
  FImpl->key.reset(EVP_EC_gen("P-256"));
  if (!FImpl->key) Fail("CA key");
  FImpl->cert = NewCertificate(FImpl->key.get(), ("Vitrel " + name + " test CA").toUtf8(), 1);
  X509* cert = FImpl->cert.get();
  X509_set_issuer_name(cert, X509_get_subject_name(cert));
  AddExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
  // The "keyid:always" extension in issueServer() copies this identifier and could not be made
  // without it.
  AddExtension(cert, cert, NID_subject_key_identifier, "hash");
  if (!X509_sign(cert, FImpl->key.get(), EVP_sha256())) Fail("CA signature");
  FCaFile = QDir(folder).filePath(name + "-ca.pem");
  WritePem(FCaFile, [cert](BIO* bio) { return PEM_write_bio_X509(bio, cert); });
}

TestCertificateAuthority::~TestCertificateAuthority() = default;

TestServerIdentity TestCertificateAuthority::issueServer(const QString& folder, const QString& name,
                                                         const QString& altNames) const {
  PkeyPtr key(EVP_EC_gen("P-256"));
  if (!key) Fail("server key");
  X509Ptr cert = NewCertificate(key.get(), name.toUtf8(), FImpl->serial++);
  X509_set_issuer_name(cert.get(), X509_get_subject_name(FImpl->cert.get()));
  AddExtension(cert.get(), FImpl->cert.get(), NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(cert.get(), FImpl->cert.get(), NID_key_usage, "critical,digitalSignature");
  AddExtension(cert.get(), FImpl->cert.get(), NID_ext_key_usage, "serverAuth");
  AddExtension(cert.get(), FImpl->cert.get(), NID_authority_key_identifier, "keyid:always");
  AddExtension(cert.get(), FImpl->cert.get(), NID_subject_alt_name, altNames.toUtf8().constData());
  if (!X509_sign(cert.get(), FImpl->key.get(), EVP_sha256())) Fail("server signature");
  TestServerIdentity id;
  id.certFile = QDir(folder).filePath(name + ".crt");
  id.keyFile = QDir(folder).filePath(name + ".key");
  X509* c = cert.get();
  EVP_PKEY* k = key.get();
  WritePem(id.certFile, [c](BIO* bio) { return PEM_write_bio_X509(bio, c); });
  WritePem(id.keyFile,
           [k](BIO* bio) { return PEM_write_bio_PrivateKey(bio, k, nullptr, nullptr, 0, nullptr, nullptr); });
  return id;
}

// ---- Signing key ----

struct TestSigningKey::Impl {
  PkeyPtr key;
};

TestSigningKey::TestSigningKey() : FImpl(std::make_unique<Impl>()) {
  FImpl->key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  if (!FImpl->key) Fail("signing key");
}

TestSigningKey::~TestSigningKey() = default;

void TestSigningKey::writePublicKey(const QString& fileName) const {
  EVP_PKEY* k = FImpl->key.get();
  WritePem(fileName, [k](BIO* bio) { return PEM_write_bio_PUBKEY(bio, k); });
}

void TestSigningKey::writePrivateKey(const QString& fileName) const {
  EVP_PKEY* k = FImpl->key.get();
  WritePem(fileName,
           [k](BIO* bio) { return PEM_write_bio_PrivateKey(bio, k, nullptr, nullptr, 0, nullptr, nullptr); });
}

// Ed25519 takes the whole message in one call and hashes internally, so no digest is named. len
// goes in as the buffer's 64 bytes and comes back as the length written. The context is freed
// before the result is checked, so a failure does not leak it.
QByteArray TestSigningKey::sign(const QByteArray& data) const {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  QByteArray sig(64, '\0');
  size_t len = static_cast<size_t>(sig.size());
  const bool ok = EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, FImpl->key.get()) == 1 &&
                  EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                                 reinterpret_cast<const unsigned char*>(data.constData()),
                                 static_cast<size_t>(data.size())) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok) Fail("signature");
  sig.resize(static_cast<qsizetype>(len));
  return sig;
}

// ---- Server ----

struct LoopbackHttpsServer::Tls {
  SSL_CTX* ctx = nullptr;
  ~Tls() { SSL_CTX_free(ctx); }
};

LoopbackHttpsServer::LoopbackHttpsServer(const TestServerIdentity& identity) : FTls(std::make_unique<Tls>()) {
  FTls->ctx = SSL_CTX_new(TLS_server_method());
  // The certificate is loaded first, so that loading the key also checks that the two belong
  // together.
  if (!FTls->ctx ||
      SSL_CTX_use_certificate_chain_file(FTls->ctx, QFile::encodeName(identity.certFile).constData()) != 1 ||
      SSL_CTX_use_PrivateKey_file(FTls->ctx, QFile::encodeName(identity.keyFile).constData(),
                                  SSL_FILETYPE_PEM) != 1)
    Fail("server TLS context");
  start();
}

// FTls stays null, which url() and serve() take as plain HTTP.
LoopbackHttpsServer::LoopbackHttpsServer() {
  start();
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  stop();
}

void LoopbackHttpsServer::start() {
  // This holds for the whole process. OpenSSL writes to the socket without MSG_NOSIGNAL, so a
  // client that has gone away would otherwise kill the test.
  std::signal(SIGPIPE, SIG_IGN);
  FListen = ::socket(AF_INET, SOCK_STREAM, 0);
  if (FListen < 0) Fail("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(FListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(FListen, 16) != 0)
    Fail("bind");
  socklen_t len = sizeof addr;
  ::getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len);
  FPort = ntohs(addr.sin_port);
  // Started last, since the loop uses FListen. The socket already listens, so a client that
  // connects before the thread runs waits in the backlog.
  FAcceptThread = std::thread([this] { acceptLoop(); });
}

// The exchange makes a later call, such as the destructor's after an explicit stop(), return at
// once. The accept thread is joined first, so that no worker can be added once the list has been
// taken.
void LoopbackHttpsServer::stop() {
  if (FStop.exchange(true)) return;
  if (FAcceptThread.joinable()) FAcceptThread.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(FMutex);
    workers.swap(FWorkers);
    // A connection waiting for its client ends at once.
    for (const int fd : FOpen) ::shutdown(fd, SHUT_RDWR);
  }
  // Joined without the lock, because a finishing worker needs FMutex in closeSocket(); holding it
  // here would deadlock.
  for (std::thread& t : workers)
    if (t.joinable()) t.join();
  if (FListen >= 0) ::close(FListen);
  FListen = -1;
}

// Give path without a leading slash, since the pattern has one. It is inserted last, so an escape
// in it such as %20 is not taken for a placeholder.
QString LoopbackHttpsServer::url(const QString& path) const {
  return QStringLiteral("%1://127.0.0.1:%2/%3").arg(FTls ? "https" : "http").arg(FPort).arg(path);
}

QString LoopbackHttpsServer::localhostUrl(const QString& path) const {
  return QStringLiteral("%1://localhost:%2/%3").arg(FTls ? "https" : "http").arg(FPort).arg(path);
}

void LoopbackHttpsServer::route(const QString& path, const HttpResponse& response) {
  std::lock_guard<std::mutex> lock(FMutex);
  FRoutes.insert(path.startsWith('/') ? path : '/' + path, response);
}

void LoopbackHttpsServer::setHandler(std::function<bool(const HttpRequest&, HttpResponse&)> handler) {
  std::lock_guard<std::mutex> lock(FMutex);
  FHandler = std::move(handler);
}

QList<HttpRequest> LoopbackHttpsServer::requests() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FRequests;
}

void LoopbackHttpsServer::acceptLoop() {
  while (!FStop) {
    pollfd p{FListen, POLLIN, 0};
    // The bounded wait lets the loop notice FStop within about 20 ms even when no client connects.
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const int fd = ::accept(FListen, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(FMutex);
    FOpen.insert(fd);
    FWorkers.emplace_back([this, fd] {
      serve(fd);
      closeSocket(fd);
    });
  }
}

namespace {

// One connection: reads and writes through TLS or the plain socket.
class Connection {
 public:
  // The socket stays open (the server closes it). The connection waits for its client, with no time of its
  // own: until the client sends, reads or goes away, or stop() ends the connection.
  Connection(int fd, SSL_CTX* ctx) : FFd(fd) {
    if (ctx) {
      FSsl = SSL_new(ctx);
      SSL_set_fd(FSsl, fd);
      // Blocks until the client finishes the handshake or the socket is shut down. When the client
      // refuses the certificate this fails, and serve() returns before it records a request.
      FOk = SSL_accept(FSsl) == 1;
      ERR_clear_error();
    }
  }
  ~Connection() {
    if (FSsl) {
      // Only a completed handshake may be closed with the TLS notice. This runs as serve()
      // returns, before closeSocket(), so the descriptor is still open.
      if (FOk) SSL_shutdown(FSsl);
      SSL_free(FSsl);
    }
  }
  bool ok() const { return FOk; }
  int fd() const { return FFd; }
  int read(char* buf, int n) {
    return FSsl ? SSL_read(FSsl, buf, n) : static_cast<int>(::recv(FFd, buf, n, 0));
  }
  bool write(const char* buf, qint64 n) {
    while (n > 0) {
      const int w = FSsl ? SSL_write(FSsl, buf, static_cast<int>(n))
                         : static_cast<int>(::send(FFd, buf, static_cast<size_t>(n), MSG_NOSIGNAL));
      if (w <= 0) return false;
      buf += w;
      n -= w;
    }
    return true;
  }

 private:
  int FFd;
  SSL* FSsl = nullptr;
  bool FOk = true;
};

}  // namespace

// Erasing and closing under one lock keeps stop() from shutting down a descriptor number that the
// system has already given to another socket.
void LoopbackHttpsServer::closeSocket(int fd) {
  std::lock_guard<std::mutex> lock(FMutex);
  FOpen.erase(fd);
  ::close(fd);
}

void LoopbackHttpsServer::serve(int fd) {
  Connection conn(fd, FTls ? FTls->ctx : nullptr);
  if (!conn.ok()) return;
  QByteArray head;
  char buf[kChunk];
  while (!head.contains("\r\n\r\n") && head.size() < 65536 && !FStop) {
    const int n = conn.read(buf, sizeof buf);
    if (n <= 0) return;
    head.append(buf, n);
  }
  HttpRequest request;
  const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.target = first.value(1);
  for (int i = 1; i < lines.size(); ++i) {
    const int colon = lines[i].indexOf(':');
    if (colon > 0)
      request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
  }
  HttpResponse response;
  response.status = 404;
  response.body = "not found";
  {
    std::lock_guard<std::mutex> lock(FMutex);
    // Recorded before the answer is sent, so a client that has its answer finds the request in
    // requests().
    FRequests.append(request);
    HttpResponse handled;
    // The handler runs with FMutex held: its calls do not overlap, and it must not call route(),
    // setHandler() or requests() on this server, which would deadlock. It fills a separate
    // response, so whatever it wrote is dropped when it returns false.
    if (FHandler && FHandler(request, handled)) {
      response = handled;
    } else {
      QByteArray path = request.target;
      if (path.contains('?')) path = path.left(path.indexOf('?'));
      auto it = FRoutes.constFind(QString::fromUtf8(path));
      if (it != FRoutes.constEnd()) response = it.value();
    }
  }
  QByteArray out =
      "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + ReasonPhrase(response.status) + "\r\n";
  // A 304 answer and the answer to HEAD end after the headers, so a client must not be told to
  // wait for a body.
  const bool noBody = response.status == 304 || request.method == "HEAD";
  if (!response.omitLength && !noBody)
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
  out += "Connection: close\r\n";
  for (const auto& h : response.headers) out += h.first + ": " + h.second + "\r\n";
  out += "\r\n";
  if (!conn.write(out.constData(), out.size()) || noBody) return;
  const qint64 total = response.body.size();
  // With stallAfterBytes 5000 and a body of 10000, the loop sends 4096 and 904 bytes, while
  // Content-Length still announces 10000. A value above the body's size sends all of it and then
  // stalls.
  const qint64 limit = response.stallAfterBytes >= 0 ? qMin(response.stallAfterBytes, total) : total;
  for (qint64 pos = 0; pos < limit && !FStop; pos += kChunk) {
    if (!conn.write(response.body.constData() + pos, qMin<qint64>(kChunk, limit - pos))) return;
    if (response.chunkDelayMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(response.chunkDelayMs));
  }
  if (response.stallAfterBytes >= 0) {
    // Stall until the client gives up (closes or sends anything) or the server stops.
    while (!FStop) {
      pollfd p{conn.fd(), POLLIN, 0};
      // Data, a hang-up or an error each end the stall; 0 means only that this wait ran out, so
      // FStop is looked at again.
      if (::poll(&p, 1, kPollMs) != 0) break;
    }
  }
}

}  // namespace testsupport
