/*
 * Turns numbers into text by picture patterns, fills and sorts the in-memory table of an element's
 * materials, and writes grid contents as CSV, HTML or XML. FormatFloatPattern splits a pattern
 * into sections, parses them and assembles the digits; the rounding routines go through it as
 * well. The material table holds its impacts both as display text and as numbers in "num_"
 * columns, and the selection of the largest impacts and the sort of derived columns rely on those
 * numbers. The user's ticks live in the "checked" column and survive a refill because they are
 * matched by "orma_id". An export is first built as one complete string, and SaveGridExport then
 * writes it to the file.
 */
#include "uLCAUtilsGrids.h"

#include <QLocale>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <map>

#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uHelpersGuid.h"
#include "uLCAArith.h"
#include "uLCAPrefs.h"
#include "uMemTable.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"

namespace {

// Thicknesses are shown in centimetres.
constexpr double kCentimetresPerMetre = 100;
// At least one digit before the point and at most four decimals without trailing zeros: 12 gives
// "12", 0.5 gives "0.5".
const QString kQuantityPattern = QStringLiteral("0.####");
const QString kCRLF = QStringLiteral("\r\n");

// ---- picture format ----

struct TPictureSection {
  // Literal text goes to prefix until the first digit placeholder or point, and to suffix from
  // then on, even when it stands between two placeholders.
  QString prefix, suffix;
  int intZeros = 0;   // "0" before the point
  int intDigits = 0;  // "0" and "#" before the point
  int decZeros = 0;   // "0" after the point
  int decDigits = 0;  // "0" and "#" after the point
  // Set by a "," anywhere before the point; its position does not matter, groups are always of
  // three digits.
  bool grouping = false;
  bool scientific = false;
  bool expPlus = false;  // "E+": the sign of positive exponents is written too
  // The least number of exponent digits, counted from the zeros after "E+" or "E-"; a longer
  // exponent is written in full.
  int expDigits = 0;
  QChar expChar = u'E';
};

// The sections of a pattern split at ";" outside quotes.
QStringList splitSections(const QString& pattern) {
  // Quotes stay in the pieces because parseSection needs them to recognise literal text. The last
  // piece is added even when empty, so the list has at least one entry and sections[0] exists for
  // every pattern.
  QStringList out;
  QString cur;
  QChar quote;
  for (QChar c : pattern) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u';') {
      out << cur;
      cur.clear();
      continue;
    }
    cur += c;
  }
  out << cur;
  return out;
}

// Reads one section from left to right into counts and literals. "#,##0.0#" gives intDigits 4,
// intZeros 1, grouping, decZeros 1 and decDigits 2. After the exponent no further placeholders are
// counted; the rest becomes suffix.
TPictureSection parseSection(const QString& s) {
  TPictureSection p;
  bool seenDigit = false, afterPoint = false;
  QString* literal = &p.prefix;
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
      const int end = s.indexOf(c, i + 1);
      // A quote that is never closed takes the rest of the section as literal text.
      const int stop = end < 0 ? s.size() : end;
      *literal += s.mid(i + 1, stop - i - 1);
      i = stop;
    } else if ((c == u'E' || c == u'e') && !p.scientific && i + 1 < s.size() &&
               (s[i + 1] == u'+' || s[i + 1] == u'-') && seenDigit) {
      p.scientific = true;
      p.expChar = c;
      p.expPlus = s[i + 1] == u'+';
      // Skips the letter and its sign, then counts the zeros. The step back afterwards makes up
      // for the ++i of the for loop, which would otherwise swallow the character after the
      // exponent.
      i += 2;
      while (i < s.size() && s[i] == u'0') ++p.expDigits, ++i;
      --i;
      literal = &p.suffix;
    } else if ((c == u'0' || c == u'#') && !p.scientific) {
      seenDigit = true;
      literal = &p.suffix;
      if (afterPoint) {
        ++p.decDigits;
        if (c == u'0') p.decZeros = p.decDigits;  // a "0" after "#" still forces the digits before it
      } else {
        ++p.intDigits;
        // Once a "0" was seen, each later placeholder before the point forces a digit too, so "0#"
        // pads 5 to "05".
        if (c == u'0' || p.intZeros > 0) ++p.intZeros;
      }
    } else if (c == u'.' && !afterPoint && !p.scientific) {
      afterPoint = true;
      literal = &p.suffix;
    } else if (c == u',' && !afterPoint && !p.scientific) {
      p.grouping = true;
    } else {
      *literal += c;
    }
  }
  return p;
}

