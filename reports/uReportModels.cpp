#include "uReportModels.h"

#include <iterator>

#include "uGlazing.h"
#include "uHelpers.h"
#include "uOrmaWindow.h"

TWindowsModel MakeWindowsModel(TOrmaWindow& window, int langId) {
  TWindowsModel r;
  const QString none = QStringLiteral("-");
  r.ConstrName = window.FName;
  r.Crtn_Fraction = 0;
  r.Frm_U_Value1 = double(window.uFrmCalc());
  r.UValueLin1 = double(window.FInterPSI);
  if (window.FWinGlazingCheck) {
    r.GlzName = none;
    r.glzGp = double(window.FGp);
    r.GlzU = double(window.uGlazCalc());
    r.norme = none;
    r.producteur = none;
  } else if (const TGlazing* g = window.FWinGlazing) {
    r.GlzName = g->GetTranslatedName(langId);
    r.norme = g->Parent() ? g->Parent()->Norme(g->FIdNorme) : QString();
    r.producteur = g->Supplier();
    r.glzId = g->UqName();
    r.glzGg = double(g->FData.Gg);
    r.glzGp = double(g->FData.Gp);
    r.GlzU = double(window.uGlazCalc());
  } else {
    r.glzId = window.FWinGlazingKeyNotFound;
    r.GlzU = double(window.uGlazCalc());
  }
  r.TypeFrame = window.GetTypeofFrame();
  r.UGlobal = double(window.uValueCalc());
  return r;
}

namespace {
constexpr double HoursHalfDay = 12, HoursDay = 24;
constexpr long double CmPerM = 100;
constexpr int ShareDecimals = 1, OffsetDigits = 2;
constexpr double AirOpenings[] = {500, 750, 1000, 1250, 1500};  // mm² per m, by air-layer type
constexpr double AirOpeningScale = 1000;
constexpr double StillAirFactor = 0.5;
constexpr double AirInterpolationTop = 1.5;
}  // namespace

QString ReportSectionName(const QString& stSection, int index, const QString& caption, int sectionCount,
                          long double sharePercent, const QString& stProportion, long double offset,
                          const QString& stOffset) {
  QString name = stSection + QLatin1Char(' ') + QString::number(index + 1);
  const QString c = caption.trimmed();
  if (!c.isEmpty()) name += QStringLiteral(": ") + c;
  if (sectionCount >= 2) {
    name += QStringLiteral(" (") + stProportion + QLatin1Char(' ') +
            FloatToStrRoundedOrText(QStringLiteral("---"), sharePercent, ShareDecimals) + QLatin1Char('%');
    if (offset != 0)
      name += QStringLiteral(", ") + stOffset + QLatin1Char(' ') +
              FormatSignificant(OffsetDigits, QStringLiteral("0"), offset * CmPerM) + QStringLiteral("cm");
    name += QLatin1Char(')');
  }
  return name;
}

double ReportTimeShift12(double hours) {
  if (hours > HoursHalfDay) return hours - HoursDay;
  if (hours < -HoursHalfDay) return hours + HoursDay;
  return hours;
}

double ReportAirFactor(int airOption) {
  if (airOption < 0 || airOption >= int(std::size(AirOpenings))) return StillAirFactor;
  return AirOpenings[airOption] / AirOpeningScale;
}

double ReportLayerR(double X, double RStat, double RVent) {
  return (AirInterpolationTop - X) * RStat + (X - StillAirFactor) * RVent;
}

QString ReportNormUsed(TOrmaNorm norm, TOrmaNormVersion version) {
  if (norm != ormanorm_SIA) return QStringLiteral("EN ISO 6946");
  return version == unVer2014 ? QStringLiteral("SIA 180 (2014)") : QStringLiteral("SIA 180 (1999)");
}

QString ReportInfoLine(const QString& label) {
  return QStringLiteral("\r\n") + label + QStringLiteral(": ");
}

QString ReportInfoBlock(const QString& title, const QString& text) {
  if (text.isEmpty()) return QString();
  return QStringLiteral("\r\n<b>") + title + QStringLiteral("</b>") + text + QStringLiteral("\r\n");
}

QString ReportOtherInfoCMs(double cm1, double cm2) {
  constexpr int digits = 3;
  QString s;
  if (cm1 > 0) s = QStringLiteral("Cm 10cm (24h):  ") + FormatSignificant(digits, QStringLiteral("0"), cm1);
  if (cm2 > 0) {
    if (!s.isEmpty()) s += QStringLiteral("\r\n");
    s += QStringLiteral("Cm 3cm (2h):      ") + FormatSignificant(digits, QStringLiteral("0"), cm2);
  }
  return s;
}

QString ReportOtherInfoUDyn(double k1Avg) {
  constexpr int digits = 3;
  if (!(k1Avg > 0)) return QString();
  return QStringLiteral("k1¹ :                     <b>") +
         FormatSignificant(digits, QStringLiteral("0"), k1Avg) + QStringLiteral("</b>");
}
