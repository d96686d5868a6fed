#pragma once

// The Luxembourg certification report (frLuxEco): a building's construction materials evaluated under the
// Luxembourg rules, per element and in total — the environmental index Ienv of a new building or Ieco12
// of a renovation, and the primary-energy index Iprim — each against the reference building, with the
// points earned and a three-mark rating. It fills from a computed Luxembourg result; nothing in the
// program computes one yet, so the report is offered to whoever does.
//
//   TLenozReport rpt;
//   rpt.Fill(result, An, surfEnv, isReno, luxOpts, project.LenozDate, project.LenozExpertNr);
//   TPreparedReport composite;
//   AddToCompositeReport(composite, rpt.report(), true);  // then preview, print or PDF (reports/gui)
//
// The norm information sheet frLCAnorm with its ten information variables (SetReportNorm: all empty) is
// part of the same module.

#include <QColor>
#include <QDate>
#include <QString>

#include <memory>

#include "uLCATypes.h"
#include "uLuxembourg.h"
#include "uMemTable.h"
#include "uReportEngine.h"

// The filled marks of a rated value x against its reference r (0: none shown, the reference is not above
// 0): one above upper × r, three below lower × r, else two.
int LenozRatingMarks(double x, double r, double upper, double lower);
// Element rows: the band is ±7 % for windows and ±25 % for other elements.
int LenozElementMarks(double x, double r, bool isWindow);
// The certificate's end of validity: ten years after it was made, less two days.
QDate LenozDateValid(const QDate& lenozDate);
// The colour of the element row (from 0): six colours, repeated.
QColor LenozElementColour(int row);
// x / r, or 0 when r is 0.
double LenozIndex(double x, double r);

// Names of the ten information variables of frLCAnorm.
extern const char* const LCANormInfoVariables[10];

class TLenozReport {
 public:
  TLenozReport();
  ~TLenozReport();
  TLenozReport(const TLenozReport&) = delete;
  TLenozReport& operator=(const TLenozReport&) = delete;

  // Fills the report: its variables as texts (indices and areas rounded half away from zero, in the user's
  // number format) and the element table taLuxElems, one row per element of the result.
  void Fill(const TLuxEcoResult& res, double An, double surfEnv, bool isReno, const TLCALuxOpts& luxOpts,
            const QDate& lenozDate, const QString& expertNr);
  // The ten information variables of the norm sheet, empty whatever the norm.
  void SetReportNorm(TLCANorm aNorm);

  TReport& report() { return *FReport; }
  TReport& normReport() { return *FNormReport; }
  TMemTable& elements() { return FElements; }

 private:
  void build();
  void buildNorm();

  TMemTable FElements;  // taLuxElems
  std::unique_ptr<TReport> FReport;
  std::unique_ptr<TReport> FNormReport;
};
