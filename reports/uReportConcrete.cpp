/*
 * Builds the printed sheet of a concrete recipe and fills it with figures. The constructor lays
 * out the bands once, with bracketed texts such as [density] standing for values; Fill later
 * rewrites the inventory rows and sets the variables those texts name. ConcreteReportPairs
 * prepares the recipe's part as key=value lines, in the form Fill takes as its pairs. Layout,
 * pairs and Fill are tied together only by these names, so a name changed in one place has to be
 * changed in the others.
 */
#include "uReportConcrete.h"

#include <cmath>

#include "uLCAConcrete.h"
#include "uProgramLogo.h"
#include "uTharmelServices.h"

namespace {

// Below this magnitude an impact value is written in exponent notation.
constexpr double kExponentBelow = 0.01;
constexpr double kConcretePerCent = 100;
constexpr int kSteelKgDecimals = 1;
constexpr int kSteelPercentDecimals = 2;
constexpr int kDensityDecimals = 2;

// Layout, millimetres.
constexpr double kConcreteRow = 5;
constexpr double kConcreteLabelWidth = 82;
constexpr double kValueWidth = 36;
constexpr double kConcreteSmallFont = 8;
constexpr double kConcreteTitleFont = 14;

// Decimals of the sixteen impact variables: per m³, and per kg (manufacture, elimination, total).
struct TImpactColumn {
  // Joined with a suffix to name a variable: "GWP" and "_tot_Kg" give GWP_tot_Kg. Fill sets these
  // names and build prints them.
  const char* prefix;          // variable names begin with it
  double TLCAImpact::*value;   // the impact value it shows
  int decimalsM3, decimalsKg;  // rounding
  const char* caption;         // column head
};
// The order here is the order of the columns in the impact table. build divides the width by a
// fixed 4, so another entry also needs that divisor changed.
const TImpactColumn kImpactColumns[] = {
    {"NRE", &TLCAImpact::CEDnre, 1, 3, "NRE [kWh]"},
    {"GWP", &TLCAImpact::GWP, 2, 4, "GWP [kgCO2-eq]"},
    {"UBP", &TLCAImpact::UBP, 0, 1, "UBP [UBP]"},
    {"CED", &TLCAImpact::CEDtot, 1, 3, "CED [kWh]"},
};

// Same locale without thousands separators, so 1234.5 prints as 1234.5 or 1234,5. setNumberOptions
// replaces any number options the locale carried before.
QLocale plainLocale(const QLocale& locale) {
  QLocale l = locale;
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l;
}

QString concreteNumberText(double value, const QLocale& locale) {
  return plainLocale(locale).toString(value, 'f', QLocale::FloatingPointShortest);
}

// A column that does not exist or an empty table gives 0, so a recipe lacking some field still
// yields its full set of lines.
double recipeNumber(const TMemTable& t, const QString& column) {
  const int f = t.fieldIndex(column);
  return f >= 0 && t.recordCount() > 0 ? t.value(f).toDouble() : 0;
}

// Mantissa with `decimals` digits after the point and exponent, for a value other than 0.
QString exponentText(double value, int decimals, bool trimZeros, const QLocale& locale) {
  // For 0.00123 the logarithm is about -2.91; its floor, -3, is the exponent and 1.23 the
  // mantissa, giving "1.23E-3" with two decimals. Zero has no logarithm, so it skips this step and
  // comes out as "0.00E+0", or "0E+0" when trimmed.
  int exponent = 0;
  double mantissa = 0;
  if (value != 0) {
    exponent = int(std::floor(std::log10(std::fabs(value))));
    mantissa = value / std::pow(10.0, exponent);
    const double scale = std::pow(10.0, decimals);
    mantissa = std::round(mantissa * scale) / scale;
    if (std::fabs(mantissa) >= 10) {  // 9.999 rounds up to 10.00
      mantissa /= 10;
      ++exponent;
    }
  }
  QString m = plainLocale(locale).toString(mantissa, 'f', decimals);
  // With no decimals there is no point to stop at, and trimming would eat digits of the number
  // itself, hence the test on decimals.
  if (trimZeros && decimals > 0) {
    while (m.endsWith(u'0')) m.chop(1);
    if (m.endsWith(locale.decimalPoint())) m.chop(locale.decimalPoint().size());
  }
  return m + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
         QString::number(std::abs(exponent));
}

// Places a one-line cell at the top of the band and returns it, so callers can move it down or
// restyle it through the reference. moveTop keeps the height.
TReportObject& concreteCell(TReportBand& band, const QString& name, double x, double w, const QString& text,
                            int align = Qt::AlignLeft | Qt::AlignVCenter) {
  TReportObject& o = band.addText(name, {x, 0, w, kConcreteRow}, text);
  o.align = align;
  o.wordWrap = false;
  return o;
}

}  // namespace

