#pragma once

// The program's band report engine. A report is built in code: pages of bands, bands of objects, data
// sources that the data bands walk, variables that captions and rules read. Preparing a report lays it out
// into a display list (TPreparedReport: pages of positioned texts, lines, rectangles and pictures) that the
// renderers of reports/gui draw to PDF, printer or preview, and that tests read without rendering.
//
// Units: positions and sizes in millimetres, font sizes in points. Texts are measured with fonts set to the
// reference resolution ReportRefDpi, so a layout does not depend on the screen.
//
// Captions take [name] substitutions, resolved once (a substituted value is never scanned again):
//   [DATE] [TIME]             the preparation date and time (short formats of the report's locale)
//   [PAGE#] [TOTALPAGES#]     page number and page count of the report (any case; filled in after layout)
//   [SUM(field)]              in a data band's footer: sum of the field over the band's records
//   [SUM(source.field)]       the same for a nested source (all its records under the band)
//   [source.field]            current value of a data source's field; [source."field"] as well
//   [name]                    a report variable
// Any other bracketed text ("[m²]", "[W/m²K]") stays as it is. Rich texts hold an HTML subset (<b>, <i>,
// <sub>, <sup>, <br>) and get their substituted values HTML-escaped.
//
// Typical use:
//   TReport rpt(QStringLiteral("frModels"));
//   auto* walls = rpt.addSource(std::make_unique<TReportTableSource>(QStringLiteral("dfWalls"), &table));
//   TReportPage& pg = rpt.addPage(QStringLiteral("Page2"));
//   pg.pageHeader(8).addText(QStringLiteral("meHead"), {0, 0, 190, 5}, QStringLiteral("page [PAGE#] de
//   [TOTALPAGES#]")); TReportBand& mat = pg.addData(QStringLiteral("baMat"), walls, 6);
//   mat.addText(QStringLiteral("meName"), {0, 0, 100, 5}, QStringLiteral("[dfWalls.name]"));
//   TPreparedReport out = rpt.prepare();

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QLocale>
#include <QMap>
#include <QMarginsF>
#include <QPicture>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

#include "uTranslaterForFastReport.h"

class TMemTable;
class QPainter;

// Resolution at which texts are measured and laid out (dots per inch).
constexpr double ReportRefDpi = 720.0;
constexpr double MillimetresPerInch = 25.4;
constexpr double ReportRefDotsPerMm = ReportRefDpi / MillimetresPerInch;
constexpr double PointsPerInch = 72.0;
// A4 portrait, millimetres.
constexpr double A4WidthMm = 210.0;
constexpr double A4HeightMm = 297.0;
constexpr double DefaultReportMarginMm = 10.0;
// Width between the default margins of an A4 portrait page.
constexpr double A4BodyWidthMm = A4WidthMm - 2 * DefaultReportMarginMm;

// The smallest share of its font size to which a text that shrinks to fit is reduced.
constexpr double ReportMinShrinkRatio = 0.7;
// The font as it is laid out and drawn: its point size turned into a pixel size at ReportRefDpi.
QFont ReportRefFont(const QFont& font);
// A value read as a flag: Booleans; numbers other than 0; the texts "1", "-1", "true" (any case) and
// other non-zero numbers.
bool ReportFlag(const QVariant& value);

// ---------------------------------------------------------------------------------------------------------
// Display list

enum class TReportItemKind { Text, RichText, Line, Rect, Picture, CheckBox };

enum TReportFrameSide {
  FrameNone = 0,
  FrameLeft = 1,
  FrameTop = 2,
  FrameRight = 4,
  FrameBottom = 8,
  FrameAll = 15
};

