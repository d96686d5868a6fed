#pragma once

// The per-country property groups of layers (geometry, thermal, physical, fire safety, acoustic, other,
// indoor emissions) and of component variations (vgeometry, vthermal, vacoustic, vother). Every group
// entry carries its country code first (empty: the entry for all other countries); its holder chooses the
// entry for a country by the selection rules of TOMatDBBase and sets it by its add… operations, which
// compare the given values with those of the entry without country (a country with the same values gets
// no entry of its own).
//
// Two entries are the same (SameAs) when they are of the same class and every published value is equal:
// codes and texts with case, numbers exactly.

#include "uMatDBBase.h"

// The base of every group: the country code, first of its properties.
class TOMatdb_countryGroup : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_countryGroup)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;
  QString country;
  QString GetCountrySpeciferPropname() const override { return QStringLiteral("Country"); }
  bool SameAs(const TOMatDBSubInfo* aSub) const override;
};

class TOMatdb_geometry : public TOMatdb_countryGroup {
  MATDB_CLASS(TOMatdb_geometry)
 public:
  using TOMatdb_countryGroup::TOMatdb_countryGroup;
  long double thick = 0;  // mm
  QString length, width, design;
  // A blank code, no thickness, no texts.
  bool IsEmpty() const override;
};

class TOMatdb_thermal : public TOMatdb_countryGroup {
  MATDB_CLASS(TOMatdb_thermal)
 public:
  using TOMatdb_countryGroup::TOMatdb_countryGroup;
  long double lambda_value = 0, lambda_value_dry = 0, mu_min = 0, mu_max = 0, therm_capa = 0, W80_coef = 0,
              Wf_coef = 0, A_coef = 0, B_coef = 0, Allwd_Moisture = 0;
  // Files before XML version 2 kept the air flow resistivity here: the entry notes it to its owner as the
  // line "air_flow_resistivity:" country ":" value, for the layer to move into its acoustic group.
  void LoadPublishedFromXML(pugi::xml_node elem, int XMLVersion) override;
};

class TOMatdb_physical : public TOMatdb_countryGroup {
  MATDB_CLASS(TOMatdb_physical)
 public:
  using TOMatdb_countryGroup::TOMatdb_countryGroup;
  long double MinElas = 0, MaxElas = 0, ResCompMin = 0, ResTractMin = 0, density = 0;
  QString T, CP, WS;
  long double Porosity = 0;
  QString DS_TH;
};

// Fire classification texts.
const QStringList& FireCombustibilityClasses();  // "3", "4", "5", "5_200C", "6q", "6"
const QStringList& FireSmokeClasses();           // "1", "2", "3"
const QStringList& FireResistanceClasses();      // "A1", "A2", "B", "C", "D", "E", "F"
const QStringList& BaustoffClasses();            // "A1", "A2", "B1", "B2", "B3"
// The class of the table the text names: unchanged when it equals a class (ignoring case); otherwise the
// first class of the table found in it (ignoring case) with neither a letter nor a digit beside its first
// occurrence; unchanged when none fits ("A2-s1,d0" gives "A2", "EI 30" stays).
QString ReduceToFireClass(const QString& text, const QStringList& classes);

class TOMatdb_security : public TOMatdb_countryGroup {
  MATDB_CLASS(TOMatdb_security)
 public:
  using TOMatdb_countryGroup::TOMatdb_countryGroup;
  QString FireClass, FireResis, Baustoffklasse, FireComb, FireSmoke, FireReact;
  // After the generic load the fire classes are brought to their tables: "5(200°C)" becomes "5_200C", a
  // FireClass without FireComb is split into combustibility and smoke class, FireResis and
  // Baustoffklasse are reduced to a class of their table (ReduceToFireClass).
  void LoadPublishedFromXML(pugi::xml_node elem, int XMLVersion) override;
  // The split of a combined fire class ("5.3", "6q.3", "BKZ 5.2", "53") into its two classes; a part that
  // is no class of its table is empty.
  static void SplitFireClass(const QString& fireClass, QString& comb, QString& smoke);
};

class TOMatdb_acoustic : public TOMatdb_countryGroup {
  MATDB_CLASS(TOMatdb_acoustic)
 public:
  using TOMatdb_countryGroup::TOMatdb_countryGroup;
  long double n125 = 0, n250 = 0, n500 = 0, n1000 = 0, n2000 = 0, n4000 = 0, free_space = 0, SD = 0,
              air_flow_resistivity = 0;
};

class TOMatdb_other : public TOMatdb_countryGroup {
  MATDB_CLASS(TOMatdb_other)
 public:
  using TOMatdb_countryGroup::TOMatdb_countryGroup;
  long double Rademissivity = 0, Radabsorp = 0, usetemplimit = 0;
  QString ProductCode, materialtype;
  long double TargetPrice = 0;
};

// An emissivity is a fraction from 0 to 1 (0: not given). A percentage (90) or any other value is none:
// entry and import refuse it, and the calculations flag it instead of computing with it.
inline bool IsValidEmissivity(long double e) {
  return e >= 0 && e <= 1;
}

// The value of an emission that was not measured.
inline constexpr long double kEmissionNotMeasured = -1000;

class TOMatdb_emission : public TOMatdb_countryGroup {
  MATDB_CLASS(TOMatdb_emission)
 public:
  using TOMatdb_countryGroup::TOMatdb_countryGroup;
  long double TVOC = 0, Formaldehide = 0, Ammonia = 0, Carginogenic = 0;
  // TVOC and Formaldehide reset to kEmissionNotMeasured, the others to their hard default.
  void ResetProperty(const QString& propname) override;
};

class TOMatdb_vgeometry : public TOMatdb_countryGroup {
  MATDB_CLASS(TOMatdb_vgeometry)
 public:
  using TOMatdb_countryGroup::TOMatdb_countryGroup;
  long double thick = 0, density = 0;
};

class TOMatdb_vthermal : public TOMatdb_countryGroup {
  MATDB_CLASS(TOMatdb_vthermal)
 public:
  using TOMatdb_countryGroup::TOMatdb_countryGroup;
  long double U_value_without = 0, U_value_with = 0, ETA1 = 0, ETA2 = 0, U24 = 0, CM1 = 0, CM2 = 0;
  bool MetalCaldding = false;
};

class TOMatdb_vacoustic : public TOMatdb_countryGroup {
  MATDB_CLASS(TOMatdb_vacoustic)
 public:
  using TOMatdb_countryGroup::TOMatdb_countryGroup;
  QString lang, ExplainAcoustic;
  long double RwCalc = 0, RwPrimeCalc = 0, RwMesured = 0, RwPrimeMesured = 0;
  QString GetLangSpeciferPropname() const override { return QStringLiteral("Lang"); }
};

class TOMatdb_vother : public TOMatdb_countryGroup {
  MATDB_CLASS(TOMatdb_vother)
 public:
  using TOMatdb_countryGroup::TOMatdb_countryGroup;
  QString ProductCode;
  long double Rademissivity = 0, Radabsorp = 0;
};
