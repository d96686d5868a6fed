/*
 * Moves the user's report choices between the program's types and stored text or integers, and
 * builds the page-header texts. Both directions of the report-check set go through one name table
 * whose index is the enumeration value, so the order of that table decides which part a stored
 * name selects. The options travel as three integers, which are range-checked when read. The
 * header functions pick a template by language and then fill its single placeholder.
 */
#include "uReportSettings.h"

#include <array>

#include "uTranslater.h"
#include "udmTharmel.h"

namespace udmTharmel {

namespace {

// Indexed by TReportCheck; the enumeration names and these differ for RepEn2b and RepEn1a.
const std::array<const char*, ReportCheckCount> kStorageNames = {"Base",
                                                                 "Comment",
                                                                 "Constr",
                                                                 "Hum",
                                                                 "ModUDyn",
                                                                 "ModDeph",
                                                                 "ModLCA",
                                                                 "ORMAFirst",
                                                                 "ORMAComments",
                                                                 "E1",
                                                                 "E2",
                                                                 "AnnA",
                                                                 "C",
                                                                 "G",
                                                                 "Check",
                                                                 "Eco",
                                                                 "KWH",
                                                                 "Label",
                                                                 "UBat",
                                                                 "RTInput",
                                                                 "RepMinergieEcoQuest",
                                                                 "EnfkTB",
                                                                 "JustRes",
                                                                 "LCA report",
                                                                 "LCA Lenoz report",
                                                                 "RepLuxElemsGrouped",
                                                                 "RepModOri",
                                                                 "EcoEcccBat"};

// The getter and the setter share these keys; a renamed key makes values already stored read as
// absent, hence as defaults.
const QString kIndicator1Key = QStringLiteral("indicator1");
const QString kIndicator2Key = QStringLiteral("indicator2");
const QString kUnitTypeKey = QStringLiteral("unitType");
constexpr int kLastUnitType = 3;

// A negative language asks the program's translator; when the services or the translator do not
// exist, the answer is 0, which is French.
int activeLanguage(int language) {
  if (language >= 0) return language;
  TTharmelServices* s = dmTharmel();
  TTranslater* dico = s ? s->dico() : nullptr;
  return dico ? dico->ActiveLang() : 0;
}

// The text of a language: French, German, English, Italian (French for any other).
QString byLanguage(int language, const char* fr, const char* de, const char* en, const char* it) {
  // The texts hold accented letters such as "à", so they are decoded as UTF-8, unlike the plain
  // ASCII storage names.
  switch (activeLanguage(language)) {
    case 1:
      return QString::fromUtf8(de);
    case 2:
      return QString::fromUtf8(en);
    case 3:
      return QString::fromUtf8(it);
    default:
      return QString::fromUtf8(fr);
  }
}

}  // namespace

// The cast to an unsigned type lets one comparison refuse values at both ends, since a negative
// value would become a huge index.
QString ReportCheckStorageName(TReportCheck check) {
  const auto i = static_cast<size_t>(check);
  return i < kStorageNames.size() ? QString::fromLatin1(kStorageNames[i]) : QString();
}

// Walks the table upwards, so the same set gives the same text whatever order its parts were added
// in. An empty set gives an empty text.
QString ReportChecksToText(TReportChecks checks) {
  QStringList names;
  for (int i = 0; i < ReportCheckCount; ++i)
    if (checks.contains(TReportCheck(i))) names << QString::fromLatin1(kStorageNames[size_t(i)]);
  return names.join(u',');
}

TReportChecks ReportChecksFromText(const QString& text) {
  TReportChecks checks;
  // Splitting an empty text still yields one empty name; it matches no table entry, so the result
  // is the empty set.
  for (QString name : text.split(u',')) {
    name = name.trimmed();
    // Blanks go first so that the quotes stand at the ends: ' "Hum" ' becomes '"Hum"', then 'Hum'.
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) name = name.mid(1, name.size() - 2);
    for (int i = 0; i < ReportCheckCount; ++i)
      if (name.compare(QLatin1String(kStorageNames[size_t(i)]), Qt::CaseInsensitive) == 0)
        checks.include(TReportCheck(i));
  }
  return checks;
}

TReportChecks GetReportChecks() {
  return ReportChecksFromText(GetConfString(kReportChecksKey, QString(), kReportsSection));
}

void SetReportChecks(TReportChecks checks) {
  SetConfString(kReportChecksKey, ReportChecksToText(checks), kReportsSection);
}

TReportOpts GetReportOpts() {
  TReportOpts opts;
  // Keeps a stored position only inside the enumeration's range: a stored 9 with default 3 gives
  // 3.
  const auto position = [](int value, TIndPos defaultValue) {
    return value >= LCAIndPosFirst && value <= LCAIndPosLast ? TIndPos(value) : defaultValue;
  };
  // The freshly built options supply both the value for an absent key and the one for a value out
  // of range, so the defaults are defined in TReportOpts alone.
  opts.indicator1 = position(GetConfInt(kIndicator1Key, opts.indicator1, kReportsSection), opts.indicator1);
  opts.indicator2 = position(GetConfInt(kIndicator2Key, opts.indicator2, kReportsSection), opts.indicator2);
  const int unit = GetConfInt(kUnitTypeKey, opts.unitType, kReportsSection);
  if (unit >= 0 && unit <= kLastUnitType) opts.unitType = unit;
  return opts;
}

void SetReportOpts(const TReportOpts& opts) {
  SetConfInt(kIndicator1Key, opts.indicator1, kReportsSection);
  SetConfInt(kIndicator2Key, opts.indicator2, kReportsSection);
  SetConfInt(kUnitTypeKey, opts.unitType, kReportsSection);
}

QString FormatRPTApplicationTitle(int language, const QString& version) {
  return byLanguage(language, "Logiciel %1", "Computerprogramm %1", "Software %1", "Software %1")
      .arg(QStringLiteral("Vitrel v.") + version);
}

QString FormatRPTApplicationOwner(int language, const QString& owner) {
  // The owner goes in with a single arg() call, so a percent sign inside the name is not taken for
  // another placeholder.
  return byLanguage(language, "Logiciel appartenant à: %1", "Software gehört: %1", "Software belongs to: %1",
                    "Software appartenente a: %1")
      .arg(owner);
}

QString FormatRPTProjectFilename(int language, const QString& fileName) {
  return byLanguage(language, "Fichier: %1", "Datei: %1", "File: %1", "File: %1").arg(fileName);
}

}  // namespace udmTharmel
