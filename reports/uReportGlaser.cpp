/*
 * Runs a month-by-month condensation analysis of one construction section and turns it into table
 * rows and verdict texts. BuildReportGlaser works through out.GlaserSection in a fixed order:
 * sublayers, climate state of the twelve months, first condensation month, then the moisture
 * balance in calendar order from that month. The layers flagged by the balance become extra table
 * rows, and the risk left in the section selects the verdict. The wood and insulation checks run
 * just for the verdict that the condensate dries out. Texts pass through the caller's translators,
 * with the French defaults as fallback.
 */
#include "uReportGlaser.h"

#include <QLocale>

#include <cmath>

#include "uConstructionMaterial.h"
#include "uLambdaConstruction.h"
#include "uMeteos.h"

namespace {

// Month from which the search for the first condensation month starts, on the 1..12 scale used
// throughout.
constexpr int ReportGlaserStartMonth = 10;
constexpr double GramsPerKg = 1000;
constexpr double Percent = 100;
constexpr double WaterVolumePerKg = 0.001;  // m³/kg
// Percentages printed in the texts. They must stay equal to ReportWoodMoistureShare (0.03) and
// ReportInsulationMoistureShare (0.01), which decide the comparison, and to the 3% and 1% written
// out in the hint.
constexpr int WoodPercent = 3, InsulationPercent = 1;

QString sig3(double v) {
  return QLocale().toString(v, 'g', 3);
}

}  // namespace

