// The pages of the construction report and the rules by which their bands follow the report variables and
// the records.
#include <QPainter>

#include <algorithm>
#include <iterator>

#include "uConstructionDraw.h"
#include "uMatModelsSources.h"
#include "uReportLayoutHelpers.h"
#include "udmReportLCA.h"
#include "udmReportModels.h"

namespace {

using namespace reportstyle;

// Layout, millimetres; fonts in points.
constexpr double kModelsRow = 4.4;
constexpr double kModelsFont = 7.5;
constexpr double kModelsSmallFont = 6.5;
constexpr double kModelsTitleFont = 14;
constexpr double kModelsSectionFont = 10;
constexpr double kModelsLogoSize = 10;
constexpr double kCustomerLogoWidth = 45, kCustomerLogoHeight = 25;
// The sign is one text row high, 4.4 mm, so it lines up with the first row of the text printed
// beside it.
constexpr double kSignSize = kModelsRow;
constexpr double kRenovatedWidth = 6, kCheckSize = 3;
// This size drives both the construction and the component layout. The drawing is a square of this
// side, the texts beside it start 6 mm to its right (x = 66), and the heights of both bands are
// computed from it.
constexpr double kPictureSize = 60;
constexpr double kGlaserWidth = 120, kGlaserHeight = 66;
// Two text rows plus 2 mm, 10.8 mm in all: a title row that starts at 1 mm, the value row under it
// at 5.4 mm, and 1 mm left below.
constexpr double kOriHeight = 2 * kModelsRow + 2;
constexpr int kUDecimals = 3, kRDecimals = 3, kHourDecimals = 2, kAirDecimals = 1, kCapaDecimals = 1;

// The red also colours the condensation verdict, the notice of incomplete data and the temperature
// factor line when it carries a warning. The green below is the colour of the OK disc and of a
// favourable verdict.
const QColor kWarn(0xC0, 0x00, 0x00);
const QColor kOk(0x00, 0x80, 0x00);

TReportObject& modelsText(TReportBand& b, const QString& name, const QRectF& rc, const QString& t,
                          int align = kLeft, double size = kModelsFont) {
  return ReportTextCell(b, name, rc, t, align, size);
}
// A text that may run over several lines. Callers pass a rectangle of about one row, and stretch
// lets it grow with its content. It is aligned to the top so that a grown text still starts where
// the layout put it.
TReportObject& memo(TReportBand& b, const QString& name, const QRectF& rc, const QString& t) {
  TReportObject& o = modelsText(b, name, rc, t);
  o.wordWrap = true;
  o.stretch = true;
  o.align = Qt::AlignLeft | Qt::AlignTop;
  return o;
}
// A text whose left edge and width belong to a column of the named column set. Callers afterwards
// change only the top and height of the rectangle, so a table's title and its values stay in line
// when a column width is edited in one place.
TReportObject& modelsCell(TReportBand& b, const QString& name, const char* set, const char* column,
                          const QString& t, int align = kLeft) {
  TReportObject& o = modelsText(b, name, {0, 0, 10, kModelsRow}, t, align);
  o.bindColumns(QString::fromLatin1(set), QString::fromLatin1(column));
  return o;
}
// The grey bar behind table titles, as wide as the body. It is added before the texts that lie on
// it. Fill and outline share one colour, so no border shows.
void modelsHeadFill(TReportBand& b, const QString& name, double top, double height) {
  TReportObject& r = b.addRect(name, {0, top, A4BodyWidthMm, height});
  r.fill = kHeadFill;
  r.color = kHeadFill;
}
void rule(TReportBand& b, const QString& name, double y, const QColor& color = kRuleColor,
          double width = 0.1) {
  TReportObject& l = b.addLine(name, QLineF(0, y, A4BodyWidthMm, y));
  l.color = color;
  l.lineWidth = width;
}
// The title takes 5.5 mm from top and the line under it lies at top + 6. With the default of 1 the
// line is at 7 mm, with 2 at 8 mm, and the callers start their content at 9 mm.
void modelsSectionTitle(TReportBand& b, const QString& name, const QString& caption, double top = 1) {
  TReportObject& t =
      ReportBold(modelsText(b, name, {0, top, A4BodyWidthMm, 5.5}, caption, kLeft, kModelsSectionFont));
  t.color = kAccent;
  rule(b, name + QStringLiteral("Rule"), top + 6, kAccent, 0.3);
}
// The report text with its line breaks and bold tags as rich text (the value is the program's own text,
// its other characters escaped).
QString richText(QString s) {
  // Everything is escaped first and only the bold tags are then turned back into markup, so a "<"
  // in a value such as "x < 3" prints as a character. Reversing the order would escape the bold
  // tags and line breaks as well, and they would print literally.
  s = s.toHtmlEscaped();
  s.replace(QStringLiteral("&lt;b&gt;"), QStringLiteral("<b>"));
  s.replace(QStringLiteral("&lt;/b&gt;"), QStringLiteral("</b>"));
  // The two-character line end is replaced before the single newline. The other way round, each
  // such line end would leave a stray carriage return in front of the break.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  s.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return s;
}
// A rich text object whose HTML is a value of a source at print time.
TReportObject& richValue(TReportBand& b, const QString& name, const QRectF& rc, const QString& source,
                         const QString& field) {
  // The text stays empty here because the value is not known when the layout is built. It is
  // filled in for the current record in beforePrint.
  TReportObject& o = b.addRichText(name, rc, QString());
  o.font.setPointSizeF(kModelsFont);
  o.stretch = true;
  // The strings are captured by value since the function runs long after this one has returned. It
  // writes to the object it is handed for this printing, not to the one in the layout, so nothing
  // of one record carries over to the next.
  o.beforePrint = [source, field](TReportObject& copy, const TReportContext& c) {
    copy.text = richText(c.value(source, field).toString());
  };
  return o;
}

// The warning sign: a red triangle with an exclamation mark, as large as fits the target.
void paintWarningSign(QPainter& p, const QRectF& target) {
  // The smaller dimension decides, so the sign keeps its proportions in any rectangle. It sits in
  // the upper left corner rather than in the middle, which keeps it in line with the text to its
  // right.
  const double side = std::min(target.width(), target.height());
  const QRectF r(target.left(), target.top(), side, side);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // All measures are fractions of the side, so the sign looks the same at each resolution. On a
  // 4.4 mm sign the outline is about 0.35 mm wide.
  QPen pen(kWarn, side * 0.08);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(QColor(0xFF, 0xE0, 0x80));
  // The corners are drawn in by at least half the outline's width (0.04 of the side), which keeps
  // the edges of the stroke inside the target.
  const QPointF tri[] = {{r.center().x(), r.top() + side * 0.06},
                         {r.right() - side * 0.04, r.bottom() - side * 0.08},
                         {r.left() + side * 0.04, r.bottom() - side * 0.08}};
  p.drawPolygon(tri, 3);
  // The same pen, made thicker and round-ended, draws the exclamation mark. The round cap matters
  // for the dot: drawPoint paints a disc as wide as the pen, where a flat or square cap would give
  // a square.
  pen.setWidthF(side * 0.1);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.drawLine(QPointF(r.center().x(), r.top() + side * 0.36), QPointF(r.center().x(), r.top() + side * 0.66));
  p.drawPoint(QPointF(r.center().x(), r.top() + side * 0.8));
  p.restore();
}
// The OK sign: a green disc with a white check mark.
void paintOkSign(QPainter& p, const QRectF& target) {
  const double side = std::min(target.width(), target.height());
  const QRectF r(target.left(), target.top(), side, side);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kOk);
  p.drawEllipse(r.adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.04));
  QPen pen(Qt::white, side * 0.12);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  // The tick is an open line through three points: down from the left to the low point at 0.7 of
  // the height, then up to the right. It is drawn as a polyline, since a polygon would close it
  // into a triangle.
  const QPointF tick[] = {{r.left() + side * 0.27, r.top() + side * 0.52},
                          {r.left() + side * 0.44, r.top() + side * 0.7},
                          {r.left() + side * 0.74, r.top() + side * 0.32}};
  p.drawPolyline(tick, 3);
  p.restore();
}
// The kind of sign is fixed when the object is made. Where a warning and an OK sign share a place,
// two objects are added and the caller gives them opposite visibility rules.
TReportObject& sign(TReportBand& b, const QString& name, const QRectF& rc, bool warning) {
  TReportObject& o = b.addPicture(name, rc);
  o.draw = [warning](QPainter& p, const QRectF& target, const TReportContext&) {
    if (warning)
      paintWarningSign(p, target);
    else
      paintOkSign(p, target);
  };
  return o;
}

// The page header of every page: logo, date, page count and project.
void pageFurniture(TReportBand& h, const QString& prefix) {
  // The prefix ends each object's name and keeps the six copies of this header apart ("0" to "5").
  // In a name such as mePrinted__PrintedOn__0 the middle part is the translation identifier and
  // the last part only tells the copies apart, so a new page needs a suffix of its own.
  TReportObject& logo =
      h.addPicture(QStringLiteral("imLogo") + prefix, {0, 0, kModelsLogoSize, kModelsLogoSize});
  logo.draw = [](QPainter& p, const QRectF& target, const TReportContext&) { PaintProgramLogo(p, target); };
  // The words in square brackets are filled in when the page prints. The French text around them
  // is the default that a translation replaces, and a translation has to keep the bracketed names.
  modelsText(h, QStringLiteral("mePrinted__PrintedOn") + QStringLiteral("__") + prefix,
             {kModelsLogoSize + 2, 0, 80, kModelsRow}, QStringLiteral("imprimé le: [DATE] [TIME]"), kLeft,
             kModelsSmallFont);
  modelsText(h, QStringLiteral("mePages__PageOf") + QStringLiteral("__") + prefix,
             {A4BodyWidthMm - 50, 0, 50, kModelsRow}, QStringLiteral("page [PAGE#] de [TotalPages#]"), kRight,
             kModelsSmallFont);
  modelsText(h, QStringLiteral("meProj__RptProject") + QStringLiteral("__") + prefix,
             {kModelsLogoSize + 2, kModelsRow, 20, kModelsRow}, QStringLiteral("Projet:"), kLeft,
             kModelsSmallFont);
  ReportFitted(ReportBold(modelsText(h, QStringLiteral("meProjName") + prefix,
                                     {kModelsLogoSize + 22, kModelsRow, 120, kModelsRow},
                                     QStringLiteral("[projectname]"), kLeft, kModelsSmallFont)));
  // The line lies 1 mm under the logo, at 11 mm. The callers give the header 13 mm, which leaves 2
  // mm before the content.
  rule(h, QStringLiteral("meHeadRule") + prefix, kModelsLogoSize + 1, kAccent, 0.3);
}

}  // namespace

