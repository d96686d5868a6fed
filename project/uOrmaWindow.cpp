/*
 * Computes a building window's U-value, frame share and spacer length, picks the life-cycle data
 * sets for its frame, glazing and shutter, and writes and reads the window as a block of the
 * project file. The inputs come from the tables here, the glazing catalogue, the product database
 * or the user's own values, with check flags deciding which source counts. Calc turns them into a
 * U-value, refreshing sizes from the stored dimensions first. FillLCA builds the LCA record that
 * CalcLCA then has computed. FArea, FRatioFrame and FInterLength are shared state: the dimension
 * calculator and the product database both overwrite them.
 */
#include "uOrmaWindow.h"

#include <QTextStream>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <utility>

#include "uConstructionLCAScope.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uLCAArith.h"
#include "uLCAMaterials.h"
#include "uLCAUtils.h"
#include "uMathematique.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uProjectServices.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "uWinDB.h"
#include "udmLCA.h"

namespace {

// Rows follow the numbers of TWinFrameType, because WinFrameTypeData indexes with the enumerator
// itself. A type inserted in the middle needs its row at the same place, and a row left out still
// compiles, filled with zeros at the end.
const std::array<TWinFrameTypeData, kWinFrameTypeCount> kFrameTypes = {{
    {1.9L, 0.06L, typMen_Wood_met},  // FrmWoodMetal
    {2.5L, 0.06L, typMen_PVC},       // FrmPVC
    {3.3L, 0.05L, typMen_MET},       // FrmMetIso
    {2.6L, 0.02L, typMen_wood},      // FrmWood0
    {2.2L, 0.03L, typMen_wood},      // FrmWood1
    {2.0L, 0.04L, typMen_wood},      // FrmWood2
    {1.9L, 0.05L, typMen_wood},      // FrmWood3
    {1.65L, 0.07L, typMen_wood},     // FrmWood4
    {1.42L, 0.10L, typMen_wood},     // FrmWood5
    {1.22L, 0.13L, typMen_wood},     // FrmWood6
    {1.1L, 0.16L, typMen_wood},      // FrmWood7
    {2.6L, 0.05L, typMen_MET},       // FrmPVCMetal
    {2.0L, 0.05L, typMen_PVC},       // FrmPVCEmpty0
    {1.8L, 0.05L, typMen_PVC},       // FrmPVCEmpty1
    {1.4L, 0.12L, typMen_PVC},       // FrmPVCAluins
    {1.2L, 0.12L, typMen_Wood_alu},  // FrmWoodAluXL
    {1.0L, 0.12L, typMen_PVC},       // FrmPVCXL
    {4.2L, 0.05L, typMen_MET},       // FrmMetal0
    {3.7L, 0.05L, typMen_MET},       // FrmMetal1
    {3.5L, 0.06L, typMen_MET},       // FrmMetal2
    {3.3L, 0.06L, typMen_MET},       // FrmMetal3
    {3.2L, 0.08L, typMen_MET},       // FrmMetal4
    {3.1L, 0.08L, typMen_MET},       // FrmMetal5
    {3.0L, 0.10L, typMen_MET},       // FrmMetal6
}};

// Translation identifiers, indexed by TTypeMenuiserie in parallel with kMenuiserieTexts and
// kFrameMaterialCodes. The project file stores the material as this number, so reordering would
// change the meaning of saved windows.
const std::array<const char*, kTypeMenuiserieCount> kMenuiserieNames = {"typMen_wood",
                                                                        "typMen_PVC",
                                                                        "typMen_ALU",
                                                                        "typMen_MET",
                                                                        "typMen_Wood_met",
                                                                        "typMen_Wood_alu",
                                                                        "typMen_FacAluGlas",
                                                                        "typMen_ALU_Wicline75Evo",
                                                                        "typMen_wood_SaphirIntegral",
                                                                        "typMen_wood_met_SaphirIntegral"};
// Default texts for the identifiers above, handed to ProjectText together with them.
const std::array<const char*, kTypeMenuiserieCount> kMenuiserieTexts = {
    "Bois",
    "PVC",
    "Aluminium",
    "Métal",
    "Bois-Métal",
    "Bois-Alu",
    "Façades montants et traverses, alu/verre",
    "Aluminium - WICLINE 75evo, fabriqué avec Hydro CIRCAL 75R",
    "Bois - Saphir intégral 67/55, G. Baumgartner AG",
    "Bois-métal - Saphir intégral 55/55, G. Baumgartner AG"};

// Frame ratio of a ratio class.
constexpr long double kRatioClassStep = 20;
// Spacer length per m² of window by frame-ratio class.
constexpr long double kEdgePerAreaSmall = 1.5L;   // classes up to 2
constexpr long double kEdgePerAreaMedium = 2.5L;  // classes 3 to 5
constexpr long double kEdgePerAreaLarge = 4;      // class 6
constexpr long double kEdgePerAreaHuge = 6;       // classes above 6
// Must agree with the array size 11 in the signatures of ExtractConstruction and
// UpdSizesFromConstruction.
constexpr int kDimCount = 11;
constexpr long double kCm2PerM2 = 10000;
constexpr long double kCmPerM = 100;
// Spelled out, so the text written does not depend on the platform's own line ending.
const QString kEol = QStringLiteral("\r\n");

// ---- LCA code tables: one data-set code per data version; only KBOB 2011, ÖKOBAUDAT 2016, KBOB 2016,
// Luxembourg 2016 and KBOB 2022 carry entries.
struct TCodeRow {
  // The table rows are filled by position, so the order of these members is the order of the
  // values in each row.
  const char* k11;
  const char* o16;
  const char* k16;
  const char* l16;
  const char* k22;
};

// Spreads a row over the container indexed by data version. Versions not named here keep the
// container's initial entry.
TLCADataVersionLCACode codesOf(const TCodeRow& r) {
  TLCADataVersionLCACode c;
  c[datKBOB2011] = QLatin1String(r.k11);
  c[datOko2016] = QLatin1String(r.o16);
  c[datKBOB2016] = QLatin1String(r.k16);
  c[datLux2016] = QLatin1String(r.l16);
  c[datKBOB2022] = QLatin1String(r.k22);
  return c;
}

// Macros rather than constants, because a code may have to go into QStringLiteral, which takes
// nothing but a literal, as frameLCADataSet does with METAL_FRAME_ALT.
#define WOOD_K11 "{E65D5066-3C25-440A-A67B-44AACF067AD5}"
#define WOOD_O16 "{77565B0D-27F5-4678-9408-A9723FF50570}"
#define WOOD_L16 "{306D0267-DA19-4D81-AAA8-ED1B62670E44}"
#define WOODMET_K11 "{5D3F1239-2A50-4539-8DEF-341218D0F70A}"
#define METAL_O16 "{9068273E-0099-4F30-B1F2-AC098B21D77F}"
#define WOODMET_L16 "{2958861C-5F96-497E-8F50-EDB6E6B56A64}"
#define ALU_K11 "{9F6858EE-648D-43AA-A72E-46D8A0B25E11}"
#define ALU_L16 "{4C589A32-F5E1-4F9A-AB5F-D7B050691951}"
// Frame code used for metal frames of poorer U-value under the Luxembourg norm, and the ÖKOBAUDAT code of the
// metal frame types.
#define METAL_FRAME_ALT "{32DB8432-578E-4055-858F-D2FD3F23A3BB}"

// Indexed by TTypeMenuiserie. A frame with the user's own values uses its row as it stands, while
// a frame type goes through frameTypeCodes, which changes a copy of the row.
const std::array<TCodeRow, kTypeMenuiserieCount> kFrameMaterialCodes = {{
    {WOOD_K11, WOOD_O16, "", WOOD_L16, ""},  // wood
    {"{84E9C627-DD03-4A9F-AB74-C19202145195}", "{B9842226-3DB1-43FB-9AEF-68BD57D83221}", "",
     "{F4C76E41-20DC-4B02-BDD5-F009EA45A3A6}", ""},  // PVC
    {ALU_K11, METAL_O16, "", ALU_L16, ""},           // ALU
    {ALU_K11, METAL_O16, "", ALU_L16, ""},           // MET
    {WOODMET_K11, METAL_O16, "", WOODMET_L16, ""},   // Wood_met
    {WOODMET_K11, METAL_O16, "", WOODMET_L16, ""},   // Wood_alu
    {"{297C8AF9-6B6F-47A2-9F51-A0D37EFCB892}", "{1D2945E3-856E-4C5F-9894-E75BAFAD3A76}", "", ALU_L16,
     ""},  // FacAluGlas
    {ALU_K11, "{A4A06F21-D291-4225-99D1-EAEAAD11A2A3}", "{A4A06F21-D291-4225-99D1-EAEAAD11A2A3}", ALU_L16,
     ""},                                                                                 // Wicline
    {WOOD_K11, WOOD_O16, "", WOOD_L16, "{7FC677AB-2FC6-41F9-A1A0-7524D56EA307}"},         // wood Saphir
    {WOODMET_K11, METAL_O16, "", WOODMET_L16, "{11D36A08-6653-4405-BB9E-2DBBD8E71D8E}"},  // wood-met Saphir
}};

// The suffix is not a limit on the column: kGlazingByClass also uses GLZ2_K11 and GLZ2S_K11 in its
// KBOB 2016 column.
#define GLZ1_K11 "{8A03A7D4-FB51-48D0-BA86-9D13EE70A0D9}"
#define GLZ1_O16 "{1490B480-2C36-43F2-BA8B-4EA49948F7C3}"
#define GLZ2_K11 "{F9C5864D-7143-472A-A4CB-7ED4DC0B447F}"
#define GLZ2S_K11 "{7D185B01-5484-4A8B-A8F5-73CB990EE890}"
#define GLZ2_O16 "{D941F45E-1244-419C-A083-E4A49FB5498E}"
#define GLZ3_K11 "{43101D99-1D7B-4082-B62D-BF509227B57E}"
#define GLZ3_O16 "{FA9F6670-3170-4597-92AB-A2FDEC7F1451}"

// By number of panes 1..3, each without and with security glazing.
const std::array<TCodeRow, 6> kGlazingByPanes = {{{GLZ1_K11, GLZ1_O16, "", "", ""},
                                                  {GLZ1_K11, GLZ1_O16, "", "", ""},
                                                  {GLZ2_K11, GLZ2_O16, "", "", ""},
                                                  {GLZ2S_K11, GLZ2_O16, "", "", ""},
                                                  {GLZ3_K11, GLZ3_O16, "", "", ""},
                                                  {GLZ3_K11, GLZ3_O16, "", "", ""}}};
// By glazing class 1..5, each without and with security glazing.
const std::array<TCodeRow, 10> kGlazingByClass = {{{GLZ1_K11, GLZ1_O16, "", "", ""},
                                                   {GLZ1_K11, GLZ1_O16, "", "", ""},
                                                   {GLZ2_K11, GLZ2_O16, GLZ2_K11, "", ""},
                                                   {GLZ2_K11, GLZ2_O16, GLZ2S_K11, "", ""},
                                                   {GLZ2S_K11, GLZ2_O16, GLZ2_K11, "", ""},
                                                   {GLZ2S_K11, GLZ2_O16, GLZ2S_K11, "", ""},
                                                   {GLZ3_K11, GLZ3_O16, "", "", ""},
                                                   {GLZ3_K11, GLZ3_O16, "", "", ""},
                                                   {GLZ3_K11, GLZ3_O16, "", "", ""},
                                                   {GLZ3_K11, GLZ3_O16, "", "", ""}}};

// Starts from the row of the type's material and changes a copy, so the shared table stays as it
// is. FrmMetal0 to FrmMetal6 take METAL_FRAME_ALT for ÖKOBAUDAT, while FrmMetIso, with the same
// material typMen_MET, keeps METAL_O16. The range test needs the seven enumerators to stay
// adjacent.
TLCADataVersionLCACode frameTypeCodes(TWinFrameType t) {
  TCodeRow r = kFrameMaterialCodes[size_t(WinFrameTypeData(t).material)];
  r.k16 = "";
  r.k22 = "";
  if (t >= FrmMetal0 && t <= FrmMetal6) r.o16 = METAL_FRAME_ALT;
  return codesOf(r);
}

// Glass thickness counted in the LCA by number of panes 1..3 (m).
constexpr std::array<double, 3> kGlassThickness = {0.006, 0.01, 0.012};
// Window U-values (W/(m²·K)) that bound the glazing classes 1 to 5.
constexpr long double kClass1From = 3.5L, kClass2From = 1.7L, kClass3From = 1.0L, kClass4From = 0.7L;
// Bound for two arrays: kGlazingByPanes holds two rows per number of panes and kGlassThickness one
// value. Raising it means extending both.
constexpr int kMaxPanesInTable = 3;

// A code that cannot be read becomes the null identifier, which lcaGlazing tests before it asks
// for a name.
QUuid guidOrNull(const QString& code) {
  TGUID g;
  return TryStrToGUIDEx(code, g) ? g : QUuid();
}

// The frame types' codes as a table of their own (frameTypeCodes), named by this address.
const char kFrameTypeCodes = 0;

// The data set of row `row` of a code table under data version dv (looked up once per building filling).
QUuid dataSetOfRow(const void* table, int row, TLCADataVersion dv,
                   const std::function<TLCADataVersionLCACode()>& codes) {
  // Table address and row together name the entry, so two tables must not share an address: row 3
  // is typMen_MET in kFrameMaterialCodes but FrmWood0 among the frame types. The inner lambda
  // refers to the parameters and must not outlive this call.
  return TConstructionLCAScope::DataSetOfRow(
      table, row, dv, [&] { return guidOrNull(GetLCACodeForDataVersion(codes(), dv, false)); });
}

// The services of the current project, or the answers without a project.
const TTharmelServices& settings() {
  // Hands back the default given by the caller, or an empty text. The LCA queries made by
  // lcaSettings, such as IsBLD, are not overridden, so without a project their answers are those
  // of TTharmelServices itself.
  struct TNoProject : TTharmelServices {
    QString Translate(const QString&, const QString& d) override { return d; }
    QString TranslateNM(const QString&, const QString& d) override { return d; }
    QString ProgramFolder() override { return {}; }
    QString GetOptionsFolder(TOptLocation, bool) override { return {}; }
    QString GetLibraryFolder(TLibraryFolderType) override { return {}; }
    QString GetConfString(const QString&, const QString& d, const QString&) override { return d; }
    int GetConfInt(const QString&, int d, const QString&) override { return d; }
    long double GetConfFloat(const QString&, const QString&, long double d) override { return d; }
    void SetConfString(const QString&, const QString&, const QString&) override {}
    QString DelConf(const QString&, const QString&) override { return {}; }
  };
  // Static, because the function returns a reference to it.
  static TNoProject none;
  const TTharmelServices* s = dmTharmel();
  return s ? *s : none;
}

// The LCA settings a window computes with: those of the project it belongs to; a window without project
// takes those of the program's current project.
struct TWindowLCASettings {
  // Decides whether the number of pieces enters the LCA record.
  bool wholeBuilding = false;
  bool renovation = false;
  TLCANorm norm = cnMinergieEco;
  TLCACalcOptions options;
  // Lifespan of the building, passed to CalcElementLCA. The lifespan of the window's own materials
  // is FLifespan.
  int lifespan = 0;
};

// Returns from the first branch as soon as the window has a project, so settings of two projects
// are not mixed.
TWindowLCASettings lcaSettings(const TOrmaWindow& w) {
  TWindowLCASettings s;
  if (const TOrmaProject* p = w.Project()) {
    s.wholeBuilding = p->IsBLD();
    s.renovation = p->IsRenovation();
    s.norm = p->LCACalcNorm();
    s.options = p->LCAGetCalcOptions();
    s.lifespan = p->bls();
    return s;
  }
  const TTharmelServices& prj = settings();
  s.wholeBuilding = prj.IsBLD();
  s.renovation = prj.IsTransformation();
  s.norm = prj.LCAGetCalcNorm();
  // Fills the options as a whole, so it has to run before the two versions are set below,
  // otherwise it could overwrite them.
  prj.LCAGetCalcOptions(s.options);
  s.options.calcVersion = prj.LCAGetCalcVersion();
  s.options.dataVersion = prj.LCAGetDataVersion();
  s.lifespan = prj.LCAGetLifespan();
  return s;
}

QString num(long double v) {
  return FloatToStrDot(v);
}

// May give null, for which the constructor and applyKeys test. ProjectServices() itself is used
// untested here and in productDB, so it has to be available before the first window is
// constructed.
TGlazingList* catalogue() {
  return ProjectServices()->GlazingList();
}
TWinDBList* productDB() {
  return ProjectServices()->WinDBList();
}

}  // namespace

