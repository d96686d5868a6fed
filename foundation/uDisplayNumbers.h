#pragma once

// Numbers as the user reads them on screen and in the reports: "." is the decimal mark in every language;
// thousands are grouped by an apostrophe in French, German and Italian and by "," in English. The program's
// language switch makes this the default locale (SetDisplayLanguage), so every text written through QLocale()
// (grids, labels, numeric edits, reports) follows it. Files never use it: they write through QLocale::c() or
// QString::number.

#include <QDate>
#include <QLocale>
#include <QString>

// The locale whose numbers read as above for language lang (0 French, 1 German, 2 English, 3 Italian; any
// other as French). Its words (month names) are not the language's: dates take LanguageLocale.
QLocale DisplayLocale(int lang);

// The locale of the language itself, for its words: month names and dates ("14 déc. 2026" in French).
QLocale LanguageLocale(int lang);

// The numbers of the reports and of everything exported from them: those of the screen, DisplayLocale of
// the display language, whatever the default locale was when a report was made (a report module made at
// start-up, before the language was set, kept the system's decimal comma). plain: without thousands
// separators. Its dates are those of the same locale.
QLocale ReportLocale(bool plain = false);

// Makes DisplayLocale(lang) the default locale of the program; DisplayLanguage() gives lang from then on.
void SetDisplayLanguage(int lang);
int DisplayLanguage();

// A date in the words of the display language: "14 déc. 2026", "14 Dez. 2026", "14 Dec 2026".
QString FormatDisplayDate(const QDate& date);

// value with decimals decimals in the default locale's numbers, thousands grouped ("1’234.50").
QString FormatDisplayNumber(double value, int decimals);

// value with at most digits significant digits in the same numbers, the scientific form for very large or
// very small values ("0.0035", "1’150", "1.2E+07"): for values of no fixed number of decimals. The default
// digits are those of a number written without a format.
constexpr int kDisplayDigits = 6;
QString FormatDisplayDigits(double value, int digits = kDisplayDigits);

// value rounded to decimals decimals, in the same numbers without trailing zeros ("450", "450.5",
// "1’150.3"): a rounded value in the general format.
QString FormatDisplayRounded(double value, int decimals);
