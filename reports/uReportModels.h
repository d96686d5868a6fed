#pragma once

// Records of the construction report. Each record is computed once when it is made; the report only reads
// and formats it.
//
// TWindowsModel: one window of the project in the report's window table.
// TMatModel: one library construction, construction string or catalogue component, with its sections
// (TMatModelSection), their layers (TMatModelLayer) and Glaser rows (TMatModelGlaser, uReportGlaser.h).
// TMatModels: the collection the construction report walks with its five cursors (record, section, layer,
// LCA material and Glaser row of the section).

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "uBaseDatatypes.h"
#include "uLCATypes.h"
#include "uMatDBInfo.h"
#include "uMathematique.h"
#include "uReportGlaser.h"

class TOrmaWindow;
class TBasicMaterialDB;
class TConstruction;
class TMaterial;
class TMaterialList;
class TOMatdb_variation;
class QPainter;
namespace pugi {
class xml_document;
}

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
// The picture-cache file of a library record's first catalogue picture for the language; empty when the
// record has no picture link, there is no cache folder, or the cached name is not a plain file name (a name
// reaching into another folder is never read). The file need not exist yet (it is downloaded on demand).
QString CataloguePictureFile(const TBasicMaterialDB& rec, const QString& lang);

// ---------------------------------------------------------------------------------------------------------
// Construction records

struct TMatModelLayer {
  int SectionId = 0;     // from 1
  int idxSection = 0;    // from 0
  int LayerId = 0;       // from 1 within the section
  QString MatName;       // active language
  double Thickness = 0;  // cm
  double MuMin = 0, muMean13788 = 0;
  double Sd = 0;                        // m
  double lambda = 0, lambda0 = 0;       // design and declared conductivity, W/(m·K)
  double R = 0;                         // m²·K/W
  const TMaterial* material = nullptr;  // not owned
  double Rho = 0;                       // kg/m³
  double capa = 0;                      // specific heat as the material gives it
  QString CompanyMatName;               // reference " : " name
  QString LayerOptionRef;               // " [1], [2]": the section's option notes of the layer
  bool LCAonly = false;                 // not counted in the U-value
  double massLCA = 0;
  QString eBKPh;
};

struct TMatModelSection {
  QString SectionName;
  double SectionArea = 1;  // share of the construction
  double RT = 0;
  QString sRT;
  double Rsi = 0, Rse = 0;
  double RTCor = 0;  // the negated resistance correction
  double dUmechFastner = 0, dUAirVoids = 0;
  QString LayersOptions;  // numbered notes of the layers' options
  // Minimum temperature factors against mould and surface condensation (FRsiNotApplicable and above: not
  // applicable) and the section's own factor.
  double frsiminMoist = 0, frsiminConde = 0, frsi = 0;
  TMatModelSectionGlaser glaser;  // first month, equivalent air thickness, table and texts
  double U = 0, UDyn = 0, dUDyn = 0, dUDynCor = 0;
  double Z11 = 0, Z12 = 0, Z21 = 0, Z22 = 0, dZ11 = 0, dZ12 = 0, dZ21 = 0, dZ22 = 0;
  double k1 = 0, k2 = 0, f = 0, df = 0, Y11 = 0, Y22 = 0, dY11 = 0, dY22 = 0;
  double Z12x1 = 0, Z12x2 = 0;  // 1/Z12 as a complex pair, averaged over the sections
  std::vector<TMatModelLayer> layers;
};

// A temperature factor at or above this value means "not applicable".
inline constexpr double FRsiNotApplicable = 1e9;

// basicmattype of a record.
inline constexpr int MatModelComponent = 1;
inline constexpr int MatModelConstruction = 2;