// A value outside the table gives row 0, FrmWoodMetal, so the returned reference is valid for
// whatever number comes in.
const TWinFrameTypeData& WinFrameTypeData(TWinFrameType frameType) {
  const int i = int(frameType);
  return kFrameTypes[size_t(i >= 0 && i < kWinFrameTypeCount ? i : 0)];
}

// ---------------------------------------------------------------------------------------------------------

TOrmaWindow::TOrmaWindow(TOrmaElem* aParent) : TOrmaElem(aParent) {
  // Has to come first: Clear empties the glazing and the producer that the next steps choose.
  Clear();
  if (TGlazingList* glz = catalogue())
    FWinGlazing = glz->FindByName(QLatin1String(DefaultWindowGlazingKey), true);
  // The count is tested before the first producer is taken. applyKeys falls back to the same
  // producer when the file names none.
  if (TWinDBList* db = productDB(); db && db->count() > 0)
    FWinDBProducer = db->GetWinProducer(0)->FidWinProducer;
}

TOrmaWindow::~TOrmaWindow() = default;

// Puts back the values of a new window but leaves identifier, parent and modified flag alone.
// Afterwards there is no glazing, so IsReadyForCalculus refuses the window until one is chosen.
// These defaults differ from those applyKeys uses when reading: FUFrame is 1.9 here and 0 there,
// FRenovated true here and false there.
void TOrmaWindow::Clear() {
  FName.clear();
  FParentZone = 0;
  FPresentInReport = true;
  FNbObjects = 1;
  FArea = 1.0;
  FRenovated = true;
  FWinFrameCheck = false;
  FWinFrame = FrmWoodMetal;
  FWinGlazingCheck = false;
  FWinGlazing = nullptr;
  FWinGlazingKeyNotFound.clear();
  FisLCAGlazing = false;
  FLCAGlazing = QLatin1String(DefaultWindowLCAGlazing);
  FMenuiserie = typMen_wood;
  FUFrame = 1.9L;
  FRatioFrameCheck = false;
  FRatioFrame = 0;
  // Class 5 gives a frame share of 5 / 20 = 0.25 and a spacer length of 2.5 m per m² of window.
  FRatioFrameBar = 5;
  FKie = 1.1L;
  FGp = 0.6L;
  FTLum = 0.7L;
  FGlzNb = 1;
  FInterLength = 0;
  FInterLengthCheck = false;
  FInterPSI = 0.07L;
  // 0 means the sizes are entered or come from a product, 1 that they are computed from FDims.
  // Calc recomputes for exactly 1, whereas ratFrameCalc and interLengthCalc take the stored values
  // for whatever is not 0.
  FDimType = 0;
  FDims.clear();
  FIsWinDBProduct = false;
  FWinDBProducer.clear();
  FWinDBGroupProd.clear();
  FWinDBWinSpaceBar.clear();
  FWinDBShape = 0;
  FWinDBFrame.clear();
  FWinDBFixNumber = 0;
  FWinDBHautTraverse = 0;
  FWinDBPoteauCheck = false;
  FWinDBSecure = false;
  FWinDBSelfCleaning = false;
  FShd_WinHeight = 0;
  FShd_WinWidth = 0;
  FLCAShutter = lcaShutterNone;
  FLifespan = 30;
  FLifespanAuto = true;
  FUserLCAFrame.clear();
  FUserLCAGlazing.clear();
  FUserLCAShutter.clear();
  FIdxList = 0;
}

