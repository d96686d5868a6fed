/*
 * Turns integers, booleans, floats, dates and text into tagged little-endian bytes and back. The
 * writer picks a tag from the value's range or content, appends it to its byte array and then
 * appends the payload. The reader takes the tag first, lets it decide how many bytes follow, and
 * moves one shared position past them. Values must be read in the order they were written. After
 * an exception the position can stand behind a consumed tag, so reading cannot simply resume
 * there.
 */
#include "uMatDBStream.h"

#include <QStringDecoder>

#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "uExtendedReal.h"

namespace {

const char* const kReadPastEnd = "Stream read error";
const char* const kWrongTag = "Invalid property value";

// The largest length that the one-byte count of tag 6 can hold.
constexpr int kShortStringMax = 255;
constexpr int kExtendedSize = 10;
constexpr std::uint8_t kFirstNonAscii = 0x80;

// The cast matters where char is signed: byte 0xC3 would otherwise be negative and pass as ASCII.
// Empty input gives true.
bool allAscii(QByteArrayView bytes) {
  for (char c : bytes) {
    if (static_cast<std::uint8_t>(c) >= kFirstNonAscii) return false;
  }
  return true;
}

}  // namespace

// ---- writer ----

void TMatDBWriter::putLE(std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) FData.append(char(static_cast<std::uint8_t>(value >> (8 * i))));
}

void TMatDBWriter::WriteInteger(std::int32_t value) {
  // The unsigned copy keeps the two's complement pattern, so its low bytes are right for negatives
  // too: -1 becomes tag 2 and FF, while 200 exceeds 127 and becomes tag 3 and C8 00.
  const auto bits = static_cast<std::uint32_t>(value);
  if (value >= std::numeric_limits<std::int8_t>::min() && value <= std::numeric_limits<std::int8_t>::max()) {
    putTag(vaInt8);
    putLE(bits, 1);
  } else if (value >= std::numeric_limits<std::int16_t>::min() &&
             value <= std::numeric_limits<std::int16_t>::max()) {
    putTag(vaInt16);
    putLE(bits, 2);
  } else {
    putTag(vaInt32);
    putLE(bits, 4);
  }
}

void TMatDBWriter::WriteInt64(std::int64_t value) {
  // Small values take the compact integer tags, which is why ReadInt64 has to accept those as well
  // as tag 19.
  if (value >= std::numeric_limits<std::int32_t>::min() &&
      value <= std::numeric_limits<std::int32_t>::max()) {
    WriteInteger(static_cast<std::int32_t>(value));
    return;
  }
  putTag(vaInt64);
  putLE(static_cast<std::uint64_t>(value), 8);
}

void TMatDBWriter::WriteBoolean(bool value) {
  putTag(value ? vaTrue : vaFalse);
}

void TMatDBWriter::WriteFloat(long double value) {
  putTag(vaExtended);
  const TExtended80Bytes bytes = EncodeExtended80(value);
  FData.append(reinterpret_cast<const char*>(bytes.data()), kExtendedSize);
}

void TMatDBWriter::WriteDate(double dayNumber) {
  putTag(vaDate);
  putLE(std::bit_cast<std::uint64_t>(dayNumber), 8);
}

void TMatDBWriter::WriteString(const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  // Picks the smaller encoding, with a tie going to UTF-16. "aé" has 3 UTF-8 bytes against 4 and
  // gets tag 20; "é" alone has 2 against 2 and gets tag 18.
  if (utf8.size() < 2 * value.size()) {
    if (allAscii(utf8)) {
      if (utf8.size() <= kShortStringMax) {
        putTag(vaString);
        putLE(static_cast<std::uint64_t>(utf8.size()), 1);
      } else {
        putTag(vaLString);
        putLE(static_cast<std::uint64_t>(utf8.size()), 4);
      }
    } else {
      putTag(vaUTF8String);
      putLE(static_cast<std::uint64_t>(utf8.size()), 4);
    }
    FData.append(utf8);
    return;
  }
  putTag(vaWString);
  putLE(static_cast<std::uint64_t>(value.size()), 4);
  for (QChar c : value) putLE(c.unicode(), 2);
}

// ---- reader ----

void TMatDBReader::need(qint64 n) const {
  // Comparing with the remaining size, rather than adding n to the position, cannot overflow.
  // Rejecting negative n also catches negative text counts.
  if (n < 0 || n > qint64(FData.size() - FPos)) throw EMatDBReadError(kReadPastEnd);
}

std::uint8_t TMatDBReader::takeTag() {
  need(1);
  return static_cast<std::uint8_t>(FData[FPos++]);
}