// One drawn thing of a prepared page; rect in millimetres from the page's top left corner. A line runs from
// the rectangle's top left to its bottom right corner.
struct TReportItem {
  TReportItemKind kind = TReportItemKind::Text;
  QRectF rect;
  QString objectName;
  QString text;  // plain text, or the rich text's HTML
  QFont font;    // point size
  QColor color = Qt::black;
  QColor fill;  // invalid: no fill
  int align = Qt::AlignLeft | Qt::AlignTop;
  bool wordWrap = true;
  int frame = FrameNone;
  double lineWidth = 0.2;  // mm, lines and frames
  bool checked = false;    // check box
  QPicture picture;        // picture: drawn content, in units of pictureUnitsPerMm
  double pictureUnitsPerMm = 1.0;
  QImage image;  // picture: a fixed image, scaled into rect

  // The text as read: a text's own, a rich text's without its marks; empty for other kinds.
  QString plainText() const;
};

struct TReportPreparedPage {
  QString pageName;   // the template page it comes from
  QSizeF size;        // mm
  QMarginsF margins;  // mm, those it was laid out with
  std::vector<TReportItem> items;

  // Texts of the text and rich-text items in drawing order (rich texts as plain text).
  QStringList texts() const;
  // The items whose object name is the given one.
  std::vector<const TReportItem*> itemsNamed(const QString& name) const;
};

class TPreparedReport {
 public:
  std::vector<TReportPreparedPage> pages;

  int pageCount() const { return int(pages.size()); }
  bool isEmpty() const { return pages.empty(); }
  void clear() { pages.clear(); }
  // Appends the pages of another prepared report (a composite report); each keeps its own page numbers.
  void append(const TPreparedReport& other);
  // The width its layout needs right of the left margin (mm): the farthest right edge of any item.
  double layoutWidth() const;
};

// The smallest height between the top and bottom margins that a page setup may leave (mm): room for the
// page header and footer of the reports with their tallest band between.
constexpr double MinReportBodyHeightMm = 120.0;

// Paper and margins on which a report is laid out in place of its pages' own (the preview's page setup).
// Pages as tall as their content keep their own.
struct TReportPageSetup {
  QSizeF paperSize{A4WidthMm, A4HeightMm};  // mm, as laid out (landscape: wider than high)
  QMarginsF margins{DefaultReportMarginMm, DefaultReportMarginMm, DefaultReportMarginMm,
                    DefaultReportMarginMm};

  double bodyWidth() const { return paperSize.width() - margins.left() - margins.right(); }
  double bodyHeight() const { return paperSize.height() - margins.top() - margins.bottom(); }
  // Whether a report whose layout needs layoutWidth (TPreparedReport::layoutWidth) fits between the margins,
  // with at least MinReportBodyHeightMm between top and bottom margins.
  bool holds(double layoutWidth) const;
};

// Lays a report shown out again on the paper and margins of a page setup. False, with the reason in error,
// when it cannot.
using TReportRelayout =
    std::function<bool(const TReportPageSetup& setup, TPreparedReport& pages, QString& error)>;
class TReport;
// The relayout of a report that stays filled while its pages are shown: prepared again on the setup.
TReportRelayout ReportRelayout(TReport& report);
// The relayout through the routine that prepares the report shown again on a page setup (a report module that
// resets its state between layouts, a report that fits its contents to the page).
TReportRelayout ReportRelayout(std::function<TPreparedReport(const TReportPageSetup& setup)> prepareAgain);

// ---------------------------------------------------------------------------------------------------------
// Data sources

class TReportDataSource {
 public:
  explicit TReportDataSource(const QString& name) : FName(name) {}
  virtual ~TReportDataSource() = default;
  const QString& name() const { return FName; }

  virtual void first() = 0;
  virtual void next() = 0;
  virtual void prior() {}
  virtual bool eof() const = 0;
  // The current row's value of a field; an invalid QVariant when there is none.
  virtual QVariant value(const QString& field) const = 0;

 private:
  QString FName;
};

