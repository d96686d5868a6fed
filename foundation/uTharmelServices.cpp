/*
 * Turns typed settings into strings, spreads address and comment blocks over option keys, and
 * supplies month names, rounding and the reading of project-file blocks. The setters and block
 * functions all end in the virtual SetConfString and GetConfString, so the derived class alone
 * decides where values live. One process-wide pointer, swapped by SetTharmelServices and read by
 * dmTharmel, leads callers to the installed object, which its owner must keep alive while it stays
 * installed.
 */
#include "uTharmelServices.h"

#include <QTextStream>

#include <cmath>
#include <stdexcept>

#include "uBaseDatatypes.h"
#include "uHelpers.h"

namespace {
TTharmelServices* gServices = nullptr;

// The option keys of the fields of an address block, in their order.
struct TAdresseKey {
  const char16_t* key;
  QString TAdresseBlock::*field;
};
// Drives both saving and loading, so a field added here is stored and read back alike. A changed
// key leaves values stored under the old one unread.
const TAdresseKey kAdresseKeys[] = {
    {u"company", &TAdresseBlock::company}, {u"firstlastname", &TAdresseBlock::firstlastname},
    {u"tel", &TAdresseBlock::tel},         {u"fax", &TAdresseBlock::fax},
    {u"EMail", &TAdresseBlock::EMail},     {u"Adresse", &TAdresseBlock::anAdresse},
    {u"city", &TAdresseBlock::city},       {u"PostalCode", &TAdresseBlock::PostalCode},
};

QString trimBlanksAndTabs(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && (s[b] == u' ' || s[b] == u'\t')) ++b;
  while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t')) --e;
  // For a text of blanks only, b meets e and the result is empty. Other white space stays, unlike
  // with QString::trimmed().
  return s.mid(b, e - b);
}
}  // namespace

TTharmelServices* dmTharmel() {
  return gServices;
}

TTharmelServices* SetTharmelServices(TTharmelServices* services) {
  TTharmelServices* previous = gServices;
  gServices = services;
  return previous;
}

QString FrenchMonthName(int nbMonth) {
  static const char16_t* const names[12] = {u"Janvier",   u"Février", u"Mars",     u"Avril",
                                            u"Mai",       u"Juin",    u"Juillet",  u"Août",
                                            u"Septembre", u"Octobre", u"Novembre", u"Décembre"};
  if (nbMonth < 1 || nbMonth > 12) return QString();
  return QString::fromUtf16(names[nbMonth - 1]);
}

long double RoundToDigits(long double value, int digits) {
  const long double factor = std::pow(10.0L, static_cast<long double>(digits));
  const long double scaled = value * factor;
  // trunc cuts toward zero, so the half takes the sign of the value: 0.125 with 2 digits goes
  // 12.5, 13.0, 13 and gives 0.13; -2.5 with 0 digits gives -3.
  return std::trunc(value > 0 ? scaled + 0.5L : scaled - 0.5L) / factor;
}

QString RoundedFloatToStr(int digits, long double value) {
  // FloatToStrRounded rounds half away from zero as RoundToDigits does.
  return FloatToStrRounded(value, digits);
}

QString TTharmelServices::InttoMonths(int nbMonth) {
  if (nbMonth < 1 || nbMonth > 12) return QString();
  return Translate(QStringLiteral("Month") + QString::number(nbMonth), FrenchMonthName(nbMonth));
}

QString TTharmelServices::GetLCAOptionsFilename() {
  const QString folder = GetOptionsFolder(TOptLocation::optLocation_user, true);
  // The folder already ends with '/'. An empty one must stay empty, or the result would be a
  // relative file name.
  return folder.isEmpty() ? QString() : folder + QStringLiteral("Vitrel.lca");
}

void TTharmelServices::SetConfInt(const QString& key, int value, const QString& section) {
  SetConfString(key, QString::number(value), section);
}

void TTharmelServices::SetConfBool(const QString& key, bool value, const QString& section) {
  SetConfString(key, value ? QStringLiteral("1") : QStringLiteral("0"), section);
}

void TTharmelServices::setConfFloat(const QString& key, const QString& section, long double value) {
  SetConfString(key, FloatToStrDot(value), section);
}

void TTharmelServices::SaveAdresseBlock(const QString& aSection, const TAdresseBlock& addrBlock) {
  for (const TAdresseKey& k : kAdresseKeys)
    SetConfString(QString::fromUtf16(k.key), addrBlock.*(k.field), aSection);
}

void TTharmelServices::LoadAdresseBlock(const QString& aSection, TAdresseBlock& addrBlock) {
  for (const TAdresseKey& k : kAdresseKeys)
    addrBlock.*(k.field) = GetConfString(QString::fromUtf16(k.key), QString(), aSection);
  // Saving leaves this number out; without the clearing, a reused block would keep the number of
  // the address it held before.
  addrBlock.LuxPassNummer.clear();
}

void TTharmelServices::ClearAdresseBlock(TAdresseBlock& addrBlock) {
  addrBlock = TAdresseBlock();
}

void TTharmelServices::SaveCommentBlock(const QString& aSection, const TCommentBlock& CommentBlock) {
  SetConfString(QStringLiteral("title"), CommentBlock.Title, aSection);
  SetConfString(QStringLiteral("Comment"), CommentBlock.Comment, aSection);
}

void TTharmelServices::LoadCommentBlock(const QString& aSection, TCommentBlock& CommentBlock) {
  CommentBlock.Title = GetConfString(QStringLiteral("title"), QString(), aSection);
  CommentBlock.Comment = GetConfString(QStringLiteral("Comment"), QString(), aSection);
}

QStringList TTharmelServices::ReadIniBlockFromProjectfile(QTextStream& file, const QString& separator) {
  QStringList result;
  QString line;
  while (file.readLineInto(&line)) {
    if (file.status() != QTextStream::Ok) break;
    line = trimBlanksAndTabs(line);
    qsizetype wordEnd = 0;
    while (wordEnd < line.size() && line[wordEnd] != u' ' && line[wordEnd] != u'\t') ++wordEnd;
    // The first word ends at a blank or tab, not at "=": "end of list" and "END = 1" close the
    // block, while "END=1" is an ordinary entry.
    if (line.left(wordEnd).compare(QStringLiteral("END"), Qt::CaseInsensitive) == 0) return result;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    // Only the first "=" splits: with separator "|", "a = b=c" gives "a|b=c".
    result.append(trimBlanksAndTabs(line.left(eq)) + separator + trimBlanksAndTabs(line.mid(eq + 1)));
  }
  // The end of the file also leads here: a block without an END line returns what was collected,
  // and only a stream whose status is not Ok throws.
  if (file.status() != QTextStream::Ok) throw std::runtime_error("Error while reading the project file");
  return result;
}