// The digits of |value| with decMin..decMax decimals (rounded half away from zero), split at the point.
void fixedDigits(double value, int decMin, int decMax, QString& intPart, QString& decPart) {
  // Rounding comes first, so the conversion to text only writes out decimals that are already
  // settled. With 0 to 4 decimals, 2.5 becomes "2.5000" and the trimming below leaves "2" and "5".
  const long double r = RoundToDigits(std::fabs(value), decMax);
  const QString t = QString::number(double(r), 'f', decMax);
  const int dot = t.indexOf(u'.');
  intPart = dot < 0 ? t : t.left(dot);
  decPart = dot < 0 ? QString() : t.mid(dot + 1);
  while (decPart.size() > decMin && decPart.endsWith(u'0')) decPart.chop(1);
}

// Joins the digits without sign, prefix or suffix, which are the caller's part. Without decimals
// the separator is left out as well.
QString assemble(const TPictureSection& p, QString intPart, const QString& decPart, QChar decimalSeparator,
                 QChar thousandSeparator) {
  // Without a forced digit a lone zero disappears: 0.5 under "#.##" is ".5", and 0 is an empty
  // text.
  if (intPart == QLatin1String("0") && p.intZeros == 0) intPart.clear();
  while (intPart.size() < p.intZeros) intPart.prepend(u'0');
  // Works from the right, so an insertion does not shift the positions still to come: "1234567"
  // gets separators at 4 and then at 1. Zeros added as padding are grouped like other digits.
  if (p.grouping && !thousandSeparator.isNull())
    for (int i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, thousandSeparator);
  QString out = intPart;
  if (!decPart.isEmpty()) out += decimalSeparator + decPart;
  return out;
}

// Formats the absolute value; the sign is left to FormatFloatPattern. In the scientific form the
// mantissa has as many digits before the point as the section has placeholders there: 1234 is
// "1.23E+03" under "0.00E+00" and "12.34E+02" under "00.00E+00".
QString formatSection(const TPictureSection& p, double value, QChar decimalSeparator,
                      QChar thousandSeparator) {
  QString intPart, decPart;
  if (!p.scientific) {
    fixedDigits(value, p.decZeros, p.decDigits, intPart, decPart);
    return p.prefix + assemble(p, intPart, decPart, decimalSeparator, thousandSeparator) + p.suffix;
  }
  const int lead = std::max(1, p.intDigits);  // digits of the mantissa before the point
  const double a = std::fabs(value);
  int exponent = 0;
  double mantissa = 0;
  // Zero has no logarithm, so it keeps mantissa 0 and exponent 0.
  if (a > 0) {
    exponent = int(std::floor(std::log10(a))) - lead + 1;
    mantissa = a / std::pow(10.0, exponent);
    // log10 and pow are inexact near powers of ten, so the mantissa may land just outside its
    // range; this line and the next move it back by one decade.
    if (mantissa >= std::pow(10.0, lead)) mantissa /= 10, ++exponent;
    if (mantissa < std::pow(10.0, lead - 1)) mantissa *= 10, --exponent;
    // Rounding can add a digit: 9.996 with two decimals would read "10.00E+00". Dividing
    // beforehand gives 0.9996 with exponent 1, which then rounds to "1.00E+01".
    if (double(RoundToDigits(mantissa, p.decDigits)) >= std::pow(10.0, lead)) mantissa /= 10, ++exponent;
  }
  fixedDigits(mantissa, p.decZeros, p.decDigits, intPart, decPart);
  TPictureSection q = p;
  // The mantissa always shows a digit before the point, so that zero under "#.##E+00" is "0E+00"
  // and not a bare exponent.
  q.intZeros = std::max(q.intZeros, 1);
  QString exp = QString::number(std::abs(exponent)).rightJustified(p.expDigits, u'0');
  if (exponent < 0)
    exp.prepend(u'-');
  else if (p.expPlus)
    exp.prepend(u'+');
  return p.prefix + assemble(q, intPart, decPart, decimalSeparator, thousandSeparator) + p.expChar + exp +
         p.suffix;
}