TMatDBValueTag TMatDBReader::NextValue() const {
  need(1);
  // The byte is cast unchecked, so the result may match no named tag.
  return static_cast<TMatDBValueTag>(static_cast<std::uint8_t>(FData[FPos]));
}

std::uint64_t TMatDBReader::takeLE(int bytes) {
  need(bytes);
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= std::uint64_t(static_cast<std::uint8_t>(FData[FPos + i])) << (8 * i);
  FPos += bytes;
  return value;
}

void TMatDBReader::badTag(std::uint8_t) const {
  throw EMatDBReadError(kWrongTag);
}

// Narrowing to the signed type before widening restores the sign: FF under tag 2 gives -1. With
// another tag nothing is consumed, so callers can go on to test further tags.
bool TMatDBReader::integerPayload(std::uint8_t tag, std::int64_t& value) {
  switch (tag) {
    case vaInt8:
      value = static_cast<std::int8_t>(takeLE(1));
      return true;
    case vaInt16:
      value = static_cast<std::int16_t>(takeLE(2));
      return true;
    case vaInt32:
      value = static_cast<std::int32_t>(takeLE(4));
      return true;
    default:
      return false;
  }
}

std::int32_t TMatDBReader::ReadInteger() {
  const std::uint8_t tag = takeTag();
  std::int64_t value = 0;
  if (!integerPayload(tag, value)) badTag(tag);
  return static_cast<std::int32_t>(value);
}

std::int64_t TMatDBReader::ReadInt64() {
  const std::uint8_t tag = takeTag();
  std::int64_t value = 0;
  if (integerPayload(tag, value)) return value;
  // badTag throws, so the line after it runs for tag 19 only.
  if (tag != vaInt64) badTag(tag);
  return static_cast<std::int64_t>(takeLE(8));
}

bool TMatDBReader::ReadBoolean() {
  const std::uint8_t tag = takeTag();
  if (tag == vaFalse) return false;
  if (tag == vaTrue) return true;
  badTag(tag);
}

long double TMatDBReader::ReadFloat() {
  const std::uint8_t tag = takeTag();
  std::int64_t integer = 0;
  if (integerPayload(tag, integer)) return static_cast<long double>(integer);
  if (tag == vaDouble) return std::bit_cast<double>(takeLE(8));
  if (tag != vaExtended) badTag(tag);
  need(kExtendedSize);
  std::array<std::uint8_t, kExtendedSize> bytes{};
  std::memcpy(bytes.data(), FData.data() + FPos, kExtendedSize);
  FPos += kExtendedSize;
  return DecodeExtended80(bytes);
}

double TMatDBReader::ReadDate() {
  const std::uint8_t tag = takeTag();
  if (tag == vaDate) return std::bit_cast<double>(takeLE(8));
  if (tag == vaExtended || tag == vaDouble) {
    // ReadFloat takes the tag itself, so the position must return to it first.
    --FPos;  // read the value as a floating-point one
    return static_cast<double>(ReadFloat());
  }
  std::int64_t integer = 0;
  if (!integerPayload(tag, integer)) badTag(tag);
  return static_cast<double>(integer);
}

QString TMatDBReader::ReadString() {
  const std::uint8_t tag = takeTag();
  qint64 count = 0;
  switch (tag) {
    case vaString:
      count = qint64(takeLE(1));
      break;
    case vaLString:
    case vaWString:
    case vaUTF8String:
      count = static_cast<std::int32_t>(takeLE(4));  // a signed count: negative is a read error
      break;
    default:
      badTag(tag);
  }
  if (tag == vaWString) {
    // Checked before the string is allocated, so a corrupt count cannot demand more memory than
    // the data justifies. The product is computed in 64 bits and cannot overflow.
    need(count * 2);
    QString text(qsizetype(count), Qt::Uninitialized);
    for (qint64 i = 0; i < count; ++i) text[qsizetype(i)] = QChar(static_cast<char16_t>(takeLE(2)));
    return text;
  }
  need(count);
  const QByteArrayView bytes = FData.sliced(FPos, qsizetype(count));
  FPos += qsizetype(count);
  if (tag == vaUTF8String) return QString::fromUtf8(bytes);
  // Text of ASCII characters, the usual case, needs no code page (creating a decoder for every string took
  // most of the time of reading a library's value stream).
  if (allAscii(bytes)) return QString::fromLatin1(bytes);
  // WriteString gives tags 6 and 12 to ASCII text only, so this branch serves streams holding
  // other bytes under those tags.
  QStringDecoder ansi("windows-1252");
  return ansi.decode(bytes);
}
