#pragma once

// The LCA results documents that the report modules read: "LCAreport", the results of a whole computed
// building, and "LCAreportElement", the results of one construction computed with the reference data
// alone and, when the project accepts them, with the manufacturer and user data of its layers.
//
// Both documents are XML texts held in memory. Numbers are written with "." as decimal separator and no
// grouping whatever the user's locale; impact values carry the decimals of their indicator and switch to
// the scientific form below ten to the minus that number or above 999999; "-" stands for a value without
// meaning (a divisor of 0, a target of 0). The date is ISO 8601 (yyyy-mm-dd). Texts are escaped; characters
// that XML cannot hold (control characters other than tab and line ends) are replaced by U+FFFD. Element
// and attribute names built from the indicator abbreviations ("GWP", "GWP_mat", "limit1_GWP",
// "GWP_kbob" …) follow the indicators of the program's LCA reference data module in force.
//
// The builders are logic only: they show nothing. An element document they cannot write completely, and a
// building they cannot describe at all (no reference data connected, a failed calculation, an indicator
// name that cannot name an XML node), give false, an empty document and an error text for the caller to
// show. In a building document, an element row that cannot be written (a value that is not a number) and
// parameters that cannot be written are left out; the document names them, with what the caller left out
// of the building record, as "problem" lines under "problems", so that a report printed from it says what
// it does not count.
//
// The building document also lists the results by eCCC-Bât cost category ("ecccBat"): the categories of the
// lifespan tables, each with the impacts of the layers carrying its code and of the categories under it,
// and one "detail" per layer (element, material, mass, area, volume); layers whose code the tables do not
// know, catalogue elements (one line each, without mass and volume, which they do not give) and the
// technical systems (area 0, their quantity and unit in "unit") follow in categories of their own.
//
// The schema of both documents is reports/schema/LCAreport.xsd.

#include <QString>
#include <QStringList>

#include "uLCALang.h"
#include "uLCATypes.h"

// Units of the building document's impacts (the report option "unit type").
enum TLCAReportUnitType : int {
  lcaUnitPerM2Year = 0,  // per m² of reference area and year
  lcaUnitPerYear = 1,    // per year
  lcaUnitPerM2 = 2,      // per m² of reference area over the building's life
  lcaUnitTotal = 3       // over the building's life
};

// The divisor D of the building's impacts (totals over its life) and the multiplier M of target values
// (per m² and year) for a unit type: 0 lifespan × area and 1, 1 lifespan and area, 2 area and lifespan,
// 3 1 and lifespan × area. D is at least 1. False for a unit type outside 0..3.
bool LCAReportUnitFactors(int unitType, int lifespan, double referenceArea, double& divisor,
                          double& multiplier);

// The number of replacements shown for a material of that lifespan in a building of that life: the nearest
// integer (halves to even) to buildingLife / max(lifespan, 1), minus 1, never below 0.
int LCAReportReplacements(int buildingLife, int lifespan);

// The building document of a computed building (CalcBuildingLCA has run on it with this norm and these
// options; its lifeSpan is the study period used). The dictionary of the program's LCA reference data
// module is set to lang and stays so. False when the building cannot be described: then xml is empty and
// errorText says why (the calculation's error text when the building's calculation failed). leftOut: what
// the caller could not put into the building record, one line each, named in the document's problems.
bool BuildLCAReportXML(const TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options,
                       TLCALang lang, int unitType, QString& xml, QString& errorText,
                       const QStringList& leftOut = {});

// The element document of one element (its input, sections and materials filled) over lifespan years for
// the work type. The element is computed on copies, once with the manufacturer and user data switched off
// and, when the element uses such data under the options, once with the options as given; the element
// passed in is not changed. A catalogue element (CarriesItsImpacts) has no sections: its figures are its
// "_manuf" values, its "_kbob" values "-". False, xml empty and errorText set, when a material cannot be
// computed or the document cannot be written.
bool BuildLCAElementReportXML(const TLCAElement& element, int lifespan, TLCAWorkType workType, TLCANorm norm,
                              const TLCACalcOptions& options, TLCALang lang, QString& xml,
                              QString& errorText);

// How a report layout draws a layer row ("material") of either document, from the row's attribute texts:
// plain for a layer that carries no impacts by design ("noImpacts" "1": an air layer without a data set,
// whose lifespan the calculation leaves at 0); otherwise an error (red and bold) for a layer without a data
// set ("id" the null identifier) and for an envelope layer of lifespan 0, a warning (red) for a layer
// computed with manufacturer or user data ("manufDataWarning" "1"), plain for the rest.
enum class TLCAReportLayerStyle { Plain, Warning, Error };
TLCAReportLayerStyle LCAReportLayerStyle(const QString& id, const QString& noImpacts,
                                         const QString& manufDataWarning, bool envelope,
                                         const QString& lifespan);
