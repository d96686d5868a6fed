// A stand-in for the outside optimal-insulation tool, built for the tests: it speaks the tool's interface
// and keeps what the last calls received, which the tests read through QumoTestLast. Built once with and
// once without the entry point "ShowQUMO".

#include <cstring>
#include <string>

#include "uQumoTypes.h"

#define QUMO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A record text: the characters when the length before them matches, else a mark.
[[maybe_unused]] std::u16string recordText(const char16_t* p) {
  if (!p) return std::u16string();
  std::int32_t n = 0;
  std::memcpy(&n, p - 2, sizeof(n));
  const std::u16string s(p);
  return std::int32_t(s.size()) == n ? s : u"<length differs>";
}

struct TQumoTestLast {
  int initCalls = 0, showCalls = 0;
  std::u16string folder, text, meteoId, canton, indStr;
  std::int32_t lang = -1, norm = -1;
  TQUMOoptions options{};
  TQUMOCalcOptions calcOptions{};
} last;

}  // namespace

QUMO_EXPORT void Init(const char16_t* exeFolder, std::int32_t langId) {
  ++last.initCalls;
  last.folder = exeFolder ? exeFolder : u"";
  last.lang = langId;
}

#ifndef QUMO_WITHOUT_SHOW
QUMO_EXPORT void ShowQUMO(const char16_t* text, TQUMOoptions options, std::int32_t calcNorm,
                          TQUMOCalcOptions calcOptions) {
  ++last.showCalls;
  last.text = text ? text : u"";
  last.options = options;
  last.meteoId = recordText(options.meteoId);
  last.canton = recordText(options.financial.canton);
  last.norm = calcNorm;
  last.calcOptions = calcOptions;
  last.indStr = recordText(calcOptions.indStr);
  // The texts belong to the caller: the copies above are all the tool keeps.
  last.options.meteoId = last.options.financial.canton = nullptr;
  last.calcOptions.indStr = nullptr;
}
#endif

QUMO_EXPORT const void* QumoTestLast() {
  return &last;
}