// Rows of a memory table (not owned), fields by name, in the table's current view order.
class TReportTableSource : public TReportDataSource {
 public:
  TReportTableSource(const QString& name, TMemTable* table) : TReportDataSource(name), FTable(table) {}
  void first() override;
  void next() override;
  void prior() override;
  bool eof() const override;
  QVariant value(const QString& field) const override;

 private:
  TMemTable* FTable;
};

// Rows supplied by callbacks (a missing callback does nothing, answers end of data, or no value).
struct TReportUserCallbacks {
  std::function<void()> first;
  std::function<void()> next;
  std::function<void()> prior;
  std::function<bool()> eof;
  std::function<QVariant(const QString&)> value;
};

class TReportUserSource : public TReportDataSource {
 public:
  TReportUserSource(const QString& name, TReportUserCallbacks callbacks)
      : TReportDataSource(name), FCallbacks(std::move(callbacks)) {}
  void first() override;
  void next() override;
  void prior() override;
  bool eof() const override;
  QVariant value(const QString& field) const override;

 private:
  TReportUserCallbacks FCallbacks;
};

// Rows 0..count-1 with their own cursor; count and values asked of callbacks at each use.
class TReportRowSource : public TReportDataSource {
 public:
  TReportRowSource(const QString& name, std::function<int()> count,
                   std::function<QVariant(int row, const QString& field)> value)
      : TReportDataSource(name), FCount(std::move(count)), FValue(std::move(value)) {}
  void first() override { FRow = 0; }
  void next() override { ++FRow; }
  void prior() override {
    if (FRow > 0) --FRow;
  }
  bool eof() const override { return !FCount || FRow >= FCount(); }
  QVariant value(const QString& field) const override;
  int row() const { return FRow; }

 private:
  std::function<int()> FCount;
  std::function<QVariant(int, const QString&)> FValue;
  int FRow = 0;
};

// Exactly one row of named values (case of the names ignored).
class TReportOneRowSource : public TReportDataSource {
 public:
  explicit TReportOneRowSource(const QString& name, const QVariantMap& values = {});
  void setValue(const QString& field, const QVariant& v);
  void first() override { FRow = 0; }
  void next() override { ++FRow; }
  void prior() override { FRow = 0; }
  bool eof() const override { return FRow > 0; }
  // The row's value, also once the cursor has passed it.
  QVariant value(const QString& field) const override;

 private:
  QVariantMap FValues;  // lower-case names
  int FRow = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Report model

class TReport;
class TReportBand;
class TReportLayout;

// What rules and print-time callbacks see while the report is laid out.
class TReportContext {
 public:
  explicit TReportContext(const TReportLayout* layout) : FLayout(layout) {}
  QVariant variable(const QString& name) const;
  bool flag(const QString& name) const { return ReportFlag(variable(name)); }
  // The current row's value of a source by name.
  QVariant value(const QString& source, const QString& field) const;
  // Sum of source.field over the records printed so far in the innermost data band that sums it.
  double sum(const QString& sourceDotField) const;
  // 1-based page number in the report, and in the template page being printed.
  int page() const;
  int pageInTemplate() const;
  // The caption with its substitutions made (page fields are filled in after layout).
  QString expand(const QString& text) const;

 private:
  const TReportLayout* FLayout;
};

using TReportRule = std::function<bool(const TReportContext&)>;

enum class TReportObjectKind { Text, RichText, Line, Rect, Picture, CheckBox };

class TReportObject : public TTranslatableReportView {
 public:
  TReportObject(TReportObjectKind kind, const QString& name, const QRectF& rect)
      : kind(kind), name(name), rect(rect) {}

