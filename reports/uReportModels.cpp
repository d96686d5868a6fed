/*
 * Turns building constructions, catalogue components and windows into records that a report reads
 * by field name. An add call on TMatModels does the calculating up front: it stores U-values, the
 * cross-section picture, sections with their layers, Glaser tables, dynamic values, ready-made
 * texts and an LCA element document parsed from XML. Reading then goes through cursors for record,
 * section, layer, LCA layer and Glaser row, and the field readers answer for the place where these
 * cursors stand. Moving the record cursor sets the inner ones back to 0. The labels and the lists
 * of known field names are loaded by the constructor, and both the builders and the readers rely
 * on them.
 */
#include "uReportModels.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <iterator>
#include <pugixml.hpp>

#include "uConstruction.h"
#include "uConstructionCalc.h"
#include "uConstructionDraw.h"
#include "uConstructionMaterial.h"
#include "uDicoText.h"
#include "uGlaser.h"
#include "uGlazing.h"
#include "uHelpers.h"
#include "uLCAReport.h"
#include "uLambdaConstruction.h"
#include "uMatDBLayers.h"
#include "uMatDBMaterials.h"
#include "uMeteos.h"
#include "uOrmaCalcOptions.h"
#include "uOrmaWindow.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"

// Three cases, tested in this order: glazing values entered on the window itself, a linked
// glazing, or a glazing whose key was not found. In each of them the glazing U comes from
// uGlazCalc, so GlzU is filled whichever case applies.
TWindowsModel MakeWindowsModel(TOrmaWindow& window, int langId) {
  TWindowsModel r;
  const QString none = QStringLiteral("-");
  r.ConstrName = window.FName;
  r.Crtn_Fraction = 0;
  r.Frm_U_Value1 = double(window.uFrmCalc());
  r.UValueLin1 = double(window.FInterPSI);
  // The flag wins even when a glazing is also linked. The values then have no catalogue source, so
  // name, norm and supplier print as dashes, and glzGg keeps its default because the window gives
  // only FGp here.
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
    // The key that was looked for stands in for the id, so the report can still tell which glazing
    // is meant. Name, norm, supplier and both g fields keep their defaults.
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
// The two are counted differently: the share is rounded to decimals, while the offset is given in
// significant digits.
constexpr int ShareDecimals = 1, OffsetDigits = 2;
constexpr double AirOpenings[] = {500, 750, 1000, 1250, 1500};  // mm² per m, by air-layer type
constexpr double AirOpeningScale = 1000;
// Also the lower end of the scale in ReportLayerR: at X = 0.5 the weights are 1 and 0, which
// leaves RStat alone.
constexpr double StillAirFactor = 0.5;
// The upper end of the scale: at X = 1.5 the weights are 0 and 1, which leaves RVent alone. It
// equals the last opening, 1500, divided by AirOpeningScale, so the table and this value must
// change together.
constexpr double AirInterpolationTop = 1.5;
// Turns a phase angle into hours of a 24-hour period, where a full turn of 2 pi is 24 hours.
constexpr double HoursPerRadian = 3.8197186342054880585;  // 12 / pi
}  // namespace

// Builds a heading such as "section 1: Brick (proportion 60%, offset 12cm)". The index counts from
// 0 and is printed from 1. The share is expected in percent already, while the offset comes in
// metres and is converted here, so 0.12 prints as 12 cm.
QString ReportSectionName(const QString& stSection, int index, const QString& caption, int sectionCount,
                          long double sharePercent, const QString& stProportion, long double offset,
                          const QString& stOffset) {
  QString name = stSection + QLatin1Char(' ') + QString::number(index + 1);
  const QString c = caption.trimmed();
  if (!c.isEmpty()) name += QStringLiteral(": ") + c;
  // With a single section the whole bracket is left out, the offset included, since a share of the
  // element means nothing then.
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

// Folds a shift into -12 to 12 hours by one turn at most: 20 becomes -4, -15 becomes 9, and
// exactly 12 stays 12. The input must therefore lie within -36 to 36 for the result to be in
// range.
double ReportTimeShift12(double hours) {
  if (hours > HoursHalfDay) return hours - HoursDay;
  if (hours < -HoursHalfDay) return hours + HoursDay;
  return hours;
}

// Matrix i belongs to section i, so the sections must already be in the record, in the order in
// which the matrices were calculated. The averages are taken over the complex value 1/Z12 rather
// than over amplitudes, so that sections out of phase partly cancel: equal areas with (1, 0) and
// (0, 1) give (0.5, 0.5), an amplitude of about 0.71 and not 1.
void FillReportDynamicValues(const TCplxNumberArrays& matrices, TMatModel& m) {
  double sumX = 0, sumY = 0, areaSum = 0, k1Sum = 0;
  // Each section with a matrix gets its dynamic values; the averages only when every section has a matrix
  // and none has UDyn 0.
  bool dynamicOk = matrices.size() == m.sections.size();
  // The loop ends at the shorter of the two lists. When the counts differ, dynamicOk is already
  // false, so the sections that do have a matrix are filled but no average is made.
  for (std::size_t i = 0; i < m.sections.size() && i < matrices.size(); ++i) {
    TMatModelSection& ms = m.sections[i];
    TDynamicCharacteristics dc;
    ms.UDyn = double(DynamicThermalCharacteristics(matrices[i], ms.U, dc));
    ms.Z11 = double(dc.absZ11);
    ms.Z12 = double(dc.absZ12);
    ms.Z21 = double(dc.absZ21);
    ms.Z22 = double(dc.absZ22);
    ms.dZ11 = double(dc.phaseZ11);
    ms.dZ12 = double(dc.phaseZ12);
    ms.dZ21 = double(dc.phaseZ21);
    ms.dZ22 = double(dc.phaseZ22);
    ms.k1 = double(dc.kappa1);
    ms.k2 = double(dc.kappa2);
    ms.f = double(dc.decrementFactor);
    ms.df = double(dc.phaseZ12Negative);
    ms.Y11 = double(dc.admittanceInt);
    ms.Y22 = double(dc.admittanceExt);
    ms.dY11 = double(dc.admittanceIntShift);
    ms.dY22 = double(dc.admittanceExtShift);
    // Folded to half a day either side, whereas dUDynCor below keeps the 24-hour reading of the
    // shift. The section reader serves them as dUDyn and dUDyn24.
    ms.dUDyn = ReportTimeShift12(double(dc.transmittanceShift));
    ms.dUDynCor = double(dc.transmittancePhase24);
    ms.Z12x1 = double(dc.invZ12Real);
    ms.Z12x2 = double(dc.invZ12Imag);
    if (ms.UDyn != 0) {
      sumX += ms.Z12x1 * ms.SectionArea;
      sumY += ms.Z12x2 * ms.SectionArea;
    } else {
      // One section without a usable value cancels the average for the record, because a mean over
      // the remaining area would look like that of the whole element.
      dynamicOk = false;
    }
    areaSum += ms.SectionArea;
    // Weighted by the share of the element: a k1 of 50 on 0.6 and of 30 on 0.4 add up to 42.
    k1Sum += ms.k1 * ms.SectionArea;
  }
  if (dynamicOk && areaSum > 0) {
    // Dividing by the summed weights makes this a mean whatever unit the areas are in. The test of
    // areaSum above keeps the division from running on zero.
    const TCplxNumber zm{sumX / areaSum, sumY / areaSum};
    m.UDynAvg = double(CplxAbs(zm));
    // Both shifts start from the mean with its sign turned. This one is folded to half a day
    // either side; the next takes the positive angle of the inverse and is left unfolded.
    m.dUDynAvg =
        ReportTimeShift12(double(CplxArgNegative(TCplxNumber{-zm.ireal, -zm.iimag})) * HoursPerRadian);
    m.dUDynAvg24 = double(CplxArgPositive(CplxInverse(TCplxNumber{-zm.ireal, -zm.iimag}))) * HoursPerRadian;
    m.k1Avg = k1Sum;
  }
}

// Maps the air-layer type to the X of ReportLayerR: type 0 gives 500 / 1000 = 0.5 and type 4 gives
// 1.5. A type outside the table gives 0.5 too, so an unknown type counts as still air instead of
// reading past the array.
double ReportAirFactor(int airOption) {
  if (airOption < 0 || airOption >= int(std::size(AirOpenings))) return StillAirFactor;
  return AirOpenings[airOption] / AirOpeningScale;
}

// Linear blend between the still and the ventilated resistance. The weights add up to 1 for any X:
// with X = 1, an RStat of 0.18 and an RVent of 0.10 give 0.14. X should stay within 0.5 to 1.5,
// beyond which one weight turns negative.
double ReportLayerR(double X, double RStat, double RVent) {
  return (AirInterpolationTop - X) * RStat + (X - StillAirFactor) * RVent;
}

// The version matters only for the SIA norm, where anything other than unVer2014 is reported as
// the 1999 edition. All other norms share the one EN ISO text.
QString ReportNormUsed(TOrmaNorm norm, TOrmaNormVersion version) {
  if (norm != ormanorm_SIA) return QStringLiteral("EN ISO 6946");
  return version == unVer2014 ? QStringLiteral("SIA 180 (2014)") : QStringLiteral("SIA 180 (1999)");
}

// The line break stands in front, so lines can be joined in any order and left out freely. A text
// that would begin with such a break has its first two characters removed at the end, as
// buildComponent does.
QString ReportInfoLine(const QString& label) {
  return QStringLiteral("\r\n") + label + QStringLiteral(": ");
}

// An empty text drops the title as well, so callers can collect optional lines and pass the result
// without testing it. Nothing is put between title and text, so the text has to bring its own
// leading break.
QString ReportInfoBlock(const QString& title, const QString& text) {
  if (text.isEmpty()) return QString();
  return QStringLiteral("\r\n<b>") + title + QStringLiteral("</b>") + text + QStringLiteral("\r\n");
}

// Each line appears only for a value above 0, and the break is added only between two lines, so
// the result neither starts nor ends with one.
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
  // Written as a negation so that NaN, which fails every comparison, also gives an empty text.
  if (!(k1Avg > 0)) return QString();
  return QStringLiteral("k1¹ :                     <b>") +
         FormatSignificant(digits, QStringLiteral("0"), k1Avg) + QStringLiteral("</b>");
}

