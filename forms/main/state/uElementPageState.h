#pragma once

// The rules of the construction element and window pages without their widgets: which controls show and
// which are enabled for the analysis mode, the LCA data version and the element's own choices; the element
// type buttons; the user LCA texts of a window's parts; the window-product shapes and fixed leaves; and the
// figures of the frame calculator. The pages (forms/main/pages/utsItem, utsWin) apply them; the tests check
// them as tables.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "uBaseDatatypes.h"
#include "uLCATypes.h"
#include "uOrmaElem.h"
#include "uTranslater.h"

// ---------------------------------------------------------------------------------------------------------
// Construction element page

struct TItemPageInput {
  bool hasProject = false;
  bool isLCA = false;
  bool isPHB = false;
  bool isBLD = false;
  bool devVersion = false;
  bool isDoor = false;
  // The element is a window of the catalogue: its type is its record's.
  bool isWindow = false;
  // The element's record is a construction (not a single material): its area and LCA make sense.
  bool isConstruction = false;
  // The element's record is a variation of a catalogue component: no layers, but an area and the LCA its
  // figures per m2 give.
  bool isCatalogue = false;
  bool hasGroup = false;
  bool phasesStacked = false;
  bool matsStacked = false;
};

struct TItemPageState {
  bool devButtons = false;       // bbQUMO, bbRarevev
  bool impactsByM2SRE = false;   // ckItem__ImpactsByM2SRE
  bool elemType = false;         // the six element-type buttons
  bool internalEnabled = false;  // sbIntWall, sbIntFloor
  bool situationBox = false;     // gbItem__Situation
  bool resumeU = false;          // paItemResumeU, tab tsItem__PHB
  bool construction = false;     // paItemResumeLCA, zone, area, tabs tsItem__Summary and tsItem__Ecobilan
  bool groupChoice = false;      // cbItemGroup, bbAddGroup
  bool lcaSituation = false;     // cb__LCASituation
  bool editGroupEnabled = false;
  bool glaserOptions = false;  // dynamic-value labels and Glaser options
  bool phasesShowValuesEnabled = false;
  bool matsShowValuesEnabled = false;
  friend bool operator==(const TItemPageState&, const TItemPageState&) = default;
};

TItemPageState ItemPageState(const TItemPageInput& in);

// The element-type buttons by tag: 1 exterior wall, 2 slanted roof, 3 flat roof, 4 floor, 5 internal wall,
// 6 internal floor; 0 none (a roof marked internal).
int ItemTypeTag(TParentEnveloppeType envType, bool isInternal, TOrmaRoofType roofType);
// What a click on the button of the tag writes; the roof type is kept for walls and floors. Other tags
// change nothing.
void ApplyItemTypeTag(int tag, TParentEnveloppeType& envType, bool& isInternal, TOrmaRoofType& roofType);

// The LCA situation choice: 0 against the exterior, 1 the ground, 2 an unheated zone.
int AgainstIndex(TLCAAgainst against);
TLCAAgainst AgainstOfIndex(int index);

// The captions beside the construction picture of the element page, by the element's envelope type and
// internal flag: the text of laConsTopLeft, the text of the second caption and which label takes it
// (laConsBottom for a roof or a floor, laConsTopRight otherwise), and which of those two labels shows
// (laConsTopRight for a wall only, laConsBottom for a roof or a floor only).
struct TConsSideLabels {
  bool topLeftExterior = false;  // laConsTopLeft reads "exterior", else "interior"
  bool secondExterior = false;   // the second caption reads "exterior", else "interior"
  bool secondIsBottom = false;   // the second caption is laConsBottom, else laConsTopRight
  bool topRightVisible = false;
  bool bottomVisible = false;
  friend bool operator==(const TConsSideLabels&, const TConsSideLabels&) = default;
};
TConsSideLabels ConstructionSideLabels(TParentEnveloppeType envType, bool isInternal);

// ---------------------------------------------------------------------------------------------------------
// Window page

// The data versions whose glazing data sets are KBOB ones (all but the Ökobaudat and Luxembourg ones).
bool IsKBOBDataVersion(TLCADataVersion dv);
// The data versions that offer shutters.
bool DataVersionHasShutters(TLCADataVersion dv);

struct TWindowPageInput {
  bool hasProject = false;
  bool isLCA = false;
  bool isPHB = false;
  bool isBLD = false;
  bool renovation = false;
  TLCADataVersion dataVersion = datKBOB2022v7;
  bool lifespanAuto = true;
  bool isWinDBProduct = false;
  int dimType = 0;  // 0 simplified, 1 detailed dimensions
  bool ratioFrameCheck = false;
  bool interLengthCheck = false;
  bool winFrameCheck = false;
  bool winGlazingCheck = false;
  bool isLCAGlazing = false;
  bool phasesStacked = false;
  bool matsStacked = false;
};

// Heights of the window-type area with a product and with the standard controls (pixels at 96 dpi).
constexpr int kWinTypeProductHeight = 340;
constexpr int kWinTypeStdHeight = 250;

