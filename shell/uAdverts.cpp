/*
 * Loads the advert table, chooses an advert for a building element and returns its texts or opens
 * its link. ShowAdvert() drives the work: IsAdvertAndGetFilter() builds the filter,
 * GetNextAdvertID() picks one of the least shown rows and writes its new count, then that row is
 * read in the wanted language. These steps share the filter and current row of FTable, so
 * LoadAdverts() must come first, and OpenAdvertLink() can use the row left current.
 */
#include "uAdverts.h"

#include <QDesktopServices>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <limits>

#include "uHelpersFiles.h"
#include "uHttpClient.h"
#include "uMemTableCsv.h"
#include "udmTharmel.h"

namespace {

const char* const kLangSuffix[] = {"_fr", "_de", "_en", "_it"};
constexpr int kLangCount = 4;
constexpr int kTextSize = 255;
constexpr int kLinkSize = 1000;
const QString kVersionPrefix = QStringLiteral("version=");
constexpr int kMaxAdvertCount = std::numeric_limits<int>::max();

// The count after '=' of an "id=count" line: 0 when it is not a decimal number of the integer range.
int ReadAdvertCount(const QString& line) {
  bool ok = false;
  // Everything after the first '=' must be the number: "12=5" gives 5, "12=5=6" and
  // "12=9999999999" do not convert and give 0, and "12=-3" is raised to 0.
  const int count = line.section(u'=', 1).toInt(&ok);
  return ok ? qMax(0, count) : 0;
}

// The text before '=' of an "id=count" line.
QString AdvertLineId(const QString& line) {
  return line.section(u'=', 0, 0);
}

// A number outside 0..3 falls back to entry 0: Suffix(2) is "_en", Suffix(7) and Suffix(-1) are
// "_fr".
QString Suffix(int lang) {
  return QLatin1String(kLangSuffix[lang >= 0 && lang < kLangCount ? lang : 0]);
}

QStringList ReadLines(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
  // Trimming removes the '\r' of the "\r\n" endings; with it, the version line would not compare
  // equal in GetNextAdvertID().
  for (QString& l : lines) l = l.trimmed();
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

TAdverts::TAdverts() : FTable(std::make_unique<TMemTable>()) {
  TMemTable& t = *FTable;
  t.addFieldDef("id", TFieldType::Integer);
  for (const char* base : {"name", "desc"})
    for (int l = 0; l < kLangCount; ++l)
      t.addFieldDef(QLatin1String(base) + Suffix(l), TFieldType::String, kTextSize);
  for (int l = 0; l < kLangCount; ++l)
    t.addFieldDef(QStringLiteral("link") + Suffix(l), TFieldType::String, kLinkSize);
  for (const char* flag : {"isWall", "isFloor", "isRoof", "isAgExt", "isAgEarth", "isAgZNH", "isIncl",
                           "isBoiler", "isPAC", "isSolarThermal", "isPV", "isVent", "isVitrel"})
    t.addFieldDef(QLatin1String(flag), TFieldType::Integer);
}

QString TAdverts::countFile() const {
  return udmTharmel::GetUserFolder(QString(), true) + kCountFile;
}

QString TAdverts::LoadAdverts() {
  TMemTable& t = *FTable;
  t.setFiltered(false);
  t.open();
  t.emptyTable();
  const QString file = udmTharmel::ProgramFolder() + kAdvertFile;
  if (!QFile::exists(file)) return QString();
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return f.errorString();
  QByteArray bytes = f.readAll();
  // The first line ends with the file's version after the last field name: not a column.
  const qsizetype eol = bytes.indexOf('\n');
  const QByteArray header = bytes.left(eol < 0 ? bytes.size() : eol).trimmed();
  const qsizetype semi = header.lastIndexOf(';');
  // Cuts the header's last part unless it names a field: "id;name_fr;7.2" becomes "id;name_fr",
  // and the rows follow from the '\n' on.
  if (semi >= 0 && !t.hasField(QString::fromLatin1(header.mid(semi + 1))))
    bytes = header.left(semi) + (eol < 0 ? QByteArray() : bytes.mid(eol));
  try {
    TMemTableCsv::loadFromBytes(t, bytes, csvAdvertsFormat(), file);
  } catch (const std::exception& e) {
    t.emptyTable();
    return QString::fromUtf8(e.what());
  }
  return QString();
}

QString TAdverts::GetAdvertVersion() const {
  QFile f(udmTharmel::ProgramFolder() + kAdvertFile);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  const QString first = QString::fromLatin1(f.readLine()).trimmed();
  return first.mid(first.lastIndexOf(';') + 1);
}

// defFilter wins over the element, even one of kind None. The filter stays set on FTable after a
// successful call. Kind Other without defFilter gives an empty filter, so all rows count here, but
// ShowAdvert() refuses it.
bool TAdverts::IsAdvertAndGetFilter(const TAdvertElement& e, QString& aFilter, const QString& defFilter) {
  aFilter.clear();
  if (!defFilter.isEmpty()) {
    aFilter = defFilter;
  } else if (e.kind == TAdvertElement::None) {
    return false;
  } else if (e.kind == TAdvertElement::Construction) {
    const auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    aFilter = "isWall=" + b(e.isWall) + " and isFloor=" + b(e.isFloor) + " and isRoof=" + b(e.isRoof) +
              " and isAgExt=" + b(e.againstOutside) + " and isAgEarth=" + b(e.againstEarth) +
              " and isAgZNH=" + b(e.againstUnheated) + " and isVitrel=1";
    if (e.isRoof) aFilter += " and isIncl=" + b(e.slantedRoof);
  } else if (e.kind == TAdvertElement::Window) {
    aFilter = QStringLiteral("isWindow=1");
  }
  TMemTable& t = *FTable;
  if (!t.isActive()) return false;
  // Remembered before the filter changes, so that the same advert can be made current again if it
  // still matches.
  const QVariant current = t.recordCount() > 0 ? t.value("id") : QVariant();
  try {
    t.setFilterText(aFilter);
    t.setFiltered(!aFilter.isEmpty());
  } catch (const EMemTableError&) {
    // A filter on a column the table lacks matches nothing.
    t.setFiltered(false);
    return false;
  }
  if (current.isValid()) t.locate("id", current);
  return t.recordCount() > 0;
}

int TAdverts::GetNextAdvertID(const QString& aFilter) {
  const QString version = kVersionPrefix + GetAdvertVersion();
  QStringList lines = ReadLines(countFile());
  if (lines.value(0) != version) {
    lines = {version};
    TrySaveTextToFile(countFile(), version + "\r\n", TTextEncoding::UTF8);
  }
  TMemTable& t = *FTable;
  if (!t.isActive()) return -1;
  try {
    t.setFilterText(aFilter);
    t.setFiltered(!aFilter.isEmpty());
  } catch (const EMemTableError&) {
    return -1;
  }
  if (t.recordCount() == 0) return -1;
  QStringList ids;
  QList<int> counts;
  const int idField = t.fieldIndex("id");
  for (int r = 0; r < t.recordCount(); ++r) {
    ids << QString::number(t.valueAt(r, idField).toInt());
    counts << 0;
  }
  // Starts at 1 to skip the version line. A later line of an id overrides an earlier one; ids
  // outside the filter stay in lines, so their counts survive the rewrite.
  for (int i = 1; i < lines.size(); ++i) {
    const int pos = lines[i].contains(u'=') ? static_cast<int>(ids.indexOf(AdvertLineId(lines[i]))) : -1;
    if (pos >= 0) counts[pos] = ReadAdvertCount(lines[i]);
  }
  // With "3=2", "5=1" and "8=1" the least is 1, the draw is between 5 and 8, and a chosen 8 gets
  // the line "8=2". An advert without a line counts 0. counts is not empty, because no match has
  // already returned -1.
  const int least = *std::min_element(counts.begin(), counts.end());
  QList<int> candidates;
  for (int i = 0; i < ids.size(); ++i)
    if (counts[i] == least) candidates << i;
  const int chosen = candidates[static_cast<int>(QRandomGenerator::global()->bounded(candidates.size()))];
  // A count at the largest number stays there: the advert is still among the most shown.
  const int shown = counts[chosen] < kMaxAdvertCount ? counts[chosen] + 1 : kMaxAdvertCount;
  const QString line = QStringLiteral("%1=%2").arg(ids[chosen]).arg(shown);
  bool replaced = false;
  // Goes backwards because the last line of an id is the one that counts; changing an earlier
  // duplicate would leave the count read next time unchanged.
  for (int i = lines.size() - 1; i >= 1 && !replaced; --i)
    if (AdvertLineId(lines[i]) == ids[chosen]) {
      lines[i] = line;
      replaced = true;
    }
  if (!replaced) lines << line;
  TrySaveTextToFile(countFile(), lines.join("\r\n") + "\r\n", TTextEncoding::UTF8);
  return ids[chosen].toInt();
}

bool TAdverts::ShowAdvert(const TAdvertElement& elem, int lang, TAdvertText& text, const QString& defFilter) {
  text = TAdvertText();
  if (elem.kind == TAdvertElement::None) return false;
  QString filter;
  if (!IsAdvertAndGetFilter(elem, filter, defFilter) || filter.isEmpty()) return false;
  const int id = GetNextAdvertID(filter);
  // Makes the chosen row current, for the texts below and for a later OpenAdvertLink() that is
  // given no link of its own.
  if (id < 0 || !FTable->locate("id", id)) return false;
  text.name = FTable->value("name" + Suffix(lang)).toString();
  text.description = FTable->value("desc" + Suffix(lang)).toString();
  text.link = FTable->value("link" + Suffix(lang)).toString();
  return true;
}

bool TAdverts::OpenAdvertLink(const QString& defLink, int lang,
                              const std::function<bool(const QString&)>& open) {
  QString link = defLink;
  if (link.isEmpty() && FTable->isActive() && FTable->recordCount() > 0)
    link = FTable->value("link" + Suffix(lang)).toString();
  link = link.trimmed();
  // Both link sources pass this check; a given open function replaces the desktop's handler, not
  // the check.
  if (!unet::IsWebAddress(link)) return false;
  return open ? open(link) : QDesktopServices::openUrl(QUrl(link));
}