// Builds a new window under the same parent and copies the values one by one. A new member
// therefore has to be added here as well as in Clear, SaveToProjectFile and applyKeys, or copies
// silently lose it.
std::unique_ptr<TOrmaWindow> TOrmaWindow::CreateCopyOf(const TOrmaWindow& src) {
  auto w = std::make_unique<TOrmaWindow>(src.FParent);
  // FillLCA derives the record and material identifiers from FGUID, so a copy sharing it would
  // produce the same identifiers as its source.
  const QString ownId = w->FGUID;
  // Every value of the source; the element part (identifier, parent, list position, flag) stays the copy's.
  w->FName = src.FName;
  w->FParentZone = src.FParentZone;
  w->FPresentInReport = src.FPresentInReport;
  w->FNbObjects = src.FNbObjects;
  w->FArea = src.FArea;
  w->FRenovated = src.FRenovated;
  w->FWinFrameCheck = src.FWinFrameCheck;
  w->FWinFrame = src.FWinFrame;
  w->FWinGlazingCheck = src.FWinGlazingCheck;
  // Just the pointer is copied: both windows refer to the same glazing object.
  w->FWinGlazing = src.FWinGlazing;
  w->FWinGlazingKeyNotFound = src.FWinGlazingKeyNotFound;
  w->FisLCAGlazing = src.FisLCAGlazing;
  w->FLCAGlazing = src.FLCAGlazing;
  w->FMenuiserie = src.FMenuiserie;
  w->FUFrame = src.FUFrame;
  w->FRatioFrameCheck = src.FRatioFrameCheck;
  w->FRatioFrame = src.FRatioFrame;
  w->FRatioFrameBar = src.FRatioFrameBar;
  w->FKie = src.FKie;
  w->FGp = src.FGp;
  w->FTLum = src.FTLum;
  w->FGlzNb = src.FGlzNb;
  w->FInterLength = src.FInterLength;
  w->FInterLengthCheck = src.FInterLengthCheck;
  w->FInterPSI = src.FInterPSI;
  w->FDimType = src.FDimType;
  w->FDims = src.FDims;
  w->FIsWinDBProduct = src.FIsWinDBProduct;
  w->FWinDBProducer = src.FWinDBProducer;
  w->FWinDBGroupProd = src.FWinDBGroupProd;
  w->FWinDBWinSpaceBar = src.FWinDBWinSpaceBar;
  w->FWinDBShape = src.FWinDBShape;
  w->FWinDBFrame = src.FWinDBFrame;
  w->FWinDBFixNumber = src.FWinDBFixNumber;
  w->FWinDBHautTraverse = src.FWinDBHautTraverse;
  w->FWinDBPoteauCheck = src.FWinDBPoteauCheck;
  w->FWinDBSecure = src.FWinDBSecure;
  w->FWinDBSelfCleaning = src.FWinDBSelfCleaning;
  w->FShd_WinHeight = src.FShd_WinHeight;
  w->FShd_WinWidth = src.FShd_WinWidth;
  w->FLCAShutter = src.FLCAShutter;
  w->FLifespan = src.FLifespan;
  w->FLifespanAuto = src.FLifespanAuto;
  w->FUserLCAFrame = src.FUserLCAFrame;
  w->FUserLCAGlazing = src.FUserLCAGlazing;
  w->FUserLCAShutter = src.FUserLCAShutter;
  w->FGUID = ownId;
  // The list position is not taken over from the source.
  w->FIdxList = 0;
  return w;
}

