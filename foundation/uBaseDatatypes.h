#pragma once

// Small types shared by the building-physics layer, the project and the reports: monthly arrays, the
// address and comment blocks of a project, the report options, the sort keys of report models and the
// building-physics calculation options with their enumerations.

#include <QString>
#include <QtGlobal>

#include "uLCATypes.h"

#include <array>
#include <initializer_list>
#include <type_traits>
#include <vector>

// The climate station (physics layer). The options only point at a station that the station list owns.
class TMeteo;

// ---------------------------------------------------------------------------------------------------------
// Sets of enumeration values: bit n stands for the value of ordinal n, so the raw bits are the stored form.

template <typename E, typename Bits>
class TEnumSet {
  static_assert(std::is_enum_v<E>);

 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> values) {
    for (E v : values) include(v);
  }
  static constexpr TEnumSet fromBits(Bits bits) {
    TEnumSet s;
    s.bits_ = bits;
    return s;
  }
  constexpr Bits bits() const { return bits_; }
  constexpr bool contains(E v) const { return (bits_ & mask(v)) != 0; }
  constexpr bool isEmpty() const { return bits_ == 0; }
  constexpr TEnumSet& include(E v) {
    bits_ = Bits(bits_ | mask(v));
    return *this;
  }
  constexpr TEnumSet& exclude(E v) {
    bits_ = Bits(bits_ & ~mask(v));
    return *this;
  }
  constexpr TEnumSet& set(E v, bool on) { return on ? include(v) : exclude(v); }
  constexpr void clear() { bits_ = 0; }
  friend constexpr bool operator==(const TEnumSet&, const TEnumSet&) = default;

 private:
  static constexpr Bits mask(E v) { return Bits(Bits(1) << static_cast<unsigned>(v)); }
  Bits bits_ = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Arrays

// 13 reals indexed 0..12; in monthly use 1..12 are January to December and index 0 is no month.
using TAExtended12 = std::array<long double, 13>;
// One real per orientation sector.
using TOri16 = std::array<long double, 16>;

// ---------------------------------------------------------------------------------------------------------
// Records

// The address of a project party (author, owner, project).
struct TAdresseBlock {
  QString company;
  QString firstlastname;
  QString tel;
  QString fax;
  QString EMail;
  QString anAdresse;  // street address
  QString city;
  QString PostalCode;
  QString LuxPassNummer;  // Luxembourg energy-pass number
};

struct TCommentBlock {
  QString Title;
  QString Comment;
};

// Options of the LCA report: the two indicators a report shows, as indicator positions 1..4.
struct TReportOpts {
  TIndPos indicator1 = 1;
  TIndPos indicator2 = 3;
  int unitType = 0;       // unit in which LCA results are shown
  int glaserDrawOpt = 0;  // drawing option of the Glaser diagram; not stored
};

// ---------------------------------------------------------------------------------------------------------
// Enumerations of the calculation options

enum TOrmaNorm : quint8 { ormanorm_ISO, ormanorm_SIA };
enum TOrmaNormVersion : quint8 { unVerOld, unVer2014 };
// What the construction borders.
enum TOrmaAgainst : quint8 { uag_ext, uag_Earth, uag_others };

// The side an element faces, as the LCA counts it: an internal element is interior whatever it is against.
inline TLCAAgainst LCAAgainstOf(TOrmaAgainst against, bool isInternal = false) {
  if (isInternal) return LCAagInt;
  switch (against) {
    case uag_Earth:
      return LCAagGrd;
    case uag_others:
      return LCAagZnh;
    default:
      return LCAagExt;
  }
}
enum TParentEnveloppeType : quint8 { evpt_none, evtp_roof, evtp_floor, evtp_wall };
// A temperature: constant, climate plus a difference, monthly values given.
enum TOrmaTempType : quint8 { ormaTT_Constant, ormaTT_varDelta, ormaTT_varCustom };
// A relative humidity: from the climate, constant, monthly values given.
enum TOrmaHrType : quint8 { ormaHT_Ext, ormaHT_Constant, ormaHT_varCustom };

enum TOrmacalcOptOpt : quint8 {
  ormaOOpt_readonly,
  ormaOOpt_hideEnvType,
  ormaOOpt_hideEnvAgainst,
  ormaOOpt_lockEnvType,
  ormaOOpt_lockEnvAgainst,
  ormaOOpt_lockNorm,
  ormaOOpt_lockMeteo,
  ormaOOpt_InternalOverridable,
  ormaOOpt_ExternalOverridable,
  ormaOOpt_InternalOverriden,
  ormaOOpt_ExternalOverriden
};
// Stored in two bytes.
using TOrmacalcOptOpts = TEnumSet<TOrmacalcOptOpt, quint16>;

