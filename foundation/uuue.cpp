// The low-level DES block functions serve only as the fallback when the legacy provider is missing.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "uuue.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#ifndef OPENSSL_NO_DEPRECATED_3_0
#include <openssl/des.h>
// Decides which branch desEcb compiles: with it the block functions stand in for a missing
// provider, without it desEcb throws ECipherError.
#define VITREL_HAVE_LOWLEVEL_DES 1
#endif

namespace {

// Encoder only, indexed by a 6-bit value. Base64Decode works out the same order from character
// ranges, so the two must change together.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// ---- OpenSSL helpers ----

struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

struct CipherDeleter {
  void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
};
using CipherPtr = std::unique_ptr<EVP_CIPHER, CipherDeleter>;

// DES-ECB from the legacy provider, loaded into a library context of its own so that the default context
// of the rest of the program keeps its implicit default provider. Null when the provider is missing.
const EVP_CIPHER* legacyDesEcb() {
  // Runs once, on the first call. A null result is remembered too, so a missing provider is not
  // looked for again.
  static const EVP_CIPHER* cipher = []() -> const EVP_CIPHER* {
    OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
    if (!ctx) return nullptr;
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(ctx, "legacy");
    // Loading a provider by name stops the implicit loading of the default one in that context, so
    // it is loaded by name as well. Only the fetch below decides success.
    OSSL_PROVIDER* deflt = OSSL_PROVIDER_load(ctx, "default");
    EVP_CIPHER* c = legacy ? EVP_CIPHER_fetch(ctx, "DES-ECB", nullptr) : nullptr;
    if (!c) {
      if (deflt) OSSL_PROVIDER_unload(deflt);
      if (legacy) OSSL_PROVIDER_unload(legacy);
      OSSL_LIB_CTX_free(ctx);
      return nullptr;
    }
    return c;  // context and providers live as long as the program
  }();
  return cipher;
}

const EVP_CIPHER* aes128Ecb() {
  // The null check stands outside the initialiser: after a failed fetch the static stays null and
  // each later call throws again without a new fetch.
  static CipherPtr cipher(EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr));
  if (!cipher) throw ECipherError("AES-128 is not available");
  return cipher.get();
}

// Enciphers or deciphers whole blocks with padding off.
QByteArray ecbTransform(const EVP_CIPHER* cipher, const QByteArray& key, const QByteArray& data,
                        bool encrypt) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  // OpenSSL is given no key length and reads as many bytes as the cipher needs, so the key must
  // already be full length: callers pass it through DESKey or AESKey. The null after it is the IV,
  // which ECB does not have.
  if (!ctx || EVP_CipherInit_ex2(ctx.get(), cipher, reinterpret_cast<const unsigned char*>(key.constData()),
                                 nullptr, encrypt ? 1 : 0, nullptr) != 1)
    throw ECipherError("cipher initialisation failed");
  // With padding left on, enciphering would append a padding block and deciphering would check and
  // strip one. With it off, the final call fails unless the data is a multiple of the block size.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  // One spare block is the room EVP_CipherUpdate may ask for; the resize below cuts the result to
  // the bytes really written.
  QByteArray out(data.size() + EVP_CIPHER_get_block_size(cipher), Qt::Uninitialized);
  int len = 0;
  int tail = 0;
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                       reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &tail) != 1)
    throw ECipherError("cipher operation failed");
  out.resize(len + tail);
  return out;
}

// The data must be whole blocks of 8: the fallback loop reads and writes 8 bytes at each step
// without looking at what is left. Callers use zeroFilled first.
QByteArray desEcb(const QByteArray& key8, const QByteArray& data, bool encrypt, bool forceFallback = false) {
  if (const EVP_CIPHER* c = forceFallback ? nullptr : legacyDesEcb())
    return ecbTransform(c, key8, data, encrypt);
#ifdef VITREL_HAVE_LOWLEVEL_DES
  DES_cblock keyBlock;
  std::memcpy(keyBlock, key8.constData(), 8);
  DES_key_schedule schedule;
  // The unchecked form takes the key bytes as they are. DESKey does not set parity bits, so a
  // parity check would refuse many keys.
  DES_set_key_unchecked(&keyBlock, &schedule);
  QByteArray out(data.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < data.size(); i += 8) {
    DES_ecb_encrypt(reinterpret_cast<const_DES_cblock*>(const_cast<char*>(data.constData()) + i),
                    reinterpret_cast<DES_cblock*>(out.data() + i), &schedule,
                    encrypt ? DES_ENCRYPT : DES_DECRYPT);
  }
  return out;
#else
  throw ECipherError("DES is not available: OpenSSL's legacy provider is not installed");
#endif
}