struct TMatModel {
  QString info;     // construction string, or variation id "." country of a component
  QString matname;  // display name
  QString ConstrName;
  int basicmattype = 0;  // MatModelComponent or MatModelConstruction
  QString reportname;
  bool IsDoor = false, IsInternal = false;
  bool showUDyn = false;
  const TBasicMaterialDB* BTKmat = nullptr;  // not owned
  QString country;
  const TOMatdb_variation* variation = nullptr;  // not owned
  double cm1 = 0, cm2 = 0;  // heat capacity within 10 cm and 3 cm of the inner surface, kJ/(m²·K)
  double k1Avg = 0;
  std::unique_ptr<TConstruction> cons;
  int GlaserWantedMonth = 0;  // 0: the first condensation month
  TGlaserDrawOption GlaserDrawOpt = gldwopt_AirThickAsX;
  double UValue = 0, UValueWithoutThermal = 0;
  double UDynAvg = 0, dUDynAvg = 0, dUDynAvg24 = 0;
  TOrmaCalcOptions calcOpts;
  QString calcOptsStr;
  QString Rsi, Rse;
  QString BTKExplanationInfo, OtherInfos, otherInfoUDyn, otherInfoCMs, otherInfos2, NormUsed;
  QImage bmp;  // cross-section drawing or catalogue picture
  std::vector<TMatModelSection> sections;
  QString LCAxml;  // element results document, root "LCAreportElement"
  TOri16 ori16{};  // orientation areas (m²), N, NNE, NE … NNO; the first eight with 8 orientations
  std::shared_ptr<pugi::xml_document> lcaDoc;  // LCAxml read once; null when it does not read

  TMatModel();
  ~TMatModel();
  TMatModel(TMatModel&&) noexcept;
  TMatModel& operator=(TMatModel&&) noexcept;
};

// The dynamic values of each section of the record that has a transfer matrix (matrices[i] for section i;
// its U and SectionArea set), and the record's averages (UDynAvg, dUDynAvg, dUDynAvg24, k1Avg), which are
// left at 0 when a section has UDyn 0 or the matrices are not one per section.
void FillReportDynamicValues(const TCplxNumberArrays& matrices, TMatModel& m);

// Pixel sizes of the pictures of the report: construction drawing, layer swatch, component picture, Glaser
// diagram.
struct TMatModelPictureSizes {
  int wDisplayPicture = 500, hDisplayPicture = 500;
  int wDisplayMat = 40, hDisplayMat = 20;
  int wBTKPicture = 500, hBTKPicture = 500;
  int wDisplayGlaser = 900, hDisplayGlaser = 500;
};

class TMatModels {
 public:
  explicit TMatModels(const TMatModelPictureSizes& sizes = {});
  ~TMatModels();
  TMatModels(const TMatModels&) = delete;
  TMatModels& operator=(const TMatModels&) = delete;

  // The registry the constructions are parsed against (not owned).
  void setMaterialList(TMaterialList* registry) { FRegistry = registry; }
  TMaterialList* materialList() const { return FRegistry; }

  void Clear();
  int RecordCount() const { return int(FItems.size()); }
  const TMatModel& GetItem(int index) const { return FItems.at(size_t(index)); }
  TMatModel& GetItem(int index) { return FItems.at(size_t(index)); }

  // Appends the record of a library construction or component (nothing for null or a simple material).
  // An empty name takes the record's name for the country in the active language. The situation of opts
  // is an element's use ("Utilisation: Mur"), or, with chosenForCalculation (a record of the library printed
  // on its own), only the one its values are computed for ("Valeurs calculées pour: Mur"), followed by the
  // usages the record is made for.
  void AddMatDB(const TBasicMaterialDB* matdb, const QString& aCountry, int aVarId,
                const TOrmaCalcOptions& opts, const QString& aNewName, int aGlaserwantedMonth,
                TGlaserDrawOption aGlaserDrawOption, bool chosenForCalculation = false);
  // The LCA part of the last record when it is a component: the document of the catalogue element, which
  // carries the component's figures for its area (CarriesItsImpacts), over the services' lifespan and with
  // their norm, work type and options. Nothing for any other record or element.
  void SetCatalogueElementLCA(const TLCAElement& element);
  // Appends the record of a construction string (nothing for an empty one).
  void AddConstruction(const QString& aMatConsName, const QString& aMatCons,
                       TMaterialsDBKindUsages akindUsages, const TOrmaCalcOptions& opts,
                       int aGlaserwantedMonth, TGlaserDrawOption aGlaserDrawOption);

