// The tagged value stream: the bytes of each value worked out from the tag table, the round trip of a
// table of values of every kind, and the read errors of damaged data.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "uMatDBStream.h"

namespace matdb_test_matdbstream {

namespace {

// Takes ints so that values above 127, such as 200 or 0xC3, can stand in a braced list without a
// narrowing error; char(v) keeps the low 8 bits.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(char(v));
  return b;
}

// One call on a fresh writer and the exact bytes it must leave. A std::function holds the call
// because one of the lambdas captures a local.
struct WriteCase {
  const char* what;
  std::function<void(TMatDBWriter&)> write;
  QByteArray expected;
};

TEST(MatDBStream, BytesOfEachValue) {
  // 256 characters no longer fit the one-byte length of tag 6, so the text moves to tag 12 with a
  // four-byte length, low byte first: 0, 1, 0, 0 is 256. The array must outlive the cases, as a
  // lambda refers to it.
  const QByteArray longAscii(256, 'x');
  // An integer takes the narrowest signed form that holds it: tag 2 with one byte, 3 with two, 4
  // with four, 19 with eight. So 200, above 127, becomes 3, 200, 0, and -129 becomes 0xFF7F,
  // stored low byte first as 7F FF. WriteInt64 shares the short forms: 5 takes two bytes in all.
  const WriteCase cases[] = {
      {"empty text", [](TMatDBWriter& w) { w.WriteString(""); }, bytes({18, 0, 0, 0, 0})},
      {"abc", [](TMatDBWriter& w) { w.WriteString("abc"); }, bytes({6, 3, 97, 98, 99})},
      // "Béton": UTF-8 C3 A9 for é, 6 bytes < 2 × 5 units.
      {"accented", [](TMatDBWriter& w) { w.WriteString(QString::fromUtf8("Béton")); },
       bytes({20, 6, 0, 0, 0, 'B', 0xC3, 0xA9, 't', 'o', 'n'})},
      // A lone "é": 2 UTF-8 bytes are not shorter than 2 × 1 unit, so UTF-16.
      {"single accented letter", [](TMatDBWriter& w) { w.WriteString(QString::fromUtf8("é")); },
       bytes({18, 1, 0, 0, 0, 0xE9, 0x00})},
      {"long ASCII text", [&](TMatDBWriter& w) { w.WriteString(QString::fromLatin1(longAscii)); },
       bytes({12, 0, 1, 0, 0}) + longAscii},
      {"200", [](TMatDBWriter& w) { w.WriteInteger(200); }, bytes({3, 200, 0})},
      {"-1", [](TMatDBWriter& w) { w.WriteInteger(-1); }, bytes({2, 255})},
      {"127", [](TMatDBWriter& w) { w.WriteInteger(127); }, bytes({2, 127})},
      {"-128", [](TMatDBWriter& w) { w.WriteInteger(-128); }, bytes({2, 0x80})},
      {"-129", [](TMatDBWriter& w) { w.WriteInteger(-129); }, bytes({3, 0x7F, 0xFF})},
      {"32768", [](TMatDBWriter& w) { w.WriteInteger(32768); }, bytes({4, 0, 0x80, 0, 0})},
      {"-32769", [](TMatDBWriter& w) { w.WriteInteger(-32769); }, bytes({4, 0xFF, 0x7F, 0xFF, 0xFF})},
      {"int64 small", [](TMatDBWriter& w) { w.WriteInt64(5); }, bytes({2, 5})},
      {"int64 2^32", [](TMatDBWriter& w) { w.WriteInt64(qint64(1) << 32); },
       bytes({19, 0, 0, 0, 0, 1, 0, 0, 0})},
      {"false", [](TMatDBWriter& w) { w.WriteBoolean(false); }, bytes({8})},
      {"true", [](TMatDBWriter& w) { w.WriteBoolean(true); }, bytes({9})},
      {"float 1", [](TMatDBWriter& w) { w.WriteFloat(1.0L); },
       bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
      // Day 1.5 as a double: 0x3FF8000000000000.
      {"date", [](TMatDBWriter& w) { w.WriteDate(1.5); }, bytes({17, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMatDBWriter w;
    c.write(w);
    // Compared as spaced hex so that a failure prints readable bytes.
    EXPECT_EQ(w.Data().toHex(' '), c.expected.toHex(' '));
  }
}

// Checks in two steps: each value read must equal the one written, and writing the values read
// must give the same stream again. The second step also catches a value that reads back equal but
// is stored in another form.
TEST(MatDBStream, RoundTripOfEveryKindIsByteExact) {
  // Both sides of each width limit: 127 and 128, -128 and -129, 32767 and 32768, -32768 and
  // -32769, and the ends of the 32-bit range.
  const qint32 ints[] = {0, 1, -1, 127, 128, -128, -129, 32767, 32768, -32768, -32769, INT32_MAX, INT32_MIN};
  // The values one past either end of the 32-bit range are the first that need the eight-byte tag
  // 19.
  const qint64 int64s[] = {0,         -5,       INT32_MAX, qint64(INT32_MAX) + 1, qint64(INT32_MIN) - 1,
                           INT64_MAX, INT64_MIN};
  // 1e4000 lies far beyond the largest double, about 1.8e308, and 0.1L and 1.0L / 3 fill the whole
  // mantissa, so a detour through double would show here.
  const long double floats[] = {0.0L, -0.0L, 0.1L, 1.0L / 3, -2.5e-300L, 1e4000L, 6.02214076e23L};
  // Covers each text form: "Béton armé" has 12 UTF-8 bytes against 20 in UTF-16 and takes UTF-8,
  // while the three Chinese characters need 9 against 6 and take UTF-16.
  const QString texts[] = {"",
                           "abc",
                           QString(300, 'a'),
                           QString::fromUtf8("Béton armé"),
                           QString::fromUtf8("混凝土"),
                           QString::fromUtf8("é")};
  TMatDBWriter w;
  for (qint32 v : ints) w.WriteInteger(v);
  for (qint64 v : int64s) w.WriteInt64(v);
  for (long double v : floats) w.WriteFloat(v);
  for (const QString& t : texts) w.WriteString(t);
  w.WriteBoolean(true);
  w.WriteBoolean(false);
  w.WriteDate(45000.75);

  // The stream holds no names or positions, so the reads must follow the order of the writes
  // exactly.
  TMatDBReader r(w.Data());
  TMatDBWriter again;
  for (qint32 v : ints) {
    const qint32 got = r.ReadInteger();
    EXPECT_EQ(got, v);
    again.WriteInteger(got);
  }
  for (qint64 v : int64s) {
    const qint64 got = r.ReadInt64();
    EXPECT_EQ(got, v);
    again.WriteInt64(got);
  }
  for (long double v : floats) {
    const long double got = r.ReadFloat();
    EXPECT_EQ(got, v);
    // 0.0 == -0.0 holds, so the comparison above cannot see a lost sign.
    EXPECT_EQ(std::signbit(got), std::signbit(v));
    again.WriteFloat(got);
  }
  for (const QString& t : texts) {
    const QString got = r.ReadString();
    EXPECT_EQ(got, t);
    again.WriteString(got);
  }
  again.WriteBoolean(r.ReadBoolean());
  again.WriteBoolean(r.ReadBoolean());
  again.WriteDate(r.ReadDate());
  // Fails if a read took fewer bytes than its write produced.
  EXPECT_TRUE(r.EndOfData());
  EXPECT_EQ(again.Data(), w.Data());
}

// These forms go beyond what the writer's own calls for the same kinds produce, so a round trip
// would not reach them.
TEST(MatDBStream, ReadersAcceptTheirOtherTags) {
  // A float reads the integer tags and an 8-byte double (tag 21); a date reads tag 5 as written by the
  // property objects; tags 6/12 are Windows-1252 bytes.
  const QByteArray data = bytes({3, 200, 0,    21,   0,    0, 0, 0, 0, 0,   0xF8, 0x3F, 5, 0, 0, 0, 0,   0,
                                 0, 0,   0x80, 0xFF, 0x3F, 2, 7, 6, 2, 'a', 0xE9, 12,   1, 0, 0, 0, 0x80});
  TMatDBReader r(data);
  EXPECT_EQ(r.ReadFloat(), 200.0L);
  EXPECT_EQ(r.ReadFloat(), 1.5L);
  EXPECT_EQ(r.ReadDate(), 1.0);
  EXPECT_EQ(r.ReadInt64(), 7);
  EXPECT_EQ(r.ReadString(), QString::fromUtf8("aé"));
  // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1. The 0xE9 of the
  // text before is é in both and could not tell them apart.
  EXPECT_EQ(r.ReadString(), QString::fromUtf8("€"));
  EXPECT_TRUE(r.EndOfData());
}

// A byte sequence and the one read call on it that must throw.
struct ReadErrorCase {
  const char* what;
  QByteArray data;
  std::function<void(TMatDBReader&)> read;
};

TEST(MatDBStream, DamagedDataRaisesReadError) {
  // Three kinds of damage: a tag the call does not take, a payload cut short, and a length that
  // does not fit the data. The count 0x40000000 of UTF-16 units doubles to 0x80000000 bytes, which
  // overflows a signed 32-bit size; the odd payload announces 2 units, 4 bytes, and has 3.
  const ReadErrorCase cases[] = {
      {"no data", {}, [](TMatDBReader& r) { r.ReadInteger(); }},
      {"text where an integer is expected", bytes({6, 1, 'a'}), [](TMatDBReader& r) { r.ReadInteger(); }},
      {"tag 19 for a 32-bit integer", bytes({19, 0, 0, 0, 0, 1, 0, 0, 0}),
       [](TMatDBReader& r) { r.ReadInteger(); }},
      {"integer where a Boolean is expected", bytes({2, 1}), [](TMatDBReader& r) { r.ReadBoolean(); }},
      {"Boolean where a text is expected", bytes({9}), [](TMatDBReader& r) { r.ReadString(); }},
      {"date where a float is expected", bytes({17, 0, 0, 0, 0, 0, 0, 0, 0}),
       [](TMatDBReader& r) { r.ReadFloat(); }},
      {"unknown tag", bytes({7}), [](TMatDBReader& r) { r.ReadString(); }},
      {"truncated 16-bit integer", bytes({3, 1}), [](TMatDBReader& r) { r.ReadInteger(); }},
      {"truncated extended", bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF}),
       [](TMatDBReader& r) { r.ReadFloat(); }},
      {"short text longer than the data", bytes({6, 5, 'a', 'b'}), [](TMatDBReader& r) { r.ReadString(); }},
      {"over-long length field", bytes({12, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}),
       [](TMatDBReader& r) { r.ReadString(); }},
      {"negative length field", bytes({20, 0xFF, 0xFF, 0xFF, 0xFF}), [](TMatDBReader& r) { r.ReadString(); }},
      {"UTF-16 count beyond the data", bytes({18, 0x00, 0x00, 0x00, 0x40, 'a', 0}),
       [](TMatDBReader& r) { r.ReadString(); }},
      {"odd UTF-16 payload", bytes({18, 2, 0, 0, 0, 'a', 0, 'b'}), [](TMatDBReader& r) { r.ReadString(); }},
      {"truncated count", bytes({12, 1, 0}), [](TMatDBReader& r) { r.ReadString(); }},
  };
  for (const ReadErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Built outside EXPECT_THROW: creating a reader, even on no data, must not throw; the error
    // belongs to the read.
    TMatDBReader r(c.data);
    EXPECT_THROW(c.read(r), EMatDBReadError);
  }
}

}  // namespace

}  // namespace matdb_test_matdbstream