QString FormatReportImpactValue(double value, const QLocale& locale) {
  constexpr int kExponentDecimals = 2;
  constexpr int kPlainDecimals = 3;
  // Zero falls under the limit too and prints as "0E+0"; 0.0012 prints as "1.2E-3".
  if (std::fabs(value) < kExponentBelow) return exponentText(value, kExponentDecimals, true, locale);
  // Three decimals are always written, so the trimming of zeros stops at the decimal point at the
  // latest: 12.500 becomes 12.5, and 100.000 becomes 100, not 1.
  QString s = plainLocale(locale).toString(value, 'f', kPlainDecimals);
  while (s.endsWith(u'0')) s.chop(1);
  if (s.endsWith(locale.decimalPoint())) s.chop(locale.decimalPoint().size());
  return s;
}

QString FormatReportExponent3(double value, const QLocale& locale) {
  constexpr int kDecimals = 2;  // three significant digits
  return exponentText(value, kDecimals, false, locale);
}

// Gives the lines that Fill can turn into report variables. Numbers become text here in the given
// locale, so it should match the report's own, or decimal signs will differ within a page.
QStringList ConcreteReportPairs(const TMemTable& recipes, const QString& cementText, const QLocale& locale) {
  QStringList lines;
  const auto add = [&](const QString& key, double value) {
    lines << key + u'=' + concreteNumberText(value, locale);
  };
  lines << QStringLiteral("cementType=") + cementText;
  // Nonzero means the recipe holds its steel as a percentage by volume, otherwise as kg per m³.
  // The figure held passes through unrounded and the other is derived from it and rounded: 1 % is
  // a hundredth of ConcreteSteelDensity in kg.
  if (int(recipeNumber(recipes, QStringLiteral("steelunit"))) != 0) {
    const double percent = recipeNumber(recipes, QStringLiteral("steelPercentVol"));
    add(QStringLiteral("reinforcingSteel"),
        double(RoundToDigits(percent / kConcretePerCent * ConcreteSteelDensity, kSteelKgDecimals)));
    add(QStringLiteral("reinforcingSteelPercent"), percent);
  } else {
    const double kg = recipeNumber(recipes, QStringLiteral("steelKgM3"));
    add(QStringLiteral("reinforcingSteel"), kg);
    add(QStringLiteral("reinforcingSteelPercent"),
        double(RoundToDigits(kg / ConcreteSteelDensity * kConcretePerCent, kSteelPercentDecimals)));
  }
  for (const TConcreteConstituent& c : ConcreteConstituents())
    add(c.reportKey + QStringLiteral("Q"), recipeNumber(recipes, c.name));
  // Column names are matched without regard to case ("lorry_recC" is "lorry_RecC").
  for (const QString& prefix : {QStringLiteral("lorry_"), QStringLiteral("train_")}) {
    const QString suffix = prefix == QLatin1String("lorry_") ? QStringLiteral("TL") : QStringLiteral("TT");
    for (const TConcreteConstituent& c : ConcreteConstituents()) {
      // Water gets no transport variables; build prints a fixed 0 in those cells instead.
      if (c.name == QLatin1String("water")) continue;
      add(c.reportKey + suffix, recipeNumber(recipes, prefix + c.name));
    }
  }
  return lines;
}

TConcreteReport::TConcreteReport() {
  // Field order matters: Fill appends its records by position, so a new field needs its value at
  // the same place there. The impact columns are text because Fill formats them itself.
  FInventory.addFieldDef(QStringLiteral("name"), TFieldType::String, 255);
  FInventory.addFieldDef(QStringLiteral("quantity"), TFieldType::Float);
  for (const char* f : {"unit", "ubp", "ced", "nre", "gwp", "cbio"})
    FInventory.addFieldDef(QString::fromLatin1(f), TFieldType::String, 20);
  FInventory.open();
  // build hands the address of FInventory to the report's data source, so Fill empties and refills
  // this same table rather than replacing it.
  build();
}

