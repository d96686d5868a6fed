/*
 * Lays out two printable reports, a building material rating and a sheet of norm information, and
 * loads the first with calculation results. The constructor declares the columns of the element
 * table, then builds both layouts once. Fill later replaces the table rows and the report
 * variables without touching the layout. Cells pick these up at print time, through bracketed
 * names in their text or through callbacks that compute indexes, shares and rating marks. The
 * names used in Fill and in the layout therefore have to agree letter for letter.
 */
#include "uReportLenoz.h"
#include "uReportLayoutHelpers.h"

#include "uProgramLogo.h"
#include "uReportServices.h"
#include "uTharmelServices.h"

namespace {

constexpr int kColourCount = 6;
// Colours given to the element rows in turn; the seventh element starts again with the first.
const QColor kElementColours[kColourCount] = {QColor(146, 96, 55),   QColor(189, 129, 79),
                                              QColor(215, 179, 149), QColor(120, 240, 30),
                                              QColor(10, 108, 228),  QColor(0, 0, 192)};
const QColor kMarkFilled(72, 102, 63);
constexpr int kMarkCount = 3;
// Rating bands: element rows (windows, other elements), building totals, material total and operation.
constexpr double kWindowBand = 0.07, kElementBand = 0.25;
// Limits as factors of the reference value. The total band is lopsided: 15% above costs a mark,
// but it takes more than 35% below to gain one.
constexpr double kTotalUpper = 1.15, kTotalLower = 0.65;
constexpr double kPartUpper = 1.25, kPartLower = 0.75;
// Highest points per indicator. The first two are printed as fixed maxima, while the Ieco12
// maximum is shared out by element area.
constexpr double kIenvMaxPoints = 40, kIprimMaxPoints = 20, kIeco12MaxPoints = 40;
constexpr int kValidYears = 10, kValidDaysLess = 2;
constexpr int kIndexDecimals = 2, kPointsDecimals = 1;

// Layout, millimetres.
constexpr double kLenozRow = 5;
constexpr double kLenozFont = 8.5;
// With these widths the value columns start at 69, 93 and 117 mm and the marks at 143 mm. The
// three marks, 5 mm each with 1 mm between them, end at 160 mm.
constexpr double kColour = 4, kName = 64, kLenozValue = 24, kMark = 5;
constexpr double kColValue1 = kColour + 1 + kName, kColValue2 = kColValue1 + kLenozValue,
                 kColValue3 = kColValue2 + kLenozValue;
constexpr double kColMarks = kColValue3 + kLenozValue + 2;

// Takes the value first, whereas RoundedFloatToStr wants the decimals first. Report variables are
// stored as this text, so callbacks that calculate with them read the number back through
// lenozNumber.
QString num(long double value, int decimals) {
  return RoundedFloatToStr(decimals, value);
}

// Returns the object held by the band, so callers can go on to set its font, decimals or callback.
TReportObject& lenozCell(TReportBand& band, const QString& name, QRectF rect, const QString& text,
                         int align = Qt::AlignLeft | Qt::AlignVCenter) {
  return ReportTextCell(band, name, rect, text, align, kLenozFont);
}

// Table fields arrive as numbers, but report variables arrive as formatted text. QVariant reads
// text with a decimal point; text such as "1,25" fails there and is read with the default locale
// instead. Missing or unreadable values end up as 0, which the rating and index code treats as
// having no reference.
double lenozNumber(const QVariant& v) {
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (ok) return d;
  return QLocale().toDouble(v.toString());
}

// Three marks after the value and reference the callback reads (count 0: none shown).
void addMarks(TReportBand& band, const QString& prefix, double y,
              const std::function<int(const TReportContext&)>& marks) {
  // Object names are the prefix plus 1 to 3, and the text shown in their place gets the suffix
  // None, so a prefix must be used once per report.
  for (int i = 0; i < kMarkCount; ++i) {
    TReportObject& m = band.addRect(prefix + QString::number(i + 1),
                                    {kColMarks + i * (kMark + 1), y + 0.5, kMark, kLenozRow - 1});
    m.frame = FrameAll;
    m.lineWidth = 0.2;
    m.fill = Qt::white;
    // The callback runs when the band prints, long after this function has returned, so it holds
    // its own copies of the index and of the count function. A count of 2 fills marks 0 and 1 and
    // leaves the third white; a count of 0 hides all three.
    m.beforePrint = [i, marks](TReportObject& copy, const TReportContext& c) {
      const int n = marks(c);
      copy.visible = n > 0;
      copy.fill = i < n ? kMarkFilled : QColor(Qt::white);
    };
  }
  // Without reference: the mark "-" in place of the three.
  TReportObject& none = band.addText(prefix + QStringLiteral("None"),
                                     {kColMarks, y, 3 * (kMark + 1), kLenozRow}, QStringLiteral("-"));
  none.align = Qt::AlignHCenter | Qt::AlignVCenter;
  none.font.setPointSizeF(kLenozFont);
  // Visible exactly when the count is 0, the case in which the three marks hide themselves, so the
  // two never overlap.
  none.beforePrint = [marks](TReportObject& copy, const TReportContext& c) { copy.visible = marks(c) == 0; };
}

}  // namespace