// Horizontal axis of the condensation diagram: thickness, thickness with air layers, thermal resistance.
enum TGlaserDrawOption : quint8 { gldwopt_ThickAsX, gldwopt_AirThickAsX, gldwopt_ResistAsX };

// Lifespans in years of the layers of a construction: one row per section, one entry per layer.
using TLifespans = std::vector<std::vector<qint32>>;

// Sort keys of the report models.
enum TOrderParam : quint8 { orNone, orType, orModel, orParent, orOri, orName };
// Four sort keys, most significant first.
using TOrderParamArray = std::array<TOrderParam, 4>;

// The parts a report contains.
enum TReportCheck : quint8 {
  RepBase,
  RepComment,
  RepConstr,
  RepHum,
  RepModUDyn,
  RepModDeph,
  RepModLCA,
  RepORMAFirst,
  RepORMAComments,
  RepEn2b,
  RepE2,
  RepAnnA,
  RepEn1a,
  RepG,
  RepCheck,
  RepEco,
  RepKWH,
  RepLabel,
  RepUBat,
  RepRTInput,
  RepMinergieEcoQuest,
  RepEnFKTB,
  RepJustRes,
  RepLCAReport,
  RepLCALenoz,
  RepLuxElemsGrouped,
  RepModOri,
  RepEcoEcccBat
};
constexpr int ReportCheckCount = RepEcoEcccBat + 1;
using TReportChecks = TEnumSet<TReportCheck, quint32>;

// ---------------------------------------------------------------------------------------------------------
// Building-physics calculation options of an element or a project. A value: it is copied into every
// calculation. Its only reference, meteo, points to a station owned by the station list.

struct TOrmaCalcOptions {
  TOrmacalcOptOpts options;
  TOrmaNorm NormForCalc = ormanorm_ISO;
  TOrmaNormVersion NormVersion = unVerOld;
  TOrmaAgainst OwnerEnvAgainst = uag_ext;
  TParentEnveloppeType OwnerEnvType = evpt_none;
  bool EnableCondensationCalc = false;
  TMeteo* meteo = nullptr;          // not owned; may be empty
  QString Humref;                   // "RT2005" (any case) switches the station to its RT2005 rules
  long double StationAltitude = 0;  // m
  long double BldAltitude = 0;      // m
  bool DefaultAltitude = false;     // the building altitude is the station's
  bool CorrectMeteoWithAlt = false;
  long double DepthEnv = 0;  // m below ground
  TOrmaTempType TiType = ormaTT_Constant;
  TOrmaTempType TeType = ormaTT_Constant;
  long double TeMin = 0;     // °C, design minimum of the station
  long double HReMin = 0;    // relative humidity belonging to TeMin
  long double TeAvr = 0;     // °C, annual mean
  TAExtended12 TeMetoMth{};  // station's monthly exterior temperatures (index 0 included)
  TAExtended12 TeCustMth{};  // user's monthly exterior temperatures
  long double TeConst = 0;
  long double TeVarDelta = 0;
  TAExtended12 TiCustMth{};
  long double TiConst = 0;
  long double TiVarDelta = 0;
  TOrmaHrType HriType = ormaHT_Ext;
  TOrmaHrType HreType = ormaHT_Ext;
  long double HriConst = 0;  // fraction 0..1
  long double HreConst = 0;  // fraction 0..1
  TAExtended12 HreMth{};     // station's monthly exterior relative humidity
  TAExtended12 HreCust{};
  TAExtended12 HriCust{};
  bool IsDoor = false;
  bool IsInternal = false;
  long double Slope = 0;
  bool LCAUserData = false;
  bool LCAManufData = false;
  bool isRenoZone = false;
  bool isUserResistances = false;
  long double userRsi = 0;  // m²·K/W
  long double userRse = 0;  // m²·K/W
  // Every field equal, the station by its object (SameOrmaCalcOptions tells whether a calculation differs).
  friend bool operator==(const TOrmaCalcOptions&, const TOrmaCalcOptions&) = default;
};

// True when the two records agree on every field that affects a building-physics calculation: the option
// flags, norm, situation, envelope type, condensation switch, station (the same station object), the
// altitudes and their switches, Humref, DepthEnv, the temperature and humidity settings, the monthly arrays
// (months 1..12 within 1e-12; TeMetoMth including index 0) and the user surface resistances. Single reals
// must be exactly equal (a NaN never equals). NormVersion, IsDoor, IsInternal, Slope and the LCA flags
// take no part.
bool SameOrmaCalcOptions(const TOrmaCalcOptions& a, const TOrmaCalcOptions& b);
