// RTF texts of the dictionary turned into the HTML subset of the report rich texts.
#include <gtest/gtest.h>

#include "uReportRichText.h"

namespace reports_test_report_rich_text {

namespace {

TEST(ReportRichText, ReadsTheRtfSubsetIntoHtml) {
  struct Case {
    const char* rtf;
    const char* html;
  } cases[] = {
      {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 CO{\sub 2} emissions})", "CO<sub>2</sub> emissions"},
      {R"({\rtf1 m\super 2\nosupersub  net})", "m<sup>2</sup> net"},
      {R"({\rtf1 \b Total\b0 : 5})", "<b>Total</b>: 5"},
      {R"({\rtf1 \i\b both\plain  none})", "<b><i>both</i></b> none"},
      {R"({\rtf1 Mat\'e9riau \u8364? \{x\}\\})", "Matériau € {x}\\"},
      {R"({\rtf1\uc2 a\u8364\'80\'80b})", "a€b"},  // two fallback characters after the Unicode one
      {R"({\rtf1 line\par next\line last})", "line<br>next<br>last"},
      {R"({\rtf1 a<b>&"})", "a&lt;b&gt;&amp;&quot;"},
      {R"({\rtf1{\*\generator Riched20;}{\colortbl;\red255\green0\blue0;}{\stylesheet{\s0 Normal;}}Text})",
       "Text"},
      // Broken texts give what was read before the fault.
      {R"({\rtf1 \b bold)", "<b>bold</b>"},
      {R"({\rtf1 x\')", "x"},
      {R"({\rtf1 x\'zz y})", "xzz y"},
      {R"({\rtf1 }}}} a {{{ b)", " a  b"},
      {R"({\rtf1 \u})", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RtfToHtml(QString::fromUtf8(c.rtf)), QString::fromUtf8(c.html)) << c.rtf;
}

TEST(ReportRichText, TellsRtfFromOtherTexts) {
  EXPECT_TRUE(IsRtfText(R"(  {\rtf1 x})"));
  EXPECT_FALSE(IsRtfText("CO<sub>2</sub>"));
  EXPECT_FALSE(IsRtfText(R"(x {\rtf1})"));
  EXPECT_FALSE(IsRtfText(""));
}

}  // namespace

}  // namespace reports_test_report_rich_text