// The variables of the norm sheet: info_norm is its title, and the other nine are the rows laid
// out in buildNorm. SetReportNorm goes through this list, so a new row needs its variable added
// here too.
const char* const LCANormInfoVariables[10] = {
    "info_norm",      "info_materials", "info_transport",   "info_energy",  "info_data",
    "info_indicator", "info_lifespan",  "info_replacement", "info_arearef", "info_quickcalc"};

// Lower values rate better: 3 marks below the lower limit, 1 above the upper, 2 in between and on
// either limit. With a reference of 100 and the total band, 120 gives 1, 100 gives 2 and 60 gives
// 3. The negated test also sends a NaN reference to 0, meaning no rating.
int LenozRatingMarks(double x, double r, double upper, double lower) {
  if (!(r > 0)) return 0;
  if (x > upper * r) return 1;
  if (x < lower * r) return 3;
  return 2;
}

// The band is symmetric and narrower for windows. For a reference of 10, a window changes its
// rating below 9.3 and above 10.7, any other element below 7.5 and above 12.5.
int LenozElementMarks(double x, double r, bool isWindow) {
  const double p = isWindow ? kWindowBand : kElementBand;
  return LenozRatingMarks(x, r, 1 + p, 1 - p);
}

// Years are added before the days are taken off, so the fifteenth of a month becomes the
// thirteenth of the same month ten years on. Qt moves 29 February to the 28th when the target year
// has no leap day.
QDate LenozDateValid(const QDate& lenozDate) {
  return lenozDate.addYears(kValidYears).addDays(-kValidDaysLess);
}

QColor LenozElementColour(int row) {
  // The double modulo keeps the position within 0..5 for negative rows as well: row 7 gives 1, and
  // row -1 gives 5 where a single modulo would give -1.
  return kElementColours[((row % kColourCount) + kColourCount) % kColourCount];
}

// Ratio of value to reference, with 0 in place of a division by zero.
double LenozIndex(double x, double r) {
  return r == 0 ? 0 : x / r;
}

// The order of the field definitions is a contract with Fill, whose appendRecord call passes its
// thirteen values by position. The table is opened before build() hands its address to the report
// source.
TLenozReport::TLenozReport() {
  FElements.addFieldDef(QStringLiteral("id"), TFieldType::String, 40);
  FElements.addFieldDef(QStringLiteral("name"), TFieldType::String, 255);
  for (const char* f :
       {"area", "Ienv", "Iprim", "Ienv_ref", "Iprim_ref", "Ieco_ref", "Ieco12", "Ieco12_pts", "Ieco12_ref"})
    FElements.addFieldDef(QString::fromLatin1(f), TFieldType::Float);
  FElements.addFieldDef(QStringLiteral("color"), TFieldType::Integer);
  FElements.addFieldDef(QStringLiteral("isWindow"), TFieldType::Boolean);
  FElements.open();
  build();
  buildNorm();
}

TLenozReport::~TLenozReport() = default;

