/*
 * Lays out report templates into finished pages of positioned items, measured in millimetres. The
 * first part builds templates: pages hold bands, bands hold objects, and object texts hold bracket
 * expressions. TReportLayout then serves one prepare call: run walks the page templates, printData
 * moves the data sources row by row, and printBand places each band at the running height and
 * breaks the page when a body band no longer fits. Expressions read whatever row a source stands
 * on at that moment, so the order of printing and moving matters. Page numbers are filled in at
 * the end, when the page count is known.
 */
#include "uReportEngine.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "uDisplayNumbers.h"
#include "uMemTable.h"
#include "uReportRichText.h"

namespace {

// Page fields hold these marks during layout and get their numbers once the page count is known. Values
// substituted into captions lose any such mark, so a value never turns into a page field.
constexpr QChar PageNumberMark(0xE000);
// Both marks lie in Unicode's private use area, where no standard character is assigned.
constexpr QChar PageCountMark(0xE001);
// Width reserved for a page number while a caption is measured.
const QString PageNumberWidthSample = QStringLiteral("999");
// A text shrunk to fit takes a little under the exact ratio, so that rounding of the glyph advances keeps it
// inside.
constexpr double ShrinkMargin = 0.98;

QString StripMarks(QString s) {
  s.remove(PageNumberMark);
  s.remove(PageCountMark);
  return s;
}

// Applied to values put into rich text, so that a "<" or "&" in the data shows as a character and
// is not read as markup.
QString HtmlEscape(const QString& s) {
  return s.toHtmlEscaped();
}

}  // namespace