// Needs the report to exist, so build calls it, with empty texts, only after creating it. The
// variable names are those used in the page header.
void TConcreteReport::SetApplication(const QString& nameVersion, const QString& owner) {
  FReport->setVariable(QStringLiteral("ApplicationNameVersion"), nameVersion);
  FReport->setVariable(QStringLiteral("ApplicationOwner"), owner);
}

// impElim is taken per kilogram while inv.impact is per cubic metre, so only the latter is divided
// by the density before the two are added.
void TConcreteReport::Fill(const TLCAInventory& inv, const TLCAImpact& impElim, const QStringList& pairs) {
  const QLocale& loc = FReport->locale;
  FInventory.emptyTable();
  // Impacts become text in the report's locale as it is now; a locale set later does not reach
  // rows already filled.
  const auto appendRow = [&](const TLCAEntry& e) {
    FInventory.appendRecord(
        {e.name, e.quantity, e.kbob_unit, FormatReportImpactValue(e.kbob_data.UBP, loc),
         FormatReportImpactValue(e.kbob_data.CEDtot, loc), FormatReportImpactValue(e.kbob_data.CEDnre, loc),
         FormatReportImpactValue(e.kbob_data.GWP, loc), FormatReportExponent3(e.kbob_data.Cbio, loc)});
  };
  // Only one level of sub-entries is listed, each right below its entry.
  for (const TLCAEntry& e : inv.entries) {
    appendRow(e);
    for (const TLCAEntry& sub : e.subdata) appendRow(sub);
  }
  FInventory.first();

  FReport->setVariable(QStringLiteral("concreteName"), inv.name);
  FReport->setVariable(QStringLiteral("density"),
                       concreteNumberText(double(RoundToDigits(inv.density, kDensityDecimals)), loc));
  const double rho = inv.density;
  for (const TImpactColumn& c : kImpactColumns) {
    const QString p = QString::fromLatin1(c.prefix);
    const double perM3 = inv.impact.*c.value;
    const double elim = impElim.*c.value;
    FReport->setVariable(p + QStringLiteral("_manuf_M3"), double(RoundToDigits(perM3, c.decimalsM3)));
    FReport->setVariable(p + QStringLiteral("_elim_Kg"), double(RoundToDigits(elim, c.decimalsKg)));
    // With 240 per m³ and a density of 2400 the value is 0.1 per kg; with elimination at 0.01 the
    // total is 0.11. The total is rounded from the unrounded sum, so its last digit may differ
    // from the sum of the two printed figures. The other branch sets empty texts, which replace
    // the numbers of an earlier fill.
    if (rho > 0) {
      const double perKg = perM3 / rho;
      FReport->setVariable(p + QStringLiteral("_manuf_Kg"), double(RoundToDigits(perKg, c.decimalsKg)));
      FReport->setVariable(p + QStringLiteral("_tot_Kg"), double(RoundToDigits(perKg + elim, c.decimalsKg)));
    } else {
      // Without mass there is no value per kilogram.
      FReport->setVariable(p + QStringLiteral("_manuf_Kg"), QString());
      FReport->setVariable(p + QStringLiteral("_tot_Kg"), QString());
    }
  }
  for (const QString& line : pairs) {
    // Cuts at the first equals sign, so a value may itself contain one: "cementType=A=B" sets A=B.
    // Lines without the sign or with nothing before it are passed over.
    const int eq = line.indexOf(u'=');
    if (eq <= 0) continue;
    FReport->setVariable(line.left(eq), line.mid(eq + 1));
  }
}

