#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "QtMessageGuard.h"
#include "uuue.h"

namespace foundation_test_uuue {

namespace {

QByteArray hex(const char* h) {
  return QByteArray::fromHex(h);
}

// ---- digests: published test vectors ----

TEST(Digests, MD5MatchesRfc1321Suite) {
  const struct {
    const char* text;
    const char* md5;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(MD5OfString(QByteArray(c.text), 3), QByteArray(c.md5)) << c.text;
}

TEST(Digests, TextForms) {
  // Form 1 writes each 32-bit word as a number (bytes of every group of four reversed).
  EXPECT_EQ(MD5OfString("abc", 1), "98500190b04fd23c7d3f96d6727fe128");
  EXPECT_EQ(MD5OfString("abc", 7), "98500190b04fd23c7d3f96d6727fe128");
  EXPECT_EQ(MD5OfString("abc", 0), hex("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(MD5OfString("abc", 2), hex("98500190b04fd23c7d3f96d6727fe128"));
  EXPECT_EQ(DigestToText(hex("0102030405"), 1),
            "04030201"
            "05");  // a short tail stays as it is
}

TEST(Digests, SHA256MatchesFips180Examples) {
  EXPECT_EQ(SHA256OfString("abc", 1), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(SHA256OfString("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(SHA256OfString(QByteArray(), 1),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // The digest bytes are the state words least significant byte first; form 3 shows them in that order.
  EXPECT_EQ(SHA256OfString("abc", 3), "bf1678baeacf018fde4041412322ae5da36103b09c7a179661ff10b4ad1500f2");
  EXPECT_EQ(SHA256OfString("abc", 2),
            hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

TEST(Digests, TextsAreHashedInWindows1252) {
  // "é" is one byte (0xE9) in the ANSI code page, two in UTF-8.
  EXPECT_EQ(AnsiBytes(QStringLiteral("caf\u00e9 \u20ac")), QByteArray("caf\xe9 \x80"));
  EXPECT_EQ(MD5OfString(QStringLiteral("caf\u00e9"), 3), MD5OfString(QByteArray("caf\xe9"), 3));
  EXPECT_EQ(SHA256OfString(QStringLiteral("abc"), 1), SHA256OfString(QByteArray("abc"), 1));
}

TEST(Digests, MD5OfFileReadsWholeFileAndReportsMissingFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // 8192 * 2 bytes: the reading loop must not stop at an exact multiple of its block.
  for (const int size : {0, 8191, 8192, 16384, 20000}) {
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i) data[i] = char(i * 31 + 7);
    const QString name = dir.filePath(QString("f%1.bin").arg(size));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    bool ok = false;
    EXPECT_EQ(MD5OfFile(name, 1, &ok), MD5OfString(data, 1)) << size;
    EXPECT_TRUE(ok);
  }
  bool ok = true;
  EXPECT_EQ(MD5OfFile(dir.filePath("missing.bin"), 1, &ok), QByteArray());
  EXPECT_FALSE(ok);
}

// ---- base64 ----

TEST(Base64, EncodesRfc4648Vectors) {
  const struct {
    const char* plain;
    const char* coded;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {"abc", "YWJj"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.plain), QByteArray(c.coded)) << c.plain;
    bool ok = false;
    EXPECT_EQ(Base64Decode(c.coded, &ok), QByteArray(c.plain)) << c.coded;
    EXPECT_TRUE(ok);
  }
  EXPECT_EQ(Base64Encode(hex("fbff")), "+/8=");
}

TEST(Base64, DecodesOlderFormsAndSplitLines) {
  bool ok = false;
  EXPECT_EQ(Base64Decode("===", &ok), QByteArray());  // what older writers made of no bytes
  EXPECT_TRUE(ok);
  EXPECT_EQ(Base64Decode("Zm9vYg"), "foob");  // padding left out
  QByteArray all(200, '\0');
  for (int i = 0; i < all.size(); ++i) all[i] = char(i);
  const QByteArray lines = SplitIntoLines(Base64Encode(all), 76);
  EXPECT_TRUE(lines.endsWith("\r\n"));
  EXPECT_EQ(lines.indexOf("\r\n"), 76);
  EXPECT_EQ(Base64Decode(lines, &ok), all);
  EXPECT_TRUE(ok);
}

TEST(Base64, RejectsBadText) {
  for (const char* bad : {"Zm9v!", "Zm=9v", "Z", "Zm9vY", "\xff\xfe"}) {
    bool ok = true;
    EXPECT_EQ(Base64Decode(bad, &ok), QByteArray()) << bad;
    EXPECT_FALSE(ok) << bad;
  }
}

TEST(Base64, SplitIntoLines) {
  EXPECT_EQ(SplitIntoLines("", 76), "");
  EXPECT_EQ(SplitIntoLines("abcdefg", 3), "abc\r\ndef\r\ng\r\n");
  EXPECT_EQ(SplitIntoLines("abcdef", 3), "abc\r\ndef\r\n");
  EXPECT_EQ(SplitIntoLines("ab", 0), "a\r\nb\r\n");
}

// ---- DES ----

TEST(DES, PublishedVectors) {
  const struct {
    const char* key;
    const char* plain;
    const char* cipher;
  } cases[] = {
      {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},  // the classic worked example
      {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},  // FIPS 81 ECB example
      {"0123456789abcdef", "68652074696d6520", "6a271787ab8883f9"},
      {"0123456789abcdef", "666f7220616c6c20", "893d51ec4b563b53"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DESEncryptString(hex(c.plain), hex(c.key), false), hex(c.cipher)) << c.plain;
    EXPECT_EQ(DESDecryptString(hex(c.cipher), hex(c.key), false, false), hex(c.plain)) << c.cipher;
    // The fallback without the legacy provider gives the same blocks.
    EXPECT_EQ(uuue_internal::desEcbBlocks(hex(c.key), hex(c.plain), true, true), hex(c.cipher));
    EXPECT_EQ(uuue_internal::desEcbBlocks(hex(c.key), hex(c.cipher), false, true), hex(c.plain));
  }
  RecordProperty("des_legacy_provider", uuue_internal::desFromLegacyProvider() ? "yes" : "no");
}

TEST(DES, KeyFoldingAndPadding) {
  // 16 bytes folded: byte j becomes (k[j] + k[j + 8]) mod 255.
  const QByteArray key =
      hex("f0010203040506fe"
          "2001010101010101");
  EXPECT_EQ(DESKey(key, true), hex("11020304050607"
                                   "00"));  // 0xf0+0x20 = 272 -> 17; 0xfe+0x01 = 255 -> 0
  EXPECT_EQ(DESKey(key, false), key.left(8));
  EXPECT_EQ(DESKey("short", true), QByteArray("short\0\0\0", 8));
  // Three key bytes beyond 16 fold again into the first ones.
  EXPECT_EQ(DESKey(hex("0100000000000000"
                       "0100000000000000"
                       "01"),
                   true),
            hex("0300000000000000"));

  EXPECT_EQ(DESEncryptString("", "0123456789abcdef", true), QByteArray());
  const QByteArray c = DESEncryptString("hello", "a key of sixteen", true);
  EXPECT_EQ(c.size(), 8);
  EXPECT_EQ(DESDecryptString(c, "a key of sixteen", true, true), "hello");
  EXPECT_EQ(DESDecryptString(c, "a key of sixteen", false, true), QByteArray("hello\0\0\0", 8));
  // Genuine trailing zero bytes are lost when stripping: the format keeps no length.
  const QByteArray z = DESEncryptString(QByteArray("ab\0\0", 4), "a key of sixteen", false);
  EXPECT_EQ(DESDecryptString(z, "a key of sixteen", true, false), "ab");
  // Text lengths already a multiple of 8 are not padded.
  EXPECT_EQ(DESEncryptString("12345678", "k", false).size(), 8);
}

// ---- AES ----

TEST(AES, PublishedVectors) {
  const struct {
    const char* key;
    const char* plain;
    const char* cipher;
  } cases[] = {
      // FIPS 197, appendix C.1
      {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
       "69c4e0d86a7b0430d8cdb78070b4c55a"},
      // SP 800-38A, F.1.1 ECB-AES128
      {"2b7e151628aed2a6abf7158809cf4f3c",
       "6bc1bee22e409f96e93d7e117393172a"
       "ae2d8a571e03ac9c9eb76fac45af8e51"
       "30c81c46a35ce411e5fbc1191a0a52ef"
       "f69f2445df4f9b17ad2b417be66c3710",
       "3ad77bb40d7a3660a89ecaf32466ef97"
       "f5d3d58503b9699de785895a96fdbaaf"
       "43b1cd7f598ece23881b00e3ed030688"
       "7b0c785e27e8ad3f8223207104725dd4"},
  };
  for (const auto& c : cases) {
    QByteArray plain = hex(c.plain);
    QByteArray out;
    QBuffer src(&plain), dst(&out);
    src.open(QIODevice::ReadOnly);
    dst.open(QIODevice::WriteOnly);
    AESEncryptStream(src, 0, hex(c.key), dst);
    EXPECT_EQ(out, hex(c.cipher));

    QByteArray cipher = hex(c.cipher);
    QByteArray back;
    QBuffer csrc(&cipher), cdst(&back);
    csrc.open(QIODevice::ReadOnly);
    cdst.open(QIODevice::WriteOnly);
    AESDecryptStream(csrc, 0, hex(c.key), cdst);
    EXPECT_EQ(back, hex(c.plain));
  }
}

TEST(AES, StreamRanges) {
  const QByteArray key = hex("000102030405060708090a0b0c0d0e0f");
  QByteArray data(40, 'x');
  QBuffer src(&data);
  src.open(QIODevice::ReadOnly);

  // Count 0 rewinds and takes all 40 bytes: two blocks and a zero-filled third.
  QByteArray all;
  QBuffer dAll(&all);
  dAll.open(QIODevice::WriteOnly);
  src.seek(30);
  AESEncryptStream(src, 0, key, dAll);
  EXPECT_EQ(all.size(), 48);

  // A count larger than what is left takes what is left from the position.
  QByteArray part;
  QBuffer dPart(&part);
  dPart.open(QIODevice::WriteOnly);
  src.seek(30);
  AESEncryptStream(src, 1000, key, dPart);
  EXPECT_EQ(part.size(), 16);

  // Deciphering a range that is not a multiple of 16 fails with the fixed text.
  QByteArray odd(20, 'y');
  QBuffer oddSrc(&odd);
  oddSrc.open(QIODevice::ReadOnly);
  QByteArray sink;
  QBuffer dSink(&sink);
  dSink.open(QIODevice::WriteOnly);
  try {
    AESDecryptStream(oddSrc, 0, key, dSink);
    FAIL() << "no error";
  } catch (const EAESError& e) {
    EXPECT_STREQ(e.what(), "Invalid buffer size for decryption");
  }
  // An empty range writes nothing.
  oddSrc.seek(20);
  AESDecryptStream(oddSrc, 5, key, dSink);
  EXPECT_TRUE(sink.isEmpty());
}

TEST(AES, WriteFailureIsAStreamError) {
  QByteArray data(20, 'x');
  QBuffer src(&data);
  src.open(QIODevice::ReadOnly);
  QBuffer closed;  // never opened: every write fails, and Qt says so
  TExpectQtMessage notOpen(QStringLiteral("device not open"));
  try {
    AESEncryptStream(src, 0, "key", closed);
    FAIL() << "no error";
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "Stream write error");
  }
}

// ---- the enciphered stream wrapper ----

TEST(CipherStream, LayoutAndRoundTrip) {
  QByteArray plain(20, '\0');
  for (int i = 0; i < plain.size(); ++i) plain[i] = char('A' + i);
  const QByteArray key = "a key text longer than sixteen bytes";
  const QByteArray c = EncryptBytesWithKey(plain, key);
  ASSERT_EQ(c.size(), 4 + 32);
  EXPECT_EQ(c.left(4), hex("14000000"));
  // Only the first 16 bytes of the key text count; shorter texts are filled with zero bytes.
  EXPECT_EQ(EncryptBytesWithKey(plain, key.left(16)), c);
  EXPECT_EQ(EncryptBytesWithKey(plain, "short"), EncryptBytesWithKey(plain, QByteArray("short\0\0", 7)));
  // The blocks are plain AES-128-ECB of the zero-filled text under that key.
  QByteArray filled = plain + QByteArray(12, '\0');
  QByteArray blocks;
  QBuffer fsrc(&filled), bdst(&blocks);
  fsrc.open(QIODevice::ReadOnly);
  bdst.open(QIODevice::WriteOnly);
  AESEncryptStream(fsrc, 0, key.left(16), bdst);
  EXPECT_EQ(c.mid(4), blocks);

  // The plain text comes back at its stored size, without the fill bytes.
  EXPECT_EQ(DecryptBytesWithKey(c, key), plain);
  for (const int size : {0, 1, 15, 16, 17, 100000}) {
    QByteArray p(size, '\0');
    for (int i = 0; i < size; ++i) p[i] = char(i * 7);
    const QByteArray e = EncryptBytesWithKey(p, "k");
    EXPECT_EQ(e.size(), 4 + (size + 15) / 16 * 16);
    EXPECT_EQ(DecryptBytesWithKey(e, "k"), p) << size;
  }
}

TEST(CipherStream, BadStreamsGiveErrorsAndWriteNothing) {
  const QByteArray key = "0123456789abcdef";
  const QByteArray good = EncryptBytesWithKey(QByteArray(37, 'q'), key);  // 4 + 48 bytes
  QByteArray negative = good;
  negative[3] = char(0x80);
  QByteArray tooLarge = good;
  tooLarge[0] = char(60);  // claims 60 bytes, holds 48
  QByteArray tooSmall = good;
  tooSmall[0] = char(16);  // claims 16 bytes, holds 48
  const struct {
    const char* what;
    QByteArray data;
    QByteArray key;
  } cases[] = {
      {"no size field", good.left(3), key},
      {"truncated in a block", good.left(good.size() - 5), key},
      {"truncated by a block", good.left(good.size() - 16), key},
      {"size larger than the data", tooLarge, key},
      {"size smaller than the data", tooSmall, key},
      {"negative size", negative, key},
      {"wrong key", good, "fedcba9876543210"},
  };
  for (const auto& c : cases) {
    QByteArray in = c.data;
    QByteArray out = "untouched";
    QBuffer src(&in), dst(&out);
    src.open(QIODevice::ReadOnly);
    dst.open(QIODevice::WriteOnly | QIODevice::Append);
    EXPECT_THROW(DecryptStreamWithKey(src, dst, c.key), EAESError) << c.what;
    EXPECT_EQ(out, "untouched") << c.what;
  }
}

TEST(CipherStream, StationFileKeyIsTheRawMd5OfThePassPhrase) {
  // Station payloads use the 16 raw MD5 bytes of a pass phrase as the key text, zero bytes included.
  const QByteArray keyText = MD5OfString("some pass phrase", 0);
  ASSERT_EQ(keyText.size(), 16);
  const QByteArray c = EncryptBytesWithKey("station payload", keyText);
  EXPECT_EQ(DecryptBytesWithKey(c, keyText), "station payload");
}

}  // namespace

}  // namespace foundation_test_uuue