// ---- Computed values -----------------------------------------------------------------------------------

long double TOrmaWindow::areaCalc() const {
  // FArea is the area of one piece: 3 pieces of 1.5 m² give 4.5 m².
  return FNbObjects * FArea;
}

// The stored ratio counts once dimensions are in use or the check flag is set, which
// UpdateFromWinDB does for products. Otherwise the class gives it: class 6 means 6 / 20 = 0.3. The
// divisor is a long double, so the integer class is not cut off in the division.
long double TOrmaWindow::ratFrameCalc() const {
  if (FDimType != 0 || FRatioFrameCheck) return FRatioFrame;
  return FRatioFrameBar / kRatioClassStep;
}

// Gives the stored length for products, computed dimensions and a length entered by the user,
// otherwise an estimate from the frame class and the area. A window of 2 m² in class 4 gets 2.5 ×
// 2 = 5 m.
long double TOrmaWindow::interLengthCalc() const {
  if (FIsWinDBProduct || FDimType != 0 || FInterLengthCheck) return FInterLength;
  // The starting value stays in force for classes above 6. Class 0, the default when reading,
  // falls under the smallest one.
  long double perArea = kEdgePerAreaHuge;
  if (FRatioFrameBar <= 2)
    perArea = kEdgePerAreaSmall;
  else if (FRatioFrameBar <= 5)
    perArea = kEdgePerAreaMedium;
  else if (FRatioFrameBar == 6)
    perArea = kEdgePerAreaLarge;
  // The length of one piece, from the area of one piece: the number of pieces is counted once, in the
  // U-value.
  return perArea * FArea;
}

// FUFrame and FMenuiserie belong together: both count when FWinFrameCheck is set, and the frame
// type is then left aside.
long double TOrmaWindow::uFrmCalc() const {
  return FWinFrameCheck ? FUFrame : WinFrameTypeData(FWinFrame).U;
}

long double TOrmaWindow::uGlazCalc() const {
  // Without a glazing the value is 0, so the formula treats the glass as losing no heat.
  // IsReadyForCalculus reports that state for windows that are not database products.
  if (FWinGlazingCheck) return FKie;
  return FWinGlazing ? FWinGlazing->FData.Kie : 0;
}

// Runs the whole of Calc, so asking for the U-value may also rewrite the stored sizes. That is why
// it is not const.
long double TOrmaWindow::uValueCalc() {
  return Calc().uGlob;
}

// The refresh comes before the reads because area, frame ratio and spacer length all depend on it.
// With FDimType at 1 and dimensions present, values set by hand in those three members are
// replaced here.
TWindowCalc TOrmaWindow::Calc() {
  // Without dimensions the sizes would all be computed as 0: the window's own ones count until the frame
  // calculator gives some.
  if (FDimType == 1 && HasDimensions()) UpdSizes();
  TWindowCalc c;
  c.uFrm = uFrmCalc();
  c.uGlaz = uGlazCalc();
  c.ratFrm = ratFrameCalc();
  c.interLen = interLengthCalc();
  // Heat losses of frame, glass and spacer edge are added and divided by the area. For 1 m² with U
  // 1.9 for the frame, 1.1 for the glass, a ratio of 0.25 and 2.5 m of spacer at 0.07, that is
  // 0.475 + 0.825 + 0.175 = 1.475. The number of pieces stands above and below the line, so it
  // cancels out.
  const long double A = areaCalc();
  // Guards the division: with no area or no pieces, uGlob keeps the value TWindowCalc starts with.
  if (A > 0)
    c.uGlob = (A * (c.uFrm * c.ratFrm + c.uGlaz * (1 - c.ratFrm)) + FNbObjects * c.interLen * FInterPSI) / A;
  return c;
}

// Takes the material of the user's own frame or of the chosen type, and the first entry for a
// number outside the table. Identifier and default text are kept between calls, but ProjectText is
// asked again each time.
QString TOrmaWindow::GetTypeofFrame() const {
  const TTypeMenuiserie m = FWinFrameCheck ? FMenuiserie : WinFrameTypeData(FWinFrame).material;
  const size_t i = size_t(int(m) >= 0 && int(m) < kTypeMenuiserieCount ? int(m) : 0);
  // The identifiers and default texts as texts, made once: a window's LCA record is filled at every
  // refresh and takes the name without a new text when it is the one it held.
  static const auto texts = [] {
    std::array<std::pair<QString, QString>, kTypeMenuiserieCount> t;
    // The default texts contain accents, as in "Métal", and must be read as UTF-8. The identifiers
    // are plain ASCII.
    for (size_t k = 0; k < t.size(); ++k)
      t[k] = {QString::fromLatin1(kMenuiserieNames[k]), QString::fromUtf8(kMenuiserieTexts[k])};
    return t;
  }();
  return ProjectText(texts[i].first, texts[i].second);
}

// ---- Dimensions ----------------------------------------------------------------------------------------

