/*
 * Maps a language number to two locales, one for numbers and one for words, and formats dates and
 * numbers with them. SetDisplayLanguage keeps the number in gDisplayLanguage and also changes Qt's
 * default locale. Dates and ReportLocale read the kept number, while the FormatDisplay functions
 * for numbers use the default locale, so they follow the language only once SetDisplayLanguage has
 * run.
 */
#include "uDisplayNumbers.h"

#include "uTharmelServices.h"

namespace {

enum : int { kFrench = 0, kGerman = 1, kEnglish = 2, kItalian = 3 };

int gDisplayLanguage = kFrench;

}  // namespace

QLocale DisplayLocale(int lang) {
  switch (lang) {
    case kEnglish:
      return QLocale(QLocale::English, QLocale::UnitedKingdom);
    case kItalian:
      return QLocale(QLocale::Italian, QLocale::Switzerland);
    default:
      // Swiss German numbers: "." and the apostrophe, which no French locale writes.
      return QLocale(QLocale::German, QLocale::Switzerland);
  }
}

QLocale LanguageLocale(int lang) {
  switch (lang) {
    case kGerman:
      return QLocale(QLocale::German, QLocale::Switzerland);
    case kEnglish:
      return QLocale(QLocale::English, QLocale::UnitedKingdom);
    case kItalian:
      return QLocale(QLocale::Italian, QLocale::Switzerland);
    default:
      return QLocale(QLocale::French, QLocale::Switzerland);
  }
}

QLocale ReportLocale(bool plain) {
  QLocale locale = DisplayLocale(gDisplayLanguage);
  if (plain) locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

void SetDisplayLanguage(int lang) {
  gDisplayLanguage = lang;
  // Only QLocale objects made after this call take the new default; a copy kept from before stays
  // as it was.
  QLocale::setDefault(DisplayLocale(lang));
}

int DisplayLanguage() {
  return gDisplayLanguage;
}

QString FormatDisplayDate(const QDate& date) {
  return LanguageLocale(gDisplayLanguage).toString(date, QStringLiteral("d MMM yyyy"));
}

QString FormatDisplayNumber(double value, int decimals) {
  return QLocale().toString(value, 'f', decimals);
}

QString FormatDisplayDigits(double value, int digits) {
  return QLocale().toString(value, 'g', digits);
}

QString FormatDisplayRounded(double value, int decimals) {
  // The shortest form writes just the digits needed to read the same double back, so 450.50 gives
  // "450.5" with no tail of binary rounding error.
  return QLocale().toString(double(RoundToDigits(value, decimals)), 'f', QLocale::FloatingPointShortest);
}