// Lays out the page without any data. Bracketed texts such as [concreteName] only name report
// variables, so the layout can be built before Fill provides their values. Lengths are in
// millimetres, and a cell's position counts from the top left of its band.
void TConcreteReport::build() {
  FReport = std::make_unique<TReport>(QStringLiteral("frConcrete"));
  TReport& r = *FReport;
  auto* inventory =
      r.addSource(std::make_unique<TReportTableSource>(QStringLiteral("mtReportInventory"), &FInventory));
  SetApplication(QString(), QString());
  TReportPage& pg = r.addPage(QStringLiteral("Page1"));

  // Page header: the program's logo, program, owner and print date.
  TReportBand& head = pg.pageHeader(2 * kConcreteRow + 2);
  const double logo = 2 * kConcreteRow;
  TReportObject& appLogo = head.addPicture(QStringLiteral("appLogo0"), {0, 0, logo, logo});
  appLogo.draw = [](QPainter& p, const QRectF& target, const TReportContext&) {
    PaintProgramLogo(p, target);
  };
  concreteCell(head, QStringLiteral("meAppName"), logo + 2, A4BodyWidthMm / 2 - logo - 2,
               QStringLiteral("[ApplicationNameVersion]"));
  head.addText(QStringLiteral("meOwner"),
               {logo + 2, kConcreteRow, A4BodyWidthMm / 2 - logo - 2, kConcreteRow},
               QStringLiteral("[ApplicationOwner]"));
  concreteCell(head, QStringLiteral("meDate"), A4BodyWidthMm / 2, A4BodyWidthMm / 2, QStringLiteral("[DATE]"),
               Qt::AlignRight | Qt::AlignVCenter);
  head.addLine(QStringLiteral("liHead"),
               QLineF(0, 2 * kConcreteRow + 1, A4BodyWidthMm, 2 * kConcreteRow + 1));

  // Title.
  TReportBand& title = pg.addBand(QStringLiteral("baTitle"), 3 * kConcreteRow, TReportBandKind::Title);
  TReportObject& name =
      title.addText(QStringLiteral("meConcreteName"), {0, 0, A4BodyWidthMm, 2 * kConcreteRow},
                    QStringLiteral("[concreteName]"));
  name.font.setPointSizeF(kConcreteTitleFont);
  name.font.setBold(true);
  concreteCell(title, QStringLiteral("Me__ConcreteRecipe"), 0, A4BodyWidthMm,
               QStringLiteral("Recette de béton"))
      .rect.moveTop(2 * kConcreteRow);

  // Composition: quantity, lorry and train distance of each constituent.
  const double colQ = kConcreteLabelWidth, colL = colQ + kValueWidth, colT = colL + kValueWidth;
  const auto right = Qt::AlignRight | Qt::AlignVCenter;
  TReportBand& compHead = pg.addBand(QStringLiteral("baCompositionHead"), 2 * kConcreteRow + 1);
  concreteCell(compHead, QStringLiteral("Me__QuantityM3"), colQ, kValueWidth,
               QStringLiteral("Quantité par m³"), right);
  concreteCell(compHead, QStringLiteral("Me__TransportLorry"), colL, kValueWidth,
               QStringLiteral("Transport en camion [km]"), right);
  concreteCell(compHead, QStringLiteral("Me__TransportTrain"), colT, kValueWidth,
               QStringLiteral("Transport en train [km]"), right);
  // concreteCell makes single-line cells, so the three heads are raised afterwards to two rows and
  // aligned to the bottom, where they stand just above the values.
  for (TReportObject* o : {compHead.object("Me__QuantityM3"), compHead.object("Me__TransportLorry"),
                           compHead.object("Me__TransportTrain")}) {
    // Column heads take two lines where one is too narrow.
    o->font.setBold(true);
    o->wordWrap = true;
    o->rect.setHeight(2 * kConcreteRow);
    o->align = Qt::AlignRight | Qt::AlignBottom;
  }
  struct Row {
    const char* object;
    const char* label;
    const char* key;
  };
  // A key is joined with Q, TL and TT to name the variables: sand prints [sandQ], [sandTL] and
  // [sandTT]. It has to equal the reportKey of a constituent, from which ConcreteReportPairs makes
  // the same names.
  const Row rows[] = {
      {"Me__GravelRound", "Gravier naturel, rond", "gravelRound"},
      {"Me__GravelCrushed", "Gravier naturel, concassé", "gravelCrushed"},
      {"Me__Sand", "Sable", "sand"},
      {"Me__RecycledConcrete", "Aggregats recyclés, béton", "rcc"},
      {"Me__RecycledMixed", "Aggregats recyclés, mixtes", "rcm"},
      {"Me__CementType", "Ciment ([cementType])", "cement"},
      {"Me__FlyAsh", "Cendres volantes", "flyAsh"},
      {"Me__Water", "Eau", "water"},
      {"Me__Reducer", "Adjuvants reducteurs d'eau, superplastifiants", "reducer"},
      {"Me__OtherAdd", "Autres adjuvants", "otherAdj"},
  };
  for (const Row& row : rows) {
    const QString key = QString::fromLatin1(row.key);
    TReportBand& b = pg.addBand(QStringLiteral("baComp_") + key, kConcreteRow);
    concreteCell(b, QString::fromLatin1(row.object), 0, kConcreteLabelWidth, QString::fromUtf8(row.label));
    concreteCell(b, QStringLiteral("me") + key + QStringLiteral("Q"), colQ, kValueWidth,
                 QStringLiteral("[%1Q]").arg(key), right);
    const bool water = key == QLatin1String("water");  // water travels with nothing
    concreteCell(b, QStringLiteral("me") + key + QStringLiteral("TL"), colL, kValueWidth,
                 water ? QStringLiteral("0") : QStringLiteral("[%1TL]").arg(key), right);
    concreteCell(b, QStringLiteral("me") + key + QStringLiteral("TT"), colT, kValueWidth,
                 water ? QStringLiteral("0") : QStringLiteral("[%1TT]").arg(key), right);
  }

  // Steel and density.
  TReportBand& steel = pg.addBand(QStringLiteral("baSteel"), 2 * kConcreteRow + 2);
  concreteCell(steel, QStringLiteral("Me__ReinforcingSteel"), 0, kConcreteLabelWidth,
               QStringLiteral("Acier d'armature :"))
      .rect.moveTop(2);
  concreteCell(steel, QStringLiteral("meSteel"), colQ, 2 * kValueWidth,
               QStringLiteral("[reinforcingSteel] kg/m³ ([reinforcingSteelPercent] %)"))
      .rect.moveTop(2);
  concreteCell(steel, QStringLiteral("Me__GlobalDensity"), 0, kConcreteLabelWidth,
               QStringLiteral("Masse volumique globale :"))
      .rect.moveTop(kConcreteRow + 2);
  concreteCell(steel, QStringLiteral("meDensity"), colQ, 2 * kValueWidth, QStringLiteral("[density] [kg/m³]"))
      .rect.moveTop(kConcreteRow + 2);

  // Impacts per m³ and per kg.
  constexpr double kImpactWidth = (A4BodyWidthMm - kConcreteLabelWidth) / 4;
  TReportBand& impHead = pg.addBand(QStringLiteral("baImpactHead"), 2 * kConcreteRow + 4);
  for (size_t i = 0; i < std::size(kImpactColumns); ++i) {
    TReportObject& o =
        concreteCell(impHead, QStringLiteral("meHead") + QString::fromLatin1(kImpactColumns[i].prefix),
                     kConcreteLabelWidth + i * kImpactWidth, kImpactWidth,
                     QString::fromLatin1(kImpactColumns[i].caption), right);
    o.rect.moveTop(4);
    o.rect.setHeight(2 * kConcreteRow);
    o.wordWrap = true;
    o.align = Qt::AlignRight | Qt::AlignBottom;
    o.font.setBold(true);
  }
  struct ImpactRow {
    const char* object;
    const char* label;
    // Must match a suffix set in Fill, as prefix and suffix together form the variable name.
    const char* suffix;
    bool perM3;
  };
  const ImpactRow impactRows[] = {
      {"Me__ManufM3", "Fabrication, par m³", "_manuf_M3", true},
      {"Me__ManufKg", "Fabrication, par kg", "_manuf_Kg", false},
      {"Me__ElimKg", "Elimination, par kg", "_elim_Kg", false},
      {"Me__TotalKg", "Total, par kg", "_tot_Kg", false},
  };
  for (const ImpactRow& row : impactRows) {
    const QString suffix = QString::fromLatin1(row.suffix);
    TReportBand& b = pg.addBand(QStringLiteral("baImpact") + suffix, kConcreteRow);
    concreteCell(b, QString::fromLatin1(row.object), 0, kConcreteLabelWidth, QString::fromUtf8(row.label));
    for (size_t i = 0; i < std::size(kImpactColumns); ++i) {
      const TImpactColumn& c = kImpactColumns[i];
      TReportObject& o =
          concreteCell(b, QStringLiteral("me") + QString::fromLatin1(c.prefix) + suffix,
                       kConcreteLabelWidth + i * kImpactWidth, kImpactWidth,
                       QStringLiteral("[%1%2]").arg(QString::fromLatin1(c.prefix), suffix), right);
      // Same decimals as Fill rounds to, so a GWP shows two per m³ and four per kg.
      o.decimals = row.perM3 ? c.decimalsM3 : c.decimalsKg;
    }
    if (suffix == QLatin1String("_elim_Kg")) {
      TReportBand& note = b.addChild(QStringLiteral("baElimNote"), kConcreteRow);
      TReportObject& n = concreteCell(note, QStringLiteral("Me__ElimNote"), 0, A4BodyWidthMm,
                                      QStringLiteral("KBOB #91.061 -  Élimination, béton "));
      n.font.setPointSizeF(kConcreteSmallFont);
      n.font.setItalic(true);
    }
  }

  // Inventory of 1 m³: one row per entry and sub-entry with its per-unit data.
  constexpr double kInvName = 80, kInvQ = 22, kInvUnit = 12,
                   kInvValue = (A4BodyWidthMm - kInvName - kInvQ - kInvUnit) / 4;
  TReportBand& inv = pg.addData(QStringLiteral("baInventory"), inventory, kConcreteRow);
  // The head is 15 mm high: its title runs from 2.5 to 7.5 mm and the column heads from 10 to 15
  // mm.
  TReportBand& invHead = inv.addHeader(QStringLiteral("baInventoryHead"), 3 * kConcreteRow);
  TReportObject& invTitle = concreteCell(invHead, QStringLiteral("Me__Inventory"), 0, A4BodyWidthMm,
                                         QStringLiteral("Inventaire pour 1 m³"));
  invTitle.rect.moveTop(kConcreteRow / 2);
  invTitle.font.setBold(true);
  const auto headCell = [&](const char* obj, double x, double w, const char* text, int align) {
    TReportObject& o = concreteCell(invHead, QString::fromLatin1(obj), x, w, QString::fromUtf8(text), align);
    o.rect.moveTop(2 * kConcreteRow);
    o.font.setBold(true);
  };
  double x = 0;
  headCell("Me__UVEKData", x, kInvName, "Donnée UVEK", Qt::AlignLeft | Qt::AlignVCenter);
  // x is moved inside the argument, so each call starts where the previous column ended: 0, 80,
  // 102, then 114 mm for the first value column.
  headCell("Me__InvQuantity", x += kInvName, kInvQ, "Quantité", right);
  headCell("Me__InvUnit", x += kInvQ, kInvUnit, "Unité", Qt::AlignHCenter | Qt::AlignVCenter);
  x += kInvUnit;
  // Same order as the field list of the data row further down; a change in only one of them puts
  // values under the wrong head.
  for (const char* h : {"NRE", "CED", "GWP", "UBP"}) {
    headCell((QByteArray("meInvHead") + h).constData(), x, kInvValue, h, right);
    x += kInvValue;
  }
  inv.reprintHeader = true;
  x = 0;
  concreteCell(inv, QStringLiteral("meInvName"), x, kInvName, QStringLiteral("[mtReportInventory.name]"))
      .font.setPointSizeF(kConcreteSmallFont);
  TReportObject& q = concreteCell(inv, QStringLiteral("meInvQuantity"), x += kInvName, kInvQ,
                                  QStringLiteral("[mtReportInventory.quantity]"), right);
  q.font.setPointSizeF(kConcreteSmallFont);
  concreteCell(inv, QStringLiteral("meInvUnit"), x += kInvQ, kInvUnit,
               QStringLiteral("[mtReportInventory.unit]"), Qt::AlignHCenter | Qt::AlignVCenter)
      .font.setPointSizeF(kConcreteSmallFont);
  x += kInvUnit;
  for (const char* f : {"nre", "ced", "gwp", "ubp"}) {
    concreteCell(inv, QStringLiteral("meInv_") + QString::fromLatin1(f), x, kInvValue,
                 QStringLiteral("[mtReportInventory.%1]").arg(QString::fromLatin1(f)), right)
        .font.setPointSizeF(kConcreteSmallFont);
    x += kInvValue;
  }
}