QByteArray digest(const char* name, const QByteArray& bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  size_t len = 0;
  if (EVP_Q_digest(nullptr, name, nullptr, bytes.constData(), size_t(bytes.size()), md, &len) != 1)
    throw ECipherError("digest failed");
  return QByteArray(reinterpret_cast<const char*>(md), qsizetype(len));
}

// Bytes 01 02 03 04 05 become 04 03 02 01 05: a tail shorter than four keeps its order. Applying
// it twice restores the input.
QByteArray reverseGroupsOfFour(const QByteArray& bytes) {
  QByteArray out = bytes;
  for (qsizetype g = 0; g + 4 <= out.size(); g += 4) {
    std::swap(out[g], out[g + 3]);
    std::swap(out[g + 1], out[g + 2]);
  }
  return out;
}

// 13 bytes with block 8 leave a rest of 5 and gain 3 zeros; empty or already whole input is
// unchanged. The original length cannot be told from the result, so a caller that needs it must
// keep it elsewhere.
QByteArray zeroFilled(const QByteArray& data, int block) {
  QByteArray out = data;
  const qsizetype rest = out.size() % block;
  if (rest) out.append(QByteArray(block - rest, '\0'));
  return out;
}

void writeAll(QIODevice& dest, const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  // A partial write counts as a failure, just like an error return.
  if (dest.write(bytes) != bytes.size()) throw EStreamError("Stream write error");
}

QByteArray readExactly(QIODevice& source, qint64 count) {
  QByteArray bytes = source.read(count);
  if (bytes.size() != count) throw EStreamError("Stream read error");
  return bytes;
}

// The range of the AES stream routines: count 0 is the whole source from its beginning, otherwise the
// smaller of count and what is left from the current position.
qint64 streamRange(QIODevice& source, qint64 count) {
  if (count == 0) {
    if (!source.seek(0)) throw EStreamError("Stream read error");
    return source.size();
  }
  // With size 100, position 90 and count 40 the range is 10 bytes. A negative count, or a position
  // past the end, gives 0.
  const qint64 left = source.size() - source.pos();
  return std::max<qint64>(0, std::min(count, left));
}

// Because it is a multiple of 16, only the last chunk can need zero fill; any other size would put
// fill bytes in the middle of the cipher text. ECB blocks do not depend on each other, so chunking
// leaves the output unchanged.
constexpr qint64 kChunk = 1 << 16;  // a multiple of 16

}  // namespace

namespace uuue_internal {
bool desFromLegacyProvider() {
  return legacyDesEcb() != nullptr;
}
QByteArray desEcbBlocks(const QByteArray& key8, const QByteArray& data, bool encrypt, bool forceFallback) {
  // DESKey without folding cuts or fills key8, so a key of another length is accepted here too.
  return desEcb(DESKey(key8, false), zeroFilled(data, 8), encrypt, forceFallback);
}
}  // namespace uuue_internal

QByteArray AnsiBytes(const QString& text) {
  QStringEncoder encoder("windows-1252");
  // Latin-1 differs from Windows-1252 in the range 0x80 to 0x9F. On this path a character such as
  // the euro sign does not get its Windows-1252 byte, and digests and keys made from such texts
  // differ.
  if (!encoder.isValid()) return text.toLatin1();
  QByteArray out = encoder.encode(text);
  return out;
}

// ---- base64 ----