// Loads one calculation result into the existing report. It may be called again: the rows are
// emptied first and the variables are overwritten. The layout depends on isReno, which decides
// whether the Ienv or the Ieco12 section is printed.
void TLenozReport::Fill(const TLuxEcoResult& res, double An, double surfEnv, bool isReno,
                        const TLCALuxOpts& luxOpts, const QDate& lenozDate, const QString& expertNr) {
  TReport& r = *FReport;
  // Flags are stored as text, and the visibility rule in build() compares with exactly "1".
  const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  AddFastReportVariables(&r, {vfrAppTitle, vfrAppOwner});
  auto* data = dmTharmel();
  const auto T = [data](const char* id, const char* def) {
    // Without a data module the French default text is used.
    return data ? data->Translate(QString::fromLatin1(id), QString::fromUtf8(def)) : QString::fromUtf8(def);
  };
  AddFastReportVariables(&r, {vfrProjfilename});
  // The layout asks for projectFileName, so the value is copied from projectfilename, which has to
  // be read after the AddFastReportVariables call above.
  r.setVariable(QStringLiteral("projectFileName"), r.variable(QStringLiteral("projectfilename")));
  r.setVariable(QStringLiteral("variantName"), QString());
  r.setVariable(QStringLiteral("isReno"), flag(isReno));
  r.setVariable(QStringLiteral("isQuickIntWalls"), flag(luxOpts.autoIntWall));
  r.setVariable(QStringLiteral("isQuickIntFloors"), flag(luxOpts.autoIntFloor));
  r.setVariable(QStringLiteral("projectType"),
                isReno ? T("batTran", "Rénovation") : T("batNew", "Bâtiment Neuf"));
  r.setVariable(QStringLiteral("An"), num(An, 2));
  // The area that the Ieco12 rows divide by. They parse this text again, so shares and row maxima
  // are based on the area rounded to two decimals.
  r.setVariable(QStringLiteral("A"), num(surfEnv, 2));
  r.setVariable(QStringLiteral("nGe"), QString::number(luxOpts.nbFloors));
  r.setVariable(QStringLiteral("hr"), num(luxOpts.avgFloorHeight, 2));
  const QLocale locale;
  r.setVariable(QStringLiteral("LenozDate"), locale.toString(lenozDate, QLocale::ShortFormat));
  r.setVariable(QStringLiteral("LenozDateValid"),
                locale.toString(LenozDateValid(lenozDate), QLocale::ShortFormat));
  r.setVariable(QStringLiteral("NoExpert"), expertNr);

  // Without this, a second call would append its elements behind those of the first.
  FElements.emptyTable();
  double maxIeco12Points = 0;
  for (int i = 0; i < res.elems.size(); ++i) {
    const TLuxElemResult& e = res.elems[i];
    // Indicators are rounded before they are stored, so the index and the marks are worked out
    // from the figures printed beside them, and a reader can recompute them.
    const auto r2 = [](double v) { return double(RoundToDigits(v, 2)); };
    // Values follow the field order of the constructor; the empty QVariant fills Ieco_ref. The
    // mask drops the alpha byte of the colour, which keeps it a positive int for the integer
    // field.
    FElements.appendRecord({e.Id, e.Name, double(e.Area), r2(e.IBat.Ienv), r2(e.IBat.Iprim), r2(e.IRef.Ienv),
                            r2(e.IRef.Iprim), QVariant(), r2(e.IBat.Ieco12),
                            double(RoundToDigits(e.Ieco12Pts, 1)), r2(e.IRef.Ieco12),
                            int(LenozElementColour(i).rgb() & 0xFFFFFF), e.IsWindow});
    // Each element can earn the part of the 40 points that matches its share of the area: 25 m²
    // out of 100 m² allows 10 points. Without an area the maximum stays 0, which avoids the
    // division.
    if (surfEnv > 0) maxIeco12Points += kIeco12MaxPoints * double(e.Area) / surfEnv;
  }
  // Indicator totals carry two decimals and points carry one. The names given below are the ones
  // the footers of build() put in brackets or read in callbacks.
  const auto set2 = [&](const char* name, long double v) {
    r.setVariable(QString::fromLatin1(name), num(v, 2));
  };
  const auto set1 = [&](const char* name, long double v) {
    r.setVariable(QString::fromLatin1(name), num(v, kPointsDecimals));
  };
  set2("Ienv_tot", res.IBat_tot.Ienv);
  set2("IenvRef_tot", res.IRef_tot.Ienv);
  set1("Ienv_pts", res.IPts.Ienv);
  set2("Iprim_mat", res.IElem_tot.Iprim);
  set2("IprimRef_mat", res.IElemRef_tot.Iprim);
  set2("Qp", res.Qp);
  set2("QpRef", res.QpRef);
  set2("Iprim_tot", res.IBat_tot.Iprim);
  set2("IprimRef_tot", res.IRef_tot.Iprim);
  set1("Iprim_pts", res.IPts.Iprim);
  set2("Ieco12_tot", res.IBat_tot.Ieco12);
  set2("Ieco12Ref_tot", res.IRef_tot.Ieco12);
  set1("Ieco12_pts", res.IPts.Ieco12);
  set1("Ieco12_maxpts", maxIeco12Points);
}

void TLenozReport::SetReportNorm(TLCANorm aNorm) {
  (void)aNorm;
  for (const char* name : LCANormInfoVariables)
    FNormReport->setVariable(QString::fromLatin1(name), QString());
}