// Tells whether the section would show only zeros, in which case a minus sign is dropped. A
// scientific mantissa does not shrink to zero by rounding, so there only the exact 0 counts.
bool roundsToZero(const TPictureSection& p, double value) {
  if (p.scientific) return value == 0;
  return RoundToDigits(std::fabs(value), p.decDigits) == 0;
}

// Sets a column of the current row when the table has it.
void setIfPresent(TMemTable& table, const QString& field, const QVariant& value) {
  const int f = table.fieldIndex(field);
  if (f >= 0) table.setValue(f, value);
}

// Returns before the controls are disabled when there is no "checked" column, so that each
// disableControls keeps its matching enableControls. The walk moves the table's current row.
void setAllChecked(TMemTable& table, bool checked) {
  if (!table.isActive()) table.open();
  const int f = table.fieldIndex(QStringLiteral("checked"));
  if (f < 0) return;
  table.disableControls();
  for (table.first(); !table.eof(); table.next()) {
    table.edit();
    table.setValue(f, checked);
    table.post();
  }
  table.enableControls();
}

// ---- exports ----

// The text without the characters XML 1.0 cannot hold.
QString xmlSafe(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A valid surrogate pair is one character beyond the 16-bit range and is kept whole; the index
    // moves past its second half. Any surrogate that gets beyond this block stands alone and is
    // dropped.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
      continue;
    }
    if (c.isSurrogate()) continue;
    const char16_t u = c.unicode();
    if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') continue;
    if (u == 0xFFFE || u == 0xFFFF) continue;
    out += c;
  }
  return out;
}

void writeCellElements(QXmlStreamWriter& w, const char* tag, const QStringList& texts) {
  for (const QString& t : texts) w.writeTextElement(QLatin1String(tag), xmlSafe(t));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Number texts

QString FormatFloatPattern(const QString& pattern, double value, QChar decimalSeparator,
                           QChar thousandSeparator) {
  // NaN and infinities are settled first, since the digit and exponent arithmetic further down
  // needs a finite number.
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (pattern.isEmpty()) {
    QString t = FloatToStrDot(value);
    return t.replace(u'.', decimalSeparator);
  }
  const QStringList sections = splitSections(pattern);
  // The sections stand for positive, negative and zero values in that order; one that is missing
  // or empty falls back to the first. Only an exact 0 takes the third: 0.001 under "0.0;;'none'"
  // is "0.0", not "none".
  const TPictureSection first = parseSection(sections[0]);
  if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
    return formatSection(parseSection(sections[2]), 0, decimalSeparator, thousandSeparator);
  // The negative section receives the absolute value and gets no automatic minus, so it must carry
  // its own mark: -2.5 under "0.0;(0.0)" is "(2.5)".
  if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
    return formatSection(parseSection(sections[1]), -value, decimalSeparator, thousandSeparator);
  const QString text = formatSection(first, value, decimalSeparator, thousandSeparator);
  // The minus stands before the prefix too. A value shown as zero loses it: -0.04 under "0.0" is
  // "0.0".
  return value < 0 && !roundsToZero(first, value) ? u'-' + text : text;
}

QChar LocaleDecimalSeparator() {
  const QString d = QLocale().decimalPoint();
  return d.isEmpty() ? QChar(u'.') : d[0];
}

// Takes the separators from the reference data module and not from the locale, unlike
// LocaleDecimalSeparator; without a module the default-constructed settings apply.
QString FormatFloatLCA(const QString& pattern, double value) {
  TdmLCA* lca = dmLCA();
  const TLCAFormatSettings fs = lca ? lca->formatSettings() : TLCAFormatSettings();
  return FormatFloatPattern(pattern, value, fs.decimalSeparator, fs.thousandSeparator);
}

// Rounds by writing the value with at most n decimals and reading the text back, so the result
// agrees with what a pattern displays: 2.346 with n = 2 becomes "2.35" and then 2.35. A negative n
// counts as 0, and NaN and infinities come back unchanged.
double RoundToDecimals(int n, double value) {
  if (!std::isfinite(value)) return value;
  const QString text = FormatFloatPattern("0." + QString(std::max(0, n), u'#'), value, u'.');
  return double(StrToFloatDotDef(text, value));
}

// The number is written with a point and the separator is replaced afterwards, so both variants
// have the same digits and no grouping.
QString FormatRoundedFloat(int n, bool pointDecimal, double value) {
  QString t = FloatToStrDot(RoundToDecimals(n, value));
  return pointDecimal ? t : t.replace(u'.', LocaleDecimalSeparator());
}

QString RoundedFloatToStrForXML(int n, double value) {
  return FormatRoundedFloat(n, true, value);
}

// ---------------------------------------------------------------------------------------------------------
// Result tables

void WriteImpactColumns(TMemTable& table, const QString& prefix, const TLCAImpacts& impacts, double divisor) {
  // Each indicator fills two columns of the current row, for example "num_imp1" with the number
  // and "imp1" with its text in the locale's form. The row must already be in edit or append
  // state. The divisor is used as given; callers exclude 0 beforehand, as a quotient by 0 would be
  // written as "INF" or "NAN".
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    const double v = impacts[k] / divisor;
    setIfPresent(table, "num_" + prefix + QString::number(k), v);
    setIfPresent(table, prefix + QString::number(k), FormatImpactValue(k, false, v));
  }
}