struct TWindowPageState {
  bool paramsLCA = false;        // gbWinParamsLCA
  bool horsLCA = false;          // ck__WinHorsLCA
  bool shutter = false;          // la__LCAShutter, cbLCAShutter
  bool impactsByM2SRE = false;   // ckWin__ImpactsByM2SRE
  bool lifespanEdit = false;     // enWinLifespan
  bool lifespanDefault = false;  // laWinLifespanDefault
  bool productPage = false;      // pcWinType shows tsWinProducer (else tsWinStd)
  int typeHeight = kWinTypeStdHeight;
  // Standard window (meaningful when not productPage)
  bool fractionCheck = false, fractionEdit = false, fractionLabel = false;
  bool interLengthCheck = false, interLengthEdit = false, interLengthLabel = false;
  bool thermalBridge = false;  // the spacer psi edit and its labels
  bool areaEdit = false, areaLabel = false;
  bool frameBar = false;        // paWinFrame
  bool frameTypeCombo = false;  // cbWinFrameType
  bool menuiserie = false;      // cb__TypeMenuiserie
  bool frameU = false;          // enFrm_U_Value
  bool glazingLookup = false;   // lcGlz_Type, bbSearchGlz, bbShowGlazing and the value labels
  bool glazingValues = false;   // englz_Kie, englz_Gp, englz_TLum, englz_nb
  bool lcaGlazingEnabled = false;
  bool lcaGlazingVisible = false;  // cbLCAGlazing, ckIsLCAGlazing
  bool frameCalculatorEnabled = false;
  // Both kinds
  bool phbTab = false, ecobilanTab = false;
  bool nbObjects = false;
  bool phasesShowValuesEnabled = false, matsShowValuesEnabled = false;
  friend bool operator==(const TWindowPageState&, const TWindowPageState&) = default;
};

TWindowPageState WindowPageState(const TWindowPageInput& in);

// ---- User LCA values of a window part (frame, glazing, shutter)

struct TUserLCAValues {
  bool checked = false;
  std::array<long double, LCAIndCount> values{};
};
// "1" or "0", "#", then for positions 1..4 the indicator name, "=", the value with '.' in its shortest form
// and one blank.
QString BuildUserLCAText(const TUserLCAValues& values, const QStringList& indicatorNames);
// The part before the first "#" checks the box when it is "1"; each position takes the value of the pair
// named after its indicator (names compared ignoring case), 0 when absent or unreadable.
TUserLCAValues ReadUserLCAValues(const QString& text, const QStringList& indicatorNames);

// ---- Window products

// The group type of an identifier text of the producer-groups table (an unknown one counts as window).
enum class TWinDBGroupKind { window, door, windowDoor };
inline const QString kWinGroupTypeWindowId = QStringLiteral("67105D86-A61B-45D2-BCE7-8014D12D7D85");
inline const QString kWinGroupTypeDoorId = QStringLiteral("5C2D0512-EB84-4974-88F0-C2388620C463");
inline const QString kWinGroupTypeWindowDoorId = QStringLiteral("751047A8-F331-46F5-839A-A3E7600B5327");
TWinDBGroupKind WinDBGroupKindOfId(const QString& id);
QString WinDBGroupTypeId(TWinDBGroupKind kind);

// The most fixed leaves a product shape allows: 1 → 1; 2, 5, 6 → 2; 3 → 3; 4 → 4; else 0.
int WinDBFixedLeafMax(int shape);
// The fixed leaves a shape choice stores: doors and window-doors 1 for shape 2, 2 for shapes 3 and 4, 1
// otherwise; windows 0.
int WinDBFixNumberForShape(TWinDBGroupKind kind, int shape);

struct TWinDBPageInput {
  TWinDBGroupKind kind = TWinDBGroupKind::window;
  bool hasSpacer = false;
  int shape = 0;
  int fixNumber = 0;  // what the fixed-leaf edit shows
};

struct TWinDBPageState {
  std::array<bool, 6> shapeVisible{};     // ckWinDBShape1..6
  std::array<bool, 6> shapeImage{};       // imWinDBShape1..6
  bool doorImage = false;                 // imWinDBDoorShape1
  std::array<bool, 3> windowDoorImage{};  // imWinDBWDShape2..4
  bool shapesEnabled = false;
  bool postEnabled = false;         // ck__WinDBPoteauCheck
  bool transomEnabled = false;      // enWinDBHautTraverse and its labels
  int fixMax = 0;                   // maximum of enWinDBFixNumber
  bool fixAndFrameEnabled = false;  // enWinDBFixNumber, cbWinDBFrame and their labels
  friend bool operator==(const TWinDBPageState&, const TWinDBPageState&) = default;
};

TWinDBPageState WinDBPageState(const TWinDBPageInput& in);

// ---------------------------------------------------------------------------------------------------------
// Frame calculator

// The eleven dimensions in the order a window keeps them: N1, N2 (numbers of vertical and horizontal bars),
// C1 (overall width), D1 (height of the glazed part), B1 (full-width strip), B2, B4 (horizontal frame
// members), B3 (horizontal bar), A1, A3 (vertical frame members), A2 (vertical bar); lengths in cm.
using TFrameDims = std::array<long double, 11>;
enum TFrameDim { fdN1, fdN2, fdC1, fdD1, fdB1, fdB2, fdB3, fdB4, fdA1, fdA2, fdA3 };

struct TFrameCalcResults {
  bool hasArea = false;  // false: the area is 0, the five area figures are 0 and the panes are not given
  long double framePercent = 0, frameM2 = 0, glazingPercent = 0, glazingM2 = 0, spacerM = 0;  // rounded
  long double panes = 0;                                                                      // not rounded
  long double paneHeight = 0, paneWidth = 0;  // cm, rounded to 2 decimals
};
TFrameCalcResults FrameCalculatorResults(const TFrameDims& d);

// Why the dimensions describe no window, in the program's words (translate: the "manual_" lookup); empty
// when they do. A negative value, a bar count that is not whole, frame members and bars wider than the
// overall width, or higher than the glazed part, leave no glass.
QString FrameCalculatorProblem(const TFrameDims& d, const TTranslateProc& translate);