  TReportObjectKind kind;
  QString name;
  QRectF rect;   // mm inside the band; x and width come from the columns when the object is bound to them
  QString text;  // caption; check box: the expression of its state, e.g. "[dfLayers.renovated]"
  QFont font;
  QColor color = Qt::black;
  QColor fill;
  int align = Qt::AlignLeft | Qt::AlignTop;
  bool wordWrap = true;
  bool stretch = false;  // grows downwards to hold its whole text; the objects under it move down as well
  // A one-line text too wide for its object is drawn smaller, down to ReportMinShrinkRatio of its size;
  // what still does not fit then wraps, and the object grows downwards. A wrapped text is drawn smaller
  // (as far) until its longest word fits the width.
  bool shrinkToFit = false;
  int frame = FrameNone;
  double lineWidth = 0.2;
  int decimals = -1;  // substituted numbers: digits after the decimal point; -1 the shortest form
  bool visible = true;
  TReportRule visibleRule;
  // Print-time change of this print's copy of the object (colour, weight, text of a row).
  std::function<void(TReportObject& copy, const TReportContext&)> beforePrint;
  // Picture: a fixed image, and/or a callback that draws the picture at print time. The painter draws into
  // a recorded vector picture; target is the object's area in the painter's units.
  QImage image;
  std::function<void(QPainter& painter, const QRectF& target, const TReportContext&)> draw;
  // Columns: the object spans firstColumn..lastColumn of the report's column set.
  QString columnSet, firstColumn, lastColumn;

  TReportObject& bindColumns(const QString& set, const QString& first, const QString& last = QString());

  QString ViewName() const override { return name; }
  TReportViewKind ViewKind() const override;
  QString ViewText() const override { return text; }
  void SetViewText(const QString& aText, bool isRTF) override;
};

enum class TReportBandKind { PageHeader, PageFooter, Title, Static, Summary, Data, Header, Footer, Child };

class TReportBand {
 public:
  TReportBand(TReportBandKind kind, const QString& name, double height)
      : kind(kind), name(name), height(height) {}

  TReportBandKind kind;
  QString name;
  double height;  // mm; the band grows to its stretched objects
  TReportRule visibleRule;
  // Called once the band is placed on its page (state that the page footer reads belongs here).
  std::function<void(const TReportContext&)> afterPrint;
  std::vector<std::unique_ptr<TReportObject>> objects;
  std::vector<std::unique_ptr<TReportBand>> children;  // printed right after the band, in order

  // Data bands
  TReportDataSource* source = nullptr;
  bool startNewPage = false;  // every record after the first starts a new page
  // A record with its children and details moves whole to a new page. Such a record is laid out again on
  // the new page, so its rules and callbacks run twice; state they keep must allow for that.
  bool keepTogether = false;
  // A footer never begins a page alone: when it does not fit under the last record, that record goes to the
  // new page with it. A band of the page with keepWithPrevious set does the same with the last record
  // printed before it (a grand total after its tables).
  bool keepWithPrevious = false;
  bool reprintHeader = true;  // the header is printed again at the top of each new page
  bool printIfEmpty = false;  // header and footer are printed even without records
  std::unique_ptr<TReportBand> header, footer;
  // Fields ("field" of the band's source or "source.field") summed over the band's records besides those its
  // footer shows; rules read running sums through TReportContext::sum.
  QStringList sums;
  std::vector<std::unique_ptr<TReportBand>> details;  // nested data bands, printed for each record

  TReportObject& addText(const QString& name, const QRectF& rect, const QString& text);
  TReportObject& addRichText(const QString& name, const QRectF& rect, const QString& html);
  TReportObject& addLine(const QString& name, const QLineF& line);
  TReportObject& addRect(const QString& name, const QRectF& rect);
  TReportObject& addPicture(const QString& name, const QRectF& rect);
  TReportObject& addCheckBox(const QString& name, const QRectF& rect, const QString& stateExpression);
  TReportObject* object(const QString& name) const;

  TReportBand& addChild(const QString& name, double height);
  TReportBand& addDetail(const QString& name, TReportDataSource* source, double height);
  TReportBand& addHeader(const QString& name, double height);
  TReportBand& addFooter(const QString& name, double height);
};

class TReportPage {
 public:
  explicit TReportPage(const QString& name) : name(name) {}