// The type follows from the name: the listed integers, the boolean "checked", floats for "num_"
// and text for the rest. Names must match those used in FillProjectMaterialsDataset, because a
// column the table lacks is skipped there without an error.
void CreateProjectMaterialsFields(TMemTable& table) {
  constexpr int kTextSize = 255;
  const QStringList fields = {
      "orma_id",       "section_id",     "layer_id",   "GUID",      "Name",       "color",    "checked",
      "category",      "imp1",           "imp2",       "imp3",      "imp4",       "num_imp1", "num_imp2",
      "num_imp3",      "num_imp4",       "area",       "thickness", "massFinish", "weight",   "num_area",
      "num_thickness", "num_massFinish", "num_weight", "Structure", "matname"};
  for (const QString& f : fields) {
    TFieldType type = TFieldType::String;
    if (f == "section_id" || f == "layer_id" || f == "color" || f == "category" || f == "Structure")
      type = TFieldType::Integer;
    else if (f == "checked")
      type = TFieldType::Boolean;
    else if (f.startsWith("num_"))
      type = TFieldType::Float;
    table.addFieldDef(f, type, type == TFieldType::String ? kTextSize : 0);
  }
}

void FillProjectMaterialsDataset(TMemTable& table, const TLCAElement& element, const TLCAPrefs& prefs,
                                 TTranslater* translater, double divisor) {
  if (!table.isActive()) table.open();
  // The ticks of the rows before the refill, first row of each id.
  std::map<QString, bool> ticks;
  // The ticks must be read before emptyTable discards the rows. emplace ignores an id already
  // present, which is why the first row of an id decides.
  const int idField = table.fieldIndex(QStringLiteral("orma_id"));
  const int checkedField = table.fieldIndex(QStringLiteral("checked"));
  if (idField >= 0 && checkedField >= 0)
    for (int r = 0; r < table.recordCount(); ++r)
      ticks.emplace(table.valueAt(r, idField).toString(), table.valueAt(r, checkedField).toBool());

  table.disableControls();
  table.emptyTable();
  // Drops the sort left from earlier use, so the refilled table starts in section and layer order.
  table.sortOn(QString());
  const QChar dec = LocaleDecimalSeparator();
  const auto quantity = [&](double v) { return FormatFloatPattern(kQuantityPattern, v, dec); };
  // Runs on across the sections and picks the palette colour: with sections of 3 and 2 materials
  // the second one starts at index 3, not at 0.
  int counter = 0;
  for (int j = 0; j < element.sections.size(); ++j) {
    const TLCASection& s = element.sections[j];
    for (int i = 0; i < s.materials.size(); ++i) {
      const TLCAMaterial& m = s.materials[i];
      table.append();
      setIfPresent(table, QStringLiteral("orma_id"), m.id);
      // Sections are numbered from 1, as in the displayed name, whereas layers and categories
      // count from 0.
      setIfPresent(table, QStringLiteral("section_id"), j + 1);
      setIfPresent(table, QStringLiteral("layer_id"), i);
      setIfPresent(table, QStringLiteral("category"), i);
      // Without a translater "Name" is not written at all; "matname" still holds the plain
      // material name.
      if (translater) {
        const QString material = m.output.returnCode == lca_ok || m.output.returnCode == lca_matNotLinked
                                     ? m.input.name
                                     : translater->Translate(QStringLiteral("MatNoLongerAvailable"),
                                                             QStringLiteral("Plus disponible"));
        setIfPresent(table, QStringLiteral("Name"),
                     translater->Translate(QStringLiteral("Section"), QStringLiteral("Section")) + u' ' +
                         QString::number(j + 1) + QStringLiteral(" - ") + material);
      }
      setIfPresent(table, QStringLiteral("matname"), m.input.name);
      setIfPresent(table, QStringLiteral("GUID"), GUIDToString(m.input.guid));
      setIfPresent(table, QStringLiteral("color"), LCAPaletteColor(prefs, counter));
      setIfPresent(table, QStringLiteral("Structure"), int(m.input.structure));
      // A material entered by mass has no meaningful area or thickness to show, so those texts are
      // "-"; the numeric columns still receive the stored values.
      const bool byMass = m.input.mass != 0;
      setIfPresent(table, QStringLiteral("area"), byMass ? QStringLiteral("-") : quantity(m.info.area));
      setIfPresent(table, QStringLiteral("thickness"),
                   byMass ? QStringLiteral("-") : quantity(m.input.thickness * kCentimetresPerMetre));
      setIfPresent(table, QStringLiteral("massFinish"), quantity(m.info.massFinish));
      setIfPresent(table, QStringLiteral("num_area"), m.info.area);
      // The numeric column stays in metres while the text is in centimetres: 0.18 here, "18" in
      // "thickness".
      setIfPresent(table, QStringLiteral("num_thickness"), m.input.thickness);
      setIfPresent(table, QStringLiteral("num_weight"), m.input.mass);
      setIfPresent(table, QStringLiteral("num_massFinish"), m.info.massFinish);
      // An id not present before the refill starts ticked.
      const auto tick = ticks.find(m.id);
      setIfPresent(table, QStringLiteral("checked"), tick == ticks.end() ? true : tick->second);
      // A divisor below 1, 0 included, counts as 1. The impacts are already divided here, hence
      // the 1 handed on.
      WriteImpactColumns(table, QStringLiteral("imp"),
                         DivideImpacts(m.output.impTotal, std::max(divisor, 1.0)), 1);
      table.post();
      ++counter;
    }
  }
  table.first();
  table.enableControls();
}