QByteArray Base64Encode(const QByteArray& bytes) {
  QByteArray out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n; i += 3) {
    // Packs up to three bytes into 24 bits, missing ones as zero. For the single byte 'M' (0x4D) v
    // is 0x4D0000, whose first two 6-bit values are 19 and 16: "TQ", completed to "TQ==".
    const unsigned v = (unsigned(p[i]) << 16) | (i + 1 < n ? unsigned(p[i + 1]) << 8 : 0u) |
                       (i + 2 < n ? unsigned(p[i + 2]) : 0u);
    out.append(kBase64Alphabet[(v >> 18) & 63]);
    out.append(kBase64Alphabet[(v >> 12) & 63]);
    out.append(i + 1 < n ? kBase64Alphabet[(v >> 6) & 63] : '=');
    out.append(i + 2 < n ? kBase64Alphabet[v & 63] : '=');
  }
  return out;
}

QByteArray Base64Decode(const QByteArray& text, bool* ok) {
  if (ok) *ok = false;
  qsizetype end = text.size();
  // The number of '=' is not checked, so "TQ", "TQ=" and "TQ==" decode alike. After this cut, an
  // '=' met in the loop lies inside the text and is refused.
  while (end > 0 && (text[end - 1] == '=' || text[end - 1] == '\r' || text[end - 1] == '\n' ||
                     text[end - 1] == ' ' || text[end - 1] == '\t'))
    --end;
  QByteArray out;
  out.reserve(end * 3 / 4);
  unsigned acc = 0;
  int bits = 0;
  int groupCount = 0;
  for (qsizetype i = 0; i < end; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else
      return {};
    // Old bits simply shift out at the top; only the lowest `bits` bits still matter. For "TQ" acc
    // becomes 19 * 64 + 16 = 1232 with 12 bits, and 1232 >> 4 gives 77, 'M'. The 4 bits left over
    // are dropped unchecked.
    acc = (acc << 6) | unsigned(v);
    bits += 6;
    groupCount = (groupCount + 1) % 4;
    if (bits >= 8) {
      bits -= 8;
      out.append(char((acc >> bits) & 0xFF));
    }
  }
  if (groupCount == 1) return {};  // a lone character cannot stand for a byte
  if (ok) *ok = true;
  return out;
}

QByteArray SplitIntoLines(const QByteArray& text, int n) {
  // A step of zero would divide by zero in the reserve and keep the loop from advancing.
  if (n < 1) n = 1;
  QByteArray out;
  out.reserve(text.size() + (text.size() / n + 1) * 2);
  for (qsizetype i = 0; i < text.size(); i += n) {
    out.append(text.mid(i, n));
    out.append("\r\n");
  }
  return out;
}

// ---- digests ----

QByteArray DigestToText(const TDigest& digest, int form) {
  // For digest bytes 01 02 03 04, form 0 gives them unchanged, form 2 the bytes 04 03 02 01, form
  // 3 the text "01020304" and form 1 the text "04030201".
  switch (form) {
    case 0:
      return digest;
    case 2:
      return reverseGroupsOfFour(digest);
    case 3:
      return digest.toHex();
    default:
      return reverseGroupsOfFour(digest).toHex();
  }
}

QByteArray MD5OfString(const QByteArray& bytes, int form) {
  return DigestToText(digest("MD5", bytes), form);
}
QByteArray MD5OfString(const QString& text, int form) {
  return MD5OfString(AnsiBytes(text), form);
}
QByteArray MD5OfString(const char* bytes, int form) {
  // The conversion stops at the first zero byte; data that may contain zeros needs the QByteArray
  // overload.
  return MD5OfString(QByteArray(bytes), form);
}
QString MD5GUIDString(const QByteArray& bytes) {
  constexpr int hexForm = 3;
  const QString hex = QString::fromLatin1(MD5OfString(bytes, hexForm)).toUpper();
  // The hex digits are cut in plain byte order, with no swapping of the leading fields. Empty
  // input gives D41D8CD9-8F00-B204-E980-0998ECF8427E.
  return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' +
         hex.mid(20, 12);
}