// Creates the rating layout once, before any result exists. Callbacks stored in the report run
// after this method has returned, so they capture the small reader functions and names by value.
// Helpers that capture by reference, such as heads and rowStart, are called only during the build.
void TLenozReport::build() {
  FReport = std::make_unique<TReport>(QStringLiteral("frLuxEco"));
  TReport& r = *FReport;
  r.defaultFont.setPointSizeF(kLenozFont);
  // The source is given the address of the member table, so the layout need not be rebuilt when
  // Fill changes the rows. Its name is the prefix of bracketed fields such as [dfLuxelems.name].
  auto* elems = r.addSource(std::make_unique<TReportTableSource>(QStringLiteral("dfLuxelems"), &FElements));
  TReportPage& pg = r.addPage(QStringLiteral("Page1"));
  const auto right = Qt::AlignRight | Qt::AlignVCenter;
  const auto center = Qt::AlignHCenter | Qt::AlignVCenter;
  const auto text = [](const TReportContext& c, const char* name) {
    return c.variable(QString::fromLatin1(name)).toString();
  };
  // Reads a field of the element table as a number, while the next helper does the same for a
  // report variable.
  const auto value = [](const TReportContext& c, const char* field) {
    return lenozNumber(c.value(QStringLiteral("dfLuxelems"), QString::fromLatin1(field)));
  };
  const auto variable = [](const TReportContext& c, const char* name) {
    return lenozNumber(c.variable(QString::fromLatin1(name)));
  };

  // Page header: certificate title, dates and expert; program mark and line.
  TReportBand& head = pg.pageHeader(5 * kLenozRow);
  TReportObject& logo = head.addPicture(QStringLiteral("imLogo"), {0, 0, 12, 12});
  logo.draw = [](QPainter& p, const QRectF& target, const TReportContext&) { PaintProgramLogo(p, target); };
  // ReportBold returns the object it was given, so the reference can still be used to enlarge the
  // title.
  TReportObject& t = ReportBold(
      lenozCell(head, QStringLiteral("meLenozTitle"), {15, 0, 60, 2 * kLenozRow}, QStringLiteral("LENOZ")));
  t.font.setPointSizeF(18);
  lenozCell(head, QStringLiteral("Me__LenozSubtitle"), {15, 2 * kLenozRow, 80, kLenozRow},
            QStringLiteral("Baumaterialbewertung"))
      .font.setBold(true);
  // The right part of the header: labels start at 100 mm, values at 150 mm, and the values take
  // the rest of the body width.
  const double lx = 100, lw = 50, vx = lx + lw, vw = A4BodyWidthMm - vx;
  lenozCell(head, QStringLiteral("Me__LenozDate"), {lx, 0, lw, kLenozRow},
            QString::fromUtf8("Date d'établissement:"));
  ReportBold(lenozCell(head, QStringLiteral("meLenozDate"), {vx, 0, vw, kLenozRow},
                       QStringLiteral("[LenozDate]"), right));
  lenozCell(head, QStringLiteral("Me__LenozValid"), {lx, kLenozRow, lw, kLenozRow},
            QString::fromUtf8("Valide jusqu'au:"));
  ReportBold(lenozCell(head, QStringLiteral("meLenozDateValid"), {vx, kLenozRow, vw, kLenozRow},
                       QStringLiteral("[LenozDateValid]"), right));
  lenozCell(head, QStringLiteral("Me__LenozExpert"), {lx, 2 * kLenozRow, lw, kLenozRow},
            QString::fromUtf8("Etabli par | No. expert:"));
  ReportBold(lenozCell(head, QStringLiteral("meNoExpert"), {vx, 2 * kLenozRow, vw, kLenozRow},
                       QStringLiteral("[NoExpert]"), right));
  lenozCell(head, QStringLiteral("meAppName"), {0, 3.5 * kLenozRow, A4BodyWidthMm / 2, kLenozRow},
            QStringLiteral("[ApplicationNameVersion]"))
      .font.setPointSizeF(7);
  lenozCell(head, QStringLiteral("meFile"),
            {A4BodyWidthMm / 2, 3.5 * kLenozRow, A4BodyWidthMm / 2, kLenozRow},
            QStringLiteral("[projectFileName]"), right)
      .font.setPointSizeF(7);
  head.addLine(QStringLiteral("liHead"), QLineF(0, 4.5 * kLenozRow, A4BodyWidthMm, 4.5 * kLenozRow));

  // The project band: part of the layout, kept hidden.
  TReportBand& project = pg.addBand(QStringLiteral("baProject"), 2 * kLenozRow);
  // The rule is always false, so Fill may set projectType and An without this band ever printing.
  project.visibleRule = [](const TReportContext&) { return false; };
  lenozCell(project, QStringLiteral("Me__LenozProjectType"), {0, 0, 40, kLenozRow},
            QStringLiteral("Type de projet :"));
  lenozCell(project, QStringLiteral("meProjectType"), {40, 0, 60, kLenozRow},
            QStringLiteral("[projectType]"));
  lenozCell(project, QStringLiteral("Me__LenozAn"), {0, kLenozRow, 60, kLenozRow},
            QString::fromUtf8("Surface de référence An [m²] :"));
  lenozCell(project, QStringLiteral("meAn"), {60, kLenozRow, 30, kLenozRow}, QStringLiteral("[An]"));

  // The two rules are exact opposites, so one of the Ienv and Ieco12 sections prints and the other
  // does not. Before Fill has run the variable is not "1", and the building counts as new.
  const TReportRule isReno = [text](const TReportContext& c) {
    return text(c, "isReno") == QLatin1String("1");
  };
  const TReportRule isNew = [isReno](const TReportContext& c) { return !isReno(c); };
  // Column heads of a section.
  const auto heads = [&](TReportBand& h, const char* prefix, const char* title, const char* c1,
                         const char* c2, const char* c3) {
    // The prefix keeps object names distinct between sections, since the Ienv and Iprim sections
    // share this helper.
    ReportBold(lenozCell(h, QString::fromLatin1(prefix) + QStringLiteral("Title"),
                         {0, 0.5 * kLenozRow, A4BodyWidthMm, kLenozRow}, QString::fromUtf8(title)))
        .font.setPointSizeF(10);
    const char* columns[] = {c1, c2, c3};
    for (int i = 0; i < 3; ++i)
      ReportBold(lenozCell(h, QString::fromLatin1(prefix) + QStringLiteral("Col") + QString::number(i + 1),
                           {kColValue1 + i * kLenozValue, 1.7 * kLenozRow, kLenozValue, kLenozRow},
                           QString::fromUtf8(columns[i]), right));
    h.addLine(QString::fromLatin1(prefix) + QStringLiteral("Line"),
              QLineF(0, 2.8 * kLenozRow, A4BodyWidthMm, 2.8 * kLenozRow));
  };
  const auto rowStart = [&](TReportBand& b, const char* prefix) {
    TReportObject& colour = b.addRect(QString::fromLatin1(prefix) + QStringLiteral("Colour"),
                                      {0, 0.75, kColour, kLenozRow - 1.5});
    // The colour differs from row to row, so it is read at print time. QColor::fromRgb ignores the
    // alpha byte that Fill masked out and gives an opaque colour.
    colour.beforePrint = [](TReportObject& copy, const TReportContext& c) {
      copy.fill =
          QColor::fromRgb(QRgb(c.value(QStringLiteral("dfLuxelems"), QStringLiteral("color")).toInt()));
    };
    lenozCell(b, QString::fromLatin1(prefix) + QStringLiteral("Name"), {kColour + 1, 0, kName, kLenozRow},
              QStringLiteral("[dfLuxelems.name]"));
  };
  // Adds a cell that prints value divided by reference, for example 1.50 / 1.20 as 1.25, and 0
  // with two decimals when the reference is 0. The two functions supply the operands, so the same
  // cell serves table rows and footer totals.
  const auto indexCell = [&](TReportBand& b, const QString& name, double x,
                             std::function<double(const TReportContext&)> x1,
                             std::function<double(const TReportContext&)> r1) {
    // Placed at the top of the band. Footer callers move it down through the returned pointer.
    TReportObject& o = lenozCell(b, name, {x, 0, kLenozValue, kLenozRow}, QString(), right);
    o.beforePrint = [x1, r1](TReportObject& copy, const TReportContext& c) {
      const double ref = r1(c);
      copy.text = ref == 0 ? RoundedFloatToStr(kIndexDecimals, 0.0L)
                           : RoundedFloatToStr(kIndexDecimals, LenozIndex(x1(c), ref));
    };
    return &o;
  };

  // Ienv of a new building.
  TReportBand& env = pg.addData(QStringLiteral("baIenv"), elems, kLenozRow);
  env.visibleRule = isNew;
  heads(env.addHeader(QStringLiteral("baIenvHead"), 3 * kLenozRow), "meIenv", "Ienv", "Ienv", "Ienv ref",
        "Index");
  rowStart(env, "meIenv");
  lenozCell(env, QStringLiteral("meIenvValue"), {kColValue1, 0, kLenozValue, kLenozRow},
            QStringLiteral("[dfLuxelems.Ienv]"), right)
      .decimals = 2;
  lenozCell(env, QStringLiteral("meIenvRef"), {kColValue2, 0, kLenozValue, kLenozRow},
            QStringLiteral("[dfLuxelems.Ienv_ref]"), right)
      .decimals = 2;
  // The generic lambdas are turned into std::function by indexCell and keep their own copy of the
  // reader.
  indexCell(
      env, QStringLiteral("meIenvIndex"), kColValue3, [value](auto& c) { return value(c, "Ienv"); },
      [value](auto& c) { return value(c, "Ienv_ref"); });
  // Element rows are rated with the window or the wider element band, depending on the isWindow
  // field of the row being printed.
  addMarks(env, QStringLiteral("shIenv"), 0, [value](const TReportContext& c) {
    return LenozElementMarks(value(c, "Ienv"), value(c, "Ienv_ref"),
                             ReportFlag(c.value("dfLuxelems", "isWindow")));
  });
  TReportBand& envFoot = env.addFooter(QStringLiteral("baIenvFoot"), 2.5 * kLenozRow);
  envFoot.addLine(QStringLiteral("liIenvFoot"), QLineF(0, 0.2, A4BodyWidthMm, 0.2));
  ReportBold(lenozCell(envFoot, QStringLiteral("Me__LenozTotal"), {kColour + 1, 0.2, kName, kLenozRow},
                       QStringLiteral("Total")));
  ReportBold(lenozCell(envFoot, QStringLiteral("meIenvTot"), {kColValue1, 0.2, kLenozValue, kLenozRow},
                       QStringLiteral("[Ienv_tot]"), right));
  ReportBold(lenozCell(envFoot, QStringLiteral("meIenvRefTot"), {kColValue2, 0.2, kLenozValue, kLenozRow},
                       QStringLiteral("[IenvRef_tot]"), right));
  // moveTop shifts the cell without changing its height, which lines it up with the other totals
  // at 0.2 mm, just under the rule.
  indexCell(
      envFoot, QStringLiteral("meIenvTotIndex"), kColValue3,
      [variable](auto& c) { return variable(c, "Ienv_tot"); },
      [variable](auto& c) { return variable(c, "IenvRef_tot"); })
      ->rect.moveTop(0.2);
  // The building total has its own fixed band and does not depend on windows.
  addMarks(envFoot, QStringLiteral("shIenvTot"), 0.2, [variable](const TReportContext& c) {
    return LenozRatingMarks(variable(c, "Ienv_tot"), variable(c, "IenvRef_tot"), kTotalUpper, kTotalLower);
  });
  lenozCell(envFoot, QStringLiteral("Me__LenozPointsIenv"), {kColour + 1, 1.2 * kLenozRow, kName, kLenozRow},
            QStringLiteral("Nombre de points LENOZ :"));
  // Here %1 is filled in at once and the bracketed name at print time, so the text is stored as
  // "[Ienv_pts] / 40".
  ReportBold(lenozCell(envFoot, QStringLiteral("meIenvPts"),
                       {kColValue1, 1.2 * kLenozRow, 2 * kLenozValue, kLenozRow},
                       QStringLiteral("[Ienv_pts] / %1").arg(kIenvMaxPoints), right));

  // Ieco12 of a renovation.
  TReportBand& eco = pg.addData(QStringLiteral("baIeco12"), elems, kLenozRow);
  eco.visibleRule = isReno;
  constexpr double kEcoValue = 18;
  // Six narrower columns of 18 mm replace the three of the other sections, starting at 69, 87,
  // 105, 123, 141 and 159 mm. This is why the section does not use the shared heads helper.
  const double ex[6] = {kColValue1,
                        kColValue1 + kEcoValue,
                        kColValue1 + 2 * kEcoValue,
                        kColValue1 + 3 * kEcoValue,
                        kColValue1 + 4 * kEcoValue,
                        kColValue1 + 5 * kEcoValue};
  TReportBand& ecoHead = eco.addHeader(QStringLiteral("baIeco12Head"), 3 * kLenozRow);
  ReportBold(lenozCell(ecoHead, QStringLiteral("meIeco12Title"),
                       {0, 0.5 * kLenozRow, A4BodyWidthMm, kLenozRow}, QStringLiteral("Ieco12")))
      .font.setPointSizeF(10);
  // The reference comes before the value here, the reverse of the other sections. The order must
  // match the cells placed at ex[0] to ex[5] below.
  const char* ecoHeads[6] = {"Ieco12 ref", "Ieco12", "Index", "m²", "%", "Points"};
  for (int i = 0; i < 6; ++i)
    ReportBold(lenozCell(ecoHead, QStringLiteral("meIeco12Col") + QString::number(i + 1),
                         {ex[i], 1.7 * kLenozRow, kEcoValue, kLenozRow}, QString::fromUtf8(ecoHeads[i]),
                         right));
  ecoHead.addLine(QStringLiteral("meIeco12Line"), QLineF(0, 2.8 * kLenozRow, A4BodyWidthMm, 2.8 * kLenozRow));
  rowStart(eco, "meIeco12");
  lenozCell(eco, QStringLiteral("meIeco12Ref"), {ex[0], 0, kEcoValue, kLenozRow},
            QStringLiteral("[dfLuxelems.Ieco12_ref]"), right)
      .decimals = 2;
  lenozCell(eco, QStringLiteral("meIeco12Value"), {ex[1], 0, kEcoValue, kLenozRow},
            QStringLiteral("[dfLuxelems.Ieco12]"), right)
      .decimals = 2;
  TReportObject& ecoIndex =
      lenozCell(eco, QStringLiteral("meIeco12Index"), {ex[2], 0, kEcoValue, kLenozRow}, QString(), right);
  ecoIndex.beforePrint = [value](TReportObject& copy, const TReportContext& c) {
    const double ref = value(c, "Ieco12_ref");
    copy.text = ref == 0 ? RoundedFloatToStr(kIndexDecimals, 0.0L)
                         : RoundedFloatToStr(kIndexDecimals, LenozIndex(value(c, "Ieco12"), ref));
  };
  lenozCell(eco, QStringLiteral("meIeco12Area"), {ex[3], 0, kEcoValue, kLenozRow},
            QStringLiteral("[dfLuxelems.area]"), right)
      .decimals = 2;
  TReportObject& share =
      lenozCell(eco, QStringLiteral("meIeco12Share"), {ex[4], 0, kEcoValue, kLenozRow}, QString(), right);
  // Share of the element in the total area: 20 m² out of 80 m² prints as 25 with one decimal. A
  // dash stands in when the area is zero or missing.
  share.beforePrint = [value, variable](TReportObject& copy, const TReportContext& c) {
    const double a = variable(c, "A");
    copy.text = a > 0 ? RoundedFloatToStr(1, 100 * value(c, "area") / a) : QStringLiteral("-");
  };
  TReportObject& pts = lenozCell(eco, QStringLiteral("meIeco12Pts"),
                                 {ex[5], 0, A4BodyWidthMm - ex[5], kLenozRow}, QString(), right);
  // Prints the points earned against the most this element can earn, using the same area formula
  // as Fill: 20 m² out of 80 m² allows 10 of the 40 points. Without an area the maximum is 0.
  pts.beforePrint = [value, variable](TReportObject& copy, const TReportContext& c) {
    const double a = variable(c, "A");
    copy.text = RoundedFloatToStr(kPointsDecimals, value(c, "Ieco12_pts")) + QStringLiteral(" / ") +
                RoundedFloatToStr(kPointsDecimals, a > 0 ? kIeco12MaxPoints * value(c, "area") / a : 0);
  };
  TReportBand& ecoFoot = eco.addFooter(QStringLiteral("baIeco12Foot"), 2.5 * kLenozRow);
  ecoFoot.addLine(QStringLiteral("liIeco12Foot"), QLineF(0, 0.2, A4BodyWidthMm, 0.2));
  ReportBold(lenozCell(ecoFoot, QStringLiteral("Me__LenozTotalEco"), {kColour + 1, 0.2, kName, kLenozRow},
                       QStringLiteral("Total")));
  ReportBold(lenozCell(ecoFoot, QStringLiteral("meIeco12RefTot"), {ex[0], 0.2, kEcoValue, kLenozRow},
                       QStringLiteral("[Ieco12Ref_tot]"), right));
  ReportBold(lenozCell(ecoFoot, QStringLiteral("meIeco12Tot"), {ex[1], 0.2, kEcoValue, kLenozRow},
                       QStringLiteral("[Ieco12_tot]"), right));
  TReportObject& ecoTotIndex = lenozCell(ecoFoot, QStringLiteral("meIeco12TotIndex"),
                                         {ex[2], 0.2, kEcoValue, kLenozRow}, QString(), right);
  // Same zero guard as in the rows, but the operands are report variables, since a footer shows
  // the building and not one element.
  ecoTotIndex.beforePrint = [variable](TReportObject& copy, const TReportContext& c) {
    const double ref = variable(c, "Ieco12Ref_tot");
    copy.text = ref == 0 ? RoundedFloatToStr(kIndexDecimals, 0.0L)
                         : RoundedFloatToStr(kIndexDecimals, LenozIndex(variable(c, "Ieco12_tot"), ref));
  };
  // In this section the marks appear for the total alone; the rows show points instead.
  addMarks(ecoFoot, QStringLiteral("shIeco12Tot"), 0.2, [variable](const TReportContext& c) {
    return LenozRatingMarks(variable(c, "Ieco12_tot"), variable(c, "Ieco12Ref_tot"), kTotalUpper,
                            kTotalLower);
  });
  lenozCell(ecoFoot, QStringLiteral("Me__LenozPointsEco"), {kColour + 1, 1.2 * kLenozRow, kName, kLenozRow},
            QStringLiteral("Nombre de points LENOZ :"));
  // Both numbers are variables here, because the maximum is the sum Fill builds from the element
  // areas and not a fixed figure.
  ReportBold(lenozCell(ecoFoot, QStringLiteral("meIeco12Points"),
                       {ex[3], 1.2 * kLenozRow, A4BodyWidthMm - ex[3], kLenozRow},
                       QStringLiteral("[Ieco12_pts] / [Ieco12_maxpts]"), right));

  // Iprim, always.
  TReportBand& prim = pg.addData(QStringLiteral("baIprim"), elems, kLenozRow);
  // This band gets no visibility rule, so it prints for new buildings and renovations alike.
  heads(prim.addHeader(QStringLiteral("baIprimHead"), 3 * kLenozRow), "meIprim", "Iprim", "Iprim",
        "Iprim ref", "Index");
  rowStart(prim, "meIprim");
  lenozCell(prim, QStringLiteral("meIprimValue"), {kColValue1, 0, kLenozValue, kLenozRow},
            QStringLiteral("[dfLuxelems.Iprim]"), right)
      .decimals = 2;
  lenozCell(prim, QStringLiteral("meIprimRef"), {kColValue2, 0, kLenozValue, kLenozRow},
            QStringLiteral("[dfLuxelems.Iprim_ref]"), right)
      .decimals = 2;
  indexCell(
      prim, QStringLiteral("meIprimIndex"), kColValue3, [value](auto& c) { return value(c, "Iprim"); },
      [value](auto& c) { return value(c, "Iprim_ref"); });
  addMarks(prim, QStringLiteral("shIprim"), 0, [value](const TReportContext& c) {
    return LenozElementMarks(value(c, "Iprim"), value(c, "Iprim_ref"),
                             ReportFlag(c.value("dfLuxelems", "isWindow")));
  });
  // Taller than the other footers: three total rows and the points line, which ends at 20.4 mm of
  // the 22.5 mm available.
  TReportBand& primFoot = prim.addFooter(QStringLiteral("baIprimFoot"), 4.5 * kLenozRow);
  primFoot.addLine(QStringLiteral("liIprimFoot"), QLineF(0, 0.2, A4BodyWidthMm, 0.2));
  // One footer row: object name and printed label, then the names of the variables holding the
  // value and its reference, and the limits for its marks.
  struct FootRow {
    const char* label;
    const char* text;
    const char* x;
    const char* r;
    double upper, lower;
  };
  // Materials and operation are judged with 25% either way, the sum of both kinds with the total
  // band. The variable names also become object names, so they must differ between rows.
  const FootRow rows[3] = {
      {"Me__LenozMaterials", "Total matériaux", "Iprim_mat", "IprimRef_mat", kPartUpper, kPartLower},
      {"Me__LenozOperation", "Exploitation", "Qp", "QpRef", kPartUpper, kPartLower},
      {"Me__LenozTotalPrim", "Total", "Iprim_tot", "IprimRef_tot", kTotalUpper, kTotalLower}};
  for (int i = 0; i < 3; ++i) {
    const FootRow& f = rows[i];
    // The rows start at 0.2, 5.2 and 10.2 mm.
    const double y = 0.2 + i * kLenozRow;
    const QString x = QString::fromLatin1(f.x), ref = QString::fromLatin1(f.r);
    TReportObject& l = lenozCell(primFoot, QString::fromLatin1(f.label), {kColour + 1, y, kName, kLenozRow},
                                 QString::fromUtf8(f.text));
    if (i == 2) l.font.setBold(true);
    // Builds the object name and the bracketed text from the same variable name: Iprim_mat gives
    // the object meIprim_mat with the text [Iprim_mat].
    ReportBold(lenozCell(primFoot, QStringLiteral("me") + x, {kColValue1, y, kLenozValue, kLenozRow},
                         QStringLiteral("[%1]").arg(x), right));
    ReportBold(lenozCell(primFoot, QStringLiteral("me") + ref, {kColValue2, y, kLenozValue, kLenozRow},
                         QStringLiteral("[%1]").arg(ref), right));
    // The callbacks outlive the local rows array and the reference f, so they take their own
    // copies of the names, and c_str() stays valid for as long as the callback does.
    const std::string xs = f.x, rs = f.r;
    indexCell(
        primFoot, QStringLiteral("me") + x + QStringLiteral("Index"), kColValue3,
        [variable, xs](auto& c) { return variable(c, xs.c_str()); },
        [variable, rs](auto& c) { return variable(c, rs.c_str()); })
        ->rect.moveTop(y);
    // Copied out of the row for the same reason as the names, since the marks are counted at print
    // time.
    const double upper = f.upper, lower = f.lower;
    addMarks(primFoot, QStringLiteral("sh") + x, y,
             [variable, xs, rs, upper, lower](const TReportContext& c) {
               return LenozRatingMarks(variable(c, xs.c_str()), variable(c, rs.c_str()), upper, lower);
             });
  }
  // Sits at 15.4 mm, right below the three rows of the loop.
  lenozCell(primFoot, QStringLiteral("Me__LenozPointsPrim"),
            {kColour + 1, 0.4 + 3 * kLenozRow, kName, kLenozRow}, QStringLiteral("Nombre de points LENOZ :"));
  ReportBold(lenozCell(primFoot, QStringLiteral("meIprimPts"),
                       {kColValue1, 0.4 + 3 * kLenozRow, 2 * kLenozValue, kLenozRow},
                       QStringLiteral("[Iprim_pts] / %1").arg(kIprimMaxPoints), right));
  (void)center;
}

