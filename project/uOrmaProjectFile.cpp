/*
 * Turns the bytes of a project file into nested BEGIN/END blocks of "name = value" lines, and
 * writes such text back. For reading, TProjectFileReader decodes and splits the text,
 * ReadProjectFileHeader consumes lines up to the first block opening, and the block functions go
 * on from there; each must be called right after its block's opening line was read, and reads
 * through the matching END. The reader is the state they share: position, open blocks and messages
 * live in it, so one function can hand a nested block to another. Key lines collect in a
 * TProjectKeyList, whose typed getters report bad values back to the reader. For writing, header
 * and key lines go to a text stream, and EncodeProjectText chooses the encoding of the finished
 * text.
 */
#include "uOrmaProjectFile.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>
#include <array>

#include "uBaseDatatypes.h"
#include "uHelpers.h"
#include "uHelpersSystem.h"
#include "uMeteos.h"
#include "uOrmaCalcOptions.h"
#include "uProjectServices.h"

namespace {

const QChar kEsc(ProjectFileEscapeChar);
// Day 0 of the stored dates.
const QDate kDayZero(1899, 12, 30);
// Length of the date part "yyyy.mm.dd" of the header date.
constexpr int kHeaderDateLength = 10;
// Values of at least this many characters are kept escaped, the last kEscapeMemoSize of them.
constexpr qsizetype kEscapeMemoFrom = 512;
constexpr size_t kEscapeMemoSize = 4;

// Returned by reference, so that SetProjectFileClock replaces the very object now() calls. An
// empty function means the system clock.
TProjectFileClock& clockHook() {
  static TProjectFileClock clock;
  return clock;
}

QDateTime now() {
  const TProjectFileClock& clock = clockHook();
  return clock ? clock() : QDateTime::currentDateTime();
}

// The number goes in first and the free text last, so a "%1" or "%2" that happens to stand in the
// text is not replaced in turn.
QString lineText(int line, const QString& text) {
  return ProjectText(QStringLiteral("ProjectFileLineMsg"), QStringLiteral("Ligne %1 : %2"))
      .replace(QLatin1String("%1"), QString::number(line))
      .replace(QLatin1String("%2"), text);
}

QString badValueText(const TProjectKey& key) {
  return ProjectText(
             QStringLiteral("ProjectFileBadValue"),
             QStringLiteral("la valeur \"%2\" de \"%1\" n'est pas un nombre, la valeur par défaut est prise"))
      .replace(QLatin1String("%1"), key.name)
      .replace(QLatin1String("%2"), key.value);
}

// The text after the first word and its one separator.
QString restAfterFirstWord(const QString& line) {
  // Just one separator is dropped: "BEGIN  Wall" with two spaces gives " Wall". Callers that need
  // the bare name trim the result.
  for (qsizetype i = 0; i < line.size(); ++i)
    if (line[i] == u' ' || line[i] == u'\t') return line.mid(i + 1);
  return QString();
}

// Bytes without byte-order mark that hold non-ASCII bytes and are valid UTF-8 were written by hand in UTF-8;
// text gets their text.
bool readsAsUtf8(const QByteArray& bytes, QString& text) {
  // Pure ASCII bytes mean the same in both encodings, so they answer false and the file keeps
  // counting as ANSI.
  const bool nonAscii =
      std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (!nonAscii) return false;
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString decoded = utf8(bytes);
  if (utf8.hasError()) return false;
  // Written only on success: fromBytes passes in the text it already decoded as ANSI and keeps it
  // when this function returns false.
  text = decoded;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

QString ProjectBoolText(bool value) {
  return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString EscapeProjectValue(const QString& value) {
  static const TSysCharSet keep = MakeCharSet(u",;");
  static const TSysCharSet escaped = MakeCharSet(u"\"/<>");
  // Short values cost less to escape than to look up, and they would push the long ones out of the
  // few memo places.
  if (value.size() < kEscapeMemoFrom) return EscapeString(value, kEsc, keep, escaped);
  // Long values (the LCA module's texts in the project's fields) are written again with every undo step
  // while they seldom change: the last ones escaped are kept with their escaped text.
  struct TEscaped {
    QString value, escaped;
  };
  // One memo per thread, so no lock is needed. The places start out empty and cannot match by
  // accident, since a value that gets here has at least kEscapeMemoFrom characters.
  thread_local std::array<TEscaped, kEscapeMemoSize> memo;
  thread_local size_t next = 0;
  for (const TEscaped& e : memo)
    if (e.value == value) return e.escaped;
  // The places are filled in turn, 0, 1, 2, 3 and then 0 again, so the entry stored longest ago is
  // overwritten, whether or not it was found again since.
  TEscaped& e = memo[next];
  next = (next + 1) % memo.size();
  e = {value, EscapeString(value, kEsc, keep, escaped)};
  return e.escaped;
}

QString UnescapeProjectValue(const QString& value) {
  return UnescapeString(value, kEsc);
}

// Expects a trimmed line: with a leading blank the first word would be empty, and a BEGIN or END
// behind it would go unnoticed.
QString ProjectLineFirstWord(const QString& line) {
  for (qsizetype i = 0; i < line.size(); ++i)
    if (line[i] == u' ' || line[i] == u'\t') return line.left(i);
  return line;
}

// The whole first word has to match, so "BEGINNING" opens nothing, while "begin" alone opens a
// block with an empty name.
bool IsProjectBlockBegin(const QString& line, QString* name) {
  if (ProjectLineFirstWord(line).compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) != 0) return false;
  if (name) *name = restAfterFirstWord(line);
  return true;
}

// What follows the word is ignored: "END Wall" closes a block, whereas "END=1" is one single word
// and does not.
bool IsProjectBlockEnd(const QString& line) {
  return ProjectLineFirstWord(line).compare(QLatin1String("END"), Qt::CaseInsensitive) == 0;
}

// For example 1900-01-01 gives 2. Day 0 itself gives 0, the same as an invalid date, so it does
// not survive the way back.
double DateToProjectDays(const QDate& date) {
  return date.isValid() ? double(kDayZero.daysTo(date)) : 0.0;
}

QDate ProjectDaysToDate(double days) {
  // The range test comes before the cast, since converting a NaN or a huge double to qint64 is
  // undefined. A fraction is cut off: 2.75 gives 1900-01-01.
  if (days == 0 || !std::isfinite(days) || std::abs(days) > 3e6) return QDate();
  return kDayZero.addDays(qint64(days));
}

// ---------------------------------------------------------------------------------------------------------
// Reader

TProjectFileReader::TProjectFileReader(const QString& text) {
  // An empty text splits into one empty string, which is removed below, so the reader then has no
  // lines and is at its end at once.
  FLines = text.split(QLatin1Char('\n'));
  // A final line break gives no further line.
  if (!FLines.isEmpty() && FLines.last().isEmpty()) FLines.removeLast();
  for (QString& l : FLines)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  // A file that ends without a line break inside a block was cut in the middle of its last line: that line
  // is not read (a half value would pass for the whole one).
  if (!FLines.isEmpty() && !text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')) &&
      endsInsideBlock(FLines)) {
    FCutLine = FLines.takeLast();
    FCutLineNo = int(FLines.size()) + 1;
  }
}

// An END with no block open is passed over. Counting it as -1 would cancel a later BEGIN and hide
// that the text stops inside that block.
bool TProjectFileReader::endsInsideBlock(const QStringList& lines) {
  int depth = 0;
  for (const QString& l : lines) {
    const QString line = TrimBlanks(l);
    if (IsProjectBlockBegin(line))
      ++depth;
    else if (depth > 0 && IsProjectBlockEnd(line))
      --depth;
  }
  return depth > 0;
}

TProjectFileReader TProjectFileReader::fromBytes(const QByteArray& bytes, TTextEncoding* encoding) {
  TTextEncoding found = TTextEncoding::ANSI;
  QString text = DecodeTextBytes(bytes, &found);
  // Only text taken for ANSI is tried again as UTF-8; any other encoding found by DecodeTextBytes
  // stands.
  if (found == TTextEncoding::ANSI && readsAsUtf8(bytes, text)) found = TTextEncoding::UTF8;
  if (encoding) *encoding = found;
  return TProjectFileReader(text);
}

QString TProjectFileReader::readLine() {
  // A blank line also comes back empty, so loops must test atEnd() and not the returned text.
  if (atEnd()) return QString();
  // FNext is an index from 0 and moves on here, so afterwards it equals the number, counted from
  // 1, of the line being returned. lineNo() relies on that.
  QString line = TrimBlanks(FLines[FNext++]);
  // Only a line starting with B or E can open or close a block: the others are passed without a copy.
  const QChar first = line.isEmpty() ? QChar() : line.front().toUpper();
  if (first == u'B') {
    QString name;
    if (IsProjectBlockBegin(line, &name)) FOpenBlocks.append(TrimBlanks(name));
  } else if (first == u'E' && !FOpenBlocks.isEmpty() && IsProjectBlockEnd(line)) {
    // An END without an open block leaves the list alone, as removeLast() on an empty list is not
    // allowed.
    FOpenBlocks.removeLast();
  }
  return line;
}

QString TProjectFileReader::takeBlockText(const QString& blockName) {
  const int openedAt = lineNo();
  QString text;
  int depth = 1;
  while (!atEnd()) {
    // Taken before readLine(), which moves on and returns a trimmed copy. Reading through
    // readLine() all the same keeps openBlocks() right.
    const QString raw = FLines[FNext];
    const QString line = readLine();
    text += raw + ProjectFileLineEndText;
    // The depth starts at 1 for the opening line already read. With BEGIN, END, END ahead it goes
    // 2, 1, 0, and the text ends with the second END.
    if (IsProjectBlockEnd(line)) {
      if (--depth == 0) return text;
    } else if (IsProjectBlockBegin(line)) {
      ++depth;
    }
  }
  unclosedBlock(blockName, openedAt);
  return text;
}

void TProjectFileReader::warn(const QString& text) {
  warnAt(lineNo(), text);
}

void TProjectFileReader::warnAt(int line, const QString& text) {
  FMessages.append(lineText(line, text));
}

void TProjectFileReader::unclosedBlock(const QString& blockName, int openedAt) {
  FIncomplete = true;
  FCutMessages.append(lineText(
      openedAt,
      ProjectText(QStringLiteral("ProjectFileUnclosedBlock"),
                  QStringLiteral("le bloc \"%1\" ouvert ici n'est pas fermé, le fichier se termine à "
                                 "la ligne %2 : le projet n'est pas lu en entier"))
          .replace(QLatin1String("%1"), blockName)
          .replace(QLatin1String("%2"), QString::number(lastLineNo()))));
}

// ---------------------------------------------------------------------------------------------------------
// Key lists

bool TProjectKeyList::addLine(const QString& line, int lineNo) {
  TProjectKey key;
  if (!SplitNameValue(line, key.name, key.value)) return false;
  key.line = lineNo;
  key.folded = ProjectKeyDigest(key.name);
  FKeys.append(key);
  return true;
}

quint64 ProjectKeyDigest(const QString& name) {
  // FNV-1a over the case-folded UTF-16 units.
  constexpr quint64 kOffset = 14695981039346656037ULL, kPrime = 1099511628211ULL;
  // The arithmetic is meant to wrap at 64 bits. "Tel" and "TEL" both fold to "tel" and so get the
  // same digest.
  quint64 h = kOffset;
  for (const QChar c : name) {
    h ^= c.toCaseFolded().unicode();
    h *= kPrime;
  }
  return h;
}

// The digest rules out most keys with one integer comparison; the name is still compared, because
// different names can share a digest. The pointer goes into the list and must not be kept across
// addLine() or clear().
const TProjectKey* TProjectKeyList::find(const QString& name) const {
  const quint64 folded = ProjectKeyDigest(name);
  for (const TProjectKey& k : FKeys)
    if (k.folded == folded && k.name.compare(name, Qt::CaseInsensitive) == 0) return &k;
  return nullptr;
}

QString TProjectKeyList::raw(const QString& name) const {
  const TProjectKey* k = find(name);
  return k ? k->value : QString();
}

QString TProjectKeyList::text(const QString& name) const {
  return UnescapeProjectValue(raw(name));
}

// An absent or empty value is normal and gives the default silently. A text such as "12.5" or a
// number beyond the int range gives the default with a warning at the key's own line, provided a
// reader was passed.
int TProjectKeyList::integer(const QString& name, int defaultValue, TProjectFileReader* reader) const {
  const TProjectKey* k = find(name);
  if (!k || k->value.isEmpty()) return defaultValue;
  bool ok = false;
  const int v = k->value.toInt(&ok);
  if (ok) return v;
  if (reader) reader->warnAt(k->line, badValueText(*k));
  return defaultValue;
}

long double TProjectKeyList::number(const QString& name, long double defaultValue,
                                    TProjectFileReader* reader) const {
  const TProjectKey* k = find(name);
  if (!k || k->value.isEmpty()) return defaultValue;
  long double v = 0;
  // Infinity and NaN are refused like text that is no number, so they cannot slip into
  // calculations from a file.
  if (TryStrToFloatDot(k->value, v) && std::isfinite(v)) return v;
  if (reader) reader->warnAt(k->line, badValueText(*k));
  return defaultValue;
}

// Compares the text as written: "01", "true", an empty value and a missing key all count as false.
bool TProjectKeyList::isOne(const QString& name) const {
  return raw(name) == QLatin1String("1");
}

// ---------------------------------------------------------------------------------------------------------
// Header, blocks, addresses

QString ReadProjectFileHeader(TProjectFileReader& file, TOrmaProjectFileHeader& header, bool* blockMet) {
  // Reset first, so that nothing of an earlier reading remains for lines this file lacks.
  header = TOrmaProjectFileHeader();
  if (blockMet) *blockMet = false;
  while (!file.atEnd()) {
    const QString line = file.readLine();
    QString name;
    if (IsProjectBlockBegin(line, &name)) {
      if (blockMet) *blockMet = true;
      // The name is not trimmed here, unlike the nested names in ReadProjectBlockKeys. The opening
      // line is consumed, so the caller can go straight on with the block's contents.
      return name;
    }
    QString rest = line;
    const QString ident = ExtractIdentifier(rest).toUpper();
    if (ident == QLatin1String("FILE_VERSION")) {
      bool ok = false;
      const int v = TrimLeftBlanks(rest).toInt(&ok);
      header.FileVersion = ok ? v : -1;
    } else if (ident == QLatin1String("PRG_VERSION")) {
      header.ProgVersion = TrimLeftBlanks(rest);
    } else if (ident == QLatin1String("WRITEN_DATE")) {
      // Drops the time: "2024.03.05 14:30" has its space at index 10, which leaves the ten
      // characters "2024.03.05".
      const qsizetype space = rest.indexOf(QLatin1Char(' '));
      const QString date = space >= 0 ? rest.left(space) : rest;
      if (date.size() != kHeaderDateLength) {
        file.warn(
            ProjectText(QStringLiteral("ProjectFileHeaderDateForm"),
                        QStringLiteral("la date d'écriture \"%1\" n'a pas la forme aaaa.mm.jj, l'en-tête "
                                       "s'arrête ici"))
                .replace(QLatin1String("%1"), rest));
        return QString();
      }
      bool okY = false, okM = false, okD = false;
      // Year, month and day are taken by position (0, 5 and 8) and the characters between them are
      // not checked, so "2024-03-05" reads as well. It is stored as 45356.
      const int y = date.mid(0, 4).toInt(&okY);
      const int m = date.mid(5, 2).toInt(&okM);
      const int d = date.mid(8, 2).toInt(&okD);
      const QDate day(y, m, d);
      if (okY && okM && okD && day.isValid()) {
        header.Writen_date = DateToProjectDays(day);
      } else {
        header.Writen_date = 0;
        file.warn(
            ProjectText(QStringLiteral("ProjectFileHeaderDateBad"),
                        QStringLiteral("la date d'écriture \"%1\" n'est pas une date, elle est ignorée"))
                .replace(QLatin1String("%1"), date));
      }
    }
  }
  return QString();
}

// Blocks are counted rather than skipped by recursion, so deep nesting costs no stack and an
// unclosed block gives one message, for the outermost block skipped.
void SkipProjectBlock(TProjectFileReader& file, const QString& blockName) {
  const int openedAt = file.lineNo();
  int depth = 1;
  while (!file.atEnd()) {
    const QString line = file.readLine();
    if (IsProjectBlockEnd(line)) {
      if (depth == 1) return;
      --depth;
    } else if (IsProjectBlockBegin(line)) {
      ++depth;
    }
  }
  file.unclosedBlock(blockName, openedAt);
}

bool ReadProjectBlockKeys(TProjectFileReader& file, TProjectKeyList& keys, const QString& blockName,
                          const std::function<void(const QString& nested)>& onNested) {
  // Must be taken before any further line is read, while lineNo() is still that of the opening
  // line.
  const int openedAt = file.lineNo();
  while (!file.atEnd()) {
    const QString line = file.readLine();
    QString nested;
    if (IsProjectBlockEnd(line)) return true;
    if (IsProjectBlockBegin(line, &nested)) {
      nested = TrimBlanks(nested);
      // The handler has to read through the nested block's END. If it left that line unread, the
      // loop would take it for the end of this block and return too early.
      if (onNested)
        onNested(nested);
      else
        SkipProjectBlock(file, nested);
      continue;
    }
    keys.addLine(line, file.lineNo());
  }
  file.unclosedBlock(blockName, openedAt);
  return false;
}

TOrmaCalcOptions ReadProjectCalcOptionsBlock(TProjectFileReader& file, const QString& blockName,
                                             bool sayMissingStation) {
  const int optionsAt = file.lineNo();
  QStringList lines;
  // With the empty prefix the block's own keys keep their bare names while nested ones get "X." in
  // front, so the search for "meteo" below finds only a key of the block itself.
  ReadProjectBlockToList(file, &lines, QString(), blockName);
  bool stationMissing = true;
  QStringList messages;
  TOrmaCalcOptions opts;
  ReadCalcOptionsFromProject(&lines, stationMissing, opts, &messages);
  // The lines passed on carry no numbers, so the messages are placed at the block's opening line.
  for (const QString& m : messages) file.warnAt(optionsAt, m);
  if (sayMissingStation && stationMissing) {
    QString stationId;
    for (const QString& l : lines) {
      QString name, value;
      if (SplitNameValue(l, name, value) && name.compare(QLatin1String("meteo"), Qt::CaseInsensitive) == 0) {
        stationId = UnescapeString(value, QLatin1Char('%'));
        break;
      }
    }
    // A block that names no station gives no warning, even when the options report the station as
    // missing.
    if (!stationId.isEmpty()) {
      const QString taken = opts.meteo
                                ? opts.meteo->DisplayNameWithCountry()
                                : ProjectText(QStringLiteral("ProjectStationNone"), QStringLiteral("aucun"));
      file.warnAt(optionsAt,
                  ProjectText(QStringLiteral("ProjectStationMissing"),
                              QStringLiteral("Le climat du projet (identifiant %1) ne se trouve pas "
                                             "dans la liste des climats : le projet est calculé avec "
                                             "le climat \"%2\"."))
                      .replace(QLatin1String("%1"), stationId)
                      .replace(QLatin1String("%2"), taken));
    }
  }
  return opts;
}

void ReadProjectBlockToList(TProjectFileReader& file, QStringList* list, const QString& prefix,
                            const QString& blockName) {
  const int openedAt = file.lineNo();
  while (!file.atEnd()) {
    const QString line = file.readLine();
    QString nested;
    if (IsProjectBlockEnd(line)) return;
    if (IsProjectBlockBegin(line, &nested)) {
      nested = TrimBlanks(nested);
      // Each level adds its name: a key d = 5 in block Layer inside block Wall arrives as
      // "Wall.Layer.d=5". Without a list the recursion still runs, as the lines have to be
      // consumed.
      ReadProjectBlockToList(file, list, prefix + nested + QLatin1Char('.'), nested);
      continue;
    }
    QString name, value;
    if (list && SplitNameValue(line, name, value)) list->append(prefix + name + QLatin1Char('=') + value);
  }
  file.unclosedBlock(blockName, openedAt);
}

namespace {

struct TAddressKey {
  const char* readName;
  const char* writeName;
  QString TAdresseBlock::*field;
};

// One table serves reading and writing, so a field added here is handled both ways. Its order is
// the order of the lines written. "Company" and "company" still meet, since keys are looked up
// without regard to case.
const TAddressKey kAddressKeys[] = {
    {"Company", "company", &TAdresseBlock::company},
    {"firstlastname", "firstlastname", &TAdresseBlock::firstlastname},
    {"tel", "tel", &TAdresseBlock::tel},
    {"fax", "fax", &TAdresseBlock::fax},
    {"EMail", "EMail", &TAdresseBlock::EMail},
    {"Adresse", "Adresse", &TAdresseBlock::anAdresse},
    {"city", "city", &TAdresseBlock::city},
    {"PostalCode", "PostalCode", &TAdresseBlock::PostalCode},
};

}  // namespace

void ReadAddressBlock(const QString& prefix, const TProjectKeyList& keys, TAdresseBlock& block) {
  for (const TAddressKey& k : kAddressKeys) block.*k.field = keys.text(prefix + QLatin1String(k.readName));
}

void WriteAddressBlock(QTextStream& file, const QString& prefix, const TAdresseBlock& block,
                       const QString& indent) {
  // Empty fields write no line; ReadAddressBlock sets a field empty when its key is missing, so
  // they come back the same.
  for (const TAddressKey& k : kAddressKeys)
    WriteProjectKey(file, prefix + QLatin1String(k.writeName), block.*k.field, indent);
}

// ---------------------------------------------------------------------------------------------------------
// Writing

QString ProjectProgramVersion() {
  return GetFileVersionString(GetAppExeName());
}

void WriteProjectFileHeader(QTextStream& file) {
  const QString version = ProjectProgramVersion();
  const QDateTime t = now();
  file << "# HEADING " << QFileInfo(GetAppExeName()).fileName() << ' ' << version << ProjectFileLineEndText;
  file << "PRG_VERSION=" << version << ProjectFileLineEndText;
  // The time separator is always ':'.
  file << "WRITEN_DATE=" << t.toString(QStringLiteral("yyyy.MM.dd HH:mm")) << ProjectFileLineEndText;
  file << "FILE_VERSION=" << ProjectFileVersion << ProjectFileLineEndText;
}

void WriteProjectKey(QTextStream& file, const QString& key, const QString& value, const QString& indent) {
  if (value.isEmpty()) return;
  // The line is put together first and written at once: the project's fields write some hundred lines with
  // every undo step.
  static constexpr QStringView kEquals = u"= ";
  const QString escaped = EscapeProjectValue(value);
  // With an indent of 2 and the key "tel" the width is max(3, 19) = 19, so the equals sign stands
  // after 21 characters. A key longer than the column sets its own width, so the resize below only
  // pads and never cuts the name.
  const qsizetype keyWidth = std::max(key.size(), indent.size() + ProjectFileKeyWidth);
  QString line;
  line.reserve(indent.size() + keyWidth + kEquals.size() + escaped.size() + ProjectFileLineEndText.size());
  line += indent;
  line += key;
  line.resize(indent.size() + keyWidth, u' ');
  line += kEquals;
  line += escaped;
  line += ProjectFileLineEndText;
  file << line;
}

QByteArray EncodeProjectText(const QString& text, TTextEncoding* encoding) {
  TTextEncoding used = TTextEncoding::ANSI;
  // The encoder reports in used which encoding it took; the check below concerns ANSI bytes only.
  // "Ã©" becomes the bytes C3 A9, which fromBytes would otherwise read as "é".
  QByteArray bytes = EncodeTextBytes(text, TTextEncoding::ANSI, false, &used);
  // Windows-1252 bytes that would read as UTF-8 (rare sequences such as "Ã©") get the mark, so that the
  // file reads back as written.
  QString ignored;
  if (used == TTextEncoding::ANSI && readsAsUtf8(bytes, ignored))
    bytes = EncodeTextBytes(text, TTextEncoding::UTF8, true, &used);
  if (encoding) *encoding = used;
  return bytes;
}

void SetProjectFileClock(TProjectFileClock clock) {
  clockHook() = std::move(clock);
}