std::array<long double, 11> TOrmaWindow::ExtractConstruction() const {
  // Starts with zeros, so missing parts count as 0; parts beyond the eleventh are ignored and an
  // unreadable one gives 0. "120;abc;80" yields 120, 0, 80 and eight zeros.
  std::array<long double, kDimCount> d{};
  const QStringList parts = FDims.split(u';');
  for (int i = 0; i < kDimCount && i < parts.size(); ++i) {
    long double v = 0;
    d[size_t(i)] = TryStrToFloatDot(parts[i].trimmed(), v) ? v : 0;
  }
  return d;
}

// Keeps the dimension text and the three sizes derived from it in step, by setting them together.
// The order of the eleven values is that of the parameters of CalcWindowFrameFraction, and also
// their order in FDims.
void TOrmaWindow::UpdSizesFromConstruction(const std::array<long double, 11>& dims) {
  FDimType = 1;
  QStringList parts;
  // The text is written anew from the numbers, so after UpdSizes it has eleven parts and an
  // unreadable one has become 0.
  for (long double v : dims) parts << FloatToStrDot(v);
  FDims = parts.join(u';');
  const TWindowFrameFraction f = CalcWindowFrameFraction(dims[0], dims[1], dims[2], dims[3], dims[4], dims[5],
                                                         dims[6], dims[7], dims[8], dims[9], dims[10]);
  // The rounded sizes are what Calc works with afterwards. An area below 0.005 m² rounds to 0,
  // which IsReadyForCalculus then rejects.
  FArea = RoundToDigits(f.area / kCm2PerM2, 2);
  FInterLength = RoundToDigits(f.edgeLength / kCmPerM, 2);
  FRatioFrame = RoundToDigits(f.frameFraction, 3);
}

// Reads the stored text and feeds it back, which also replaces FArea, FInterLength and
// FRatioFrame.
void TOrmaWindow::UpdSizes() {
  UpdSizesFromConstruction(ExtractConstruction());
}

bool TOrmaWindow::HasDimensions() const {
  // One value other than 0 is enough. An empty text and "0;0;0" both count as no dimensions.
  const std::array<long double, kDimCount> d = ExtractConstruction();
  return std::any_of(d.begin(), d.end(), [](long double v) { return v != 0; });
}

// ---- Window database -----------------------------------------------------------------------------------

bool TOrmaWindow::UpdateFromWinDB(QString* error) {
  // Takes the frame values of the chosen product into the window and sets the flags that make them
  // count. It returns false, leaving the window's sizes and frame values alone, when there is no
  // database or the product cannot be resolved.
  TWinDBList* db = productDB();
  if (!db) {
    if (error)
      *error = ProjectText(QStringLiteral("errMsgVitrel_WinDBProduct"),
                           QStringLiteral("errMsgVitrel_WinDBProduct"));
    return false;
  }
  // Stored in FArea without conversion or rounding, so width and height have to be in metres.
  const long double area = FShd_WinWidth * FShd_WinHeight;
  // The calculator gets copies, so the members change only after the status has been checked.
  long double uf = FUFrame, ratio = FRatioFrame, length = FInterLength, psi = FInterPSI;
  const TWinDBCalcStatus status = CalcWinDBFrameValues(
      *db, uf, ratio, length, psi, FShd_WinWidth, FShd_WinHeight, FWinDBProducer, FWinDBWinSpaceBar,
      FWinDBShape, FWinDBFrame, FWinDBFixNumber, FWinDBPoteauCheck, FWinDBHautTraverse, error);
  // Unresolved is the one status that stops the update; the results of the others are taken over.
  if (status == TWinDBCalcStatus::Unresolved) return false;
  FArea = area;
  // Left at 1, Calc would recompute the sizes from old dimensions in FDims and overwrite those of
  // the product.
  FDimType = 0;
  FWinFrameCheck = true;
  FInterPSI = psi;
  FUFrame = uf;
  // With these flags ratFrameCalc and interLengthCalc return the stored product values instead of
  // the estimates by class.
  FRatioFrameCheck = true;
  FRatioFrame = ratio;
  // Makes uGlazCalc use the catalogue glazing, set below from the spacer bar, rather than FKie.
  FWinGlazingCheck = false;
  FInterLengthCheck = true;
  FInterLength = length;
  // The frame values are already in place here. A producer or product group that is not found
  // therefore still counts as success, and material and glazing stay as they were.
  TWinProducer* producer = db->GetWinProducerById(FWinDBProducer);
  if (!producer) return true;
  TWinGroup* group = producer->FWinGroups.getObjectByStr(FWinDBGroupProd);
  if (!group) return true;
  // Needed because FWinFrameCheck is now set: the frame's name and its LCA data set come from
  // FMenuiserie.
  FMenuiserie = group->FMenuiserie;
  for (int i = 0; i < producer->FWinSpacebars.count(); ++i) {
    TWinSpacebar* s = producer->FWinSpacebars.object(i);
    if (s->FidSpacebar != FWinDBWinSpaceBar) continue;
    // A spacer bar without a matching glazing leaves the previous one selected.
    if (TGlazing* g = s->getGlazing(catalogue())) FWinGlazing = g;
    break;
  }
  return true;
}

// ---- LCA -----------------------------------------------------------------------------------------------