bool BuildReportGlaser(const TMatSection& section, const TOrmaCalcOptions& opts,
                       const TReportGlaserTexts& texts, TMatModelSectionGlaser& out) {
  // Resetting first keeps results of an earlier call out of the table and texts when one of the
  // early returns below is taken.
  out = TMatModelSectionGlaser();
  if (!opts.meteo || !opts.EnableCondensationCalc) return false;
  // Ids are plain ASCII, but the default texts carry accents and so must be decoded as UTF-8. An
  // empty translator function falls back to the default.
  const auto T = [&texts](const char* id, const char* d) {
    return texts.translate ? texts.translate(QString::fromLatin1(id), QString::fromUtf8(d))
                           : QString::fromUtf8(d);
  };
  const auto TNM = [&texts](const char* id, const char* d) {
    return texts.translateNM ? texts.translateNM(QString::fromLatin1(id), QString::fromUtf8(d))
                             : QString::fromUtf8(d);
  };
  const auto month = [&texts](int m) {
    return texts.monthName && m >= 1 && m <= 12 ? texts.monthName(m) : QString();
  };

  // The resistances of the check the program shows on screen.
  long double rsi = 0, rse = 0;
  GlaserCheckResistances(opts, section, rsi, rse);
  TMatSection s = section;
  TGlaserSection& gs = out.GlaserSection;
  BuildGlaserSection(s, opts.OwnerEnvType, gs, double(rsi), double(rse), GlaserMaxSublayerR);
  const TNormalizeMatWarnings& w = gs.NormalizeWarning;
  // By now GlaserSection is already filled, so a false result can still carry section data, though
  // no table or text.
  if (w.contains(wnmatLayerWithNullLambda) || w.contains(wnmatLayerWithNullMu) || gs.layers.empty())
    return false;
  gs.Checked = true;
  // Month arrays are indexed 1..12 here, while the report rows further down use 0..11. The states
  // of all twelve months must be there before the first month is searched.
  for (int m = 1; m <= 12; ++m)
    CalcGlaserMonthState(m, gs, double(TMeteo::GetOrmaTi(opts, m)), double(TMeteo::GetOrmaTe(opts, m, false)),
                         double(TMeteo::GetOrmaHri(opts, m)), double(TMeteo::GetOrmaHre(opts, m)));
  out.GlaserFirstMonth = FindGlaserFirstMonth(gs, ReportGlaserStartMonth);
  out.AirThickEq = gs.TotalAirThickEq;
  // Taken before the fallback to January below, so the name stays empty when the search returns 0.
  out.ssFirstMonth = month(out.GlaserFirstMonth);

  struct TSpot {
    int layer;
    bool interface;
  };
  std::vector<TSpot> spots;
  if (out.GlaserFirstMonth != 0) {
    int m = out.GlaserFirstMonth;
    // Walks the twelve months cyclically from the first one, since accumulated moisture carries
    // over from month to month. With first month 11 the order is 11, 12, 1 and so on up to 10.
    for (int i = 0; i < 12; ++i, m = m % 12 + 1) CalcGlaserMonthBalance(m, gs);
    // The month that closes the cycle: 10 for a first month of 11, and 12 for a first month of 1.
    const int lastMonth = out.GlaserFirstMonth == 1 ? 12 : out.GlaserFirstMonth - 1;
    // Adds up what the sublayers still hold at the end of the cycle. A remainder above zero means
    // the year does not dry the section out, which overrides the risk with glarisk_ko.
    for (const TGlaserSubLayer& sub : gs.sublayers) gs.MaLeft += sub.glasers[size_t(lastMonth)].Ma;
    if (gs.MaLeft > 0) gs.risk = glarisk_ko;
    // One layer can give two spots, its inside and then its interface with the next layer, so the
    // rows follow the construction from layer 0 onwards.
    for (int j = 0; j < int(gs.layers.size()); ++j) {
      const TGlaserLayer& gl = gs.layers[size_t(j)];
      if (gl.HaveCondensation.contains(condensationInLayer)) spots.push_back({j, false});
      if (gl.HaveCondensation.contains(condensationInInterface)) spots.push_back({j, true});
    }
  } else {
    // Without a first month no balance is run and spots stays empty. The table then has its two
    // climate rows, and the month is set to 1 to remain a valid month number.
    out.GlaserFirstMonth = 1;
  }

  // Rows: interior, exterior, then the condensation spots.
  const QString temperature = TNM("Temperature", "Température");
  const QString humidity = TNM("RelativeHumidity", "Humidité relative");
  TMatModelGlaser interior{TNM("Interior", "Intérieur"), {}, 0, 0, {temperature, {}}, {humidity, {}}};
  TMatModelGlaser exterior{TNM("Exterior", "Extérieur"), {}, 0, 0, {temperature, {}}, {humidity, {}}};
  for (int m = 1; m <= 12; ++m) {
    const TGlaserSectionResult& r = gs.months[size_t(m)];
    interior.subInfo1.Months[size_t(m - 1)] = sig3(r.TInt);
    // Relative humidity is held as a fraction, so 0.805 is printed as 80.5.
    interior.subInfo2.Months[size_t(m - 1)] = sig3(r.HRInt * Percent);
    exterior.subInfo1.Months[size_t(m - 1)] = sig3(r.TExt);
    exterior.subInfo2.Months[size_t(m - 1)] = sig3(r.HRExt * Percent);
  }
  out.GlaserTable = {interior, exterior};
  for (const TSpot& sp : spots) {
    TMatModelGlaser row;
    // Numbers shown are one-based: layer index 1 reads "2" as a layer and "2 - 3" as the interface
    // with its successor.
    row.display = sp.interface ? TNM("Interface", "Interface") +
                                     QStringLiteral(" %1 - %2").arg(sp.layer + 1).arg(sp.layer + 2)
                               : TNM("Layer", "Couche") + QStringLiteral(" %1").arg(sp.layer + 1);
    row.sFirstMonth = month(gs.FirstMonth);
    row.subInfo1.display = QStringLiteral("gc [g/m²]");
    row.subInfo2.display = QStringLiteral("Ma [g/m²]");
    for (int m = 1; m <= 12; ++m) {
      const TGlaserLayerResult& lr = gs.layers[size_t(sp.layer)].months[size_t(m)];
      const double gc = sp.interface ? lr.InterGc : lr.LayerGc;
      const double ma = sp.interface ? lr.InterMa : lr.LayerMa;
      // Amounts are in kg/m² and are shown in whole grams. 0.0126 gives 13, while 0.0004 rounds to
      // 0 and leaves the cell blank.
      const long gcG = std::lround(gc * GramsPerKg), maG = std::lround(ma * GramsPerKg);
      row.subInfo1.Months[size_t(m - 1)] = gcG != 0 ? QString::number(gcG) : QString();
      row.subInfo2.Months[size_t(m - 1)] = maG != 0 ? QString::number(maG) : QString();
      // The totals add the unrounded kg values, so a month with a blank cell still counts.
      if (gc > 0)
        row.TotalGcP += gc;
      else
        row.TotalGcN += std::abs(gc);
    }
    out.GlaserTable.push_back(row);
  }

  // Verdict.
  const QString never = T("glsrisk_never", "La section est exempt de condensation");
  const bool problem = GlaserSectionHasProblem(gs, GlaserInLayerOrInterface);
  if (gs.risk == glarisk_never || !problem) {
    out.GlaserInfo = never;
  } else if (gs.risk == glarisk_ko) {
    out.GlaserInfo = T("glsrisk_ko", "La section a de la condensation qui ne seche pas");
  } else {
    out.GlaserInfo = T("glsrisk_ok", "La section a de la condensation qui seche une fois par ans") +
                     QStringLiteral(" (") + month(gs.FirstDryMonth) + QLatin1Char(')');
    bool incomplete = false;
    const QString crlf = QStringLiteral("\r\n");
    for (int j = 0; j < int(gs.layers.size()); ++j) {
      const TGlaserLayer& gl = gs.layers[size_t(j)];
      // A layer without thickness has no mass or volume to compare with, so it is passed over
      // without marking the data incomplete.
      if (gl.Thickness == 0) continue;
      if (!gl.mat) {
        incomplete = true;
        continue;
      }
      // Each entry begins with its own line break, which lets the hits be appended to one another
      // and follow the colon of the verdict text directly.
      const QString line = crlf + QStringLiteral("    ") + TNM("Layer", "Couche") +
                           QStringLiteral(" %1 ").arg(j + 1) + gl.mat->TranslatedName() +
                           QStringLiteral(" (") + TNM("Month", "Mois") + QString::number(gl.MaxMaMonth) +
                           QLatin1Char(')');
      if (gl.mat->IsWood()) {
        // Mass per m² of layer. A thickness of 0.02 m at 500 kg/m³ gives 10 kg/m², so more than
        // 0.3 kg/m² of condensate is reported. A zero mass allows no check and counts as missing
        // data.
        const double mass = gl.Thickness * double(gl.mat->Density());
        if (mass == 0)
          incomplete = true;
        else if (gl.MaxMaMonth != 0 && gl.MaxMa > ReportWoodMoistureShare * mass)
          out.GlaserLayersTooMuchCondInWood += line;
      } else if (gl.mat->IsInsulation()) {
        // The condensate is converted to a water depth in metres and compared with a share of the
        // thickness. For 0.1 m the limit is 0.001 m, so 1.5 kg/m², or 0.0015 m, is reported.
        if (gl.MaxMaMonth != 0 && gl.MaxMa * WaterVolumePerKg > ReportInsulationMoistureShare * gl.Thickness)
          out.GlaserLayersTooMuchCondInInsulation += line;
      }
    }
    out.GlaserInfo += crlf + crlf;
    // One incomplete layer replaces both check results in the text, even if other layers went over
    // their limit. Those layers remain in the two GlaserLayersTooMuchCond lists.
    if (incomplete) {
      out.GlaserInfo +=
          T("MissingDataForCondInInsulationsAndWoods",
            "Données incomplète pour la verification de la condensation dans les isolants et les "
            "matériaux ligneux.");
    } else {
      out.GlaserInfo +=
          T("CondensedWaterQty", "La quantité d'eau condensée accumulée pendant la période de condensation") +
          crlf + QStringLiteral("- ");
      // The <x> mark is replaced after translation, so a translated text has to keep it for the
      // percentage to appear.
      if (!out.GlaserLayersTooMuchCondInWood.isEmpty())
        out.GlaserInfo +=
            T("overflowCondensedWaterInWood1",
              "dépasse les <x>% de la masse de la ou les couches de bois et matériaux ligneux suivantes")
                .replace(QLatin1String("<x>"), QString::number(WoodPercent)) +
            QStringLiteral(": ") + out.GlaserLayersTooMuchCondInWood;
      else
        out.GlaserInfo += T("overflowCondensedWaterInWood0",
                            "ne dépasse pas les <x>% de la masse des couches de bois et matériaux ligneux.")
                              .replace(QLatin1String("<x>"), QString::number(WoodPercent));
      out.GlaserInfo += crlf + QStringLiteral("- ");
      if (!out.GlaserLayersTooMuchCondInInsulation.isEmpty())
        out.GlaserInfo += T("overflowCondensedWaterInInsul1",
                            "dépasse les <x>% du volume de la ou les couches de matériaux isolants suivants")
                              .replace(QLatin1String("<x>"), QString::number(InsulationPercent)) +
                          QStringLiteral(": ") + out.GlaserLayersTooMuchCondInInsulation;
      else
        out.GlaserInfo += T("overflowCondensedWaterInInsul0",
                            "ne dépasse pas les <x>% du volume des couches de matériaux isolants.")
                              .replace(QLatin1String("<x>"), QString::number(InsulationPercent));
    }
    // Set just for the drying verdict; the other two leave the hint empty.
    out.GlaserHint =
        crlf + T("glsrisk_hint",
                 "Vous devez verifier que la quantité d'eau condensée accumulée pendant la période de "
                 "condensation\n ne dépasse pas les valeurs suivantes dans les couches voisines de la zone "
                 "de condensation:\n - bois et matériaux ligneux\t3% de la masse de la couche\n - matériaux "
                 "isolants\t1% du volume de la couche\n - matériaux poreux avec capacité de transport "
                 "capillaire\t800 g/m²");
  }
  return true;
}
