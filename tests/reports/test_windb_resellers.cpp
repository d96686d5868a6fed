// The resellers sheet of a window producer: rows, language of texts and links, escaping of database texts.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "uWinDB.h"
#include "uWinDBResellers.h"

namespace reports_test_windb_resellers {

namespace {

// The language is stored twice, as the list key and in the entry itself, and both must agree. The
// list takes over ownership of the entry.
template <class T>
void addInfo(TWinStringList<T>& list, const QString& lang, const QString& info) {
  auto i = std::make_unique<T>();
  i->FLang = lang;
  i->FInfo = info;
  list.add(lang, std::move(i));
}

// Web entries name their fields Flang and Fhref, so the template above cannot build them.
void addLink(TWinStringList<TWinWebInfo>& list, const QString& lang, const QString& href) {
  auto w = std::make_unique<TWinWebInfo>();
  w->Flang = lang;
  w->Fhref = href;
  list.add(lang, std::move(w));
}

TEST(WinDBResellers, ProducerRowSeparatorAndResellersInTheLanguage) {
  TWinProducer p;
  p.Fname = "Fenster <AG> & Söhne";
  p.FAddress.FAddressLines = "Hauptstrasse 1\r\nPostfach";
  p.FAddress.FCP = "8000";
  p.FAddress.FCity = "Zürich";
  p.FAddress.FPhone = "+41 1";
  // French comes first among the texts and German first among the links, so taking simply the
  // first or the last entry would fail one of the two checks.
  addInfo(p.FInfos, "fr", "Texte français");
  addInfo(p.FInfos, "de", "Deutscher Text");
  addLink(p.FWebinfos, "de", "https://example.invalid/de?a=1&b=2");
  addLink(p.FWebinfos, "fr", "https://example.invalid/fr");
  auto r = std::make_unique<TWinResseller>();
  r->Fname = "Händler <script>alert(1)</script>";
  r->FAddress.FCity = "Bern";  // no city line for resellers
  addLink(r->FWebinfos, "de", "javascript:alert(\"x\")");
  p.FWinRessellers.add("r1", std::move(r));

  // Only the phone label is translated; the others return the default passed in, which is why
  // "Fax: " and "Email: " are expected unchanged.
  const auto translate = [](const QString& id, const QString& d) { return id == "phone" ? "Tel.:" : d; };
  const QString html = WinDBResellersHtml(p, "de", translate);
  EXPECT_TRUE(html.contains("<b>Fenster &lt;AG&gt; &amp; Söhne</b>"));
  EXPECT_TRUE(
      html.contains("Hauptstrasse 1<br>Postfach<br>8000 <u>Zürich</u><br>Tel.: +41 1<br>Fax: <br>Email: "));
  EXPECT_TRUE(html.contains("Deutscher Text<br>https://example.invalid/de?a=1&amp;b=2</td>"));
  EXPECT_FALSE(html.contains("Texte français"));
  EXPECT_FALSE(html.contains("example.invalid/fr"));
  EXPECT_TRUE(html.contains("<tr><td colspan=\"3\">&nbsp;</td></tr>"));
  EXPECT_TRUE(html.contains("<i>Händler &lt;script&gt;alert(1)&lt;/script&gt;</i>"));
  EXPECT_FALSE(html.contains("Bern"));
  EXPECT_TRUE(html.contains(" &nbsp;\n<br>javascript:alert(&quot;x&quot;)</td>"));
  EXPECT_FALSE(html.contains("<script>"));
  // One row each for the producer, the separator and the reseller. The separator is written even
  // without resellers, hence 2 in the next test.
  EXPECT_EQ(html.count("<tr>"), 3);
}

TEST(WinDBResellers, ProducerWithoutResellersShowsItsRowAndTheSeparator) {
  TWinProducer p;
  p.Fname = "Solo";
  // An empty translate function is allowed and leaves the default labels, such as "Tél: ".
  const QString html = WinDBResellersHtml(p, "fr", {});
  EXPECT_EQ(html.count("<tr>"), 2);
  EXPECT_TRUE(html.contains("<td width=\"50%\"> &nbsp;<br></td>"));
  EXPECT_TRUE(html.contains("Tél: <br>Fax: <br>Email: "));
  EXPECT_TRUE(html.startsWith("<html>"));
  EXPECT_TRUE(html.endsWith("</table></body></html>\n"));
}

}  // namespace

}  // namespace reports_test_windb_resellers