// Builds the whole report as a description: sources, pages, bands and objects, with functions that
// decide visibility, text and position. No record is read here. The functions run while pages are
// laid out and read the current row of each source then, so records, window rows, logo and report
// flags may change after this call without building again. What is captured must outlive the
// report: this module and its TMatModels object.
void TdmReportModels::buildReport() {
  FReport = std::make_unique<TReport>(QStringLiteral("frModels"));
  TReport& rpt = *FReport;
  rpt.defaultFont.setPointSizeF(kModelsFont);
  // This raw pointer is captured by the drawing functions and by the legend page's rule. The
  // object behind FMatModels must therefore not be replaced while FReport exists. FMatModels is
  // declared before FReport, so on destruction the report goes first.
  TMatModels* mm = FMatModels.get();

  // Datasets.
  // One record: a row source of one row keeps its own cursor.
  TReportDataSource* project = rpt.addSource(std::make_unique<TReportRowSource>(
      QStringLiteral("dfModelsProject"), [] { return 1; },
      [this](int, const QString& f) { return projectValue(f); }));
  // The sources over the report records come from a helper and are added before the bands that use
  // them. The sections, layers and condensation rows belong to the record being printed, which is
  // why their bands are nested under the record's band below.
  const TMatModelsSources models = AddMatModelsSources(rpt, mm);
  TReportDataSource *walls = models.walls, *sections = models.sections, *layers = models.layers,
                    *layersLCA = models.layersLCA, *glaser = models.glaser;
  // The row count is asked for through a function, so window rows appended or cleared after the
  // report was built are taken into account.
  TReportDataSource* windows = rpt.addSource(std::make_unique<TReportRowSource>(
      QStringLiteral("dfModelsWindow"), [this] { return int(FE1Windows.size()); },
      [this](int row, const QString& f) { return windowValue(row, f); }));
  // The names are read back from the sources rather than typed again, so the bracketed fields and
  // the value calls below cannot drift from them. They are strings of their own and are copied
  // into each function that needs them.
  const QString P = project->name(), W = walls->name(), S = sections->name(), L = layers->name(),
                LL = layersLCA->name(), G = glaser->name(), WI = windows->name();
  // Makes the placeholder of a source's field. For the source dfModelsWindow and the field idModel
  // the result is "[dfModelsWindow.idModel]", which is replaced by the current row's value when
  // the object prints.
  const auto field = [](const QString& source, const char* f) {
    return u'[' + source + u'.' + QString::fromLatin1(f) + u']';
  };
  // Reads a field of the current row of a source at print time. It captures nothing, so the rules
  // below can hold a copy of it at no cost.
  const auto value = [](const TReportContext& c, const QString& source, const char* f) {
    return c.value(source, QString::fromLatin1(f));
  };
  // Each record is either a construction or treated as a component. The bands below test this
  // function or its opposite, so that of the two main bands, childConstruction and ChildBTK, one
  // prints for each record.
  const auto isConstruction = [W, value](const TReportContext& c) {
    return value(c, W, "basicmattype").toInt() == MatModelConstruction;
  };

  // ---- Title page
  {
    TReportPage& pg = rpt.addPage(QStringLiteral("paFirst"));
    // The same flag, negated, switches on the extra header of the first construction page further
    // down. The program, owner and file name lines are thus printed on one of the two places.
    pg.visibleRule = ReportFlagRule("showFirstPage");
    pageFurniture(pg.pageHeader(kModelsLogoSize + 3), QStringLiteral("0"));
    TReportBand& title = pg.addBand(QStringLiteral("baTitle"), 40, TReportBandKind::Title);
    // The title's width stops 5 mm short of the customer's logo, which occupies the last 45 mm of
    // the body.
    TReportObject& t = memo(title, QStringLiteral("meTitle__RptConstrTitle"),
                            {0, 8, A4BodyWidthMm - kCustomerLogoWidth - 5, 20},
                            QStringLiteral("Vitrel\n\nRapport des constructions"));
    t.font.setPointSizeF(kModelsTitleFont);
    t.font.setBold(true);
    t.color = kAccent;
    TReportObject& customer =
        title.addPicture(QStringLiteral("imCustomer1"),
                         {A4BodyWidthMm - kCustomerLogoWidth, 6, kCustomerLogoWidth, kCustomerLogoHeight});
    // The image is read from the module at print time, so a logo set after the report was built is
    // used at the next layout.
    customer.draw = [this](QPainter& p, const QRectF& target, const TReportContext&) {
      ReportDrawImageTopRight(p, target, FCustomerLogo);
    };
    modelsText(title, QStringLiteral("meAppTitle0"), {0, 30, A4BodyWidthMm, kModelsRow},
               QStringLiteral("[ApplicationNameVersion]"));
    modelsText(title, QStringLiteral("meOwner0"), {0, 30 + kModelsRow, A4BodyWidthMm, kModelsRow},
               QStringLiteral("[ApplicationOwner]"));
    // The project source has one row, so this band prints once, and with it the page's content.
    TReportBand& data = pg.addData(QStringLiteral("baProject"), project, 80);
    // One line of the project data: the name of the label's object with its translation
    // identifier, the French label, and the project field printed beside it. Labels are decoded as
    // UTF-8 because of their accents, while names and fields are plain ASCII.
    struct Line {
      const char* name;
      const char* label;
      const char* field;
    };
    // The owner's block comes first, then the author's. Both use the same translation identifiers
    // for address, telephone, fax and e-mail. The suffix "__1" marks the second use and is not
    // part of the identifier.
    const Line lines[] = {
        {"meOwnerCo__RptOwner", "Maître de l'ouvrage:", "owner_company"},
        {"meProjCo__RptProject", "Projet:", "proj_company"},
        {"meProjAddr__RptProjectPlace", "Emplacement du projet:", "proj_FullAdresse"},
        {"meOwnerName__RptOwnerAgent", "Représentant du maître de l'ouvrage:", "owner_firstlastname"},
        {"meOwnerAddr__RptAddress", "Adresse:", "owner_FullAdresse"},
        {"meOwnerTel__RptTel", "Tél.:", "owner_tel"},
        {"meOwnerFax__RptFax", "Fax:", "owner_fax"},
        {"meOwnerMail__RptEMail", "E-Mail:", "owner_EMail"},
        {"meAuthCo__RptAuthor", "Auteur du projet:", "auth_company"},
        {"meAuthName__RptAuthorAgent", "Collaborateur en charge du dossier:", "auth_firstlastname"},
        {"meAuthAddr__RptAddress__1", "Adresse:", "auth_FullAdresse"},
        {"meAuthTel__RptTel__1", "Tél.:", "auth_tel"},
        {"meAuthFax__RptFax__1", "Fax:", "auth_fax"},
        {"meAuthMail__RptEMail__1", "E-Mail:", "auth_EMail"}};
    double y = 0;
    for (const Line& l : lines) {
      modelsText(data, QString::fromLatin1(l.name), {0, y, 62, kModelsRow}, QString::fromUtf8(l.label));
      // Label and value share the row, the value starting at 62 mm. It is a fitted text, drawn
      // smaller when a long company name or address would not fit on the one row.
      ReportFitted(ReportBold(modelsText(data, QStringLiteral("va_") + QString::fromLatin1(l.field),
                                         {62, y, A4BodyWidthMm - 62, kModelsRow}, field(P, l.field))));
      // Each line advances by 5 mm, so the 14 lines take 70 mm. The file name then stands at 72
      // mm, the signature captions at 84 mm and the dates at 96 mm. Adding a line to the table
      // moves them all down.
      y += kModelsRow + 0.6;
    }
    ReportFitted(modelsText(data, QStringLiteral("meFile0"), {0, y + 2, A4BodyWidthMm, kModelsRow},
                            QStringLiteral("[projectfilename]")));
    y += 14;
    modelsText(data, QStringLiteral("meSignAuth__RptSignAuthor"), {0, y, 90, kModelsRow},
               QStringLiteral("L'auteur du projet:"));
    modelsText(data, QStringLiteral("meSignJust__RptSignJustif"), {100, y, 90, kModelsRow},
               QStringLiteral("L'auteur du justificatif:"));
    modelsText(data, QStringLiteral("meSignDate__RptDate"), {0, y + 12, 90, kModelsRow},
               QStringLiteral("Date:"));
    // Both date captions use the same object and translation name; only the suffix keeps this one
    // distinct from the date on the left.
    modelsText(data, QStringLiteral("meSignDate__RptDate__1"), {100, y + 12, 90, kModelsRow},
               QStringLiteral("Date:"));
    // The footer: the program's mark with "Compatible".
    TReportBand& foot = pg.pageFooter(kModelsLogoSize + 2);
    TReportObject& mark =
        foot.addPicture(QStringLiteral("imCompatible"), {0, 1, kModelsLogoSize, kModelsLogoSize});
    mark.draw = [](QPainter& p, const QRectF& target, const TReportContext&) { PaintProgramLogo(p, target); };
    ReportBold(modelsText(foot, QStringLiteral("meCompatible__RptCompatible"),
                          {kModelsLogoSize + 2, 1, 60, kModelsLogoSize}, QStringLiteral("Compatible"), kLeft,
                          kModelsSectionFont))
        .color = kAccent;
  }

  // ---- Comments page
  {
    TReportPage& pg = rpt.addPage(QStringLiteral("paComments"));
    // This page depends on its flag alone, not on whether the project has any comments.
    pg.visibleRule = ReportFlagRule("showRemPage");
    pageFurniture(pg.pageHeader(kModelsLogoSize + 3), QStringLiteral("1"));
    TReportBand& data = pg.addData(QStringLiteral("baComments"), project, 30);
    modelsSectionTitle(data, QStringLiteral("meComments__RptComments"), QStringLiteral("Commentaires"));
    // The four texts are placed as if each had a single row: 9 and 13.4 mm for the first title and
    // text, 19.8 and 24.2 mm for the second pair. Each of them can stretch when its content is
    // longer.
    ReportBold(
        memo(data, QStringLiteral("meRemTitle0"), {0, 9, A4BodyWidthMm, kModelsRow}, field(P, "rem_title0")));
    memo(data, QStringLiteral("meRemText0"), {0, 9 + kModelsRow, A4BodyWidthMm, kModelsRow},
         field(P, "rem_comment0"));
    ReportBold(memo(data, QStringLiteral("meRemTitle1"), {0, 11 + 2 * kModelsRow, A4BodyWidthMm, kModelsRow},
                    field(P, "rem_title1")));
    memo(data, QStringLiteral("meRemText1"), {0, 11 + 3 * kModelsRow, A4BodyWidthMm, kModelsRow},
         field(P, "rem_comment1"));
  }

  // ---- Construction pages
  {
    TReportPage& pg = rpt.addPage(QStringLiteral("Page2"));
    // Without a record there is nothing to print here, and the page is left out instead of
    // appearing with headers only. The title and comments pages depend on their flags instead.
    pg.printIfEmpty = false;
    pageFurniture(pg.pageHeader(kModelsLogoSize + 3), QStringLiteral("2"));
    // The height is that of the normal header, 13 mm, plus three rows for the program, the owner
    // and the project file, which would otherwise be missing from a report without a title page.
    // The band repeats the page furniture under its own suffix.
    TReportBand& first = pg.firstPageHeader(kModelsLogoSize + 3 + 3 * kModelsRow);
    first.visibleRule = [](const TReportContext& c) { return !c.flag(QStringLiteral("showFirstPage")); };
    pageFurniture(first, QStringLiteral("5"));
    modelsText(first, QStringLiteral("meApplicationTitle"),
               {0, kModelsLogoSize + 3, A4BodyWidthMm, kModelsRow},
               QStringLiteral("[ApplicationNameVersion]"));
    modelsText(first, QStringLiteral("MeReportfrom"),
               {0, kModelsLogoSize + 3 + kModelsRow, A4BodyWidthMm, kModelsRow},
               QStringLiteral("[ApplicationOwner]"));
    ReportFitted(modelsText(first, QStringLiteral("meFilenameIs"),
                            {0, kModelsLogoSize + 3 + 2 * kModelsRow, A4BodyWidthMm, kModelsRow},
                            QStringLiteral("[projectfilename]")));
    TReportBand& foot = pg.pageFooter(kModelsRow);
    // The footnote explains the star beside a reuse factor. FReusedPrinted is set while a reused
    // layer's row is being printed, so this rule gives the right answer only when it is evaluated
    // after the rows, as a page footer is.
    foot.visibleRule = [this](const TReportContext&) { return FReusedPrinted; };
    modelsText(foot, QStringLiteral("meReuse__RptReuseFootnote"), {0, 0, A4BodyWidthMm, kModelsRow},
               QStringLiteral("* Facteur appliqué pour des matériaux issus du réemploi"), kLeft,
               kModelsSmallFont);

    // The band that drives the report: it prints once per record, each on a new page, and all that
    // follows hangs from it. Children show the orientation areas, the construction or component
    // summary and a component's life-cycle figures. Details then walk the record's sections, first
    // with layers, dynamic values and condensation, then again for the life-cycle assessment. The
    // order in which the bands are added is the order on paper.
    TReportBand& mat = pg.addData(QStringLiteral("baMat"), walls, 9);
    mat.startNewPage = true;
    TReportObject& name =
        ReportFitted(ReportBold(modelsText(mat, QStringLiteral("meDisplay"), {0, 1, A4BodyWidthMm, 6},
                                           field(W, "Display"), kLeft, kModelsTitleFont - 2)));
    name.color = kAccent;
    rule(mat, QStringLiteral("meDisplayRule"), 8, kAccent, 0.4);

    // Orientation areas of an exterior wall (report option): the eight main orientations, and with 16
    // orientations a second row of the eight between them. The record's ori16 holds the areas in the order
    // N, NNE, NE … NNO with 16 orientations, N, NE, E … NO in its first eight places with 8.
    const auto exteriorWall = [W, value](const TReportContext& c) {
      // Orientation areas make sense for a wall towards the outside only, so both the internal
      // flag and the environment type are tested. The value cells ask again through the same
      // function.
      return value(c, W, "isInternal").toInt() == 0 && value(c, W, "envType").toInt() == evtp_wall;
    };
    TReportBand& ori = mat.addChild(QStringLiteral("childOri"), kOriHeight);
    ori.visibleRule = [exteriorWall](const TReportContext& c) {
      return exteriorWall(c) && c.flag(QStringLiteral("isOri"));
    };
    TReportBand& ori16 = ori.addChild(QStringLiteral("childOri16"), kOriHeight);
    // This rule looks at the number of orientations alone. The tests for an exterior wall and for
    // the report option are on the parent band from which this one hangs.
    ori16.visibleRule = ReportFlagRule("isOri16");
    struct Orientation {
      const char* object;  // the title's object, with the translation identifier of the abbreviation
      const char* label;   // French abbreviation
      int pos8, pos16;     // place in ori16 with 8 and with 16 orientations (-1: not shown with 8)
    };
    // With 16 orientations a main one lies at twice its place among eight: SE is at index 3 of 8
    // and at index 6 of 16. The rows between take the odd indices 1 to 15.
    static const Orientation mainOrientations[] = {
        {"meOri__RptOriN", "N", 0, 0},   {"meOri__RptOriNE", "NE", 1, 2}, {"meOri__RptOriE", "E", 2, 4},
        {"meOri__RptOriSE", "SE", 3, 6}, {"meOri__RptOriS", "S", 4, 8},   {"meOri__RptOriSO", "SO", 5, 10},
        {"meOri__RptOriO", "O", 6, 12},  {"meOri__RptOriNO", "NO", 7, 14}};
    static const Orientation between[] = {
        {"meOri__RptOriNNE", "NNE", -1, 1},  {"meOri__RptOriNEE", "NEE", -1, 3},
        {"meOri__RptOriSEE", "SEE", -1, 5},  {"meOri__RptOriSSE", "SSE", -1, 7},
        {"meOri__RptOriSSO", "SSO", -1, 9},  {"meOri__RptOriSOO", "SOO", -1, 11},
        {"meOri__RptOriNOO", "NOO", -1, 13}, {"meOri__RptOriNNO", "NNO", -1, 15}};
    // Fills one band with a row of eight titles and the areas beneath them. The parameter is a
    // reference to an array of exactly eight, so a table of another length does not compile. Each
    // title object carries the translation identifier of its abbreviation.
    const auto orientationRow = [&](TReportBand& band, const Orientation(&row)[8]) {
      constexpr double cellWidth = A4BodyWidthMm / 8;
      // The first label becomes part of the name, which gives the two bars the distinct names
      // meOriHeadN and meOriHeadNNE.
      modelsHeadFill(band, QStringLiteral("meOriHead") + QString::fromLatin1(row[0].label), 1, kModelsRow);
      for (int i = 0; i < 8; ++i) {
        // The entry is copied because the function below captures it and runs after the loop has
        // ended.
        const Orientation o = row[i];
        const QString label = QString::fromLatin1(o.label);
        ReportBold(modelsText(band, QString::fromLatin1(o.object), {i * cellWidth, 1, cellWidth, kModelsRow},
                              label, kCenter));
        TReportObject& v =
            modelsText(band, QStringLiteral("meOriValue") + label,
                       {i * cellWidth, 1 + kModelsRow, cellWidth, kModelsRow}, QStringLiteral("-"), kCenter);
        // Picks the area by position in the comma-separated list. With 8 orientations and the list
        // "12.5,0,8", N prints "12.5 m²", NE has "0" and prints a dash, and E prints "8 m²". The
        // remaining five lie beyond the end of the list and print a dash too, as do empty entries.
        // The comparison is with the text "0", so "0.0" would be printed with its unit.
        v.beforePrint = [W, value, exteriorWall, o](TReportObject& copy, const TReportContext& c) {
          // The flag decides at print time which index applies, so one layout serves both ways of
          // filling the list.
          const int pos = c.flag(QStringLiteral("isOri16")) ? o.pos16 : o.pos8;
          const QStringList areas = value(c, W, "ori16").toString().split(u',');
          const QString area = pos >= 0 && pos < areas.size() ? areas[pos].trimmed() : QString();
          copy.text = exteriorWall(c) && !area.isEmpty() && area != QLatin1String("0")
                          ? area + QStringLiteral(" m²")
                          : QStringLiteral("-");
        };
      }
    };
    orientationRow(ori, mainOrientations);
    orientationRow(ori16, between);

    // Construction child: drawing, U-value, description.
    TReportBand& cons = mat.addChild(QStringLiteral("childConstruction"), kPictureSize + 14);
    cons.visibleRule = isConstruction;
    // The sides of the drawing: interior above and exterior below, the other way round for a roof; a roof
    // and a floor name them "Haut" and "Bas" as well.
    const auto envIs = [W, value](int env, bool is) {
      // Returns a rule that compares the record's environment with env and expects the answer
      // given by is. Calling it with true and with false gives two rules that are never both
      // satisfied, which is how two captions can share one place.
      return [W, value, env, is](const TReportContext& c) {
        return (value(c, W, "envType").toInt() == env) == is;
      };
    };
    // Roofs and floors are the lying elements, for which above and below have a meaning. A wall
    // gets no such captions.
    const auto horizontal = [W, value](const TReportContext& c) {
      const int env = value(c, W, "envType").toInt();
      return env == evtp_roof || env == evtp_floor;
    };
    // Adds a small caption as wide as the drawing, above or below it, and returns it so that the
    // caller can attach a rule at once. It holds the band by reference and is used in this block
    // only.
    const auto side = [&cons](const char* name, double top, const char* caption,
                              int align) -> TReportObject& {
      return modelsText(cons, QString::fromLatin1(name), {0, top, kPictureSize, kModelsRow},
                        QString::fromUtf8(caption), align, kModelsSmallFont);
    };
    // The drawing starts under the upper caption row at 5.4 mm and is 60 mm high, so the lower
    // captions stand at 65.4 mm.
    const double bottomY = 1 + kModelsRow + kPictureSize;
    // For a wall this gives the interior above and the exterior below. A floor has the same with
    // the top and bottom captions added at the left. A roof has the exterior above and the
    // interior below, also with both additions. The left and centred captions share a row without
    // meeting.
    side("meSideTopInt__RptInterior", 1, "Intérieur", kCenter).visibleRule = envIs(evtp_roof, false);
    side("meSideTopExt__RptExterior", 1, "Extérieur", kCenter).visibleRule = envIs(evtp_roof, true);
    side("meSideTop__RptTop", 1, "Haut", kLeft).visibleRule = horizontal;
    side("meSideBottomExt__RptExterior__1", bottomY, "Extérieur", kCenter).visibleRule =
        envIs(evtp_roof, false);
    side("meSideBottomInt__RptInterior__1", bottomY, "Intérieur", kCenter).visibleRule =
        envIs(evtp_roof, true);
    side("meSideBottom__RptBottom", bottomY, "Bas", kLeft).visibleRule = horizontal;
    TReportObject& pic =
        cons.addPicture(QStringLiteral("DisplayPicture"), {0, 1 + kModelsRow, kPictureSize, kPictureSize});
    // The record's picture in the middle of the object, its proportions kept.
    pic.draw = [mm](QPainter& p, const QRectF& target, const TReportContext&) {
      // The models object supplies the picture of its current record, so this must run while the
      // source stands on the record being printed.
      const QImage img = mm->GetCurrentBitmap();
      // A record without a picture leaves the place blank. Going on would scale an empty size.
      if (img.isNull()) return;
      // For example, a picture of 200 by 100 pixels in the square of 60 mm becomes 60 by 30 mm and
      // is then moved to the middle, leaving 15 mm free above and below.
      QRectF fitted(QPointF(), QSizeF(img.size()).scaled(target.size(), Qt::KeepAspectRatio));
      fitted.moveCenter(target.center());
      p.drawImage(fitted, img);
    };
    constexpr double x = kPictureSize + 6, w = A4BodyWidthMm - x;
    TReportObject& u = ReportBold(modelsText(
        cons, QStringLiteral("meUValue"), {x, 1, w, 6},
        QStringLiteral("U = ") + field(W, "UValue") + QStringLiteral(" [W/m²K]"), kLeft, kModelsSectionFont));
    // The number of decimals is set on the object because the bracketed value is formatted when it
    // is printed. A U of 0.2 is shown with three places.
    u.decimals = kUDecimals;
    modelsText(cons, QStringLiteral("meStatic__RptStatic"), {x, 7, 20, kModelsRow},
               QStringLiteral("Statique"));
    // The dynamic caption and its value below each get the showUDyn rule. They are separate
    // objects, so a rule on one of them alone would leave the other standing by itself.
    modelsText(cons, QStringLiteral("meUDynLabel__RptDynamic"), {x + 22, 7, 22, kModelsRow},
               QStringLiteral("Dynamique"))
        .visibleRule = ReportFlagRule("showUDyn");
    TReportObject& dyn = modelsText(cons, QStringLiteral("meUDyn"), {x + 44, 7, w - 44, kModelsRow},
                                    field(W, "UDynAvg") + QStringLiteral(" [W/m²K]"));
    dyn.decimals = kUDecimals;
    dyn.visibleRule = ReportFlagRule("showUDyn");
    modelsText(cons, QStringLiteral("meRsi"), {x, 7 + kModelsRow, w, kModelsRow},
               QStringLiteral("Rsi: ") + field(W, "Rsi") + QStringLiteral(" [m²K/W]"));
    modelsText(cons, QStringLiteral("meRse"), {x, 7 + 2 * kModelsRow, w, kModelsRow},
               QStringLiteral("Rse: ") + field(W, "Rse") + QStringLiteral(" [m²K/W]"));
    ReportFitted(modelsText(cons, QStringLiteral("meNormUsed"), {x, 7 + 3 * kModelsRow, w, kModelsRow},
                            field(W, "NormUsed")));
    // These remarks can contain bold parts and line breaks and take as many rows as they need.
    // They come last in the column, at 26.6 mm, so that they can grow without running into a fixed
    // line.
    richValue(cons, QStringLiteral("meOtherInfos"), {x, 9 + 4 * kModelsRow, w, kModelsRow}, W,
              QStringLiteral("OtherInfos"));
    TReportBand& meteo = cons.addChild(QStringLiteral("ChildConsMeteo"), kModelsRow + 1);
    // The climate matters for the condensation calculation, so it is named only when that part of
    // the report is wanted and the record has one. The test for a construction is repeated here
    // because this band has a rule of its own.
    meteo.visibleRule = [W, value, isConstruction](const TReportContext& c) {
      return isConstruction(c) && c.flag(QStringLiteral("showGlaser")) &&
             !value(c, W, "Meteo").toString().isEmpty();
    };
    modelsText(meteo, QStringLiteral("meMeteo__RptMeteo"), {0, 0, 18, kModelsRow}, QStringLiteral("Météo: "));
    ReportFitted(modelsText(meteo, QStringLiteral("meMeteoValue"), {18, 0, A4BodyWidthMm - 18, kModelsRow},
                            field(W, "Meteo")));

    // Component child.
    TReportBand& btk = mat.addChild(QStringLiteral("ChildBTK"), kPictureSize + 4);
    // The exact opposite of the rule on childConstruction, so a record never shows both layouts.
    btk.visibleRule = [isConstruction](const TReportContext& c) { return !isConstruction(c); };
    TReportObject& btkPic = btk.addPicture(QStringLiteral("BTKPicture"), {0, 1, kPictureSize, kPictureSize});
    // Takes a copy of the drawing function of the construction's picture, which fetches the
    // current record's image whatever its kind. It has to come after pic.draw was assigned, since
    // a copy made earlier would be empty.
    btkPic.draw = pic.draw;
    // The component's U with installation in the place and font of a construction's U, as the tree and the
    // element page show it; the U without installation below it, named.
    TReportObject& uwith = ReportBold(modelsText(
        btk, QStringLiteral("meUWith"), {x, 1, w, 6},
        QStringLiteral("U = ") + field(W, "UValue") + QStringLiteral(" [W/m²K]"), kLeft, kModelsSectionFont));
    uwith.decimals = kUDecimals;
    constexpr double kWithoutLabel = 40;
    modelsText(btk, QStringLiteral("meUWithoutLabel__RptUWithoutInstallation"),
               {x, 7, kWithoutLabel, kModelsRow}, QStringLiteral("U sans pose :"));
    TReportObject& uw =
        modelsText(btk, QStringLiteral("meUWithout"), {x + kWithoutLabel, 7, w - kWithoutLabel, kModelsRow},
                   field(W, "UValueWithout") + QStringLiteral(" [W/m²K]"));
    uw.decimals = kUDecimals;
    // The explanation starts at 11.4 mm and the remarks at 17.8 mm; both grow with their text.
    memo(btk, QStringLiteral("meExplanation"), {x, 7 + kModelsRow, w, kModelsRow},
         field(W, "BTKExplanationInfo"));
    richValue(btk, QStringLiteral("meBTKInfos"), {x, 9 + 2 * kModelsRow, w, kModelsRow}, W,
              QStringLiteral("OtherInfos"));

    // A component's LCA (report option), when it is printed for an element of the project: the options of
    // the calculation, the element's type and situation, and the figures per m² and year it carries, from
    // the manufacturer or the user (a component has no layers and no reference data).
    {
      // Three conditions must hold: a component, the report option, and a record that has
      // assessment data. The text "undefined" in the norm field is the sign that there are none.
      const auto shown = [isConstruction, W, value](const TReportContext& c) {
        return !isConstruction(c) && c.flag(QStringLiteral("showLCA")) &&
               value(c, W, "LCA_norm").toString() != QLatin1String("undefined");
      };
      constexpr double top = 9, optX = 0, propX = 95, labelW = 40, valueW = 55, indicatorW = 100,
                       manufX = 145, totalW = 40, totalsTop = top + 4 * kModelsRow;
      TReportBand& blca = mat.addChild(QStringLiteral("ChildBTKLCA"), totalsTop + 5 * kModelsRow + 2);
      // The band is 50.6 mm high: the totals start at 26.6 mm, one title row and four indicator
      // rows take 22 mm, and 2 mm are left below.
      blca.visibleRule = shown;
      modelsSectionTitle(blca, QStringLiteral("meBTKLCATitle__RptLCATitle"), QStringLiteral("Ecobilan"), 2);
      ReportBold(modelsText(blca, QStringLiteral("meBTKLCAOptions__RptLCACalcOptions"),
                            {optX, top, 90, kModelsRow}, QStringLiteral("Options de calcul")))
          .color = kAccent;
      ReportBold(modelsText(blca, QStringLiteral("meBTKLCAProps__RptLCAProperties"),
                            {propX, top, 90, kModelsRow}, QStringLiteral("Propriétés")))
          .color = kAccent;
      // Places a caption with its value in bold to the right. Caption and value take 40 and 55 mm,
      // together 95, which is just where the right-hand group begins.
      const auto labelled = [&](const char* label, const char* caption, const char* valueName, const char* f,
                                double lx, double ly) {
        modelsText(blca, QString::fromLatin1(label), {lx, ly, labelW, kModelsRow},
                   QString::fromUtf8(caption));
        ReportBold(modelsText(blca, QString::fromLatin1(valueName), {lx + labelW, ly, valueW, kModelsRow},
                              field(W, f)));
      };
      labelled("meBTKLCABls__RptLifespan", "Durée de vie:", "meBTKLCABlsV", "LCA_bls", optX,
               top + kModelsRow);
      labelled("meBTKLCANorm__RptNorm", "Norme:", "meBTKLCANormV", "LCA_norm", optX, top + 2 * kModelsRow);
      labelled("meBTKLCATyp__RptType", "Type:", "meBTKLCATypV", "LCA_typ", propX, top + kModelsRow);
      labelled("meBTKLCAAgainst__RptAgainst", "Contre:", "meBTKLCAAgainstV", "LCA_against", propX,
               top + 2 * kModelsRow);
      modelsText(blca, QStringLiteral("meBTKLCAManufData__RptManufData"),
                 {manufX, totalsTop, totalW, kModelsRow}, QStringLiteral("données fabricants"), kRight);
      // The order has to match the numbering of the variables LCAabr1 to LCAabr4, since the loop
      // pairs entry k - 1 of this table with the name and unit of indicator k.
      static const char* const manufTotals[] = {"LCA_nre_manuf", "LCA_ced_manuf", "LCA_gwp_manuf",
                                                "LCA_ubp_manuf"};
      for (int k = 1; k <= 4; ++k) {
        const double y = totalsTop + k * kModelsRow;
        // The one number replaces all three markers, so k = 2 gives "[LCAabr2]: [LCAname2],
        // [LCAunit2]". These are report variables, resolved at print time, and so follow the
        // language and data in use.
        ReportFitted(modelsText(
            blca, QStringLiteral("meBTKLCAIndicator%1").arg(k), {0, y, indicatorW, kModelsRow},
            QStringLiteral("[LCAabr%1]: [LCAname%1], [LCAunit%1]").arg(k), kLeft, kModelsSmallFont));
        ReportBold(modelsText(blca, QStringLiteral("meBTKLCAManufTotal%1").arg(k),
                              {manufX, y, totalW, kModelsRow}, field(W, manufTotals[k - 1]), kRight));
      }
    }

    // Sections with their layers.
    TReportColumnSet& cols = rpt.addColumnSet(QStringLiteral("lay"), 0);
    // The widths add up to 190 mm. Titles, the surface resistance rows and the layer rows bind to
    // these columns by name, so widening one of them means narrowing another and renaming one
    // means changing each place that uses it.
    cols.addColumn(QStringLiteral("no"), 6);
    cols.addColumn(QStringLiteral("swatch"), 8);
    cols.addColumn(QStringLiteral("name"), 80);
    cols.addColumn(QStringLiteral("thick"), 14);
    cols.addColumn(QStringLiteral("lambda"), 14);
    cols.addColumn(QStringLiteral("mu"), 14);
    cols.addColumn(QStringLiteral("r"), 14);
    cols.addColumn(QStringLiteral("rho"), 14);
    cols.addColumn(QStringLiteral("c"), 12);
    cols.addColumn(QStringLiteral("sd"), 14);
    TReportBand& sec = mat.addDetail(QStringLiteral("baSections"), sections, 6 + 4 * kModelsRow);
    // A component has no layer table, so its section band stays hidden. The life-cycle and
    // condensation bands carry their own tests as well.
    sec.visibleRule = isConstruction;
    ReportBold(modelsText(sec, QStringLiteral("meSectionName"), {0, 2, A4BodyWidthMm, kModelsRow},
                          field(S, "SectionName"), kLeft, kModelsFont + 1));
    // The bar runs from 6.9 to 16.7 mm. The two-row titles are set on it at 7.4 mm, and the row
    // for the inner surface resistance follows at 17.2 mm, inside the band's height of 23.6 mm.
    modelsHeadFill(sec, QStringLiteral("meSectionHead"), 2 + kModelsRow + 0.5, 2 * kModelsRow + 1);
    // A column title: object name, the column it belongs to, its French text and its alignment.
    // The life-cycle table further down uses the same structure with its own column set.
    struct Title {
      const char* name;
      const char* column;
      const char* text;
      int align;
    };
    // The headings that are words carry a translation identifier in their name. Those made of a
    // symbol and a unit have none, as they read the same in each language.
    const Title titles[] = {{"meColName__RptMatName", "name", "Nom matériel", kLeft},
                            {"meColThick__RptThick", "thick", "Epaiss. [cm]", kRight},
                            {"meColLambda", "lambda", "λ [W/mK]", kRight},
                            {"meColMu", "mu", "μ [-]", kRight},
                            {"meColR", "r", "R [m²K/W]", kRight},
                            {"meColRho", "rho", "ρ [kg/m³]", kRight},
                            {"meColC", "c", "c [Wh/kgK]", kRight},
                            {"meColSd", "sd", "Sd [m]", kRight}};
    for (const Title& t : titles) {
      TReportObject& o = ReportFitted(ReportBold(
          modelsCell(sec, QString::fromLatin1(t.name), "lay", t.column, QString::fromUtf8(t.text), t.align)));
      // The cell helper puts objects at the top of the band with a height of one row. The title is
      // moved onto the bar and given two rows, so that a long word can wrap with its unit below.
      o.rect.moveTop(3 + kModelsRow);
      o.rect.setHeight(2 * kModelsRow);
      o.wordWrap = true;
      o.font.setPointSizeF(kModelsSmallFont);
    }
    // The inner surface resistance stands above the layers and the outer one in the footer below
    // them. Both use the layer table's name and r columns, so the resistances can be read down one
    // column.
    TReportObject& rsi = modelsCell(sec, QStringLiteral("meRsiRow"), "lay", "name", QStringLiteral("Rsi"));
    rsi.rect.moveTop(4 + 3 * kModelsRow);
    TReportObject& rsiVal =
        modelsCell(sec, QStringLiteral("meRsiValue"), "lay", "r", field(S, "Rsi"), kRight);
    rsiVal.rect.moveTop(4 + 3 * kModelsRow);
    rsiVal.decimals = kRDecimals;

    // Nested in the section's band, this one runs through the layers of the current section and
    // then prints its footer.
    TReportBand& lay = sec.addDetail(QStringLiteral("baLayers"), layers, kModelsRow);
    modelsCell(lay, QStringLiteral("meLayerId"), "lay", "no", field(L, "LayerId"));
    TReportObject& swatch = lay.addPicture(QStringLiteral("imMat"), {0, 0.4, 10, kModelsRow - 0.8});
    swatch.bindColumns(QStringLiteral("lay"), QStringLiteral("swatch"));
    // The swatch is painted by the models object for its current layer, so it depends on the
    // layers source standing on the row being printed. The rectangle keeps 0.4 mm free above and
    // below, which separates the swatches of neighbouring layers.
    swatch.draw = [mm](QPainter& p, const QRectF& target, const TReportContext&) {
      mm->Layers_DrawCurrent(p, target);
    };
    TReportObject& lname =
        modelsCell(lay, QStringLiteral("meCompanyMatName"), "lay", "name", field(L, "CompanyMatName"));
    // A long material name wraps and makes its row higher instead of being cut off. The other
    // cells of the row stay on its first line.
    lname.wordWrap = true;
    lname.stretch = true;
    TReportObject& th =
        modelsCell(lay, QStringLiteral("meThickness"), "lay", "thick", field(L, "Thickness"), kRight);
    // The thickness takes its single decimal from kCapaDecimals, while the heat capacity below
    // uses the three of kRDecimals. Changing either constant therefore affects a column other than
    // the one its name suggests.
    th.decimals = kCapaDecimals;
    modelsCell(lay, QStringLiteral("meLambda0"), "lay", "lambda", field(L, "sLambda0"), kRight);
    modelsCell(lay, QStringLiteral("meMu"), "lay", "mu", field(L, "MuMean13788"), kRight);
    modelsCell(lay, QStringLiteral("meR"), "lay", "r", field(L, "sR"), kRight);
    modelsCell(lay, QStringLiteral("meRho"), "lay", "rho", field(L, "Rho"), kRight).decimals = 0;
    modelsCell(lay, QStringLiteral("meCapa"), "lay", "c", field(L, "capa"), kRight).decimals = kRDecimals;
    modelsCell(lay, QStringLiteral("meSd"), "lay", "sd", field(L, "sSd"), kRight);

    // Section footer: Rse, corrections, total resistance, notes, temperature factor.
    TReportBand& secFoot = lay.addFooter(QStringLiteral("baSectionsFooter"), 5 * kModelsRow + 2);
    rule(secFoot, QStringLiteral("meFootRule"), 0);
    modelsCell(secFoot, QStringLiteral("meRseRow"), "lay", "name", QStringLiteral("Rse"));
    TReportObject& rseVal =
        modelsCell(secFoot, QStringLiteral("meRseValue"), "lay", "r", field(S, "Rse"), kRight);
    rseVal.decimals = kRDecimals;
    // The corrections for air voids and for mechanical fasteners share one text, assembled from
    // two fields. The resistance correction stands at the right end of the same row, from 120 mm.
    modelsText(secFoot, QStringLiteral("meCorrections"), {0, kModelsRow, 120, kModelsRow},
               QStringLiteral("dUg= ") + field(S, "sdUAirVoids") + QStringLiteral(" [W/m²K], dUf= ") +
                   field(S, "sdUmechFastner") + QStringLiteral(" [W/m²K]"));
    modelsText(secFoot, QStringLiteral("meDR"), {120, kModelsRow, 70, kModelsRow},
               QStringLiteral("dR ") + field(S, "sRTcor"), kRight);
    ReportBold(modelsText(secFoot, QStringLiteral("meRT"), {120, 2 * kModelsRow, 70, kModelsRow},
                          QStringLiteral("RT ") + field(S, "sRT") + QStringLiteral(" [m²K/W]"), kRight));
    // The notes on the layers stop at 118 mm because the total resistance occupies the same row
    // from 120 mm on.
    memo(secFoot, QStringLiteral("meLayersOptions"), {0, 2 * kModelsRow, 118, kModelsRow},
         field(S, "LayersOptions"));
    TReportObject& frsi = memo(secFoot, QStringLiteral("meFrsi"),
                               {0, 3 * kModelsRow + 1, A4BodyWidthMm, kModelsRow}, QString());
    // Builds the line on the temperature factor from the section's values. With 0.812 and minimum
    // values of 0.65 and 0.7 it reads "frsi = 0.812 [-], frsi,min,cond = 0.650 [-], frsi,min,moist
    // = 0.700 [-]", followed by the warning if there is one.
    frsi.beforePrint = [S, value](TReportObject& copy, const TReportContext& c) {
      const auto f3 = [](double v) { return QString::number(v, 'f', 3); };
      const double conde = value(c, S, "frsiminConde").toDouble(),
                   moist = value(c, S, "frsiminMoist").toDouble();
      // A minimum factor that does not apply (no temperature difference) keeps its name; the reason
      // follows the names of those that do not apply, once.
      QStringList parts{QStringLiteral("frsi = ") + f3(value(c, S, "frsi").toDouble()) +
                        QStringLiteral(" [-]")};
      QStringList notApplicable;
      for (const auto& [name, v] : {std::pair{QStringLiteral("frsi,min,cond"), conde},
                                    std::pair{QStringLiteral("frsi,min,moist"), moist}}) {
        // Values from FRsiNotApplicable upwards are a marker rather than a factor and must not be
        // printed as numbers. If both minimum values are marked, their names are joined with a
        // slash and the reason is given once for the two.
        if (v < FRsiNotApplicable)
          parts << name + QStringLiteral(" = ") + f3(v) + QStringLiteral(" [-]");
        else
          notApplicable << name;
      }
      if (!notApplicable.isEmpty())
        parts << notApplicable.join(QStringLiteral(" / ")) + QStringLiteral(" = ") +
                     value(c, S, "frsiNAdeltaTis0").toString();
      // The warning can contain line breaks; simplified() reduces each run of white space to one
      // blank so that it continues the line.
      copy.text = parts.join(QStringLiteral(", ")) + QLatin1Char(' ') +
                  value(c, S, "frsiwarn").toString().simplified();
      // The colour changes only on the object being printed, so a section without a warning keeps
      // the normal colour even when the one before it was red.
      if (!value(c, S, "frsiwarn").toString().isEmpty()) copy.color = kWarn;
    };

    // Dynamic thermal characteristics of the section, for a period of 24 h: the moduli with the dynamic U
    // option, the time shifts with the time-shift option. A line with a time shift keeps its captions while
    // either option is on, so no value prints without its name; the lines shown close up.
    TReportBand& udyn = secFoot.addChild(QStringLiteral("baSectionUDyn"), kModelsRow);
    // Both rules are kept as values and copied into the functions below, which ask for them again
    // and again: for the band, the column titles, each line and the rows beneath the table.
    const TReportRule withUDyn = ReportFlagRule("showUDyn"), withShift = ReportFlagRule("showUDeph");
    // The band is wanted as soon as one of the two options is on. Which columns and lines appear
    // in it is decided object by object.
    udyn.visibleRule = [withUDyn, withShift](const TReportContext& c) { return withUDyn(c) || withShift(c); };
    ReportBold(modelsText(udyn, QStringLiteral("meDynTitle__RptDynTitle"), {0, 1, 120, kModelsRow},
                          QStringLiteral("Caractéristiques thermiques dynamiques")));
    modelsText(udyn, QStringLiteral("mePeriod__RptPeriod"), {120, 1, 70, kModelsRow},
               QStringLiteral("Période T= 24 [h]"), kRight);
    modelsHeadFill(udyn, QStringLiteral("meDynHead"), 1 + kModelsRow, kModelsRow);
    // The moduli end at 110 mm and the time shifts at 155 mm, both right-aligned, so that the
    // units can begin at 158 mm for either column.
    constexpr double dynCaptionX = 4, dynSymbolX = 54, dynModulusX = 70, dynPhaseX = 115, dynUnitX = 158;
    constexpr double dynValueW = 40;
    modelsText(udyn, QStringLiteral("meDynModule__RptModule"),
               {dynModulusX, 1 + kModelsRow, dynValueW, kModelsRow}, QStringLiteral("Module"), kRight)
        .visibleRule = withUDyn;
    modelsText(udyn, QStringLiteral("meDynPhase__RptPhase"),
               {dynPhaseX, 1 + kModelsRow, dynValueW, kModelsRow}, QStringLiteral("Déphasage"), kRight)
        .visibleRule = withShift;
    // One line of the dynamic table. Null pointers have a meaning: no caption of its own, no
    // values (a group title) or no time shift. A line with a symbol must also have a modulus and a
    // unit, since these are used without a further test.
    struct DynLine {
      const char* object;   // the caption's object, with its translation identifier; null: no caption
      const char* caption;  // French caption
      bool group;           // a group title
      const char* symbol;
      const char* modulus;
      const char* phase;  // null: no time shift
      const char* unit;   // of the modulus
      bool udynOnly;      // shown with the dynamic U option only
    };
    // Of the 15 lines, five are marked for the dynamic U option only, so the time-shift option
    // alone shows ten. The damping factor is both a bold group title and a line with values. The
    // position of a line on paper follows from its index, so lines can be added or moved without
    // touching any coordinates.
    static const DynLine dynLines[] = {
        {"meDynGroupU__RptDynGroupU", "Coefficients de transmission thermique", true, nullptr, nullptr,
         nullptr, nullptr, false},
        {"meDynStatic__RptStatic__1", "Statique", false, "U", "U", nullptr, "[W/m²K]", true},
        {"meDynDynamic__RptDynamic__1", "Dynamique", false, "UDyn", "UDyn", "dUDyn", "[W/m²K]", false},
        {"meDynDecrement__RptDecrementFactor", "Facteur d'amortissement", true, "f", "f", "df", "[-]", true},
        {"meDynGroupZ__RptDynGroupZ", "Matrice de transfert", true, nullptr, nullptr, nullptr, nullptr,
         false},
        {nullptr, nullptr, false, "Z11", "Z11", "dZ11", "[-]", false},
        {nullptr, nullptr, false, "Z12", "Z12", "dZ12", "[m²K/W]", false},
        {nullptr, nullptr, false, "Z21", "Z21", "dZ21", "[W/m²K]", false},
        {nullptr, nullptr, false, "Z22", "Z22", "dZ22", "[-]", false},
        {"meDynGroupY__RptDynGroupY", "Admittances thermiques", true, nullptr, nullptr, nullptr, nullptr,
         false},
        {"meDynYInt__RptSideInternal", "Face interne", false, "Y11", "Y11", "dY11", "[W/m²K]", false},
        {"meDynYExt__RptSideExternal", "Face externe", false, "Y22", "Y22", "dY22", "[W/m²K]", false},
        {"meDynGroupK__RptDynGroupK", "Capacité thermique surfacique", true, nullptr, nullptr, nullptr,
         nullptr, true},
        {"meDynKInt__RptSideInternal__1", "Face interne", false, "k1¹", "k1", nullptr, "[kJ/m²K]", true},
        {"meDynKExt__RptSideExternal__1", "Face externe", false, "k2¹", "k2", nullptr, "[kJ/m²K]", true}};
    constexpr int dynLineCount = int(std::size(dynLines));
    // The table is static because this function, and those built on it, run long after buildReport
    // has returned.
    const auto lineShown = [withUDyn](int line, const TReportContext& c) {
      return !dynLines[line].udynOnly || withUDyn(c);
    };
    // The top of a line: under the lines shown before it.
    const double dynTop = 1 + 2 * kModelsRow;
    // Returns a function that sets the vertical position of a line by counting the visible ones
    // before it. The transfer matrix title has index 4: with the dynamic U option four lines
    // precede it and it stands at 9.8 + 4 × 4.4 = 27.4 mm; with time shifts alone two do, and it
    // stands at 18.6 mm.
    const auto placeLine = [lineShown, dynTop](int line) {
      return [lineShown, dynTop, line](TReportObject& copy, const TReportContext& c) {
        int before = 0;
        for (int i = 0; i < line; ++i) before += lineShown(i, c) ? 1 : 0;
        copy.rect.moveTop(dynTop + before * kModelsRow);
      };
    };
    // Combines the line's own rule with an optional further one. An omitted second rule is an
    // empty function, which must not be called, so it is tested first.
    const auto lineRule = [lineShown](int line, TReportRule also = {}) -> TReportRule {
      return [lineShown, line, also](const TReportContext& c) {
        return lineShown(line, c) && (!also || also(c));
      };
    };
    for (int i = 0; i < dynLineCount; ++i) {
      const DynLine& l = dynLines[i];
      const QString key = QStringLiteral("meDyn%1").arg(i);
      if (l.object) {
        // A caption alone on its line (a group title) runs across the table; one with a symbol stops at
        // the symbol's column, drawn smaller where a language's words are longer.
        const double left = l.group ? 0 : dynCaptionX;
        const double right = l.symbol ? dynSymbolX : A4BodyWidthMm;
        TReportObject& caption =
            ReportFitted(modelsText(udyn, QString::fromLatin1(l.object), {left, 0, right - left, kModelsRow},
                                    QString::fromUtf8(l.caption)));
        caption.font.setBold(l.group);
        caption.visibleRule = lineRule(i);
        caption.beforePrint = placeLine(i);
      }
      // A title without a symbol has no value cells. Its modulus and unit are null, so the code
      // below must not be reached for it.
      if (!l.symbol) continue;
      TReportObject& symbol =
          modelsText(udyn, key + QStringLiteral("_s"), {dynSymbolX, 0, dynModulusX - dynSymbolX, kModelsRow},
                     QString::fromUtf8(l.symbol));
      symbol.visibleRule = lineRule(i);
      symbol.beforePrint = placeLine(i);
      TReportObject& mod = modelsText(udyn, key + QStringLiteral("_v"),
                                      {dynModulusX, 0, dynValueW, kModelsRow}, field(S, l.modulus), kRight);
      mod.decimals = kUDecimals;
      // The modulus needs the dynamic U option in addition to the line's rule. With the time-shift
      // option alone, a line such as Z11 keeps its symbol, its time shift and the unit of hours
      // while the modulus is blank.
      mod.visibleRule = lineRule(i, withUDyn);
      mod.beforePrint = placeLine(i);
      if (l.phase) {
        TReportObject& ph = modelsText(udyn, key + QStringLiteral("_p"),
                                       {dynPhaseX, 0, dynValueW, kModelsRow}, field(S, l.phase), kRight);
        ph.decimals = kHourDecimals;
        ph.visibleRule = lineRule(i, withShift);
        ph.beforePrint = placeLine(i);
      }
      // The unit of each value shown: the modulus's, then the hours of the time shift.
      TReportObject& unit =
          modelsText(udyn, key + QStringLiteral("_u"), {dynUnitX, 0, A4BodyWidthMm - dynUnitX, kModelsRow},
                     QString(), kLeft, kModelsSmallFont);
      unit.visibleRule = lineRule(i);
      const bool hasPhase = l.phase != nullptr;
      const QString modulusUnit = QString::fromUtf8(l.unit);
      // An object has a single beforePrint, so the placing function is called from within this one
      // before the text is composed. For Z12 with both options the text is "[m²K/W], [h]"; with
      // time shifts alone it is "[h]".
      unit.beforePrint = [place = placeLine(i), withUDyn, withShift, hasPhase, modulusUnit](
                             TReportObject& copy, const TReportContext& c) {
        place(copy, c);
        QStringList units;
        if (withUDyn(c)) units << modulusUnit;
        if (hasPhase && withShift(c)) units << QStringLiteral("[h]");
        copy.text = units.join(QStringLiteral(", "));
      };
    }
    // Under the lines: the time shifts of the transmittance, the footnote of the areal heat capacities, the
    // sign of incomplete data.
    const auto afterLines = [lineShown, dynTop](int extra) {
      // Like placeLine, but it counts all visible lines and then skips a number of further rows.
      // With both options the first row under the table is at 9.8 + 15 × 4.4 = 75.8 mm; with time
      // shifts alone it is at 53.8 mm.
      return [lineShown, dynTop, extra](TReportObject& copy, const TReportContext& c) {
        int shown = 0;
        for (int i = 0; i < dynLineCount; ++i) shown += lineShown(i, c) ? 1 : 0;
        copy.rect.moveTop(dynTop + (shown + extra) * kModelsRow);
      };
    };
    TReportObject& shift12 =
        modelsText(udyn, QStringLiteral("meShift12"), {0, 0, 95, kModelsRow},
                   QStringLiteral("-12h/+12h: ") + field(S, "dUDyn") + QStringLiteral(" [h]"));
    shift12.decimals = kHourDecimals;
    shift12.visibleRule = withShift;
    // The two time shifts share the first row under the table, one on each half of the width, and
    // so both pass 0.
    shift12.beforePrint = afterLines(0);
    TReportObject& shift24 =
        modelsText(udyn, QStringLiteral("meShift24"), {95, 0, 95, kModelsRow},
                   QStringLiteral("0h/24h: ") + field(S, "dUDyn24") + QStringLiteral(" [h]"));
    shift24.decimals = kHourDecimals;
    shift24.visibleRule = withShift;
    shift24.beforePrint = afterLines(0);
    TReportObject& footnote =
        modelsText(udyn, QStringLiteral("meDynFootnote__RptDynFootnote"), {0, 0, A4BodyWidthMm, kModelsRow},
                   QStringLiteral("¹ calculé avec Rsi et Rse"), kLeft, kModelsSmallFont);
    footnote.visibleRule = withUDyn;
    // The footnote goes below the row of time shifts if that is printed, and otherwise takes its
    // place. The rule therefore has to be asked at print time.
    footnote.beforePrint = [afterLines, withShift](TReportObject& copy, const TReportContext& c) {
      afterLines(withShift(c) ? 1 : 0)(copy, c);
    };
    // A dynamic U of zero or less means that it could not be calculated. An empty or non-numeric
    // value converts to 0 and counts as incomplete too.
    const auto dynIncomplete = [S, value](const TReportContext& c) {
      return value(c, S, "UDyn").toDouble() <= 0;
    };
    // The sign and its text under the shifts and the footnote shown.
    const auto placeSign = [afterLines, withUDyn, withShift](TReportObject& copy, const TReportContext& c) {
      // Each of the two rows above, time shifts and footnote, pushes the sign down by one if it is
      // shown. With both options it stands at 84.6 mm, with time shifts alone at 58.2 mm.
      afterLines((withShift(c) ? 1 : 0) + (withUDyn(c) ? 1 : 0))(copy, c);
    };
    TReportObject& dynSign = sign(udyn, QStringLiteral("imDynWarning"), {0, 0, kModelsRow, kModelsRow}, true);
    dynSign.visibleRule = dynIncomplete;
    dynSign.beforePrint = placeSign;
    TReportObject& incomplete =
        ReportBold(modelsText(udyn, QStringLiteral("meDynIncomplete__RptIncompleteData"),
                              {kModelsRow + 1.5, 0, A4BodyWidthMm - kModelsRow - 1.5, kModelsRow},
                              QStringLiteral("Données incomplètes")));
    incomplete.color = kWarn;
    incomplete.visibleRule = dynIncomplete;
    incomplete.beforePrint = [placeSign](TReportObject& copy, const TReportContext& c) {
      placeSign(copy, c);
      copy.color = kWarn;
    };

    // Condensation: table header, rows, footer with the diagram and the verdict.
    TReportColumnSet& gcols = rpt.addColumnSet(QStringLiteral("gl"), 0);
    // The title column, twelve months of 11.2 mm and the safety factor add up to 189.4 mm. The
    // month columns are named m1 to m12, and both the headings and the values find theirs by
    // number.
    gcols.addColumn(QStringLiteral("title"), 30);
    for (int m = 1; m <= 12; ++m) gcols.addColumn(QStringLiteral("m%1").arg(m), 11.2);
    gcols.addColumn(QStringLiteral("sf"), 25);
    // The option must be on and the record must have an analysis to show. Header, rows and footer
    // each get this rule, as each band is asked separately; without it on the header a title would
    // remain above nothing.
    const auto glaserShown = [W, value, isConstruction](const TReportContext& c) {
      return isConstruction(c) && c.flag(QStringLiteral("showGlaser")) &&
             value(c, W, "showCondensationAnal").toInt() == 1;
    };
    // A second detail of the section, next to the layers, so the condensation table follows the
    // section's layers and totals. Each row of the source takes three text rows: a bold title and
    // the two lines of monthly values under it.
    TReportBand& grows = sec.addDetail(QStringLiteral("baGlaserRows"), glaser, 3 * kModelsRow);
    grows.visibleRule = glaserShown;
    TReportBand& ghead = grows.addHeader(QStringLiteral("baHeadGlaser"), 3 * kModelsRow + 3);
    ghead.visibleRule = glaserShown;
    ReportBold(modelsText(ghead, QStringLiteral("meGlaserTitle__RptGlaserTitle"), {0, 1, 120, kModelsRow},
                          QStringLiteral("Etude de la condensation dans la masse")));
    modelsText(ghead, QStringLiteral("meFirstMonth__RptFirstMonth"), {120, 1, 40, kModelsRow},
               QStringLiteral("Premier mois:"), kRight);
    ReportBold(modelsText(ghead, QStringLiteral("meFirstMonthV"), {161, 1, 29, kModelsRow},
                          field(S, "ssFirstMonth")));
    modelsHeadFill(ghead, QStringLiteral("meGlaserHead"), 2 + kModelsRow, 2 * kModelsRow);
    const char* const months[] = {"Jan.",  "Fév.", "Mars",  "Avr.", "Mai",  "Juin",
                                  "Juil.", "Août", "Sept.", "Oct.", "Nov.", "Déc."};
    for (int m = 1; m <= 12; ++m) {
      // The column name is built in a temporary that lives until the end of the whole statement.
      // That is long enough, because the cell helper turns it into a string of its own before
      // returning.
      TReportObject& o = ReportBold(modelsCell(ghead, QStringLiteral("meMonth__RptMonth%1").arg(m), "gl",
                                               QStringLiteral("m%1").arg(m).toLatin1().constData(),
                                               QString::fromUtf8(months[m - 1]), kRight));
      o.rect.moveTop(2.5 + kModelsRow);
      o.font.setPointSizeF(kModelsSmallFont);
    }
    TReportObject& sfTitle = ReportBold(modelsCell(ghead, QStringLiteral("meSecure__RptSecureFactor"), "gl",
                                                   "sf", QStringLiteral("Facteur de sécurité"), kRight));
    sfTitle.rect.moveTop(2 + kModelsRow);
    sfTitle.rect.setHeight(2 * kModelsRow);
    sfTitle.wordWrap = true;
    sfTitle.font.setPointSizeF(kModelsSmallFont);
    ReportBold(modelsCell(grows, QStringLiteral("meGlaserDisplay"), "gl", "title", field(G, "display")));
    // The two lines differ in the prefix of their fields: the first uses adisplay and a1 to a12,
    // the second bdisplay and b1 to b12. They stand one and two rows below the title, at 4.4 and
    // 8.8 mm.
    for (int line = 0; line < 2; ++line) {
      const QString p = line == 0 ? QStringLiteral("a") : QStringLiteral("b");
      TReportObject& t =
          modelsCell(grows, QStringLiteral("meGl") + p + QStringLiteral("display"), "gl", "title",
                     QStringLiteral("  ") + u'[' + G + u'.' + p + QStringLiteral("display]"));
      t.rect.moveTop((line + 1) * kModelsRow);
      t.font.setPointSizeF(kModelsSmallFont);
      for (int m = 1; m <= 12; ++m) {
        TReportObject& o = modelsCell(grows, QStringLiteral("meGl") + p + QString::number(m), "gl",
                                      QStringLiteral("m%1").arg(m).toLatin1().constData(),
                                      u'[' + G + u'.' + p + QString::number(m) + u']', kRight);
        o.rect.moveTop((line + 1) * kModelsRow);
        o.font.setPointSizeF(kModelsSmallFont);
      }
    }
    TReportObject& sf =
        modelsCell(grows, QStringLiteral("meSecureFactor"), "gl", "sf", field(G, "SecureFactor"), kRight);
    sf.rect.moveTop(kModelsRow);
    TReportBand& gfoot = grows.addFooter(QStringLiteral("baFootGlaser"), kGlaserHeight + 10);
    gfoot.visibleRule = glaserShown;
    // The diagram takes the left 120 mm, from 5.4 to 71.4 mm of the footer. The verdict, the
    // explanations and the key to the curves share the column that begins at 123 mm.
    TReportObject& gpic =
        gfoot.addPicture(QStringLiteral("GlaserPicture"), {0, kModelsRow + 1, kGlaserWidth, kGlaserHeight});
    gpic.draw = [mm](QPainter& p, const QRectF& target, const TReportContext&) {
      mm->Glaser_DrawCurrent(p, target);
    };
    modelsText(gfoot, QStringLiteral("meGlaserGraphTitle"), {0, 1, A4BodyWidthMm, kModelsRow},
               field(S, "GlaserGraphTitle"));
    constexpr double gx = kGlaserWidth + 3, gw = A4BodyWidthMm - gx;
    // The verdict with its sign: a warning when the section has condensation, else the OK sign.
    const auto glaserWarning = [S, value](const TReportContext& c) {
      return value(c, S, "ShowGlaserWarning").toBool();
    };
    // Both signs are put in the same place with opposite rules, so one of them shows. The
    // verdict's text beside them takes its colour from the same function and cannot contradict the
    // sign.
    sign(gfoot, QStringLiteral("imGlaserWarning"), {gx, kModelsRow + 1, kSignSize, kSignSize}, true)
        .visibleRule = glaserWarning;
    sign(gfoot, QStringLiteral("imGlaserOK"), {gx, kModelsRow + 1, kSignSize, kSignSize}, false).visibleRule =
        [glaserWarning](const TReportContext& c) { return !glaserWarning(c); };
    TReportObject& verdict = memo(gfoot, QStringLiteral("meGlaserResult"),
                                  {gx + kSignSize + 1.5, kModelsRow + 1, gw - kSignSize - 1.5, kModelsRow},
                                  field(S, "GlaserResultText"));
    verdict.font.setBold(true);
    verdict.beforePrint = [glaserWarning](TReportObject& copy, const TReportContext& c) {
      copy.color = glaserWarning(c) ? kWarn : kOk;
    };
    memo(gfoot, QStringLiteral("meGlaserHint"), {gx, 2 * kModelsRow + 2, gw, kModelsRow},
         field(S, "GlaserHint"))
        .font.setPointSizeF(kModelsSmallFont);
    memo(gfoot, QStringLiteral("meGlaserLegend__RptGlaserLegend"), {gx, 3 * kModelsRow + 3, gw, kModelsRow},
         QStringLiteral("Ma: teneur en eau accumulée par unité de surface dans une interface\n"
                        "Gc: taux de production d'humidité intérieure"))
        .font.setPointSizeF(kModelsSmallFont);
    // Caption and value are two objects and both depend on the drawing option: the air thickness
    // is given only when the diagram uses it for its horizontal axis. Two rows are reserved for
    // the caption, which wraps in the narrow column.
    TReportObject& airLabel =
        memo(gfoot, QStringLiteral("meAirThick__RptAirThickEq"), {gx, 5 * kModelsRow + 4, gw, kModelsRow},
             QStringLiteral("Epaisseur d'air equivalent total de cette section:"));
    airLabel.font.setPointSizeF(kModelsSmallFont);
    TReportObject& air =
        modelsText(gfoot, QStringLiteral("meAirThickV"), {gx, 7 * kModelsRow + 4, gw, kModelsRow},
                   field(S, "AirThickEq") + QStringLiteral(" [m]"), kLeft, kModelsSmallFont);
    air.decimals = kAirDecimals;
    airLabel.visibleRule = [W, value](const TReportContext& c) {
      return value(c, W, "GlaserDrawOpt").toInt() == gldwopt_AirThickAsX;
    };
    air.visibleRule = [W, value](const TReportContext& c) {
      return value(c, W, "GlaserDrawOpt").toInt() == gldwopt_AirThickAsX;
    };
    // The curves of the diagram: a stroke of each with its name.
    struct CurveLegend {
      const char* object;
      const char* caption;
      TGlaserCurve curve;
    };
    // Adding a curve here adds a line to the key. The lines start at 44.6 mm and take 4.4 mm each,
    // so the three end at 57.8 mm, above the lower edge of the diagram.
    static const CurveLegend curveLegends[] = {
        {"meCurveVapour__RptCurveVapour", "Pression de vapeur d'eau [Pa]", TGlaserCurve::Vapour},
        {"meCurveSaturation__RptCurveSaturation", "Press. de saturation [Pa]", TGlaserCurve::Saturation},
        {"meCurveTemperature__RptCurveTemperature", "Temperature [°C]", TGlaserCurve::Temperature}};
    constexpr double strokeW = 8, legendTop = 9 * kModelsRow + 5;
    for (int i = 0; i < int(std::size(curveLegends)); ++i) {
      const CurveLegend& l = curveLegends[i];
      const double y = legendTop + i * kModelsRow;
      TReportObject& stroke =
          gfoot.addPicture(QStringLiteral("imCurve%1").arg(i), {gx, y, strokeW, kModelsRow});
      // The curve is copied into the function, which then takes its pen from GlaserCurvePen. Only
      // the width is set here, an eighth of the row's height, so the stroke scales with the
      // output.
      stroke.draw = [curve = l.curve](QPainter& p, const QRectF& target, const TReportContext&) {
        QPen pen = GlaserCurvePen(curve, true);
        pen.setWidthF(target.height() / 8);
        p.setPen(pen);
        p.drawLine(QPointF(target.left(), target.center().y()), QPointF(target.right(), target.center().y()));
      };
      modelsText(gfoot, QString::fromLatin1(l.object),
                 {gx + strokeW + 1.5, y, gw - strokeW - 1.5, kModelsRow}, QString::fromUtf8(l.caption), kLeft,
                 kModelsSmallFont);
    }

    // Life-cycle assessment of the construction.
    TReportColumnSet& lcols = rpt.addColumnSet(QStringLiteral("lca"), 0);
    // The widths add up to 190 mm. The four indicator columns i1 to i4 are addressed by number,
    // and the narrow last one is where the renovation check box is placed by hand.
    lcols.addColumn(QStringLiteral("name"), 56);
    lcols.addColumn(QStringLiteral("thick"), 12);
    lcols.addColumn(QStringLiteral("rho"), 14);
    for (int k = 1; k <= 4; ++k) lcols.addColumn(QStringLiteral("i%1").arg(k), 18);
    lcols.addColumn(QStringLiteral("src"), 14);
    lcols.addColumn(QStringLiteral("life"), 16);
    lcols.addColumn(QStringLiteral("ren"), kRenovatedWidth);
    // Only for a construction whose element document was written (the LCA data connected).
    const auto lcaShown = [isConstruction, W, value](const TReportContext& c) {
      return isConstruction(c) && c.flag(QStringLiteral("showLCA")) &&
             value(c, W, "LCA_norm").toString() != QLatin1String("undefined");
    };
    // A second detail over the same sections source: after the thermal part has gone through all
    // sections, the record's sections are gone through again for the assessment. Here the header
    // holds the element's summary and the nested band lists the layers.
    TReportBand& slca = mat.addDetail(QStringLiteral("baSectionLCA"), sections, kModelsRow + 1);
    slca.visibleRule = lcaShown;
    TReportBand& lhead = slca.addHeader(QStringLiteral("baHeaderLCA"), 9 * kModelsRow + 12);
    lhead.visibleRule = lcaShown;
    modelsSectionTitle(lhead, QStringLiteral("meLCATitle__RptLCATitle"), QStringLiteral("Ecobilan"), 2);
    // Left the options of the calculation, right the properties of the element.
    constexpr double optX = 0, propX = 95, labelW = 40, valueW = 55, top = 9;
    ReportBold(modelsText(lhead, QStringLiteral("meLCAOptions__RptLCACalcOptions"),
                          {optX, top, 90, kModelsRow}, QStringLiteral("Options de calcul")))
        .color = kAccent;
    ReportBold(modelsText(lhead, QStringLiteral("meLCAProps__RptLCAProperties"), {propX, top, 90, kModelsRow},
                          QStringLiteral("Propriétés")))
        .color = kAccent;
    // As in the component's part, but it returns the caption and the value, so that a caller can
    // put a rule on the pair.
    const auto labelled = [&](const char* label, const char* caption, const char* valueName, const char* f,
                              double lx, double ly) -> std::pair<TReportObject*, TReportObject*> {
      TReportObject& l = modelsText(lhead, QString::fromLatin1(label), {lx, ly, labelW, kModelsRow},
                                    QString::fromUtf8(caption));
      TReportObject& v = ReportBold(modelsText(lhead, QString::fromLatin1(valueName),
                                               {lx + labelW, ly, valueW, kModelsRow}, field(W, f)));
      return {&l, &v};
    };
    labelled("meLCABls__RptLifespan", "Durée de vie:", "meLCABlsV", "LCA_bls", optX, top + kModelsRow);
    const auto [ptl, ptv] = labelled("meLCAProjType__RptProjectType", "Type de projet:", "meLCAProjTypeV",
                                     "LCA_projectType", optX, top + 2 * kModelsRow);
    // The project type appears only when the showElemOpts variable is 1. The rule is then copied
    // to the value so that caption and value appear and disappear together; the norm below keeps
    // its place either way.
    ptl->visibleRule = [](const TReportContext& c) {
      return c.variable(QStringLiteral("showElemOpts")).toInt() == 1;
    };
    ptv->visibleRule = ptl->visibleRule;
    labelled("meLCANorm__RptNorm", "Norme:", "meLCANormV", "LCA_norm", optX, top + 3 * kModelsRow);
    labelled("meLCATyp__RptType", "Type:", "meLCATypV", "LCA_typ", propX, top + kModelsRow);
    labelled("meLCAAgainst__RptAgainst", "Contre:", "meLCAAgainstV", "LCA_against", propX,
             top + 2 * kModelsRow);
    // The element's totals per m², one line per indicator (abbreviation, full name and unit) with its value
    // of the reference data and, where the project's data give them, of the manufacturers' data, under the
    // titles of these two columns.
    constexpr double totalsTop = top + 4 * kModelsRow, indicatorW = 100, kbobX = 100, manufX = 145,
                     totalW = 40;
    modelsText(lhead, QStringLiteral("meLCAKbob__RptKbobData"), {kbobX, totalsTop, totalW, kModelsRow},
               QStringLiteral("données KBOB"), kRight);
    // Both tables follow the numbering of the indicator variables, like the one in the component's
    // part. Entry k - 1 belongs to LCAabr, LCAname and LCAunit number k.
    static const char* const totals[] = {"LCA_nre_KBOB", "LCA_ced_KBOB", "LCA_gwp_KBOB", "LCA_ubp_KBOB"};
    static const char* const manufTotals[] = {"LCA_nre_manuf", "LCA_ced_manuf", "LCA_gwp_manuf",
                                              "LCA_ubp_manuf"};
    // The first indicator decides for the whole column: if it is empty, a dash or "undefined", the
    // title and all four manufacturers' totals are hidden.
    const auto manufShown = [W, value](const TReportContext& c) {
      const QString v = value(c, W, "LCA_nre_manuf").toString();
      return !v.isEmpty() && v != QLatin1String("-") && v != QLatin1String("undefined");
    };
    modelsText(lhead, QStringLiteral("meLCAManufData__RptManufData"), {manufX, totalsTop, totalW, kModelsRow},
               QStringLiteral("données fabricants"), kRight)
        .visibleRule = manufShown;
    for (int k = 1; k <= 4; ++k) {
      const double y = totalsTop + k * kModelsRow;
      ReportFitted(
          modelsText(lhead, QStringLiteral("meLCAIndicator%1").arg(k), {0, y, indicatorW, kModelsRow},
                     QStringLiteral("[LCAabr%1]: [LCAname%1], [LCAunit%1]").arg(k), kLeft, kModelsSmallFont));
      // The reference total ends at 140 mm and the manufacturers' one begins at 145 mm. The
      // indicator's name has the first 100 mm and is made smaller if it needs more.
      ReportBold(modelsText(lhead, QStringLiteral("meLCATotal%1").arg(k), {kbobX, y, totalW, kModelsRow},
                            field(W, totals[k - 1]), kRight));
      modelsText(lhead, QStringLiteral("meLCAManufTotal%1").arg(k), {manufX, y, totalW, kModelsRow},
                 field(W, manufTotals[k - 1]), kRight)
          .visibleRule = manufShown;
    }

    ReportBold(modelsText(slca, QStringLiteral("meLCASectionName"), {0, 1, A4BodyWidthMm, kModelsRow},
                          field(S, "SectionName")));
    // The layers' column titles head the layers and come again at the top of each page the table runs onto;
    // the element's summary above is printed once.
    slca.reprintHeader = false;
    // Each layer has two rows: the reference data above, and below them the manufacturer's data,
    // the source's name and the reuse factor where they apply.
    TReportBand& llay = slca.addDetail(QStringLiteral("baLayerLCA"), layersLCA, 2 * kModelsRow);
    TReportBand& lth = llay.addHeader(QStringLiteral("baHeadLayerLCA"), 2 * kModelsRow + 3);
    modelsHeadFill(lth, QStringLiteral("meLCAHead"), 0, 2 * kModelsRow + 1);
    // The name column holds the program's material over the reference data's one: one title each.
    ReportBold(modelsCell(lth, QStringLiteral("meLCAColGui__RptMaterialGui"), "lca", "name",
                          QStringLiteral("Matériau [ApplicationName]")))
        .rect.moveTop(0.5);
    ReportBold(modelsCell(lth, QStringLiteral("meLCAColDB__RptMaterialDB"), "lca", "name",
                          QStringLiteral("Matériau [LCADB]")))
        .rect.moveTop(0.5 + kModelsRow);
    // The titles are found again by name, and the result is used at once without a test. The two
    // names must therefore stay the same as in the calls above.
    for (const char* n : {"meLCAColGui__RptMaterialGui", "meLCAColDB__RptMaterialDB"})
      lth.object(QString::fromLatin1(n))->font.setPointSizeF(kModelsSmallFont - 0.5);
    const Title ltitles[] = {{"meLCAColThick__RptThick", "thick", "Epaiss. [cm]", kRight},
                             {"meLCAColRho__RptDensity", "rho", "MasseVol [kg/m3]", kRight},
                             {"meLCAColSrc__RptSource", "src", "Source", kRight},
                             {"meLCAColLife__RptLife", "life", "Durée vie [années]", kRight}};
    for (const Title& t : ltitles) {
      TReportObject& o = ReportFitted(ReportBold(
          modelsCell(lth, QString::fromLatin1(t.name), "lca", t.column, QString::fromUtf8(t.text), t.align)));
      o.rect.moveTop(0.5);
      o.rect.setHeight(2 * kModelsRow);
      o.wordWrap = true;
      o.font.setPointSizeF(kModelsSmallFont - 0.5);
    }
    for (int k = 1; k <= 4; ++k) {
      TReportObject& o = ReportBold(modelsCell(lth, QStringLiteral("meLCAInd%1").arg(k), "lca",
                                               QStringLiteral("i%1").arg(k).toLatin1().constData(),
                                               QStringLiteral("[LCAabr%1]").arg(k), kRight));
      o.rect.moveTop(0.5);
      o.rect.setHeight(2 * kModelsRow);
      o.wordWrap = true;
      o.font.setPointSizeF(kModelsSmallFont - 0.5);
    }
    // The renovated column only in the report of a renovation.
    const auto renovation = [W, value](const TReportContext& c) {
      // Title and check box share this rule. The column keeps its width when it is hidden, so the
      // rest of the table does not move.
      return value(c, W, "LCA_renovation").toString() == QLatin1String("1");
    };
    TReportObject& renTitle = ReportBold(modelsCell(lth, QStringLiteral("meLCAColRenov__RptRenovated"), "lca",
                                                    "ren", QStringLiteral("R"), kCenter));
    renTitle.rect.moveTop(0.5);
    renTitle.rect.setHeight(2 * kModelsRow);
    renTitle.font.setPointSizeF(kModelsSmallFont - 0.5);
    renTitle.visibleRule = renovation;
    // The two names stand one above the other in one text, in the order of the two column titles.
    // The text wraps and grows, so a long first name moves the second one down.
    TReportObject& lname2 =
        modelsCell(llay, QStringLiteral("meLCAName"), "lca", "name",
                   field(LL, "CompanyMatName") + QStringLiteral("\n") + field(LL, "LCA_nameKBOB"));
    lname2.wordWrap = true;
    lname2.stretch = true;
    lname2.font.setPointSizeF(kModelsSmallFont);
    TReportObject& lthick = modelsCell(llay, QStringLiteral("meLCAThick"), "lca", "thick", QString(), kRight);
    // A material entered by mass has no meaningful thickness, so the cell is left blank. An empty
    // mass, "0" or "undefined" means the usual case, in which the thickness is printed.
    lthick.beforePrint = [LL, value](TReportObject& copy, const TReportContext& c) {
      const QString mass = value(c, LL, "massLCA").toString();
      copy.text = mass != QLatin1String("0") && !mass.isEmpty() && mass != QLatin1String("undefined")
                      ? QString()
                      : value(c, LL, "Thickness").toString();
    };
    TReportObject& lrho = modelsCell(llay, QStringLiteral("meLCARho"), "lca", "rho", QString(), kRight);
    // The counterpart of the thickness cell with the same test: a mass of "12.5" prints "12.5 kg"
    // here in place of the density. The two conditions have to stay alike, or a layer would show
    // both a thickness and a mass, or neither.
    lrho.beforePrint = [LL, value](TReportObject& copy, const TReportContext& c) {
      const QString mass = value(c, LL, "massLCA").toString();
      const bool byMass = mass != QLatin1String("0") && !mass.isEmpty() && mass != QLatin1String("undefined");
      copy.text = byMass ? mass + QStringLiteral(" kg") : value(c, LL, "Rho").toString();
    };
    static const char* const lcaKbob[] = {"LCA_nre_KBOB", "LCA_ced_KBOB", "LCA_gwp_KBOB", "LCA_ubp_KBOB"};
    static const char* const lcaManuf[] = {"LCA_nre_manuf", "LCA_ced_manuf", "LCA_gwp_manuf",
                                           "LCA_ubp_manuf"};
    for (int k = 1; k <= 4; ++k) {
      modelsCell(llay, QStringLiteral("meLCAKbob%1").arg(k), "lca",
                 QStringLiteral("i%1").arg(k).toLatin1().constData(), field(LL, lcaKbob[k - 1]), kRight)
          .font.setPointSizeF(kModelsSmallFont);
      TReportObject& own =
          modelsCell(llay, QStringLiteral("meLCAManuf%1").arg(k), "lca",
                     QStringLiteral("i%1").arg(k).toLatin1().constData(), field(LL, lcaManuf[k - 1]), kRight);
      own.rect.moveTop(kModelsRow);
      own.font.setPointSizeF(kModelsSmallFont);
      // A dash in the first indicator means that the layer has no manufacturer's data. It hides
      // the second row of all four indicators, and the source's name further down uses the same
      // test.
      own.visibleRule = [LL, value](const TReportContext& c) {
        return value(c, LL, "LCA_nre_manuf").toString() != QLatin1String("-");
      };
    }
    modelsCell(llay, QStringLiteral("meLCASrc"), "lca", "src", QStringLiteral("[LCADB]"), kRight)
        .font.setPointSizeF(kModelsSmallFont);
    TReportObject& lsrc2 = modelsCell(llay, QStringLiteral("meLCASrcManuf__RptManuf"), "lca", "src",
                                      QStringLiteral("Fabr."), kRight);
    lsrc2.rect.moveTop(kModelsRow);
    lsrc2.font.setPointSizeF(kModelsSmallFont);
    lsrc2.visibleRule = [LL, value](const TReportContext& c) {
      return value(c, LL, "LCA_nre_manuf").toString() != QLatin1String("-");
    };
    TReportObject& life = modelsCell(llay, QStringLiteral("meLCALife"), "lca", "life", QString(), kRight);
    // The lifespan is printed in bold and in the emphasis colour when the layer's mLS flag is set.
    // Both branches set weight and colour, so neither depends on what the object had before.
    life.beforePrint = [LL, value](TReportObject& copy, const TReportContext& c) {
      copy.text = value(c, LL, "Lifespan").toString();
      // A lifespan given for the material, not the default one.
      const bool own = ReportFlag(value(c, LL, "mLS"));
      copy.font.setBold(own);
      copy.color = own ? kEmphasis : QColor(Qt::black);
    };
    // A reused layer: the factor applied to its impacts, under its lifespan, with the footnote's mark.
    TReportObject& reuse = modelsCell(llay, QStringLiteral("meLCAReuse"), "lca", "life", QString(), kRight);
    reuse.rect.moveTop(kModelsRow);
    reuse.font.setPointSizeF(kModelsSmallFont);
    reuse.beforePrint = [this, LL, value](TReportObject& copy, const TReportContext& c) {
      // A layer that is not reused hides the cell for this printing only; the object in the layout
      // stays visible. Leaving early also keeps the page's footnote from being switched on.
      if (value(c, LL, "reused").toString() != QLatin1String("1")) {
        copy.visible = false;
        return;
      }
      // This is what makes the footer with the explanation of the star appear. It has to happen
      // during printing, because only then is it known that such a layer is on paper.
      FReusedPrinted = true;
      // The factor is one value for the whole project, so it is taken straight from the project
      // data rather than from the layer.
      copy.text =
          ReuseFactorText(projectValue(QStringLiteral("reusefactor")).toDouble()) + QStringLiteral(" *");
    };
    // The renovated column is the last one; its box in the middle.
    TReportObject& renovated =
        llay.addCheckBox(QStringLiteral("ckLCARenovated"),
                         {A4BodyWidthMm - (kRenovatedWidth + kCheckSize) / 2, 0.6, kCheckSize, kCheckSize},
                         u'[' + LL + QStringLiteral(".LCA_renovated]"));
    // The box is placed by hand in the last column. Its left edge lies (6 + 3) / 2 = 4.5 mm from
    // the body's right edge and it is 3 mm wide, which leaves 1.5 mm on either side of it.
    renovated.visibleRule = renovation;
  }

  // ---- Legend page: shown after a construction
  {
    TReportPage& pg = rpt.addPage(QStringLiteral("Page3"));
    // Goes through all records rather than looking at the current one, since this page prints
    // after them. One construction is enough; with components alone, or with no record, the page
    // is left out.
    pg.visibleRule = [mm](const TReportContext&) {
      for (int i = 0; i < mm->RecordCount(); ++i)
        if (mm->GetItem(i).basicmattype == MatModelConstruction) return true;
      return false;
    };
    pageFurniture(pg.pageHeader(kModelsLogoSize + 3), QStringLiteral("3"));
    struct LegendLine {
      const char* picture;
      TDrawingMark mark;
      const char* name;
      const char* text;
    };
    // The line for each mark pairs the mark to be drawn with its explanation. The band's height
    // follows the number of lines: five of them give 9 + 5 × 10 = 59 mm.
    static const LegendLine lines[] = {
        {"imLegHeat", TDrawingMark::integratedHeating, "meLegHeat__RptLegendHeating",
         "Un ou plusieurs cercle rouge indique un élement chauffant integré."},
        {"imLegRenov", TDrawingMark::notRenewed, "meLegRenov__RptLegendRenovation",
         "Une couche grisée et plus claire indique une couche hors rénovation."},
        {"imLegVoids", TDrawingMark::airVoids, "meLegVoids__RptLegendAirVoids",
         "Une couche avec des triangles blancs indique des vides d'aire."},
        {"imLegVent", TDrawingMark::ventilatedAir, "meLegVent__RptLegendVentilated",
         "Une couche d'air hachurée indique une couche d'air ventilée."},
        {"imLegFix", TDrawingMark::fasteners, "meLegFix__RptLegendFasteners",
         "Une couche avec des triangles gris horizontaux partant de l'exterieur indique des fixations "
         "mécanique."}};
    // Each text beside a sample of its mark, drawn as the construction pictures draw it.
    constexpr double sampleW = 12, sampleH = 8, lineH = sampleH + 2, textX = sampleW + 4;
    // The sample is drawn on a grid of 48 by 32 units and scaled to 12 by 8 mm. Both ratios are 1
    // to 4, so the mark is not distorted; changing one size requires changing the others in
    // proportion.
    constexpr int samplePixelsW = 48, samplePixelsH = 32;
    TReportBand& b = pg.addBand(QStringLiteral("baLegend"), 9 + lineH * double(std::size(lines)));
    modelsSectionTitle(b, QStringLiteral("meLegend__RptLegendTitle"),
                       QStringLiteral("Légende des constructions"));
    double y = 9;
    for (const LegendLine& l : lines) {
      TReportObject& sample = b.addPicture(QString::fromLatin1(l.picture), {0, y, sampleW, sampleH});
      // Moving to the corner before scaling lets the sample be drawn from the origin in its own
      // units. Saving and restoring keeps this transformation from affecting whatever is painted
      // next.
      sample.draw = [mark = l.mark](QPainter& p, const QRectF& target, const TReportContext&) {
        p.save();
        p.translate(target.topLeft());
        p.scale(target.width() / samplePixelsW, target.height() / samplePixelsH);
        DrawMarkSample(p, QRect(0, 0, samplePixelsW, samplePixelsH), mark);
        p.restore();
      };
      // The text's first row is centred on the sample, (8 - 4.4) / 2 = 1.8 mm below its top. A
      // longer explanation grows downwards from there.
      memo(b, QString::fromLatin1(l.name),
           {textX, y + (sampleH - kModelsRow) / 2, A4BodyWidthMm - textX, kModelsRow},
           QString::fromUtf8(l.text));
      y += lineH;
    }
  }

  // ---- Windows page
  {
    TReportPage& pg = rpt.addPage(QStringLiteral("Page4"));
    // Without window rows the page is left out, as the construction page is without records.
    pg.printIfEmpty = false;
    pageFurniture(pg.pageHeader(kModelsLogoSize + 3), QStringLiteral("4"));
    TReportBand& win = pg.addData(QStringLiteral("baWindows"), windows, kModelsRow + 2);
    TReportBand& head = win.addHeader(QStringLiteral("baWindowsHeader"), 9);
    modelsSectionTitle(head, QStringLiteral("meWindows__RptWindowsList"),
                       QStringLiteral("Liste des modèles de fenêtres"));
    ReportFitted(ReportBold(
        modelsText(win, QStringLiteral("meIdModel"), {0, 1, 120, kModelsRow}, field(WI, "idModel"))));
    TReportObject& ul = modelsText(win, QStringLiteral("meUGlobal__RptUGlobal"), {120, 1, 40, kModelsRow},
                                   QStringLiteral("Valeur U globale :"), kRight);
    // The overall U-value is optional, and the value takes its rule from this caption further
    // down, so the two appear together. The model's name prints in either case.
    ul.visibleRule = ReportFlagRule("showWindowGlobalUVal");
    TReportObject& uv = ReportBold(modelsText(win, QStringLiteral("meUGlobalV"), {160, 1, 30, kModelsRow},
                                              field(WI, "UGlobal") + QStringLiteral(" [W/(m²K)]"), kRight));
    uv.decimals = 2;
    uv.visibleRule = ul.visibleRule;
    TReportBand& stdChild = win.addChild(QStringLiteral("baWinStd"), 5 * kModelsRow + 2);
    // One property of a window: caption, field and the number of decimals. The texts have -1, the
    // numbers their own count.
    struct Pair {
      const char* name;
      const char* label;
      const char* field;
      int decimals;
    };
    const Pair pairs[] = {{"meGlz__RptGlazingName", "Nom vitrage", "GlzName", -1},
                          {"meProd__RptProducer", "Fabricant", "producteur", -1},
                          {"meNorme__RptNorm", "Norme", "norme", -1},
                          {"meGp", "Gp [-]", "glzGp", 2},
                          {"meUg__RptUGlazing", "Ug vitrage W/m²K", "GlzU", 2},
                          {"meUf__RptUFrame", "Coeff. Uf cadre  W/m²K", "Frm_U_Value1", 2},
                          {"mePsi__RptSpacerPsi", "Coeff. linéique intercalaire [W/mK]", "UValueLin1", 3},
                          {"meFrame__RptFrameType", "Type de cadre", "TypeFrame", -1},
                          {"meTLum", "TLum [-]", "glzTlum", 2},
                          {"meGlzNb", "Nb [-]", "glzNb", 0}};
    for (int i = 0; i < int(std::size(pairs)); ++i) {
      const Pair& p = pairs[i];
      // The properties fill two columns row by row: even indices go left, odd ones right. The
      // sixth, with index 5, stands at 95 mm across and 2 × 4.4 = 8.8 mm down. The ten entries
      // make five rows, which is what the band's height allows for, so an eleventh needs a higher
      // band.
      const double px = (i % 2) * 95, py = (i / 2) * kModelsRow;
      modelsText(stdChild, QString::fromLatin1(p.name), {px, py, 45, kModelsRow}, QString::fromUtf8(p.label),
                 kLeft, kModelsSmallFont);
      TReportObject& v =
          ReportFitted(ReportBold(modelsText(stdChild, QStringLiteral("va") + QString::fromLatin1(p.field),
                                             {px + 45, py, 48, kModelsRow}, field(WI, p.field))));
      v.decimals = p.decimals;
    }
  }
}