void TOrmaWindow::FillLCA(TLCAElement& el) {
  // Builds the record in sections: the whole window for Luxembourg 2016, otherwise frame and
  // glazing, with a third section for the shutter in some data versions. The settings are read
  // once, so the sections agree on version and norm.
  const TWindowLCASettings prj = lcaSettings(*this);
  // A new record; the sections it held (a refill) lend their storage and keep their material records, which
  // the fill writes again in place (their texts put back where they are the same).
  RenewLCAElementKeepingSections(el);
  el.id = FGUID;
  el.input.name = FName;
  // Outside a whole-building calculation the record describes a single piece. The area below is
  // likewise that of one piece, with the count kept apart from it.
  el.input.nb = prj.wholeBuilding ? FNbObjects : 1;
  el.input.typ = LCAWindow;
  el.input.area = double(FArea);
  el.input.parentZoneCateg = FParentZone;
  el.input.isRenoZone = prj.renovation;
  const TLCADataVersion dv = prj.options.dataVersion;
  const TLCANorm norm = prj.norm;
  const TLCACalcVersion calcVersion = prj.options.calcVersion;
  const bool wholeWindow = dv == datLux2016;
  // The comparison also covers data versions numbered after KBOB 2022.
  const bool withShutter = dv == datKBOB2016 || dv >= datKBOB2022;
  // False in one case: a renovation project with a window not marked as renovated. In a new
  // building FRenovated has no effect.
  const bool renovated = FRenovated || !prj.renovation;
  // 0 stands for the automatic lifespan, so the number in FLifespan is passed on just when the
  // user fixed it.
  const int lifespan = FLifespanAuto ? 0 : FLifespan;
  // The one layer of a section: the record the section held, made new in its place (its texts held back in
  // held), or a new one (a layer record is large: no move of it).
  auto material = [&](TLCASection& section, TLCAHeldTexts& held, const QUuid& guid,
                      const QString& userValues) -> TLCAMaterial& {
    // Takes one record from the section's slots and ends the filling before the values go in. The
    // caller puts the texts back afterwards, which is why it supplies its own holder for them.
    TLCAMaterialSlots records(section.materials);
    TLCAMaterial& m = records.Next(held);
    records.Finish();
    m.input.guid = guid;
    m.input.renovated = renovated;
    m.input.lifespan = lifespan;
    // Both start as "no values". What the parser finds in the user's text decides whether the
    // material is marked as carrying the user's own impacts.
    bool hasValues = false;
    TLCAImpacts values{};
    ParseIndicatorValues(userValues, calcVersion, hasValues, values);
    m.input.isMatDBUser = hasValues;
    m.input.impMatDB.impTotal = values;
    return m;
  };
  const int sectionCount = wholeWindow ? 1 : withShutter ? 3 : 2;
  // Must come before the sections are indexed and is the last change to their number, so the
  // references taken below stay valid.
  RenewLCASectionsKeepingMaterials(el.sections, sectionCount);

  // Frame, or the whole window.
  const long double r = ratFrameCalc();
  TLCASection& frame = el.sections[0];
  // A fraction, not a percentage: with a ratio of 0.25 the frame gets 0.25, the glazing 0.75 and
  // the shutter 1.0, the full window area.
  frame.input.areaPercent = wholeWindow ? 1.0 : double(r);
  TLCAHeldTexts frameHeld;
  TLCAMaterial& fm = material(frame, frameHeld, frameLCADataSet(dv, norm), FUserLCAFrame);
  // The suffix keeps the frame's identifier apart from that of the glazing, since both start with
  // the window's FGUID.
  PutBackJoinedText(fm.id, frameHeld.id, FGUID, QLatin1String("_frm"));
  PutBackText(fm.input.name, frameHeld.name,
              wholeWindow ? ProjectText(QStringLiteral("FullWindow"), QStringLiteral("Fenêtre complète"))
                          : GetTypeofFrame());
  // A frame with the user's own values has no thickness member, so the thickness of the selected
  // type is used for it too.
  fm.input.thickness = double(WinFrameTypeData(FWinFrame).thick);
  // The list holds a single section in this case, so the indexes below would lie outside it.
  if (wholeWindow) return;

  // Glazing.
  TLCASection& glazing = el.sections[1];
  glazing.input.areaPercent = double(1 - r);
  TLCAHeldTexts glazingHeld;
  const TWindowLCAGlazing booked = lcaGlazing(dv, norm);
  TLCAMaterial& gm = material(glazing, glazingHeld, booked.dataSet, FUserLCAGlazing);
  // When the glazing is booked under the frame's data set, as for façades, name, thickness and
  // identifier are not filled in here.
  if (!booked.frameDataSet) {
    PutBackText(gm.input.name, glazingHeld.name, booked.name);
    gm.input.thickness = booked.thickness;
    PutBackJoinedText(gm.id, glazingHeld.id, FGUID, QLatin1String("_glz"));
  }

  if (withShutter) {
    TLCASection& shutter = el.sections[2];
    shutter.input.areaPercent = 1.0;
    // Without shutter the section stays empty: there is no data set of "no shutter" to compute.
    if (FLCAShutter == lcaShutterNone) {
      // A refill keeps the records of the previous one. Without this, a shutter the user has since
      // removed would still be computed.
      shutter.materials.clear();
      return;
    }
    TLCAHeldTexts shutterHeld;
    TLCAMaterial& sm =
        material(shutter, shutterHeld, guidOrNull(QString::fromLatin1(LCAShutterIds[size_t(FLCAShutter)])),
                 FLCAShutter != lcaShutterNone ? FUserLCAShutter : QString());
    PutBackText(sm.input.name, shutterHeld.name,
                ProjectText(QStringLiteral("Shutter"), QStringLiteral("Shutter")));
  }
}

// A frame with the user's own values is looked up by material, a frame type by its type number.
// Both go through dataSetOfRow but under different table addresses.
QUuid TOrmaWindow::frameLCADataSet(TLCADataVersion dv, TLCANorm norm) const {
  if (FWinFrameCheck) {
    // Counts under the Luxembourg norm with a data version other than Luxembourg 2016. The bound
    // is exclusive: an aluminium frame of 1.8 takes METAL_FRAME_ALT, one of exactly 1.4 keeps its
    // table row.
    const bool poorMetal = (FMenuiserie == typMen_ALU || FMenuiserie == typMen_MET ||
                            FMenuiserie == typMen_Wood_met || FMenuiserie == typMen_Wood_alu) &&
                           FUFrame > 1.4L;
    // Indexes kFrameMaterialCodes without a range test, relying on FMenuiserie being valid;
    // applyKeys ensures that for values from a file. The local copy lets the lambda capture the
    // number by value.
    const int row = FMenuiserie;
    return norm == cnLux && dv != datLux2016 && poorMetal
               ? guidOrNull(QStringLiteral(METAL_FRAME_ALT))
               : dataSetOfRow(&kFrameMaterialCodes, row, dv,
                              [row] { return codesOf(kFrameMaterialCodes[size_t(row)]); });
  }
  const TWinFrameType type = FWinFrame;
  return dataSetOfRow(&kFrameTypeCodes, int(type), dv, [type] { return frameTypeCodes(type); });
}

// The first rule that fits decides: façade, data set chosen by the user, number of panes, then the
// U-value of the window. The last one calls Calc, so this method can refresh the stored sizes and
// cannot be const.
TWindowLCAGlazing TOrmaWindow::lcaGlazing(TLCADataVersion dv, TLCANorm norm) {
  TWindowLCAGlazing g;
  // Under the other norms a façade has one data set covering frame and glass, so both sections get
  // it.
  if (norm != cnLux && FWinFrameCheck && FMenuiserie == typMen_FacAluGlas) {
    g.dataSet = frameLCADataSet(dv, norm);
    g.frameDataSet = true;
    return g;
  }
  if (FisLCAGlazing) {
    g.dataSet = guidOrNull(FLCAGlazing);
    // Without the LCA module, or with a code that cannot be read, the name stays as it was
    // initialised. The thickness is not set for a data set chosen by the user.
    if (TdmLCA* lca = dmLCA(); lca && !g.dataSet.isNull()) {
      // The data set's name in the language of the interface.
      TTharmelServices* services = dmTharmel();
      const TTranslater* dico = services ? services->dico() : nullptr;
      g.name = lca->GetName(g.dataSet, LCAmat, quint8(dico ? dico->ActiveLang() : 0), false, false);
    }
    return g;
  }
  // Stays 0 without a glazing, which leads to the choice by U-value further down.
  int panes = 0;
  if (FWinGlazingCheck) {
    // nearbyint follows the current rounding mode, which is shared by the whole thread, so the
    // mode is set for this one call and put back. 2.5 panes become 2, 1.5 become 2, and 0.5
    // becomes 0, which counts as no panes.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);  // halves to even
    panes = int(std::nearbyint(FGlzNb));
    std::fesetround(saved);
    g.name = ProjectText(QStringLiteral("custom_glz"), QStringLiteral("Vitrage particulier"));
  } else if (FWinGlazing) {
    panes = FWinGlazing->FNbGlz;
    g.name = FWinGlazing->GetTranslatedName(FWinGlazing->Parent() ? FWinGlazing->Parent()->ActiveLang() : 0);
  }
  // Added to the row number: the tables hold pairs of rows, the second of each pair for security
  // glazing.
  const int secure = FWinDBSecure ? 1 : 0;
  if (panes >= 1) {
    // More panes than the table holds count as the last row (triple glazing).
    const int p = std::min(panes, kMaxPanesInTable);
    // Two panes with security glazing give 2 × 1 + 1 = row 3. Five panes are counted as three and
    // give row 4, or row 5 with security glazing.
    const int row = 2 * (p - 1) + secure;
    g.dataSet =
        dataSetOfRow(&kGlazingByPanes, row, dv, [row] { return codesOf(kGlazingByPanes[size_t(row)]); });
    g.thickness = kGlassThickness[size_t(p - 1)];
    return g;
  }
  // Without panes the window's U-value gives the glazing class.
  const long double u = uValueCalc();
  // The lower bounds belong to their class: 3.5 is class 1, 1.0 is class 3, and a value under 0.7
  // is class 5. A U-value of 1.2 with security glazing gives class 3 and row 2 × 2 + 1 = 5.
  const int cls = u >= kClass1From   ? 1
                  : u >= kClass2From ? 2
                  : u >= kClass3From ? 3
                  : u >= kClass4From ? 4
                                     : 5;
  const int row = 2 * (cls - 1) + secure;
  g.dataSet =
      dataSetOfRow(&kGlazingByClass, row, dv, [row] { return codesOf(kGlazingByClass[size_t(row)]); });
  // Class 1 counts as one pane with 6 mm of glass, classes 2 and 3 as two with 10 mm, classes 4
  // and 5 as three with 12 mm.
  g.thickness = kGlassThickness[size_t(cls == 1 ? 0 : cls <= 3 ? 1 : 2)];
  return g;
}

