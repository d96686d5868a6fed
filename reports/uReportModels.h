#pragma once

// Records of the construction report. Each record is computed once when it is made; the report only reads
// and formats it.
//
// TWindowsModel: one window of the project in the report's window table.

#include <QString>

#include "uBaseDatatypes.h"

class TOrmaWindow;

struct TWindowsModel {
  QString glzId;
  QString ConstrName;
  int iColor = 0;
  double Area = 0;
  double Crtn_Fraction = 0;
  double Frm_Fraction = 0;
  double Frm_U_Value1 = 0;  // frame U-value, W/(m²·K)
  double UCalc = 0;
  double Lenght1 = 0;
  double UValueLin1 = 0;  // spacer psi, W/(m·K)
  QString GlzName;
  double glzGg = 0, glzGp = 0;
  double GlzU = 0;  // glazing U-value, W/(m²·K)
  double gLzTlum = 0;
  int glzNb = 0;
  QString norme, producteur, TypeFrame, ConstrNamePartA, ConstrNamePartB;
  bool isUlys = false;
  double UspHoriz = 0, UspVert = 0, TliSp = 0, TlidSp = 0, Sw1sp = 0, Sw2sp = 0, Sw3sp = 0, Sw1spe = 0,
         Sw2spe = 0, Sw3spe = 0;
  double UGlobal = 0;  // window U-value, W/(m²·K)
};

// The report row of a window: name, frame and glazing U-values, spacer psi, frame material and window
// U-value; with its own glazing values "-" as glazing name, standard and producer, else the catalogue
// glazing's display name in language langId, its standard, supplier and g-values (a glazing the catalogue
// no longer holds keeps its key and empty texts).
TWindowsModel MakeWindowsModel(TOrmaWindow& window, int langId);

// Title of section index (from 0) of a construction with sectionCount sections: stSection, " ", index + 1,
// ": " and the trimmed caption when there is one; with two or more sections " (" stProportion, " ", the
// share in percent to 1 decimal ("---" for 0), "%", and, for a non-zero offset (m), ", " stOffset, " ",
// the offset in cm to 2 significant digits, "cm", then ")".
QString ReportSectionName(const QString& stSection, int index, const QString& caption, int sectionCount,
                          long double sharePercent, const QString& stProportion, long double offset,
                          const QString& stOffset);

// A time shift in hours brought into −12..+12 (−13 h is 11 h, 13 h is −11 h).
double ReportTimeShift12(double hours);

// The air factor X of EN ISO 6946 for the air-layer type (its ventilation opening in mm² per m / 1000):
// 0.5 still, 0.75, 1, 1.25 slightly ventilated, 1.5 strongly ventilated; and the resistance of a layer
// between its resistance as still air and as ventilated air: (1.5 − X) RStat + (X − 0.5) RVent.
double ReportAirFactor(int airOption);
double ReportLayerR(double X, double RStat, double RVent);

// Name of the norm of the U-value: "EN ISO 6946", "SIA 180 (2014)" or "SIA 180 (1999)".
QString ReportNormUsed(TOrmaNorm norm, TOrmaNormVersion version);
// Description texts: an info line is CR LF, the label, ": "; an info block is empty for an empty text,
// else CR LF, "<b>", the title, "</b>", the text, CR LF (the report memos render the bold tags).
QString ReportInfoLine(const QString& label);
QString ReportInfoBlock(const QString& title, const QString& text);
// The heat-capacity lines (kJ/(m²·K), 3 significant digits) of the values above 0, and the k1 line.
QString ReportOtherInfoCMs(double cm1, double cm2);
QString ReportOtherInfoUDyn(double k1Avg);
