#pragma once

// The program's side of the optimal-insulation tool's interface (uQumoTypes.h): the texts of the records,
// the fixed default tool options and the LCA options in the interface's layout.

#include <QString>

#include <vector>

#include "uLCATypes.h"
#include "uQumoTypes.h"

// The library's name in the program folder, without the platform's extension.
inline constexpr char QumoLibraryName[] = "qumoLib";

// A text for a record field: zero-terminated UTF-16 characters preceded by their number (32 bits); ptr()
// is null for an empty text. The text must outlive the record that points to it.
class TQumoText {
 public:
  explicit TQumoText(const QString& text);
  const char16_t* ptr() const { return FLength == 0 ? nullptr : FData.data() + kPrefix; }

 private:
  static constexpr std::size_t kPrefix = 2;  // the 32-bit length in two UTF-16 units
  std::vector<char16_t> FData;
  std::int32_t FLength = 0;
};

// The tool's texts of the default options.
inline constexpr char QumoDefaultMeteoId[] = "304";
inline constexpr char QumoDefaultCanton[] = "VD";

// Fills every field with its default; matPrices stays as it was. meteoId and canton are the texts of the
// defaults above (the caller keeps them alive).
void SetDefaultQUMOOptions(TQUMOoptions& options, const TQumoText& meteoId, const TQumoText& canton);
// The LCA options in the interface's layout; indStr is the text of opts.indStr (kept alive by the caller).
TQUMOCalcOptions QumoCalcOptions(const TLCACalcOptions& opts, const TQumoText& indStr);
