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
constexpr double kWidth = A4WidthMm - 2 * DefaultReportMarginMm;
constexpr double kRow = 4.4;
constexpr double kFont = 7.5;
constexpr double kSmallFont = 6.5;
constexpr double kTitleFont = 14;
constexpr double kSectionFont = 10;
constexpr double kLogoSize = 10;
constexpr double kCustomerLogoWidth = 45, kCustomerLogoHeight = 25;
constexpr double kSignSize = kRow;
constexpr double kRenovatedWidth = 6, kCheckSize = 3;
constexpr double kPictureSize = 60;
constexpr double kGlaserWidth = 120, kGlaserHeight = 66;
constexpr double kOriHeight = 2 * kRow + 2;
constexpr int kUDecimals = 3, kRDecimals = 3, kHourDecimals = 2, kAirDecimals = 1, kCapaDecimals = 1;

const QColor kWarn(0xC0, 0x00, 0x00);
const QColor kOk(0x00, 0x80, 0x00);

TReportRule flag(const char* name) {
  return ReportFlagRule(name);
}

TReportObject& text(TReportBand& b, const QString& name, const QRectF& rc, const QString& t,
                    int align = kLeft, double size = kFont) {
  return ReportTextCell(b, name, rc, t, align, size);
}
TReportObject& bold(TReportObject& o) {
  return ReportBold(o);
}
TReportObject& memo(TReportBand& b, const QString& name, const QRectF& rc, const QString& t) {
  TReportObject& o = text(b, name, rc, t);
  o.wordWrap = true;
  o.stretch = true;
  o.align = Qt::AlignLeft | Qt::AlignTop;
  return o;
}
TReportObject& cell(TReportBand& b, const QString& name, const char* set, const char* column,
                    const QString& t, int align = kLeft) {
  TReportObject& o = text(b, name, {0, 0, 10, kRow}, t, align);
  o.bindColumns(QString::fromLatin1(set), QString::fromLatin1(column));
  return o;
}
void headFill(TReportBand& b, const QString& name, double top, double height) {
  TReportObject& r = b.addRect(name, {0, top, kWidth, height});
  r.fill = kHeadFill;
  r.color = kHeadFill;
}
void rule(TReportBand& b, const QString& name, double y, const QColor& color = kRuleColor,
          double width = 0.1) {
  TReportObject& l = b.addLine(name, QLineF(0, y, kWidth, y));
  l.color = color;
  l.lineWidth = width;
}
void sectionTitle(TReportBand& b, const QString& name, const QString& caption, double top = 1) {
  TReportObject& t = bold(text(b, name, {0, top, kWidth, 5.5}, caption, kLeft, kSectionFont));
  t.color = kAccent;
  rule(b, name + QStringLiteral("Rule"), top + 6, kAccent, 0.3);
}
// The report text with its line breaks and bold tags as rich text (the value is the program's own text,
// its other characters escaped).
QString richText(QString s) {
  s = s.toHtmlEscaped();
  s.replace(QStringLiteral("&lt;b&gt;"), QStringLiteral("<b>"));
  s.replace(QStringLiteral("&lt;/b&gt;"), QStringLiteral("</b>"));
  s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  s.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return s;
}
// A rich text object whose HTML is a value of a source at print time.
TReportObject& richValue(TReportBand& b, const QString& name, const QRectF& rc, const QString& source,
                         const QString& field) {
  TReportObject& o = b.addRichText(name, rc, QString());
  o.font.setPointSizeF(kFont);
  o.stretch = true;
  o.beforePrint = [source, field](TReportObject& copy, const TReportContext& c) {
    copy.text = richText(c.value(source, field).toString());
  };
  return o;
}

// The warning sign: a red triangle with an exclamation mark, as large as fits the target.
void paintWarningSign(QPainter& p, const QRectF& target) {
  const double side = std::min(target.width(), target.height());
  const QRectF r(target.left(), target.top(), side, side);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(kWarn, side * 0.08);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(QColor(0xFF, 0xE0, 0x80));
  const QPointF tri[] = {{r.center().x(), r.top() + side * 0.06},
                         {r.right() - side * 0.04, r.bottom() - side * 0.08},
                         {r.left() + side * 0.04, r.bottom() - side * 0.08}};
  p.drawPolygon(tri, 3);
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
  const QPointF tick[] = {{r.left() + side * 0.27, r.top() + side * 0.52},
                          {r.left() + side * 0.44, r.top() + side * 0.7},
                          {r.left() + side * 0.74, r.top() + side * 0.32}};
  p.drawPolyline(tick, 3);
  p.restore();
}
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
  TReportObject& logo = h.addPicture(QStringLiteral("imLogo") + prefix, {0, 0, kLogoSize, kLogoSize});
  logo.draw = [](QPainter& p, const QRectF& target, const TReportContext&) { PaintProgramLogo(p, target); };
  text(h, QStringLiteral("mePrinted__PrintedOn") + QStringLiteral("__") + prefix,
       {kLogoSize + 2, 0, 80, kRow}, QStringLiteral("imprimé le: [DATE] [TIME]"), kLeft, kSmallFont);
  text(h, QStringLiteral("mePages__PageOf") + QStringLiteral("__") + prefix, {kWidth - 50, 0, 50, kRow},
       QStringLiteral("page [PAGE#] de [TotalPages#]"), kRight, kSmallFont);
  text(h, QStringLiteral("meProj__RptProject") + QStringLiteral("__") + prefix,
       {kLogoSize + 2, kRow, 20, kRow}, QStringLiteral("Projet:"), kLeft, kSmallFont);
  ReportFitted(bold(text(h, QStringLiteral("meProjName") + prefix, {kLogoSize + 22, kRow, 120, kRow},
                         QStringLiteral("[projectname]"), kLeft, kSmallFont)));
  rule(h, QStringLiteral("meHeadRule") + prefix, kLogoSize + 1, kAccent, 0.3);
}

}  // namespace

