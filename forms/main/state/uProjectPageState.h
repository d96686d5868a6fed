#pragma once

// The project's option pages (forms/main/pages/utsProject) without their widgets: which controls are
// visible and enabled for the project's mode, content, LCA norm, versions and building-physics options
// (UpdateProjectPageState), the status of the excavation, the floor thicknesses a quick-calculation floor
// type offers, the situation texts of the situations table, the one reader and writer of the
// preparatory-works texts, and the reading of a typed number.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include "uBaseDatatypes.h"
#include "uControlStates.h"
#include "uHomePageState.h"
#include "uLCATypes.h"
#include "uOrmaElem.h"
#include "uTranslater.h"

class TOrmaProject;

// What the page state depends on.
struct TProjectPageInput {
  bool isLCA = false, isPHB = false, isBLD = false, renov = false, quick = false;
  TLCANorm norm = cnMinergieEco;
  // The versions the project computes with (those the LCA connects with).
  TLCACalcVersion calcVersion = verMECO2011;
  TLCADataVersion dataVersion = datKBOB2011;
  TLCATransportType useTransport = LCATransportNone;
  bool luxAutoIntWall = false, luxAutoIntFloor = false;
  double catArea1 = 0, catArea2 = 0, catArea5 = 0;  // m²
  bool zonesWarning = false;                        // a zone that does not count, or not every zone counted
  int excavMode = 0;
  bool hasGroups = false;
  TOrmaNorm phbNorm = ormanorm_ISO;
  TOrmaNormVersion phbVersion = unVerOld;
  QString humref;
  bool hasStation = false;
  double bldAltitude = 0, stationAltitude = 0;  // m
};

// The input for a project (effective data version and quick calculation as the data module answers).
TProjectPageInput ProjectPageInputOf(const TOrmaProject& project, TLCADataVersion effectiveDataVersion,
                                     bool quick);

struct TProjectPageState {
  TControlStates controls;
  int defaultStudyPeriod = 0;  // shown by laBLS when the study period cannot be set
  int excavPage = 0;           // page of pcExcav: 0 computed volumes, 1 given volumes
  // The note beside the zone list: none, the Minergie-ECO / SNBS note ("OnlyMecoZones") or the SIA 2040
  // note ("Only2040Zones").
  enum TZonesNote { znNone, znMeco, zn2040 } zonesNote = znNone;
};

TProjectPageState UpdateProjectPageState(const TProjectPageInput& in);

// Excavation: staOk when length, width and height are all above 0, staNOT when all three are 0, else staKO.
TOrmaStatus ExcavationStatus(double length, double width, double height);

// The thicknesses of a quick-calculation floor type ("18cm" → ifT3 …), in list order.
std::vector<TChoiceEntry> IntFloorThicknessChoices(TLCAIntFloorType floorType);
// The stored thickness when the type offers it, else the type's first.
TLCAIntFloorThickness OfferedFloorThickness(TLCAIntFloorType floorType, TLCAIntFloorThickness stored);

// ---- Preparatory works
// One row of a preparatory-works table: the type (data-set identifier) and its quantity (m, m² or m³).
struct TPrepWorkRow {
  QString type;
  double quantity = 0;
  friend bool operator==(const TPrepWorkRow&, const TPrepWorkRow&) = default;
};
// The project text "type=quantity|type=quantity" (quantities with '.'; the LCA reader splits at '|' and
// blanks alike, and a quoted entry of an older writer has its quotes dropped). Entries whose quantity is no
// number are not rows: they go to unreadable (when given) as they stand, so the caller can say so.
QList<TPrepWorkRow> PrepWorkTextToRows(const QString& text, QStringList* unreadable = nullptr);
// The rows in table order as "type=quantity" (shortest form with '.') joined by '|'; rows without type are
// left out; no rows give the empty text.
QString PrepWorkRowsToText(const QList<TPrepWorkRow>& rows);

// ---- Typed numbers
// A number typed by the user: '.' or ',' as decimal separator, blanks around ignored. False (value
// untouched) for anything else, an empty text included.
bool ReadTypedNumber(const QString& text, double& value);
// A quantity typed where only digits and one decimal separator ('.' or ',') are taken: no sign, no
// exponent. False (value untouched) for anything else, an empty text included.
bool ReadTypedUnsignedNumber(const QString& text, double& value);

// ---- Situations table
struct TSituationTexts {
  QString situation, interior, exterior;
};
// "txtSituation", "txtInterior", "txtExterior" of a situation's options; numbers with the locale given.
TSituationTexts SituationTexts(const TOrmaCalcOptions& options, const TTranslateProc& translate);