  // Record cursor.
  bool eof() const { return FRecordPos >= RecordCount(); }
  void First();
  void Next();
  void Prior();
  int recordPos() const { return FRecordPos; }
  // Section cursor of the current record.
  bool Sections_eof() const;
  void Sections_First();
  void Sections_Next();
  void Sections_Prior();
  // Layer cursor of the current section.
  bool Layers_eof() const;
  void Layers_First() { FLayerPos = 0; }
  void Layers_Next() { ++FLayerPos; }
  void Layers_Prior() { FLayerPos = std::max(0, FLayerPos - 1); }
  // LCA material cursor of the current section (Prior may go below 0; nothing is read there).
  bool LayersLCA_eof() const;
  void LayersLCA_First() { FLCAPos = 0; }
  void LayersLCA_Next() { ++FLCAPos; }
  void LayersLCA_Prior() { --FLCAPos; }
  // Glaser row cursor of the current section.
  bool Glaser_eof() const;
  void Glaser_First() { FGlaserPos = 0; }
  void Glaser_Next() { ++FGlaserPos; }
  void Glaser_Prior() { FGlaserPos = std::max(0, FGlaserPos - 1); }

  // The values of the report datasets at the cursors; an invalid value outside the range or for a name
  // not listed (the text "UNK: ..." in developer mode).
  QVariant GetFieldValue(const QString& name) const;
  QVariant Sections_GetFieldValue(const QString& name) const;
  QVariant Layers_GetFieldValue(const QString& name) const;
  QVariant LayersLCA_GetFieldValue(const QString& name) const;
  QVariant Glaser_GetFieldValue(const QString& name) const;
  const QStringList& fields() const { return FFields; }
  const QStringList& sectionFields() const { return FSectionFields; }
  const QStringList& layerFields() const { return FLayerFields; }

  // The current record's picture (null image outside the records).
  QImage GetCurrentBitmap() const;
  // Draws the swatch of the current layer's material, or the Glaser diagram of the current section, into
  // the target; false (nothing drawn) outside the range or without material or Glaser data.
  bool Layers_DrawCurrent(QPainter& painter, const QRectF& target) const;
  bool Glaser_DrawCurrent(QPainter& painter, const QRectF& target) const;

  // Label texts in the interface language.
  void LoadTexts();

  // Walks the records from the first; true on the first whose reportname equals the name (case ignored).
  bool Find(const QString& aReportName);
  // By reportname, case ignored.
  void SortByReportName();
  QString getDebugInfo() const;

  const TMatModelPictureSizes& pictureSizes() const { return FSizes; }

 private:
  struct TTexts;
  const TMatModel* current() const;
  const TMatModelSection* currentSection() const;
  void buildConstruction(TMatModel& m, TMaterialsDBKindUsages kindUsages, const QString& situationTitle);
  void buildComponent(TMatModel& m);
  void buildElementLCA(TMatModel& m);
  void setConstructionValues(TMatModel& m);
  QString stationLine(const TMatModel& m) const;

  std::vector<TMatModel> FItems;
  int FRecordPos = 0, FSectionPos = 0, FLayerPos = 0, FLCAPos = 0, FGlaserPos = 0;
  QStringList FFields, FSectionFields, FLayerFields;
  std::unique_ptr<TTexts> FTexts;
  TMatModelPictureSizes FSizes;
  TMaterialList* FRegistry = nullptr;
};

// The record's description for the report: OtherInfos, then the k1 line when the dynamic values print,
// the heat-capacity lines and the reference block, each after a line break.
QString ReportModelOtherInfos(const TMatModel& m);