void TdmReportModels::buildReport() {
  FReport = std::make_unique<TReport>(QStringLiteral("frModels"));
  TReport& rpt = *FReport;
  rpt.defaultFont.setPointSizeF(kFont);
  TMatModels* mm = FMatModels.get();

  // Datasets.
  // One record: a row source of one row keeps its own cursor.
  TReportDataSource* project = rpt.addSource(std::make_unique<TReportRowSource>(
      QStringLiteral("dfModelsProject"), [] { return 1; },
      [this](int, const QString& f) { return projectValue(f); }));
  const TMatModelsSources models = AddMatModelsSources(rpt, mm);
  TReportDataSource *walls = models.walls, *sections = models.sections, *layers = models.layers,
                    *layersLCA = models.layersLCA, *glaser = models.glaser;
  TReportDataSource* windows = rpt.addSource(std::make_unique<TReportRowSource>(
      QStringLiteral("dfModelsWindow"), [this] { return int(FE1Windows.size()); },
      [this](int row, const QString& f) { return windowValue(row, f); }));
  const QString P = project->name(), W = walls->name(), S = sections->name(), L = layers->name(),
                LL = layersLCA->name(), G = glaser->name(), WI = windows->name();
  const auto field = [](const QString& source, const char* f) {
    return u'[' + source + u'.' + QString::fromLatin1(f) + u']';
  };
  const auto value = [](const TReportContext& c, const QString& source, const char* f) {
    return c.value(source, QString::fromLatin1(f));
  };
  const auto isConstruction = [W, value](const TReportContext& c) {
    return value(c, W, "basicmattype").toInt() == MatModelConstruction;
  };

  // ---- Title page
  {
    TReportPage& pg = rpt.addPage(QStringLiteral("paFirst"));
    pg.visibleRule = flag("showFirstPage");
    pageFurniture(pg.pageHeader(kLogoSize + 3), QStringLiteral("0"));
    TReportBand& title = pg.addBand(QStringLiteral("baTitle"), 40, TReportBandKind::Title);
    TReportObject& t =
        memo(title, QStringLiteral("meTitle__RptConstrTitle"), {0, 8, kWidth - kCustomerLogoWidth - 5, 20},
             QStringLiteral("Vitrel\n\nRapport des constructions"));
    t.font.setPointSizeF(kTitleFont);
    t.font.setBold(true);
    t.color = kAccent;
    TReportObject& customer =
        title.addPicture(QStringLiteral("imCustomer1"),
                         {kWidth - kCustomerLogoWidth, 6, kCustomerLogoWidth, kCustomerLogoHeight});
    customer.draw = [this](QPainter& p, const QRectF& target, const TReportContext&) {
      ReportDrawImageTopRight(p, target, FCustomerLogo);
    };
    text(title, QStringLiteral("meAppTitle0"), {0, 30, kWidth, kRow},
         QStringLiteral("[ApplicationNameVersion]"));
    text(title, QStringLiteral("meOwner0"), {0, 30 + kRow, kWidth, kRow},
         QStringLiteral("[ApplicationOwner]"));
    TReportBand& data = pg.addData(QStringLiteral("baProject"), project, 80);
    struct Line {
      const char* name;
      const char* label;
      const char* field;
    };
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
      text(data, QString::fromLatin1(l.name), {0, y, 62, kRow}, QString::fromUtf8(l.label));
      ReportFitted(bold(text(data, QStringLiteral("va_") + QString::fromLatin1(l.field),
                             {62, y, kWidth - 62, kRow}, field(P, l.field))));
      y += kRow + 0.6;
    }
    ReportFitted(
        text(data, QStringLiteral("meFile0"), {0, y + 2, kWidth, kRow}, QStringLiteral("[projectfilename]")));
    y += 14;
    text(data, QStringLiteral("meSignAuth__RptSignAuthor"), {0, y, 90, kRow},
         QStringLiteral("L'auteur du projet:"));
    text(data, QStringLiteral("meSignJust__RptSignJustif"), {100, y, 90, kRow},
         QStringLiteral("L'auteur du justificatif:"));
    text(data, QStringLiteral("meSignDate__RptDate"), {0, y + 12, 90, kRow}, QStringLiteral("Date:"));
    text(data, QStringLiteral("meSignDate__RptDate__1"), {100, y + 12, 90, kRow}, QStringLiteral("Date:"));
    // The footer: the program's mark with "Compatible".
    TReportBand& foot = pg.pageFooter(kLogoSize + 2);
    TReportObject& mark = foot.addPicture(QStringLiteral("imCompatible"), {0, 1, kLogoSize, kLogoSize});
    mark.draw = [](QPainter& p, const QRectF& target, const TReportContext&) { PaintProgramLogo(p, target); };
    bold(text(foot, QStringLiteral("meCompatible__RptCompatible"), {kLogoSize + 2, 1, 60, kLogoSize},
              QStringLiteral("Compatible"), kLeft, kSectionFont))
        .color = kAccent;
  }

  // ---- Comments page
  {
    TReportPage& pg = rpt.addPage(QStringLiteral("paComments"));
    pg.visibleRule = flag("showRemPage");
    pageFurniture(pg.pageHeader(kLogoSize + 3), QStringLiteral("1"));
    TReportBand& data = pg.addData(QStringLiteral("baComments"), project, 30);
    sectionTitle(data, QStringLiteral("meComments__RptComments"), QStringLiteral("Commentaires"));
    bold(memo(data, QStringLiteral("meRemTitle0"), {0, 9, kWidth, kRow}, field(P, "rem_title0")));
    memo(data, QStringLiteral("meRemText0"), {0, 9 + kRow, kWidth, kRow}, field(P, "rem_comment0"));
    bold(memo(data, QStringLiteral("meRemTitle1"), {0, 11 + 2 * kRow, kWidth, kRow}, field(P, "rem_title1")));
    memo(data, QStringLiteral("meRemText1"), {0, 11 + 3 * kRow, kWidth, kRow}, field(P, "rem_comment1"));
  }

  // ---- Construction pages
  {
    TReportPage& pg = rpt.addPage(QStringLiteral("Page2"));
    pg.printIfEmpty = false;
    pageFurniture(pg.pageHeader(kLogoSize + 3), QStringLiteral("2"));
    TReportBand& first = pg.firstPageHeader(kLogoSize + 3 + 3 * kRow);
    first.visibleRule = [](const TReportContext& c) { return !c.flag(QStringLiteral("showFirstPage")); };
    pageFurniture(first, QStringLiteral("5"));
    text(first, QStringLiteral("meApplicationTitle"), {0, kLogoSize + 3, kWidth, kRow},
         QStringLiteral("[ApplicationNameVersion]"));
    text(first, QStringLiteral("MeReportfrom"), {0, kLogoSize + 3 + kRow, kWidth, kRow},
         QStringLiteral("[ApplicationOwner]"));
    ReportFitted(text(first, QStringLiteral("meFilenameIs"), {0, kLogoSize + 3 + 2 * kRow, kWidth, kRow},
                      QStringLiteral("[projectfilename]")));
    TReportBand& foot = pg.pageFooter(kRow);
    foot.visibleRule = [this](const TReportContext&) { return FReusedPrinted; };
    text(foot, QStringLiteral("meReuse__RptReuseFootnote"), {0, 0, kWidth, kRow},
         QStringLiteral("* Facteur appliqué pour des matériaux issus du réemploi"), kLeft, kSmallFont);

    TReportBand& mat = pg.addData(QStringLiteral("baMat"), walls, 9);
    mat.startNewPage = true;
    TReportObject& name = ReportFitted(bold(text(mat, QStringLiteral("meDisplay"), {0, 1, kWidth, 6},
                                                 field(W, "Display"), kLeft, kTitleFont - 2)));
    name.color = kAccent;
    rule(mat, QStringLiteral("meDisplayRule"), 8, kAccent, 0.4);

    // Orientation areas of an exterior wall (report option): the eight main orientations, and with 16
    // orientations a second row of the eight between them. The record's ori16 holds the areas in the order
    // N, NNE, NE … NNO with 16 orientations, N, NE, E … NO in its first eight places with 8.
    const auto exteriorWall = [W, value](const TReportContext& c) {
      return value(c, W, "isInternal").toInt() == 0 && value(c, W, "envType").toInt() == evtp_wall;
    };
    TReportBand& ori = mat.addChild(QStringLiteral("childOri"), kOriHeight);
    ori.visibleRule = [exteriorWall](const TReportContext& c) {
      return exteriorWall(c) && c.flag(QStringLiteral("isOri"));
    };
    TReportBand& ori16 = ori.addChild(QStringLiteral("childOri16"), kOriHeight);
    ori16.visibleRule = flag("isOri16");
    struct Orientation {
      const char* object;  // the title's object, with the translation identifier of the abbreviation
      const char* label;   // French abbreviation
      int pos8, pos16;     // place in ori16 with 8 and with 16 orientations (-1: not shown with 8)
    };
    static const Orientation mainOrientations[] = {
        {"meOri__RptOriN", "N", 0, 0},   {"meOri__RptOriNE", "NE", 1, 2}, {"meOri__RptOriE", "E", 2, 4},
        {"meOri__RptOriSE", "SE", 3, 6}, {"meOri__RptOriS", "S", 4, 8},   {"meOri__RptOriSO", "SO", 5, 10},
        {"meOri__RptOriO", "O", 6, 12},  {"meOri__RptOriNO", "NO", 7, 14}};
    static const Orientation between[] = {
        {"meOri__RptOriNNE", "NNE", -1, 1},  {"meOri__RptOriNEE", "NEE", -1, 3},
        {"meOri__RptOriSEE", "SEE", -1, 5},  {"meOri__RptOriSSE", "SSE", -1, 7},
        {"meOri__RptOriSSO", "SSO", -1, 9},  {"meOri__RptOriSOO", "SOO", -1, 11},
        {"meOri__RptOriNOO", "NOO", -1, 13}, {"meOri__RptOriNNO", "NNO", -1, 15}};
    const auto orientationRow = [&](TReportBand& band, const Orientation(&row)[8]) {
      constexpr double cellWidth = kWidth / 8;
      headFill(band, QStringLiteral("meOriHead") + QString::fromLatin1(row[0].label), 1, kRow);
      for (int i = 0; i < 8; ++i) {
        const Orientation o = row[i];
        const QString label = QString::fromLatin1(o.label);
        bold(text(band, QString::fromLatin1(o.object), {i * cellWidth, 1, cellWidth, kRow}, label, kCenter));
        TReportObject& v = text(band, QStringLiteral("meOriValue") + label,
                                {i * cellWidth, 1 + kRow, cellWidth, kRow}, QStringLiteral("-"), kCenter);
        v.beforePrint = [W, value, exteriorWall, o](TReportObject& copy, const TReportContext& c) {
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
      return [W, value, env, is](const TReportContext& c) {
        return (value(c, W, "envType").toInt() == env) == is;
      };
    };
    const auto horizontal = [W, value](const TReportContext& c) {
      const int env = value(c, W, "envType").toInt();
      return env == evtp_roof || env == evtp_floor;
    };
    const auto side = [&cons](const char* name, double top, const char* caption,
                              int align) -> TReportObject& {
      return text(cons, QString::fromLatin1(name), {0, top, kPictureSize, kRow}, QString::fromUtf8(caption),
                  align, kSmallFont);
    };
    const double bottomY = 1 + kRow + kPictureSize;
    side("meSideTopInt__RptInterior", 1, "Intérieur", kCenter).visibleRule = envIs(evtp_roof, false);
    side("meSideTopExt__RptExterior", 1, "Extérieur", kCenter).visibleRule = envIs(evtp_roof, true);
    side("meSideTop__RptTop", 1, "Haut", kLeft).visibleRule = horizontal;
    side("meSideBottomExt__RptExterior__1", bottomY, "Extérieur", kCenter).visibleRule =
        envIs(evtp_roof, false);
    side("meSideBottomInt__RptInterior__1", bottomY, "Intérieur", kCenter).visibleRule =
        envIs(evtp_roof, true);
    side("meSideBottom__RptBottom", bottomY, "Bas", kLeft).visibleRule = horizontal;
    TReportObject& pic =
        cons.addPicture(QStringLiteral("DisplayPicture"), {0, 1 + kRow, kPictureSize, kPictureSize});
    // The record's picture in the middle of the object, its proportions kept.
    pic.draw = [mm](QPainter& p, const QRectF& target, const TReportContext&) {
      const QImage img = mm->GetCurrentBitmap();
      if (img.isNull()) return;
      QRectF fitted(QPointF(), QSizeF(img.size()).scaled(target.size(), Qt::KeepAspectRatio));
      fitted.moveCenter(target.center());
      p.drawImage(fitted, img);
    };
    constexpr double x = kPictureSize + 6, w = kWidth - x;
    TReportObject& u = bold(text(cons, QStringLiteral("meUValue"), {x, 1, w, 6},
                                 QStringLiteral("U = ") + field(W, "UValue") + QStringLiteral(" [W/m²K]"),
                                 kLeft, kSectionFont));
    u.decimals = kUDecimals;
    text(cons, QStringLiteral("meStatic__RptStatic"), {x, 7, 20, kRow}, QStringLiteral("Statique"));
    text(cons, QStringLiteral("meUDynLabel__RptDynamic"), {x + 22, 7, 22, kRow}, QStringLiteral("Dynamique"))
        .visibleRule = flag("showUDyn");
    TReportObject& dyn = text(cons, QStringLiteral("meUDyn"), {x + 44, 7, w - 44, kRow},
                              field(W, "UDynAvg") + QStringLiteral(" [W/m²K]"));
    dyn.decimals = kUDecimals;
    dyn.visibleRule = flag("showUDyn");
    text(cons, QStringLiteral("meRsi"), {x, 7 + kRow, w, kRow},
         QStringLiteral("Rsi: ") + field(W, "Rsi") + QStringLiteral(" [m²K/W]"));
    text(cons, QStringLiteral("meRse"), {x, 7 + 2 * kRow, w, kRow},
         QStringLiteral("Rse: ") + field(W, "Rse") + QStringLiteral(" [m²K/W]"));
    ReportFitted(text(cons, QStringLiteral("meNormUsed"), {x, 7 + 3 * kRow, w, kRow}, field(W, "NormUsed")));
    richValue(cons, QStringLiteral("meOtherInfos"), {x, 9 + 4 * kRow, w, kRow}, W,
              QStringLiteral("OtherInfos"));
    TReportBand& meteo = cons.addChild(QStringLiteral("ChildConsMeteo"), kRow + 1);
    meteo.visibleRule = [W, value, isConstruction](const TReportContext& c) {
      return isConstruction(c) && c.flag(QStringLiteral("showGlaser")) &&
             !value(c, W, "Meteo").toString().isEmpty();
    };
    text(meteo, QStringLiteral("meMeteo__RptMeteo"), {0, 0, 18, kRow}, QStringLiteral("Météo: "));
    ReportFitted(text(meteo, QStringLiteral("meMeteoValue"), {18, 0, kWidth - 18, kRow}, field(W, "Meteo")));

    // Component child.
    TReportBand& btk = mat.addChild(QStringLiteral("ChildBTK"), kPictureSize + 4);
    btk.visibleRule = [isConstruction](const TReportContext& c) { return !isConstruction(c); };
    TReportObject& btkPic = btk.addPicture(QStringLiteral("BTKPicture"), {0, 1, kPictureSize, kPictureSize});
    btkPic.draw = pic.draw;
    // The component's U with installation in the place and font of a construction's U, as the tree and the
    // element page show it; the U without installation below it, named.
    TReportObject& uwith = bold(text(btk, QStringLiteral("meUWith"), {x, 1, w, 6},
                                     QStringLiteral("U = ") + field(W, "UValue") + QStringLiteral(" [W/m²K]"),
                                     kLeft, kSectionFont));
    uwith.decimals = kUDecimals;
    constexpr double kWithoutLabel = 40;
    text(btk, QStringLiteral("meUWithoutLabel__RptUWithoutInstallation"), {x, 7, kWithoutLabel, kRow},
         QStringLiteral("U sans pose :"));
    TReportObject& uw =
        text(btk, QStringLiteral("meUWithout"), {x + kWithoutLabel, 7, w - kWithoutLabel, kRow},
             field(W, "UValueWithout") + QStringLiteral(" [W/m²K]"));
    uw.decimals = kUDecimals;
    memo(btk, QStringLiteral("meExplanation"), {x, 7 + kRow, w, kRow}, field(W, "BTKExplanationInfo"));
    richValue(btk, QStringLiteral("meBTKInfos"), {x, 9 + 2 * kRow, w, kRow}, W, QStringLiteral("OtherInfos"));

    // Sections with their layers.
    TReportColumnSet& cols = rpt.addColumnSet(QStringLiteral("lay"), 0);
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
    TReportBand& sec = mat.addDetail(QStringLiteral("baSections"), sections, 6 + 4 * kRow);
    sec.visibleRule = isConstruction;
    bold(text(sec, QStringLiteral("meSectionName"), {0, 2, kWidth, kRow}, field(S, "SectionName"), kLeft,
              kFont + 1));
    headFill(sec, QStringLiteral("meSectionHead"), 2 + kRow + 0.5, 2 * kRow + 1);
    struct Title {
      const char* name;
      const char* column;
      const char* text;
      int align;
    };
    const Title titles[] = {{"meColName__RptMatName", "name", "Nom matériel", kLeft},
                            {"meColThick__RptThick", "thick", "Epaiss. [cm]", kRight},
                            {"meColLambda", "lambda", "λ [W/mK]", kRight},
                            {"meColMu", "mu", "μ [-]", kRight},
                            {"meColR", "r", "R [m²K/W]", kRight},
                            {"meColRho", "rho", "ρ [kg/m³]", kRight},
                            {"meColC", "c", "c [Wh/kgK]", kRight},
                            {"meColSd", "sd", "Sd [m]", kRight}};
    for (const Title& t : titles) {
      TReportObject& o = ReportFitted(
          bold(cell(sec, QString::fromLatin1(t.name), "lay", t.column, QString::fromUtf8(t.text), t.align)));
      o.rect.moveTop(3 + kRow);
      o.rect.setHeight(2 * kRow);
      o.wordWrap = true;
      o.font.setPointSizeF(kSmallFont);
    }
    TReportObject& rsi = cell(sec, QStringLiteral("meRsiRow"), "lay", "name", QStringLiteral("Rsi"));
    rsi.rect.moveTop(4 + 3 * kRow);
    TReportObject& rsiVal = cell(sec, QStringLiteral("meRsiValue"), "lay", "r", field(S, "Rsi"), kRight);
    rsiVal.rect.moveTop(4 + 3 * kRow);
    rsiVal.decimals = kRDecimals;

    TReportBand& lay = sec.addDetail(QStringLiteral("baLayers"), layers, kRow);
    cell(lay, QStringLiteral("meLayerId"), "lay", "no", field(L, "LayerId"));
    TReportObject& swatch = lay.addPicture(QStringLiteral("imMat"), {0, 0.4, 10, kRow - 0.8});
    swatch.bindColumns(QStringLiteral("lay"), QStringLiteral("swatch"));
    swatch.draw = [mm](QPainter& p, const QRectF& target, const TReportContext&) {
      mm->Layers_DrawCurrent(p, target);
    };
    TReportObject& lname =
        cell(lay, QStringLiteral("meCompanyMatName"), "lay", "name", field(L, "CompanyMatName"));
    lname.wordWrap = true;
    lname.stretch = true;
    TReportObject& th =
        cell(lay, QStringLiteral("meThickness"), "lay", "thick", field(L, "Thickness"), kRight);
    th.decimals = kCapaDecimals;
    cell(lay, QStringLiteral("meLambda0"), "lay", "lambda", field(L, "sLambda0"), kRight);
    cell(lay, QStringLiteral("meMu"), "lay", "mu", field(L, "MuMean13788"), kRight);
    cell(lay, QStringLiteral("meR"), "lay", "r", field(L, "sR"), kRight);
    cell(lay, QStringLiteral("meRho"), "lay", "rho", field(L, "Rho"), kRight).decimals = 0;
    cell(lay, QStringLiteral("meCapa"), "lay", "c", field(L, "capa"), kRight).decimals = kRDecimals;
    cell(lay, QStringLiteral("meSd"), "lay", "sd", field(L, "sSd"), kRight);

    // Section footer: Rse, corrections, total resistance, notes, temperature factor.
    TReportBand& secFoot = lay.addFooter(QStringLiteral("baSectionsFooter"), 5 * kRow + 2);
    rule(secFoot, QStringLiteral("meFootRule"), 0);
    cell(secFoot, QStringLiteral("meRseRow"), "lay", "name", QStringLiteral("Rse"));
    TReportObject& rseVal = cell(secFoot, QStringLiteral("meRseValue"), "lay", "r", field(S, "Rse"), kRight);
    rseVal.decimals = kRDecimals;
    text(secFoot, QStringLiteral("meCorrections"), {0, kRow, 120, kRow},
         QStringLiteral("dUg= ") + field(S, "sdUAirVoids") + QStringLiteral(" [W/m²K], dUf= ") +
             field(S, "sdUmechFastner") + QStringLiteral(" [W/m²K]"));
    text(secFoot, QStringLiteral("meDR"), {120, kRow, 70, kRow}, QStringLiteral("dR ") + field(S, "sRTcor"),
         kRight);
    bold(text(secFoot, QStringLiteral("meRT"), {120, 2 * kRow, 70, kRow},
              QStringLiteral("RT ") + field(S, "sRT") + QStringLiteral(" [m²K/W]"), kRight));
    memo(secFoot, QStringLiteral("meLayersOptions"), {0, 2 * kRow, 118, kRow}, field(S, "LayersOptions"));
    TReportObject& frsi = memo(secFoot, QStringLiteral("meFrsi"), {0, 3 * kRow + 1, kWidth, kRow}, QString());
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
        if (v < FRsiNotApplicable)
          parts << name + QStringLiteral(" = ") + f3(v) + QStringLiteral(" [-]");
        else
          notApplicable << name;
      }
      if (!notApplicable.isEmpty())
        parts << notApplicable.join(QStringLiteral(" / ")) + QStringLiteral(" = ") +
                     value(c, S, "frsiNAdeltaTis0").toString();
      copy.text = parts.join(QStringLiteral(", ")) + QLatin1Char(' ') +
                  value(c, S, "frsiwarn").toString().simplified();
      if (!value(c, S, "frsiwarn").toString().isEmpty()) copy.color = kWarn;
    };

    // Dynamic thermal characteristics of the section, for a period of 24 h: the moduli with the dynamic U
    // option, the time shifts with the time-shift option. A line with a time shift keeps its captions while
    // either option is on, so no value prints without its name; the lines shown close up.
    TReportBand& udyn = secFoot.addChild(QStringLiteral("baSectionUDyn"), kRow);
    const TReportRule withUDyn = flag("showUDyn"), withShift = flag("showUDeph");
    udyn.visibleRule = [withUDyn, withShift](const TReportContext& c) { return withUDyn(c) || withShift(c); };
    bold(text(udyn, QStringLiteral("meDynTitle__RptDynTitle"), {0, 1, 120, kRow},
              QStringLiteral("Caractéristiques thermiques dynamiques")));
    text(udyn, QStringLiteral("mePeriod__RptPeriod"), {120, 1, 70, kRow}, QStringLiteral("Période T= 24 [h]"),
         kRight);
    headFill(udyn, QStringLiteral("meDynHead"), 1 + kRow, kRow);
    constexpr double dynCaptionX = 4, dynSymbolX = 54, dynModulusX = 70, dynPhaseX = 115, dynUnitX = 158;
    constexpr double dynValueW = 40;
    text(udyn, QStringLiteral("meDynModule__RptModule"), {dynModulusX, 1 + kRow, dynValueW, kRow},
         QStringLiteral("Module"), kRight)
        .visibleRule = withUDyn;
    text(udyn, QStringLiteral("meDynPhase__RptPhase"), {dynPhaseX, 1 + kRow, dynValueW, kRow},
         QStringLiteral("Déphasage"), kRight)
        .visibleRule = withShift;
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
    const auto lineShown = [withUDyn](int line, const TReportContext& c) {
      return !dynLines[line].udynOnly || withUDyn(c);
    };
    // The top of a line: under the lines shown before it.
    const double dynTop = 1 + 2 * kRow;
    const auto placeLine = [lineShown, dynTop](int line) {
      return [lineShown, dynTop, line](TReportObject& copy, const TReportContext& c) {
        int before = 0;
        for (int i = 0; i < line; ++i) before += lineShown(i, c) ? 1 : 0;
        copy.rect.moveTop(dynTop + before * kRow);
      };
    };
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
        const double right = l.symbol ? dynSymbolX : kWidth;
        TReportObject& caption =
            ReportFitted(text(udyn, QString::fromLatin1(l.object), {left, 0, right - left, kRow},
                              QString::fromUtf8(l.caption)));
        caption.font.setBold(l.group);
        caption.visibleRule = lineRule(i);
        caption.beforePrint = placeLine(i);
      }
      if (!l.symbol) continue;
      TReportObject& symbol =
          text(udyn, key + QStringLiteral("_s"), {dynSymbolX, 0, dynModulusX - dynSymbolX, kRow},
               QString::fromUtf8(l.symbol));
      symbol.visibleRule = lineRule(i);
      symbol.beforePrint = placeLine(i);
      TReportObject& mod = text(udyn, key + QStringLiteral("_v"), {dynModulusX, 0, dynValueW, kRow},
                                field(S, l.modulus), kRight);
      mod.decimals = kUDecimals;
      mod.visibleRule = lineRule(i, withUDyn);
      mod.beforePrint = placeLine(i);
      if (l.phase) {
        TReportObject& ph = text(udyn, key + QStringLiteral("_p"), {dynPhaseX, 0, dynValueW, kRow},
                                 field(S, l.phase), kRight);
        ph.decimals = kHourDecimals;
        ph.visibleRule = lineRule(i, withShift);
        ph.beforePrint = placeLine(i);
      }
      // The unit of each value shown: the modulus's, then the hours of the time shift.
      TReportObject& unit = text(udyn, key + QStringLiteral("_u"), {dynUnitX, 0, kWidth - dynUnitX, kRow},
                                 QString(), kLeft, kSmallFont);
      unit.visibleRule = lineRule(i);
      const bool hasPhase = l.phase != nullptr;
      const QString modulusUnit = QString::fromUtf8(l.unit);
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
      return [lineShown, dynTop, extra](TReportObject& copy, const TReportContext& c) {
        int shown = 0;
        for (int i = 0; i < dynLineCount; ++i) shown += lineShown(i, c) ? 1 : 0;
        copy.rect.moveTop(dynTop + (shown + extra) * kRow);
      };
    };
    TReportObject& shift12 = text(udyn, QStringLiteral("meShift12"), {0, 0, 95, kRow},
                                  QStringLiteral("-12h/+12h: ") + field(S, "dUDyn") + QStringLiteral(" [h]"));
    shift12.decimals = kHourDecimals;
    shift12.visibleRule = withShift;
    shift12.beforePrint = afterLines(0);
    TReportObject& shift24 = text(udyn, QStringLiteral("meShift24"), {95, 0, 95, kRow},
                                  QStringLiteral("0h/24h: ") + field(S, "dUDyn24") + QStringLiteral(" [h]"));
    shift24.decimals = kHourDecimals;
    shift24.visibleRule = withShift;
    shift24.beforePrint = afterLines(0);
    TReportObject& footnote =
        text(udyn, QStringLiteral("meDynFootnote__RptDynFootnote"), {0, 0, kWidth, kRow},
             QStringLiteral("¹ calculé avec Rsi et Rse"), kLeft, kSmallFont);
    footnote.visibleRule = withUDyn;
    footnote.beforePrint = [afterLines, withShift](TReportObject& copy, const TReportContext& c) {
      afterLines(withShift(c) ? 1 : 0)(copy, c);
    };
    const auto dynIncomplete = [S, value](const TReportContext& c) {
      return value(c, S, "UDyn").toDouble() <= 0;
    };
    // The sign and its text under the shifts and the footnote shown.
    const auto placeSign = [afterLines, withUDyn, withShift](TReportObject& copy, const TReportContext& c) {
      afterLines((withShift(c) ? 1 : 0) + (withUDyn(c) ? 1 : 0))(copy, c);
    };
    TReportObject& dynSign = sign(udyn, QStringLiteral("imDynWarning"), {0, 0, kRow, kRow}, true);
    dynSign.visibleRule = dynIncomplete;
    dynSign.beforePrint = placeSign;
    TReportObject& incomplete =
        bold(text(udyn, QStringLiteral("meDynIncomplete__RptIncompleteData"),
                  {kRow + 1.5, 0, kWidth - kRow - 1.5, kRow}, QStringLiteral("Données incomplètes")));
    incomplete.color = kWarn;
    incomplete.visibleRule = dynIncomplete;
    incomplete.beforePrint = [placeSign](TReportObject& copy, const TReportContext& c) {
      placeSign(copy, c);
      copy.color = kWarn;
    };

    // Condensation: table header, rows, footer with the diagram and the verdict.
    TReportColumnSet& gcols = rpt.addColumnSet(QStringLiteral("gl"), 0);
    gcols.addColumn(QStringLiteral("title"), 30);
    for (int m = 1; m <= 12; ++m) gcols.addColumn(QStringLiteral("m%1").arg(m), 11.2);
    gcols.addColumn(QStringLiteral("sf"), 25);
    const auto glaserShown = [W, value, isConstruction](const TReportContext& c) {
      return isConstruction(c) && c.flag(QStringLiteral("showGlaser")) &&
             value(c, W, "showCondensationAnal").toInt() == 1;
    };
    TReportBand& grows = sec.addDetail(QStringLiteral("baGlaserRows"), glaser, 3 * kRow);
    grows.visibleRule = glaserShown;
    TReportBand& ghead = grows.addHeader(QStringLiteral("baHeadGlaser"), 3 * kRow + 3);
    ghead.visibleRule = glaserShown;
    bold(text(ghead, QStringLiteral("meGlaserTitle__RptGlaserTitle"), {0, 1, 120, kRow},
              QStringLiteral("Etude de la condensation dans la masse")));
    text(ghead, QStringLiteral("meFirstMonth__RptFirstMonth"), {120, 1, 40, kRow},
         QStringLiteral("Premier mois:"), kRight);
    bold(text(ghead, QStringLiteral("meFirstMonthV"), {161, 1, 29, kRow}, field(S, "ssFirstMonth")));
    headFill(ghead, QStringLiteral("meGlaserHead"), 2 + kRow, 2 * kRow);
    const char* const months[] = {"Jan.",  "Fév.", "Mars",  "Avr.", "Mai",  "Juin",
                                  "Juil.", "Août", "Sept.", "Oct.", "Nov.", "Déc."};
    for (int m = 1; m <= 12; ++m) {
      TReportObject& o = bold(cell(ghead, QStringLiteral("meMonth__RptMonth%1").arg(m), "gl",
                                   QStringLiteral("m%1").arg(m).toLatin1().constData(),
                                   QString::fromUtf8(months[m - 1]), kRight));
      o.rect.moveTop(2.5 + kRow);
      o.font.setPointSizeF(kSmallFont);
    }
    TReportObject& sfTitle = bold(cell(ghead, QStringLiteral("meSecure__RptSecureFactor"), "gl", "sf",
                                       QStringLiteral("Facteur de sécurité"), kRight));
    sfTitle.rect.moveTop(2 + kRow);
    sfTitle.rect.setHeight(2 * kRow);
    sfTitle.wordWrap = true;
    sfTitle.font.setPointSizeF(kSmallFont);
    bold(cell(grows, QStringLiteral("meGlaserDisplay"), "gl", "title", field(G, "display")));
    for (int line = 0; line < 2; ++line) {
      const QString p = line == 0 ? QStringLiteral("a") : QStringLiteral("b");
      TReportObject& t = cell(grows, QStringLiteral("meGl") + p + QStringLiteral("display"), "gl", "title",
                              QStringLiteral("  ") + u'[' + G + u'.' + p + QStringLiteral("display]"));
      t.rect.moveTop((line + 1) * kRow);
      t.font.setPointSizeF(kSmallFont);
      for (int m = 1; m <= 12; ++m) {
        TReportObject& o = cell(grows, QStringLiteral("meGl") + p + QString::number(m), "gl",
                                QStringLiteral("m%1").arg(m).toLatin1().constData(),
                                u'[' + G + u'.' + p + QString::number(m) + u']', kRight);
        o.rect.moveTop((line + 1) * kRow);
        o.font.setPointSizeF(kSmallFont);
      }
    }
    TReportObject& sf =
        cell(grows, QStringLiteral("meSecureFactor"), "gl", "sf", field(G, "SecureFactor"), kRight);
    sf.rect.moveTop(kRow);
    TReportBand& gfoot = grows.addFooter(QStringLiteral("baFootGlaser"), kGlaserHeight + 10);
    gfoot.visibleRule = glaserShown;
    TReportObject& gpic =
        gfoot.addPicture(QStringLiteral("GlaserPicture"), {0, kRow + 1, kGlaserWidth, kGlaserHeight});
    gpic.draw = [mm](QPainter& p, const QRectF& target, const TReportContext&) {
      mm->Glaser_DrawCurrent(p, target);
    };
    text(gfoot, QStringLiteral("meGlaserGraphTitle"), {0, 1, kWidth, kRow}, field(S, "GlaserGraphTitle"));
    constexpr double gx = kGlaserWidth + 3, gw = kWidth - gx;
    // The verdict with its sign: a warning when the section has condensation, else the OK sign.
    const auto glaserWarning = [S, value](const TReportContext& c) {
      return value(c, S, "ShowGlaserWarning").toBool();
    };
    sign(gfoot, QStringLiteral("imGlaserWarning"), {gx, kRow + 1, kSignSize, kSignSize}, true).visibleRule =
        glaserWarning;
    sign(gfoot, QStringLiteral("imGlaserOK"), {gx, kRow + 1, kSignSize, kSignSize}, false).visibleRule =
        [glaserWarning](const TReportContext& c) { return !glaserWarning(c); };
    TReportObject& verdict =
        memo(gfoot, QStringLiteral("meGlaserResult"),
             {gx + kSignSize + 1.5, kRow + 1, gw - kSignSize - 1.5, kRow}, field(S, "GlaserResultText"));
    verdict.font.setBold(true);
    verdict.beforePrint = [glaserWarning](TReportObject& copy, const TReportContext& c) {
      copy.color = glaserWarning(c) ? kWarn : kOk;
    };
    memo(gfoot, QStringLiteral("meGlaserHint"), {gx, 2 * kRow + 2, gw, kRow}, field(S, "GlaserHint"))
        .font.setPointSizeF(kSmallFont);
    memo(gfoot, QStringLiteral("meGlaserLegend__RptGlaserLegend"), {gx, 3 * kRow + 3, gw, kRow},
         QStringLiteral("Ma: teneur en eau accumulée par unité de surface dans une interface\n"
                        "Gc: taux de production d'humidité intérieure"))
        .font.setPointSizeF(kSmallFont);
    TReportObject& airLabel =
        memo(gfoot, QStringLiteral("meAirThick__RptAirThickEq"), {gx, 5 * kRow + 4, gw, kRow},
             QStringLiteral("Epaisseur d'air equivalent total de cette section:"));
    airLabel.font.setPointSizeF(kSmallFont);
    TReportObject& air = text(gfoot, QStringLiteral("meAirThickV"), {gx, 7 * kRow + 4, gw, kRow},
                              field(S, "AirThickEq") + QStringLiteral(" [m]"), kLeft, kSmallFont);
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
    static const CurveLegend curveLegends[] = {
        {"meCurveVapour__RptCurveVapour", "Pression de vapeur d'eau [Pa]", TGlaserCurve::Vapour},
        {"meCurveSaturation__RptCurveSaturation", "Press. de saturation [Pa]", TGlaserCurve::Saturation},
        {"meCurveTemperature__RptCurveTemperature", "Temperature [°C]", TGlaserCurve::Temperature}};
    constexpr double strokeW = 8, legendTop = 9 * kRow + 5;
    for (int i = 0; i < int(std::size(curveLegends)); ++i) {
      const CurveLegend& l = curveLegends[i];
      const double y = legendTop + i * kRow;
      TReportObject& stroke = gfoot.addPicture(QStringLiteral("imCurve%1").arg(i), {gx, y, strokeW, kRow});
      stroke.draw = [curve = l.curve](QPainter& p, const QRectF& target, const TReportContext&) {
        QPen pen = GlaserCurvePen(curve, true);
        pen.setWidthF(target.height() / 8);
        p.setPen(pen);
        p.drawLine(QPointF(target.left(), target.center().y()), QPointF(target.right(), target.center().y()));
      };
      text(gfoot, QString::fromLatin1(l.object), {gx + strokeW + 1.5, y, gw - strokeW - 1.5, kRow},
           QString::fromUtf8(l.caption), kLeft, kSmallFont);
    }

    // Life-cycle assessment of the construction.
    TReportColumnSet& lcols = rpt.addColumnSet(QStringLiteral("lca"), 0);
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
    TReportBand& slca = mat.addDetail(QStringLiteral("baSectionLCA"), sections, 3 * kRow + 4);
    slca.visibleRule = lcaShown;
    TReportBand& lhead = slca.addHeader(QStringLiteral("baHeaderLCA"), 9 * kRow + 12);
    lhead.visibleRule = lcaShown;
    sectionTitle(lhead, QStringLiteral("meLCATitle__RptLCATitle"), QStringLiteral("Ecobilan"), 2);
    // Left the options of the calculation, right the properties of the element.
    constexpr double optX = 0, propX = 95, labelW = 40, valueW = 55, top = 9;
    bold(text(lhead, QStringLiteral("meLCAOptions__RptLCACalcOptions"), {optX, top, 90, kRow},
              QStringLiteral("Options de calcul")))
        .color = kAccent;
    bold(text(lhead, QStringLiteral("meLCAProps__RptLCAProperties"), {propX, top, 90, kRow},
              QStringLiteral("Propriétés")))
        .color = kAccent;
    const auto labelled = [&](const char* label, const char* caption, const char* valueName, const char* f,
                              double lx, double ly) -> std::pair<TReportObject*, TReportObject*> {
      TReportObject& l =
          text(lhead, QString::fromLatin1(label), {lx, ly, labelW, kRow}, QString::fromUtf8(caption));
      TReportObject& v =
          bold(text(lhead, QString::fromLatin1(valueName), {lx + labelW, ly, valueW, kRow}, field(W, f)));
      return {&l, &v};
    };
    labelled("meLCABls__RptLifespan", "Durée de vie:", "meLCABlsV", "LCA_bls", optX, top + kRow);
    const auto [ptl, ptv] = labelled("meLCAProjType__RptProjectType", "Type de projet:", "meLCAProjTypeV",
                                     "LCA_projectType", optX, top + 2 * kRow);
    ptl->visibleRule = [](const TReportContext& c) {
      return c.variable(QStringLiteral("showElemOpts")).toInt() == 1;
    };
    ptv->visibleRule = ptl->visibleRule;
    labelled("meLCANorm__RptNorm", "Norme:", "meLCANormV", "LCA_norm", optX, top + 3 * kRow);
    labelled("meLCATyp__RptType", "Type:", "meLCATypV", "LCA_typ", propX, top + kRow);
    labelled("meLCAAgainst__RptAgainst", "Contre:", "meLCAAgainstV", "LCA_against", propX, top + 2 * kRow);
    // The element's totals per m², one line per indicator (abbreviation, full name and unit) with its value
    // of the reference data and, where the project's data give them, of the manufacturers' data, under the
    // titles of these two columns.
    constexpr double totalsTop = top + 4 * kRow, indicatorW = 100, kbobX = 100, manufX = 145, totalW = 40;
    text(lhead, QStringLiteral("meLCAKbob__RptKbobData"), {kbobX, totalsTop, totalW, kRow},
         QStringLiteral("données KBOB"), kRight);
    static const char* const totals[] = {"LCA_nre_KBOB", "LCA_ced_KBOB", "LCA_gwp_KBOB", "LCA_ubp_KBOB"};
    static const char* const manufTotals[] = {"LCA_nre_manuf", "LCA_ced_manuf", "LCA_gwp_manuf",
                                              "LCA_ubp_manuf"};
    const auto manufShown = [W, value](const TReportContext& c) {
      const QString v = value(c, W, "LCA_nre_manuf").toString();
      return !v.isEmpty() && v != QLatin1String("-") && v != QLatin1String("undefined");
    };
    text(lhead, QStringLiteral("meLCAManufData__RptManufData"), {manufX, totalsTop, totalW, kRow},
         QStringLiteral("données fabricants"), kRight)
        .visibleRule = manufShown;
    for (int k = 1; k <= 4; ++k) {
      const double y = totalsTop + k * kRow;
      ReportFitted(text(lhead, QStringLiteral("meLCAIndicator%1").arg(k), {0, y, indicatorW, kRow},
                        QStringLiteral("[LCAabr%1]: [LCAname%1], [LCAunit%1]").arg(k), kLeft, kSmallFont));
      bold(text(lhead, QStringLiteral("meLCATotal%1").arg(k), {kbobX, y, totalW, kRow},
                field(W, totals[k - 1]), kRight));
      text(lhead, QStringLiteral("meLCAManufTotal%1").arg(k), {manufX, y, totalW, kRow},
           field(W, manufTotals[k - 1]), kRight)
          .visibleRule = manufShown;
    }

    bold(text(slca, QStringLiteral("meLCASectionName"), {0, 1, kWidth, kRow}, field(S, "SectionName")));
    headFill(slca, QStringLiteral("meLCAHead"), 1 + kRow, 2 * kRow + 1);
    // The name column holds the program's material over the reference data's one: one title each.
    bold(cell(slca, QStringLiteral("meLCAColGui__RptMaterialGui"), "lca", "name",
              QStringLiteral("Matériau [ApplicationName]")))
        .rect.moveTop(1.5 + kRow);
    bold(cell(slca, QStringLiteral("meLCAColDB__RptMaterialDB"), "lca", "name",
              QStringLiteral("Matériau [LCADB]")))
        .rect.moveTop(1.5 + 2 * kRow);
    for (const char* n : {"meLCAColGui__RptMaterialGui", "meLCAColDB__RptMaterialDB"})
      slca.object(QString::fromLatin1(n))->font.setPointSizeF(kSmallFont - 0.5);
    const Title ltitles[] = {{"meLCAColThick__RptThick", "thick", "Epaiss. [cm]", kRight},
                             {"meLCAColRho__RptDensity", "rho", "MasseVol [kg/m3]", kRight},
                             {"meLCAColSrc__RptSource", "src", "Source", kRight},
                             {"meLCAColLife__RptLife", "life", "Durée vie [années]", kRight}};
    for (const Title& t : ltitles) {
      TReportObject& o = ReportFitted(
          bold(cell(slca, QString::fromLatin1(t.name), "lca", t.column, QString::fromUtf8(t.text), t.align)));
      o.rect.moveTop(1.5 + kRow);
      o.rect.setHeight(2 * kRow);
      o.wordWrap = true;
      o.font.setPointSizeF(kSmallFont - 0.5);
    }
    for (int k = 1; k <= 4; ++k) {
      TReportObject& o = bold(cell(slca, QStringLiteral("meLCAInd%1").arg(k), "lca",
                                   QStringLiteral("i%1").arg(k).toLatin1().constData(),
                                   QStringLiteral("[LCAabr%1]").arg(k), kRight));
      o.rect.moveTop(1.5 + kRow);
      o.rect.setHeight(2 * kRow);
      o.wordWrap = true;
      o.font.setPointSizeF(kSmallFont - 0.5);
    }
    // The renovated column only in the report of a renovation.
    const auto renovation = [W, value](const TReportContext& c) {
      return value(c, W, "LCA_renovation").toString() == QLatin1String("1");
    };
    TReportObject& renTitle = bold(cell(slca, QStringLiteral("meLCAColRenov__RptRenovated"), "lca", "ren",
                                        QStringLiteral("R"), kCenter));
    renTitle.rect.moveTop(1.5 + kRow);
    renTitle.rect.setHeight(2 * kRow);
    renTitle.font.setPointSizeF(kSmallFont - 0.5);
    renTitle.visibleRule = renovation;
    TReportBand& llay = slca.addDetail(QStringLiteral("baLayerLCA"), layersLCA, 2 * kRow);
    TReportObject& lname2 =
        cell(llay, QStringLiteral("meLCAName"), "lca", "name",
             field(LL, "CompanyMatName") + QStringLiteral("\n") + field(LL, "LCA_nameKBOB"));
    lname2.wordWrap = true;
    lname2.stretch = true;
    lname2.font.setPointSizeF(kSmallFont);
    TReportObject& lthick = cell(llay, QStringLiteral("meLCAThick"), "lca", "thick", QString(), kRight);
    lthick.beforePrint = [LL, value](TReportObject& copy, const TReportContext& c) {
      const QString mass = value(c, LL, "massLCA").toString();
      copy.text = mass != QLatin1String("0") && !mass.isEmpty() && mass != QLatin1String("undefined")
                      ? QString()
                      : value(c, LL, "Thickness").toString();
    };
    TReportObject& lrho = cell(llay, QStringLiteral("meLCARho"), "lca", "rho", QString(), kRight);
    lrho.beforePrint = [LL, value](TReportObject& copy, const TReportContext& c) {
      const QString mass = value(c, LL, "massLCA").toString();
      const bool byMass = mass != QLatin1String("0") && !mass.isEmpty() && mass != QLatin1String("undefined");
      copy.text = byMass ? mass + QStringLiteral(" kg") : value(c, LL, "Rho").toString();
    };
    static const char* const lcaKbob[] = {"LCA_nre_KBOB", "LCA_ced_KBOB", "LCA_gwp_KBOB", "LCA_ubp_KBOB"};
    static const char* const lcaManuf[] = {"LCA_nre_manuf", "LCA_ced_manuf", "LCA_gwp_manuf",
                                           "LCA_ubp_manuf"};
    for (int k = 1; k <= 4; ++k) {
      cell(llay, QStringLiteral("meLCAKbob%1").arg(k), "lca",
           QStringLiteral("i%1").arg(k).toLatin1().constData(), field(LL, lcaKbob[k - 1]), kRight)
          .font.setPointSizeF(kSmallFont);
      TReportObject& own =
          cell(llay, QStringLiteral("meLCAManuf%1").arg(k), "lca",
               QStringLiteral("i%1").arg(k).toLatin1().constData(), field(LL, lcaManuf[k - 1]), kRight);
      own.rect.moveTop(kRow);
      own.font.setPointSizeF(kSmallFont);
      own.visibleRule = [LL, value](const TReportContext& c) {
        return value(c, LL, "LCA_nre_manuf").toString() != QLatin1String("-");
      };
    }
    cell(llay, QStringLiteral("meLCASrc"), "lca", "src", QStringLiteral("[LCADB]"), kRight)
        .font.setPointSizeF(kSmallFont);
    TReportObject& lsrc2 =
        cell(llay, QStringLiteral("meLCASrcManuf__RptManuf"), "lca", "src", QStringLiteral("Fabr."), kRight);
    lsrc2.rect.moveTop(kRow);
    lsrc2.font.setPointSizeF(kSmallFont);
    lsrc2.visibleRule = [LL, value](const TReportContext& c) {
      return value(c, LL, "LCA_nre_manuf").toString() != QLatin1String("-");
    };
    TReportObject& life = cell(llay, QStringLiteral("meLCALife"), "lca", "life", QString(), kRight);
    life.beforePrint = [LL, value](TReportObject& copy, const TReportContext& c) {
      copy.text = value(c, LL, "Lifespan").toString();
      // A lifespan given for the material, not the default one.
      const bool own = ReportFlag(value(c, LL, "mLS"));
      copy.font.setBold(own);
      copy.color = own ? kEmphasis : QColor(Qt::black);
    };
    // A reused layer: the factor applied to its impacts, under its lifespan, with the footnote's mark.
    TReportObject& reuse = cell(llay, QStringLiteral("meLCAReuse"), "lca", "life", QString(), kRight);
    reuse.rect.moveTop(kRow);
    reuse.font.setPointSizeF(kSmallFont);
    reuse.beforePrint = [this, LL, value](TReportObject& copy, const TReportContext& c) {
      if (value(c, LL, "reused").toString() != QLatin1String("1")) {
        copy.visible = false;
        return;
      }
      FReusedPrinted = true;
      copy.text =
          ReuseFactorText(projectValue(QStringLiteral("reusefactor")).toDouble()) + QStringLiteral(" *");
    };
    // The renovated column is the last one; its box in the middle.
    TReportObject& renovated =
        llay.addCheckBox(QStringLiteral("ckLCARenovated"),
                         {kWidth - (kRenovatedWidth + kCheckSize) / 2, 0.6, kCheckSize, kCheckSize},
                         u'[' + LL + QStringLiteral(".LCA_renovated]"));
    renovated.visibleRule = renovation;
  }

  // ---- Legend page: shown after a construction
  {
    TReportPage& pg = rpt.addPage(QStringLiteral("Page3"));
    pg.visibleRule = [mm](const TReportContext&) {
      for (int i = 0; i < mm->RecordCount(); ++i)
        if (mm->GetItem(i).basicmattype == MatModelConstruction) return true;
      return false;
    };
    pageFurniture(pg.pageHeader(kLogoSize + 3), QStringLiteral("3"));
    struct LegendLine {
      const char* picture;
      TDrawingMark mark;
      const char* name;
      const char* text;
    };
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
    constexpr int samplePixelsW = 48, samplePixelsH = 32;
    TReportBand& b = pg.addBand(QStringLiteral("baLegend"), 9 + lineH * double(std::size(lines)));
    sectionTitle(b, QStringLiteral("meLegend__RptLegendTitle"), QStringLiteral("Légende des constructions"));
    double y = 9;
    for (const LegendLine& l : lines) {
      TReportObject& sample = b.addPicture(QString::fromLatin1(l.picture), {0, y, sampleW, sampleH});
      sample.draw = [mark = l.mark](QPainter& p, const QRectF& target, const TReportContext&) {
        p.save();
        p.translate(target.topLeft());
        p.scale(target.width() / samplePixelsW, target.height() / samplePixelsH);
        DrawMarkSample(p, QRect(0, 0, samplePixelsW, samplePixelsH), mark);
        p.restore();
      };
      memo(b, QString::fromLatin1(l.name), {textX, y + (sampleH - kRow) / 2, kWidth - textX, kRow},
           QString::fromUtf8(l.text));
      y += lineH;
    }
  }

  // ---- Windows page
  {
    TReportPage& pg = rpt.addPage(QStringLiteral("Page4"));
    pg.printIfEmpty = false;
    pageFurniture(pg.pageHeader(kLogoSize + 3), QStringLiteral("4"));
    TReportBand& win = pg.addData(QStringLiteral("baWindows"), windows, kRow + 2);
    TReportBand& head = win.addHeader(QStringLiteral("baWindowsHeader"), 9);
    sectionTitle(head, QStringLiteral("meWindows__RptWindowsList"),
                 QStringLiteral("Liste des modèles de fenêtres"));
    ReportFitted(bold(text(win, QStringLiteral("meIdModel"), {0, 1, 120, kRow}, field(WI, "idModel"))));
    TReportObject& ul = text(win, QStringLiteral("meUGlobal__RptUGlobal"), {120, 1, 40, kRow},
                             QStringLiteral("Valeur U globale :"), kRight);
    ul.visibleRule = flag("showWindowGlobalUVal");
    TReportObject& uv = bold(text(win, QStringLiteral("meUGlobalV"), {160, 1, 30, kRow},
                                  field(WI, "UGlobal") + QStringLiteral(" [W/(m²K)]"), kRight));
    uv.decimals = 2;
    uv.visibleRule = ul.visibleRule;
    TReportBand& stdChild = win.addChild(QStringLiteral("baWinStd"), 5 * kRow + 2);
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
      const double px = (i % 2) * 95, py = (i / 2) * kRow;
      text(stdChild, QString::fromLatin1(p.name), {px, py, 45, kRow}, QString::fromUtf8(p.label), kLeft,
           kSmallFont);
      TReportObject& v = ReportFitted(bold(text(stdChild, QStringLiteral("va") + QString::fromLatin1(p.field),
                                                {px + 45, py, 48, kRow}, field(WI, p.field))));
      v.decimals = p.decimals;
    }
  }
}
