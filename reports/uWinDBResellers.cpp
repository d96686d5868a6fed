/*
 * Builds the resellers page of one producer as a single HTML string: fixed head with styles, the
 * producer's row, a spacer row, one row per reseller, fixed tail. Texts pass through esc before
 * they are joined with markup, while the markup itself is added afterwards. Information texts and
 * links are picked by the language code, the labels come from the translator.
 */
#include "uWinDBResellers.h"

#include <QStringList>

#include "uWinDB.h"

namespace {

// The head leaves body and table open; kTail closes them, so the two must be changed together.
const char kHead[] =
    "<html><head><style type=\"text/css\">\n"
    "table.tablebrownSummary { font-family: \"Trebuchet MS\", Arial, Helvetica, sans-serif; margin: 0; "
    "padding: 0; float: left; border-top: 1px solid #B3A979; border-right: 1px solid #B3A979; }\n"
    "table.tablebrownSummary th { font-size: 10pt; font-weight: normal; text-align: center; color: white; "
    "background-color: #B3A979; padding: 1px 8px; }\n"
    "table.tablebrownSummary td { font-size: 8pt; padding: 1px 8px; border-left: 1px solid #B3A979; "
    "border-bottom: 1px solid #B3A979; }\n"
    ".center { text-align: center; }\n"
    ".right { text-align: right; }\n"
    "</style></head><body>\n"
    "<table class=\"tablebrownSummary\" cellpadding=\"0\" cellspacing=\"0\" border=\"0\">\n";
const char kTail[] = "</table></body></html>\n";
const char kEmptyCell[] = " &nbsp;";

QString esc(const QString& text) {
  return text.toHtmlEscaped();
}

// Address lines (line breaks as <br>), optionally postal code and underlined city, then phone, fax and
// e-mail, each on its own line.
QString addressHtml(const TWinAddress& a, bool withCity, const TTranslateProc& translate) {
  const auto T = [&translate](const char* id, const char* d) {
    // Without a translator the default label is used.
    return translate ? translate(QString::fromLatin1(id), QString::fromUtf8(d)) : QString::fromUtf8(d);
  };
  QString lines = a.FAddressLines;
  // Windows line ends are reduced to a plain line feed first, otherwise a carriage return would
  // stay in front of each <br>.
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // Escaping comes before the breaks are put in; the other way round the <br> tags would be
  // escaped too and print as text.
  QStringList parts{esc(lines).replace(QLatin1Char('\n'), QLatin1String("<br>"))};
  // Only the producer's row asks for the city; reseller rows go from the address lines straight to
  // the phone.
  if (withCity)
    parts << esc(a.FCP) + QLatin1Char(' ') + QLatin1String("<u>") + esc(a.FCity) + QLatin1String("</u>");
  parts << T("phone", "Tél:") + QLatin1Char(' ') + esc(a.FPhone);
  parts << T("fax", "Fax:") + QLatin1Char(' ') + esc(a.FFax);
  parts << T("emAil", "Email:") + QLatin1Char(' ') + esc(a.FEMail);
  return parts.join(QLatin1String("<br>"));
}

// The placeholder is markup and must not pass through esc, or its entity would show as text.
QString infoOr(const QString& info) {
  return info.isEmpty() ? QString::fromLatin1(kEmptyCell) : esc(info);
}

// A template because it needs only count() and object(i) of the list. The pointers returned belong
// to that list and are valid as long as it is.
template <class List>
QList<const TWinWebInfo*> linksOf(const List& webinfos, const QString& lang) {
  QList<const TWinWebInfo*> out;
  for (int i = 0; i < webinfos.count(); ++i)
    if (webinfos.object(i)->Flang.compare(lang, Qt::CaseInsensitive) == 0) out << webinfos.object(i);
  return out;
}

}  // namespace

QString WinDBResellersHtml(const TWinProducer& producer, const QString& lang,
                           const TTranslateProc& translate) {
  QString h = QString::fromUtf8(kHead);
  h += QLatin1String("<tr><td width=\"25%\"><b>") + esc(producer.Fname) + QLatin1String("</b></td>");
  h += QLatin1String("<td width=\"25%\">") + addressHtml(producer.FAddress, true, translate) +
       QLatin1String("</td>");
  h += QLatin1String("<td width=\"50%\">") + infoOr(producer.getInfoValue(lang)) + QLatin1String("<br>");
  for (const TWinWebInfo* w : linksOf(producer.FWebinfos, lang)) h += esc(w->Fhref);
  h += QLatin1String("</td></tr>\n");
  // The spacer spans the three columns that the producer's row opens with 25, 25 and 50 percent;
  // reseller rows must keep three cells as well.
  h += QLatin1String("<tr><td colspan=\"3\">&nbsp;</td></tr>\n");
  for (int i = 0; i < producer.FWinRessellers.count(); ++i) {
    const TWinResseller& r = *producer.FWinRessellers.object(i);
    h += QLatin1String("<tr><td><i>") + esc(r.Fname) + QLatin1String("</i></td>");
    h += QLatin1String("<td>") + addressHtml(r.FAddress, false, translate) + QLatin1String("</td>");
    // With no information text the placeholder fills the cell; each link then starts on its own
    // line below.
    h += QLatin1String("<td>") + infoOr(r.getInfoValue(lang));
    for (const TWinWebInfo* w : linksOf(r.FWebinfos, lang)) h += QLatin1String("\n<br>") + esc(w->Fhref);
    h += QLatin1String("</td></tr>\n");
  }
  h += QString::fromLatin1(kTail);
  return h;
}