TWindowLCAGlazing TOrmaWindow::LCAGlazing() {
  // Goes through the same rules as FillLCA, so the answer agrees with what the record would book,
  // without filling one.
  const TWindowLCASettings prj = lcaSettings(*this);
  // The whole window in one section: no glazing of its own.
  if (prj.options.dataVersion == datLux2016) return {};
  return lcaGlazing(prj.options.dataVersion, prj.norm);
}

// Fills the record before computing it, since CalcElementLCA works on the sections that FillLCA
// sets up.
bool TOrmaWindow::CalcLCA(TLCAElement& el) {
  try {
    FillLCA(el);
    const TWindowLCASettings prj = lcaSettings(*this);
    CalcElementLCA(el, prj.lifespan, prj.renovation ? wtRenov : wtNew, prj.options, prj.norm);
    return true;
  } catch (...) {
    // An exception from filling or computing ends here. The record may then be half done, so its
    // contents count only when the result is true.
    return false;
  }
}

// ---- Readiness -----------------------------------------------------------------------------------------

bool TOrmaWindow::IsReadyForCalculus(QString& err) {
  // Database products have their own list of conditions and leave the method within this block;
  // area and glazing are checked for the other windows. The checks stop at the first failure, so
  // err gains one message per call.
  if (FIsWinDBProduct) {
    if (!AppendCalcErrorMessage(!FWinDBProducer.isEmpty(), QStringLiteral("WinDBProducer"), err))
      return false;
    if (!AppendCalcErrorMessage(!FWinDBWinSpaceBar.isEmpty(), QStringLiteral("WinDBWinSpaceBar"), err))
      return false;
    if (!AppendCalcErrorMessage(!FWinDBFrame.isEmpty(), QStringLiteral("WinDBFrame"), err)) return false;
    if (!AppendCalcErrorMessage(FShd_WinHeight > 0, QStringLiteral("Shd_WinHeight"), err)) return false;
    if (!AppendCalcErrorMessage(FShd_WinWidth > 0, QStringLiteral("Shd_WinWidth"), err)) return false;
    // The product must still be in the database: its values come from there.
    bool resolves = false;
    // Stays false when the database or the producer is missing. Spacer bar and frame must both be
    // found within that same producer.
    if (TWinDBList* db = productDB())
      if (const TWinProducer* p = db->GetWinProducerById(FWinDBProducer))
        resolves =
            p->FWinSpacebars.getObjectByStr(FWinDBWinSpaceBar) && p->FWinFrames.getObjectByStr(FWinDBFrame);
    return AppendCalcErrorMessage(resolves, QStringLiteral("WinDBProduct"), err);
  }
  bool ok = true;
  // The mode of the window's own project counts (another project may be the current one).
  const TOrmaProject* project = Project();
  // Without a project of its own the window follows the current one, and with none at all it
  // counts as not being in LCA mode.
  const bool lcaProject = project ? project->IsLCA() : dmTharmel() && dmTharmel()->IsLCA();
  if (FisLCAGlazing && lcaProject) {
    TdmLCA* lca = dmLCA();
    TGUID guid;
    // The data set counts as known when its code can be read and the LCA module has a name for it.
    // Outside LCA projects this is not asked.
    const bool known =
        lca && TryStrToGUIDEx(FLCAGlazing, guid) && !lca->GetName(guid, LCAmat, 0, false, false).isEmpty();
    if (!AppendCalcErrorMessage(known, QStringLiteral("LCAGlazing"), err)) return false;
  }
  // The glazing is looked at once the area is right, so a window failing both reports the area
  // first.
  ok = AppendCalcErrorMessage(FArea > 0, QStringLiteral("Area"), err);
  if (ok)
    ok =
        AppendCalcErrorMessage(FWinGlazing != nullptr || FWinGlazingCheck, QStringLiteral("WinGlazing"), err);
  return ok;
}

// ---- Project file --------------------------------------------------------------------------------------

