#pragma once

// The tagged value stream of the materials database: the form in which its objects, libraries and the
// material registry caches are stored in binary. Every value is one tag byte followed by its payload, all
// numbers little-endian:
//
//   tag  value                                   payload
//    2   integer -128..127                       1 byte, two's complement
//    3   integer -32768..32767 (not tag 2)       2 bytes
//    4   other 32-bit integer                    4 bytes
//    5   floating point                          10 bytes, extended real (foundation uExtendedReal)
//    6   text of 0..255 bytes, all below 128     1-byte length, the bytes
//    8   false                                   none
//    9   true                                    none
//   12   text of more bytes, all below 128       4-byte length, the bytes
//   17   date                                    8-byte IEEE double, the day number
//   18   text in UTF-16                          4-byte count of code units, 2 bytes per unit
//   19   64-bit integer outside 32 bits          8 bytes
//   20   text in UTF-8                           4-byte count of bytes, the bytes
//   21   floating point (read, never written)    8-byte IEEE double
//
// There is no marker between values: the reader must know what it reads next. A reader never reads past
// its data and never allocates more than the bytes that are left: a wrong tag, the end of the data or a
// length beyond the data raises EMatDBReadError.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

// Tags of the value stream.
enum TMatDBValueTag : std::uint8_t {
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaFalse = 8,
  vaTrue = 9,
  vaLString = 12,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};

// A read error of the value stream: a tag that does not fit the value read, or data that ends too soon.
class EMatDBReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Appends values to a byte array.
class TMatDBWriter {
 public:
  TMatDBWriter() = default;
  explicit TMatDBWriter(QByteArray initial) : FData(std::move(initial)) {}

  // The shortest of tags 2, 3 and 4.
  void WriteInteger(std::int32_t value);
  // As WriteInteger when the value fits 32 bits, otherwise tag 19.
  void WriteInt64(std::int64_t value);
  void WriteBoolean(bool value);
  // Tag 5.
  void WriteFloat(long double value);
  // Tag 17, the day number as a double.
  void WriteDate(double dayNumber);
  // Tag 6 or 12 when the UTF-8 form is all ASCII, tag 20 for other texts whose UTF-8 form is shorter than
  // two bytes per UTF-16 unit, tag 18 otherwise (the empty text included). NUL characters are written as
  // they are: the property objects remove them before.
  void WriteString(const QString& value);

  const QByteArray& Data() const { return FData; }
  QByteArray TakeData() { return std::move(FData); }

 private:
  void putTag(TMatDBValueTag tag) { FData.append(char(tag)); }
  void putLE(std::uint64_t value, int bytes);

  QByteArray FData;
};

// Reads values from bytes held by the caller (the data must outlive the reader).
class TMatDBReader {
 public:
  explicit TMatDBReader(QByteArrayView data) : FData(data) {}

  // Tags 2, 3, 4 (sign-extended).
  std::int32_t ReadInteger();
  // Tags 2, 3, 4 and 19.
  std::int64_t ReadInt64();
  // Tags 8 and 9.
  bool ReadBoolean();
  // Tags 5 and 21 and the integer tags.
  long double ReadFloat();
  // Tag 17 and the integer tags; tags 5 and 21 too, since the property objects write their dates as
  // floating point.
  double ReadDate();
  // Tags 6 and 12 (bytes in the ANSI code page, Windows-1252), 18 and 20.
  QString ReadString();

  // The tag of the next value without reading it; raises at the end of the data.
  TMatDBValueTag NextValue() const;
  bool EndOfData() const { return FPos >= FData.size(); }
  qsizetype Position() const { return FPos; }
  qsizetype BytesLeft() const { return FData.size() - FPos; }

 private:
  std::uint8_t takeTag();
  // Throws unless n bytes are left.
  void need(qint64 n) const;
  std::uint64_t takeLE(int bytes);
  // The integer payload of an integer tag already taken; false for another tag.
  bool integerPayload(std::uint8_t tag, std::int64_t& value);
  [[noreturn]] void badTag(std::uint8_t tag) const;

  QByteArrayView FData;
  qsizetype FPos = 0;
};
