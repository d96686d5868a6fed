#pragma once

// The condensation part of one construction section in the construction report: the Glaser analysis of
// the section under its calculation options, the monthly table (interior and exterior climate, then one
// row per layer or interface where moisture condenses) and the verdict texts with the wood and insulation
// checks.
//
// Texts come from the translator: translate looks up "manual_" + id, translateNM the id as given; monthName
// gives the name of month 1..12 (empty for 0).

#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "uBaseDatatypes.h"
#include "uGlaser.h"
#include "uTranslater.h"

// One line of a Glaser table row: its title and a text per month (January..December at 0..11).
struct TMatModelGlaserInfo {
  QString display;
  std::array<QString, 12> Months;
};

// One row of the Glaser table.
struct TMatModelGlaser {
  QString display;
  QString sFirstMonth;
  double TotalGcP = 0;  // sum of the positive monthly condensation rates, kg/m²
  double TotalGcN = 0;  // sum of the magnitudes of the negative ones, kg/m²
  TMatModelGlaserInfo subInfo1, subInfo2;
};

// Moisture share of the mass of a wood layer and of the volume of an insulation layer above which the
// accumulated condensate is reported.
inline constexpr double ReportWoodMoistureShare = 0.03;
inline constexpr double ReportInsulationMoistureShare = 0.01;

// The Glaser values of a report section.
struct TMatModelSectionGlaser {
  int GlaserFirstMonth = 0;  // 1..12 once analysed
  double AirThickEq = 0;     // m
  TGlaserSection GlaserSection;
  std::vector<TMatModelGlaser> GlaserTable;
  QString ssFirstMonth, GlaserInfo, GlaserHint, GlaserLayersTooMuchCondInWood,
      GlaserLayersTooMuchCondInInsulation;
};

struct TReportGlaserTexts {
  TTranslateProc translate, translateNM;
  std::function<QString(int)> monthName;
};

// The Glaser values of the section under the options. Without a station, with the condensation
// calculation off, or when a layer has no conductivity or vapour resistance factor, the result has no
// table and empty texts (false).
bool BuildReportGlaser(const TMatSection& section, const TOrmaCalcOptions& opts,
                       const TReportGlaserTexts& texts, TMatModelSectionGlaser& out);
