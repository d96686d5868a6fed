/*
 * Converts dictionary texts in both directions: stored text to HTML for the editor, and the edited
 * document back to RTF. On the way out, the body is written first, block by block and run by run,
 * while the fonts and colours met are collected in two lists. Those lists become the tables of the
 * header, which is therefore put together last and placed in front. On the way in, text recognised
 * as RTF goes to the report's reader and other text is escaped. Installing hands both converters
 * to the dictionary editor as function pointers.
 */
#include "uDictionaryRichText.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

#include "uReportRichText.h"
#include "ufmTranslate.h"

namespace {

constexpr char16_t kLineSeparator = 0x2028;
constexpr int kHalfPoints = 2;
constexpr int kFirstNonAscii = 0x80;
constexpr int kSignedWord = 0x10000;  // "\uN" takes a signed 16-bit number
constexpr int kMaxSignedWord = 0x7FFF;

QString rtfEscaped(const QString& text) {
  QString out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}')
      out += QStringLiteral("\\") + c;
    else if (u == u'\t')
      out += QStringLiteral("\\tab ");
    else if (u == kLineSeparator || u == u'\n')
      out += QStringLiteral("\\line ");
    else if (u < kFirstNonAscii)
      out += c;
    else
      out += QStringLiteral("\\u%1?").arg(u > kMaxSignedWord ? int(u) - kSignedWord : int(u));
  }
  return out;
}

// The index returned goes into the body, so entries must keep their place: values are only
// appended, and a repeated one gets its first index.
int indexIn(QStringList& list, const QString& value) {
  qsizetype i = list.indexOf(value);
  if (i < 0) {
    list << value;
    i = list.size() - 1;
  }
  return int(i);
}

}  // namespace

QString DocumentToRtf(const QTextDocument& document) {
  QStringList fonts, colours;
  QString body;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // "\par" separates blocks rather than ending them, so a single block gets none.
    if (block != document.begin()) body += QStringLiteral("\\par\r\n");
    const Qt::Alignment a = block.blockFormat().alignment();
    body += a.testFlag(Qt::AlignHCenter)   ? QStringLiteral("\\pard\\qc")
            : a.testFlag(Qt::AlignRight)   ? QStringLiteral("\\pard\\qr")
            : a.testFlag(Qt::AlignJustify) ? QStringLiteral("\\pard\\qj")
                                           : QStringLiteral("\\pard\\ql");
    body += u' ';
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat f = fragment.charFormat();
      QString control;
      const QString family = f.fontFamilies().toStringList().value(0);
      if (!family.isEmpty()) control += QStringLiteral("\\f%1").arg(indexIn(fonts, family));
      // RTF counts sizes in half points: 10.5 pt gives "\fs21". A run without a point size gets no
      // size word.
      if (f.fontPointSize() > 0)
        control += QStringLiteral("\\fs%1").arg(std::lround(f.fontPointSize() * kHalfPoints));
      if (f.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor c = f.foreground().color();
        // Serves as both lookup key and finished table entry, semicolon included, which is why the
        // colours are later joined without a separator.
        const QString entry =
            QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        control +=
            QStringLiteral("\\cf%1").arg(indexIn(colours, entry) + 1);  // entry 0 is the default colour
      }
      if (f.fontWeight() >= QFont::Bold) control += QStringLiteral("\\b");
      if (f.fontItalic()) control += QStringLiteral("\\i");
      if (f.fontUnderline()) control += QStringLiteral("\\ul");
      if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) control += QStringLiteral("\\super");
      if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) control += QStringLiteral("\\sub");
      // The blank ends the last control word; without one it would be text.
      body += u'{' + (control.isEmpty() ? QString() : control + u' ') + rtfEscaped(fragment.text()) + u'}';
    }
  }
  QString head = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl");
  for (int i = 0; i < fonts.size(); ++i)
    head += QStringLiteral("{\\f%1 %2;}").arg(i).arg(rtfEscaped(fonts[i]));
  head += QStringLiteral("}{\\colortbl;") + colours.join(QString()) + QStringLiteral("}\r\n");
  return head + body + QStringLiteral("}");
}

QString DictionaryTextToHtml(const QString& text) {
  if (IsRtfText(text)) return RtfToHtml(text);
  // Escaping comes first; the other way round, the inserted "<br>" would itself be escaped and
  // shown as text.
  return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

void InstallDictionaryRichText() {
  SetDictionaryRichText({&DictionaryTextToHtml, &DocumentToRtf});
}