// Gives only the path; whether the file exists is for the caller to check, as CataloguePicture
// does. The result is empty without a picture link, without a cache folder, or when the cache name
// has a directory part: "a/b.png" differs from its own file name "b.png".
QString CataloguePictureFile(const TBasicMaterialDB& rec, const QString& lang) {
  QString url, cacheName;
  if (!rec.FindFirstImageURLAndHash(lang, url, cacheName)) return {};
  TTharmelServices* s = dmTharmel();
  const QString folder = s ? s->GetLibraryFolder(TLibraryFolderType::libfolder_cacheMCT) : QString();
  // The cache name is a digest and an extension.
  if (folder.isEmpty() || cacheName.isEmpty() || QFileInfo(cacheName).fileName() != cacheName) return {};
  return QDir(folder).filePath(cacheName);
}

// ---------------------------------------------------------------------------------------------------------
// Construction records

namespace {

// Depths in metres for the two heat capacities. They go with the labels "Cm 10cm" and "Cm 3cm", so
// a changed depth needs a changed label.
constexpr long double CmDepth10 = 0.1L, CmDepth3 = 0.03L;
constexpr int SigDigits = 3;
constexpr int GlaserFontSize = 9;
constexpr int GlaserMinPix = 4;
// Two characters long, which the remove(0, 2) calls on finished texts count on.
const QString CrLf = QStringLiteral("\r\n");
// What a report gets for an LCA attribute that is absent, as opposed to one that is present but
// empty.
const QString Undefined = QStringLiteral("undefined");

TTharmelServices* services() {
  return dmTharmel();
}
// Month 0 or any number outside 1 to 12 gives an empty name, so an unset month prints as nothing.
// Without the services the French names are used.
QString monthName(int m) {
  if (m < 1 || m > 12) return QString();
  TTharmelServices* s = services();
  return s ? s->InttoMonths(m) : FrenchMonthName(m);
}
// Index 0 is used when there are no services or no dictionary, so records can still be built
// without a running application.
int activeLang() {
  TTharmelServices* s = services();
  const TTranslater* dico = s ? s->dico() : nullptr;
  return dico ? dico->ActiveLang() : 0;
}
QString activeLangName() {
  TTharmelServices* s = services();
  const TTranslater* dico = s ? s->dico() : nullptr;
  return dico ? dico->ActiveLangName() : QString();
}
// The material's name in the active language, else the first language that names it.
QString materialName(const TMaterial& mat) {
  // The languages are tried by index from 0, so the first that has a name wins. The parent
  // material is asked last, with the country of this one. The result may still be empty.
  QString name = mat.DisplayName();
  for (int lang = 0; name.isEmpty() && lang < TLCALang::kCount; ++lang) name = mat.GetTranslatedName(lang);
  if (name.isEmpty() && mat.ParentMaterial())
    name = mat.ParentMaterial()->GetDisplayName(mat.CountryCode(), QString());
  return name;
}
QString sig(long double v, int digits = SigDigits) {
  return FormatSignificant(digits, QStringLiteral("0"), v);
}
QString rounded(long double v, int decimals) {
  return RoundedFloatToStr(decimals, v);
}

// The attribute of an element whose name equals the given one, case ignored.
pugi::xml_attribute attributeNoCase(pugi::xml_node n, const QString& name) {
  const QByteArray want = name.toUtf8();
  for (pugi::xml_attribute a : n.attributes())
    if (qstricmp(a.name(), want.constData()) == 0) return a;
  // A null node has no attributes either, so a record without an LCA document ends up here and its
  // attributes read as Undefined.
  return {};
}
pugi::xml_node childNoCase(pugi::xml_node n, const char* name) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && qstricmp(c.name(), name) == 0) return c;
  return {};
}
// Text and comment nodes are left out, so a position in the result counts elements only. The
// section and LCA cursors are used as such positions.
std::vector<pugi::xml_node> elementChildren(pugi::xml_node n) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element) out.push_back(c);
  return out;
}

}  // namespace

// The labels shared by the records. The type is complete only in this file, and TMatModels holds
// it through a unique_ptr, so the destructor of TMatModels has to be defined here after it.
struct TMatModels::TTexts {
  std::array<QString, 3> against;
  QString glaserGraphTitle, glaserGraphTitleRealThick, frsiWarnSupCondensation, frsiWarnSupMoisture,
      frsiNADeltaTIs0, sectionProportion, section, offset, envDoor, btkUsage, kindUsage, calculatedFor,
      btkThermal, btkThermalNew, btkReference, country, btkThick, btkDensity, btkGeometry, btkU24, btkEta1,
      btkEta2, btkMetalCladding, btkAcoustic, btkExplainAcoustic, btkRwCalc, btkRwPrimeCalc, btkRwMesured,
      btkRwPrimeMesured, btkProductCode, btkRadEmissivity, btkRadAbsorp, btkOther;
};

// A record owns its TConstruction through a unique_ptr. It can therefore be moved but not copied,
// and moving is how it enters FItems and how SortByReportName reorders it.
TMatModel::TMatModel() = default;
TMatModel::~TMatModel() = default;
TMatModel::TMatModel(TMatModel&&) noexcept = default;
TMatModel& TMatModel::operator=(TMatModel&&) noexcept = default;

TMatModels::TMatModels(const TMatModelPictureSizes& sizes)
    : FTexts(std::make_unique<TTexts>()), FSizes(sizes) {
  // A record field must be listed here to be readable. The reader looks the name up ignoring case,
  // then compares the spelling found here exactly with its own branches, so a new field needs the
  // same spelling in both places. The section and layer lists work in the same way.
  FFields = QStringLiteral(
                "id,name,UValue,basicmattype,Rsi,Rse,UValueWithout,BTKExplanationInfo,OtherInfos,NormUsed,"
                "Display,UDynAvg,dUDynAvg,dUDynAvg24,Meteo,showCondensationAnal,envType,LCA_nre_KBOB,"
                "LCA_ced_KBOB,LCA_gwp_KBOB,LCA_ubp_KBOB,LCA_nre_manuf,LCA_ced_manuf,LCA_gwp_manuf,"
                "LCA_ubp_manuf,LCA_renovation,LCA_bls,LCA_projectType,LCA_against,LCA_typ,LCA_norm,"
                "GlaserDrawOpt,isDoor,isInternal,ori16")
                .split(u',');
  FSectionFields =
      QStringLiteral(
          "SectionId,SectionName,sRT,Rsi,Rse,sRTcor,sdUmechFastner,sdUAirVoids,U,UDyn,Z11,Z12,Z21,"
          "Z22,dZ11,dZ12,dZ21,dZ22,k1,k2,f,df,Y11,Y22,dY11,dY22,dUDyn,GlaserResultText,"
          "ShowGlaserWarning,GlaserGraphTitle,GlaserHint,AirThickEq,ssFirstMonth,LayersOptions,"
          "frsiminMoist,frsiminConde,frsi,frsiwarn,frsiNAdeltaTis0,dUDyn24")
          .split(u',');
  // One list for two readers, Layers_GetFieldValue and LayersLCA_GetFieldValue. A name that only
  // the other one serves is known but comes back empty, rather than being reported as unknown.
  FLayerFields = QStringLiteral(
                     "SectionId,LayerId,MatName,Thickness,Rho,capa,sLambda,sLambda0,sR,MuMean13788,sSd,"
                     "CompanyMatName,LCA_nre_KBOB,LCA_ced_KBOB,LCA_gwp_KBOB,LCA_ubp_KBOB,LCA_nre_manuf,"
                     "LCA_ced_manuf,LCA_gwp_manuf,LCA_ubp_manuf,LCA_nameKBOB,LCA_renovated,Structure,"
                     "Lifespan,mLS,massLCA,ecccbat,reused,LCAonly")
                     .split(u',');
  LoadTexts();
}

TMatModels::~TMatModels() = default;