// The font for measuring, sized in pixels at the reference resolution so that line breaks do not
// depend on the output device. A font set in pixels reports no point size and takes the default
// font's. The size is at least 1 because Qt does not accept a pixel size of 0.
QFont ReportRefFont(const QFont& font) {
  QFont f(font);
  const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : QFont().pointSizeF();
  f.setPixelSize(std::max(1, int(std::lround(pt * ReportRefDpi / PointsPerInch))));
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

// Numbers count as true when not zero. Texts are trimmed and are true for "true" in any case or
// for a number other than zero, so " TRUE " and "-1" are true, while "0", "unknown" and the empty
// text are false. Invalid and null values are false.
bool ReportFlag(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return false;
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble() != 0;
    default:
      break;
  }
  const QString s = value.toString().trimmed();
  if (s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
  bool ok = false;
  const double d = s.toDouble(&ok);
  return ok && d != 0;
}

// ---------------------------------------------------------------------------------------------------------
// Display list

QString TReportItem::plainText() const {
  // Rich text is kept as HTML and has to be parsed for this on each call. Lines, boxes, pictures
  // and check boxes give an empty text.
  if (kind == TReportItemKind::Text) return text;
  if (kind != TReportItemKind::RichText) return {};
  QTextDocument doc;
  doc.setHtml(text);
  return doc.toPlainText();
}

QStringList TReportPreparedPage::texts() const {
  QStringList out;
  for (const TReportItem& it : items)
    if (it.kind == TReportItemKind::Text || it.kind == TReportItemKind::RichText) out << it.plainText();
  return out;
}

// The pointers lead into this page's items and become invalid when items are added or removed.
std::vector<const TReportItem*> TReportPreparedPage::itemsNamed(const QString& name) const {
  std::vector<const TReportItem*> out;
  for (const TReportItem& it : items)
    if (it.objectName == name) out.push_back(&it);
  return out;
}

// Page numbers were already written when each report was prepared, so the appended pages keep
// their own numbering and totals.
void TPreparedReport::append(const TPreparedReport& other) {
  pages.insert(pages.end(), other.pages.begin(), other.pages.end());
}

// ---------------------------------------------------------------------------------------------------------
// Data sources

void TReportTableSource::first() {
  // The layout moves the table's own cursor, and printData does not put it back afterwards.
  if (FTable) FTable->first();
}
void TReportTableSource::next() {
  if (FTable) FTable->next();
}
void TReportTableSource::prior() {
  if (FTable) FTable->prior();
}
// A missing or closed table counts as being at its end, so that a data band on it prints no
// records.
bool TReportTableSource::eof() const {
  return !FTable || !FTable->isActive() || FTable->eof();
}
QVariant TReportTableSource::value(const QString& field) const {
  // An unknown field or an empty table gives an invalid value, which prints as nothing.
  if (!FTable || !FTable->isActive() || FTable->isEmpty()) return {};
  const int idx = FTable->fieldIndex(field);
  return idx < 0 ? QVariant() : FTable->value(idx);
}

void TReportUserSource::first() {
  if (FCallbacks.first) FCallbacks.first();
}
void TReportUserSource::next() {
  if (FCallbacks.next) FCallbacks.next();
}
void TReportUserSource::prior() {
  if (FCallbacks.prior) FCallbacks.prior();
}
bool TReportUserSource::eof() const {
  // Without an eof callback the source counts as empty; otherwise a layout loop over it would have
  // no end condition.
  return !FCallbacks.eof || FCallbacks.eof();
}
QVariant TReportUserSource::value(const QString& field) const {
  return FCallbacks.value ? FCallbacks.value(field) : QVariant();
}

QVariant TReportRowSource::value(const QString& field) const {
  // The row callback is called just for an existing row, so it gets no index before the first call
  // of first or past the end.
  if (eof() || FRow < 0 || !FValue) return {};
  return FValue(FRow, field);
}

TReportOneRowSource::TReportOneRowSource(const QString& name, const QVariantMap& values)
    : TReportDataSource(name) {
  for (auto it = values.begin(); it != values.end(); ++it) setValue(it.key(), it.value());
}
void TReportOneRowSource::setValue(const QString& field, const QVariant& v) {
  // Field names are kept in lower case and looked up the same way. A later value for a name that
  // differs only in case replaces the earlier one.
  FValues.insert(field.toLower(), v);
}
QVariant TReportOneRowSource::value(const QString& field) const {
  return FValues.value(field.toLower());
}

// ---------------------------------------------------------------------------------------------------------
// Objects, bands, pages

TReportObject& TReportObject::bindColumns(const QString& set, const QString& first, const QString& last) {
  // Stores names only; the columns are looked up at layout time, so the set may be created later.
  // An empty last column binds the object to the first one alone.
  columnSet = set;
  firstColumn = first;
  lastColumn = last.isEmpty() ? first : last;
  return *this;
}

TReportViewKind TReportObject::ViewKind() const {
  // Rich texts are kept as HTML, so the translation treats them as captions (and marks no HTML as RTF).
  return kind == TReportObjectKind::Text || kind == TReportObjectKind::RichText ? TReportViewKind::Memo
                                                                                : TReportViewKind::Other;
}

void TReportObject::SetViewText(const QString& aText, bool) {
  // A translation kept as RTF becomes the HTML of a rich text, or the plain text of a caption.
  if (!IsRtfText(aText)) {
    text = aText;
  } else if (kind == TReportObjectKind::RichText) {
    text = RtfToHtml(aText);
  } else {
    // The way through HTML drops the RTF formatting, since a plain caption would print any markup
    // as text.
    QTextDocument doc;
    doc.setHtml(RtfToHtml(aText));
    text = doc.toPlainText();
  }
}

namespace {
// Objects are held by pointer, so the reference returned stays valid while more are added. The
// order of adding matters: it is the print order, and during layout an object is pushed down just
// by those added before it.
TReportObject& AddObject(TReportBand& band, TReportObjectKind kind, const QString& name, const QRectF& rect,
                         const QString& text) {
  band.objects.push_back(std::make_unique<TReportObject>(kind, name, rect));
  band.objects.back()->text = text;
  return *band.objects.back();
}
}  // namespace

TReportObject& TReportBand::addText(const QString& n, const QRectF& r, const QString& t) {
  return AddObject(*this, TReportObjectKind::Text, n, r, t);
}
TReportObject& TReportBand::addRichText(const QString& n, const QRectF& r, const QString& html) {
  return AddObject(*this, TReportObjectKind::RichText, n, r, html);
}
TReportObject& TReportBand::addLine(const QString& n, const QLineF& l) {
  // The rectangle is made from the two end points without being normalized, so a line that runs
  // upwards or to the left has a negative height or width and keeps its direction.
  return AddObject(*this, TReportObjectKind::Line, n, QRectF(l.p1(), l.p2()), QString());
}
TReportObject& TReportBand::addRect(const QString& n, const QRectF& r) {
  return AddObject(*this, TReportObjectKind::Rect, n, r, QString());
}
TReportObject& TReportBand::addPicture(const QString& n, const QRectF& r) {
  return AddObject(*this, TReportObjectKind::Picture, n, r, QString());
}
TReportObject& TReportBand::addCheckBox(const QString& n, const QRectF& r, const QString& stateExpression) {
  // The text of a check box is its state expression, expanded at layout and then read by
  // ReportFlag.
  return AddObject(*this, TReportObjectKind::CheckBox, n, r, stateExpression);
}
TReportObject* TReportBand::object(const QString& n) const {
  // Searches this band's own objects, not those of its children, and compares the case of the
  // name.
  for (const auto& o : objects)
    if (o->name == n) return o.get();
  return nullptr;
}

TReportBand& TReportBand::addChild(const QString& n, double h) {
  // Children follow their band as separate bands, so a page break may fall between them unless the
  // record is kept together.
  children.push_back(std::make_unique<TReportBand>(TReportBandKind::Child, n, h));
  return *children.back();
}
TReportBand& TReportBand::addDetail(const QString& n, TReportDataSource* src, double h) {
  details.push_back(std::make_unique<TReportBand>(TReportBandKind::Data, n, h));
  // The band refers to the source without owning it. The detail runs through the whole source once
  // for each record of this band.
  details.back()->source = src;
  return *details.back();
}
TReportBand& TReportBand::addHeader(const QString& n, double h) {
  // A second call replaces the earlier header and destroys it, so references to the old one must
  // not be used any more.
  header = std::make_unique<TReportBand>(TReportBandKind::Header, n, h);
  return *header;
}
TReportBand& TReportBand::addFooter(const QString& n, double h) {
  footer = std::make_unique<TReportBand>(TReportBandKind::Footer, n, h);
  return *footer;
}

TReportBand& TReportPage::pageHeader(double h) {
  header = std::make_unique<TReportBand>(TReportBandKind::PageHeader, name + QStringLiteral("Header"), h);
  return *header;
}
TReportBand& TReportPage::firstPageHeader(double h) {
  // Takes the place of the normal header on the first page of the template. When its rule hides
  // it, the normal header is printed there instead.
  firstHeader =
      std::make_unique<TReportBand>(TReportBandKind::PageHeader, name + QStringLiteral("FirstHeader"), h);
  return *firstHeader;
}
TReportBand& TReportPage::pageFooter(double h) {
  footer = std::make_unique<TReportBand>(TReportBandKind::PageFooter, name + QStringLiteral("Footer"), h);
  return *footer;
}
TReportBand& TReportPage::addBand(const QString& n, double h, TReportBandKind kind) {
  bands.push_back(std::make_unique<TReportBand>(kind, n, h));
  return *bands.back();
}
TReportBand& TReportPage::addData(const QString& n, TReportDataSource* src, double h) {
  bands.push_back(std::make_unique<TReportBand>(TReportBandKind::Data, n, h));
  bands.back()->source = src;
  return *bands.back();
}

TReportColumnSet::Column& TReportColumnSet::addColumn(const QString& colName, double width,
                                                      const QString& absorbInto) {
  Column c;
  c.name = colName;
  c.width = width;
  c.absorbInto = absorbInto;
  columns.push_back(c);
  return columns.back();
}

TReportColumnSet::Column* TReportColumnSet::column(const QString& colName) {
  for (Column& c : columns)
    if (c.name.compare(colName, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

// Works out which columns show and where they lie. With widths 40, 12 and 19, hiding the second
// and letting the first absorb it gives widths 52, 0 and 19, and the third still starts 52 after
// the left edge. A hidden column that names no absorber lets the following ones move left. Widths
// are reset first, so repeated calls do not add up.
void TReportColumnSet::resolve(const TReportContext& ctx) {
  for (Column& c : columns) {
    c.shown = c.visible && (!c.visibleRule || c.visibleRule(ctx));
    c.w = c.shown ? c.width : 0;
  }
  // Needs a pass of its own because the visibility of later columns must be known before a width
  // is handed on.
  for (Column& c : columns) {
    if (c.shown || c.absorbInto.isEmpty()) continue;
    // Follow the chain to the first shown column that takes the width.
    Column* target = column(c.absorbInto);
    // The guard ends the search when hidden columns name each other in a circle. The width is then
    // given to no column.
    for (int guard = 0; target && !target->shown && guard < int(columns.size()); ++guard)
      target = target->absorbInto.isEmpty() ? nullptr : column(target->absorbInto);
    if (target && target->shown) target->w += c.width;
  }
  double x = left;
  for (Column& c : columns) {
    // A hidden column gets a position too, with width 0, so a span that begins or ends on it can
    // still be computed.
    c.x = x;
    x += c.w;
  }
}

TReport::TReport(const QString& aName) : name(aName) {}
TReport::~TReport() = default;

void TReport::setVariable(const QString& varName, const QVariant& value) {
  // Names ignore case. A variable holding an invalid value is treated by expand as if it were not
  // set.
  FVariables.insert(varName.toLower(), value);
}
QVariant TReport::variable(const QString& varName) const {
  return FVariables.value(varName.toLower());
}

// The report takes ownership. The pointer returned stays valid as more sources are added, because
// the sources are held by pointer.
TReportDataSource* TReport::addSource(std::unique_ptr<TReportDataSource> src) {
  FSources.push_back(std::move(src));
  return FSources.back().get();
}
TReportDataSource* TReport::source(const QString& n) const {
  for (const auto& s : FSources)
    if (s->name().compare(n, Qt::CaseInsensitive) == 0) return s.get();
  return nullptr;
}

TReportPage& TReport::addPage(const QString& n) {
  FPages.push_back(std::make_unique<TReportPage>(n));
  return *FPages.back();
}
TReportPage* TReport::page(const QString& n) const {
  for (const auto& p : FPages)
    if (p->name == n) return p.get();
  return nullptr;
}

TReportColumnSet& TReport::addColumnSet(const QString& n, double left) {
  FColumnSets.push_back(std::make_unique<TReportColumnSet>(n, left));
  return *FColumnSets.back();
}
TReportColumnSet* TReport::columnSet(const QString& n) const {
  for (const auto& s : FColumnSets)
    if (s->name.compare(n, Qt::CaseInsensitive) == 0) return s.get();
  return nullptr;
}

namespace {
// Collects a band before its parts, in the order header, children, details, footer. A null band is
// skipped, so optional parts need no check by the caller.
void CollectBands(const TReportBand* b, std::vector<const TReportBand*>& out) {
  if (!b) return;
  out.push_back(b);
  CollectBands(b->header.get(), out);
  for (const auto& c : b->children) CollectBands(c.get(), out);
  for (const auto& d : b->details) CollectBands(d.get(), out);
  CollectBands(b->footer.get(), out);
}
std::vector<const TReportBand*> AllBands(const TReportPage& p) {
  std::vector<const TReportBand*> out;
  CollectBands(p.header.get(), out);
  CollectBands(p.firstHeader.get(), out);
  for (const auto& b : p.bands) CollectBands(b.get(), out);
  CollectBands(p.footer.get(), out);
  return out;
}
}  // namespace

// When several objects share a name, the first in page and band order is returned.
TReportObject* TReport::findObject(const QString& objName) const {
  for (const auto& p : FPages)
    for (const TReportBand* b : AllBands(*p))
      if (TReportObject* o = b->object(objName)) return o;
  return nullptr;
}

// Hands out the template objects themselves, so a text set through this list shows in later calls
// of prepare.
QList<TTranslatableReportView*> TReport::ReportViews() {
  QList<TTranslatableReportView*> out;
  for (const auto& p : FPages)
    for (const TReportBand* b : AllBands(*p))
      for (const auto& o : b->objects) out << o.get();
  return out;
}

// ---------------------------------------------------------------------------------------------------------
// Layout

class TReportLayout {
 public:
  // The context points back to this layout, so rules and callbacks can ask it for values while it
  // runs. A null setup means the paper and margins of the template pages.
  TReportLayout(TReport& report, const TReportPageSetup* setup)
      : FReport(report), FCtx(this), FSetup(setup) {}

  TPreparedReport run();

  // Context queries
  QVariant variable(const QString& n) const { return FReport.variable(n); }
  QVariant value(const QString& src, const QString& field) const {
    const TReportDataSource* s = FReport.source(src);
    return s ? s->value(field) : QVariant();
  }
  double sum(const QString& key) const;
  int page() const { return int(FOut.pages.size()); }
  // Counts from 1 on the first page of the current template, as the page being filled is already
  // in the list.
  int pageInTemplate() const { return int(FOut.pages.size()) - FTemplateFirstPage; }
  QString expand(const QString& text, bool html, int decimals) const;

 private:
  // One data band whose records are being printed. The stack holds the outermost band first.
  struct Active {
    const TReportBand* band;
    QMap<QString, double> sums;  // lower-case "source.field"
    bool headerPrinted = false;
  };
  // What is needed to undo printing. Sizes are enough for pages and items because printing just
  // appends to them; the sums are copied with the stack.
  struct Snapshot {
    size_t pageCount;
    size_t itemCount;
    double y;
    bool body;
    std::vector<Active> stack;
  };

  bool visible(const TReportBand& b) const { return !b.visibleRule || b.visibleRule(FCtx); }
  // The paper and margins of the page being laid out: the page setup's for a page of fixed height.
  QSizeF paperSize() const { return FSetup && !FPage->endlessHeight ? FSetup->paperSize : FPage->paperSize; }
  QMarginsF margins() const { return FSetup && !FPage->endlessHeight ? FSetup->margins : FPage->margins; }
  double bodyBottom() const;
  void startPage();
  void finishPage();
  void newPage();
  void printBand(const TReportBand& band, bool isBody);
  void printBandTree(const TReportBand& band, bool isBody);
  void printData(const TReportBand& band);
  void printRecord(const TReportBand& band);
  void printKeptWithLastRecord(const TReportBand& tree, const TReportBand* recordBand);
  void emitObject(const TReportObject& obj, double top, std::vector<TReportItem>& items, double& bottom);
  QString valueText(const QVariant& v, int decimals) const;
  Snapshot snapshot() const;
  void restore(const Snapshot& s);
  void collectSums(const TReportBand& band, Active& a) const;
  QRectF objectRect(const TReportObject& obj) const;

  TReport& FReport;
  TReportContext FCtx;
  const TReportPageSetup* FSetup;
  TPreparedReport FOut;
  const TReportPage* FPage = nullptr;
  int FTemplateFirstPage = 0;
  // Top of the next band, measured from the upper edge of the paper.
  double FY = 0;
  bool FBody = false;  // the current page holds body bands
  // Whether this template has printed a body band on any page; run uses it to drop an empty
  // template.
  bool FTemplateBody = false;
  std::vector<Active> FStack;
  // Where the last record of a data band began, and the band: a footer, or a band kept with what precedes
  // it, takes that record along to a new page rather than standing alone at its top.
  struct RecordStart {
    size_t pageCount;
    size_t itemCount;
    double y;
    bool body;
  };
  // Empty after a record that ran over a page break, since such a record cannot be moved as a
  // whole.
  std::optional<RecordStart> FLastRecord;
  const TReportBand* FLastRecordBand = nullptr;
  QString FDate, FTime;
  // The objects of the band being printed so far: their place as designed and how far they push the
  // objects under them (their own shift plus what they grew).
  struct Push {
    QRectF designed;
    double push;
  };
  std::vector<Push> FPushes;
};

double TReportLayout::sum(const QString& key) const {
  // Looks from the innermost band outwards, so a field summed in nested groups gives the inner
  // group's total. A key that no active band collects gives 0.
  const QString k = key.toLower();
  for (auto it = FStack.rbegin(); it != FStack.rend(); ++it) {
    auto f = it->sums.find(k);
    if (f != it->sums.end()) return f.value();
  }
  return 0;
}

QString TReportLayout::valueText(const QVariant& v, int decimals) const {
  if (!v.isValid() || v.isNull()) return QString();
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      // With 2 decimals, 2.5 prints as "2,50" in a locale with a decimal comma, and with a
      // negative count as "2,5". Integers and texts are not affected by the decimals.
      return decimals >= 0 ? FReport.locale.toString(v.toDouble(), 'f', decimals)
                           : FReport.locale.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
      // Digits rather than words, so that ReportFlag can read the expanded text of a check box
      // back.
      return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
      return FReport.locale.toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
      return FReport.locale.toString(v.toDateTime(), QLocale::ShortFormat);
    default:
      return v.toString();
  }
}

// Replaces bracket tokens in one pass from left to right. Inserted values are not scanned again,
// so a value containing "[DATE]" prints just like that. A token that cannot be resolved is copied
// with its brackets.
QString TReportLayout::expand(const QString& text, bool html, int decimals) const {
  QString out;
  out.reserve(text.size());
  int i = 0;
  const int n = int(text.size());
  while (i < n) {
    const QChar c = text.at(i);
    if (c != u'[') {
      if (c != PageNumberMark && c != PageCountMark) out += c;
      ++i;
      continue;
    }
    const int close = int(text.indexOf(u']', i + 1));
    // Without a closing bracket there is no token, and the rest of the text is kept as it stands.
    if (close < 0) {
      out += QStringView(text).mid(i);
      break;
    }
    const QString token = text.mid(i + 1, close - i - 1).trimmed();
    const QString upper = token.toUpper();
    bool found = true;
    QString repl;
    if (upper == QLatin1String("PAGE#")) {
      // Inserts a mark in place of the number, because the band may still move to another page and
      // the total is not known yet.
      repl = PageNumberMark;
    } else if (upper == QLatin1String("TOTALPAGES#")) {
      repl = PageCountMark;
    } else if (upper == QLatin1String("DATE")) {
      repl = FDate;
    } else if (upper == QLatin1String("TIME")) {
      repl = FTime;
    } else if (upper.startsWith(QLatin1String("SUM(")) && upper.endsWith(u')')) {
      // Cuts off "SUM(" and the closing bracket: "SUM(src.ubp)" has 12 characters, so 7 are taken
      // from position 4, which gives "src.ubp". A key without a dot gets the source of the
      // innermost active band.
      QString key = token.mid(4, token.size() - 5).trimmed();
      key.remove(u'"');
      if (!key.contains(u'.') && !FStack.empty() && FStack.back().band->source)
        key = FStack.back().band->source->name() + u'.' + key;
      repl = StripMarks(valueText(sum(key), decimals));
      if (html) repl = HtmlEscape(repl);
    } else {
      const int dot = int(token.indexOf(u'.'));
      QVariant v;
      // A token is tried as source.field first. If there is no such source, the whole token is
      // looked up as a variable, so variable names may contain dots. An unknown field of a known
      // source prints as nothing, unlike an unknown name.
      if (dot > 0 && FReport.source(token.left(dot))) {
        QString field = token.mid(dot + 1).trimmed();
        if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
          field = field.mid(1, field.size() - 2);
        v = value(token.left(dot), field);
      } else if (FReport.variable(token).isValid()) {
        v = FReport.variable(token);
      } else {
        found = false;
      }
      if (found) {
        repl = StripMarks(valueText(v, decimals));
        if (html) repl = HtmlEscape(repl);
      }
    }
    if (found) {
      out += repl;
    } else {
      out += QStringView(text).mid(i, close - i + 1);
    }
    i = close + 1;
  }
  return out;
}

// For a bound object the left edge and width come from the columns, while top and height stay as
// designed. Hidden columns inside the span add no width. If the set or a column is not found, the
// designed rectangle is used.
QRectF TReportLayout::objectRect(const TReportObject& obj) const {
  QRectF r = obj.rect;
  if (obj.columnSet.isEmpty()) return r;
  TReportColumnSet* set = FReport.columnSet(obj.columnSet);
  if (!set) return r;
  const TReportColumnSet::Column* a = set->column(obj.firstColumn);
  const TReportColumnSet::Column* b = set->column(obj.lastColumn);
  if (!a || !b) return r;
  r.setLeft(a->x);
  r.setWidth(std::max(0.0, b->x + b->w - a->x));
  return r;
}

double TReportLayout::bodyBottom() const {
  if (FPage->endlessHeight) return std::numeric_limits<double>::max();
  // Room for the footer is reserved by its designed height, also when its rule hides it.
  const double footer = FPage->footer ? FPage->footer->height : 0;
  return paperSize().height() - margins().bottom() - footer;
}

void TReportLayout::startPage() {
  TReportPreparedPage pg;
  pg.pageName = FPage->name;
  pg.size = paperSize();
  pg.margins = margins();
  // The page is added before its headers are printed, because printBand appends to the last page
  // and the page counts depend on it.
  FOut.pages.push_back(std::move(pg));
  FY = margins().top();
  FBody = false;
  const bool first = pageInTemplate() == 1;
  if (first && FPage->firstHeader && visible(*FPage->firstHeader))
    printBandTree(*FPage->firstHeader, false);
  else if (FPage->header)
    printBandTree(*FPage->header, false);
  // Repeats the headers of the open data bands, outermost first. They are printed as non-body
  // bands: they cannot cause another page break here, and a page holding nothing but headers still
  // counts as empty.
  for (Active& a : FStack)
    if (a.headerPrinted && a.band->header && a.band->reprintHeader) printBandTree(*a.band->header, false);
}

void TReportLayout::finishPage() {
  // A page of endless height gets its real height now, from the content, the footer and the bottom
  // margin.
  if (FPage->endlessHeight) {
    const double footer = FPage->footer ? FPage->footer->height : 0;
    FOut.pages.back().size.setHeight(FY + footer + margins().bottom());
  }
  if (FPage->footer && visible(*FPage->footer)) {
    FY = FPage->endlessHeight ? FY : bodyBottom();
    printBand(*FPage->footer, false);
  }
}

void TReportLayout::newPage() {
  finishPage();
  startPage();
}

// Turns one object into an item with coordinates relative to the band's top. It may leave nothing
// behind when a rule, beforePrint or hidden columns suppress the object, and such an object pushes
// no others. The parameter bottom collects the lowest edge, from which printBand gets the band
// height.
void TReportLayout::emitObject(const TReportObject& src, double top, std::vector<TReportItem>& items,
                               double& bottom) {
  if (!src.visible || (src.visibleRule && !src.visibleRule(FCtx))) return;
  // beforePrint changes this copy, so the template looks the same for the next record.
  TReportObject obj = src;  // this print's copy
  if (obj.beforePrint) obj.beforePrint(obj, FCtx);
  if (!obj.visible) return;
  if (!obj.columnSet.isEmpty()) {
    TReportColumnSet* set = FReport.columnSet(obj.columnSet);
    const TReportColumnSet::Column* a = set ? set->column(obj.firstColumn) : nullptr;
    const TReportColumnSet::Column* b = set ? set->column(obj.lastColumn) : nullptr;
    if (a && b && (b->x + b->w - a->x) <= 0) return;  // all its columns are hidden
  }
  QRectF r = objectRect(obj);
  // Kept from before any growth, because later objects compare their designed places with it.
  const QRectF designed = r;
  // An object moves down by what the objects above it, across its width, grew.
  double shift = 0;
  // A text designed from 0 to 4.5 that grows to 9 pushes an object below it down by 4.5, but not
  // one beside it. The largest push counts and not the sum, since a push already contains the
  // shift of the object that caused it. The small tolerance lets edges that touch count as below.
  for (const Push& p : FPushes)
    if (p.designed.bottom() <= designed.top() + 1e-6 && p.designed.left() < designed.right() &&
        designed.left() < p.designed.right())
      shift = std::max(shift, p.push);
  const double left = margins().left();
  TReportItem it;
  it.objectName = obj.name;
  it.font = obj.font;
  it.color = obj.color;
  it.fill = obj.fill;
  it.align = obj.align;
  it.wordWrap = obj.wordWrap;
  it.frame = obj.frame;
  it.lineWidth = obj.lineWidth;
  switch (obj.kind) {
    case TReportObjectKind::Text: {
      it.kind = TReportItemKind::Text;
      it.text = expand(obj.text, false, obj.decimals);
      QString sample = it.text;
      // The marks have no useful width of their own, so sample digits stand in for them while
      // measuring. The item keeps the marks.
      sample.replace(PageNumberMark, PageNumberWidthSample);
      sample.replace(PageCountMark, PageNumberWidthSample);
      bool stretch = obj.stretch;
      if (obj.shrinkToFit && obj.wordWrap) {
        // A wrapped text shrinks until its longest word fits its width.
        const QFontMetricsF fm(ReportRefFont(it.font));
        double widest = 0;
        for (const QString& word :
             sample.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
          widest = std::max(widest, fm.horizontalAdvance(word));
        const double room = r.width() * ReportRefDotsPerMm;
        // If the room is 80 and the longest word 100 units wide, the font is scaled by 0.8 * 0.98
        // = 0.784, unless the smallest allowed ratio is larger.
        if (widest > room && room > 0)
          it.font.setPointSizeF(it.font.pointSizeF() *
                                std::max(ReportMinShrinkRatio, room / widest * ShrinkMargin));
      } else if (obj.shrinkToFit && !sample.contains(u'\n')) {
        const double room = r.width() * ReportRefDotsPerMm;
        const double wide = QFontMetricsF(ReportRefFont(it.font)).horizontalAdvance(sample);
        if (wide > room && wide > 0) {
          const double ratio = std::max(ReportMinShrinkRatio, room / wide * ShrinkMargin);
          it.font.setPointSizeF(it.font.pointSizeF() * ratio);
          // At the smallest ratio the text may still be too wide for one line, so it is wrapped
          // and its height may grow.
          if (ratio <= ReportMinShrinkRatio) {
            it.wordWrap = true;
            stretch = true;
          }
        }
      }
      if (stretch) {
        const QFontMetricsF fm(ReportRefFont(it.font));
        const int flags = obj.align | (it.wordWrap ? Qt::TextWordWrap : 0);
        // Measures with the font as shrunk above. An empty text is measured as one blank, which
        // gives it the height of a line. The designed height is a minimum.
        const QRectF br = fm.boundingRect(QRectF(0, 0, r.width() * ReportRefDotsPerMm, 1e7), flags,
                                          sample.isEmpty() ? " " : sample);
        r.setHeight(std::max(r.height(), br.height() / ReportRefDotsPerMm));
      }
      break;
    }
    case TReportObjectKind::RichText: {
      it.kind = TReportItemKind::RichText;
      it.text = expand(obj.text, true, obj.decimals);
      if (obj.stretch) {
        QTextDocument doc;
        // QTextDocument has a margin of its own by default, which would make the text narrower and
        // higher than its box.
        doc.setDocumentMargin(0);
        doc.setDefaultFont(ReportRefFont(obj.font));
        doc.setHtml(it.text);
        doc.setTextWidth(r.width() * ReportRefDotsPerMm);
        r.setHeight(std::max(r.height(), doc.size().height() / ReportRefDotsPerMm));
      }
      break;
    }
    case TReportObjectKind::Line:
      it.kind = TReportItemKind::Line;
      break;
    case TReportObjectKind::Rect:
      it.kind = TReportItemKind::Rect;
      break;
    case TReportObjectKind::CheckBox:
      it.kind = TReportItemKind::CheckBox;
      // Expanded as plain text, so that no HTML escapes reach the flag test.
      it.checked = ReportFlag(expand(obj.text, false, -1));
      break;
    case TReportObjectKind::Picture: {
      it.kind = TReportItemKind::Picture;
      it.image = obj.image;
      // The callback runs during layout, while the sources still stand on the right row, and its
      // drawing is recorded. The units per millimetre go along with the item so that it can be
      // scaled when replayed.
      if (obj.draw) {
        QPicture pic;
        it.pictureUnitsPerMm = pic.logicalDpiX() / MillimetresPerInch;
        const QRectF target(0, 0, r.width() * it.pictureUnitsPerMm, r.height() * it.pictureUnitsPerMm);
        QPainter p(&pic);
        p.setClipRect(target);
        obj.draw(p, target, FCtx);
        // Recording must be ended before the picture is copied, as the painter completes the data
        // at that point.
        p.end();
        it.picture = pic;
      }
      break;
    }
  }
  // Passes on the object's own shift plus what it grew. It has to be stored before the rectangle
  // is moved to its place on the page.
  FPushes.push_back({designed, shift + r.height() - designed.height()});
  r.translate(left, top + shift);
  it.rect = r;
  bottom = std::max(bottom, r.bottom());
  items.push_back(std::move(it));
}

// Lays the band out at height 0 first, because its real height is known only after texts have
// grown, and then decides on which page it goes. The items stay in a local list, so a page break
// in between, which prints headers of its own, does not disturb them.
void TReportLayout::printBand(const TReportBand& band, bool isBody) {
  std::vector<TReportItem> items;
  items.reserve(band.objects.size());
  double bottom = 0;
  FPushes.clear();
  for (const auto& o : band.objects) emitObject(*o, 0, items, bottom);
  const double h = std::max(band.height, bottom);
  // The break requires a body band on the current page. A band higher than a page is therefore
  // printed on an empty one instead of causing page breaks without end.
  if (isBody && FY + h > bodyBottom() + 1e-9 && FBody) {
    newPage();
  }
  for (TReportItem& it : items) {
    it.rect.translate(0, FY);
    FOut.pages.back().items.push_back(std::move(it));
  }
  FY += h;
  // Callbacks of a band may run twice for one record, because printData prints a record again when
  // it has to move to a new page.
  if (band.afterPrint) band.afterPrint(FCtx);
  if (isBody) {
    FBody = true;
    FTemplateBody = true;
  }
}

void TReportLayout::printBandTree(const TReportBand& band, bool isBody) {
  // A hidden band hides its children as well.
  if (!visible(band)) return;
  printBand(band, isBody);
  for (const auto& c : band.children) printBandTree(*c, isBody);
}

// Finds out which fields to add up for this band and starts them at 0. Keys come from the band's
// own list and from "[SUM(" tokens in the objects of its footer. Sums that are used elsewhere must
// be in the list, or they read as 0.
void TReportLayout::collectSums(const TReportBand& band, Active& a) const {
  for (QString key : band.sums) {
    if (!key.contains(u'.') && band.source) key = band.source->name() + u'.' + key;
    a.sums.insert(key.toLower(), 0.0);
  }
  if (!band.footer) return;
  for (const auto& o : band.footer->objects) {
    int from = 0;
    while (true) {
      const int at = int(o->text.indexOf(QLatin1String("[SUM("), from, Qt::CaseInsensitive));
      if (at < 0) break;
      const int end = int(o->text.indexOf(u')', at));
      if (end < 0) break;
      // In "[SUM(ubp)]" the closing parenthesis is at 8, so 8 - 0 - 5 = 3 characters from position
      // 5 give "ubp". With a source named "inv" the key becomes "inv.ubp", in the same form that
      // expand looks up.
      QString key = o->text.mid(at + 5, end - at - 5).trimmed();
      key.remove(u'"');
      if (!key.contains(u'.') && band.source) key = band.source->name() + u'.' + key;
      a.sums.insert(key.toLower(), 0.0);
      from = end;
    }
  }
}

TReportLayout::Snapshot TReportLayout::snapshot() const {
  return Snapshot{FOut.pages.size(), FOut.pages.back().items.size(), FY, FBody, FStack};
}

// Also removes the page footer that finishPage had added to the old page, since it lies beyond the
// stored item count.
void TReportLayout::restore(const Snapshot& s) {
  FOut.pages.resize(s.pageCount);
  FOut.pages.back().items.resize(s.itemCount);
  FY = s.y;
  FBody = s.body;
  FStack = s.stack;
}

void TReportLayout::printRecord(const TReportBand& band) {
  // Add this record's values to every active band that sums a field of its source.
  const QString prefix = band.source->name().toLower() + u'.';
  // The sums are updated before the band prints, so a running sum shown in the record includes it.
  // Outer bands may sum a field of an inner source: groups of 3 + 4 and 5 give inner totals of 7
  // and 5 and an outer total of 12.
  for (Active& a : FStack)
    for (auto it = a.sums.begin(); it != a.sums.end(); ++it)
      if (it.key().startsWith(prefix)) {
        bool ok = false;
        const double v = band.source->value(it.key().mid(prefix.size())).toDouble(&ok);
        // Values that do not convert to a number are left out of the sum.
        if (ok) it.value() += v;
      }
  printBand(band, true);
  for (const auto& c : band.children) printBandTree(*c, true);
  for (const auto& d : band.details) printData(*d);
}

// Runs through a source and prints its header, records and footer. The band's rule is checked once
// here, not for each record. An empty source prints nothing unless printIfEmpty asks for the
// header and footer.
void TReportLayout::printData(const TReportBand& band) {
  if (!band.source || !visible(band)) return;
  TReportDataSource& src = *band.source;
  src.first();
  if (src.eof() && !band.printIfEmpty) return;
  Active a{&band, {}, false};
  collectSums(band, a);
  // The stack holds a copy, so from here on the state must be changed through FStack.back().
  FStack.push_back(a);
  if (band.header && visible(*band.header)) {
    printBandTree(*band.header, true);
    // Set after printing: if the header itself moves to a new page, startPage must not print it a
    // second time.
    FStack.back().headerPrinted = true;
  }
  // A guard against a source that never reaches its end.
  constexpr int MaxRecords = 10'000'000;
  for (int rec = 0; !src.eof() && rec < MaxRecords; ++rec) {
    if (band.startNewPage && rec > 0) newPage();
    const RecordStart recordStart{FOut.pages.size(), FOut.pages.back().items.size(), FY, FBody};
    // Tries the record where it stands and, if it crossed a page, undoes it and starts it on a new
    // one. The source has not moved on yet and the details start from their first row, so the
    // second try prints the same data. Restoring the sums keeps the record from being counted
    // twice.
    if (band.keepTogether && !FPage->endlessHeight) {
      const Snapshot s = snapshot();
      printRecord(band);
      // On a page without body bands a new page would offer no more room, so the record stays
      // split.
      if (FOut.pages.size() != s.pageCount && s.body) {
        restore(s);
        newPage();
        printRecord(band);
      }
    } else {
      printRecord(band);
    }
    // Only a record that lies whole on the page it began on can be moved along.
    if (FOut.pages.size() == recordStart.pageCount)
      FLastRecord = recordStart;
    else
      FLastRecord.reset();
    // Set after printRecord, because nested data bands have put their own band here meanwhile.
    FLastRecordBand = &band;
    src.next();
  }
  // The band is still on the stack at this point, so the footer can read its sums.
  if (band.footer) printKeptWithLastRecord(*band.footer, &band);
  FStack.pop_back();
}

// Prints the bands and checks afterwards whether they landed on a new page. If so, the last
// record's items are moved there too. They are moved and not printed again, because the source
// already stands on the next row. A null recordBand accepts a record of any band.
void TReportLayout::printKeptWithLastRecord(const TReportBand& tree, const TReportBand* recordBand) {
  const Snapshot before = snapshot();
  printBandTree(tree, true);
  // Only a tree that went to a new page by itself, after a record that lay whole on the page before and
  // was not the first thing on it, takes that record (and what followed it) along.
  if (FPage->endlessHeight || FOut.pages.size() == before.pageCount || !FLastRecord ||
      (recordBand && FLastRecordBand != recordBand) || FLastRecord->pageCount != before.pageCount ||
      !FLastRecord->body)
    return;
  const RecordStart start = *FLastRecord;
  // Cleared so that this record is not taken along a second time.
  FLastRecord.reset();
  std::vector<TReportItem>& page = FOut.pages[before.pageCount - 1].items;
  // Copies the items from the record's start up to the state before the attempt, which leaves out
  // the page footer added later. This must happen before the page is cut back.
  std::vector<TReportItem> moved(page.begin() + std::ptrdiff_t(start.itemCount),
                                 page.begin() + std::ptrdiff_t(before.itemCount));
  // Back to the record's start, the running sums as they are now.
  FOut.pages.resize(start.pageCount);
  FOut.pages.back().items.resize(start.itemCount);
  FY = start.y;
  FBody = start.body;
  newPage();
  // If the record began at 240 and ended at 250, and the new page's body starts at 30, the items
  // move by -210 and the next band starts at 40.
  const double dy = FY - start.y;
  for (TReportItem& it : moved) {
    it.rect.translate(0, dy);
    FOut.pages.back().items.push_back(std::move(it));
  }
  FY += before.y - start.y;
  FBody = true;
  printBandTree(tree, true);
}

TPreparedReport TReportLayout::run() {
  // Taken once, so a report that runs past midnight shows the same date on its pages.
  const QDateTime when = FReport.printTime().isValid() ? FReport.printTime() : QDateTime::currentDateTime();
  FDate = FormatDisplayDate(when.date());
  FTime = FReport.locale.toString(when.time(), QLocale::ShortFormat);
  // Column rules run before the first page.
  for (const auto& set : FReport.columnSets()) set->resolve(FCtx);

  for (const auto& p : FReport.pages()) {
    FPage = p.get();
    if (FPage->visibleRule && !FPage->visibleRule(FCtx)) continue;
    const size_t firstIndex = FOut.pages.size();
    // State is reset for each template, so a band kept with its predecessor cannot pull a record
    // out of the previous template.
    FTemplateFirstPage = int(firstIndex);
    FTemplateBody = false;
    FStack.clear();
    FLastRecord.reset();
    FLastRecordBand = nullptr;
    startPage();
    for (const auto& b : FPage->bands) {
      if (b->kind == TReportBandKind::Data)
        printData(*b);
      else if (b->keepWithPrevious)
        printKeptWithLastRecord(*b, nullptr);
      else
        printBandTree(*b, true);
    }
    finishPage();
    // Drops the pages of a template that printed no body band. This happens before the numbering,
    // so they are not counted.
    if (!FPage->printIfEmpty && !FTemplateBody) FOut.pages.resize(firstIndex);
  }
  // Second pass: the page fields.
  const QString total = QString::number(FOut.pages.size());
  // Numbers run through the pages of all templates. Items without text cannot hold a mark and are
  // skipped.
  for (size_t i = 0; i < FOut.pages.size(); ++i) {
    const QString num = QString::number(i + 1);
    for (TReportItem& it : FOut.pages[i].items) {
      if (it.kind != TReportItemKind::Text && it.kind != TReportItemKind::RichText) continue;
      if (!it.text.contains(PageNumberMark) && !it.text.contains(PageCountMark)) continue;
      it.text.replace(PageNumberMark, num);
      it.text.replace(PageCountMark, total);
    }
  }
  // FOut is a member, so it would be copied without the explicit move. The layout is used up after
  // this.
  return std::move(FOut);
}

TPreparedReport TReport::prepare() {
  TReportLayout layout(*this, nullptr);
  return layout.run();
}

TPreparedReport TReport::prepare(const TReportPageSetup& setup) {
  TReportLayout layout(*this, &setup);
  return layout.run();
}

TReportRelayout ReportRelayout(TReport& report) {
  // The function returned refers to the report, which must outlive it.
  return ReportRelayout([&report](const TReportPageSetup& setup) { return report.prepare(setup); });
}

TReportRelayout ReportRelayout(std::function<TPreparedReport(const TReportPageSetup& setup)> prepareAgain) {
  // Replaces the pages with a new layout and reports success in each case, leaving the error text
  // untouched.
  return [prepareAgain = std::move(prepareAgain)](const TReportPageSetup& setup, TPreparedReport& pages,
                                                  QString&) {
    pages = prepareAgain(setup);
    return true;
  };
}

double TPreparedReport::layoutWidth() const {
  double width = 0;
  for (const TReportPreparedPage& page : pages)
    for (const TReportItem& it : page.items) width = std::max(width, it.rect.right() - page.margins.left());
  return width;
}

bool TReportPageSetup::holds(double layoutWidth) const {
  constexpr double Tolerance = 0.05;  // mm: rounding of the margins shown
  // A layout 180 wide still fits a body of 179.96, since 179.96 + 0.05 is not less than 180. The
  // body must also have the minimum height.
  return bodyWidth() + Tolerance >= layoutWidth && bodyHeight() >= MinReportBodyHeightMm;
}

QVariant TReportContext::variable(const QString& n) const {
  // The context just forwards to the layout it belongs to, so a callback must not keep it beyond
  // its call.
  return FLayout->variable(n);
}
QVariant TReportContext::value(const QString& s, const QString& f) const {
  return FLayout->value(s, f);
}
double TReportContext::sum(const QString& key) const {
  return FLayout->sum(key);
}
int TReportContext::page() const {
  return FLayout->page();
}
int TReportContext::pageInTemplate() const {
  return FLayout->pageInTemplate();
}
QString TReportContext::expand(const QString& text) const {
  // Expands as plain text with the shortest number form. A page field comes back as its mark, not
  // as a number.
  return FLayout->expand(text, false, -1);
}
