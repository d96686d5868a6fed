// Prepared report files (".vrep", opened by the user from anywhere): the reader either refuses the bytes
// with a reason and an empty report, or gives pages whose values lie in their ranges and that write back to
// bytes it reads again to the same bytes.
#include <cmath>

#include "FuzzSupport.h"
#include "uPreparedReportFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  TPreparedReport report;
  QString error;
  if (!ReadPreparedReport(fuzzsupport::Bytes(data, size), report, error)) {
    FUZZ_CHECK(!error.isEmpty());
    FUZZ_CHECK(report.isEmpty());
    return 0;
  }
  FUZZ_CHECK(!report.isEmpty());
  for (const TReportPreparedPage& page : report.pages) {
    FUZZ_CHECK(std::isfinite(page.size.width()) && page.size.width() > 0);
    FUZZ_CHECK(std::isfinite(page.size.height()) && page.size.height() > 0);
    for (const TReportItem& it : page.items) {
      FUZZ_CHECK(std::isfinite(it.rect.x()) && std::isfinite(it.rect.y()));
      FUZZ_CHECK(std::isfinite(it.rect.width()) && std::isfinite(it.rect.height()));
      FUZZ_CHECK(it.font.pointSizeF() > 0);
    }
  }
  const QByteArray written = PreparedReportBytes(report);
  TPreparedReport again;
  FUZZ_CHECK(ReadPreparedReport(written, again, error));
  FUZZ_CHECK(PreparedReportBytes(again) == written);
  return 0;
}