QByteArray MD5OfFile(const QString& fileName, int form, bool* ok) {
  if (ok) *ok = false;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
  };
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex2(ctx.get(), EVP_md5(), nullptr) != 1) return {};
  std::array<char, 8192> block;
  for (;;) {
    const qint64 got = file.read(block.data(), qint64(block.size()));
    if (got < 0) return {};
    if (got > 0 && EVP_DigestUpdate(ctx.get(), block.data(), size_t(got)) != 1) return {};
    // A short read ends the file. When the length is an exact multiple of 8192, one more read
    // returns 0 bytes and ends the loop here without an update.
    if (got < qint64(block.size())) break;
  }
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), md, &len) != 1) return {};
  if (ok) *ok = true;
  return DigestToText(QByteArray(reinterpret_cast<const char*>(md), int(len)), form);
}

// For the text "abc" the standard digest starts ba7816bf, so the stored bytes start bf 16 78 ba.
// Form 1 reverses them back to "ba7816bf", while form 3 gives "bf1678ba".
QByteArray SHA256OfString(const QByteArray& bytes, int form) {
  // The digest bytes are the state words least significant byte first.
  return DigestToText(reverseGroupsOfFour(digest("SHA256", bytes)), form);
}
QByteArray SHA256OfString(const QString& text, int form) {
  return SHA256OfString(AnsiBytes(text), form);
}
QByteArray SHA256OfString(const char* bytes, int form) {
  return SHA256OfString(QByteArray(bytes), form);
}

// ---- DES ----

QByteArray DESKey(const QByteArray& key, bool fold) {
  QByteArray k = key;
  if (fold && k.size() > 8) {
    for (qsizetype i = 8; i < k.size(); ++i) {
      const qsizetype j = i % 8;
      // The modulus is 255, not 256: 200 + 100 gives 45, and a sum of exactly 255 gives 0.
      // Changing it would change the keys of existing data. The unsigned char casts keep bytes
      // above 127 from counting as negative.
      k[j] = char((unsigned(static_cast<unsigned char>(k[j])) + static_cast<unsigned char>(k[i])) % 255);
    }
  }
  k.truncate(8);
  if (k.size() < 8) k.append(QByteArray(8 - k.size(), '\0'));
  return k;
}

QByteArray DESEncryptString(const QByteArray& data, const QByteArray& key, bool foldKey) {
  if (data.isEmpty()) return {};
  // The plain length is not stored with the result, so the reader has to know it or strip the
  // zeros.
  return desEcb(DESKey(key, foldKey), zeroFilled(data, 8), true);
}

QByteArray DESDecryptString(const QByteArray& data, const QByteArray& key, bool stripZeros, bool foldKey) {
  if (data.isEmpty()) return {};
  // Input that is not a multiple of 8 is filled up rather than refused, unlike in
  // AESDecryptStream.
  QByteArray out = desEcb(DESKey(key, foldKey), zeroFilled(data, 8), false);
  if (stripZeros) {
    qsizetype n = out.size();
    while (n > 0 && out[n - 1] == '\0') --n;
    out.truncate(n);
  }
  return out;
}

// ---- AES ----

QByteArray AESKey(const QByteArray& keyText) {
  // Bytes after the sixteenth are ignored, not folded in as DESKey can do, so key texts with the
  // same first 16 bytes give the same key.
  QByteArray k = keyText.left(16);
  if (k.size() < 16) k.append(QByteArray(16 - k.size(), '\0'));
  return k;
}

void AESEncryptStream(QIODevice& source, qint64 count, const QByteArray& key, QIODevice& dest) {
  const QByteArray k = AESKey(key);
  qint64 left = streamRange(source, count);
  while (left > 0) {
    // A range of 65546 bytes goes as 65536 and then 10, the latter filled to 16, so 65552 are
    // written. Chunks already written stay in dest if a later one fails.
    const qint64 n = std::min(left, kChunk);
    const QByteArray plain = readExactly(source, n);
    writeAll(dest, ecbTransform(aes128Ecb(), k, zeroFilled(plain, 16), true));
    left -= n;
  }
}

