#pragma once

// The project file "*.orma": a line-oriented text file of nested "BEGIN <name>" … "END" blocks holding key
// lines "name = value". This unit holds the text primitives every element of the project model uses to
// write and read its block: the header, key lines with their escaping, the block skipper, the block-to-list
// reader, the address blocks, and the reader over the file's lines that counts them and collects the
// messages of a damaged file.
//
// Encoding: a file whose texts all fit Windows-1252 is written in Windows-1252 without byte-order mark (the
// form older versions of the program and its peers read). When a text does not fit (a Greek or Cyrillic
// name, a CJK comment), the whole file is written as UTF-8 with its byte-order mark, so that no character is
// lost; the reader recognises the mark. A file without mark that is valid UTF-8 and holds non-ASCII bytes
// (edited by hand) is read as UTF-8, every other file as Windows-1252. Lines end with CR LF; the reader also
// takes LF.
//
// Damage never stops the reading: a value that does not convert takes its key's default, a header date
// that does not convert is left at 0, a block cut off by the end of the file ends there, and a last line
// that the cut ended (no line break after it, inside a block) is not read. Each such case adds a message
// naming the line (TProjectFileReader::messages), and a file that ends inside a block marks the reading
// incomplete.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "uHelpersFiles.h"

class QTextStream;
struct TOrmaCalcOptions;
struct TAdresseBlock;

// Version of the file form written by this program.
constexpr int ProjectFileVersion = 8;
// Width of the key column beyond the indent.
constexpr int ProjectFileKeyWidth = 17;
inline constexpr char16_t ProjectFileEscapeChar = u'%';
inline constexpr char ProjectFileIndentStep[] = "  ";
inline constexpr char ProjectFileLineEnd[] = "\r\n";
inline const QString ProjectFileLineEndText = QString::fromLatin1(ProjectFileLineEnd);

// The header of a project file as read.
struct TOrmaProjectFileHeader {
  int FileVersion = -1;    // "FILE_VERSION"; -1 when absent or not a number
  QString ProgVersion;     // "PRG_VERSION"; empty when absent
  double Writen_date = 0;  // date of "WRITEN_DATE" as days since 1899-12-30 (no time); 0 when absent or bad
};

// ---------------------------------------------------------------------------------------------------------
// Texts of values

// The text of a Boolean key: "1" or "0".
QString ProjectBoolText(bool value);

// '%' escaping of a value: control characters, '%', quotes, '/', '<' and '>' are escaped; ',' and ';' and
// every other character stay as they are.
QString EscapeProjectValue(const QString& value);
// The inverse, for the keys that carry free text (names, comments, addresses).
QString UnescapeProjectValue(const QString& value);

// The text up to the first tab or space of the (trimmed) line; the whole line when it has none.
QString ProjectLineFirstWord(const QString& line);
// The line opens a block (first word "BEGIN" in any case); name gets what follows the word and its one
// separator, as it stands.
bool IsProjectBlockBegin(const QString& line, QString* name = nullptr);
// The line closes a block (first word "END" in any case).
bool IsProjectBlockEnd(const QString& line);

// Days since 1899-12-30 of a date, and back (an invalid date gives 0, 0 gives an invalid date).
double DateToProjectDays(const QDate& date);
QDate ProjectDaysToDate(double days);

// ---------------------------------------------------------------------------------------------------------
// Reading

// The lines of a project file, read one after the other. Lines are numbered from 1.
class TProjectFileReader {
 public:
  // The text of the file, split at CR LF or LF.
  explicit TProjectFileReader(const QString& text);
  // The bytes of a file: see the encoding rules above. encoding gets what was found.
  static TProjectFileReader fromBytes(const QByteArray& bytes, TTextEncoding* encoding = nullptr);

  bool atEnd() const { return FNext >= FLines.size(); }
  // The next line trimmed of tabs and spaces; empty at the end of the file.
  QString readLine();
  // Number of the last line read; 0 before the first one.
  int lineNo() const { return FNext; }
  int lineCount() const { return int(FLines.size()); }
  // The number of the file's last line, a cut one that is not read included.
  int lastLineNo() const { return FCutLineNo > 0 ? FCutLineNo : lineCount(); }

  // Consumes the rest of a block whose opening line was just read (nested blocks included) and returns its
  // lines as they stand in the file, up to and including its "END", each ending with CR LF; for readers that
  // take a text stream. A block cut off by the end of the file is reported (unclosedBlock).
  QString takeBlockText(const QString& blockName);
  // Adds a message about the last line read: "Line <n>: <text>".
  void warn(const QString& text);
  // Adds a message about line n.
  void warnAt(int line, const QString& text);
  // The file ended inside the block opened at line openedAt: a message in cutMessages(), and the reading is
  // incomplete.
  void unclosedBlock(const QString& blockName, int openedAt);
  const QStringList& messages() const { return FMessages; }
  // A block was cut off by the end of the file: what was read is not the whole project.
  bool incomplete() const { return FIncomplete; }
  // The messages of the blocks cut off (unclosedBlock), innermost first; kept apart from messages().
  const QStringList& cutMessages() const { return FCutMessages; }
  // The names of the blocks opened and not closed by the lines read so far, outermost first: at the end of
  // a file cut off, the parts the file stopped in, whichever reader consumed their lines.
  const QStringList& openBlocks() const { return FOpenBlocks; }
  // The last line of a file cut in its middle (no line break after it, a block still open), which is not
  // read, and its number; empty and 0 when the file ends with a whole line.
  const QString& cutLine() const { return FCutLine; }
  int cutLineNo() const { return FCutLineNo; }