// The builders copy many of these labels into the texts of a record. After a change of language,
// loading them again affects the records added from then on, while the finished texts of earlier
// ones keep their wording.
void TMatModels::LoadTexts() {
  TTexts& t = *FTexts;
  // The position is the value of OwnerEnvAgainst, clamped to 0 to 2 in buildConstruction, so the
  // order here must not change. The number within the identifier is not the position: "against_3"
  // stands at 2.
  t.against = {translated("against_0_Enveloppe", "contre extérieur"),
               translated("against_1_Enveloppe", "contre terre"),
               translated("against_3_Enveloppe", "contre local non chauffé")};
  t.glaserGraphTitle = translated("GlaserGraphTitle", "Graphique en épaisseur d'air equivalent pour");
  t.glaserGraphTitleRealThick =
      translated("GlaserGraphTitleRealThickness", "Graphique en épaisseur réelle pour");
  t.frsiWarnSupCondensation =
      translated("FrsiWarnSupCondensation", "Il y a un risque de condensation superficielle.");
  t.frsiWarnSupMoisture = translated("FrsiWarnSupMoisture", "Il y a un risque de moisissure.");
  t.frsiNADeltaTIs0 = translated("FrsiNADeltaTIs0", "N/A (T° ext = T° Int).");
  t.sectionProportion = translatedNM("SectionProportion", "proportion");
  t.section = translatedNM("section", "section");
  t.offset = translatedNM("SectionOffset", "décalage");
  t.envDoor = translatedNM("envDoor", "Porte");
  t.btkUsage = translatedNM("BTK_usage", "Utilisation");
  t.kindUsage = translatedNM("KindUsage", "Utilisation pour");
  t.calculatedFor = translated("CalculatedFor", "Valeurs calculées pour");
  t.btkThermal = translatedNM("BTK_thermal", "Thermique");
  t.btkThermalNew = translatedNM("BTK_thermalNew", "Capacités thermiques");
  t.btkReference = translatedNM("BTK_reference", "Référence");
  t.country = translated("fld_Country", "Pays");
  t.btkThick = translatedNM("BTK_Thick", "Epaisseur [mm]");
  t.btkDensity = translatedNM("BTK_density", "densité du matériel en [kg/m3]");
  t.btkGeometry = translatedNM("BTK_geometry", "Géometrie");
  t.btkU24 = translatedNM("BTK_U24", "U24 [W/m²K]");
  t.btkEta1 = translatedNM("BTK_ETA1", "ETA1");
  t.btkEta2 = translatedNM("BTK_ETA2", "ETA2");
  t.btkMetalCladding = translatedNM("BTK_MetalCaldding", "Revêtement métallique");
  t.btkAcoustic = translatedNM("BTK_acoustic", "Acoustique");
  t.btkExplainAcoustic = translatedNM("BTK_ExplainAcoustic", "Explication");
  t.btkRwCalc = translatedNM("BTK_RwCalc", "Rw calculé [dB]");
  t.btkRwPrimeCalc = translatedNM("BTK_RwPrimeCalc", "R'w calculé [dB]");
  t.btkRwMesured = translatedNM("BTK_RwMesured", "Rw mesuré [dB]");
  t.btkRwPrimeMesured = translatedNM("BTK_RwPrimeMesured", "R'w mesuré [dB]");
  t.btkProductCode = translatedNM("BTK_ProductCode", "Code du produit utilisé pour commander un matériel");
  t.btkRadEmissivity = translatedNM("BTK_Rademissivity", "Coefficient d'émissivité radiative en [-]");
  t.btkRadAbsorp = translatedNM("BTK_Radabsorp", "Coefficient d'absorption radiative en [-]");
  t.btkOther = translatedNM("BTK_Other", "Autre");
}

// The cursors go back together with the items, so that records added afterwards are read from the
// first one.
void TMatModels::Clear() {
  FItems.clear();
  FRecordPos = FSectionPos = FLayerPos = FLCAPos = FGlaserPos = 0;
}

// ---- Adding

void TMatModels::AddMatDB(const TBasicMaterialDB* matdb, const QString& aCountry, int aVarId,
                          const TOrmaCalcOptions& opts, const QString& aNewName, int aGlaserwantedMonth,
                          TGlaserDrawOption aGlaserDrawOption, bool chosenForCalculation) {
  // A null record, or one that is neither a component nor a construction, adds nothing. A caller
  // that goes on to work with the last record can see from RecordCount whether one was added.
  if (!matdb) return;
  const TMDBMaterialType type = matdb->getMaterialType();
  if (type != mdbmatTypeBTK && type != mdbmatTypeConstruction) return;
  TMatModel m;
  m.basicmattype = type == mdbmatTypeConstruction ? MatModelConstruction : MatModelComponent;
  m.country = aCountry;
  m.BTKmat = matdb;
  m.IsDoor = opts.IsDoor;
  m.IsInternal = opts.IsInternal;
  m.GlaserWantedMonth = aGlaserwantedMonth;
  m.GlaserDrawOpt = aGlaserDrawOption;
  // A name given by the caller wins over the name of the record, which is chosen by country and
  // active language.
  m.matname = aNewName.isEmpty() ? matdb->GetDisplayName(aCountry, activeLangName()) : aNewName;
  m.calcOpts = opts;
  if (const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(matdb)) {
    m.info = cons->construction() ? cons->construction()->Construction : QString();
    m.cons = std::make_unique<TConstruction>(FRegistry, cons);
    // Has to come before buildConstruction, which uses the U-value for the fRsi of the sections
    // and cm1 and cm2 for the texts.
    setConstructionValues(m);
    // A construction chosen for a calculation is titled "calculated for" and lists the usages of
    // its library record. Otherwise the title is the plain usage, with an empty set of usages, so
    // that line is left out.
    if (chosenForCalculation)
      buildConstruction(m, RecordKindUsages(*cons), FTexts->calculatedFor);
    else
      buildConstruction(m, TMaterialsDBKindUsages(), FTexts->btkUsage);
    // Comes after buildConstruction, which may change the envelope type in calcOpts, the same
    // options that the LCA calculation receives.
    buildElementLCA(m);
  } else if (const auto* btk = dynamic_cast<const TBTKMaterialDB*>(matdb)) {
    // An unknown variation id still leaves a record with name and options, but without values and
    // texts. buildComponent dereferences the variation and so may run only inside the test below.
    m.variation = btk->GetVariation(aVarId);
    if (m.variation) {
      // Variation id and country joined by a dot, for example "12.CH", or the id alone when no
      // country is given.
      m.info = m.variation->id + (aCountry.isEmpty() ? QString() : QLatin1Char('.') + aCountry);
      const auto value = [&](const char* path) {
        return m.variation->GetValueOf(aCountry, QString(), QString::fromLatin1(path), true).toDouble();
      };
      m.UValue = value("thermal.U_value_with");
      m.UValueWithoutThermal = value("thermal.U_value_without");
      m.cm1 = value("thermal.CM1");
      m.cm2 = value("thermal.CM2");
      buildComponent(m);
    }
  }
  FItems.push_back(std::move(m));
}

// Works on the record added last, so it must follow the AddMatDB of its component directly, before
// anything else is added or the list is sorted. If that record is not a component, or the element
// does not carry its own impacts, nothing happens.
void TMatModels::SetCatalogueElementLCA(const TLCAElement& element) {
  TTharmelServices* s = services();
  if (!s || FItems.empty() || FItems.back().basicmattype != MatModelComponent ||
      !CarriesItsImpacts(element.input))
    return;
  TMatModel& m = FItems.back();
  TLCACalcOptions lcaOpts;
  s->LCAGetCalcOptions(lcaOpts);
  const int lifespan = s->LCAGetLifespan();
  // Over the whole lifespan, whatever horizon a calculation left in the options.
  lcaOpts.year = lifespan;
  QString xml, error;
  if (!BuildLCAElementReportXML(element, lifespan, s->LCAWorkType(), s->LCAGetCalcNorm(), lcaOpts,
                                TLCALang(activeLang()), xml, error))
    return;
  auto doc = std::make_shared<pugi::xml_document>();
  const QByteArray bytes = xml.toUtf8();
  // Text and document are replaced together, and only after the parse has succeeded, so a failure
  // leaves the record as it was.
  if (!doc->load_buffer(bytes.constData(), size_t(bytes.size()))) return;
  m.LCAxml = xml;
  m.lcaDoc = std::move(doc);
}

// Builds the record from the text of a construction instead of a library record, by the same steps
// and in the same order as AddMatDB. BTKmat and country are not set here, so the texts get no
// reference line and no country line. An empty construction text adds nothing.
void TMatModels::AddConstruction(const QString& aMatConsName, const QString& aMatCons,
                                 TMaterialsDBKindUsages akindUsages, const TOrmaCalcOptions& opts,
                                 int aGlaserwantedMonth, TGlaserDrawOption aGlaserDrawOption) {
  if (aMatCons.isEmpty()) return;
  TMatModel m;
  m.basicmattype = MatModelConstruction;
  m.GlaserWantedMonth = aGlaserwantedMonth;
  m.GlaserDrawOpt = aGlaserDrawOption;
  m.IsDoor = opts.IsDoor;
  m.IsInternal = opts.IsInternal;
  m.info = aMatCons;
  m.matname = aMatConsName;
  m.calcOpts = opts;
  m.cons = std::make_unique<TConstruction>(FRegistry, aMatCons);
  setConstructionValues(m);
  buildConstruction(m, akindUsages, FTexts->btkUsage);
  buildElementLCA(m);
  FItems.push_back(std::move(m));
}

