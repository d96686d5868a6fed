/*
 * Holds the content of an INI file in memory as an ordered list of sections, with entries kept as
 * plain "name=value" lines rather than split pairs. The constructor feeds the file through
 * SetStrings, the parser, and UpdateFile turns the sections back into text; between the two, reads
 * and changes touch memory alone, so a change reaches the disk when UpdateFile is called. Lookups
 * go through findSection and then findKey, both linear searches. The typed readers and writers
 * convert text and leave storage to ReadString and WriteString. There is no locking, so threads
 * sharing an object must take turns.
 */
#include "uHelpersIni.h"

#include "uHelpers.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <limits>

namespace {

// Trims blanks and control characters (everything up to the space) at both ends.
QString trimControl(const QString& s) {
  // The text kept is the half-open range from b to e. When everything is blank, b stops at e, the
  // second loop does not run and the result is empty.
  qsizetype b = 0, e = s.size();
  while (b < e && s.at(b).unicode() <= 0x20) ++b;
  while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
  return s.mid(b, e - b);
}

// A line trimmed, with the control characters left inside it (other than tabs) as blanks.
QString cleanLine(const QString& s) {
  QString line = trimControl(s);
  for (QChar& c : line)
    if (c.unicode() < 0x20 && c != u'\t') c = u' ';
  return line;
}

bool sameText(QStringView a, QStringView b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

TMemIniFileEx::TMemIniFileEx(const QString& fileName) : FFileName(fileName) {
  if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
    SetStrings(ReadTextFileLimited(fileName).split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
}

void TMemIniFileEx::SetStrings(const QStringList& lines) {
  Clear();
  Section* current = nullptr;
  for (const QString& raw : lines) {
    const QString line = cleanLine(raw);
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
      FSections.push_back(std::make_unique<Section>(Section{line.mid(1, line.size() - 2), {}}));
      // The pointer stays valid while FSections grows, because the vector moves the owning
      // pointers and not the sections themselves.
      current = FSections.back().get();
      continue;
    }
    // The first "=" separates name from value, so "a=b=c" is stored as name a with value "b=c".
    const qsizetype eq = line.indexOf(u'=');
    if (!current || eq < 0) continue;
    current->lines << trimControl(line.left(eq)) + u'=' + trimControl(line.mid(eq + 1));
  }
}

QStringList TMemIniFileEx::GetStrings() const {
  QStringList out;
  for (const auto& s : FSections) {
    out << u'[' + s->name + u']';
    out << s->lines;
    out << QString();
  }
  return out;
}

TMemIniFileEx::Section* TMemIniFileEx::findSection(const QString& name) {
  for (const auto& s : FSections)
    if (sameText(s->name, name)) return s.get();
  return nullptr;
}

const TMemIniFileEx::Section* TMemIniFileEx::findSection(const QString& name) const {
  return const_cast<TMemIniFileEx*>(this)->findSection(name);
}

qsizetype TMemIniFileEx::findKey(const QStringList& lines, const QString& ident) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // The name is compared as stored, without trimming. A name written by WriteString with a
    // trailing blank is therefore found under that same spelling and not under the trimmed one.
    const qsizetype eq = lines.at(i).indexOf(u'=');
    if (eq >= 0 && sameText(QStringView(lines.at(i)).left(eq), ident)) return i;
  }
  return -1;
}

QString TMemIniFileEx::ReadString(const QString& section, const QString& ident,
                                  const QString& defaultValue) const {
  const Section* s = findSection(section);
  if (!s) return defaultValue;
  const qsizetype i = findKey(s->lines, ident);
  // The default stands for a missing key; an entry "name=" with nothing after it gives an empty
  // text instead.
  if (i < 0) return defaultValue;
  const QString& line = s->lines.at(i);
  return line.mid(line.indexOf(u'=') + 1);
}

void TMemIniFileEx::WriteString(const QString& section, const QString& ident, const QString& value) {
  Section* s = findSection(section);
  if (!s) {
    FSections.push_back(std::make_unique<Section>(Section{section, {}}));
    s = FSections.back().get();
  }
  const QString line = ident + u'=' + value;
  const qsizetype i = findKey(s->lines, ident);
  // An existing entry keeps its place but takes the spelling of ident; with repeated keys the
  // first one is replaced, the same one that ReadString finds.
  if (i >= 0)
    s->lines[i] = line;
  else
    s->lines << line;
}

