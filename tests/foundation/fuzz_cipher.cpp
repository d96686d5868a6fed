// Random and damaged cipher streams, base64 texts and DES data: the readers answer with an error or a
// result of the promised size, never with a crash or an overlong read.

#include <gtest/gtest.h>

#include <QBuffer>
#include <random>

#include "uuue.h"

namespace foundation_fuzz_cipher {

namespace {

QByteArray randomBytes(std::mt19937& rng, int size) {
  QByteArray b(size, '\0');
  for (auto& c : b) c = char(rng() & 0xFF);
  return b;
}

qint32 storedSize(const QByteArray& stream) {
  const auto* h = reinterpret_cast<const unsigned char*>(stream.constData());
  return qint32(quint32(h[0]) | (quint32(h[1]) << 8) | (quint32(h[2]) << 16) | (quint32(h[3]) << 24));
}

// Deciphers; true with the plain bytes, false when the wrapper reported an error (then out is untouched).
bool decipher(const QByteArray& stream, const QByteArray& key, QByteArray& plain) {
  QByteArray in = stream;
  QByteArray out;
  QBuffer src(&in), dst(&out);
  src.open(QIODevice::ReadOnly);
  dst.open(QIODevice::WriteOnly);
  try {
    DecryptStreamWithKey(src, dst, key);
  } catch (const EAESError&) {
    EXPECT_TRUE(out.isEmpty());
    return false;
  }
  plain = out;
  return true;
}

TEST(FuzzCipher, RandomStreamsNeverCrash) {
  std::mt19937 rng(20240601);
  const QByteArray key = "0123456789abcdef";
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    QByteArray stream = randomBytes(rng, int(rng() % 120));
    // Half of the streams get a plausible size field so that the block path is exercised too.
    if (stream.size() >= 4 && (i & 1)) {
      const quint32 n = quint32(rng() % quint32(stream.size() + 8));
      for (int b = 0; b < 4; ++b) stream[b] = char((n >> (8 * b)) & 0xFF);
    }
    QByteArray plain;
    if (decipher(stream, key, plain)) {
      ++accepted;
      ASSERT_EQ(plain.size(), storedSize(stream));
    }
  }
  // Random data passes only with a size that fits and a fill that deciphers to zeros: rare.
  EXPECT_LT(accepted, 400);
}

TEST(FuzzCipher, EveryTruncationIsAnError) {
  std::mt19937 rng(7);
  const QByteArray key = "key of the data build";
  for (const int size : {1, 15, 16, 17, 33, 200}) {
    const QByteArray plain = randomBytes(rng, size);
    const QByteArray stream = EncryptBytesWithKey(plain, key);
    QByteArray back;
    ASSERT_TRUE(decipher(stream, key, back));
    ASSERT_EQ(back, plain);
    for (int cut = 0; cut < stream.size(); ++cut)
      EXPECT_FALSE(decipher(stream.left(cut), key, back)) << size << "/" << cut;
    // Appended bytes are an error too.
    EXPECT_FALSE(decipher(stream + QByteArray(16, 'x'), key, back));
  }
}

TEST(FuzzCipher, DamagedStreamsGiveErrorOrStoredSize) {
  std::mt19937 rng(99);
  const QByteArray key = "0123456789abcdef";
  for (int i = 0; i < 5000; ++i) {
    QByteArray stream = EncryptBytesWithKey(randomBytes(rng, 1 + int(rng() % 100)), key);
    const int flips = 1 + int(rng() % 3);
    for (int f = 0; f < flips; ++f) stream[int(rng() % stream.size())] ^= char(1 + rng() % 255);
    QByteArray plain;
    if (decipher(stream, key, plain)) {
      ASSERT_EQ(plain.size(), storedSize(stream));
    }
  }
  // A wrong key is found by the fill bytes of the last block; with four or more of them a wrong key
  // passes with a chance of 2^-32 at most.
  int wrongKeyAccepted = 0;
  for (int i = 0; i < 2000; ++i) {
    const int size = 1 + int(rng() % 100);
    if (size % 16 == 0 || size % 16 > 12) continue;
    const QByteArray stream = EncryptBytesWithKey(randomBytes(rng, size), key);
    QByteArray plain;
    wrongKeyAccepted += decipher(stream, randomBytes(rng, 16), plain);
  }
  EXPECT_EQ(wrongKeyAccepted, 0);
}

TEST(FuzzCipher, AesRangesAndOtherDecoders) {
  std::mt19937 rng(4242);
  for (int i = 0; i < 5000; ++i) {
    QByteArray data = randomBytes(rng, int(rng() % 80));
    QByteArray out;
    QBuffer src(&data), dst(&out);
    src.open(QIODevice::ReadOnly);
    dst.open(QIODevice::WriteOnly);
    src.seek(data.isEmpty() ? 0 : qint64(rng() % quint32(data.size())));
    const qint64 count = qint64(rng() % 100);
    try {
      AESDecryptStream(src, count, "k", dst);
      ASSERT_EQ(out.size() % 16, 0);
    } catch (const EAESError&) {
    }

    // Base64: random texts from the alphabet and beyond; a result is never longer than 3/4 of the text.
    QByteArray text = randomBytes(rng, int(rng() % 60));
    if (i & 1)
      for (auto& c : text) c = "ABCxyz019+/=\r\n "[rng() % 16];
    bool ok = false;
    const QByteArray decoded = Base64Decode(text, &ok);
    ASSERT_LE(decoded.size() * 4, text.size() * 3 + 3);
    if (ok) {
      ASSERT_EQ(Base64Decode(Base64Encode(decoded)), decoded);
    }

    // DES of any length comes back zero-filled to a multiple of 8.
    const QByteArray des = DESDecryptString(data, randomBytes(rng, int(rng() % 24)), false, (i & 1) != 0);
    ASSERT_EQ(des.size(), (data.size() + 7) / 8 * 8);
  }
}

}  // namespace

}  // namespace foundation_fuzz_cipher
