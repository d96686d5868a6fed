// Rich text of reports (RTF from project files): the reader ends, and its HTML keeps every tag it opens
// closed and every other '<' escaped.
#include "FuzzSupport.h"
#include "uReportRichText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QString html = RtfToHtml(QString::fromUtf8(fuzzsupport::Bytes(data, size)));
  for (const char* tag : {"b", "i", "u", "sub", "sup"})
    FUZZ_CHECK(html.count(QStringLiteral("<%1>").arg(tag)) == html.count(QStringLiteral("</%1>").arg(tag)));
  // Plain removal: a regular expression would not match on a text with a lone surrogate ("\\uN" of half a
  // pair), which the reader passes through.
  QString rest = html;
  for (const char* tag :
       {"<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<sub>", "</sub>", "<sup>", "</sup>", "<br>"})
    rest.remove(QLatin1String(tag));
  FUZZ_CHECK(!rest.contains(u'<'));
  return 0;
}