int TMemIniFileEx::ReadInteger(const QString& section, const QString& ident, int defaultValue) const {
  QString t = TrimBlanks(ReadString(section, ident, QString()));
  if (t.isEmpty()) return defaultValue;
  bool negative = false;
  // The sign is taken off before the base is chosen, so "-$10" is read as 10 in base 16 and gives
  // -16.
  if (t.startsWith(u'-') || t.startsWith(u'+')) {
    negative = t.startsWith(u'-');
    t.remove(0, 1);
  }
  int base = 10;
  if (t.startsWith(u'$')) {
    base = 16;
    t.remove(0, 1);
  } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    t.remove(0, 2);
  }
  // toLongLong accepts a sign itself, so a second one is refused here; "--5" would otherwise
  // become 5.
  if (t.isEmpty() || t.startsWith(u'+') || t.startsWith(u'-')) return defaultValue;
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok, base);
  if (!ok) return defaultValue;
  const qlonglong signedValue = negative ? -v : v;
  // The 64-bit value is checked before narrowing: "$FFFFFFFF" is 4294967295, too large for int,
  // and gives the default rather than -1.
  if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
    return defaultValue;
  return int(signedValue);
}

void TMemIniFileEx::WriteInteger(const QString& section, const QString& ident, int value) {
  WriteString(section, ident, QString::number(value));
}

bool TMemIniFileEx::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
  // Text that is no integer, such as "true", falls back to the default.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TMemIniFileEx::WriteBool(const QString& section, const QString& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

long double TMemIniFileEx::ReadFloat(const QString& section, const QString& ident,
                                     long double defaultValue) const {
  const QString t = ReadString(section, ident, QString());
  return t.isEmpty() ? defaultValue : StrToFloatDotDef(t, defaultValue);
}

void TMemIniFileEx::WriteFloat(const QString& section, const QString& ident, long double value) {
  WriteString(section, ident, FloatToStrDot(value));
}

bool TMemIniFileEx::SectionExists(const QString& section) const {
  return findSection(section) != nullptr;
}

bool TMemIniFileEx::ValueExists(const QString& section, const QString& ident) const {
  const Section* s = findSection(section);
  return s && findKey(s->lines, ident) >= 0;
}

void TMemIniFileEx::DeleteKey(const QString& section, const QString& ident) {
  Section* s = findSection(section);
  if (!s) return;
  const qsizetype i = findKey(s->lines, ident);
  // A later entry with the same key stays and is found from then on.
  if (i >= 0) s->lines.removeAt(i);
}

void TMemIniFileEx::EraseSection(const QString& section) {
  for (auto it = FSections.begin(); it != FSections.end(); ++it)
    if (sameText((*it)->name, section)) {
      FSections.erase(it);
      // The loop must end here, as erase has invalidated the iterator.
      return;
    }
}

QStringList TMemIniFileEx::ReadSection(const QString& section) const {
  QStringList keys;
  if (const Section* s = findSection(section))
    for (const QString& line : s->lines) {
      const qsizetype eq = line.indexOf(u'=');
      keys << trimControl(eq >= 0 ? line.left(eq) : line);
    }
  return keys;
}

QStringList TMemIniFileEx::ReadSections() const {
  QStringList names;
  for (const auto& s : FSections) names << s->name;
  return names;
}

QStringList TMemIniFileEx::ReadSectionValues(const QString& section) const {
  const Section* s = findSection(section);
  return s ? s->lines : QStringList();
}

void TMemIniFileEx::Clear() {
  FSections.clear();
}

void TMemIniFileEx::UpdateFile() const {
  if (FFileName.isEmpty()) throw EFileError(QStringLiteral("The settings have no file name to be saved to"));
  // A line break inside a name or value would split its line on the next load (and could open a section
  // of its own): it is written as a space.
  auto oneLine = [](QString s) { return s.replace(u'\r', u' ').replace(u'\n', u' '); };
  QString text;
  for (const auto& s : FSections) {
    text += u'[' + oneLine(s->name) + QStringLiteral("]\r\n");
    for (const QString& line : s->lines) text += oneLine(line) + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
  }
  // The text is complete before the file is touched, as one call hands it over.
  SaveTextToFile(FFileName, text, TTextEncoding::ANSI, false);
}