// Ticks the n rows with the largest (or, when not descending, smallest) impact k and unticks the
// others. Values 5, 9, 7 with n = 2, descending, tick the rows of 9 and 7. With n at or above the
// row count every row is ticked.
void CheckTopImpactRows(TMemTable& table, bool descending, int n, TIndPos k) {
  if (!table.isActive()) table.open();
  const int valueField = table.fieldIndex("num_imp" + QString::number(k));
  const int idField = table.fieldIndex(QStringLiteral("orma_id"));
  const int checkedField = table.fieldIndex(QStringLiteral("checked"));
  if (valueField < 0 || idField < 0 || checkedField < 0) return;
  // The rows in the order of the impact (stable: ties keep the table's order; empty cells count as 0).
  std::vector<int> order(size_t(table.recordCount()));
  for (size_t r = 0; r < order.size(); ++r) order[r] = int(r);
  std::vector<double> values(order.size());
  for (size_t r = 0; r < order.size(); ++r) values[r] = table.valueAt(int(r), valueField).toDouble();
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return descending ? values[size_t(a)] > values[size_t(b)] : values[size_t(a)] < values[size_t(b)];
  });
  // All decisions are made and stored by id before the first edit, so the row numbers in order are
  // no longer needed once the table changes.
  std::vector<std::pair<QString, bool>> decisions;
  const bool uncheckRest = int(order.size()) >= n + 1;
  for (size_t i = 0; i < order.size(); ++i) {
    const bool top = int(i) < n;
    if (top || uncheckRest) decisions.emplace_back(table.valueAt(order[i], idField).toString(), top);
  }
  table.disableControls();
  for (const auto& [id, check] : decisions) {
    if (!table.locate(QStringLiteral("orma_id"), id)) continue;
    table.edit();
    table.setValue(checkedField, check);
    table.post();
  }
  table.first();
  table.enableControls();
}