void TOrmaWindow::SaveToProjectFile(QTextStream& file, const QString& indent) {
  // The keys sit one step deeper than BEGIN and END. Their names are the link to applyKeys, which
  // looks values up by name, so a name changed on one side has to change on the other.
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  file << indent << "BEGIN " << OrmaWindowBlock << kEol;
  auto key = [&](const char* name, const QString& value) {
    WriteProjectKey(file, QString::fromLatin1(name), value, in);
  };
  key("name", FName);
  key("parentZone", QString::number(FParentZone));
  key("idxList", QString::number(FIdxList));
  key("PresentInReport", ProjectBoolText(FPresentInReport));
  key("nbObjects", QString::number(FNbObjects));
  key("area", num(FArea));
  key("renovated", ProjectBoolText(FRenovated));
  key("winFrameCheck", ProjectBoolText(FWinFrameCheck));
  // Stored as an identifier, unlike the material below, which is stored as its number.
  key("winFrame", WinFrameTypeId(FWinFrame));
  key("winGlazingCheck", ProjectBoolText(FWinGlazingCheck));
  // The catalogue name is written when the glazing was found, otherwise the key kept from reading,
  // so saving does not lose a reference the local catalogue cannot resolve.
  if (FWinGlazing)
    key("winGlazing", StripGUIDBraces(FWinGlazing->FUqName));
  else
    key("winGlazing", FWinGlazingKeyNotFound);
  key("isLCAGlazing", ProjectBoolText(FisLCAGlazing));
  key("LCAGlazing", FLCAGlazing);
  key("menuiserie", QString::number(int(FMenuiserie)));
  key("UFrame", num(FUFrame));
  key("ratioFrameCheck", ProjectBoolText(FRatioFrameCheck));
  key("ratioFrame", num(FRatioFrame));
  key("ratioFrameBar", QString::number(FRatioFrameBar));
  key("kie", num(FKie));
  key("gp", num(FGp));
  key("tLum", num(FTLum));
  key("glzNb", num(FGlzNb));
  key("interLength", num(FInterLength));
  key("interLengthCheck", ProjectBoolText(FInterLengthCheck));
  key("interPSI", num(FInterPSI));
  key("dimType", QString::number(FDimType));
  key("dims", FDims);
  key("isWinDBProduct", ProjectBoolText(FIsWinDBProduct));
  key("winDBProducer", FWinDBProducer);
  key("winDBGroupProd", FWinDBGroupProd);
  key("winDBWinSpaceBar", FWinDBWinSpaceBar);
  key("winDBShape", QString::number(FWinDBShape));
  key("winDBFrame", FWinDBFrame);
  key("winDBFixNumber", QString::number(FWinDBFixNumber));
  key("winDBHautTraverse", num(FWinDBHautTraverse));
  key("winDBPoteauCheck", ProjectBoolText(FWinDBPoteauCheck));
  key("winDBSecure", ProjectBoolText(FWinDBSecure));
  key("winDBSelfCleaning", ProjectBoolText(FWinDBSelfCleaning));
  key("shd_WinHeight", num(FShd_WinHeight));
  key("shd_WinWidth", num(FShd_WinWidth));
  // Written as text from LCAShutterIds, which applyKeys searches to get the number back.
  key("LCAShutter", QString::fromLatin1(LCAShutterIds[size_t(FLCAShutter)]));
  key("Lifespan", QString::number(FLifespan));
  key("LifespanAuto", ProjectBoolText(FLifespanAuto));
  key("userLCAFrame", FUserLCAFrame);
  key("userLCAGlazing", FUserLCAGlazing);
  key("userLCAShutter", FUserLCAShutter);
  file << indent << "END" << kEol;
}

// Sets the members from the collected keys, passing a default with each number for the lookup to
// fall back on. These defaults are for reading and are not those of Clear, so a change to one set
// does not carry over to the other.
void TOrmaWindow::applyKeys(const TProjectKeyList& keys, TProjectFileReader* file) {
  auto integer = [&](const char* name, int def) {
    return keys.integer(QString::fromLatin1(name), def, file);
  };
  auto number = [&](const char* name, long double def) {
    return keys.number(QString::fromLatin1(name), def, file);
  };
  // Flags are read as integers, and a number other than 0 means true.
  auto flag = [&](const char* name, bool def) { return integer(name, def ? 1 : 0) != 0; };
  auto raw = [&](const char* name) { return keys.raw(QString::fromLatin1(name)); };

  FName = keys.text(QStringLiteral("name"));
  FParentZone = integer("parentZone", -1);
  FIdxList = integer("idxList", 1);
  // Read as text, not as a flag: the window stays in the report unless the value is exactly 0, so
  // a file without this key shows it.
  FPresentInReport = raw("PresentInReport").trimmed() != QStringLiteral("0");
  FNbObjects = integer("nbObjects", 1);
  FArea = number("area", 1.0L);
  FRenovated = flag("renovated", false);
  FWinFrameCheck = flag("winFrameCheck", false);
  FWinFrame = WinFrameTypeFromId(raw("winFrame"));
  FWinGlazingCheck = flag("winGlazingCheck", false);
  const QString glazingKey = raw("winGlazing");
  TGlazingList* glz = catalogue();
  FWinGlazing = glz && !glazingKey.isEmpty() ? glz->FindByName(glazingKey, false) : nullptr;
  // A key the catalogue does not hold (a glazing of another user's catalogue) is kept and written back.
  FWinGlazingKeyNotFound = FWinGlazing ? QString() : glazingKey.trimmed();
  FisLCAGlazing = flag("isLCAGlazing", false);
  FLCAGlazing = raw("LCAGlazing");
  const int m = integer("menuiserie", 0);
  // A number outside the enumeration becomes the first material. The code tables are later indexed
  // with this value, so the range has to be ensured here.
  FMenuiserie = TTypeMenuiserie(m >= 0 && m < kTypeMenuiserieCount ? m : 0);
  FUFrame = number("UFrame", 0);
  FRatioFrameCheck = flag("ratioFrameCheck", false);
  FRatioFrame = number("ratioFrame", 0.25L);
  FRatioFrameBar = integer("ratioFrameBar", 0);
  FKie = number("kie", 0);
  FGp = number("gp", 0);
  FTLum = number("tLum", 0);
  FGlzNb = number("glzNb", 1);
  FInterLength = number("interLength", 0);
  FInterLengthCheck = flag("interLengthCheck", false);
  FInterPSI = number("interPSI", 0);
  FDimType = integer("dimType", 0);
  FDims = raw("dims");
  FIsWinDBProduct = flag("isWinDBProduct", false);
  const QString producer = raw("winDBProducer");
  // An empty producer is replaced by the first one in the database. With no database, or an empty
  // one, the member keeps what it held before.
  if (!producer.isEmpty())
    FWinDBProducer = producer;
  else if (TWinDBList* db = productDB(); db && db->count() > 0)
    FWinDBProducer = db->GetWinProducer(0)->FidWinProducer;
  FWinDBGroupProd = raw("winDBGroupProd");
  FWinDBWinSpaceBar = raw("winDBWinSpaceBar");
  FWinDBShape = integer("winDBShape", 0);
  FWinDBFrame = raw("winDBFrame");
  FWinDBFixNumber = integer("winDBFixNumber", 0);
  FWinDBHautTraverse = number("winDBHautTraverse", 0);
  FWinDBPoteauCheck = flag("winDBPoteauCheck", false);
  FWinDBSecure = flag("winDBSecure", false);
  FWinDBSelfCleaning = flag("winDBSelfCleaning", false);
  FShd_WinHeight = number("shd_WinHeight", 0);
  FShd_WinWidth = number("shd_WinWidth", 0);
  const int shutter = IndexOfLCAIdentifier(LCAShutterIds, raw("LCAShutter"));
  // An identifier not found in the list selects entry 0.
  FLCAShutter = TLCAShutter(shutter >= 0 ? shutter : 0);
  FLifespan = integer("Lifespan", 30);
  FLifespanAuto = flag("LifespanAuto", true);
  FUserLCAFrame = raw("userLCAFrame");
  FUserLCAGlazing = raw("userLCAGlazing");
  FUserLCAShutter = raw("userLCAShutter");
}

void TOrmaWindow::ReadFromProjectFile(TProjectFileReader& file) {
  // Collects the keys of the block first and applies them afterwards, so the order of the lines in
  // the file does not matter.
  TProjectKeyList keys;
  // Nested blocks are not used by windows; a block cut off by the end of the file keeps what was read, and
  // the reading is marked incomplete.
  ReadProjectBlockKeys(file, keys, QString::fromLatin1(OrmaWindowBlock));
  applyKeys(keys, &file);
  // A window just read matches its file, so it does not count as changed.
  FModified = false;
}
