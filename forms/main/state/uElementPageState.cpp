/*
 * Turns plain facts about an element, a window, a product group or a frame into what its page
 * shows, without touching a widget. The page-state functions start from a default struct and
 * overwrite only what the input decides, so an early return leaves the defaults standing. Several
 * functions come in opposite pairs (type tags, against indexes, user LCA text, group type ids),
 * and both halves must change together. For the frame calculator, one function judges the typed
 * dimensions and another computes the figures, relying on the limits the first one checks.
 */
#include "uElementPageState.h"

#include <cmath>

#include "uHelpers.h"
#include "uMathematique.h"
#include "uTharmelServices.h"

namespace {

// The calculator's lengths are in centimetres: its areas are divided by 10000 and its edge length
// by 100 to give metres.
constexpr long double kCm2PerM2 = 10000;
constexpr long double kCmPerM = 100;
constexpr long double kSharePercent = 100;
constexpr int kShareDecimals = 1;
constexpr int kPaneDecimals = 2;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction element page

TItemPageState ItemPageState(const TItemPageInput& in) {
  // The four fields set before the project check hold even when no project is open.
  TItemPageState s;
  s.devButtons = in.devVersion;
  s.impactsByM2SRE = in.isBLD;
  s.phasesShowValuesEnabled = !in.phasesStacked;
  s.matsShowValuesEnabled = !in.matsStacked;
  if (!in.hasProject) return s;
  const bool hasConstruction = in.isLCA && (in.isConstruction || in.isCatalogue);
  s.elemType = !in.isDoor && !in.isWindow;
  s.internalEnabled = in.isLCA;
  s.situationBox = true;
  s.resumeU = in.isPHB;
  s.construction = hasConstruction;
  s.groupChoice = in.isPHB;
  s.lcaSituation = !in.isPHB;
  s.editGroupEnabled = in.hasGroup;
  s.glaserOptions = true;
  return s;
}

// An internal roof has no tag and gives 0. The roof type counts only for an outer roof, where
// whatever is not roofSlanted gives 3.
int ItemTypeTag(TParentEnveloppeType envType, bool isInternal, TOrmaRoofType roofType) {
  switch (envType) {
    case evtp_wall:
      return isInternal ? 5 : 1;
    case evtp_roof:
      if (isInternal) return 0;
      return roofType == roofSlanted ? 2 : 3;
    case evtp_floor:
      return isInternal ? 6 : 4;
    default:
      return 0;
  }
}

// Inverse of ItemTypeTag. A tag outside 1 to 6 changes nothing, so the 0 of an internal roof
// cannot alter the element. The roof type is written for tags 2 and 3 alone; the other tags leave
// the caller's value in place.
void ApplyItemTypeTag(int tag, TParentEnveloppeType& envType, bool& isInternal, TOrmaRoofType& roofType) {
  switch (tag) {
    case 1:
      envType = evtp_wall;
      isInternal = false;
      break;
    case 2:
    case 3:
      envType = evtp_roof;
      isInternal = false;
      roofType = tag == 2 ? roofSlanted : roofFlat;
      break;
    case 4:
      envType = evtp_floor;
      isInternal = false;
      break;
    case 5:
      envType = evtp_wall;
      isInternal = true;
      break;
    case 6:
      envType = evtp_floor;
      isInternal = true;
      break;
    default:
      break;
  }
}

int AgainstIndex(TLCAAgainst against) {
  switch (against) {
    case LCAagGrd:
      return 1;
    case LCAagZnh:
      return 2;
    default:
      return 0;
  }
}

// An index without an entry, such as the -1 of a combo box with no selection, falls back to
// LCAagExt.
TLCAAgainst AgainstOfIndex(int index) {
  switch (index) {
    case 1:
      return LCAagGrd;
    case 2:
      return LCAagZnh;
    default:
      return LCAagExt;
  }
}

TConsSideLabels ConstructionSideLabels(TParentEnveloppeType envType, bool isInternal) {
  TConsSideLabels s;
  const bool roofOrFloor = envType == evtp_roof || envType == evtp_floor;
  s.topRightVisible = envType == evtp_wall;
  s.bottomVisible = roofOrFloor;
  s.secondIsBottom = roofOrFloor;
  if (isInternal) return s;  // interior on both sides
  if (envType == evtp_roof)
    s.topLeftExterior = true;  // the outside above a roof
  else
    s.secondExterior = true;  // beside a wall, below a floor
  return s;
}

// ---------------------------------------------------------------------------------------------------------
// Window page

bool IsKBOBDataVersion(TLCADataVersion dv) {
  // Works by exclusion: a data version added to the enumeration counts as KBOB until it is named
  // here.
  return dv != datOko2016 && dv != datLux2016;
}

bool DataVersionHasShutters(TLCADataVersion dv) {
  // The >= leans on the order of the enumerators: a version placed after datKBOB2022 gets shutters
  // without a change here.
  return dv == datKBOB2016 || dv >= datKBOB2022;
}

TWindowPageState WindowPageState(const TWindowPageInput& in) {
  TWindowPageState s;
  if (!in.hasProject) return s;
  s.paramsLCA = in.isLCA;
  s.horsLCA = in.isLCA && in.renovation;
  s.shutter = DataVersionHasShutters(in.dataVersion);
  s.impactsByM2SRE = in.isBLD;
  s.lifespanEdit = !in.lifespanAuto;
  s.lifespanDefault = in.lifespanAuto;
  s.productPage = in.isWinDBProduct;
  s.typeHeight = in.isWinDBProduct ? kWinTypeProductHeight : kWinTypeStdHeight;
  // These fields belong to the standard part; for a product they keep the struct's defaults.
  if (!in.isWinDBProduct) {
    const bool simple = in.dimType == 0;
    s.fractionCheck = simple;
    // Edit and label replace each other: dimType 0 with ratioFrameCheck gives the edit, any other
    // case the label. The spacer length below differs in that both its edit and label are off
    // without PHB.
    s.fractionEdit = simple && in.ratioFrameCheck;
    s.fractionLabel = !s.fractionEdit;
    s.interLengthCheck = simple && in.isPHB;
    s.interLengthEdit = simple && in.interLengthCheck && in.isPHB;
    s.interLengthLabel = in.isPHB && !s.interLengthEdit;
    s.thermalBridge = in.isPHB;
    s.areaEdit = simple;
    s.areaLabel = !simple;
    // The bar goes only when fraction and spacer length are both checked; one of them alone keeps
    // it.
    s.frameBar = simple && !(in.ratioFrameCheck && in.interLengthCheck);
    s.frameTypeCombo = !in.winFrameCheck;
    s.menuiserie = in.winFrameCheck && in.isLCA;
    s.frameU = in.isPHB && in.winFrameCheck;
    s.glazingLookup = !in.winGlazingCheck;
    s.glazingValues = in.isPHB && in.winGlazingCheck;
    s.lcaGlazingEnabled = in.isLCAGlazing;
    s.lcaGlazingVisible = in.isLCA && IsKBOBDataVersion(in.dataVersion);
    s.frameCalculatorEnabled = in.dimType == 1;
  }
  s.phbTab = in.isPHB;
  s.ecobilanTab = in.isLCA;
  s.nbObjects = in.isLCA && in.isBLD;
  s.phasesShowValuesEnabled = !in.phasesStacked;
  s.matsShowValuesEnabled = !in.matsStacked;
  return s;
}

// Checked, with names A and B and values 2 and 3, the text is "1#A=2 B=3 ". Names must hold
// neither a blank nor '=', since the reader splits on both.
QString BuildUserLCAText(const TUserLCAValues& values, const QStringList& indicatorNames) {
  QString text = values.checked ? QStringLiteral("1#") : QStringLiteral("0#");
  for (int i = 0; i < LCAIndCount; ++i)
    text += indicatorNames.value(i) + u'=' + FloatToStrDot(values.values[size_t(i)]) + u' ';
  return text;
}

// Values are found by name, not by position, so the order of the pairs is free. Text without '#'
// yields only the checked flag.
TUserLCAValues ReadUserLCAValues(const QString& text, const QStringList& indicatorNames) {
  TUserLCAValues r;
  const qsizetype hash = text.indexOf(u'#');
  r.checked = (hash < 0 ? text : text.left(hash)).trimmed() == QLatin1String("1");
  if (hash < 0) return r;
  const QStringList pairs = text.mid(hash + 1).split(u' ', Qt::SkipEmptyParts);
  for (int i = 0; i < LCAIndCount; ++i) {
    const QString name = indicatorNames.value(i);
    if (name.isEmpty()) continue;
    for (const QString& pair : pairs) {
      const qsizetype eq = pair.indexOf(u'=');
      if (eq <= 0 || pair.left(eq).compare(name, Qt::CaseInsensitive) != 0) continue;
      long double v = 0;
      // A number that cannot be read counts as 0, and the first pair with the name wins.
      r.values[size_t(i)] = TryStrToFloatDot(pair.mid(eq + 1), v) ? v : 0;
      break;
    }
  }
  return r;
}

// An unknown or empty id is treated as a window.
TWinDBGroupKind WinDBGroupKindOfId(const QString& id) {
  if (id.compare(kWinGroupTypeDoorId, Qt::CaseInsensitive) == 0) return TWinDBGroupKind::door;
  if (id.compare(kWinGroupTypeWindowDoorId, Qt::CaseInsensitive) == 0) return TWinDBGroupKind::windowDoor;
  return TWinDBGroupKind::window;
}

QString WinDBGroupTypeId(TWinDBGroupKind kind) {
  switch (kind) {
    case TWinDBGroupKind::door:
      return kWinGroupTypeDoorId;
    case TWinDBGroupKind::windowDoor:
      return kWinGroupTypeWindowDoorId;
    default:
      return kWinGroupTypeWindowId;
  }
}

int WinDBFixedLeafMax(int shape) {
  switch (shape) {
    case 1:
      return 1;
    case 2:
    case 5:
    case 6:
      return 2;
    case 3:
      return 3;
    case 4:
      return 4;
    default:
      return 0;
  }
}

int WinDBFixNumberForShape(TWinDBGroupKind kind, int shape) {
  if (kind == TWinDBGroupKind::window) return 0;
  if (shape == 2) return 1;
  if (shape == 3 || shape == 4) return 2;
  return 1;
}

TWinDBPageState WinDBPageState(const TWinDBPageInput& in) {
  TWinDBPageState s;
  const bool window = in.kind == TWinDBGroupKind::window;
  const bool door = in.kind == TWinDBGroupKind::door;
  const bool windowDoor = in.kind == TWinDBGroupKind::windowDoor;
  // A door offers only the first shape, a window-door the second to fourth, a window all six.
  s.shapeVisible = {window || door, window || windowDoor, window || windowDoor, window || windowDoor, window,
                    window};
  s.shapeImage.fill(window);
  s.doorImage = door;
  s.windowDoorImage.fill(windowDoor);
  s.shapesEnabled = in.hasSpacer;
  s.fixMax = WinDBFixedLeafMax(in.shape);
  const bool shaped = in.hasSpacer && in.shape != 0;
  const bool transomShape = in.shape == 5 || in.shape == 6;
  // Shape 3 allows three fixed leaves: with 1 fixed, 3 - 1 = 2 enables the post; with 2 fixed it
  // is off.
  s.postEnabled = shaped && !transomShape && s.fixMax - in.fixNumber >= 2;
  s.transomEnabled = shaped && transomShape;
  // Unlike the post and transom, this does not depend on a spacer being chosen.
  s.fixAndFrameEnabled = s.fixMax > 0;
  return s;
}

// ---------------------------------------------------------------------------------------------------------
// Frame calculator

TFrameCalcResults FrameCalculatorResults(const TFrameDims& d) {
  TFrameCalcResults r;
  const TWindowFrameFraction f = CalcWindowFrameFraction(d[fdN1], d[fdN2], d[fdC1], d[fdD1], d[fdB1], d[fdB2],
                                                         d[fdB3], d[fdB4], d[fdA1], d[fdA2], d[fdA3]);
  // Without an area there are no shares to give, so the default result goes back.
  if (f.area == 0) return r;
  r.hasArea = true;
  r.framePercent = RoundToDigits(kSharePercent * f.frameFraction, kShareDecimals);
  r.glazingPercent = RoundToDigits(kSharePercent * (1 - f.frameFraction), kShareDecimals);
  r.frameM2 = RoundToDigits(f.area * f.frameFraction / kCm2PerM2, kShareDecimals);
  r.glazingM2 = RoundToDigits((f.area - f.area * f.frameFraction) / kCm2PerM2, kShareDecimals);
  r.spacerM = RoundToDigits(f.edgeLength / kCmPerM, kShareDecimals);
  r.panes = (d[fdN1] + 1) * (d[fdN2] + 1);
  // What the frames and bars leave is shared equally among the panes. Height 120, frames 5 and 5,
  // one bar of 10: (120 - 20) / 2 = 50. The divisor needs a bar count of 0 or more, which
  // FrameCalculatorProblem demands.
  r.paneHeight =
      RoundToDigits((d[fdD1] - d[fdB2] - d[fdB4] - d[fdB3] * d[fdN2]) / (d[fdN2] + 1), kPaneDecimals);
  r.paneWidth =
      RoundToDigits((d[fdC1] - d[fdA1] - d[fdA3] - d[fdA2] * d[fdN1]) / (d[fdN1] + 1), kPaneDecimals);
  return r;
}

// Returns the first problem found, or an empty text when there is none. Non-finite values must be
// refused first, because comparisons with NaN are false and would let it through the width and
// height checks.
QString FrameCalculatorProblem(const TFrameDims& d, const TTranslateProc& translate) {
  for (long double v : d)
    if (!std::isfinite(double(v)) || v < 0)
      return TranslateOrDefault(translate, QStringLiteral("FrameCalcNegative"),
                                QStringLiteral("Les dimensions ne peuvent pas être négatives."));
  if (d[fdN1] != std::floor(d[fdN1]) || d[fdN2] != std::floor(d[fdN2]))
    return TranslateOrDefault(translate, QStringLiteral("FrameCalcWholeBars"),
                              QStringLiteral("Le nombre de montants doit être un nombre entier."));
  // Needs both width and height at 0; with only one at 0 the checks below still apply.
  if (d[fdC1] == 0 && d[fdD1] == 0) return QString();  // nothing described yet: the figures show 0
  // Frames that fill the width or the glazed height exactly leave panes of size 0: a panel without glass,
  // all frame. Only frames larger than the window are impossible.
  if (d[fdA1] + d[fdA3] + d[fdA2] * d[fdN1] > d[fdC1])
    return TranslateOrDefault(
        translate, QStringLiteral("FrameCalcTooWide"),
        QStringLiteral("Les cadres et les montants verticaux sont plus larges que la fenêtre : il ne "
                       "reste pas de vitrage."));
  // Frames of 10 and 10 with two bars of 5 take 30: a height of 30 passes, 29 is refused.
  if (d[fdB2] + d[fdB4] + d[fdB3] * d[fdN2] > d[fdD1])
    return TranslateOrDefault(
        translate, QStringLiteral("FrameCalcTooHigh"),
        QStringLiteral("Les cadres et les montants horizontaux sont plus hauts que la partie vitrée : "
                       "il ne reste pas de vitrage."));
  return QString();
}