// Creates the norm sheet, a single title band with a heading and nine label and value rows. It
// needs no table, as each value comes from a report variable.
void TLenozReport::buildNorm() {
  FNormReport = std::make_unique<TReport>(QStringLiteral("frLCAnorm"));
  TReport& r = *FNormReport;
  r.defaultFont.setPointSizeF(kLenozFont);
  // Must follow the creation of FNormReport, which it writes to. It gives the variables an empty
  // text before the layout refers to them.
  SetReportNorm(cnMinergieEco);
  TReportPage& pg = r.addPage(QStringLiteral("Page1"));
  // Eleven rows high: the last of the nine lines starts at 9.5 rows and ends at 10.5.
  TReportBand& b = pg.addBand(QStringLiteral("baNorm"), 11 * kLenozRow, TReportBandKind::Title);
  ReportBold(lenozCell(b, QStringLiteral("meInfoNorm"), {0, 0, A4BodyWidthMm, kLenozRow},
                       QStringLiteral("[info_norm]")))
      .font.setPointSizeF(12);
  struct Label {
    const char* object;
    const char* text;
    const char* variable;
  };
  // The printed order is set here and is independent of LCANormInfoVariables, but each variable
  // name must also occur there to be reset by SetReportNorm.
  const Label labels[9] = {{"Me__NormMaterials", "Matériaux", "info_materials"},
                           {"Me__NormTransport", "Transport usine-chantier", "info_transport"},
                           {"Me__NormEnergy", "Exploitation", "info_energy"},
                           {"Me__NormLifespan", "Période d'évaluation", "info_lifespan"},
                           {"Me__NormIndicator", "Indicateur", "info_indicator"},
                           {"Me__NormData", "Données", "info_data"},
                           {"Me__NormQuickCalc", "Calcul rapide", "info_quickcalc"},
                           {"Me__NormAreaRef", "Surface de reference", "info_arearef"},
                           {"Me__NormReplacement", "Remplacement des matériaux", "info_replacement"}};
  for (int i = 0; i < 9; ++i) {
    // The extra half row leaves a gap below the heading, so the lines start at 7.5 mm and follow
    // every 5 mm.
    const double y = (i + 1.5) * kLenozRow;
    lenozCell(b, QString::fromLatin1(labels[i].object), {0, y, 60, kLenozRow},
              QString::fromUtf8(labels[i].text));
    // Object names are me_ plus the variable, for example me_info_data, which shows [info_data] in
    // the space right of the 60 mm label column.
    lenozCell(b, QStringLiteral("me_") + QString::fromLatin1(labels[i].variable),
              {60, y, A4BodyWidthMm - 60, kLenozRow},
              QStringLiteral("[%1]").arg(QString::fromLatin1(labels[i].variable)));
  }
}
