/*
 * Turns RTF text into an HTML fragment that keeps bold, italic, underline, sub- and superscript
 * and line breaks. One pass reads the text: braces save and restore the wanted format, control
 * words change it, and characters go out HTML-escaped. Tags are written lazily, when output
 * follows and the wanted format differs from the open one, so the two states must be kept apart.
 */
#include "uReportRichText.h"

#include <QStringDecoder>

#include <vector>

namespace {

struct TRtfFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int script = 0;  // 0 normal, -1 subscript, +1 superscript
  bool skip = false;
  int unicodeSkip = 1;  // characters that stand in for a "\uN" character
  // Compares what shows as tags; skip and unicodeSkip are left out, so a change in them does not
  // close and reopen tags.
  bool operator==(const TRtfFormat& o) const {
    return bold == o.bold && italic == o.italic && underline == o.underline && script == o.script;
  }
};

// Groups deeper than this are read as flat text (a guard against hostile nesting).
constexpr int MaxRtfDepth = 256;
constexpr int UnicodeWrap = 65536;

class TRtfReader {
 public:
  // Holds a reference to the text, which must outlive the reader. Bytes written as \'xx are
  // decoded as windows-1252, whatever code page the RTF header names.
  explicit TRtfReader(const QString& rtf) : FIn(rtf), FDecoder("windows-1252") {}

  QString run() {
    const int n = int(FIn.size());
    while (FPos < n) {
      const QChar c = FIn.at(FPos);
      if (c == u'{') {
        ++FPos;
        if (int(FStack.size()) < MaxRtfDepth) FStack.push_back(FState);
      } else if (c == u'}') {
        ++FPos;
        // A closing brace without an opening one is passed over. Restoring the state also ends a
        // skip that began inside the group.
        if (!FStack.empty()) {
          FState = FStack.back();
          FStack.pop_back();
        }
      } else if (c == u'\\') {
        controlWord();
      } else if (c == u'\r' || c == u'\n') {
        // Raw line breaks in RTF source carry no text; breaks come from \par, \line or a backslash
        // before the line end.
        ++FPos;
      } else {
        ++FPos;
        put(c);
      }
    }
    closeAll();
    return FOut;
  }

 private:
  void controlWord() {
    const int n = int(FIn.size());
    ++FPos;  // the backslash
    if (FPos >= n) return;
    const QChar c = FIn.at(FPos);
    if (c.isLetter() && c.unicode() < 128) {
      const int start = FPos;
      while (FPos < n && FIn.at(FPos).unicode() < 128 && FIn.at(FPos).isLetter()) ++FPos;
      const QString word = FIn.mid(start, FPos - start);
      bool hasParam = false;
      long param = 0;
      bool negative = false;
      if (FPos < n && FIn.at(FPos) == u'-') {
        negative = true;
        ++FPos;
      }
      constexpr int MaxParamDigits = 9;
      int digits = 0;
      while (FPos < n && FIn.at(FPos).isDigit() && FIn.at(FPos).unicode() < 128) {
        // Digits past the ninth are consumed but not added, so param cannot overflow a 32-bit
        // long.
        if (digits < MaxParamDigits) param = param * 10 + FIn.at(FPos).digitValue();
        ++digits;
        ++FPos;
        hasParam = true;
      }
      if (negative) param = -param;
      // One space after a control word is its delimiter, not text: "\b x" gives a bold "x" without
      // a leading space.
      if (FPos < n && FIn.at(FPos) == u' ') ++FPos;
      apply(word, hasParam, param);
      return;
    }
    ++FPos;
    switch (c.unicode()) {
      case u'\'': {
        if (FPos + 2 > n) return;
        bool ok = false;
        const int byte = FIn.mid(FPos, 2).toInt(&ok, 16);
        if (!ok) return;
        FPos += 2;
        const char ch = char(byte);
        putText(FDecoder.decode(QByteArrayView(&ch, 1)));
        return;
      }
      case u'\\':
      case u'{':
      case u'}':
        put(c);
        return;
      case u'~':
        put(QChar(0x00A0));
        return;
      case u'*':
        FState.skip = true;
        return;
      case u'\r':
      case u'\n':
        lineBreak();
        return;
      default:
        return;  // "\-" and other symbols
    }
  }

