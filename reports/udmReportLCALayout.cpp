// The pages of the building LCA report and the rules by which they follow the report variables.
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>

#include "uDisplayNumbers.h"
#include "uLCAReport.h"
#include "uReportLayoutHelpers.h"
#include "udmReportLCA.h"

namespace {

using namespace reportstyle;

// Layout, millimetres; fonts in points.
constexpr double kRow = 4.6;
// Twice kRow, which leaves room for a column title that wraps onto two lines of the small font. A
// fill drawn behind such titles takes the same height, so change both through this constant.
constexpr double kHeadRow = 9.2;
constexpr double kFont = 7.5;
constexpr double kSmallFont = 6.5;
constexpr double kTitleFont = 16;
constexpr double kSectionFont = 11;
constexpr double kGroupFont = 9;
constexpr double kImpWidth = 25;
// The two impact columns end at the right edge of the body, so they begin 2 x 25 = 50 mm before
// it. The column sets used beside them (prep, env, int, nh, tec, eccc) start at x 0 and have to
// end at or before this position, or their cells run under the impacts.
constexpr double kImpLeft = A4BodyWidthMm - 2 * kImpWidth;
constexpr double kLabelWidth = 62;
constexpr double kLogoSize = 12;
// Two charts stand side by side, the first at the left edge and the second placed back from the
// right edge by this width. Twice the width must stay below the body width, or the pictures
// overlap.
constexpr double kChartWidth = 93;
constexpr double kChartHeight = 52;
constexpr int kAreaDecimals = 1;

const QColor kTotalFill(0xEE, 0xF2, 0xF7);
const QColor kWarnFill(0xC0, 0x00, 0x00);

// The name is copied into a QString that the rule owns, and the flag is looked up when the rule is
// evaluated, not when the layout is built. A rule made here therefore follows the variables of the
// latest filling.
TReportRule notFlag(const char* name) {
  const QString n = QString::fromLatin1(name);
  return [n](const TReportContext& c) { return !c.flag(n); };
}
// Both rules are captured by value, so the combined rule may outlive its arguments and can itself
// be combined again. The second rule is not evaluated when the first one fails.
TReportRule both(TReportRule a, TReportRule b) {
  return [a, b](const TReportContext& c) { return a(c) && b(c); };
}
// The count is compared as text: the variable must read exactly "2" for the second indicator to
// appear. Whatever else it holds counts as one indicator. The second impact column, the second
// limit table and the second chart depend on this test.
bool twoIndicators(const TReportContext& c) {
  return c.variable(QStringLiteral("nbIndicators")).toString() == QLatin1String("2");
}

TReportObject& text(TReportBand& b, const QString& name, const QRectF& rc, const QString& t,
                    int align = kLeft, double size = kFont) {
  // The common way to add a text object. It returns the object by reference so that a caller can
  // go on to set its colour, decimals, rule or hook in the same statement.
  return ReportTextCell(b, name, rc, t, align, size);
}
// A cell of a column of a column set.
TReportObject& cell(TReportBand& b, const QString& name, const char* set, const char* column,
                    const QString& t, int align = kLeft, double height = kRow) {
  // The left edge 0 and the width 10 are the same for whatever column is named, since the
  // horizontal place comes from the bound column. The top is always 0, so callers whose row starts
  // lower move the returned object down themselves, and only vertically.
  TReportObject& o = text(b, name, {0, 0, 10, height}, t, align);
  o.bindColumns(QString::fromLatin1(set), QString::fromLatin1(column));
  return o;
}

// A band title: bold, in the accent colour, with a rule under it.
void sectionTitle(TReportBand& b, const QString& name, const QString& caption, double top = 2) {
  // The caption takes 6 mm from top and the rule lies 6.5 mm below top. With top 2 the caption
  // spans 2 to 8 and the rule is at 8.5, which leaves a gap before the column titles that such
  // headers start at 11.
  TReportObject& t = ReportBold(text(b, name, {0, top, A4BodyWidthMm, 6}, caption, kLeft, kSectionFont));
  t.color = kAccent;
  TReportObject& l = b.addLine(name + QStringLiteral("Rule"), QLineF(0, top + 6.5, A4BodyWidthMm, top + 6.5));
  l.color = kAccent;
  l.lineWidth = 0.4;
}

void headFill(TReportBand& b, const QString& name, double top, double height) {
  // Objects are painted in the order in which they were added, so this has to be called before the
  // titles of the band are added. Added afterwards, the fill would cover them.
  TReportObject& r = b.addRect(name, {0, top, A4BodyWidthMm, height});
  r.fill = kHeadFill;
  r.color = kHeadFill;
}
// A thin rule across the band at y (rows draw theirs at their top, so rows grown to a wrapped name keep it).
void rowRule(TReportBand& b, const QString& name, double y) {
  TReportObject& l = b.addLine(name, QLineF(0, y, A4BodyWidthMm, y));
  l.color = kRuleColor;
  l.lineWidth = 0.1;
}

// The two impact cells of a row of a data source: the columns named by INDfield1 and INDfield2 with the
// decimals of their indicators.
void impactCells(TReportBand& b, const QString& prefix, const QString& source, const char* set = "imp",
                 bool boldCells = false) {
  // The cells are created with no text because the indicator to show is known only once the report
  // is filled. Just before printing, the hook writes the field expression: with INDfield1 holding
  // imp3 and source dfLCAEnvs, the first cell becomes [dfLCAEnvs.imp3]. This relies on bracketed
  // expressions being resolved after beforePrint has run.
  for (int i = 1; i <= 2; ++i) {
    const QString n = QString::number(i);
    TReportObject& o =
        cell(b, prefix + QStringLiteral("Imp") + n, set, i == 1 ? "i1" : "i2", QString(), kRight);
    o.font.setBold(boldCells);
    // The source name and the column number are captured by value because the hook runs long after
    // this function has returned. It changes the copy it is handed, so the template stays ready
    // for the next row and for another choice of indicators.
    o.beforePrint = [source, n](TReportObject& copy, const TReportContext& c) {
      copy.text = u'[' + source + u'.' + c.variable(QStringLiteral("INDfield") + n).toString() + u']';
      copy.decimals = c.variable(QStringLiteral("INDdigits") + n).toInt();
    };
  }
}
// Two impact cells of report variables (texts as the document wrote them).
void impactVariables(TReportBand& b, const QString& prefix, const QString& var1, const QString& var2,
                     const char* set = "imp") {
  // The cells are named prefix + Imp1 and prefix + Imp2 and are placed at the top of the band. The
  // quick-estimate bands and the grand total find them again by these name endings to move them
  // down, so the naming is part of the contract.
  ReportBold(cell(b, prefix + QStringLiteral("Imp1"), set, "i1", u'[' + var1 + u']', kRight));
  ReportBold(cell(b, prefix + QStringLiteral("Imp2"), set, "i2", u'[' + var2 + u']', kRight));
}
// The titles of the two impact columns: abbreviation and unit of each report indicator.
void impactTitles(TReportBand& b, const QString& prefix, double top, const char* set = "imp") {
  // The titles are rich text, and the unit goes in as markup rather than being escaped, so markup
  // inside INDunit1 and INDunit2 takes effect. The right alignment is therefore repeated in the
  // text itself as a div.
  for (int i = 1; i <= 2; ++i) {
    const QString n = QString::number(i);
    TReportObject& o = b.addRichText(prefix + QStringLiteral("Unit") + n, {0, top, 10, kHeadRow}, QString());
    o.bindColumns(QString::fromLatin1(set), QString::fromLatin1(i == 1 ? "i1" : "i2"));
    o.align = Qt::AlignRight | Qt::AlignVCenter;
    o.font.setPointSizeF(kSmallFont);
    o.font.setBold(true);
    o.beforePrint = [n](TReportObject& copy, const TReportContext& c) {
      copy.text = QStringLiteral("<div align=\"right\">") +
                  c.variable(QStringLiteral("INDunit") + n).toString() + QStringLiteral("</div>");
    };
  }
}

// A label and its value on one line.
void labelValue(TReportBand& b, const QString& labelName, const char* label, const QString& valueName,
                const QString& value, double y, double labelWidth = kLabelWidth) {
  // The label keeps a fixed width and the value takes the rest of the line up to the body edge.
  // Lines of one band that should align must pass the same labelWidth: 62 by default, 80 for the
  // building data, 90 for the quick-estimate parameters.
  text(b, labelName, {0, y, labelWidth, kRow}, QString::fromUtf8(label));
  ReportFitted(ReportBold(text(b, valueName, {labelWidth, y, A4BodyWidthMm - labelWidth, kRow}, value)));
}

void drawWarningIcon(QPainter& p, const QRectF& target) {
  // The icon is scaled to the shorter side of the target and anchored at its top left corner, so a
  // target that is not square leaves free space on the right or at the bottom instead of
  // distorting the triangle.
  const double s = std::min(target.width(), target.height());
  QPolygonF tri({QPointF(target.x() + s / 2, target.y()), QPointF(target.x() + s, target.y() + s),
                 QPointF(target.x(), target.y() + s)});
  p.setPen(QPen(QColor(0x80, 0x60, 0x00), s * 0.04));
  p.setBrush(QColor(0xFF, 0xC0, 0x00));
  p.drawPolygon(tri);
  QFont f;
  f.setBold(true);
  // For a side below about 1.67 painter units int(s * 0.6) would be 0, which is not a valid pixel
  // size for a QFont, hence the minimum of 1.
  f.setPixelSize(std::max(1, int(s * 0.6)));
  p.setFont(f);
  p.setPen(Qt::black);
  // The exclamation mark is centred in the lower three quarters of the square, because the
  // triangle is too narrow near its tip to hold it.
  p.drawText(QRectF(target.x(), target.y() + s * 0.25, s, s * 0.75), Qt::AlignCenter, QStringLiteral("!"));
}

}  // namespace