 private:
  // The lines leave a block open at their end.
  static bool endsInsideBlock(const QStringList& lines);

  QStringList FLines;
  qsizetype FNext = 0;
  QStringList FMessages, FCutMessages;
  QStringList FOpenBlocks;
  bool FIncomplete = false;
  QString FCutLine;
  int FCutLineNo = 0;
};

// One key line of a block: name and value trimmed of tabs and spaces, value still escaped.
struct TProjectKey {
  QString name;
  QString value;
  int line = 0;
  quint64 folded = 0;  // digest of the name without regard to case (ProjectKeyDigest)
};

// A digest of a key name without regard to case: equal names (ignoring case) have equal digests.
quint64 ProjectKeyDigest(const QString& name);

// The key lines of a block, looked up by name without regard to case; the first of two equal names wins.
// The typed readers take the key's default for an absent or empty value and, for a value that does not
// convert, add a message naming the key's line to the reader.
class TProjectKeyList {
 public:
  // Adds the line when it splits at '=' into name and value; false for other lines.
  bool addLine(const QString& line, int lineNo);
  void clear() { FKeys.clear(); }
  bool isEmpty() const { return FKeys.isEmpty(); }
  const QList<TProjectKey>& keys() const { return FKeys; }

  // The key, or null.
  const TProjectKey* find(const QString& name) const;
  bool has(const QString& name) const { return find(name) != nullptr; }
  // The value as written (escaped); empty when absent.
  QString raw(const QString& name) const;
  // The value unescaped.
  QString text(const QString& name) const;
  int integer(const QString& name, int defaultValue, TProjectFileReader* reader) const;
  long double number(const QString& name, long double defaultValue, TProjectFileReader* reader) const;
  // True only for "1".
  bool isOne(const QString& name) const;

 private:
  QList<TProjectKey> FKeys;
};

// Reads the header lines up to the first block opening and returns that opening's block name (empty when
// none was met). A "WRITEN_DATE" whose date part is not 10 characters long stops the header at that line
// (returning no name); a date whose digits do not convert or that names no calendar day leaves the date 0
// and adds a message. blockMet (when given) tells whether an opening was met (its name may be empty).
QString ReadProjectFileHeader(TProjectFileReader& file, TOrmaProjectFileHeader& header,
                              bool* blockMet = nullptr);

// Consumes the rest of a block whose opening line was just read, nested blocks included. blockName serves
// the message of a block cut off by the end of the file.
void SkipProjectBlock(TProjectFileReader& file, const QString& blockName = QString());

// Consumes the rest of a block whose opening line was just read, up to its END, adding its key lines to keys.
// A nested block is handed to onNested with its trimmed name, which must consume it; without onNested it is
// skipped. False when the file ends first: the block is then reported as cut off under blockName.
bool ReadProjectBlockKeys(TProjectFileReader& file, TProjectKeyList& keys, const QString& blockName,
                          const std::function<void(const QString& nested)>& onNested = {});

// Reads a calculation-options block whose opening line was just read; the messages of its reading become
// warnings at that line. sayMissingStation: a station that the block names but the station list lacks is
// named in a warning, with the station the options take in its place.
TOrmaCalcOptions ReadProjectCalcOptionsBlock(TProjectFileReader& file, const QString& blockName,
                                             bool sayMissingStation = false);

// Consumes the rest of a block whose opening line was just read and appends each key line to list (when
// given) as prefix + name + "=" + value (values still escaped). Keys of a nested block "X" arrive as
// prefix + "X." + name. Lines that are no key lines are ignored.
void ReadProjectBlockToList(TProjectFileReader& file, QStringList* list, const QString& prefix,
                            const QString& blockName = QString());

// Sets the eight address fields from the keys prefix + "Company", "firstlastname", "tel", "fax", "EMail",
// "Adresse", "city", "PostalCode", unescaped; a missing key gives an empty field. The pass number is left
// alone.
void ReadAddressBlock(const QString& prefix, const TProjectKeyList& keys, TAdresseBlock& block);

// ---------------------------------------------------------------------------------------------------------
// Writing. Writers put their lines into a text stream with CR LF line ends; SaveProjectText encodes the
// whole text at the end (see the encoding rules above).

// The four header lines: "# HEADING <program file> <version>", "PRG_VERSION=<version>",
// "WRITEN_DATE=yyyy.mm.dd hh:nn" (local time of the project-file clock), "FILE_VERSION=8".
void WriteProjectFileHeader(QTextStream& file);

// The key padded to indent length + 17 characters, "= " and the escaped value, at the indent. Nothing for
// an empty value.
void WriteProjectKey(QTextStream& file, const QString& key, const QString& value, const QString& indent);

// Eight key lines prefix + "company", "firstlastname", "tel", "fax", "EMail", "Adresse", "city",
// "PostalCode", each only when not empty. The pass number is not written.
void WriteAddressBlock(QTextStream& file, const QString& prefix, const TAdresseBlock& block,
                       const QString& indent);

// The bytes of a project file text: Windows-1252 when every character fits (and the bytes would not read
// as UTF-8), otherwise UTF-8 with its byte-order mark. encoding gets the form used.
QByteArray EncodeProjectText(const QString& text, TTextEncoding* encoding = nullptr);

// The program's version text: major.minor (build n); empty when the program carries no version.
QString ProjectProgramVersion();

// The clock of the header date (local time); tests install a fixed one. nullptr restores the system clock.
using TProjectFileClock = std::function<QDateTime()>;
void SetProjectFileClock(TProjectFileClock clock);