  void apply(const QString& w, bool hasParam, long param) {
    // A toggle word without a number or with a non-zero one switches on; "\b0" switches off.
    const bool on = !hasParam || param != 0;
    if (w == QLatin1String("b")) {
      FState.bold = on;
    } else if (w == QLatin1String("i")) {
      FState.italic = on;
    } else if (w == QLatin1String("ul")) {
      FState.underline = on;
    } else if (w == QLatin1String("ulnone")) {
      FState.underline = false;
    } else if (w == QLatin1String("sub")) {
      FState.script = -1;
    } else if (w == QLatin1String("super") || w == QLatin1String("up")) {
      FState.script = 1;
    } else if (w == QLatin1String("nosupersub") || w == QLatin1String("dn")) {
      FState.script = 0;
    } else if (w == QLatin1String("plain")) {
      FState.bold = FState.italic = FState.underline = false;
      FState.script = 0;
    } else if (w == QLatin1String("par") || w == QLatin1String("line")) {
      lineBreak();
    } else if (w == QLatin1String("tab")) {
      put(u' ');
    } else if (w == QLatin1String("uc")) {
      FState.unicodeSkip = hasParam && param >= 0 && param < 10 ? int(param) : 1;
    } else if (w == QLatin1String("u") && hasParam) {
      const long code = param < 0 ? param + UnicodeWrap : param;
      if (code > 0 && code < UnicodeWrap) put(QChar(char16_t(code)));
      skipFallback();
    } else if (w == QLatin1String("fonttbl") || w == QLatin1String("colortbl") ||
               w == QLatin1String("stylesheet") || w == QLatin1String("info") || w == QLatin1String("pict") ||
               w == QLatin1String("header") || w == QLatin1String("footer") || w == QLatin1String("object")) {
      FState.skip = true;
    }
  }

  // The characters that stand in for a "\uN" character in readers without Unicode.
  void skipFallback() {
    const int n = int(FIn.size());
    for (int k = 0; k < FState.unicodeSkip && FPos < n; ++k) {
      const QChar c = FIn.at(FPos);
      if (c == u'{' || c == u'}') return;
      if (c == u'\\') {
        if (FPos + 1 < n && FIn.at(FPos + 1) == u'\'')
          FPos = std::min(n, FPos + 4);
        else
          return;
      } else {
        ++FPos;
      }
    }
  }

  void lineBreak() {
    if (FState.skip) return;
    syncFormat();
    FOut += QStringLiteral("<br>");
  }

  void put(QChar c) { putText(QString(c)); }

  void putText(const QString& s) {
    if (FState.skip) return;
    syncFormat();
    FOut += s.toHtmlEscaped();
  }

  // Closes everything and reopens in a fixed order, so tags nest properly whichever format
  // changed: "\b a\i b" becomes "<b>a</b><b><i>b</i></b>".
  void syncFormat() {
    if (FOpen == FState) return;
    closeAll();
    if (FState.bold) FOut += QStringLiteral("<b>");
    if (FState.italic) FOut += QStringLiteral("<i>");
    if (FState.underline) FOut += QStringLiteral("<u>");
    if (FState.script < 0) FOut += QStringLiteral("<sub>");
    if (FState.script > 0) FOut += QStringLiteral("<sup>");
    FOpen = FState;
  }

  // Must mirror the opening order of syncFormat in reverse. The final call in run() closes what is
  // still open when the text ends.
  void closeAll() {
    if (FOpen.script > 0) FOut += QStringLiteral("</sup>");
    if (FOpen.script < 0) FOut += QStringLiteral("</sub>");
    if (FOpen.underline) FOut += QStringLiteral("</u>");
    if (FOpen.italic) FOut += QStringLiteral("</i>");
    if (FOpen.bold) FOut += QStringLiteral("</b>");
    FOpen = TRtfFormat();
  }

  const QString& FIn;
  int FPos = 0;
  TRtfFormat FState, FOpen;
  std::vector<TRtfFormat> FStack;
  QString FOut;
  QStringDecoder FDecoder;
};

}  // namespace

bool IsRtfText(const QString& text) {
  return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

// Does not test for the RTF header; plain text passed here would lose its line breaks, braces and
// backslashes, so check with IsRtfText first.
QString RtfToHtml(const QString& rtf) {
  return TRtfReader(rtf).run();
}
