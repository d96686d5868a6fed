// Enciphered streams (size field, then AES blocks): a damaged stream is EAESError with nothing written, a
// stream that deciphers gives exactly its stored size.
#include <QBuffer>

#include "FuzzSupport.h"
#include "uuue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const QByteArray kKey = "0123456789abcdef";  // the key the seed corpus was enciphered with
  QByteArray in = fuzzsupport::Bytes(data, size);
  QByteArray out;
  QBuffer src(&in), dst(&out);
  src.open(QIODevice::ReadOnly);
  dst.open(QIODevice::WriteOnly);
  try {
    DecryptStreamWithKey(src, dst, kKey);
  } catch (const EAESError&) {
    FUZZ_CHECK(out.isEmpty());
    return 0;
  }
  FUZZ_CHECK(size >= 4);
  const qint32 stored = qint32(quint32(data[0]) | (quint32(data[1]) << 8) | (quint32(data[2]) << 16) |
                               (quint32(data[3]) << 24));
  FUZZ_CHECK(out.size() == stored);
  FUZZ_CHECK(DecryptBytesWithKey(EncryptBytesWithKey(out, kKey), kKey) == out);
  return 0;
}
