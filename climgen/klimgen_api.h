// The calculations behind the exported entry points, for both record layouts.
#pragma once

#include "klimgen.h"
#include "klimgen_pipeline.h"

namespace klimgen {

// Each writes the status into the record's first field and, on success, fills the whole record. They
// never throw.
void CalculateMonthly(const CallInputs& in, TClimateMonthlyResult64& record) noexcept;
void CalculateMonthly(const CallInputs& in, TClimateMonthlyResult32& record) noexcept;
void CalculateHourly(const CallInputs& in, TClimateHourlyResult64& record) noexcept;
void CalculateHourly(const CallInputs& in, TClimateHourlyResult32& record) noexcept;

}  // namespace klimgen