// Needs m.cons and m.calcOpts to be set. A construction has one U-value only, so it is stored for
// both the "with" and the "without" field; the two differ only for components.
void TMatModels::setConstructionValues(TMatModel& m) {
  const TOrmaCalcOptions& o = m.calcOpts;
  const TUValueResult u = m.cons->CalcUValue(o.OwnerEnvAgainst, o.OwnerEnvType, o.IsDoor, o.NormForCalc,
                                             o.isUserResistances, o.userRsi, o.userRse);
  m.UValue = m.UValueWithoutThermal = double(u.U);
  const TMaterial* invalid = nullptr;
  m.cm1 = double(m.cons->calcCM(CmDepth10, invalid));
  m.cm2 = double(m.cons->calcCM(CmDepth3, invalid));
  m.calcOptsStr = CalcOptionsClimateToStr(o);
}

namespace {

// The notes of the options of one layer (air voids, mechanical fasteners) in the order the report lists them.
QStringList layerOptionNotes(const TMatLayer& layer) {
  // The notes come back with their numbers already filled in. Two layers with the same options
  // thus give equal strings, which buildConstruction uses to print a note once and refer to it
  // from both layers.
  QStringList notes;
  if (layer.AirVoidsLevel == airVo_noCirculation)
    notes << translated(
        "airVoids_noCirculation",
        "Vides d'air reliant les côtés chaud et froid de l'isolation mais sans cirulation d'air.");
  else if (layer.AirVoidsLevel == airVo_Circulation)
    notes << translated(
        "airVoids_Circulation",
        "Vides d'air reliant les côtés chaud et froid de l'isolation avec circulation d'air.");
  const TMatLayerMechFastener& f = layer.MechFastener;
  // The type decides first: chi, then psi. Only a fastener of neither type is described by its
  // area and conductivity, and the depth %d% is mentioned only when it does not pass through the
  // whole layer.
  if (IsMechFastenerValid(f)) {
    QString note;
    if (f.MeFaType == mfChi)
      note = translated("MechFastenerChi", "Fixations mécaniques de type \"%t%\" (nombre=%n%, chi=%c%)");
    else if (f.MeFaType == mfPSI)
      note = translated("MechFastenerPSI",
                        "Fixations mécaniques de type \"%t%\" (psi = %p%, %o% par m² d'élément)");
    else if (f.MeFaTotalypenetrate)
      note = translated(
          "MechFastenerPenetrate",
          "Fixations mécaniques (%n% par m²) de section d'aire %a%, de conductivité %l%, pénètrant "
          "totalement la couche.");
    else
      note = translated(
          "MechFastenerPartial",
          "Fixations mécaniques (%n% par m²) de section d'aire %a%, de conductivité %l% et de longueur de "
          "la fixation qui pénètre la couche %d%.");
    // The stored values are in metres: an area of 0.00005 m² prints as 50 mm², a depth of 0.08 m
    // as 8 cm.
    constexpr double SquareMmPerSquareM = 1e6, CmPerMetre = 100;
    const QLocale loc;
    const auto n = [&loc](long double v) { return loc.toString(double(v)); };
    // All placeholders are tried on any of the texts, and those a text does not hold change
    // nothing. The product name comes last, so that a name containing something like "%n%" is not
    // itself filled in.
    const std::pair<const char*, QString> repl[] = {
        {"%n%", n(f.MeFaNumPerM2)},
        {"%a%", n(f.MeFaArea * SquareMmPerSquareM) + QStringLiteral(" mm²")},
        {"%l%", n(f.MeFaLambda) + QStringLiteral(" W/(m·K)")},
        {"%d%", n(f.MeFad1 * CmPerMetre) + QStringLiteral(" cm")},
        {"%c%", n(f.MeFaChi) + QStringLiteral(" W/K")},
        {"%p%", n(f.MeFaPsi) + QStringLiteral(" W/m·K")},
        {"%o%", n(f.meFaPsiLength) + QStringLiteral(" m")},
        {"%t%", f.MeFaProduct}};
    for (const auto& [key, value] : repl) note.replace(QLatin1String(key), value, Qt::CaseInsensitive);
    notes << note;
  }
  return notes;
}

}  // namespace

