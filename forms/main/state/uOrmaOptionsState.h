#pragma once

// The building-physics options editor (forms/editors/ufmOrmaOptions) without its widgets: which of its
// controls are visible and enabled for a record of options and its option flags, and how its two monthly
// tables show their columns. Also the rule shared with the project's building-physics page: when the
// building altitude matters.

#include <QString>

#include "uBaseDatatypes.h"
#include "uControlStates.h"

// The building altitude changes the climate: SIA 180 before 2014, EN ISO from 2014, or a station whose
// humidity reference is "RT2005" (letter case ignored).
bool AltitudeRelevant(TOrmaNorm norm, TOrmaNormVersion version, const QString& humref);

// How one monthly table (interior or exterior) shows its values.
struct TMonthlyColumns {
  bool tempValues = false;  // the typed temperatures ("Temp"), else the computed ones ("TempCalc")
  bool humValues = false;   // the typed humidities ("HRel"), else the computed ones ("HRelCalc")
  bool readOnly = true;
  friend bool operator==(const TMonthlyColumns&, const TMonthlyColumns&) = default;
};

struct TOrmaOptionsState {
  TControlStates controls;
  TMonthlyColumns interior, exterior;
  // The interior (exterior) box carries a check box: its values can replace the inherited ones.
  bool interiorCheckable = false, exteriorCheckable = false;
};

// The editor's state for the options as they stand (their flags, situation, norm and choices).
TOrmaOptionsState OrmaOptionsState(const TOrmaCalcOptions& options);
