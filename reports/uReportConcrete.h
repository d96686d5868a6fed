#pragma once

// The concrete recipe report: one cubic metre of concrete with its composition, the transports of its
// constituents, its reinforcing steel and density, its impacts per m³ and per kg for manufacture,
// elimination and in total, and the inventory of reference-data entries with their per-unit values.
//
// The report computes no LCA itself: it lists the calculated inventory it is given, divides its impact by
// the density and adds the elimination of one kilogram. The recipe's own figures (quantities, distances,
// cement type, steel) come as "name=value" lines, which the concrete calculator makes with
// ConcreteReportPairs from its recipe table.
//
//   TConcreteReport rpt;
//   rpt.Fill(inv, CalcConcreteElimination(1), ConcreteReportPairs(recipes, cementText, QLocale()));
//   TPreparedReport pages = rpt.report().prepare();  // then preview, print or PDF (reports/gui)

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

#include "uLCAInventory.h"
#include "uMemTable.h"
#include "uReportEngine.h"

// An impact value of the inventory table: "0.##E+0" when its magnitude is below 0.01 (zero included), else
// "0.###", with the locale's decimal separator and no group separators.
QString FormatReportImpactValue(double value, const QLocale& locale);
// Exponent notation with 3 significant digits and the shortest exponent ("1,23E+2", "0,00E+0").
QString FormatReportExponent3(double value, const QLocale& locale);

// The "name=value" lines of the current row of a recipe table, values in the locale (no group
// separators): "cementType" (the text given), "reinforcingSteel" (kg/m³) and "reinforcingSteelPercent"
// (% of the volume), one of them given by the recipe's steelunit and the other derived from it (kg/m³ to 1
// decimal, % to 2 decimals, half away from zero), then the quantity of each constituent, its lorry and its
// train distance (report keys of ConcreteConstituents(); water has no transports).
QStringList ConcreteReportPairs(const TMemTable& recipes, const QString& cementText, const QLocale& locale);

class TConcreteReport {
 public:
  TConcreteReport();
  TConcreteReport(const TConcreteReport&) = delete;
  TConcreteReport& operator=(const TConcreteReport&) = delete;

  // Fills the report from a calculated inventory of 1 m³ and the impact of eliminating 1 kg of concrete:
  // the inventory table (each entry, then its sub-entries one level deep), the name and density, the
  // sixteen impact variables as numbers, then each "name=value" line as a text variable (a line without
  // "=" is skipped; a later line overrides an earlier variable of the same name). With a density of 0 the
  // per-kilogram values are left empty.
  void Fill(const TLCAInventory& inv, const TLCAImpact& impElim, const QStringList& pairs = {});
  // The program's name and version and the owner shown in the page header.
  void SetApplication(const QString& nameVersion, const QString& owner);

  TReport& report() { return *FReport; }
  TMemTable& inventoryTable() { return FInventory; }

 private:
  void build();

  TMemTable FInventory;  // kbmReportInventory: name, quantity, unit, ubp, ced, nre, gwp, cbio
  std::unique_ptr<TReport> FReport;
};