void AESDecryptStream(QIODevice& source, qint64 count, const QByteArray& key, QIODevice& dest) {
  const QByteArray k = AESKey(key);
  qint64 left = streamRange(source, count);
  if (left == 0) return;
  // Tested before anything is read, so a refused range leaves dest untouched.
  if (left % 16 != 0) throw EAESError("Invalid buffer size for decryption");
  while (left > 0) {
    const qint64 n = std::min(left, kChunk);
    // The zero fill of the last block is written out with the plain bytes, since this routine does
    // not know the plain size.
    writeAll(dest, ecbTransform(aes128Ecb(), k, readExactly(source, n), false));
    left -= n;
  }
}

void EncryptStreamWithKey(QIODevice& source, QIODevice& dest, const QByteArray& keyText) {
  const qint64 size = source.size();
  // The limit is the largest size that DecryptStreamWithKey can read back from its signed 32-bit
  // field.
  if (size > 0x7FFFFFFF) throw EAESError("Stream too large for encryption");
  const quint32 n = quint32(size);
  const char header[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF),
                          char((n >> 24) & 0xFF)};
  writeAll(dest, QByteArray(header, 4));
  // Count 0 rewinds the source, so the cipher text covers the same bytes as the size in the
  // header, wherever the source stood before.
  AESEncryptStream(source, 0, keyText, dest);
}

void DecryptStreamWithKey(QIODevice& source, QIODevice& dest, const QByteArray& keyText) {
  // Reading starts at the current position, not at the beginning, but the enciphered data must run
  // to the end of the source: further bytes are refused below.
  const QByteArray header = source.read(4);
  if (header.size() != 4) throw EAESError("Invalid encrypted stream: no size field");
  const auto* h = reinterpret_cast<const unsigned char*>(header.constData());
  const qint32 size =
      qint32(quint32(h[0]) | (quint32(h[1]) << 8) | (quint32(h[2]) << 16) | (quint32(h[3]) << 24));
  const qint64 left = source.size() - source.pos();
  if (size < 0) throw EAESError("Invalid encrypted stream: negative size");
  // Rounds up to whole blocks: 20 gives 32, 32 stays 32 and 0 stays 0. The 64-bit sum keeps sizes
  // near the limit from overflowing.
  const qint64 expected = (qint64(size) + 15) / 16 * 16;
  if (left < expected) throw EAESError("Invalid encrypted stream: data shorter than its size");
  if (left > expected) throw EAESError("Invalid encrypted stream: data longer than its size");
  // Comes after the length checks, so a header of size 0 followed by more bytes has already been
  // refused.
  if (size == 0) return;
  // Decipher into memory first so that a failure leaves dest untouched.
  const QByteArray k = AESKey(keyText);
  QByteArray plain = ecbTransform(aes128Ecb(), k, readExactly(source, expected), false);
  // Looks at the fill alone, at most 15 bytes: for size 20 these are bytes 20 to 31. It must run
  // before the truncate, which removes them.
  for (qsizetype i = size; i < plain.size(); ++i)
    if (plain[i] != '\0') throw EAESError("Invalid encrypted stream: wrong key or damaged data");
  plain.truncate(size);
  writeAll(dest, plain);
}

QByteArray EncryptBytesWithKey(const QByteArray& plain, const QByteArray& keyText) {
  // QBuffer needs a non-const byte array, hence the copy. Both arrays are declared before the
  // buffers that point to them, so they outlive them.
  QByteArray in = plain;
  QByteArray out;
  QBuffer src(&in);
  QBuffer dst(&out);
  src.open(QIODevice::ReadOnly);
  dst.open(QIODevice::WriteOnly);
  EncryptStreamWithKey(src, dst, keyText);
  return out;
}

QByteArray DecryptBytesWithKey(const QByteArray& cipher, const QByteArray& keyText) {
  QByteArray in = cipher;
  QByteArray out;
  QBuffer src(&in);
  QBuffer dst(&out);
  src.open(QIODevice::ReadOnly);
  dst.open(QIODevice::WriteOnly);
  // Errors pass through to the caller as exceptions, so a failure does not look like an empty
  // plain text.
  DecryptStreamWithKey(src, dst, keyText);
  return out;
}