void CheckAllRows(TMemTable& table) {
  setAllChecked(table, true);
}

void UncheckAllRows(TMemTable& table) {
  setAllChecked(table, false);
}

// Each successful call reverses the direction, also when the column differs from the previous one.
// Columns in neither set are ignored.
void SortTableByColumn(TMemTable& table, int columnIndex, const QString& fieldName,
                       const TGridColumnSet& fieldCols, const TGridColumnSet& derivedCols) {
  if (!table.isActive()) table.open();
  // The range is checked first, so that test is not called with an index outside the set.
  const bool inRange = columnIndex >= 0 && columnIndex < int(TGridColumnSet().size());
  const bool isField = inRange && fieldCols.test(size_t(columnIndex));
  const bool isDerived = inRange && derivedCols.test(size_t(columnIndex));
  QString sortField = isField ? fieldName : QString();
  // A derived column shows text, which would sort "10" before "9", so its number is preferred:
  // "area" sorts by "num_area". Failing that, "_str" is removed from the name, so "cost_str" sorts
  // by "cost".
  if (!table.hasField(sortField) && isDerived) {
    sortField = "num_" + fieldName;
    if (!table.hasField(sortField)) {
      sortField = fieldName;
      const int at = sortField.indexOf(QLatin1String("_str"));
      if (at >= 0) sortField.remove(at, 4);
    }
  }
  if (sortField.isEmpty() || !table.hasField(sortField)) return;
  table.disableControls();
  // Flips only the descending bit and keeps the other sort options.
  table.sortOn(sortField, table.sortOptions() ^ soDescending);
  table.enableControls();
}

void SortTableByFields(TMemTable& table, const QString& fieldNames) {
  table.disableControls();
  if (!table.isActive()) table.open();
  // Reverses the direction like SortTableByColumn, but passes no other option on.
  const TSortOptions options = (table.sortOptions() & soDescending) ? 0u : unsigned(soDescending);
  try {
    table.sortOn(fieldNames, options);
  } catch (...) {
    // The controls are enabled again before the exception goes on; otherwise the table's views
    // would stay frozen.
    table.enableControls();
    throw;
  }
  table.enableControls();
}

void ResetTableView(TMemTable& table) {
  table.setFiltered(false);
  table.setFilterText(QString());
  table.sortOn(QString());
  if (table.isActive()) table.first();
}

// ---------------------------------------------------------------------------------------------------------
// Exports

QString GridExportExtension(TGridExportFormat format) {
  switch (format) {
    case TGridExportFormat::HTML:
      return QStringLiteral("html");
    case TGridExportFormat::XML:
      return QStringLiteral("xml");
    default:
      return QStringLiteral("csv");
  }
}