// Fills the picture, the sections and the texts of a record whose cons, calcOpts, UValue, cm1 and
// cm2 are already set. The pieces depend on each other: sections first, then the dynamic values
// over them, then the texts that use the averages.
void TMatModels::buildConstruction(TMatModel& m, TMaterialsDBKindUsages kindUsages,
                                   const QString& situationTitle) {
  TConstruction& cons = *m.cons;
  // An empty construction leaves the record without picture, sections and texts. It is still added
  // by the caller, and its section loops end at once.
  if (cons.MatSections().empty()) return;
  TOrmaCalcOptions& o = m.calcOpts;
  // Envelope types beyond the wall are treated as a wall. The change is made in the record's own
  // options, so the drawing, the calculations below, the envType field and buildElementLCA work
  // with the same type.
  if (o.OwnerEnvType > evtp_wall) o.OwnerEnvType = evtp_wall;

  // The cross-section drawing.
  m.bmp = QImage(FSizes.wDisplayPicture, FSizes.hDisplayPicture, QImage::Format_RGB32);
  m.bmp.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the image before the record
    // goes on to be moved or read.
    QPainter painter(&m.bmp);
    painter.setRenderHint(QPainter::Antialiasing);
    cons.Draw2(painter, FSizes.wDisplayPicture, FSizes.hDisplayPicture, o.OwnerEnvType, true);
  }

  TLambdaConstruction lc;
  cons.GetLambdaConstruction(o.OwnerEnvAgainst, o.OwnerEnvType, o.IsDoor, o.NormForCalc, o.isUserResistances,
                             o.userRsi, o.userRse, lc);
  const TCplxNumberArrays matrices =
      cons.CalcUDynValue(o.OwnerEnvAgainst, o.OwnerEnvType, o.IsDoor, o.NormForCalc, true, true,
                         o.isUserResistances, o.userRsi, o.userRse);
  // Without an area there are no shares to give. The record then keeps its picture but has no
  // sections or texts. The negation also catches NaN.
  if (!(lc.TotalArea > 0)) return;

  const TTexts& t = *FTexts;
  m.NormUsed = ReportNormUsed(o.NormForCalc, o.NormVersion);
  m.Rsi = sig(lc.Rsi);
  m.Rse = sig(lc.Rse);
  const TMatSections& secs = cons.MatSections();
  const int count = int(secs.size());
  long double frsiMinConde = 0, frsiMinMoist = 0;
  TConstruction::calcFRsiMin(o, frsiMinConde, frsiMinMoist);
  for (int i = 0; i < count; ++i) {
    const TMatSection& s = secs[size_t(i)];
    // The calculated section is found by its ref and not by its position, because there may be
    // none for this index. The pointer leads into lc, which therefore has to outlive the loop.
    const TLambdaSection* ls = nullptr;
    for (const TLambdaSection& candidate : lc.ls)
      if (candidate.ref == i) ls = &candidate;
    TMatModelSection ms;
    // The share of the element from 0 to 1: a proportion of 3 in a total of 4 gives 0.75, passed
    // on as 75 percent for the name.
    const long double share = lc.TotalArea > 0 ? s.relativeProportion / lc.TotalArea : 0;
    ms.SectionName = ReportSectionName(t.section, i, s.caption, count, share * 100, t.sectionProportion,
                                       s.offset, t.offset);
    // A single section is the whole element, so its weight is set to 1 without relying on the
    // division.
    ms.SectionArea = count == 1 ? 1 : double(share);
    double X = StillAirFactor;
    if (ls) {
      // The reciprocal of the total resistance, so an RT of 4 gives 0.25. A resistance that is not
      // positive gives 0 instead of a division by zero.
      ms.U = ls->RT > 0 ? 1 / ls->RT : 0;
      ms.dUmechFastner = ls->dUmechFastner;
      ms.dUAirVoids = ls->dUAirVoids;
      ms.RTCor = -ls->RTCorr;
      ms.RT = ls->RT;
      ms.Rsi = ls->RSi;
      ms.Rse = ls->RSe;
      X = ReportAirFactor(int(ls->FirstAirLayerType));
    } else {
      // Without a calculated section only the surface resistances are known, taken from the
      // section itself. U, RT and the corrections keep their defaults, and X stays at still air.
      ms.Rsi = double(s.Rsi);
      ms.Rse = double(s.Rse);
    }
    ms.frsiminConde = double(frsiMinConde);
    ms.frsiminMoist = double(frsiMinMoist);
    // Uses the U-value of the whole element, not that of the section; only the two corrections
    // belong to the section. When there is no result, 0 is stored.
    const std::optional<long double> frsi =
        TConstruction::calcFRsi(o, o.IsDoor, m.UValue, ms.dUmechFastner + ms.dUAirVoids);
    ms.frsi = frsi ? double(*frsi) : 0;
    ms.sRT = FloatToStrRoundedOrText(QStringLiteral("---"), ms.RT, SigDigits);

    // Collected per section, so the numbers in brackets start again at 1 in each one.
    QStringList notes;
    for (int j = 0; j < int(s.layers.size()); ++j) {
      const TMatLayer& layer = s.layers[size_t(j)];
      TMatModelLayer ml;
      ml.SectionId = i + 1;
      ml.idxSection = i;
      ml.material = layer.material;
      ml.LayerId = j + 1;
      ml.MatName = layer.material ? materialName(*layer.material) : QString();
      // From metres to centimetres. Sd further down is worked out from the layer's own thickness
      // in metres, not from this value.
      ml.Thickness = double(layer.Thickness * 100);
      if (ls) {
        // Layers are matched by ref as well. One that the calculation does not list keeps the
        // default lambda and R, yet still appears in the table with its material data.
        for (const TLambdaLayer& ll : ls->layers)
          if (ll.ref == j) {
            ml.lambda = ll.lambda;
            ml.lambda0 = ll.lambda0;
            ml.R = ReportLayerR(X, ll.RStat, ll.RVent);
          }
      }
      if (const TMaterial* mat = layer.material) {
        ml.MuMin = double(mat->Mu_Min());
        ml.muMean13788 = double(mat->Mu_Mean());
        // Air gets a fixed 0.01 m whatever its thickness. Other materials get thickness times mu:
        // 0.2 m with a mu of 10 gives 2 m.
        ml.Sd = mat->IsAir() ? 0.01 : double(layer.Thickness) * ml.muMean13788;
        ml.Rho = double(mat->Density());
        ml.capa = double(mat->Therm_capa());
        ml.CompanyMatName = translated("LabelValue", "%1 : %2").arg(mat->displayReference(), ml.MatName);
      }
      for (const QString& note : layerOptionNotes(layer)) {
        // A note already in the list keeps its number. If layers 1 and 3 share an option, both
        // refer to [1] and the note is printed once.
        int k = int(notes.indexOf(note));
        if (k < 0) {
          notes << note;
          k = int(notes.size()) - 1;
        }
        ml.LayerOptionRef += QStringLiteral(", [%1]").arg(k + 1);
      }
      // Takes away the leading comma but leaves the blank after it, so that Layers_GetFieldValue
      // can put " |" in front and get " | [1], [2]".
      if (!ml.LayerOptionRef.isEmpty()) ml.LayerOptionRef.remove(0, 1);
      ml.LCAonly = layer.OtherOptions.contains(layOptNotInUValue);
      ml.massLCA = double(layer.massLCA);
      ml.eBKPh = layer.eBKPh;
      ms.layers.push_back(std::move(ml));
    }
    for (int k = 0; k < int(notes.size()); ++k)
      ms.LayersOptions +=
          CrLf + translated("LabelValue", "%1 : %2").arg(QStringLiteral("[%1]").arg(k + 1), notes[k]);
    // Drops the break before the first note. On an empty text this does nothing.
    ms.LayersOptions.remove(0, 2);

    // Glaser analysis of the section.
    const TReportGlaserTexts gt{[](const QString& id, const QString& d) {
                                  // The services are asked for at each call and not captured, and
                                  // the default text is used when there are none.
                                  TTharmelServices* sv = services();
                                  return sv ? sv->Translate(id, d) : d;
                                },
                                [](const QString& id, const QString& d) {
                                  TTharmelServices* sv = services();
                                  return sv ? sv->TranslateNM(id, d) : d;
                                },
                                monthName};
    BuildReportGlaser(s, o, gt, ms.glaser);
    m.sections.push_back(std::move(ms));
  }

  // Only now are all sections in place to be paired with the matrices. It must also precede the
  // texts below, which print k1Avg.
  FillReportDynamicValues(matrices, m);

  // Description.
  QString env = EnvTypeToText(o.OwnerEnvType);
  // A door is named first, with the envelope type it sits in within brackets.
  if (o.IsDoor) env = t.envDoor + QStringLiteral(" (") + env + QLatin1Char(')');
  // The clamp keeps the index within the three texts; a value above 2 reads as the last one.
  const int side = std::clamp(int(o.OwnerEnvAgainst), 0, 2);
  m.OtherInfos = situationTitle + QStringLiteral(": ") + env + CrLf + t.against[size_t(side)];
  if (o.OwnerEnvAgainst == uag_Earth)
    m.OtherInfos += QStringLiteral(" (") + sig(o.DepthEnv) + QStringLiteral("m)");
  if (kindUsages.any()) m.OtherInfos += CrLf + ReportInfoLine(t.kindUsage) + KindUsagesToText(kindUsages);
  m.OtherInfos += CrLf;
  // Only the heading with its unit. The values follow when the text is read, as
  // ReportModelOtherInfos puts otherInfoUDyn and otherInfoCMs straight after OtherInfos, so this
  // block has to stay at the end of it.
  if (m.cm1 > 0) m.OtherInfos += ReportInfoBlock(t.btkThermalNew, CrLf + QStringLiteral("[kJ/m²K]"));
  // Kept apart from OtherInfos because showUDyn decides at reading time whether it is printed.
  m.otherInfoUDyn = ReportOtherInfoUDyn(m.k1Avg);
  m.otherInfoCMs = ReportOtherInfoCMs(m.cm1, m.cm2);
  if (m.BTKmat) m.otherInfos2 = ReportInfoLine(t.btkReference) + m.BTKmat->FCompany + CrLf;
  if (!m.country.isEmpty()) m.otherInfos2 += ReportInfoLine(t.country) + m.country;
  constexpr double MmPerMetre = 1000;
  m.otherInfos2 +=
      ReportInfoBlock(t.btkGeometry, ReportInfoLine(t.btkThick) + sig(lc.TotalThickness * MmPerMetre));
}

