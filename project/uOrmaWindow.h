#pragma once

// A window element of a project (TOrmaWindow): one kind of window or glazed door of the building, with the
// number of identical pieces, the area of one piece, its frame (a frame type of the catalogue or a frame
// material with its own U-value), its glazing (a glazing of the glazing catalogue or values typed in), its
// spacer, and optionally a product of the window-product database from which frame and spacer are taken.
// It computes the window's U-value after EN ISO 10077-1 and writes and reads its block "ORMAWindow".
//
// U-value of the window (per piece; identical pieces give the same value):
//   U = (A·(Uf·r + Ug·(1 − r)) + N·L·psi) / A,  A = N·area,
// with r the frame ratio, L the spacer (glass-edge) length of ONE piece and N the number of pieces. When no
// spacer length is given, L is estimated from the area of one piece and the frame-ratio class.

#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <memory>
#include <pugixml.hpp>

#include "uGlazing.h"
#include "uLCATypes.h"
#include "uOrmaElem.h"

class TProjectKeyList;
class TWinDBList;

// Frame-type catalogue of windows: frame U-value, frame thickness counted in the LCA and frame material.
struct TWinFrameTypeData {
  long double U;      // W/(m²·K)
  long double thick;  // m
  TTypeMenuiserie material;
};
const TWinFrameTypeData& WinFrameTypeData(TWinFrameType frameType);

// Key of the catalogue glazing new windows start with.
inline constexpr char DefaultWindowGlazingKey[] = "{073E76B1-7CD6-42E5-AC83-AA86929338DA}";
// LCA data set of the glazing new windows start with.
inline constexpr char DefaultWindowLCAGlazing[] = "F9C5864D-7143-472A-A4CB-7ED4DC0B447F";
// Name of the block of the project file.
inline constexpr char OrmaWindowBlock[] = "ORMAWindow";

// The values of one U-value computation.
struct TWindowCalc {
  long double uFrm = 0;      // frame U-value, W/(m²·K)
  long double uGlaz = 0;     // glazing U-value, W/(m²·K)
  long double uGlob = 0;     // window U-value, W/(m²·K)
  long double ratFrm = 0;    // frame ratio 0..1
  long double interLen = 0;  // spacer length of one piece, m
};

// The glazing as a window's LCA books it.
struct TWindowLCAGlazing {
  QUuid dataSet;         // the glazing section's data set; null without a glazing section
  QString name;          // the name the glazing is booked under
  double thickness = 0;  // glass thickness, m
  bool frameDataSet =
      false;  // the frame's data set (glazed aluminium façade): no name nor identifier of its own
};

class TOrmaWindow : public TOrmaElem {
 public:
  // A new window under aParent with the defaults; it starts with the catalogue glazing of
  // DefaultWindowGlazingKey and the first loaded producer when the project services hold them.
  explicit TOrmaWindow(TOrmaElem* aParent);
  ~TOrmaWindow() override;

  // A new window (own identifier, list position 0) under the source's parent with every value of the source.
  static std::unique_ptr<TOrmaWindow> CreateCopyOf(const TOrmaWindow& aSrcItem);
  // Back to the defaults (list position 0).
  void Clear();

  // ---- TOrmaElem
  TOrmaElemType elemtype() const override { return eltOrmaWindow; }
  QString Getcaption() const override { return FName; }
  void Setcaption(const QString& value) override { FName = value; }
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  void ReadFromProjectFile(TProjectFileReader& file) override;
  // Fills the window from one element of another LCA tool's project export (see uOrmaPravix.h); nothing
  // for no element.
  void LoadFromPravixXML(pugi::xml_node elem);
  // A product of the window database needs producer, spacer, frame, height and width ("WinDBProducer",
  // "WinDBWinSpaceBar", "WinDBFrame", "Shd_WinHeight", "Shd_WinWidth"; the first failing one); a product
  // whose identifiers no longer resolve is not ready either ("WinDBProduct"). Otherwise: in LCA projects a
  // directly chosen glazing data set must be known ("LCAGlazing"); the area must be above 0 ("Area"); then a
  // glazing must be chosen or given ("WinGlazing").
  bool IsReadyForCalculus(QString& err) override;