QString GridExportFileName(const QString& name, TGridExportFormat format) {
  const QString ext = u'.' + GridExportExtension(format);
  // The comparison ignores case, so "list.CSV" stays as it is, while "list.xml" exported as CSV
  // becomes "list.xml.csv".
  return name.endsWith(ext, Qt::CaseInsensitive) ? name : name + ext;
}

QString CSVCell(const QString& text) {
  static const QString special = QStringLiteral(";, \"\r\n\t");
  // Runs before the search for special characters, so that the quoting is decided on the final
  // text. Inner quotes are doubled: 5" pipe becomes "5"" pipe".
  QString t = CSVFormulaSafe(text);
  const bool quote = std::any_of(t.begin(), t.end(), [](QChar c) { return special.contains(c); });
  if (!quote) return t;
  return u'"' + t.replace(u'"', QLatin1String("\"\"")) + u'"';
}

QString GridExportCSVText(const TGridExportData& data) {
  QString out;
  // Every line ends with CR LF, the last one too. Empty captions give no header line, and rows are
  // not padded to the number of captions.
  const auto line = [&](const QStringList& cells) {
    QStringList quoted;
    for (const QString& c : cells) quoted << CSVCell(c);
    out += quoted.join(u';') + kCRLF;
  };
  if (!data.captions.isEmpty()) line(data.captions);
  for (const QStringList& r : data.rows) line(r);
  return out;
}

QString GridExportHTMLText(const TGridExportData& data) {
  QString out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.writeDTD(QStringLiteral("<!DOCTYPE html>"));
  w.writeStartElement(QStringLiteral("html"));
  // Must follow the start of html directly, so that the namespace is attached to that element.
  w.writeDefaultNamespace(QStringLiteral("http://www.w3.org/1999/xhtml"));
  w.writeStartElement(QStringLiteral("head"));
  w.writeEmptyElement(QStringLiteral("meta"));
  // Has to agree with the encoding SaveGridExport uses for the file.
  w.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
  w.writeTextElement(QStringLiteral("title"), xmlSafe(data.title));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("body"));
  w.writeStartElement(QStringLiteral("table"));
  w.writeAttribute(QStringLiteral("border"), QStringLiteral("1"));
  if (!data.captions.isEmpty()) {
    w.writeStartElement(QStringLiteral("thead"));
    w.writeStartElement(QStringLiteral("tr"));
    writeCellElements(w, "th", data.captions);
    w.writeEndElement();
    w.writeEndElement();
  }
  w.writeStartElement(QStringLiteral("tbody"));
  for (const QStringList& r : data.rows) {
    w.writeStartElement(QStringLiteral("tr"));
    writeCellElements(w, "td", r);
    w.writeEndElement();
  }
  // Closes all elements still open: tbody, table, body and html.
  w.writeEndDocument();
  return out;
}

QString GridExportXMLText(const TGridExportData& data) {
  QString out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("grid"));
  w.writeAttribute(QStringLiteral("title"), xmlSafe(data.title));
  w.writeStartElement(QStringLiteral("columns"));
  // Cells carry no column name, so a reader matches them to the columns by position. The columns
  // element is written even without captions.
  writeCellElements(w, "column", data.captions);
  w.writeEndElement();
  for (const QStringList& r : data.rows) {
    w.writeStartElement(QStringLiteral("row"));
    writeCellElements(w, "cell", r);
    w.writeEndElement();
  }
  w.writeEndDocument();
  return out;
}

void SaveGridExport(const TGridExportData& data, const QString& fileName, TGridExportFormat format) {
  // The texts are saved as UTF-8 in all three cases, which the charset in the HTML head relies on.
  // A value outside the three formats writes nothing.
  switch (format) {
    case TGridExportFormat::CSV:
      SaveTextToFile(fileName, GridExportCSVText(data), TTextEncoding::UTF8, true);
      break;
    case TGridExportFormat::HTML:
      SaveTextToFile(fileName, GridExportHTMLText(data), TTextEncoding::UTF8, false);
      break;
    case TGridExportFormat::XML:
      SaveTextToFile(fileName, GridExportXMLText(data), TTextEncoding::UTF8, false);
      break;
  }
}
