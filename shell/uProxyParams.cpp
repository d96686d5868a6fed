/*
 * Keeps one user's proxy settings as attributes of a single XML root element, with the password
 * sealed by a key from a second file in the same folder. Saving seals the password and then
 * replaces the settings file; loading reads the attributes back and unseals it. Both sides share
 * the key file, so a sealed password opens only while the key that sealed it is in place. Only
 * saving creates a key.
 */
#include "uProxyParams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <pugixml.hpp>

#include "uHelpersXml.h"
#include "uuue.h"

namespace {

const QString kProxyRootTag = QStringLiteral("ProxyParams");
constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString ProxyFolder() {
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
         QStringLiteral("/Vitrel/");
}

// Returns the system's error text, empty on success. The bytes go to a temporary file that takes
// the name only at commit; an early return drops it and the earlier file stays. Permissions are
// set before the write, so the content is not first on disk under wider ones.
QString WriteOwnerOnly(const QString& fileName, const QByteArray& bytes) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) ||
      file.write(bytes) != bytes.size())
    return file.errorString();
  if (!file.commit()) return file.errorString();
  return QString();
}

// The user's sealing key; created when create is set and there is none.
QByteArray SealingKey(bool create) {
  const QString name = ProxyFolder() + uproxy::kProxyKeyFileName;
  QFile f(name);
  if (f.open(QIODevice::ReadOnly)) {
    // One byte more than a key is asked for: a file of 33 bytes or more then gives 33, not 32, and
    // is not taken for a key.
    const QByteArray key = f.read(kKeyBytes + 1);
    if (key.size() == kKeyBytes) return key;
  }
  if (!create) return QByteArray();
  QByteArray key(kKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1) return QByteArray();
  // The key is handed out only once it is on disk; otherwise a password could be sealed with a key
  // that no later load finds.
  if (!WriteOwnerOnly(name, key).isEmpty()) return QByteArray();
  return key;
}

// nonce | cipher text | tag, base64; empty on failure.
QByteArray Seal(const QByteArray& plain, const QByteArray& key) {
  QByteArray nonce(kNonceBytes, '\0');
  // A new nonce for each call: GCM loses its protection when one key meets the same nonce twice.
  if (key.size() != kKeyBytes || RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceBytes) != 1)
    return QByteArray();
  QByteArray out(plain.size() + kTagBytes, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0, fin = 0;
  bool ok =
      EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(nonce.data())) == 1 &&
      EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                        reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len, &fin) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, out.data() + len + fin) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return QByteArray();
  // GCM adds no padding, so the cipher text is as long as the plain text: 8 bytes give 12 + 8 + 16
  // = 36 before base64.
  out.resize(len + fin + kTagBytes);
  return Base64Encode(nonce + out);
}

bool Unseal(const QByteArray& sealed, const QByteArray& key, QByteArray& plain) {
  bool b64 = false;
  const QByteArray raw = Base64Decode(sealed, &b64);
  if (!b64 || key.size() != kKeyBytes || raw.size() < kNonceBytes + kTagBytes) return false;
  const QByteArray nonce = raw.left(kNonceBytes);
  QByteArray tag = raw.right(kTagBytes);
  const QByteArray cipher = raw.mid(kNonceBytes, raw.size() - kNonceBytes - kTagBytes);
  plain = QByteArray(cipher.size() + 1, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0, fin = 0;
  // The tag must be set before the final step, which compares it: a wrong key or a changed byte
  // fails there.
  const bool ok =
      EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(nonce.data())) == 1 &&
      EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                        reinterpret_cast<const unsigned char*>(cipher.data()),
                        static_cast<int>(cipher.size())) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
      EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &fin) == 1;
  EVP_CIPHER_CTX_free(ctx);
  // The update step has written text before the tag is checked, so on failure it is cut to nothing
  // and the caller gets no unverified bytes.
  plain.resize(ok ? len + fin : 0);
  return ok;
}

// "0" false, other numbers true, the words true and false; anything else false.
bool TextToBool(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (ok) return n != 0;
  return text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString GetProxyParamsFileName() {
  return ProxyFolder() + uproxy::kProxyFileName;
}

bool LoadProxyParams(TProxyParams& params) {
  params = TProxyParams();
  QFile f(GetProxyParamsFileName());
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = f.read(1024 * 1024);
  if (!text.left(5).toLower().startsWith("<?xml")) return false;
  pugi::xml_document doc;
  if (!XMLLoadDocument(doc, text)) return false;
  const pugi::xml_node root = doc.document_element();
  if (XMLName(root) != kProxyRootTag) return false;
  TProxyParams p;
  p.server = XMLReadAttrString(root, "server", QString());
  p.username = XMLReadAttrString(root, "username", QString());
  if (root.attribute("port")) {
    bool ok = false;
    const int port = XMLReadAttrString(root, "port", QString()).trimmed().toInt(&ok);
    p.port = ok ? port : -1;
  }
  p.BasicAuthentication = TextToBool(XMLReadAttrString(root, "BasicAuthentication", QString()));
  const QByteArray sealed = XMLReadAttrString(root, "passwordSealed", QString()).toLatin1();
  QByteArray plain;
  if (!sealed.isEmpty()) {
    // A load asks for the key without creating one. If the key is gone or the text does not open,
    // the password keeps its default and the other settings still load.
    if (Unseal(sealed, SealingKey(false), plain)) p.password = QString::fromUtf8(plain);
    plain.fill('\0');
  } else {
    p.password = XMLReadAttrString(root, "password", QString());
  }
  params = p;
  return true;
}

QString SaveProxyParams(const TProxyParams& params) {
  if (!QDir().mkpath(ProxyFolder())) return QStringLiteral("cannot create folder %1").arg(ProxyFolder());
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child(kProxyRootTag.toUtf8().constData());
  XMLSetAttr(root, "server", params.server);
  XMLSetAttr(root, "port", QString::number(params.port));
  XMLSetAttr(root, "BasicAuthentication", params.BasicAuthentication ? "-1" : "0");
  XMLSetAttr(root, "username", params.username);
  QByteArray sealed;
  if (!params.password.isEmpty()) {
    QByteArray plain = params.password.toUtf8();
    // This may write a new key file, which is why the folder is made first. On failure the
    // function ends before the settings file is touched.
    sealed = Seal(plain, SealingKey(true));
    plain.fill('\0');
    if (sealed.isEmpty()) return QStringLiteral("cannot protect the proxy password");
  }
  XMLSetAttr(root, "passwordSealed", QString::fromLatin1(sealed));
  return WriteOwnerOnly(GetProxyParamsFileName(), XMLDocumentToBytes(doc));
}

// An empty result also stands for no readable file, in which case the client is left as it was.
QString LoadAndApplyProxyParams(THttpClient& client) {
  TProxyParams p;
  if (!LoadProxyParams(p)) return QString();
  return client.setProxy(p);
}