  QString name;
  QSizeF paperSize{A4WidthMm, A4HeightMm};
  bool endlessHeight = false;  // one page as tall as its content (a new page only where a band asks)
  QMarginsF margins{DefaultReportMarginMm, DefaultReportMarginMm, DefaultReportMarginMm,
                    DefaultReportMarginMm};
  TReportRule visibleRule;
  bool printIfEmpty = true;  // false: the page prints nothing when no band of its body printed

  std::unique_ptr<TReportBand> header;       // every page
  std::unique_ptr<TReportBand> firstHeader;  // in place of header on the first page, when visible
  std::unique_ptr<TReportBand> footer;       // bottom of every page; its rules are asked when the page ends
  std::vector<std::unique_ptr<TReportBand>> bands;  // the body, in order

  TReportBand& pageHeader(double height);
  TReportBand& firstPageHeader(double height);
  TReportBand& pageFooter(double height);
  // A band printed once (title, parameter blocks, summary), in body order.
  TReportBand& addBand(const QString& name, double height, TReportBandKind kind = TReportBandKind::Static);
  TReportBand& addData(const QString& name, TReportDataSource* source, double height);
};

// Columns of a table-like layout shared by the bands of a page. A hidden column gives its width to the
// column named to absorb it (when that one shows), and the columns right of it close up.
class TReportColumnSet {
 public:
  struct Column {
    QString name;
    double width = 0;
    QString absorbInto;
    bool visible = true;
    TReportRule visibleRule;
    // Resolved at preparation
    double x = 0, w = 0;
    bool shown = true;
  };
  TReportColumnSet(const QString& name, double left) : name(name), left(left) {}
  QString name;
  double left;
  std::vector<Column> columns;

  Column& addColumn(const QString& colName, double width, const QString& absorbInto = QString());
  Column* column(const QString& colName);
  void resolve(const TReportContext& ctx);
};

class TReport : public TTranslatableReport {
 public:
  explicit TReport(const QString& name);
  ~TReport() override;
  TReport(const TReport&) = delete;
  TReport& operator=(const TReport&) = delete;

  QString name;
  QLocale locale;
  QFont defaultFont;

  void setVariable(const QString& varName, const QVariant& value);
  QVariant variable(const QString& varName) const;
  void clearVariables() { FVariables.clear(); }

  TReportDataSource* addSource(std::unique_ptr<TReportDataSource> source);
  TReportDataSource* source(const QString& sourceName) const;

  TReportPage& addPage(const QString& pageName);
  TReportPage* page(const QString& pageName) const;
  const std::vector<std::unique_ptr<TReportPage>>& pages() const { return FPages; }

  TReportColumnSet& addColumnSet(const QString& setName, double left);
  TReportColumnSet* columnSet(const QString& setName) const;
  const std::vector<std::unique_ptr<TReportColumnSet>>& columnSets() const { return FColumnSets; }

  // The date and time that [DATE] and [TIME] show; the current time when not set.
  void setPrintTime(const QDateTime& when) { FPrintTime = when; }
  QDateTime printTime() const { return FPrintTime; }

  // Lays the report out. Rules and callbacks run in print order; data sources are walked from their first
  // row.
  TPreparedReport prepare();
  // The same on the paper and margins of a page setup (pages of fixed height only).
  TPreparedReport prepare(const TReportPageSetup& setup);

  // Every object of the report by name (the first found), or null.
  TReportObject* findObject(const QString& objName) const;

  QString ReportName() const override { return name; }
  QList<TTranslatableReportView*> ReportViews() override;

 private:
  QMap<QString, QVariant> FVariables;  // lower-case names
  std::vector<std::unique_ptr<TReportDataSource>> FSources;
  std::vector<std::unique_ptr<TReportPage>> FPages;
  std::vector<std::unique_ptr<TReportColumnSet>> FColumnSets;
  QDateTime FPrintTime;
};