// Builds the structure of the report and no values. Texts hold bracketed expressions, and
// visibility rules and hooks are closures that read the report variables, tables, charts and XML
// positions when the pages are laid out. One built report can thus serve many fillings, provided
// the variable, flag and table field names used here stay the same as those the filling writes.
// The closures keep this and references to members, so the report must not be used once the module
// is gone.
void TdmReportLCA::buildReport() {
  FReport = std::make_unique<TReport>(QStringLiteral("frLCAMinergieECO"));
  TReport& r = *FReport;
  r.locale = ReportLocale(true);
  r.defaultFont.setPointSizeF(kFont);

  // ---- Data sources ----
  auto* dfEnvs =
      r.addSource(std::make_unique<TReportTableSource>(QStringLiteral("dfLCAEnvs"), &FTables->envs));
  // A source is handed the address of its table while that table is still empty, and reads it when
  // the pages are laid out. A new filling must therefore empty and refill the same table objects;
  // replacing FTables would leave the sources pointing at destroyed tables.
  auto* dfNh = r.addSource(
      std::make_unique<TReportTableSource>(QStringLiteral("dfLCANhElements"), &FTables->nhElements));
  auto* dfInt = r.addSource(
      std::make_unique<TReportTableSource>(QStringLiteral("dfLCAInternalWalls"), &FTables->internalWalls));
  auto* dfTec = r.addSource(
      std::make_unique<TReportTableSource>(QStringLiteral("dfLCATechnical"), &FTables->technical));
  auto* dfAff = r.addSource(
      std::make_unique<TReportTableSource>(QStringLiteral("dfLCAAffectations"), &FTables->affectations));
  auto* dfEnergy =
      r.addSource(std::make_unique<TReportTableSource>(QStringLiteral("dfLCAEnergy"), &FTables->energy));
  auto* dfElemRes =
      r.addSource(std::make_unique<TReportTableSource>(QStringLiteral("dfLCAElemRes"), &FTables->elemRes));
  auto* dfPrep =
      r.addSource(std::make_unique<TReportTableSource>(QStringLiteral("dfLCAPrepWork"), &FTables->prepWork));

  // Model datasets of the four groups: models, their sections, the sections' layers.
  const char* groupNames[] = {"Env", "Int", "Door", "Window"};
  std::array<TReportDataSource*, 4> dfModels{};
  // Three entries against four for the models: a window model has no sections and layers but fixed
  // parts (frame, glazing, shutter), which get their own sources below.
  std::array<TReportDataSource*, 3> dfSections{}, dfLayers{};
  for (int g = 0; g < 4; ++g) {
    const QString name = QString::fromLatin1(groupNames[g]);
    // pos refers to an element of the member FPos, so the lambdas that capture it by reference
    // stay valid after this loop. A local copy would leave them with a dangling reference. Index 0
    // is the current model of the group, 1 the current section of that model, 2 the current layer
    // of that section.
    auto& pos = FPos[size_t(g)];
    // The callbacks are, in order: go to the first row, go forward, go back, test for the end,
    // read a field. The size is converted to int before 1 is subtracted: an empty group gives 0 >
    // -1, so the end is reached at once, whereas an unsigned 0 - 1 would wrap to a huge number.
    dfModels[size_t(g)] = r.addSource(std::make_unique<TReportUserSource>(
        QStringLiteral("dfLCAMod") + name,
        TReportUserCallbacks{[&pos] { pos[0] = 0; }, [&pos] { ++pos[0]; }, [&pos] { --pos[0]; },
                             [this, g, &pos] { return pos[0] > int(FModels[size_t(g)].size()) - 1; },
                             [this, g](const QString& f) { return modelValue(currentModel(g), f); }}));
    // The window group stops here. Its entry in dfModels is already set, while dfSections and
    // dfLayers have no fourth element to write to.
    if (g == 3) break;
    // The sections are the child elements of the model at pos[0], counted again at each end test.
    // The result therefore depends on the model source, and the section position has to start
    // again from 0 whenever the model changes.
    dfSections[size_t(g)] = r.addSource(std::make_unique<TReportUserSource>(
        QStringLiteral("dfLCAMod") + name + QStringLiteral("Sections"),
        TReportUserCallbacks{
            [&pos] { pos[1] = 0; }, [&pos] { ++pos[1]; }, [&pos] { --pos[1]; },
            [this, g, &pos] { return pos[1] > int(currentModel(g).select_nodes("*").size()) - 1; },
            [this, g](const QString& f) -> QVariant {
              // Without a current section an invalid QVariant is returned, and nodeValue is not
              // called on an empty node.
              return currentSection(g) ? nodeValue(currentSection(g), f) : QVariant();
            }}));
    // The third level: the layers are the child elements of the section at pos[1] of the model at
    // pos[0]. Moving either outer position changes what pos[2] means, so the three sources must be
    // nested in this order in the bands.
    dfLayers[size_t(g)] = r.addSource(std::make_unique<TReportUserSource>(
        QStringLiteral("dfLCAMod") + name + QStringLiteral("Layers"),
        TReportUserCallbacks{
            [&pos] { pos[2] = 0; }, [&pos] { ++pos[2]; }, [&pos] { --pos[2]; },
            [this, g, &pos] { return pos[2] > int(currentSection(g).select_nodes("*").size()) - 1; },
            [this, g, &pos](const QString& f) -> QVariant {
              const pugi::xpath_node_set layers = currentSection(g).select_nodes("*");
              // A field can be asked for while the source stands outside its rows: stepping back
              // from the first layer gives -1, and stepping past the last one gives the size. Both
              // return an invalid value instead of indexing outside the node set.
              if (pos[2] < 0 || pos[2] >= int(layers.size())) return {};
              return layerValue(layers[size_t(pos[2])].node(), f);
            }}));
  }
  const char* partSources[] = {"dfLCAModWindowFrame", "dfLCAModWindowGlazing", "dfLCAModWindowShutter"};
  std::array<TReportDataSource*, 3> dfWinParts{};
  for (int part = 0; part < 3; ++part) {
    // As with the model positions, this is a reference to a member element, which is what allows
    // the lambdas below to capture it by reference. The three parts have independent positions.
    int& pos = FWinPart[size_t(part)];
    dfWinParts[size_t(part)] = r.addSource(std::make_unique<TReportUserSource>(
        QString::fromLatin1(partSources[part]),
        TReportUserCallbacks{[&pos] { pos = 0; }, [&pos] { ++pos; }, [&pos] { --pos; },
                             [this, part, &pos] { return pos >= windowPartRows(part); },
                             [this, part](const QString& f) -> QVariant {
                               const pugi::xml_node node = windowPart(part);
                               // The share of the area is stored on the part node itself, while
                               // its other fields come from the part's first child, which is read
                               // like a layer. The name is compared without regard to case, so a
                               // differently written field still takes this branch.
                               if (f.compare(QLatin1String("areaPercent"), Qt::CaseInsensitive) == 0)
                                 return nodeValue(node, f);
                               return layerValue(node.first_child(), f);
                             }}));
  }

  // ---- Column sets ----
  const auto impColumns = [](TReportColumnSet& s, const QString& absorbFirst = QString(),
                             bool hideWhenNotFull = false) {
    // The last argument of addColumn names the column that absorbs the width of a hidden one. With
    // a single indicator i2 is hidden and i1 takes its 25 mm, so the remaining column spans the 50
    // mm that both had.
    TReportColumnSet::Column& i1 = s.addColumn(QStringLiteral("i1"), kImpWidth, absorbFirst);
    if (hideWhenNotFull) i1.visibleRule = ReportFlagRule("isFull");
    TReportColumnSet::Column& i2 = s.addColumn(QStringLiteral("i2"), kImpWidth, QStringLiteral("i1"));
    i2.visibleRule =
        hideWhenNotFull ? both(ReportFlagRule("isFull"), twoIndicators) : TReportRule(twoIndicators);
  };
  impColumns(r.addColumnSet(QStringLiteral("imp"), kImpLeft));
  {
    // The widths of prep add up to 100 + 22 + 18 = 140 mm, and env, int, nh, tec and eccc come to
    // the same 140, the part of the row left of the impact columns. To widen one column, take the
    // millimetres from another in the same set.
    TReportColumnSet& s = r.addColumnSet(QStringLiteral("prep"), 0);
    s.addColumn(QStringLiteral("name"), 100);
    s.addColumn(QStringLiteral("factor"), 22);
    s.addColumn(QStringLiteral("unity"), 18);
    TReportColumnSet& env = r.addColumnSet(QStringLiteral("env"), 0);
    env.addColumn(QStringLiteral("name"), 52);
    env.addColumn(QStringLiteral("typ"), 18);
    env.addColumn(QStringLiteral("against"), 26);
    env.addColumn(QStringLiteral("area"), 20);
    env.addColumn(QStringLiteral("model"), 24);
    TReportColumnSet& in = r.addColumnSet(QStringLiteral("int"), 0);
    in.addColumn(QStringLiteral("name"), 96);
    in.addColumn(QStringLiteral("model"), 24);
    in.addColumn(QStringLiteral("area"), 20);
    TReportColumnSet& nh = r.addColumnSet(QStringLiteral("nh"), 0);
    nh.addColumn(QStringLiteral("name"), 78);
    nh.addColumn(QStringLiteral("typ"), 18);
    nh.addColumn(QStringLiteral("model"), 24);
    nh.addColumn(QStringLiteral("area"), 20);
    TReportColumnSet& tec = r.addColumnSet(QStringLiteral("tec"), 0);
    tec.addColumn(QStringLiteral("name"), 72);
    tec.addColumn(QStringLiteral("factor"), 18);
    tec.addColumn(QStringLiteral("unity"), 18);
    tec.addColumn(QStringLiteral("lifespan"), 22);
    // The renovation column exists only for a renovation. For a new building its 10 mm go to the
    // name, which grows from 72 to 82, and the check box bound to this column hides itself through
    // centreInColumn.
    tec.addColumn(QStringLiteral("R"), 10, QStringLiteral("name")).visibleRule = ReportFlagRule("renovation");
    // This table does not use the imp set: it always has four impact columns, whatever the number
    // of report indicators. 62 + 20 + 4 x 27 makes 190 mm, the same sum as the sets lay and win,
    // which carry their own impact columns too.
    TReportColumnSet& res = r.addColumnSet(QStringLiteral("res"), 0);
    res.addColumn(QStringLiteral("name"), 62);
    res.addColumn(QStringLiteral("area"), 20);
    for (const char* c : {"c1", "c2", "c3", "c4"}) res.addColumn(QString::fromLatin1(c), 27);
    TReportColumnSet& lay = r.addColumnSet(QStringLiteral("lay"), 0);
    lay.addColumn(QStringLiteral("nameGui"), 36);
    lay.addColumn(QStringLiteral("name"), 38);
    lay.addColumn(QStringLiteral("thickness"), 14);
    lay.addColumn(QStringLiteral("density"), 14);
    lay.addColumn(QStringLiteral("mass"), 14);
    lay.addColumn(QStringLiteral("lifespan"), 12);
    lay.addColumn(QStringLiteral("R"), 6, QStringLiteral("name")).visibleRule = ReportFlagRule("renovation");
    // Unlike the imp set, the layer impacts disappear altogether in a report that is not full, as
    // the header of the module promises. That is why the set has its own i1 and i2, each with the
    // isFull flag in its rule.
    lay.addColumn(QStringLiteral("i1"), 28, QStringLiteral("name")).visibleRule = ReportFlagRule("isFull");
    lay.addColumn(QStringLiteral("i2"), 28, QStringLiteral("i1")).visibleRule =
        both(ReportFlagRule("isFull"), twoIndicators);
    TReportColumnSet& win = r.addColumnSet(QStringLiteral("win"), 0);
    win.addColumn(QStringLiteral("part"), 16);
    win.addColumn(QStringLiteral("areaPercent"), 18);
    win.addColumn(QStringLiteral("nameGui"), 44);
    win.addColumn(QStringLiteral("name"), 44);
    win.addColumn(QStringLiteral("lifespan"), 12);
    win.addColumn(QStringLiteral("i1"), 28, QStringLiteral("name")).visibleRule = ReportFlagRule("isFull");
    win.addColumn(QStringLiteral("i2"), 28, QStringLiteral("i1")).visibleRule =
        both(ReportFlagRule("isFull"), twoIndicators);
  }

  // A check box in the middle of the renovated column of a column set; none when the column is hidden.
  const auto centreInColumn = [this](const QString& set) {
    // The column is looked up when the row prints, because its position, width and visibility
    // depend on the flags of the current filling. The box is not bound to the column, which would
    // stretch it; it is made a square with its own height as side. In a 10 mm column a 3 mm box
    // starts 3.5 mm from the column's left edge.
    return [this, set](TReportObject& copy, const TReportContext&) {
      TReportColumnSet* columns = FReport->columnSet(set);
      const TReportColumnSet::Column* c = columns ? columns->column(QStringLiteral("R")) : nullptr;
      // A hidden column has no place for the box. Leaving it visible would print it at its
      // template position, x 0, on top of the name.
      if (!c || !c->shown || c->w <= 0) {
        copy.visible = false;
        return;
      }
      const double side = copy.rect.height();
      copy.rect.moveLeft(c->x + (c->w - side) / 2);
      copy.rect.setWidth(side);
    };
  };

  // ---- Every page: header, manufacturer-data warning, reuse footnote ----
  const auto pageHeader = [this](TReportPage& pg) {
    // The header is laid out as program logo, two blocks of text, customer logo. Its separating
    // line lies at 14 mm, and the remaining 3 mm keep the page content away from it.
    TReportBand& h = pg.pageHeader(17);
    TReportObject& logo = h.addPicture(QStringLiteral("appLogo0"), {0, 0, kLogoSize, kLogoSize});
    logo.draw = [](QPainter& p, const QRectF& target, const TReportContext&) { PaintProgramLogo(p, target); };
    const double x = kLogoSize + 3;
    const double half = (A4BodyWidthMm - x) / 2;
    text(h, QStringLiteral("Me__PrintedOn"), {x, 0, half, 4}, QStringLiteral("imprimé le: [DATE] [TIME]"),
         kLeft, kSmallFont);
    ReportBold(text(h, QStringLiteral("meAppNameVersion"), {x, 4, half, 4},
                    QStringLiteral("[ApplicationNameVersion]"), kLeft, kSmallFont));
    text(h, QStringLiteral("meAppOwner"), {x, 8, half, 4}, QStringLiteral("[ApplicationOwner]"), kLeft,
         kSmallFont);
    // The right-hand texts end 3 mm before the customer logo. Since half was measured up to the
    // body edge, the right block is narrower than the left one by the logo and its gap, 15 mm.
    const double right = A4BodyWidthMm - kLogoSize - 3;
    ReportFitted(text(h, QStringLiteral("meProjectFile"), {x + half, 0, right - x - half, 4},
                      QStringLiteral("[projectFileName]"), kRight, kSmallFont));
    text(h, QStringLiteral("Me__PageOf"), {x + half, 4, right - x - half, 4},
         QStringLiteral("page [PAGE#] de [TotalPages#]"), kRight, kSmallFont);
    ReportFitted(text(h, QStringLiteral("meVariant"), {x + half, 8, right - x - half, 4},
                      QStringLiteral("[variantName]"), kRight, kSmallFont));
    TReportObject& customer =
        h.addPicture(QStringLiteral("imCustomer0"), {A4BodyWidthMm - kLogoSize, 0, kLogoSize, kLogoSize});
    // The image is read from the module when the picture is drawn and not copied here, so a logo
    // set after the report was built is still used.
    customer.draw = [this](QPainter& p, const QRectF& target, const TReportContext&) {
      ReportDrawImageTopRight(p, target, FCustomerLogo);
    };
    TReportObject& rule = h.addLine(QStringLiteral("liHeader"), QLineF(0, 14, A4BodyWidthMm, 14));
    rule.color = kAccent;
    rule.lineWidth = 0.5;
    // The warning is a child of the header band rather than an object in it, so its 11 mm are
    // taken from the page only when the flag is set.
    TReportBand& warn = h.addChild(QStringLiteral("baManufDataWarning"), 11);
    warn.visibleRule = ReportFlagRule("hasManufDataWarning");
    TReportObject& w =
        ReportBold(text(warn, QStringLiteral("Me__ManufDataWarning"), {0, 0.5, A4BodyWidthMm, 9},
                        QString::fromUtf8("ATTENTION: certains matériaux utilisent des données "
                                          "environnementales provenant de fabricants ou défnies par "
                                          "l'utilisateur. Ce rapport n'est pas valide pour une "
                                          "certification Minergie ECO"),
                        kCenter));
    w.wordWrap = true;
    w.fill = kWarnFill;
    w.color = Qt::white;
  };
  const auto reuseFooter = [this](TReportPage& pg) {
    TReportBand& f = pg.pageFooter(6);
    // The flag is raised by the rows as they print (noteReuse), so the footer depends on its rule
    // being evaluated after the rows of the page. Testing a report variable here instead would
    // print the footnote on pages without any marked row.
    f.visibleRule = [this](const TReportContext&) { return FReusedPrinted; };
    text(f, QStringLiteral("Me__ReuseFootnote"), {0, 1, A4BodyWidthMm, kRow},
         QString::fromUtf8("* Facteur appliqué pour des matériaux issus du réemploi"), kLeft, kSmallFont)
        .font.setItalic(true);
  };
  const auto reuseMark = [](TReportObject& copy, const TReportContext& c, const QString& source) {
    // Adds the reuse factor and the star that the page footnote explains. With a factor of 50% the
    // template [dfLCATechnical.name] becomes the same expression followed by a space and 50% with
    // the star. The addition comes after the expression, which is still resolved for the row.
    if (c.value(source, QStringLiteral("reused")).toString().trimmed() == QLatin1String("1"))
      copy.text += u' ' + c.variable(QStringLiteral("reUseFactor")).toString() + u'*';
  };
  const auto noteReuse = [this](const QString& source) {
    // Used as the afterPrint hook, so a row counts once it has really been printed. The test must
    // remain the same as in reuseMark, otherwise a star could appear without its footnote or a
    // footnote without a star.
    return [this, source](const TReportContext& c) {
      if (c.value(source, QStringLiteral("reused")).toString().trimmed() == QLatin1String("1"))
        FReusedPrinted = true;
    };
  };

  // =========================================================================================================
  // Parameters
  TReportPage& p1 = r.addPage(QStringLiteral("PageParameters"));
  pageHeader(p1);
  {
    // The height follows from the lines below: the first is at 15, the version at 38, the
    // calculation type at 42.6 and the indicator at 47.2, ending at 51.8. One more line needs
    // another kRow in the band height.
    TReportBand& t = p1.addBand(QStringLiteral("baTitle"), 52, TReportBandKind::Title);
    TReportObject& title = ReportBold(text(t, QStringLiteral("Me__LCAReportTitle"), {0, 3, A4BodyWidthMm, 9},
                                           QString::fromUtf8("Rapport écobilan"), kLeft, kTitleFont));
    title.color = kAccent;
    double y = 15;
    labelValue(t, QStringLiteral("Me__Project"), "Projet :", QStringLiteral("meProjectName"),
               QStringLiteral("[projectname]"), y);
    labelValue(t, QStringLiteral("Me__ProjectAuthor"), "Auteur du projet :", QStringLiteral("meAuthor"),
               QStringLiteral("[author]"), y += kRow);
    labelValue(t, QStringLiteral("Me__Collaborator"),
               "Collaborateur en charge du dossier:", QStringLiteral("meCollab"), QStringLiteral("[collab]"),
               y += kRow);
    labelValue(t, QStringLiteral("Me__ProjectType"), "Type de projet :", QStringLiteral("meProjectType"),
               QStringLiteral("[projectType]"), y += kRow);
    labelValue(t, QStringLiteral("Me__Norm"), "Norme :", QStringLiteral("meNorm"), QStringLiteral("[norm]"),
               y += kRow);
    labelValue(t, QStringLiteral("Me__LCAVersion"), "Version LCA", QStringLiteral("meVersion"),
               QStringLiteral("[version]"), y += kRow);
    y += kRow;
    text(t, QStringLiteral("Me__CalcType"), {0, y, kLabelWidth, kRow}, QStringLiteral("Type de calcul"));
    // The quick and the detailed wording share one position and have opposite rules, so exactly
    // one of them is visible.
    ReportBold(
        text(t, QStringLiteral("Me__QuickCalc"), {kLabelWidth, y, 80, kRow}, QStringLiteral("Calcul rapide")))
        .visibleRule = ReportFlagRule("quickCalc");
    ReportBold(text(t, QStringLiteral("Me__DetailedCalc"), {kLabelWidth, y, 80, kRow},
                    QString::fromUtf8("Calcul détaillé")))
        .visibleRule = notFlag("quickCalc");
    y += kRow;
    text(t, QStringLiteral("Me__Indicator"), {0, y, kLabelWidth, kRow}, QStringLiteral("Indicateur :"));
    TReportObject& ind =
        ReportBold(text(t, QStringLiteral("meIndName"), {kLabelWidth, y, A4BodyWidthMm - kLabelWidth, kRow},
                        QStringLiteral("[indname]")));
    // A long indicator name wraps and makes the cell grow downwards. It is aligned to the top so
    // that its first line stays level with the label on the left.
    ind.wordWrap = true;
    ind.stretch = true;
    ind.align = Qt::AlignLeft | Qt::AlignTop;
  }
  {
    // A project with nothing counted yet says so where its results begin.
    TReportBand& b = p1.addBand(QStringLiteral("baNothingCounted"), 3 + 2 * kRow + 2);
    b.visibleRule = ReportFlagRule("nothingCounted");
    TReportObject& note = ReportBold(
        text(b, QStringLiteral("Me__NothingCounted"), {0, 3, A4BodyWidthMm, 2 * kRow},
             QString::fromUtf8(
                 "Ce projet ne compte encore aucun impact: ajoutez-y des éléments, des installations "
                 "techniques ou une consommation d'énergie pour en établir l'écobilan."),
             kLeft, kGroupFont));
    note.wordWrap = true;
    note.stretch = true;
    note.color = kAccent;
  }
  {
    // What the calculation left out of the building and what the document could not write.
    TReportBand& b = p1.addBand(QStringLiteral("baLeftOut"), 3 + 6 + kRow + 2);
    // The list of omissions has no fixed length: the cell is one row high in the template and
    // wraps and stretches with the text of leftOut, while the heading above keeps its place.
    b.visibleRule = ReportFlagRule("hasLeftOut");
    TReportObject& head = ReportBold(
        text(b, QStringLiteral("Me__LeftOutWarning"), {0, 2, A4BodyWidthMm, 6},
             QString::fromUtf8("ATTENTION: ce rapport ne compte pas ce qui suit:"), kLeft, kGroupFont));
    head.fill = kWarnFill;
    head.color = Qt::white;
    TReportObject& lines = text(b, QStringLiteral("meLeftOut"), {2, 3 + 6, A4BodyWidthMm - 2, kRow},
                                QStringLiteral("[leftOut]"));
    lines.wordWrap = true;
    lines.stretch = true;
    lines.color = kWarnFill;
  }
  {
    // Limits: the tables of the two indicators, or the evaluation charts, then the Minergie chart.
    TReportBand& limits = p1.addBand(QStringLiteral("baLimits"), 1);
    // This 1 mm band only carries its children. They follow their own rules: the tables appear
    // when isMECOSNBS is not set, the charts when it is, and the Minergie band when its chart is
    // shown.
    limits.visibleRule = [](const TReportContext& c) {
      return c.flag(QStringLiteral("showLimits1")) || c.flag(QStringLiteral("showLimits2"));
    };
    for (int i = 1; i <= 2; ++i) {
      const QString n = QString::number(i);
      // Two suffixes are at work here. Variables of the second indicator end in _ind2, while the
      // second set of caption objects ends in __2 to keep its names apart from the first.
      const QString s = i == 1 ? QString() : QStringLiteral("_ind2");
      TReportBand& tb = limits.addChild(QStringLiteral("baLimitTable") + n, 6 + 9 + 4 * kRow);
      tb.visibleRule = i == 1 ? notFlag("isMECOSNBS") : both(notFlag("isMECOSNBS"), twoIndicators);
      // For the first table the text becomes [indname1] [unitLimit], for the second [indname2]
      // [unitLimit_ind2]: the name carries the number, the unit the suffix.
      TReportObject& head =
          ReportBold(text(tb, QStringLiteral("meLimitTitle") + n, {0, 3, A4BodyWidthMm, 5},
                          QStringLiteral("[indname%1] [unitLimit%2]").arg(n, s), kLeft, kGroupFont));
      head.color = kAccent;
      const double top = 9;
      headFill(tb, QStringLiteral("shLimitHead") + n, top, kRow);
      const double c0 = 70, cw = 40;
      ReportBold(text(tb, QStringLiteral("Me__Result") + (i == 1 ? QString() : QStringLiteral("__2")),
                      {c0, top, cw, kRow}, QString::fromUtf8("Résultat"), kRight));
      ReportBold(text(tb, QStringLiteral("Me__TargetValue") + (i == 1 ? QString() : QStringLiteral("__2")),
                      {c0 + cw, top, cw, kRow}, QStringLiteral("Valeur cible"), kRight));
      ReportBold(text(tb, QStringLiteral("Me__LimitValue") + (i == 1 ? QString() : QStringLiteral("__2")),
                      {c0 + 2 * cw, top, cw, kRow}, QStringLiteral("Valeur limite"), kRight));
      struct Row {
        const char* obj;
        const char* caption;
        const char* value;
        const char* target;
        const char* limit;
      };
      // The variables ending in 1 are the target values and those ending in 2 the limits; the
      // digit does not stand for the indicator. In the second table the total row thus reads
      // [imp_total_ind2], [limit1_ind2] and [limit2_ind2].
      const Row rows[] = {{"Me__Materials", "Matériaux", "imp_mat", "limitMat1", "limitMat2"},
                          {"Me__Operation", "Exploitation", "imp_expl", "limitExpl1", "limitExpl2"},
                          {"Me__Total", "Total", "imp_total", "limit1", "limit2"}};
      double y = top + kRow;
      for (const Row& row : rows) {
        // QByteArray compares the characters. Comparing the two char pointers directly would
        // compare addresses, which need not be equal for equal literals.
        const bool total = QByteArray(row.value) == "imp_total";
        const QString suffix = i == 1 ? QString() : QStringLiteral("__2");
        TReportObject& label = text(tb, QString::fromLatin1(row.obj) + suffix, {2, y, c0 - 2, kRow},
                                    QString::fromUtf8(row.caption));
        const QString v = QString::fromLatin1(row.value);
        TReportObject& a = text(tb, QStringLiteral("me") + v + n, {c0, y, cw, kRow},
                                u'[' + v + (i == 1 ? QString() : QStringLiteral("_ind2")) + u']', kRight);
        TReportObject& b =
            text(tb, QStringLiteral("me") + QString::fromLatin1(row.target) + n, {c0 + cw, y, cw, kRow},
                 u'[' + QString::fromLatin1(row.target) + s + u']', kRight);
        TReportObject& c =
            text(tb, QStringLiteral("me") + QString::fromLatin1(row.limit) + n, {c0 + 2 * cw, y, cw, kRow},
                 u'[' + QString::fromLatin1(row.limit) + s + u']', kRight);
        if (total)
          for (TReportObject* o : {&label, &a, &b, &c}) o->font.setBold(true);
        rowRule(tb, QStringLiteral("liLimit") + n + v, y + kRow);
        y += kRow;
      }
    }
    // Evaluation charts of the Minergie-ECO and SNBS norms; a chart with nothing to show (no value, target
    // or limit: a project with nothing counted) is not printed, nor its band without another chart.
    const auto showsSomething = [this](int index) {
      // The chart is examined when the rule runs, because the filling replaces the chart data
      // after this layout was built.
      return [this, index](const TReportContext&) { return FCharts[size_t(index)].showsSomething(); };
    };
    // The charts need known limits. When limitsUnknown is set, both are hidden and the icon with
    // its message takes their place in the same band.
    const TReportRule chart1Shown =
        both(both(ReportFlagRule("showLimits1"), notFlag("limitsUnknown")), showsSomething(0));
    const TReportRule chart2Shown =
        both(both(both(ReportFlagRule("showLimits2"), twoIndicators), notFlag("limitsUnknown")),
             showsSomething(1));
    TReportBand& ev = limits.addChild(QStringLiteral("baEvaluation"), 10 + kChartHeight);
    // The band uses the very rules of its two pictures, so it cannot appear around two hidden
    // charts. It also appears when the limits are unknown, since it then holds the message. Keep
    // further conditions inside chart1Shown and chart2Shown so that band and pictures stay in
    // step.
    ev.visibleRule = both(ReportFlagRule("isMECOSNBS"), [chart1Shown, chart2Shown](const TReportContext& c) {
      return c.flag(QStringLiteral("limitsUnknown")) || chart1Shown(c) || chart2Shown(c);
    });
    const TReportRule minergieShown =
        both(both(ReportFlagRule("showLimitsMinergie"), notFlag("limitsUnknown")), showsSomething(2));
    TReportObject& evMin =
        ReportBold(text(ev, QStringLiteral("Me__EvaluationMinergieEco"), {0, 3, A4BodyWidthMm, 6},
                        QStringLiteral("Evaluation Minergie ECO"), kLeft, kSectionFont));
    evMin.color = kAccent;
    // Two titles occupy the same place. The one that names Minergie ECO is used when the separate
    // Minergie chart follows below, to tell the two evaluations apart; without that chart the
    // plain title is enough.
    evMin.visibleRule = minergieShown;
    TReportObject& evPlain = ReportBold(text(ev, QStringLiteral("Me__Evaluation"), {0, 3, A4BodyWidthMm, 6},
                                             QStringLiteral("Evaluation"), kLeft, kSectionFont));
    evPlain.color = kAccent;
    evPlain.visibleRule = [minergieShown](const TReportContext& c) { return !minergieShown(c); };
    const auto chartPicture = [this](TReportBand& b, const QString& name, double x, double y, int index) {
      TReportObject& pic = b.addPicture(name, {x, y, kChartWidth, kChartHeight});
      pic.frame = FrameAll;
      pic.color = kRuleColor;
      pic.lineWidth = 0.1;
      pic.draw = [this, index](QPainter& p, const QRectF& target, const TReportContext&) {
        // Both conditions are needed. Calling an empty std::function throws, and a chart that the
        // filling did not mark as drawn holds no current values. In either case the picture stays
        // empty.
        if (FChartPainter && FCharts[size_t(index)].drawn) FChartPainter(p, target, FCharts[size_t(index)]);
      };
      return &pic;
    };
    chartPicture(ev, QStringLiteral("piChart1"), 0, 10, 0)->visibleRule = chart1Shown;
    // The second chart is anchored to the right edge and does not move to the left when the first
    // one is hidden.
    chartPicture(ev, QStringLiteral("piChart2"), A4BodyWidthMm - kChartWidth, 10, 1)->visibleRule =
        chart2Shown;
    TReportObject& icon = ev.addPicture(QStringLiteral("piWarningIcon"), {0, 11, 8, 8});
    icon.draw = [](QPainter& p, const QRectF& target, const TReportContext&) { drawWarningIcon(p, target); };
    icon.visibleRule = ReportFlagRule("limitsUnknown");
    TReportObject& unknown = ReportBold(text(
        ev, QStringLiteral("Me__LimitsUnknownKBOB2022"), {11, 11, A4BodyWidthMm - 11, 8},
        QStringLiteral("Les valeurs limites pour l'utilisation de KBOB2022 ne sont pas encore connues")));
    unknown.visibleRule = ReportFlagRule("limitsUnknown");
    TReportBand& mi = limits.addChild(QStringLiteral("baMinergie"), 10 + kChartHeight);
    mi.visibleRule = minergieShown;
    TReportObject& miTitle =
        ReportBold(text(mi, QStringLiteral("Me__EvaluationMinergie"), {0, 3, A4BodyWidthMm, 6},
                        QStringLiteral("Evaluation Minergie"), kLeft, kSectionFont));
    miTitle.color = kAccent;
    chartPicture(mi, QStringLiteral("piChartMinergie"), 0, 10, 2);
  }
  {
    TReportBand& b = p1.addBand(QStringLiteral("baBuilding"), 12 + 4 * kRow + 3);
    sectionTitle(b, QStringLiteral("Me__Building"), QString::fromUtf8("Bâtiment"), 4);
    double y = 12.5;
    labelValue(b, QStringLiteral("Me__Lifespan"), "Durée de vie", QStringLiteral("meLifespan"),
               QStringLiteral("[buildingLifespan]"), y, 80);
    // The unit is printed over the value cell, which begins at 80 and runs to the body edge. This
    // leaves 12 mm for the number of years; a longer text would run into the unit.
    text(b, QStringLiteral("Me__Years"), {92, y, 20, kRow}, QStringLiteral("ans"));
    labelValue(b, QStringLiteral("Me__RefAreaLCA"), "Surface de référence pour calcul LCA",
               QStringLiteral("meRefFloorArea"), QStringLiteral("[refFloorArea] m²"), y += kRow, 80);
    ReportBold(
        text(b, QStringLiteral("Me__Parameters"), {0, y += kRow, 80, kRow}, QString::fromUtf8("Paramètres")));
    labelValue(b, QStringLiteral("Me__Shuttering"), "Prise en compte du coffrage du béton",
               QStringLiteral("meShuttering"), QStringLiteral("[shuttering]"), y += kRow, 80);
  }
  {
    // The header, with the section title and the column titles, belongs to this data band. Its
    // title cells repeat the x positions and widths of the row cells below by hand, as no column
    // set is used here, so change both together.
    TReportBand& d = p1.addData(QStringLiteral("baAffectations"), dfAff, kRow);
    TReportBand& h = d.addHeader(QStringLiteral("baAffectationsHead"), 12 + kRow);
    sectionTitle(h, QStringLiteral("Me__AreaByUse"),
                 QString::fromUtf8("Répartition des surfaces par affectation"), 2);
    headFill(h, QStringLiteral("shAffHead"), 11, kRow);
    ReportBold(text(h, QStringLiteral("Me__Use"), {12, 11, 110, kRow}, QStringLiteral("Affectation")));
    ReportBold(
        text(h, QStringLiteral("Me__AreaM2"), {122, 11, 30, kRow}, QStringLiteral("Surface [m²]"), kRight));
    text(d, QStringLiteral("meAffId"), {2, 0, 10, kRow}, QStringLiteral("[dfLCAAffectations.id]"));
    text(d, QStringLiteral("meAffName"), {12, 0, 110, kRow}, QStringLiteral("[dfLCAAffectations.name]"));
    text(d, QStringLiteral("meAffArea"), {122, 0, 30, kRow}, QStringLiteral("[dfLCAAffectations.area]"),
         kRight)
        .decimals = kAreaDecimals;
    rowRule(d, QStringLiteral("liAff"), 0);
  }
  {
    // Quick-estimate parameters.
    const TReportRule luxAuto = [](const TReportContext& c) {
      // True for a Luxembourg quick calculation in which at least one of the two estimates, walls
      // or floors, is automatic. It selects the Luxembourg parameter band and excludes the general
      // ones.
      return c.flag(QStringLiteral("isLux")) && c.flag(QStringLiteral("quickCalc")) &&
             (c.flag(QStringLiteral("LuxQuickIntWallAuto")) ||
              c.flag(QStringLiteral("LuxQuickIntFloorAuto")));
    };
    // The opposite of luxAuto, not of isLux: a Luxembourg project with neither estimate automatic
    // passes too, and gets the general quick-estimate parameters when quickCalc is set.
    const TReportRule notLux = [luxAuto](const TReportContext& c) { return !luxAuto(c); };
    const TReportRule quickNew = both(both(ReportFlagRule("quickCalc"), notFlag("renovation")), notLux);
    const TReportRule quickRenov =
        both(both(ReportFlagRule("quickCalc"), ReportFlagRule("renovation")), notLux);
    struct Line {
      const char* obj;
      const char* label;
      const char* value;
    };
    const auto lines = [](TReportBand& b, double y, std::initializer_list<Line> list) {
      for (const Line& l : list) {
        // The name of the value object is derived from that of the label: the first four
        // characters are dropped, a double underscore becomes a single one and me is put in front.
        // Me__AvgRoomHeight__2 thus gives meAvgRoomHeight_2. The rules set further down look
        // objects up by these derived names.
        labelValue(b, QString::fromLatin1(l.obj), l.label,
                   QStringLiteral("me") +
                       QString::fromLatin1(l.obj).mid(4).replace(QStringLiteral("__"), QStringLiteral("_")),
                   QString::fromUtf8(l.value), y, 90);
        y += kRow;
      }
    };
    // The height reserves 12 mm for the title and one kRow for each of the ten lines below. The
    // lines are placed at fixed positions, so the factor has to follow their number; the same
    // holds for the bands after this one.
    TReportBand& qn = p1.addBand(QStringLiteral("baQuickNew"), 12 + 10 * kRow);
    qn.visibleRule = quickNew;
    sectionTitle(qn, QStringLiteral("Me__QuickParams"), QString::fromUtf8("Paramètres du calcul rapide"), 3);
    lines(qn, 12,
          {{"Me__AvgRoomHeight", "Hauteur moyenne des pièces", "[quickIntWallAvgHeight] m"},
           {"Me__NhFloorNb", "Nombre d'étages non chauffés", "[quickNhFloorNb]"},
           {"Me__UgFloorNb", "Nombre d'étages sous terre", "[quickUgFloorNb]"},
           {"Me__UgFloorArea", "Surface des étages sous terre", "[quickUgFloorArea] m²"},
           {"Me__FloorAreaAgainstNH", "Surface de plancher contre non chauffé ou extérieur",
            "[quickFloorAreaAgainstNH] m²"},
           {"Me__IntWallType", "Murs intérieurs: type", "[quickIntWallType]"},
           {"Me__IntWallDegree", "Murs intérieurs: disposition", "[quickIntWallDegree]"},
           {"Me__IntWallNoise", "Murs intérieurs: protection sonore", "[quickIntWallNoiseProtect]"},
           {"Me__IntFloorType", "Type de dalles internes", "[quickIntFloorType]"},
           {"Me__IntFloorThickness", "Dalles intérieures: épaisseur", "[quickIntFloorThickness] cm"}});
    TReportBand& qr = p1.addBand(QStringLiteral("baQuickRenov"), 12 + 5 * kRow);
    qr.visibleRule = quickRenov;
    sectionTitle(qr, QStringLiteral("Me__QuickParams__2"), QString::fromUtf8("Paramètres du calcul rapide"),
                 3);
    lines(qr, 12,
          {{"Me__AvgRoomHeight__2", "Hauteur moyenne des pièces", "[quickIntWallAvgHeight] m"},
           {"Me__FloorAreaAgainstNH__2", "Surface de plancher contre non chauffé ou extérieur",
            "[quickFloorAreaAgainstNH] m²"},
           {"Me__IntWallType__2", "Murs intérieurs: type", "[quickIntWallType]"},
           {"Me__IntWallDegree__2", "Murs intérieurs: disposition", "[quickIntWallDegree]"},
           {"Me__RenovationType", "Type de rénovation", "[quickRenovationType]"}});
    TReportBand& qt = p1.addBand(QStringLiteral("baQuickTechnical"), 12 + 4 * kRow);
    qt.visibleRule = both(ReportFlagRule("quickCalc"), notLux);
    sectionTitle(qt, QStringLiteral("Me__TechnicalInstallations"), QStringLiteral("Installations techniques"),
                 3);
    lines(qt, 12,
          {{"Me__UseBHE", "Utilisation de sondes géothermiques", "[quickUseBHE]"},
           {"Me__PvPower", "Puissance installation PV", "[quickPvPower] kWp"},
           {"Me__StcArea", "Surface de capteurs solaires thermiques", "[quickStcArea] m²"},
           {"Me__Norm__2", "Norme", "[norm]"}});
    TReportBand& qrt = p1.addBand(QStringLiteral("baQuickRenovTechnical"), 2 + 8 * kRow);
    // Has no title of its own: it continues the technical installations band printed just before
    // it, with the lines that matter for a renovation. Its first line therefore starts at 1
    // instead of 12.
    qrt.visibleRule = quickRenov;
    lines(qrt, 1,
          {{"Me__RenovElectrical", "Installations électriques rénovées", "[quickRenovElectrical]"},
           {"Me__RenovHeatProd", "Production de chaleur rénovée", "[quickRenovHeatProd]"},
           {"Me__RenovHeatDist", "Distribution de chaleur rénovée", "[quickRenovHeatDist]"},
           {"Me__RenovSanitary", "Installations sanitaires rénovées", "[quickRenovSanitary]"},
           {"Me__RenovVentilEvac", "Extraction cuisine et salle de bain rénovée", "[quickRenovVentilEvac]"},
           {"Me__RenovVentilStd", "Ventilation rénovée", "[quickRenovVentilStd]"},
           {"Me__RenovVentilCanadian", "Puits canadien rénové", "[quickRenovVentilCanadian]"},
           {"Me__RenovHeatDiff", "Emetteurs de chaleur rénovés", "[quickRenovHeatDiff]"}});
    const TReportRule oldLines = [](const TReportContext& c) {
      return !c.flag(QStringLiteral("isLux")) &&
             (c.variable(QStringLiteral("kbobVersion")).toString().toDouble() < 2016 ||
              !c.flag(QStringLiteral("quickCalc")));
    };
    // Labels and values are both listed, since each pair consists of two objects. With version
    // 2014 the kitchen extraction and Canadian well lines appear and the heat emitter line does
    // not; with 2016 it is the reverse. A hidden line leaves its row blank because the others keep
    // their positions. The names must exist in the band, as the result of the lookup is used
    // unchecked.
    for (const char* n :
         {"Me__RenovVentilEvac", "meRenovVentilEvac", "Me__RenovVentilCanadian", "meRenovVentilCanadian"})
      qrt.object(QString::fromLatin1(n))->visibleRule = oldLines;
    for (const char* n : {"Me__RenovHeatDiff", "meRenovHeatDiff"})
      qrt.object(QString::fromLatin1(n))->visibleRule = [](const TReportContext& c) {
        return c.variable(QStringLiteral("kbobVersion")).toString().toDouble() >= 2016;
      };
    TReportBand& lux = p1.addBand(QStringLiteral("baLuxQuick"), 12 + 4 * kRow);
    lux.visibleRule = luxAuto;
    sectionTitle(lux, QStringLiteral("Me__QuickParams__3"), QString::fromUtf8("Paramètres du calcul rapide"),
                 3);
    lines(lux, 12,
          {{"Me__LuxNbFloors", "Nombre d'étages :", "[LuxNbFloors]"},
           {"Me__LuxAvgFloorHeight", "Hauteur sous plafond moyenne :", "[LuxAvgFloorHeight] m"}});
    // The 0.8 mm offset centres the 3 mm box in a row of 4.6 mm: (4.6 - 3) / 2. The check box rows
    // in the tables further down use the same offset.
    lux.addCheckBox(QStringLiteral("ckLuxWallAuto"), {0, 12 + 2 * kRow + 0.8, 3, 3},
                    QStringLiteral("[LuxQuickIntWallAuto]"));
    text(lux, QStringLiteral("meLuxWall"), {5, 12 + 2 * kRow, 180, kRow},
         QStringLiteral("[LuxQuickIntWall] ([quickIntWallArea] m²)"));
    lux.addCheckBox(QStringLiteral("ckLuxFloorAuto"), {0, 12 + 3 * kRow + 0.8, 3, 3},
                    QStringLiteral("[LuxQuickIntFloorAuto]"));
    text(lux, QStringLiteral("meLuxFloor"), {5, 12 + 3 * kRow, 180, kRow},
         QStringLiteral("[LuxQuickIntFloor] ([quickIntFloorArea] m²)"));
  }

  // =========================================================================================================
  // Results by cost category: each category on the colour of its level and indented by it, then its lines
  // (element, material, mass, area, volume; a technical system shows its quantity and unit instead of an
  // element and no mass, area or volume; a catalogue element no mass or volume).
  TReportPage& p2 = r.addPage(QStringLiteral("PageEcccBat"));
  // The page needs both flags: a short report leaves it out even when the cost categories were
  // asked for.
  p2.visibleRule = both(ReportFlagRule("showEcccBat"), ReportFlagRule("isFull"));
  pageHeader(p2);
  {
    auto* dfEccc =
        r.addSource(std::make_unique<TReportTableSource>(QStringLiteral("dfEcccBat"), &FTables->ecccBat));
    const auto currentLines = [this]() -> const std::vector<TEcccDetail>* {
      // The field row of the current category is the link between the two datasets: it is an index
      // into FEcccDetails. The list is looked up again at each call and never kept, because the
      // category changes while printing and a new filling rebuilds the lists. An index out of
      // range gives null, which the callers treat as a category without lines.
      const int row = FTables->ecccBat.value(QStringLiteral("row")).toInt();
      return row >= 0 && row < int(FEcccDetails.size()) ? &FEcccDetails[size_t(row)] : nullptr;
    };
    auto* dfLines = r.addSource(std::make_unique<TReportRowSource>(
        QStringLiteral("dfEcccBatDetails"),
        [currentLines] {
          const std::vector<TEcccDetail>* lines = currentLines();
          return lines ? int(lines->size()) : 0;
        },
        [currentLines](int row, const QString& field) -> QVariant {
          const std::vector<TEcccDetail>* lines = currentLines();
          if (!lines || row < 0 || row >= int(lines->size())) return {};
          const TEcccDetail& d = (*lines)[size_t(row)];
          // An area of exactly 0 is what marks a line as a technical system. Its unit text then
          // replaces the element name, and mass, area and volume stay blank.
          const bool system = d.area == 0;
          const auto is = [&](const char* f) {
            return field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0;
          };
          if (is("elemName")) return system ? d.unit : d.element;
          if (is("matName")) return d.material;
          // Mass and volume need a real element whose mass is known. A catalogue element of 12.5
          // m² therefore shows its area but neither mass nor volume.
          const bool sized = !system && d.massKnown;
          // An unknown figure is returned as an empty text and not as 0, which would be printed as
          // a number and read as a result.
          if (is("mass")) return sized ? QVariant(d.mass) : QVariant(QString());
          if (is("area")) return system ? QVariant(QString()) : QVariant(d.area);
          if (is("volume")) return sized ? QVariant(d.volume) : QVariant(QString());
          // Field names count from 1 and the array from 0: imp1 reads imp[0], imp4 reads imp[3].
          // Being the source's only impact fields, these are the names that INDfield1 and
          // INDfield2 have to hold for the impact cells of the lines.
          for (int k = 1; k <= 4; ++k)
            if (field.compare(QStringLiteral("imp") + QString::number(k), Qt::CaseInsensitive) == 0)
              return d.imp[size_t(k - 1)];
          return {};
        }));
    TReportColumnSet& cols = r.addColumnSet(QStringLiteral("eccc"), 0);
    cols.addColumn(QStringLiteral("element"), 38);
    cols.addColumn(QStringLiteral("material"), 42);
    cols.addColumn(QStringLiteral("mass"), 20);
    cols.addColumn(QStringLiteral("area"), 20);
    cols.addColumn(QStringLiteral("volume"), 20);

    TReportBand& d = p2.addData(QStringLiteral("baEcccBat"), dfEccc, kRow + 1);
    // The title and the column heads of the page still print when there is no category at all, so
    // the page is not left blank.
    d.printIfEmpty = true;
    TReportBand& h = d.addHeader(QStringLiteral("baEcccBatHead"), 12 + kHeadRow);
    sectionTitle(h, QStringLiteral("Me__EcccBatResults"),
                 QString::fromUtf8("Résultats par catégorie eCCC-Bât"), 2);
    headFill(h, QStringLiteral("shEcccHead"), 11, kHeadRow);
    const auto headCol = [&](const QString& name, const char* col, const QString& caption, int align) {
      TReportObject& o = ReportFitted(ReportBold(cell(h, name, "eccc", col, caption, align, kHeadRow)));
      // cell places its object at the top of the band, while the titles of this header start at
      // 11, below the section title. The fill and the impact titles are given the same 11
      // directly.
      o.rect.moveTop(11);
      o.wordWrap = true;
      o.font.setPointSizeF(kSmallFont);
    };
    headCol(QStringLiteral("Me__EcccElement"), "element", QString::fromUtf8("Elément"), kLeft);
    headCol(QStringLiteral("Me__EcccMaterial"), "material", QString::fromUtf8("Matériau"), kLeft);
    headCol(QStringLiteral("Me__EcccMass"), "mass", QStringLiteral("Masse [kg]"), kRight);
    headCol(QStringLiteral("Me__EcccArea"), "area", QString::fromUtf8("Surface [m²]"), kRight);
    headCol(QStringLiteral("Me__EcccVolume"), "volume", QString::fromUtf8("Volume [m³]"), kRight);
    impactTitles(h, QStringLiteral("meEccc"), 11);

    // Category rows: money green for level 0, the inactive caption's gradient for level 1, button face in
    // navy text below; indented 5, 10 and 15 pixels (at 96 dpi).
    constexpr double kPixelMm = 25.4 / 96;
    const auto level = [](const TReportContext& c) {
      // The result indexes an array of three colours, so deeper levels are drawn like level 2 and
      // a negative one like level 0. Without the limit such a level would read outside the array.
      return std::clamp(c.value(QStringLiteral("dfEcccBat"), QStringLiteral("level")).toInt(), 0, 2);
    };
    TReportObject& fill = d.addRect(QStringLiteral("shEcccCategory"), {0, 0.5, A4BodyWidthMm, kRow});
    fill.beforePrint = [level](TReportObject& copy, const TReportContext& c) {
      static const QColor fills[] = {QColor(0xC0, 0xDC, 0xC0), QColor(0xD7, 0xE4, 0xF2),
                                     QColor(0xF0, 0xF0, 0xF0)};
      copy.fill = fills[level(c)];
      copy.color = copy.fill;
    };
    const auto navyBelow = [level](TReportObject& copy, const TReportContext& c) {
      if (level(c) >= 2) copy.color = QColor(0x00, 0x00, 0x80);
    };
    TReportObject& code = ReportBold(
        text(d, QStringLiteral("meEcccCode"), {0, 0.5, 24, kRow}, QStringLiteral("[dfEcccBat.code]")));
    code.beforePrint = [level, navyBelow](TReportObject& copy, const TReportContext& c) {
      // The indent is 5, 10 or 15 pixels, that is about 1.3, 2.6 and 4.0 mm for levels 0, 1 and 2.
      // setLeft moves the left edge and keeps the right one, so an indented code still ends before
      // the name column.
      const double indent = 5 * (level(c) + 1) * kPixelMm;
      copy.rect.setLeft(copy.rect.left() + indent);
      navyBelow(copy, c);
    };
    TReportObject& name = ReportBold(text(d, QStringLiteral("meEcccName"), {26, 0.5, kImpLeft - 26, kRow},
                                          QStringLiteral("[dfEcccBat.name]")));
    name.beforePrint = navyBelow;
    impactCells(d, QStringLiteral("meEcccCat"), QStringLiteral("dfEcccBat"), "imp", true);
    for (const char* n : {"meEcccCatImp1", "meEcccCatImp2"}) {
      TReportObject* o = d.object(QString::fromLatin1(n));
      o->rect.moveTop(0.5);
      // The hook set by impactCells is kept and called first, because it is what writes the
      // expression and the decimals of the cell. Replacing it outright would leave the category
      // impacts empty. The colour is added afterwards.
      auto previous = o->beforePrint;
      o->beforePrint = [previous, navyBelow](TReportObject& copy, const TReportContext& c) {
        previous(copy, c);
        navyBelow(copy, c);
      };
    }

    // The lines are a detail of the category band, so they print after each category row. Their
    // source finds the right lines through the category on which the table then stands.
    TReportBand& l = d.addDetail(QStringLiteral("baEcccBatDetails"), dfLines, kRow);
    cell(l, QStringLiteral("meEcccElemName"), "eccc", "element",
         QStringLiteral("[dfEcccBatDetails.elemName]"));
    cell(l, QStringLiteral("meEcccMatName"), "eccc", "material",
         QStringLiteral("[dfEcccBatDetails.matName]"));
    cell(l, QStringLiteral("meEcccMass"), "eccc", "mass", QStringLiteral("[dfEcccBatDetails.mass]"), kRight)
        .decimals = kAreaDecimals;
    cell(l, QStringLiteral("meEcccArea"), "eccc", "area", QStringLiteral("[dfEcccBatDetails.area]"), kRight)
        .decimals = 2;
    cell(l, QStringLiteral("meEcccVolume"), "eccc", "volume", QStringLiteral("[dfEcccBatDetails.volume]"),
         kRight)
        .decimals = 3;
    impactCells(l, QStringLiteral("meEcccLine"), QStringLiteral("dfEcccBatDetails"));
    rowRule(l, QStringLiteral("liEcccLine"), 0);
  }

  // =========================================================================================================
  // Detailed results
  TReportPage& p3 = r.addPage(QStringLiteral("PageResults"));
  pageHeader(p3);
  reuseFooter(p3);
  {
    TReportBand& d = p3.addData(QStringLiteral("baGlobalResults"), dfElemRes, kRow);
    d.visibleRule = ReportFlagRule("showAllTotals");
    TReportBand& h = d.addHeader(QStringLiteral("baGlobalResultsHead"), 12 + kHeadRow);
    sectionTitle(h, QStringLiteral("Me__GlobalResults"), QStringLiteral("Resultats globaux"), 2);
    headFill(h, QStringLiteral("shGlobalHead"), 11, kHeadRow);
    ReportBold(cell(h, QStringLiteral("Me__ElementType"), "res", "name", QString::fromUtf8("Type d'élément"),
                    kLeft, kHeadRow))
        .rect.moveTop(11);
    ReportBold(cell(h, QStringLiteral("Me__AreaM2__2"), "res", "area", QStringLiteral("Surface [m²]"), kRight,
                    kHeadRow))
        .rect.moveTop(11);
    for (int k = 1; k <= 4; ++k) {
      const QString n = QString::number(k);
      // The empty first entry lets k from 1 to 4 index the column names directly, in step with the
      // numbers in the variable names.
      const char* col[] = {"", "c1", "c2", "c3", "c4"};
      TReportObject& o = h.addRichText(QStringLiteral("meIndUnit_") + n, {0, 11, 10, kHeadRow}, QString());
      o.bindColumns(QStringLiteral("res"), QString::fromLatin1(col[k]));
      o.font.setPointSizeF(kSmallFont);
      o.font.setBold(true);
      // The underscore matters: INDunit_1 to INDunit_4 and INDdigits_1 to INDdigits_4 belong to
      // the four columns of this table, whereas INDunit1 and INDunit2 belong to the report's
      // chosen indicators. The indicator name is escaped because it is plain text within the rich
      // text; the unit goes in as markup.
      o.beforePrint = [n](TReportObject& copy, const TReportContext& c) {
        copy.text = QStringLiteral("<div align=\"right\"><b>") +
                    c.variable(QStringLiteral("ind") + n).toString().toHtmlEscaped() +
                    QStringLiteral("</b><br>") + c.variable(QStringLiteral("INDunit_") + n).toString() +
                    QStringLiteral("</div>");
      };
      TReportObject& v = cell(d, QStringLiteral("meElemResImp") + n, "res", col[k], QString(), kRight);
      v.beforePrint = [n](TReportObject& copy, const TReportContext& c) {
        copy.text = QStringLiteral("[dfLCAElemRes.imp") + n + u']';
        copy.decimals = c.variable(QStringLiteral("INDdigits_") + n).toInt();
      };
      // The footer is created in the first pass and reused in the next three, so that the four
      // totals stand on one line.
      TReportBand* footer =
          d.footer ? d.footer.get() : &d.addFooter(QStringLiteral("baGlobalResultsTotal"), kRow + 1);
      ReportBold(cell(*footer, QStringLiteral("meImpTotal_") + n, "res", col[k],
                      QStringLiteral("[imptotal_%1]").arg(n), kRight));
    }
    cell(d, QStringLiteral("meElemResName"), "res", "name", QStringLiteral("[dfLCAElemRes.name]"));
    cell(d, QStringLiteral("meElemResArea"), "res", "area", QStringLiteral("[dfLCAElemRes.area]"), kRight);
    rowRule(d, QStringLiteral("liElemRes"), 0);
    TReportBand& f = *d.footer;
    TReportObject& fill = f.addRect(QStringLiteral("shGlobalTotal"), {0, 0, A4BodyWidthMm, kRow});
    fill.fill = kTotalFill;
    fill.color = kTotalFill;
    // The fill was added after the four totals and has to be painted before them. The rotation
    // brings the last object to the front and moves the others back by one, so it must follow the
    // addRect directly: once another text is added, the last object is no longer the fill.
    std::rotate(f.objects.begin(), f.objects.end() - 1, f.objects.end());  // the fill under the texts
    ReportBold(cell(f, QStringLiteral("Me__Total__2"), "res", "name", QStringLiteral("Total")));
  }
  {
    TReportBand& t = p3.addBand(QStringLiteral("baDetailedTitle"), 12);
    sectionTitle(t, QStringLiteral("Me__DetailedResults"), QString::fromUtf8("Resultats détaillés"), 3);
  }
  // One group of the detailed results: title, column titles, rows and a total line.
  const auto group = [&](const QString& band, TReportDataSource* src, const QString& titleObj,
                         const QString& title, const QString& totalVar) -> TReportBand& {
    // Callers receive the data band with its header and footer ready, and add the column titles
    // and row cells themselves. Column titles belong at 7 mm, where the fill lies. The footer
    // reads totalVar and totalVar with _ind2, for example [tot_env] and [tot_env_ind2], so the
    // filling has to set both names.
    TReportBand& d = p3.addData(band, src, kRow);
    // A group without any row still prints its title and its total line, so the reader sees that
    // nothing was counted there rather than missing the group.
    d.printIfEmpty = true;
    TReportBand& h = d.addHeader(band + QStringLiteral("Head"), 7 + kHeadRow);
    TReportObject& g = ReportBold(text(h, titleObj, {0, 1.5, A4BodyWidthMm, 5}, title, kLeft, kGroupFont));
    g.color = kAccent;
    headFill(h, band + QStringLiteral("HeadFill"), 7, kHeadRow);
    impactTitles(h, band, 7);
    TReportBand& f = d.addFooter(band + QStringLiteral("Total"), kRow + 2);
    TReportObject& fill = f.addRect(band + QStringLiteral("TotalFill"), {0, 0, A4BodyWidthMm, kRow});
    fill.fill = kTotalFill;
    fill.color = kTotalFill;
    ReportBold(
        text(f, band + QStringLiteral("TotalCaption__Total"), {2, 0, 60, kRow}, QStringLiteral("Total")));
    impactVariables(f, band + QStringLiteral("Total"), totalVar, totalVar + QStringLiteral("_ind2"));
    rowRule(d, band + QStringLiteral("Rule"), 0);
    return d;
  };
  const auto headCell = [](TReportBand& d, const QString& name, const char* set, const char* col,
                           const QString& caption, int align = kLeft) {
    // Works for bands made by group: it dereferences the header that group has created and uses
    // the 7 mm at which group draws the fill.
    TReportObject& o = ReportFitted(ReportBold(cell(*d.header, name, set, col, caption, align, kHeadRow)));
    o.rect.moveTop(7);
    o.wordWrap = true;
    o.font.setPointSizeF(kSmallFont);
    return &o;
  };
  {
    TReportBand& d = group(QStringLiteral("baPrepWork"), dfPrep, QStringLiteral("Me__PrepWork"),
                           QString::fromUtf8("Travaux préparatoires"), QStringLiteral("tot_prepwork"));
    d.visibleRule = ReportFlagRule("showExcav");
    headCell(d, QStringLiteral("Me__Quantity"), "prep", "factor", QString::fromUtf8("Quantité"), kRight);
    headCell(d, QStringLiteral("Me__Unit"), "prep", "unity", QString::fromUtf8("Unité"), kCenter);
    cell(d, QStringLiteral("mePrepName"), "prep", "name", QStringLiteral("[dfLCAPrepWork.name]"));
    cell(d, QStringLiteral("mePrepFactor"), "prep", "factor", QStringLiteral("[dfLCAPrepWork.factor]"),
         kRight);
    cell(d, QStringLiteral("mePrepUnity"), "prep", "unity", QStringLiteral("[dfLCAPrepWork.unity]"), kCenter);
    impactCells(d, QStringLiteral("mePrep"), QStringLiteral("dfLCAPrepWork"));
  }
  {
    TReportBand& d = group(QStringLiteral("baEnvelope"), dfEnvs, QStringLiteral("Me__ThermalEnvelope"),
                           QStringLiteral("Enveloppe thermique"), QStringLiteral("tot_env"));
    headCell(d, QStringLiteral("Me__Type"), "env", "typ", QStringLiteral("Type"));
    headCell(d, QStringLiteral("Me__Against"), "env", "against", QStringLiteral("Contre"));
    headCell(d, QStringLiteral("Me__Surface"), "env", "area", QStringLiteral("Surface [m²]"), kRight);
    headCell(d, QStringLiteral("Me__ModelNumber"), "env", "model", QString::fromUtf8("Numéro de modèle"),
             kCenter);
    cell(d, QStringLiteral("meEnvName"), "env", "name", QStringLiteral("[dfLCAEnvs.name]"));
    cell(d, QStringLiteral("meEnvTyp"), "env", "typ", QStringLiteral("[dfLCAEnvs.typ]"));
    cell(d, QStringLiteral("meEnvAgainst"), "env", "against", QStringLiteral("[dfLCAEnvs.against]"));
    cell(d, QStringLiteral("meEnvArea"), "env", "area", QStringLiteral("[dfLCAEnvs.area]"), kRight).decimals =
        kAreaDecimals;
    cell(d, QStringLiteral("meEnvModel"), "env", "model", QStringLiteral("[dfLCAEnvs.idModel]"), kCenter);
    impactCells(d, QStringLiteral("meEnv"), QStringLiteral("dfLCAEnvs"));
  }
  {
    TReportBand& d =
        group(QStringLiteral("baInternal"), dfInt, QStringLiteral("Me__InternalElements"),
              QString::fromUtf8("Eléments internes - zone chauffée"), QStringLiteral("tot_internal"));
    // In a quick calculation the internal elements are not listed one by one; the estimate bands
    // for internal walls and floors further down take over.
    d.visibleRule = notFlag("quickCalc");
    headCell(d, QStringLiteral("Me__ModelNumber__2"), "int", "model", QString::fromUtf8("Numéro de modèle"),
             kCenter);
    headCell(d, QStringLiteral("Me__Surface__2"), "int", "area", QStringLiteral("Surface [m²]"), kRight);
    cell(d, QStringLiteral("meIntName"), "int", "name", QStringLiteral("[dfLCAInternalWalls.name]"));
    cell(d, QStringLiteral("meIntModel"), "int", "model", QStringLiteral("[dfLCAInternalWalls.idModel]"),
         kCenter);
    cell(d, QStringLiteral("meIntArea"), "int", "area", QStringLiteral("[dfLCAInternalWalls.area]"), kRight)
        .decimals = kAreaDecimals;
    impactCells(d, QStringLiteral("meInt"), QStringLiteral("dfLCAInternalWalls"));
  }
  {
    TReportBand& d = group(QStringLiteral("baNhElements"), dfNh, QStringLiteral("Me__NhElements"),
                           QString::fromUtf8("Eléments de zone non chauffée"), QStringLiteral("tot_nhelems"));
    headCell(d, QStringLiteral("Me__Type__2"), "nh", "typ", QStringLiteral("Type"));
    headCell(d, QStringLiteral("Me__ModelNumber__3"), "nh", "model", QString::fromUtf8("Numéro de modèle"),
             kCenter);
    headCell(d, QStringLiteral("Me__Surface__3"), "nh", "area", QStringLiteral("Surface [m²]"), kRight);
    cell(d, QStringLiteral("meNhName"), "nh", "name", QStringLiteral("[dfLCANhElements.name]"));
    cell(d, QStringLiteral("meNhTyp"), "nh", "typ", QStringLiteral("[dfLCANhElements.typ]"));
    cell(d, QStringLiteral("meNhModel"), "nh", "model", QStringLiteral("[dfLCANhElements.idModel]"), kCenter);
    cell(d, QStringLiteral("meNhArea"), "nh", "area", QStringLiteral("[dfLCANhElements.area]"), kRight)
        .decimals = kAreaDecimals;
    impactCells(d, QStringLiteral("meNh"), QStringLiteral("dfLCANhElements"));
  }
  {
    // The quick estimate of internal walls, floors and unheated-zone elements.
    struct Quick {
      const char* band;
      const char* titleObj;
      const char* title;
      const char* rowObj;
      const char* row;
      const char* area;
      const char* v1;
      const char* v2;
      const char* luxFlag;  // the Luxembourg estimate shows the part only when it is automatic
    };
    const Quick parts[] = {
        {"baQuickIntWalls", "Me__QuickIntWallsGroup", "Murs internes - zone chauffée",
         "Me__QuickIntWallsCalc", "Calcul rapide des murs internes", "[quickIntWallArea] m²", "quickIntWall1",
         "quickIntWall2", "LuxQuickIntWallAuto"},
        {"baQuickIntFloors", "Me__QuickIntFloorsGroup", "Planchers internes - zone chauffée",
         "Me__QuickIntFloorsCalc", "Calcul rapide des dalles internes", "[quickIntFloorArea] m²",
         "quickIntFloor1", "quickIntFloor2", "LuxQuickIntFloorAuto"},
        {"baQuickZnh", "Me__QuickZnhGroup", "Eléments de zone non chauffée", "Me__QuickZnhCalc",
         "Calcul rapide des éléments de construction en zone non chauffée",
         "[quickZNhAreaFloor] m² / [quickZNhAreaWall] m²", "quickZNH1", "quickZNH2", nullptr},
    };
    for (const Quick& q : parts) {
      TReportBand& b = p3.addBand(QString::fromLatin1(q.band), 7 + kHeadRow + kRow + 1);
      const QString lux = q.luxFlag ? QString::fromLatin1(q.luxFlag) : QString();
      // Three cases: no quick calculation hides the part; a Luxembourg quick calculation shows it
      // when the part has a flag and that flag is set; another quick calculation always shows it.
      // The unheated-zone part has no flag, so a Luxembourg report never prints it.
      b.visibleRule = [lux](const TReportContext& c) {
        if (!c.flag(QStringLiteral("quickCalc"))) return false;
        if (c.flag(QStringLiteral("isLux"))) return !lux.isEmpty() && c.flag(lux);
        return true;
      };
      TReportObject& g = ReportBold(text(b, QString::fromLatin1(q.titleObj), {0, 1.5, A4BodyWidthMm, 5},
                                         QString::fromUtf8(q.title), kLeft, kGroupFont));
      g.color = kAccent;
      headFill(b, QString::fromLatin1(q.band) + QStringLiteral("Fill"), 7, kHeadRow);
      impactTitles(b, QString::fromLatin1(q.band), 7);
      const double y = 7 + kHeadRow;
      text(b, QString::fromLatin1(q.rowObj), {2, y, 95, kRow}, QString::fromUtf8(q.row));
      text(b, QString::fromLatin1(q.band) + QStringLiteral("Area"), {97, y, 43, kRow},
           QString::fromUtf8(q.area), kRight);
      impactVariables(b, QString::fromLatin1(q.band), QString::fromLatin1(q.v1), QString::fromLatin1(q.v2));
      // The impact cells were created at the top of the band and belong on the single row under
      // the heads, at 7 + 9.2 = 16.2 mm. They are picked by their name endings; the unit titles
      // end in Unit1 and Unit2 and so keep their place.
      for (const auto& o : b.objects)
        if (o->name.endsWith(QLatin1String("Imp1")) || o->name.endsWith(QLatin1String("Imp2")))
          o->rect.moveTop(y);
    }
  }
  {
    TReportBand& d =
        group(QStringLiteral("baTechnical"), dfTec, QStringLiteral("Me__TechnicalInstallations__2"),
              QStringLiteral("Installations techniques"), QStringLiteral("tot_technical"));
    d.visibleRule = ReportFlagRule("showTechnical");
    headCell(d, QStringLiteral("Me__Factor"), "tec", "factor", QStringLiteral("Facteur"), kRight);
    headCell(d, QStringLiteral("Me__Unity"), "tec", "unity", QString::fromUtf8("Unité"), kCenter);
    headCell(d, QStringLiteral("Me__LifespanYears"), "tec", "lifespan",
             QString::fromUtf8("Durée vie [années]"), kRight);
    headCell(d, QStringLiteral("Me__RenovatedShort"), "tec", "R", QStringLiteral("R"), kCenter);
    TReportObject& name =
        cell(d, QStringLiteral("meTecName"), "tec", "name", QStringLiteral("[dfLCATechnical.name]"));
    name.beforePrint = [reuseMark](TReportObject& copy, const TReportContext& c) {
      // The value 2 emphasises the name alone, whereas the value 1 colours the whole row red
      // through the loop at the end of this block. The reuse mark is added whatever the value.
      if (c.value(QStringLiteral("dfLCATechnical"), QStringLiteral("hasManufDataWarning")).toInt() == 2) {
        copy.color = kEmphasis;
        copy.font.setBold(true);
      }
      reuseMark(copy, c, QStringLiteral("dfLCATechnical"));
    };
    cell(d, QStringLiteral("meTecFactor"), "tec", "factor", QStringLiteral("[dfLCATechnical.factor]"),
         kRight);
    cell(d, QStringLiteral("meTecUnity"), "tec", "unity", QStringLiteral("[dfLCATechnical.unity]"), kCenter);
    TReportObject& life = cell(d, QStringLiteral("meTecLifespan"), "tec", "lifespan",
                               QStringLiteral("[dfLCATechnical.lifespan]"), kRight);
    life.beforePrint = [](TReportObject& copy, const TReportContext& c) {
      // Emphasises the lifespan of a row whose mLs field is set. The cell keeps this colour even
      // in a red row, because this hook runs after the one that colours the row.
      if (ReportFlag(c.value(QStringLiteral("dfLCATechnical"), QStringLiteral("mLs")))) {
        copy.color = kEmphasis;
        copy.font.setBold(true);
      }
    };
    TReportObject& ck = d.addCheckBox(QStringLiteral("ckTecRenovated"), {0, 0.8, 3, 3},
                                      QStringLiteral("[dfLCATechnical.renovated]"));
    ck.beforePrint = centreInColumn(QStringLiteral("tec"));
    impactCells(d, QStringLiteral("meTec"), QStringLiteral("dfLCATechnical"));
    // A row computed with manufacturer or user data is drawn red.
    for (const auto& o : d.objects) {
      if (o->kind != TReportObjectKind::Text) continue;
      // The hooks set above are wrapped, so the loop has to come after the last cell was added.
      // Red is applied first and the cell's own hook second, which lets an emphasis colour win
      // over the red. Cells such as the factor have no hook of their own, hence the test before
      // the call, since an empty std::function throws.
      auto previous = o->beforePrint;
      o->beforePrint = [previous](TReportObject& copy, const TReportContext& c) {
        if (c.value(QStringLiteral("dfLCATechnical"), QStringLiteral("hasManufDataWarning")).toInt() == 1)
          copy.color = Qt::red;
        if (previous) previous(copy, c);
      };
    }
    d.afterPrint = noteReuse(QStringLiteral("dfLCATechnical"));
  }
  {
    TReportBand& t = p3.addBand(QStringLiteral("baGrandTotal"), 4 + kRow + 2);
    // Keeps the grand total with the band before it, so that it does not stand alone at the top of
    // a new page.
    t.keepWithPrevious = true;
    TReportObject& fill = t.addRect(QStringLiteral("shGrandTotal"), {0, 3, A4BodyWidthMm, kRow + 1});
    fill.fill = kHeadFill;
    fill.color = kAccent;
    fill.frame = FrameTop | FrameBottom;
    ReportBold(text(t, QStringLiteral("Me__Total__3"), {2, 3, 60, kRow + 1}, QStringLiteral("Total"), kLeft,
                    kGroupFont));
    impactVariables(t, QStringLiteral("meGrand"), QStringLiteral("imp_total"),
                    QStringLiteral("imp_total_ind2"));
    for (const auto& o : t.objects)
      if (o->name.startsWith(QLatin1String("meGrandImp"))) {
        // The two cells come at the top of the band in the normal row height. They are moved onto
        // the framed strip, which starts at 3 and is 1 mm higher than a row, and get the font size
        // of the caption beside them.
        o->rect.moveTop(3);
        o->rect.setHeight(kRow + 1);
        o->font.setPointSizeF(kGroupFont);
      }
  }

  // =========================================================================================================
  // Models
  TReportPage& p4 = r.addPage(QStringLiteral("PageModels"));
  pageHeader(p4);
  reuseFooter(p4);
  struct GroupTitle {
    const char* obj;
    const char* caption;
  };
  const GroupTitle titles[] = {{"Me__EnvModels", "Liste des modèles d'enveloppes"},
                               {"Me__IntModels", "Liste des modèles d'éléments intérieurs"},
                               {"Me__DoorModels", "Liste des modèles de portes"},
                               {"Me__WindowModels", "Liste des modèles de fenêtres"}};
  const auto impactLayerCells = [](TReportBand& b, const QString& prefix, const QString& source,
                                   const char* set) {
    // Does the same as impactCells but leaves the decimals alone, because the layer values come
    // from the document nodes and not from the numeric tables.
    for (int i = 1; i <= 2; ++i) {
      const QString n = QString::number(i);
      TReportObject& o =
          cell(b, prefix + QStringLiteral("Imp") + n, set, i == 1 ? "i1" : "i2", QString(), kRight);
      o.beforePrint = [source, n](TReportObject& copy, const TReportContext& c) {
        copy.text = u'[' + source + u'.' + c.variable(QStringLiteral("INDfield") + n).toString() + u']';
      };
    }
  };
  // Colours of a layer row: error red and bold, warning red; the reuse marker after its name.
  const auto layerStyle = [](const QString& source, bool envelope) {
    return [source, envelope](TReportObject& copy, const TReportContext& c) {
      const auto v = [&](const char* f) { return c.value(source, QString::fromLatin1(f)).toString(); };
      // The choice between error, warning and plain is made by LCAReportLayerStyle from the raw
      // texts of the row, here translated into colour and weight only. The envelope argument is
      // true for the envelope models and false for internal elements, doors and window parts.
      switch (LCAReportLayerStyle(v("id"), v("noImpacts"), v("manufDataWarning"), envelope, v("lifespan"))) {
        case TLCAReportLayerStyle::Error:
          copy.color = Qt::red;
          copy.font.setBold(true);
          break;
        case TLCAReportLayerStyle::Warning:
          copy.color = Qt::red;
          break;
        case TLCAReportLayerStyle::Plain:
          break;
      }
    };
  };
  for (int g = 0; g < 4; ++g) {
    const QString gn = QString::fromLatin1(groupNames[g]);
    TReportBand& d = p4.addData(QStringLiteral("baMod") + gn, dfModels[size_t(g)], 7);
    // A model with its sections and layers can be longer than what is left of a page, so it may be
    // split.
    d.keepTogether = false;
    TReportBand& h = d.addHeader(QStringLiteral("baMod") + gn + QStringLiteral("Head"), 12);
    sectionTitle(h, QString::fromLatin1(titles[g].obj), QString::fromUtf8(titles[g].caption), 2);
    const QString src = QStringLiteral("dfLCAMod") + gn;
    TReportObject& band = d.addRect(QStringLiteral("shMod") + gn, {0, 1, A4BodyWidthMm, 5.5});
    band.fill = kHeadFill;
    band.color = kHeadFill;
    ReportBold(text(d, QStringLiteral("meModDisplay") + gn, {2, 1, 30, 5.5},
                    u'[' + src + QStringLiteral(".display]"), kLeft, kGroupFont));
    // The same caption appears once per group, so the later ones get a number: no suffix for the
    // envelope, __2 for the internal elements, __3 for doors and __4 for windows.
    text(d, QStringLiteral("Me__TypeColon") + (g ? QStringLiteral("__%1").arg(g + 1) : QString()),
         {35, 1, 14, 5.5}, QStringLiteral("Type:"));
    ReportBold(
        text(d, QStringLiteral("meModTyp") + gn, {49, 1, 40, 5.5}, u'[' + src + QStringLiteral(".typ]")));
    // Window models show their id where the other groups show what the element is set against.
    if (g < 3) {
      text(d, QStringLiteral("Me__AgainstColon") + (g ? QStringLiteral("__%1").arg(g + 1) : QString()),
           {92, 1, 16, 5.5}, QStringLiteral("Contre:"));
      ReportBold(text(d, QStringLiteral("meModAgainst") + gn, {108, 1, 60, 5.5},
                      u'[' + src + QStringLiteral(".against]")));
    } else {
      ReportBold(
          text(d, QStringLiteral("meModId") + gn, {92, 1, 60, 5.5}, u'[' + src + QStringLiteral(".id]")));
    }
    if (g < 3) {
      const QString ssrc = src + QStringLiteral("Sections");
      // The nesting model, section, layer mirrors the three positions in FPos: the section source
      // counts within the current model and the layer source within the current section. Attaching
      // the layers directly to the model would leave the section position standing still.
      TReportBand& s =
          d.addDetail(QStringLiteral("baMod") + gn + QStringLiteral("Sec"), dfSections[size_t(g)], 6);
      ReportBold(text(s, QStringLiteral("meSecName") + gn, {2, 1, 40, kRow},
                      u'[' + ssrc + QStringLiteral(".name]")));
      text(s, QStringLiteral("Me__AreaPercent") + (g ? QStringLiteral("__%1").arg(g + 1) : QString()),
           {45, 1, 45, kRow}, QStringLiteral("Pourcentage de surface:"));
      ReportBold(text(s, QStringLiteral("meSecArea") + gn, {90, 1, 40, kRow},
                      u'[' + ssrc + QStringLiteral(".areaPercent]")));
      const QString lsrc = src + QStringLiteral("Layers");
      TReportBand& l =
          s.addDetail(QStringLiteral("baMod") + gn + QStringLiteral("Lay"), dfLayers[size_t(g)], kRow);
      TReportBand& lh = l.addHeader(QStringLiteral("baMod") + gn + QStringLiteral("LayHead"), kHeadRow);
      headFill(lh, QStringLiteral("shLayHead") + gn, 0, kHeadRow);
      const auto lhCell = [&](const QString& name, const char* col, const QString& caption,
                              int align = kLeft) {
        TReportObject& o = ReportFitted(ReportBold(cell(lh, name, "lay", col, caption, align, kHeadRow)));
        o.wordWrap = true;
        o.font.setPointSizeF(kSmallFont);
        return &o;
      };
      const QString sfx = g ? QStringLiteral("__%1").arg(g + 1) : QString();
      TReportObject* gui = lhCell(QStringLiteral("meMaterialGui") + gn, "nameGui", QString());
      gui->beforePrint = [](TReportObject& copy, const TReportContext& c) {
        copy.text = c.variable(QStringLiteral("MaterialGui")).toString();
      };
      lhCell(QStringLiteral("meMaterialDB") + gn, "name", QStringLiteral("[MaterialFromLCADB]"));
      lhCell(QStringLiteral("Me__Thickness") + sfx, "thickness", QStringLiteral("Epaisseur [cm]"), kRight);
      lhCell(QStringLiteral("Me__Density") + sfx, "density", QStringLiteral("Masse vol. [kg/m3]"), kRight);
      lhCell(QStringLiteral("Me__MassPerArea") + sfx, "mass", QString::fromUtf8("Masse [kg/m²]"), kRight);
      lhCell(QStringLiteral("Me__LayerLifespan") + sfx, "lifespan", QString::fromUtf8("Durée vie [années]"),
             kRight);
      // The number runs one ahead of the other captions of this header (g + 2), because the
      // caption without a suffix is already taken by the technical installations on the results
      // page. The three groups get __2, __3 and __4.
      lhCell(QStringLiteral("Me__RenovatedShort") + QStringLiteral("__%1").arg(g + 2), "R",
             QStringLiteral("R"), kCenter);
      impactTitles(lh, QStringLiteral("meLay") + gn, 0, "lay");
      const auto style = layerStyle(lsrc, g == 0);
      TReportObject& nameGui = cell(l, QStringLiteral("meLayNameGui") + gn, "lay", "nameGui",
                                    u'[' + lsrc + QStringLiteral(".nameGui]"));
      // The order matters little for the colour but the name must still be the template expression
      // when the reuse mark is added after it. The mark goes on this name only, not on the
      // database name in the next column.
      nameGui.beforePrint = [style, reuseMark, lsrc](TReportObject& copy, const TReportContext& c) {
        style(copy, c);
        reuseMark(copy, c, lsrc);
      };
      TReportObject& dbName =
          cell(l, QStringLiteral("meLayName") + gn, "lay", "name", u'[' + lsrc + QStringLiteral(".name]"));
      dbName.beforePrint = [style, lsrc](TReportObject& copy, const TReportContext& c) {
        style(copy, c);
        // Runs after the general style, so for a value of 2 the emphasis colour replaces a red set
        // by it.
        if (c.value(lsrc, QStringLiteral("manufDataWarning")).toString().trimmed() == QLatin1String("2")) {
          copy.color = kEmphasis;
          copy.font.setBold(true);
        }
      };
      const auto massGiven = [lsrc](const TReportContext& c) {
        const QString m = c.value(lsrc, QStringLiteral("mass")).toString().trimmed();
        // A mass counts as given unless the field is empty or reads exactly 0. The comparison is
        // made on the text, so a value written as 0.0 would count as given.
        return !m.isEmpty() && m != QLatin1String("0");
      };
      // The strings serve both as the column of the set and as the field of the layer, so they
      // must exist under the same name in both. When the layer states a mass directly, for example
      // 12, thickness and density print a dash and the mass cell is emphasised instead.
      for (const char* f : {"thickness", "density"}) {
        TReportObject& o = cell(l, QStringLiteral("meLay") + QString::fromLatin1(f) + gn, "lay", f,
                                u'[' + lsrc + u'.' + QString::fromLatin1(f) + u']', kRight);
        o.beforePrint = [style, massGiven](TReportObject& copy, const TReportContext& c) {
          style(copy, c);
          if (massGiven(c)) copy.text = QStringLiteral("-");
        };
      }
      TReportObject& mass = cell(l, QStringLiteral("meLayMass") + gn, "lay", "mass",
                                 u'[' + lsrc + QStringLiteral(".massCalc]"), kRight);
      mass.beforePrint = [style, massGiven](TReportObject& copy, const TReportContext& c) {
        style(copy, c);
        if (massGiven(c)) {
          copy.color = kEmphasis;
          copy.font.setBold(true);
        }
      };
      TReportObject& life = cell(l, QStringLiteral("meLayLifespan") + gn, "lay", "lifespan",
                                 u'[' + lsrc + QStringLiteral(".lifespan]"), kRight);
      life.beforePrint = [style, lsrc](TReportObject& copy, const TReportContext& c) {
        style(copy, c);
        const QString m = c.value(lsrc, QStringLiteral("mLS")).toString().trimmed();
        // Empty, 0 and unknown all mean that there is nothing to emphasise; another content of mLS
        // marks the lifespan. The window parts below apply the same test.
        if (!m.isEmpty() && m != QLatin1String("0") && m != QLatin1String("unknown")) {
          copy.color = kEmphasis;
          copy.font.setBold(true);
        }
      };
      TReportObject& ck = l.addCheckBox(QStringLiteral("ckLayRenovated") + gn, {0, 0.8, 3, 3},
                                        u'[' + lsrc + QStringLiteral(".renovated]"));
      ck.beforePrint = centreInColumn(QStringLiteral("lay"));
      impactLayerCells(l, QStringLiteral("meLay") + gn, lsrc, "lay");
      // The hooks set by impactLayerCells are replaced, not wrapped, so this version has to write
      // the expression again in addition to the style. The column number is the last character of
      // the name: Imp2 leads to INDfield2.
      for (const char* n : {"Imp1", "Imp2"})
        l.object(QStringLiteral("meLay") + gn + QString::fromLatin1(n))->beforePrint =
            [style, lsrc, n](TReportObject& copy, const TReportContext& c) {
              style(copy, c);
              copy.text =
                  u'[' + lsrc + u'.' +
                  c.variable(QStringLiteral("INDfield") + QString::fromLatin1(n).right(1)).toString() + u']';
            };
      rowRule(l, QStringLiteral("liLay") + gn, 0);
      l.afterPrint = noteReuse(lsrc);
    } else {
      const char* partObjs[] = {"Me__Frame", "Me__Glazing", "Me__Shutter"};
      const char* partCaptions[] = {"Cadre", "Vitrage", "Store"};
      for (int part = 0; part < 3; ++part) {
        const QString psrc = QString::fromLatin1(partSources[part]);
        TReportBand& w = d.addDetail(QStringLiteral("baWinPart%1").arg(part), dfWinParts[size_t(part)], kRow);
        // The column titles are attached to the band of the first part only, so they stand once
        // above frame, glazing and shutter instead of being repeated for each.
        if (part == 0) {
          TReportBand& wh = w.addHeader(QStringLiteral("baWinPartHead"), kHeadRow + 1);
          headFill(wh, QStringLiteral("shWinHead"), 1, kHeadRow);
          const auto whCell = [&](const QString& name, const char* col, const QString& caption,
                                  int align = kLeft) {
            TReportObject& o = ReportFitted(ReportBold(cell(wh, name, "win", col, caption, align, kHeadRow)));
            o.rect.moveTop(1);
            o.wordWrap = true;
            o.font.setPointSizeF(kSmallFont);
            return &o;
          };
          whCell(QStringLiteral("Me__AreaPercentShort"), "areaPercent", QStringLiteral("Surface [%]"),
                 kCenter);
          TReportObject* gui = whCell(QStringLiteral("meWinMaterialGui"), "nameGui", QString());
          gui->beforePrint = [](TReportObject& copy, const TReportContext& c) {
            copy.text = c.variable(QStringLiteral("MaterialGui")).toString();
          };
          whCell(QStringLiteral("meWinMaterialDB"), "name", QStringLiteral("[MaterialFromLCADB]"));
          whCell(QStringLiteral("Me__LayerLifespan__5"), "lifespan", QString::fromUtf8("Durée vie [années]"),
                 kRight);
          impactTitles(wh, QStringLiteral("meWin"), 1, "win");
        }
        // The window impacts keep the plain colour: the style is applied to the names and the
        // lifespan below, while impactLayerCells sets no colour.
        const auto style = layerStyle(psrc, false);
        ReportFitted(ReportBold(cell(w, QString::fromLatin1(partObjs[part]), "win", "part",
                                     QString::fromLatin1(partCaptions[part]))));
        cell(w, QStringLiteral("meWinArea%1").arg(part), "win", "areaPercent",
             u'[' + psrc + QStringLiteral(".areaPercent]"), kCenter);
        TReportObject& gui = cell(w, QStringLiteral("meWinNameGui%1").arg(part), "win", "nameGui",
                                  u'[' + psrc + QStringLiteral(".nameGui]"));
        gui.beforePrint = [style, reuseMark, psrc](TReportObject& copy, const TReportContext& c) {
          style(copy, c);
          reuseMark(copy, c, psrc);
        };
        TReportObject& nm = cell(w, QStringLiteral("meWinName%1").arg(part), "win", "name",
                                 u'[' + psrc + QStringLiteral(".name]"));
        nm.beforePrint = [style, psrc](TReportObject& copy, const TReportContext& c) {
          style(copy, c);
          if (c.value(psrc, QStringLiteral("manufDataWarning")).toString().trimmed() == QLatin1String("2")) {
            copy.color = kEmphasis;
            copy.font.setBold(true);
          }
        };
        TReportObject& life = cell(w, QStringLiteral("meWinLifespan%1").arg(part), "win", "lifespan",
                                   u'[' + psrc + QStringLiteral(".lifespan]"), kRight);
        life.beforePrint = [style, psrc](TReportObject& copy, const TReportContext& c) {
          style(copy, c);
          const QString m = c.value(psrc, QStringLiteral("mLS")).toString().trimmed();
          if (!m.isEmpty() && m != QLatin1String("0") && m != QLatin1String("unknown")) {
            copy.color = kEmphasis;
            copy.font.setBold(true);
          }
        };
        impactLayerCells(w, QStringLiteral("meWin%1").arg(part), psrc, "win");
        rowRule(w, QStringLiteral("liWin%1").arg(part), 0);
        w.afterPrint = noteReuse(psrc);
      }
    }
  }

  // =========================================================================================================
  // Energy
  TReportPage& p5 = r.addPage(QStringLiteral("PageEnergy"));
  // As with the cost categories, the page needs its own flag and a full report.
  p5.visibleRule = both(ReportFlagRule("showEnergy"), ReportFlagRule("isFull"));
  pageHeader(p5);
  {
    TReportBand& d = p5.addData(QStringLiteral("baEnergy"), dfEnergy, kRow);
    TReportBand& h = d.addHeader(QStringLiteral("baEnergyHead"), 12 + kHeadRow);
    sectionTitle(h, QStringLiteral("Me__Exploitation"), QStringLiteral("Exploitation"), 2);
    headFill(h, QStringLiteral("shEnergyHead"), 11, kHeadRow);
    ReportBold(text(h, QStringLiteral("Me__Consumption"), {100, 11, 40, kHeadRow},
                    QStringLiteral("Consommation [kWh/m²/an]"), kRight, kSmallFont))
        .wordWrap = true;
    impactTitles(h, QStringLiteral("meEnergy"), 11);
    text(d, QStringLiteral("meEnergyName"), {2, 0, 98, kRow}, QStringLiteral("[dfLCAEnergy.name]"));
    text(d, QStringLiteral("meEnergyConso"), {100, 0, 40, kRow}, QStringLiteral("[dfLCAEnergy.conso]"),
         kRight)
        .decimals = kAreaDecimals;
    impactCells(d, QStringLiteral("meEnergy"), QStringLiteral("dfLCAEnergy"));
    rowRule(d, QStringLiteral("liEnergy"), 0);
  }

  // Names wrap inside their column and the row grows to hold them.
  static const QRegularExpression wrapped(
      QStringLiteral("^me(Env|Int|Nh|Tec|Prep|Aff|ElemRes|Energy|Eccc|EcccElem|EcccMat)Name$|^meLayName|"
                     "^meWinName"));
  // This runs last because it goes through the finished objects by name, including header and
  // detail bands. The patterns for layers and windows have no end anchor, so meLayName also covers
  // meLayNameGuiEnv, and meWinName covers meWinName0 and meWinNameGui0. A new name cell has to
  // match one of the patterns to wrap.
  for (TTranslatableReportView* v : r.ReportViews()) {
    auto* o = static_cast<TReportObject*>(v);
    // The cast assumes that the views of this report are report objects. Other kinds than text are
    // left out before the name is tested, so lines, fills and check boxes never stretch.
    if (o->kind != TReportObjectKind::Text || !wrapped.match(o->name).hasMatch()) continue;
    o->wordWrap = true;
    o->stretch = true;
  }
}