namespace {

// The catalogue picture of a library record for the language, from the picture cache: the cached file of its
// first picture link, drawn on white and brought within the box (its proportions kept). A null image when
// there is no link, no cached file, or the file does not read.
QImage CataloguePicture(const TBasicMaterialDB& rec, const QString& lang, const QSize& box) {
  const QString file = CataloguePictureFile(rec, lang);
  if (file.isEmpty() || !QFileInfo(file).isFile()) return {};
  QImageReader reader(file);
  const QImage image = reader.read();
  if (image.isNull()) return {};
  // The white base shows through wherever the cached picture is transparent, since the target
  // format has no alpha channel.
  QImage picture(image.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.drawImage(0, 0, image);
  // Painting must end before the picture is scaled or returned, while the painter would otherwise
  // still be active on it.
  p.end();
  if (picture.width() > box.width() || picture.height() > box.height())
    picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return picture;
}

}  // namespace

// Needs BTKmat and variation to be set, and the U-values and capacities already read, as AddMatDB
// does. Unlike a construction, a component has its whole text in OtherInfos, and the separately
// kept parts are emptied.
void TMatModels::buildComponent(TMatModel& m) {
  const TTexts& t = *FTexts;
  // A record that gives no value without thermal bridges shows the one it has in both fields.
  if (m.UValueWithoutThermal == 0) m.UValueWithoutThermal = m.UValue;
  const TBasicMaterialDB& rec = *m.BTKmat;
  const QString lang = activeLangName();
  m.bmp = CataloguePicture(rec, lang, QSize(FSizes.wBTKPicture, FSizes.hBTKPicture));
  m.BTKExplanationInfo =
      rec.GetValueOf(m.country, lang, QStringLiteral("information.explanation.text"), true).toString();
  m.OtherInfos = ReportInfoLine(t.btkReference) + rec.FCompany;
  if (!m.country.isEmpty()) m.OtherInfos += ReportInfoLine(t.country) + m.country;
  const TMaterialsDBKindUsages k = RecordKindUsages(rec);
  if (k.any()) m.OtherInfos += CrLf + ReportInfoLine(t.kindUsage) + KindUsagesToText(k);
  m.OtherInfos += CrLf;
  m.otherInfoCMs.clear();
  m.otherInfoUDyn.clear();
  // Reads from the variation with a default allowed, unlike the explanation text above, which is
  // read from the record itself.
  const auto value = [&](const char* path) {
    return m.variation->GetValueOf(m.country, lang, QString::fromLatin1(path), true);
  };
  // A value that is missing, zero or negative gives no line. When all the lines of a block are
  // empty, ReportInfoBlock leaves its title out too.
  const auto positive = [&](const QString& label, const char* path) {
    const double v = value(path).toDouble();
    return v > 0 ? ReportInfoLine(label) + sig(v) : QString();
  };
  m.OtherInfos += ReportInfoBlock(
      t.btkGeometry, positive(t.btkThick, "geometry.Thick") + positive(t.btkDensity, "geometry.density"));
  QString thermal = positive(t.btkU24, "thermal.U24") + positive(t.btkEta1, "thermal.ETA1") +
                    positive(t.btkEta2, "thermal.ETA2");
  if (value("thermal.MetalCaldding").toBool()) thermal += CrLf + t.btkMetalCladding;
  // The unit belongs to the two capacities, so it is put in front only when at least one of them
  // follows. The U24 and ETA lines then stand between the unit and the capacities.
  if (m.cm1 > 0 || m.cm2 > 0) thermal = CrLf + QStringLiteral("[kJ/m²K]") + thermal;
  if (m.cm1 > 0) thermal += CrLf + QStringLiteral("Cm 10cm: ") + sig(m.cm1);
  if (m.cm2 > 0) thermal += CrLf + QStringLiteral("Cm 3cm: ") + sig(m.cm2);
  m.OtherInfos += ReportInfoBlock(t.btkThermal, thermal);
  QString acoustic;
  if (const QString e = value("acoustic.ExplainAcoustic").toString(); !e.isEmpty())
    acoustic += ReportInfoLine(t.btkExplainAcoustic) + e;
  acoustic += positive(t.btkRwCalc, "acoustic.RwCalc") + positive(t.btkRwPrimeCalc, "acoustic.RwPrimeCalc") +
              positive(t.btkRwMesured, "acoustic.RwMesured");
  // Printed when the record holds it: read without a default, which would always be set (0).
  if (const QVariant v =
          m.variation->GetValueOf(m.country, lang, QStringLiteral("acoustic.RwPrimeMesured"), false);
      v.isValid() && !v.toString().isEmpty())
    acoustic += ReportInfoLine(t.btkRwPrimeMesured) + sig(v.toDouble());
  m.OtherInfos += ReportInfoBlock(t.btkAcoustic, acoustic);
  QString other;
  if (const QString c = value("other.ProductCode").toString(); !c.isEmpty())
    other += ReportInfoLine(t.btkProductCode) + c;
  constexpr int RadDecimals = 2;
  if (const double e = value("other.Rademissivity").toDouble(); e > 0)
    other += ReportInfoLine(t.btkRadEmissivity) + rounded(e, RadDecimals);
  if (const double a = value("other.Radabsorp").toDouble(); a > 0)
    other += ReportInfoLine(t.btkRadAbsorp) + rounded(a, RadDecimals);
  m.OtherInfos += ReportInfoBlock(t.btkOther, other);
  // The text starts with the reference line, which is added without a condition, so the two
  // characters removed are its leading break and not content.
  m.OtherInfos.remove(0, 2);
}

// Calculates the LCA of the construction and keeps the result as XML, from which the LCA fields
// are read. Without services, construction or sections, or when the XML cannot be built, the
// record simply has no LCA data: its record fields then read as Undefined and its LCA rows are
// empty.
void TMatModels::buildElementLCA(TMatModel& m) {
  TTharmelServices* s = services();
  if (!s || !m.cons || m.cons->MatSections().empty()) return;
  TLCACalcOptions lcaOpts;
  s->LCAGetCalcOptions(lcaOpts);
  const TLCANorm norm = s->LCAGetCalcNorm();
  const TLCAWorkType workType = s->LCAWorkType();
  const int lifespan = s->LCAGetLifespan();
  QString error;
  const TLCAElement el = m.cons->FillAndCalcLCA(m.calcOpts, norm, lcaOpts, 0, workType, error);
  QString xml;
  if (!BuildLCAElementReportXML(el, lifespan, workType, norm, lcaOpts, TLCALang(activeLang()), xml, error))
    return;
  m.LCAxml = xml;
  auto doc = std::make_shared<pugi::xml_document>();
  const QByteArray bytes = xml.toUtf8();
  // The text is kept even if it does not parse. The readers go by lcaDoc alone, so they then
  // behave as if there were no LCA data.
  if (doc->load_buffer(bytes.constData(), size_t(bytes.size()))) m.lcaDoc = std::move(doc);
}

// ---- Cursors

const TMatModel* TMatModels::current() const {
  // Null before the first record or past the last, so the readers need no range check of their
  // own. The pointer leads into FItems and is good only until a record is added or the list is
  // cleared or sorted.
  return FRecordPos >= 0 && FRecordPos < RecordCount() ? &FItems[size_t(FRecordPos)] : nullptr;
}

const TMatModelSection* TMatModels::currentSection() const {
  const TMatModel* m = current();
  if (!m || FSectionPos < 0 || FSectionPos >= int(m->sections.size())) return nullptr;
  return &m->sections[size_t(FSectionPos)];
}

void TMatModels::First() {
  FRecordPos = FSectionPos = FLayerPos = FLCAPos = FGlaserPos = 0;
}
// May step past the last record, which is how a loop reaches its end; current() then gives null.
// Prior, in contrast, stops at the first record.
void TMatModels::Next() {
  ++FRecordPos;
  FSectionPos = FLayerPos = FLCAPos = FGlaserPos = 0;
}
void TMatModels::Prior() {
  FRecordPos = std::max(0, FRecordPos - 1);
  FSectionPos = FLayerPos = FLCAPos = FGlaserPos = 0;
}
bool TMatModels::Sections_eof() const {
  // Also true without a current record, so a section loop is skipped instead of reading nothing.
  // The layer and Glaser tests treat a missing section in the same way.
  const TMatModel* m = current();
  return !m || FSectionPos >= int(m->sections.size());
}
void TMatModels::Sections_First() {
  FSectionPos = FLayerPos = FGlaserPos = 0;
}
void TMatModels::Sections_Next() {
  ++FSectionPos;
  FLayerPos = FGlaserPos = 0;
}
void TMatModels::Sections_Prior() {
  FSectionPos = std::max(0, FSectionPos - 1);
  FLayerPos = FGlaserPos = 0;
}
bool TMatModels::Layers_eof() const {
  const TMatModelSection* s = currentSection();
  return !s || FLayerPos >= int(s->layers.size());
}
bool TMatModels::Glaser_eof() const {
  const TMatModelSection* s = currentSection();
  return !s || FGlaserPos >= int(s->glaser.GlaserTable.size());
}

namespace {
// The "material" elements of section s of an element document.
std::vector<pugi::xml_node> lcaMaterials(const TMatModel& m, int s) {
  // The section index is the position of the element in the document, so the document must list
  // the sections in the order of the record. The nodes are handles into lcaDoc and are valid as
  // long as it lives. A missing document or an index out of range gives an empty list.
  if (!m.lcaDoc) return {};
  const std::vector<pugi::xml_node> sections =
      elementChildren(childNoCase(m.lcaDoc->document_element(), "sections"));
  if (s < 0 || s >= int(sections.size())) return {};
  return elementChildren(childNoCase(sections[size_t(s)], "materials"));
}
}  // namespace

bool TMatModels::LayersLCA_eof() const {
  const TMatModel* m = current();
  return !m || FLCAPos >= int(lcaMaterials(*m, FSectionPos).size());
}

// ---- Field readers

namespace {
// A development version shows the wrong name in the report itself, such as "UNK: section.foo".
// Otherwise the field stays empty.
QVariant unknown(const char* kind, const QString& name) {
  TTharmelServices* s = services();
  if (s && s->devVersion()) return QStringLiteral("UNK: %1.").arg(QLatin1String(kind)) + name;
  return {};
}
int fieldIndex(const QStringList& list, const QString& name) {
  for (int i = 0; i < int(list.size()); ++i)
    if (list[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}
QString indicatorAbr(int k) {
  TdmLCA* lca = dmLCA();
  return lca ? lca->GetIndicatorName(TIndPos(k)) : QString();
}
QString attributeText(pugi::xml_node n, const QString& name) {
  const pugi::xml_attribute a = attributeNoCase(n, name);
  return a ? QString::fromUtf8(a.value()) : Undefined;
}
}  // namespace

// The altitude printed depends on what the calculation uses. Without altitude correction it is
// that of the station; with it, that of the building, followed by the difference. Without a
// station the line is empty.
QString TMatModels::stationLine(const TMatModel& m) const {
  const TOrmaCalcOptions& o = m.calcOpts;
  const TMeteo* meteo = o.meteo;
  if (!meteo) return QString();
  constexpr int AltDecimals = 3;
  QString line = meteo->DisplayNameWithCountry() + QStringLiteral(", ") +
                 translatedNM("Altitude", "Altitude") + QStringLiteral(": ");
  // This method names the building's altitude without a difference, and is tested before the
  // correction options so that they do not matter for it.
  if (o.Humref.compare(QLatin1String("RT2005"), Qt::CaseInsensitive) == 0)
    return line + rounded(o.BldAltitude, AltDecimals) + QStringLiteral(" m");
  if (!o.CorrectMeteoWithAlt || o.DefaultAltitude)
    return line + rounded(meteo->Altitude(), AltDecimals) + QStringLiteral(" m");
  line += rounded(o.BldAltitude, AltDecimals) + QStringLiteral(" m");
  const long double diff = o.BldAltitude - meteo->Altitude();
  // A building at 650 m with a station at 553 m shows a difference of +97. The plus is added by
  // hand, as a negative number brings its own sign; equal altitudes show no bracket.
  if (diff != 0)
    line += QStringLiteral(" (") + (diff > 0 ? QStringLiteral("+") : QString()) + rounded(diff, AltDecimals) +
            QStringLiteral(" m)");
  return line;
}

QString ReportModelOtherInfos(const TMatModel& m) {
  QString s = m.OtherInfos;
  if (m.showUDyn) s += CrLf + m.otherInfoUDyn;
  if (!m.otherInfoCMs.isEmpty()) s += CrLf + m.otherInfoCMs;
  return s + CrLf + m.otherInfos2;
}

QVariant TMatModels::GetFieldValue(const QString& name) const {
  const TMatModel* m = current();
  if (!m) return {};
  const int i = fieldIndex(FFields, name);
  if (i < 0) return unknown("model", name);
  const QString f = FFields[i];
  const auto is = [&f](const char* n) { return f == QLatin1String(n); };
  constexpr int UDynDecimals = 3, ShiftDecimals = 2;
  // The id is the position counted from 1, so it changes for a record when the list is sorted.
  if (is("id")) return FRecordPos + 1;
  if (is("name") || is("Display")) return m->matname;
  if (is("UValue")) return m->UValue;
  if (is("UValueWithout")) return m->UValueWithoutThermal;
  if (is("basicmattype")) return m->basicmattype;
  if (is("envType")) return int(m->calcOpts.OwnerEnvType);
  if (is("GlaserDrawOpt")) return int(m->GlaserDrawOpt);
  if (is("Rsi")) return m->Rsi;
  if (is("Rse")) return m->Rse;
  if (is("BTKExplanationInfo")) return m->BTKExplanationInfo;
  if (is("NormUsed")) return m->NormUsed;
  if (is("OtherInfos")) return ReportModelOtherInfos(*m);
  // Rounded only on the way out; the record keeps the full value.
  if (is("UDynAvg")) return double(RoundToDigits(m->UDynAvg, UDynDecimals));
  if (is("dUDynAvg")) return double(RoundToDigits(m->dUDynAvg, ShiftDecimals));
  if (is("dUDynAvg24")) return double(RoundToDigits(m->dUDynAvg24, ShiftDecimals));
  if (is("Meteo")) return stationLine(*m);
  if (is("isDoor")) return m->IsDoor ? 1 : 0;
  if (is("isInternal")) return m->IsInternal ? 1 : 0;
  if (is("showCondensationAnal")) return m->calcOpts.EnableCondensationCalc ? 1 : 0;
  if (is("ori16")) {
    QStringList parts;
    // The values are joined by commas, so the numbers themselves need a dot as decimal mark.
    for (long double v : m->ori16) parts << FloatToStrDot(RoundToDigits(v, ShiftDecimals));
    return parts.join(u',');
  }
  // Without a document this is a null node, and the LCA fields below then read as Undefined.
  const pugi::xml_node root = m->lcaDoc ? m->lcaDoc->document_element() : pugi::xml_node();
  static const char* const lcaKeys[] = {"LCA_nre_KBOB",  "LCA_ced_KBOB",  "LCA_gwp_KBOB",  "LCA_ubp_KBOB",
                                        "LCA_nre_manuf", "LCA_ced_manuf", "LCA_gwp_manuf", "LCA_ubp_manuf"};
  // The order of the keys carries the meaning: k % 4 + 1 is the indicator position and k < 4 picks
  // the suffix. LCA_ced_manuf has k = 5, so it reads indicator 2 with "_manuf".
  // LayersLCA_GetFieldValue uses the same scheme, so both tables must stay in step.
  for (int k = 0; k < 8; ++k)
    if (is(lcaKeys[k]))
      return attributeText(
          root, indicatorAbr(k % 4 + 1) + (k < 4 ? QStringLiteral("_kbob") : QStringLiteral("_manuf")));
  // The element document names the work type; 1 is a renovation.
  if (is("LCA_renovation")) {
    const pugi::xml_attribute a = attributeNoCase(root, QStringLiteral("worktype"));
    // An absent work type is told apart from "0", which states that the element is no renovation.
    if (!a) return Undefined;
    return QString::fromUtf8(a.value()) == QString::number(int(wtRenov)) ? QStringLiteral("1")
                                                                         : QStringLiteral("0");
  }
  if (is("LCA_bls")) return attributeText(root, QStringLiteral("bls"));
  if (is("LCA_projectType")) return attributeText(root, QStringLiteral("projecttype"));
  if (is("LCA_against")) return attributeText(root, QStringLiteral("against"));
  if (is("LCA_typ")) return attributeText(root, QStringLiteral("typ"));
  if (is("LCA_norm")) return attributeText(root, QStringLiteral("norm"));
  return {};
}

QVariant TMatModels::Sections_GetFieldValue(const QString& name) const {
  const TMatModel* m = current();
  const TMatModelSection* s = currentSection();
  // A current section implies a current record, so m needs no test of its own.
  if (!s) return {};
  const int i = fieldIndex(FSectionFields, name);
  if (i < 0) return unknown("section", name);
  const QString f = FSectionFields[i];
  const auto is = [&f](const char* n) { return f == QLatin1String(n); };
  const TMatModelSectionGlaser& g = s->glaser;
  if (is("SectionId")) return FSectionPos + 1;
  if (is("SectionName")) return s->SectionName;
  if (is("sRT")) return s->sRT;
  if (is("GlaserHint")) return g.GlaserHint;
  if (is("ssFirstMonth")) return g.ssFirstMonth;
  if (is("LayersOptions")) return s->LayersOptions;
  if (is("GlaserResultText")) return g.GlaserInfo;
  if (is("sRTcor")) return rounded(s->RTCor, 3);
  if (is("sdUmechFastner")) return sig(s->dUmechFastner);
  if (is("sdUAirVoids")) return sig(s->dUAirVoids);
  if (is("ShowGlaserWarning")) {
    // The stored section is const here, so the checks work on a copy. A warning needs a filled
    // Glaser table, since without one there is nothing to judge.
    TGlaserSection gs = g.GlaserSection;
    return !g.GlaserTable.empty() && gs.risk != glarisk_never &&
           GlaserSectionHasProblem(gs, GlaserInLayerOrInterface);
  }
  if (is("GlaserGraphTitle")) {
    // The month is the wanted one, or the first Glaser month when the wanted one is 0.
    // Glaser_DrawCurrent picks the month by the same rule, so title and picture agree only while
    // both stay alike.
    const TTexts& t = *FTexts;
    return (m->GlaserDrawOpt == gldwopt_AirThickAsX ? t.glaserGraphTitle : t.glaserGraphTitleRealThick) +
           QStringLiteral(": ") + monthName(m->GlaserWantedMonth ? m->GlaserWantedMonth : g.GlaserFirstMonth);
  }
  if (is("frsiwarn")) {
    // A minimum that is not below FRsiNotApplicable sets no requirement and gives no warning. Both
    // warnings can appear together: 0.70 against minima of 0.72 and 0.75 gives two lines. Being
    // equal to the minimum is enough to pass.
    QString w;
    if (s->frsi < s->frsiminConde && s->frsiminConde < FRsiNotApplicable)
      w += CrLf + FTexts->frsiWarnSupCondensation;
    if (s->frsi < s->frsiminMoist && s->frsiminMoist < FRsiNotApplicable)
      w += CrLf + FTexts->frsiWarnSupMoisture;
    return w;
  }
  if (is("frsiNAdeltaTis0")) return FTexts->frsiNADeltaTIs0;
  const std::pair<const char*, double> numbers[] = {{"Rsi", s->Rsi},
                                                    {"Rse", s->Rse},
                                                    {"U", s->U},
                                                    {"UDyn", s->UDyn},
                                                    {"Z11", s->Z11},
                                                    {"Z12", s->Z12},
                                                    {"Z21", s->Z21},
                                                    {"Z22", s->Z22},
                                                    {"dZ11", s->dZ11},
                                                    {"dZ12", s->dZ12},
                                                    {"dZ21", s->dZ21},
                                                    {"dZ22", s->dZ22},
                                                    {"k1", s->k1},
                                                    {"k2", s->k2},
                                                    {"f", s->f},
                                                    {"df", s->df},
                                                    {"Y11", s->Y11},
                                                    {"Y22", s->Y22},
                                                    {"dY11", s->dY11},
                                                    {"dY22", s->dY22},
                                                    {"dUDyn", s->dUDyn},
                                                    {"dUDyn24", s->dUDynCor},
                                                    {"AirThickEq", g.AirThickEq},
                                                    {"frsiminMoist", s->frsiminMoist},
                                                    {"frsiminConde", s->frsiminConde},
                                                    {"frsi", s->frsi}};
  for (const auto& [key, v] : numbers)
    if (is(key)) return v;
  return {};
}

QVariant TMatModels::Layers_GetFieldValue(const QString& name) const {
  const TMatModelSection* s = currentSection();
  if (!s || FLayerPos < 0 || FLayerPos >= int(s->layers.size())) return {};
  const TMatModelLayer& l = s->layers[size_t(FLayerPos)];
  const int i = fieldIndex(FLayerFields, name);
  if (i < 0) return unknown("layer", name);
  const QString f = FLayerFields[i];
  const auto is = [&f](const char* n) { return f == QLatin1String(n); };
  if (is("SectionId")) return l.SectionId;
  if (is("LayerId")) return l.LayerId;
  if (is("MatName")) return l.MatName;
  if (is("Thickness")) return l.Thickness;
  if (is("Rho")) return l.Rho;
  if (is("capa")) return l.capa;
  if (is("sLambda")) return rounded(l.lambda, 3);
  if (is("sLambda0")) return rounded(l.lambda0, 3);
  if (is("sR")) return rounded(l.R, 3);
  if (is("MuMean13788")) return rounded(l.muMean13788, 0);
  if (is("sSd")) return rounded(l.Sd, 2);
  if (is("CompanyMatName")) {
    // Put together at reading time from the stored parts, for example "Maker : Brick | [1]", so
    // CompanyMatName in the record stays without marks.
    QString t = l.CompanyMatName;
    if (!l.LayerOptionRef.isEmpty()) t += QStringLiteral(" |") + l.LayerOptionRef;
    if (l.LCAonly)
      t += CrLf + QStringLiteral("!! ") + translatedNM("LCAOnly", "LCA uniquement") + QStringLiteral(" !!");
    return t;
  }
  return {};
}

QVariant TMatModels::LayersLCA_GetFieldValue(const QString& name) const {
  const TMatModel* m = current();
  if (!m || FLCAPos < 0) return {};
  const std::vector<pugi::xml_node> mats = lcaMaterials(*m, FSectionPos);
  // A row beyond the document shows up in the report as this text, instead of as an empty cell.
  if (FLCAPos >= int(mats.size())) return QStringLiteral("invalid xml");
  const pugi::xml_node n = mats[size_t(FLCAPos)];
  const int i = fieldIndex(FLayerFields, name);
  if (i < 0) return QString();
  const QString f = FLayerFields[i];
  const auto is = [&f](const char* k) { return f == QLatin1String(k); };
  if (is("LCAonly")) {
    const TMatModelSection* s = currentSection();
    // The one field here that does not come from the document. It is taken from the layer at the
    // same position, which relies on the document listing the materials in layer order; a row
    // without such a layer reads "0".
    return s && FLCAPos < int(s->layers.size()) && s->layers[size_t(FLCAPos)].LCAonly ? QStringLiteral("1")
                                                                                      : QStringLiteral("0");
  }
  // Report field names on the left, attribute names on the right. The text is passed on as it
  // stands in the document, without rounding, and a missing attribute gives Undefined.
  static const std::pair<const char*, const char*> direct[] = {{"Thickness", "thickness"},
                                                               {"Rho", "density"},
                                                               {"CompanyMatName", "nameGui"},
                                                               {"LCA_nameKBOB", "nameKBOB"},
                                                               {"LCA_renovated", "renovated"},
                                                               {"Structure", "structure"},
                                                               {"Lifespan", "lifespan"},
                                                               {"mLS", "mLS"},
                                                               {"massLCA", "mass"},
                                                               {"ecccbat", "ecccbat"},
                                                               {"reused", "reused"}};
  for (const auto& [key, attr] : direct)
    if (is(key)) return attributeText(n, QString::fromLatin1(attr));
  static const char* const lcaKeys[] = {"LCA_nre_KBOB",  "LCA_ced_KBOB",  "LCA_gwp_KBOB",  "LCA_ubp_KBOB",
                                        "LCA_nre_manuf", "LCA_ced_manuf", "LCA_gwp_manuf", "LCA_ubp_manuf"};
  for (int k = 0; k < 8; ++k)
    if (is(lcaKeys[k]))
      return attributeText(
          n, indicatorAbr(k % 4 + 1) + (k < 4 ? QStringLiteral("_kbob") : QStringLiteral("_manuf")));
  return QString();
}

QVariant TMatModels::Glaser_GetFieldValue(const QString& name) const {
  const TMatModelSection* s = currentSection();
  if (!s || FGlaserPos < 0 || FGlaserPos >= int(s->glaser.GlaserTable.size())) return {};
  const TMatModelGlaser& row = s->glaser.GlaserTable[size_t(FGlaserPos)];
  // The ratio of TotalGcN to TotalGcP: 2 and 0.8 give 2.5. A dash stands for a zero on either
  // side, and also for a ratio that rounds to 0 at three decimals, such as 0.0003.
  if (name.compare(QLatin1String("SecureFactor"), Qt::CaseInsensitive) == 0) {
    if (row.TotalGcN != 0 && row.TotalGcP != 0) {
      const long double ratio = RoundToDigits(row.TotalGcN / row.TotalGcP, 3);
      if (ratio != 0) return RoundedFloatToStr(3, ratio);
    }
    return QStringLiteral("-");
  }
  if (name.compare(QLatin1String("display"), Qt::CaseInsensitive) == 0) return row.display;
  if (name.compare(QLatin1String("sFirstMonth"), Qt::CaseInsensitive) == 0) return row.sFirstMonth;
  if (name.isEmpty()) return {};
  // The other names are a letter and a rest: "a" picks subInfo1 and "b" subInfo2, followed by
  // "display" or a month. "b3" gives March of subInfo2, held at index 2, while "b13" gives
  // nothing. The whole names above are tested before this split.
  const QChar c = name.at(0).toLower();
  if (c != u'a' && c != u'b') return {};
  const TMatModelGlaserInfo& info = c == u'a' ? row.subInfo1 : row.subInfo2;
  const QString rest = name.mid(1);
  if (rest.compare(QLatin1String("display"), Qt::CaseInsensitive) == 0) return info.display;
  bool ok = false;
  const int month = rest.toInt(&ok);
  if (!ok || month < 1 || month > 12) return {};
  return info.Months[size_t(month - 1)];
}

// ---- Pictures

QImage TMatModels::GetCurrentBitmap() const {
  const TMatModel* m = current();
  return m ? m->bmp : QImage();
}

// Draws in a box of fixed size and scales it to the target, so the material pattern keeps the same
// look at any size on paper. Without a layer or material it returns false and leaves the painter
// untouched.
bool TMatModels::Layers_DrawCurrent(QPainter& painter, const QRectF& target) const {
  const TMatModelSection* s = currentSection();
  if (!s || FLayerPos < 0 || FLayerPos >= int(s->layers.size())) return false;
  const TMaterial* mat = s->layers[size_t(FLayerPos)].material;
  if (!mat) return false;
  painter.save();
  painter.translate(target.topLeft());
  // The display sizes are divisors here and must not be 0.
  painter.scale(target.width() / FSizes.wDisplayMat, target.height() / FSizes.hDisplayMat);
  DrawMaterialRect(mat, painter, QRect(0, 0, FSizes.wDisplayMat, FSizes.hDisplayMat));
  painter.restore();
  return true;
}

bool TMatModels::Glaser_DrawCurrent(QPainter& painter, const QRectF& target) const {
  const TMatModel* m = current();
  const TMatModelSection* s = currentSection();
  if (!m || !s || s->glaser.GlaserTable.empty()) return false;
  TGlaserSection gs = s->glaser.GlaserSection;
  const int month = m->GlaserWantedMonth ? m->GlaserWantedMonth : s->glaser.GlaserFirstMonth;
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / FSizes.wDisplayGlaser, target.height() / FSizes.hDisplayGlaser);
  // Painted white first, as the target may already hold other content.
  painter.fillRect(QRect(0, 0, FSizes.wDisplayGlaser, FSizes.hDisplayGlaser), Qt::white);
  TConstruction::DrawGlaserTo(gs, month, painter, FSizes.wDisplayGlaser, FSizes.hDisplayGlaser, GlaserMinPix,
                              m->GlaserDrawOpt, GlaserFontSize, true);
  painter.restore();
  return true;
}

// ---- Look-up

bool TMatModels::Find(const QString& aReportName) {
  // Searches by moving the record cursor. On a match it stays there with the inner cursors at 0;
  // otherwise it ends past the last record. With equal names the first one is found. The add
  // methods here do not set reportname, so it must have been assigned before.
  for (First(); !eof(); Next())
    if (FItems[size_t(FRecordPos)].reportname.compare(aReportName, Qt::CaseInsensitive) == 0) return true;
  return false;
}

void TMatModels::SortByReportName() {
  // Records with equal names keep the order in which they were added. The cursors stay where they
  // are and may now point to a different record, so reading should start again with First or Find.
  std::stable_sort(FItems.begin(), FItems.end(), [](const TMatModel& a, const TMatModel& b) {
    return a.reportname.compare(b.reportname, Qt::CaseInsensitive) < 0;
  });
}

QString TMatModels::getDebugInfo() const {
  QString s = QStringLiteral("Items[%1]").arg(RecordCount());
  // Two lines per record: its index from 0 with name and section count, then the number of layers
  // of each section, such as "3,5".
  for (int i = 0; i < RecordCount(); ++i) {
    const TMatModel& m = FItems[size_t(i)];
    s += CrLf + QStringLiteral("%1- %2 sections:%3").arg(i).arg(m.ConstrName).arg(m.sections.size());
    QStringList counts;
    for (const TMatModelSection& sec : m.sections) counts << QString::number(sec.layers.size());
    s += CrLf + counts.join(u',');
  }
  return s;
}
