#pragma once

// Digests, ciphers and base64 of the program's file formats: base64 with line splitting, MD5, SHA-256,
// DES and AES-128 in electronic-codebook mode, and the enciphered stream layout
//
//   offset 0, 4 bytes       plain size in bytes, little-endian
//   offset 4, 16 * ceil(n)  AES-128 ECB blocks of the plain bytes, the last block zero-filled
//
// All inputs and outputs are byte strings. Texts are turned into bytes in the ANSI code page
// (Windows-1252) first, see AnsiBytes().
//
// These routines exist to read and write the shipped formats (station files, LCA tables, library
// signatures, cache keys). ECB ciphers under keys that ship with the program only obscure data; never use
// them to protect a secret.
//
// Block transforms and digests come from OpenSSL 3. DES needs OpenSSL's legacy provider; when that is not
// installed the routines fall back to libcrypto's built-in DES block functions.

#include <QByteArray>
#include <QString>
#include <stdexcept>

class QIODevice;

// A digest: 16 bytes for MD5, 32 for SHA-256.
using TDigest = QByteArray;

// Errors of the AES stream routines and of the enciphered stream wrapper.
class EAESError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stream that cannot be read or written ("Stream read error", "Stream write error").
class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A cipher that is not available (no DES in this OpenSSL build) or fails inside OpenSSL.
class ECipherError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text in the ANSI code page (Windows-1252), one byte per character; characters outside it become '?'.
QByteArray AnsiBytes(const QString& text);

// ---- base64 ----

// Standard base64 (A-Z a-z 0-9 + /, '=' padding). An empty input gives an empty text.
QByteArray Base64Encode(const QByteArray& bytes);

// The bytes of a base64 text. Trailing '=' are dropped; CR, LF, blanks and tabs are skipped (so the output
// of SplitIntoLines reads back). Any other character outside the alphabet, '=' inside the text, or a lone
// final character gives an empty result and ok = false.
QByteArray Base64Decode(const QByteArray& text, bool* ok = nullptr);

// The text cut into pieces of n characters (n >= 1; smaller counts as 1), each piece followed by CR LF.
QByteArray SplitIntoLines(const QByteArray& text, int n);

// ---- digests ----

// Text form of a digest: 0 the bytes, 2 the bytes with every group of four reversed, 3 lower-case hex in
// byte order, 1 and any other form lower-case hex with every group of four bytes reversed (each 32-bit
// word as an eight-digit number).
QByteArray DigestToText(const TDigest& digest, int form);

// MD5 of the bytes, in the given text form (form 3 is the usual hex text, form 0 the raw 16 bytes).
QByteArray MD5OfString(const QByteArray& bytes, int form);
QByteArray MD5OfString(const QString& text, int form);  // text in the ANSI code page
QByteArray MD5OfString(const char* bytes, int form);
// The MD5 digest of the bytes as an identifier text: 32 upper-case hexadecimal digits grouped 8-4-4-4-12
// with "-" between the groups, without braces. The same bytes always give the same identifier.
QString MD5GUIDString(const QByteArray& bytes);

// MD5 of a file's bytes in the given text form. A file that cannot be opened or read gives an empty result
// (and ok = false), never the digest of no bytes.
QByteArray MD5OfFile(const QString& fileName, int form, bool* ok = nullptr);

// SHA-256 of the bytes. The digest bytes are the eight state words each least significant byte first, so
// form 1 gives the standard hex text and form 3 the word-reversed hex text of library signatures.
QByteArray SHA256OfString(const QByteArray& bytes, int form);
QByteArray SHA256OfString(const QString& text, int form);  // text in the ANSI code page
QByteArray SHA256OfString(const char* bytes, int form);

// ---- DES, electronic codebook ----

// The 8-byte DES key: with fold, bytes beyond the eighth are added into byte ((i-1) mod 8) modulo 255;
// then the key is cut to 8 bytes, or filled up with zero bytes when shorter.
QByteArray DESKey(const QByteArray& key, bool fold);

// The data zero-filled to a multiple of 8 and enciphered block by block; empty input gives empty output.
QByteArray DESEncryptString(const QByteArray& data, const QByteArray& key, bool foldKey);

// The data zero-filled to a multiple of 8 and deciphered block by block; with stripZeros every trailing
// zero byte of the result is removed (genuine trailing zero bytes of the plain text included).
QByteArray DESDecryptString(const QByteArray& data, const QByteArray& key, bool stripZeros, bool foldKey);

// ---- AES-128, electronic codebook, over streams ----

// The 16-byte AES key of a key text: its first 16 bytes, filled up with zero bytes when shorter.
QByteArray AESKey(const QByteArray& keyText);

// Count 0: the whole source from its beginning; otherwise the smaller of count and the bytes left from the
// current position. Whole blocks are enciphered; a final partial block is zero-filled and written as 16
// bytes. Throws EStreamError on a read or write failure.
void AESEncryptStream(QIODevice& source, qint64 count, const QByteArray& key, QIODevice& dest);

// The same choice of range; nothing for an empty range; EAESError "Invalid buffer size for decryption" when
// the range is not a multiple of 16.
void AESDecryptStream(QIODevice& source, qint64 count, const QByteArray& key, QIODevice& dest);

// Writes the source's size (4 bytes, little-endian), then the AES cipher text of the whole source under
// AESKey(keyText). Sources of 2 GiB or more throw EAESError.
void EncryptStreamWithKey(QIODevice& source, QIODevice& dest, const QByteArray& keyText);

// Reads the 4-byte size and deciphers the rest of the source into dest, cut to the stored size. Throws
// EAESError, writing nothing to dest, when the size field is negative or does not fit the cipher text
// (truncated or overlong stream) or when the zero fill of the last block does not decipher to zeros
// (a wrong key, detectable whenever the plain size is not a multiple of 16). A size of 0 writes nothing.
void DecryptStreamWithKey(QIODevice& source, QIODevice& dest, const QByteArray& keyText);

// Byte-string forms of the wrapper.
QByteArray EncryptBytesWithKey(const QByteArray& plain, const QByteArray& keyText);
QByteArray DecryptBytesWithKey(const QByteArray& cipher, const QByteArray& keyText);

// Inner checks for the tests: whether DES comes from the legacy provider, and the DES block transform with
// the fallback forced.
namespace uuue_internal {
bool desFromLegacyProvider();
QByteArray desEcbBlocks(const QByteArray& key8, const QByteArray& data, bool encrypt, bool forceFallback);
}  // namespace uuue_internal
