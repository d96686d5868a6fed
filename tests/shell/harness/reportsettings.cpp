// The "Reports" section of the user's option file under any content: the report-check set and the report
// options read without failing, the options within their ranges; what is read, written back, reads the same.
#include "../ShellTestFolders.h"
#include "FuzzSupport.h"
#include "uReportSettings.h"

namespace {

ShellTestFolders* folders = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  folders = new ShellTestFolders;  // lives as long as the process
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QString file = folders->userFolder() + "Vitrel.opt";
  // The program keeps at most 99 damaged copies of a file and then refuses to write it: each input starts
  // without the copies of the inputs before it.
  ShellTestFolders::removeWithDamagedCopies(file);
  ShellTestFolders::write(
      file, "[" + udmTharmel::kReportsSection.toUtf8() + "]\r\n" + fuzzsupport::Bytes(data, size));
  const TReportChecks checks = udmTharmel::GetReportChecks();
  const TReportOpts opts = udmTharmel::GetReportOpts();
  FUZZ_CHECK(opts.indicator1 >= LCAIndPosFirst && opts.indicator1 <= LCAIndPosLast);
  FUZZ_CHECK(opts.indicator2 >= LCAIndPosFirst && opts.indicator2 <= LCAIndPosLast);
  FUZZ_CHECK(opts.unitType >= 0 && opts.unitType <= 3);
  FUZZ_CHECK(udmTharmel::ReportChecksFromText(udmTharmel::ReportChecksToText(checks)) == checks);
  udmTharmel::SetReportChecks(checks);
  udmTharmel::SetReportOpts(opts);
  FUZZ_CHECK(udmTharmel::GetReportChecks() == checks);
  const TReportOpts again = udmTharmel::GetReportOpts();
  FUZZ_CHECK(again.indicator1 == opts.indicator1 && again.indicator2 == opts.indicator2 &&
             again.unitType == opts.unitType);
  return 0;
}