  // ---- Computed values
  long double areaCalc() const;
  long double ratFrameCalc() const;
  // Spacer length of one piece: given, or estimated from the area of one piece.
  long double interLengthCalc() const;
  long double uFrmCalc() const;
  long double uGlazCalc() const;
  // With dimensions from the frame calculator the sizes are first computed again from them; a window chosen
  // to have such dimensions before it has any keeps its area, frame ratio and spacer length meanwhile.
  long double uValueCalc();
  TWindowCalc Calc();

  QString GetTypeofFrame() const;
  // The eleven frame-calculator dimensions N1, N2, C1, D1, B1, B2, B3, B4, A1, A2, A3 (0 for a missing one).
  std::array<long double, 11> ExtractConstruction() const;
  // Stores the dimensions, and area, spacer length and frame ratio computed from them.
  void UpdSizesFromConstruction(const std::array<long double, 11>& dims);
  void UpdSizes();
  // True when the window holds frame-calculator dimensions (one of the eleven is not 0).
  bool HasDimensions() const;
  // Takes frame, spacer and glazing from the chosen product of the window database. False (error says
  // why) when the product's identifiers do not resolve; the window then keeps its values.
  bool UpdateFromWinDB(QString* error = nullptr);

  // ---- LCA
  // The element record of the window for the LCA engine under the settings of its project (a window without
  // project: the current project's): sections
  // frame and glazing (and shutter from KBOB 2016 on), or the whole window in one section for the
  // Luxembourg data.
  void FillLCA(TLCAElement& el);
  // FillLCA, then the engine's calculation over the building lifespan; false on any failure.
  bool CalcLCA(TLCAElement& el);
  // The glazing FillLCA books under the same settings: the frame's data set for a glazed aluminium façade
  // (outside the Luxembourg norm); the chosen data set with FisLCAGlazing; else the data set of its number
  // of panes (its own values or the catalogue glazing, at most three counted, security glazing apart) or,
  // without panes, of the glazing class its U-value gives. Nothing for the whole window of the Luxembourg
  // data.
  TWindowLCAGlazing LCAGlazing();

  // ---- Data (public as the pages edit them directly)
  QString FName;
  int FParentZone = 0;
  bool FPresentInReport = true;
  int FNbObjects = 1;
  long double FArea = 1.0;
  bool FRenovated = true;
  bool FWinFrameCheck = false;
  TWinFrameType FWinFrame = FrmWoodMetal;
  bool FWinGlazingCheck = false;
  TGlazing* FWinGlazing = nullptr;  // not owned
  // The glazing key read from the file when the catalogue does not hold it; written back while no glazing
  // of the catalogue is chosen, so that saving loses nothing.
  QString FWinGlazingKeyNotFound;
  bool FisLCAGlazing = false;
  QString FLCAGlazing;
  TTypeMenuiserie FMenuiserie = typMen_wood;
  long double FUFrame = 1.9;
  bool FRatioFrameCheck = false;
  long double FRatioFrame = 0;
  int FRatioFrameBar = 5;
  long double FKie = 1.1;
  long double FGp = 0.6;
  long double FTLum = 0.7;
  long double FGlzNb = 1;
  long double FInterLength = 0;
  bool FInterLengthCheck = false;
  long double FInterPSI = 0.07;
  int FDimType = 0;
  QString FDims;
  bool FIsWinDBProduct = false;
  QString FWinDBProducer;
  QString FWinDBGroupProd;
  QString FWinDBWinSpaceBar;
  int FWinDBShape = 0;
  QString FWinDBFrame;
  int FWinDBFixNumber = 0;
  long double FWinDBHautTraverse = 0;
  bool FWinDBPoteauCheck = false;
  bool FWinDBSecure = false;
  bool FWinDBSelfCleaning = false;
  long double FShd_WinHeight = 0;
  long double FShd_WinWidth = 0;
  TLCAShutter FLCAShutter = lcaShutterNone;
  int FLifespan = 30;
  bool FLifespanAuto = true;
  QString FUserLCAFrame, FUserLCAGlazing, FUserLCAShutter;

 private:
  void applyKeys(const TProjectKeyList& keys, TProjectFileReader* file);
  // The frame's data set (FWinFrameCheck: the frame material's, else the frame type's) under the data
  // version and norm.
  QUuid frameLCADataSet(TLCADataVersion dv, TLCANorm norm) const;
  // LCAGlazing under the data version and norm (not the Luxembourg data).
  TWindowLCAGlazing lcaGlazing(TLCADataVersion dv, TLCANorm norm);
};
