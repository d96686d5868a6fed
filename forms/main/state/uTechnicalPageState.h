#pragma once

// The technical installations page without widgets: the systems table (mtSys) that mirrors the systems of a
// part, filled from the model and written back into it, the areas text of a system, the peak power of
// photovoltaic modules, and which controls of the page are shown and enabled.
//
// Field names of the systems table are compared without regard to case (the table's look-up does that), so
// "airneeds" and "airNeeds" name one field.

#include <QString>
#include <QVariant>

#include <functional>

#include <vector>

#include "uHomePageState.h"
#include "uLCATypes.h"
#include "uOrmaTechnical.h"

class TMemTable;

// ---- areas text: twelve areas (categories 1..12), each written with '.' and followed by ';' ----
QString TecAreasToText(const TTecAreas& areas);
// The area of category 1..12 in the text: its n-th ';'-separated value; 0 when it is missing or no number.
double TecAreaOfText(const QString& text, int category);

// ---- photovoltaics ----
// Default peak power of the modules per m² (Wp/m²) by technology and calculation version; 0 for a technology
// outside the enumeration, as the LCA lines count it.
int PVDefaultWpM2(TPVTechno techno, TLCACalcVersion version);
// Peak power in kWp: area × Wp/m² / 1000.
double PVPeakPower(double area, double wpPerM2);

// ---- systems table ----
// Empties the table and gives it the fields of the systems table, open.
void DefineSysTable(TMemTable& mtSys);
// The fields of that table that count or measure (lifespans, powers, masses, numbers, lengths, areas): a
// negative value typed into one is refused.
const QStringList& SysMeasureFields();
// Appends one row for the system and posts it (the values of its kind; the others stay empty).
void FillSysRow(TMemTable& mtSys, const TOrmaSys& sys);
// Copies the current row into the system: name, lifespan and the fields of its kind. Decimals stay
// decimals (areas, probe length). False, the system unchanged, when a value of the row does not read.
bool WriteSysRow(const TMemTable& mtSys, TOrmaSys& sys);
// The calculated columns of the current row ("no", "pvKwp", "imp1".."imp4") for the system; divisor as in
// TechnicalDivisor ("-" for the impacts when it is not positive).
void CalcSysRow(TMemTable& mtSys, const TOrmaSys& sys, int position, double divisor, TLCACalcVersion version);

// The choices of an enumeration column of the systems table, each carrying the integer the column stores
// (the position in its enumeration; the ground duct column counts "none" as 0). Empty for any other field;
// field names compared without regard to case. translate(id, French text) gives each text.
using TTecChoiceText = std::function<QString(const char* id, const char* text)>;
std::vector<TChoiceEntry> TechnicalColumnChoices(const QString& field, const TTecChoiceText& translate);

// ---- the areas table of the current system (mt__SysAreas) ----
void DefineSysAreasTable(TMemTable& mtAreas);
// Rebuilds the rows: one per category 1..12 with a floor area above 0 in floorAreas (index 0 = category 1),
// the area served taken from areasText. name(category) names the row.
void FillSysAreas(TMemTable& mtAreas, const TTecAreas& floorAreas, const QString& areasText,
                  const TTecAreas& remaining, const std::function<QString(int)>& name);
// The name of building category c (1..12) in the dictionary's words: the text of key "Affectation" + c
// ("Habitat collectif"), the key itself when the dictionary lacks it.
QString BuildingCategoryName(int category);
// The areas text of the table: the "surf" of each category that has a row, "0" for the others.
QString SysAreasText(const TMemTable& mtAreas);
// A remaining area ("srest") the systems overshoot: negative, or no number at all. The grid draws it in red.
bool RemainingAreaOvershot(const QVariant& remaining);

// ---- components table (mt__Tec) ----
void DefineTecTable(TMemTable& mtTec);
void FillTecRow(TMemTable& mtTec, const TOrmaTec& tec, int color);

// ---- page state ----
struct TTecPageInput {
  TOrmaTecType kind = itProd;
  TLCADataVersion dataVersion = datKBOB2022;
  TLCACalcVersion calcVersion = verMECO2023;
  bool lifespanEditable = true;  // the norm takes entered lifespans of technical systems
  bool details = false;          // isDetails of the part
  int sysCount = 0, tecCount = 0;
  const TOrmaSys* current = nullptr;  // the system of the current row
  int areaRows = 0;                   // rows of the areas table
};
struct TTecPageState {
  bool sysGridVisible = false, sysDeleteEnabled = false, tecDeleteEnabled = false;
  bool detailsVisible = false;  // ck__TecIsDetailed
  bool detailedInput = false;   // pcTecInput shows tsTecDetailed
  bool showPerCategory = false;
  bool resultsInstall = true, resultsAffectation = false, resultsComponent = false;
  bool areasPanel = false, areasEnabled = false;
  bool componentLifespanEditable = false;
  bool newData = false;
};
TTecPageState TechnicalPageState(const TTecPageInput& in);

// ---- the cells of the systems grid ----
// The columns of the systems grid for a part of this kind under this data version: number, name and
// lifespan, the fields of the kind that the data version uses, the impacts.
QStringList TechnicalSysColumns(TOrmaTecType kind, TLCADataVersion dataVersion);
// How one cell of the systems grid shows for a system as it is set (field names compared without regard to
// case; the page input gives the data and calculation versions and whether lifespans are entered).
struct TTecCell {
  bool shown = true;        // false: the field does not apply to the system as set, the cell is left empty
  bool editable = true;     // false: shown greyed (or, calculated, as a result)
  bool calculated = false;  // a result of the row (number, impacts, computed peak power)
  QVariant value;  // shown in place of the stored value (the default of an automatic one); invalid: none
  bool autoData = false;  // the data set follows the areas: the cell says so instead of a choice
};
TTecCell TechnicalSysCell(const QString& field, const TOrmaSys& sys, const TTecPageInput& in);
