// Climate stations: data, reference texts, filling of calculation options and the monthly exterior and
// interior conditions under every norm, version and situation.

#include <gtest/gtest.h>

#include <cmath>

#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uDisplayNumbers.h"
#include "uMathematique.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uMeteos.h"
#include "uTranslater.h"

namespace {

// The 400 m between the two altitudes gives the -2 K of the 0.5 K per 100 m rule. The building
// also lies above the 800 m limit of the RT2005 classes, where the correction is -4 K, so the two
// rules can't be confused.
constexpr long double kStationAltitude = 550;
constexpr long double kBuildingAltitude = 950;
constexpr long double kTeMin = -10;

// A station whose humidity data differ from its thermal data, so that using the wrong set shows.
TMeteo sampleStation() {
  // Index 0 of the monthly arrays is no month. Its temperature stays 0 here, so a calculation that
  // read it in place of the design minimum of -10 would give a visibly different result.
  TMeteo s;
  s.SetInfos("Sample", "CH", "", "", "", 1, true);
  s.setAltitude(kStationAltitude);
  s.setHumReference(MakeMETReferences("SIA 2028", "2009", 0, 0));
  TMonthlyCli& d = s.Data();
  d.HumTeMin = kTeMin;
  // The thermal minimum is 5 K below the humidity minimum, while the thermal months set further
  // down are 3 K above the humidity months.
  d.Te_min = kTeMin - 5;
  d.HumTeMth = {0, -2, 0, 4, 8, 13, 16, 18, 17.5L, 14, 9, 4, -1};
  // Three entries are deliberate edge cases: index 0 holds 0, May holds 0.02, which is tiny but
  // valid, and December holds 1.2, above saturation.
  d.HumRelHum = {0, 0.85L, 0.8L, 0.75L, 0.7L, 0.02L, 0.7L, 0.72L, 0.74L, 0.78L, 0.82L, 0.86L, 1.2L};
  // Must come after HumTeMth is filled, since the thermal months are derived from it.
  for (int m = 0; m <= 12; ++m) d.Te_Mth[m] = d.HumTeMth[m] + 3;
  return s;
}

// Day-weighted mean of the humidity temperatures, written out.
long double sampleMean() {
  // These twelve values repeat months 1 to 12 of HumTeMth in sampleStation() and must be changed
  // together with them. The weighted sum is 3073.5, so the mean is about 8.42.
  const long double t[12] = {-2, 0, 4, 8, 13, 16, 18, 17.5L, 14, 9, 4, -1};
  const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  long double s = 0;
  for (int i = 0; i < 12; ++i) s += days[i] * t[i];
  return s / 365;
}

// Saturation vapour pressure of EN ISO 13788 (Pa), and the older coefficient set.
long double psat(bool iso, long double t) {
  // Two branches, for temperatures from 0 up and for those below. Both give 610.5 at t = 0, so the
  // curve has no step there.
  if (t >= 0) return 610.5L * std::exp((iso ? 17.269L : 17.27L) * t / (237.3L + t));
  return iso ? 610.5L * std::exp(21.875L * t / (265.5L + t)) : 610.5L * std::exp(22.5L * t / (273 + t));
}

// One situation of the table.
struct Case {
  // The tests fill this struct by position, so a new or moved member changes the meaning of every
  // initialiser list that builds a Case.
  TOrmaNorm norm;
  TOrmaNormVersion version;
  bool rt2005;
  TOrmaAgainst against;
  TParentEnveloppeType env;
  long double depth;
  TOrmaTempType teType, tiType;
  TOrmaHrType hreType, hriType;
};

// Builds the options in two stages: what the station needs to know first, then the values that
// override or complete what it filled in. The options keep a pointer to the station, so the
// station must outlive them.
TOrmaCalcOptions optionsFor(TMeteo& station, const Case& c) {
  TOrmaCalcOptions o;
  o.NormForCalc = c.norm;
  o.NormVersion = c.version;
  o.OwnerEnvAgainst = c.against;
  o.OwnerEnvType = c.env;
  o.DepthEnv = c.depth;
  // With a default altitude the fill would replace the building altitude by that of the station,
  // 550, and the altitude difference would vanish.
  o.DefaultAltitude = false;
  o.CorrectMeteoWithAlt = true;
  o.BldAltitude = kBuildingAltitude;
  station.FillOrmaOptions(o);
  // Has to follow FillOrmaOptions(), which writes the station's own reference into Humref and
  // would undo the switch.
  if (c.rt2005) o.Humref = "rt2005";
  o.TeType = c.teType;
  o.TiType = c.tiType;
  o.HreType = c.hreType;
  o.HriType = c.hriType;
  // The constants, offsets and custom values are all set in each case, whatever the chosen types,
  // and differ from one another, so a value taken from the wrong source shows up as a wrong
  // number.
  o.TeConst = 5;
  o.TeVarDelta = 3;
  o.TiConst = 21;
  o.TiVarDelta = 12;
  o.HreConst = 0.6L;
  o.HriConst = 0.45L;
  for (int m = 0; m <= 12; ++m) {
    // Index 0 holds 30, yet month 0 is expected to give 18, the lowest real month. Reading the
    // array directly at 0 would therefore fail.
    o.TeCustMth[m] = 30 - m;  // lowest of 1..12 is 18
    o.TiCustMth[m] = 19 + m * 0.1L;
    o.HreCust[m] = 0.5L + m * 0.01L;  // lowest of 1..12 is 0.51
    o.HriCust[m] = 0.3L + m * 0.05L;  // December 0.9
  }
  return o;
}

// The expected conditions, from the rules: station temperature T(m), design minimum at m = 0; corrections
// for altitude (0.5 K per 100 m above the station) under SIA old and ISO 2014, otherwise the RT2005 altitude
// classes; 2 K less for a roof against the air under ISO 2014.
struct Expect {
  // Only references are kept, so the case and the options must live as long as this object.
  const Case& c;
  const TOrmaCalcOptions& o;

  long double correction() const {
    const bool iso14 = c.norm == ormanorm_ISO && c.version == unVer2014;
    long double k = 0;
    // The order of the two branches matters: the RT2005 classes count only where the slope of 0.5
    // K per 100 m doesn't apply, that is under ISO old and SIA 2014. The two corrections are never
    // added together.
    if (iso14 || (c.norm == ormanorm_SIA && c.version == unVerOld))
      k = (kStationAltitude - kBuildingAltitude) / 200;  // -2 K
    else if (c.rt2005)
      k = -4;  // building above 800 m
    // Comes on top of the altitude term, so a roof against the air ends at -4 K here. A roof
    // against another room gets no such reduction.
    if (iso14 && c.env == evtp_roof && c.against == uag_ext) k -= 2;
    return k;
  }
  // TeMetoMth[0] is 0 in the sample data, so month 0 has to be taken from the design minimum
  // instead.
  long double T(int m) const { return m == 0 ? kTeMin : o.TeMetoMth[m]; }
  // With force set, the result is the corrected outdoor air temperature whatever the element
  // touches. The interior rules ask for it that way, because they refer to the outdoor climate and
  // not to the ground or a neighbouring room.
  long double te(int m, bool force) const {
    const long double mean = sampleMean();
    if (c.against == uag_Earth && c.depth > 0 && !force) {
      // Under SIA the ground temperature moves in a straight line from the month's air temperature
      // at depth 0 to the annual mean at depth 3, then stays there. At depth 1.5 in January that
      // is halfway between -2 and 8.42, so 3.21, and 1.21 after the -2 K of SIA old.
      if (c.norm == ormanorm_SIA)
        return (c.depth < 3 ? T(m) + c.depth / 3 * (mean - T(m)) : mean) + correction();
      if (c.version == unVerOld) return mean + correction();
      // ISO 2014 averages the annual mean with the month before, and January wraps round to
      // December. For February that is (8.42 - 2) / 2 - 2 = 1.21. The depth plays no part beyond
      // being above 0.
      const long double prev = m == 0 ? kTeMin : (m == 1 ? o.TeMetoMth[12] : o.TeMetoMth[m - 1]);
      return (mean + prev) / 2 + correction();
    }
    // Ground contact at depth 0 or less also ends here and is treated as outdoor air. Only
    // elements against other surroundings go on to the chosen temperature type.
    if (force || c.against != uag_others) return T(m) + correction();
    // The altitude correction enters only the offset type, which builds on the station. Constant
    // and custom temperatures are used as entered.
    switch (c.teType) {
      case ormaTT_Constant:
        return 5;
      case ormaTT_varDelta:
        return T(m) + correction() + 3;
      default:
        return m == 0 ? 18 : 30 - m;
    }
  }
  // Month 0 has no interior condition and gives 0. The offset type adds to the forced outdoor
  // temperature, so an element in the ground still follows the air: January under ISO 2014 against
  // earth gives -2 - 2 + 12 = 8.
  long double ti(int m) const {
    if (m == 0) return 0;
    switch (c.tiType) {
      case ormaTT_Constant:
        return 21;
      case ormaTT_varDelta:
        return te(m, true) + 12;
      default:
        return 19 + m * 0.1L;
    }
  }
  long double hre(int m) const {
    // SIA and RT2005 look up the humidity table at the building's altitude, the other cases at the
    // station's.
    const long double alt = (c.norm == ormanorm_SIA || c.rt2005) ? kBuildingAltitude : kStationAltitude;
    const long double table = OutdoorHumidityByAltitude(m, 0, alt);
    long double s = m == 0 ? 0 : o.HreMth[m];
    if (c.rt2005) {  // the altitude used is above 400 m
      // The deduction uses the temperature of the element's own situation, so it needs te()
      // without force. It takes the ISO saturation formula in both versions; only the factor
      // changes. At 0 °C with the 2014 factor about 0.27 is taken off.
      const long double t = te(m, false);
      s -= (t + 273.15L) * (c.version == unVer2014 ? 0.597366L : 0.59690052L) / psat(true, t);
    }
    long double r = 0;
    const long double exterior = c.norm == ormanorm_SIA ? table : s;
    // Depth 0 counts as ground here, although te() treats it as air, so such an element has
    // outdoor temperature with humidity 1. A negative depth falls through to the chosen humidity
    // type. Against outdoor air the type is ignored and the exterior value is used.
    if (c.against == uag_Earth && c.depth >= 0)
      r = 1;
    else if (c.against == uag_ext || c.hreType == ormaHT_Ext)
      r = exterior;
    else if (c.hreType == ormaHT_Constant)
      r = 0.6L;
    else
      r = m == 0 ? 0.51L : 0.5L + m * 0.01L;
    // The fallback must come before the cap. In May under ISO with RT2005 the deduction exceeds
    // the station's 0.02, the result turns negative and the table value replaces it.
    if (r <= 0) r = table;
    return r > 1 ? 1 : r;
  }
  long double hri(int m) const {
    if (m == 0) return 0;
    long double r = 0;
    if (c.hriType == ormaHT_Constant) {
      r = 0.45L;
    } else if (c.hriType == ormaHT_varCustom) {
      r = 0.3L + m * 0.05L;
    } else {
      // The coefficient set depends on the version alone, not on the norm, unlike the deduction in
      // hre().
      const bool iso = c.version == unVer2014;
      const long double e = te(m, true), i = ti(m);
      const long double pe = hre(m) * psat(iso, e);
      // The interior vapour pressure lies 80 % of the way from the exterior one to 80 % of
      // saturation at a temperature three quarters of the way from outside to inside. With -4
      // outside and 21 inside that temperature is 14.75. Note that hre() is the situation's
      // humidity, so it is 1 in the ground, while the temperature is that of the air.
      const long double pi = pe + (0.8L * psat(iso, e + 0.75L * (i - e)) - pe) * 0.8L;
      r = pi / psat(iso, i);
    }
    return r > 1 ? 1 : r;
  }
};

}  // namespace

TEST(Meteo, NewStationIsEmptyWithUnknownCoordinates) {
  const TMeteo s;
  EXPECT_TRUE(s.MeteoId().isEmpty());
  EXPECT_EQ(s.ParentFileIndex(), -1);
  // An unset coordinate has its own marker, so it can't be mistaken for a real position or height.
  EXPECT_EQ(s.Altitude(), MeteoUnknownCoordinate);
  EXPECT_EQ(s.Latitude(), MeteoUnknownCoordinate);
  EXPECT_TRUE(s.CanSaveInProject());
  EXPECT_TRUE(s.DataPresent().isEmpty());
  EXPECT_TRUE(SameMonthlyCli(s.Data(), TMonthlyCli{}));
}

TEST(Meteo, SetInfosTrimsBlanksAndTabsAndRenewsTheIdentifierOnRequest) {
  TMeteo s;
  s.SetInfos(" \tGenève\t ", " CH ", "\tGE", "R1 ", " plaine", 1, true);
  EXPECT_EQ(s.station(), QString::fromUtf8("Genève"));
  EXPECT_EQ(s.Country(), "CH");
  EXPECT_EQ(s.State(), "GE");
  EXPECT_EQ(s.ClimRegion(), "R1");
  EXPECT_EQ(s.Situation(), "plaine");
  EXPECT_EQ(s.Level(), 1);
  EXPECT_EQ(s.DisplayNameWithCountry(), QString::fromUtf8("Genève (CH)"));
  const QString id = s.MeteoId();
  EXPECT_EQ(id.size(), 36);
  // All the texts change here but the last argument is false, so the identifier has to stay. The
  // next call differs only in that argument.
  s.SetInfos("x", "", "", "", "", 0, false);
  EXPECT_EQ(s.MeteoId(), id);
  s.SetInfos("x", "", "", "", "", 0, true);
  EXPECT_NE(s.MeteoId(), id);
}

TEST(Meteo, ReferenceTextForm) {
  const QString bar = QString(QChar(MetReferenceSeparator));
  // Empty trailing parts are dropped, but an empty sub-reference before a version keeps its place,
  // so that the version is still read from the third part. Each row is checked in both directions.
  struct Row {
    TMETReferences ref;
    QString text;
  } rows[] = {
      {MakeMETReferences(" RT2005 ", "", 0, 0), "RT2005"},
      {MakeMETReferences("SIA 2028", "2009", 620, 1), "SIA 2028" + bar + "2009" + bar + "620" + bar + "1"},
      {MakeMETReferences("Klimvero", "", 0, 3), "Klimvero" + bar + bar + "0" + bar + "3"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(METReferencesToText(r.ref), r.text);
    EXPECT_EQ(TextToMETReferences(r.text), r.ref) << r.text.toStdString();
  }
  // Texts that are not numbers read as 0; the parts are trimmed and cut.
  const TMETReferences odd =
      TextToMETReferences(" A " + bar + QString(50, 'x') + bar + "v2" + bar + "7" + bar + "8");
  EXPECT_EQ(odd.reference, "A");
  EXPECT_EQ(odd.subref, QString(MetSubrefMaxLength, 'x'));
  EXPECT_EQ(odd.Version, 0);
  EXPECT_EQ(odd.subver, 0);  // "7¦8" is no integer
  EXPECT_EQ(MakeMETReferences(QString(90, 'r'), "", 0, 0).reference.size(), MetReferenceMaxLength);
}

// The reference as windows and messages show it, in the four languages of the program's dictionary: the
// edition, the month of a generation and the version in words, never the file form's broken bars.
TEST(Meteo, ReferenceDisplayTextInTheFourLanguages) {
  FakeTharmelServices services;
  TMemTable dico;
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + "/dico.kbm", csvDicoFormat());
  TTranslater translater(&dico, 0);
  services.translater = &translater;
  // The Klimvero rows show the version divided by 100, 620 as 6.2 and 605 as 6.05, without the
  // sub-version and whatever the case of the name. This form needs a valid month: 202413 falls
  // back to the general form, with 600.1.
  struct Row {
    TMETReferences ref;
    const char* text[4];  // French, German, English, Italian
  } rows[] = {
      {MakeMETReferences("SIA 2028", "2015", 1, 0),
       {"SIA 2028, édition 2015, version 1", "SIA 2028, Ausgabe 2015, Version 1",
        "SIA 2028, 2015 edition, version 1", "SIA 2028, edizione 2015, versione 1"}},
      {MakeMETReferences("Klimvero", "202405", 620, 1),
       {"Klimvero 6.2, généré en mai 2024", "Klimvero 6.2, erzeugt im Mai 2024",
        "Klimvero 6.2, generated in May 2024", "Klimvero 6.2, generato a maggio 2024"}},
      {MakeMETReferences("klimvero", "202601", 605, 1),
       {"klimvero 6.05, généré en janvier 2026", "klimvero 6.05, erzeugt im Januar 2026",
        "klimvero 6.05, generated in January 2026", "klimvero 6.05, generato a gennaio 2026"}},
      // A month that is none: the sub-reference as it stands.
      {MakeMETReferences("Klimvero", "202413", 600, 1),
       {"Klimvero, 202413, version 600.1", "Klimvero, 202413, Version 600.1",
        "Klimvero, 202413, version 600.1", "Klimvero, 202413, versione 600.1"}},
      {MakeMETReferences("Own survey", "lot A", 3, 2),
       {"Own survey, lot A, version 3.2", "Own survey, lot A, Version 3.2", "Own survey, lot A, version 3.2",
        "Own survey, lot A, versione 3.2"}},
      {MakeMETReferences("RT2005", "", 0, 0), {"RT2005", "RT2005", "RT2005", "RT2005"}},
      {TMETReferences{}, {"", "", "", ""}},
  };
  for (int lang = 0; lang < 4; ++lang) {
    // The dictionary language and the display language are separate settings and have to be
    // switched together.
    translater.SetActiveLang(lang);
    SetDisplayLanguage(lang);
    for (const Row& r : rows) {
      const QString shown = METReferencesDisplayText(r.ref);
      EXPECT_EQ(shown, QString::fromUtf8(r.text[lang]))
          << lang << " " << METReferencesToText(r.ref).toStdString();
      EXPECT_FALSE(shown.contains(QChar(MetReferenceSeparator)));
    }
  }
  // The language is set through a free function and would carry over into later tests. The
  // translater is destroyed before the services object, declared earlier, so its pointer is
  // cleared first.
  SetDisplayLanguage(0);
  services.translater = nullptr;
}

// The comparison of the name ignores case, but SIA 2028 is recognised only with the 2009 edition;
// the 2010 row falls to the other class.
TEST(Meteo, StationClassFromItsReference) {
  struct Row {
    const char* ref;
    const char* sub;
    TMeteoClass cls;
  } rows[] = {{"SIA 2028", "2009", metClass_SIA2028},
              {"sia 2028", "2009", metClass_SIA2028},
              {"SIA 2028", "2010", metClass_other},
              {"rt2005", "", metClass_RT2005},
              {"Klimvero", "2009", metClass_other}};
  for (const Row& r : rows) {
    TMeteo s;
    s.setMReference(MakeMETReferences(r.ref, r.sub, 0, 0));
    EXPECT_EQ(s.MeteoClass(), r.cls) << r.ref << " " << r.sub;
  }
}

TEST(Meteo, SameMonthlyCliComparesMonthsOneToTwelveExactly) {
  const TMonthlyCli a = sampleStation().Data();
  TMonthlyCli b = a;
  b.GW_Mth[0] = 99;  // index 0 is no month
  EXPECT_TRUE(SameMonthlyCli(a, b));
  // So small a difference must still count: the comparison has no tolerance.
  b.GW_Mth[12] += 1e-15L;
  EXPECT_FALSE(SameMonthlyCli(a, b));
  // Starts again from an equal copy, so that the single changed field outside the monthly arrays
  // is the sole cause of the difference.
  b = a;
  b.HumTeMin2 = 1;
  EXPECT_FALSE(SameMonthlyCli(a, b));
}

TEST(Meteo, AnnualMeanAndFilling) {
  TMeteo flat;
  // Both temperature sets get the same value, so this check concerns the weights alone: they must
  // add up to one whichever set Tem() reads.
  flat.Data().Te_Mth.fill(10);
  flat.Data().HumTeMth.fill(10);
  EXPECT_NEAR(double(flat.Tem()), 10, 1e-12);

  TMeteo s = sampleStation();
  TOrmaCalcOptions o;
  o.DefaultAltitude = true;
  s.FillOrmaOptions(o);
  EXPECT_EQ(o.meteo, &s);
  // The value is -10 from the humidity data; the thermal minimum of -15 would mean that the wrong
  // set was used.
  EXPECT_EQ(o.TeMin, kTeMin);
  EXPECT_EQ(o.HReMin, 0);
  EXPECT_EQ(o.StationAltitude, kStationAltitude);
  EXPECT_EQ(o.BldAltitude, kStationAltitude);
  EXPECT_EQ(o.Humref, "SIA 2028");
  EXPECT_EQ(o.TeMetoMth, s.Data().HumTeMth);
  EXPECT_EQ(o.HreMth, s.Data().HumRelHum);
  EXPECT_NEAR(double(o.TeAvr), double(sampleMean()), 1e-12);
  // The second fill must leave an entered building altitude alone, where the first one replaced it
  // by the station's.
  o.DefaultAltitude = false;
  o.BldAltitude = 1234;
  s.FillOrmaOptions(o);
  EXPECT_EQ(o.BldAltitude, 1234);
}

TEST(Meteo, RT2005AltitudeClasses) {
  TOrmaCalcOptions o;
  o.Humref = "Rt2005";
  o.CorrectMeteoWithAlt = true;  // no effect under ISO old
  // The limits belong to the lower class: 400 still gives 0 and 800 still gives -2, while 400.5 is
  // already in the next class. The mixed case of the reference must not matter.
  const std::pair<long double, long double> rows[] = {
      {400, 0}, {400.5L, -2}, {500, -2}, {800, -2}, {900, -4}};
  for (auto [alt, k] : rows) {
    o.BldAltitude = alt;
    EXPECT_EQ(TMeteo::GetOrmaTCorrection(o), k) << double(alt);
  }
}

TEST(Meteo, MonthsOutsideTheirRangeGiveZero) {
  TMeteo s = sampleStation();
  // Ground contact under ISO 2014 looks back one month, which makes indexes outside the range
  // delicate. The exterior humidity is 1 for valid months here, so a 0 can only come from the
  // range check.
  const Case c{ormanorm_ISO,    unVer2014,       false,      uag_Earth, evtp_floor, 2,
               ormaTT_varDelta, ormaTT_varDelta, ormaHT_Ext, ormaHT_Ext};
  const TOrmaCalcOptions o = optionsFor(s, c);
  for (int m : {-1, 13, 100}) {
    EXPECT_EQ(TMeteo::GetOrmaTe(o, m, false), 0) << m;
    EXPECT_EQ(TMeteo::GetOrmaHre(o, m), 0) << m;
  }
  // Month 0 belongs to this list but not to the one above: the exterior has a design condition,
  // the interior has none.
  for (int m : {-1, 0, 13}) {
    EXPECT_EQ(TMeteo::GetOrmaTi(o, m), 0) << m;
    EXPECT_EQ(TMeteo::GetOrmaHri(o, m), 0) << m;
  }
}

TEST(Meteo, GroundContactUsesThePreviousMonthAndTheDesignMinimumForMonthZero) {
  TMeteo s = sampleStation();
  const Case iso{ormanorm_ISO,    unVer2014,       false,      uag_Earth, evtp_floor, 2,
                 ormaTT_Constant, ormaTT_Constant, ormaHT_Ext, ormaHT_Ext};
  const TOrmaCalcOptions o = optionsFor(s, iso);
  const long double k = -2;  // 400 m above the station
  EXPECT_NEAR(double(TMeteo::GetOrmaTe(o, 1, false)), double((sampleMean() + -1) / 2 + k),
              1e-12);  // December
  EXPECT_NEAR(double(TMeteo::GetOrmaTe(o, 2, false)), double((sampleMean() + -2) / 2 + k), 1e-12);  // January
  // (8.42 - 10) / 2 - 2, about -2.79: the design minimum stands in for the previous month.
  EXPECT_NEAR(double(TMeteo::GetOrmaTe(o, 0, false)), double((sampleMean() + kTeMin) / 2 + k), 1e-12);

  const Case sia{ormanorm_SIA, unVerOld,        false,           uag_Earth,  evtp_floor,
                 1.5L,         ormaTT_Constant, ormaTT_Constant, ormaHT_Ext, ormaHT_Ext};
  const TOrmaCalcOptions os = optionsFor(s, sia);
  // Depth 1.5 is half of 3, so the SIA interpolation gives the same -2.79 as ISO 2014 above,
  // though it blends the current month and not the previous one.
  EXPECT_NEAR(double(TMeteo::GetOrmaTe(os, 0, false)), double((kTeMin + sampleMean()) / 2 + k), 1e-12);
}

TEST(Meteo, RoofAgainstAirIsTwoKelvinColderUnderIso2014) {
  TMeteo s = sampleStation();
  Case c{ormanorm_ISO,    unVer2014,       false,      uag_ext,   evtp_wall, 0,
         ormaTT_Constant, ormaTT_Constant, ormaHT_Ext, ormaHT_Ext};
  const TOrmaCalcOptions wall = optionsFor(s, c);
  // The type is the only thing changed between the two fills, so the 2 K can come from nothing
  // else.
  c.env = evtp_roof;
  const TOrmaCalcOptions roof = optionsFor(s, c);
  for (int m = 0; m <= 12; ++m)
    EXPECT_NEAR(double(TMeteo::GetOrmaTe(roof, m, false)), double(TMeteo::GetOrmaTe(wall, m, false) - 2),
                1e-12);
}

// Every norm, version and RT2005 switch, each situation and type, months 0..12.
TEST(Meteo, MonthlyConditionsFollowTheRulesOfEachNorm) {
  TMeteo s = sampleStation();
  const TOrmaNorm norms[] = {ormanorm_ISO, ormanorm_SIA};
  const TOrmaNormVersion versions[] = {unVerOld, unVer2014};
  // The ground rows cover each side of the depth rules: 1.5 is interpolated under SIA, 4 is beyond
  // its limit of 3, 0 has air temperature with humidity 1, and -1 uses the custom humidity. The
  // second row sets a constant humidity against outdoor air, which must be ignored.
  struct Situation {
    TOrmaAgainst against;
    TParentEnveloppeType env;
    long double depth;
    TOrmaTempType te, ti;
    TOrmaHrType hre, hri;
  } situations[] = {
      {uag_ext, evtp_wall, 0, ormaTT_Constant, ormaTT_Constant, ormaHT_Ext, ormaHT_Ext},
      {uag_ext, evtp_roof, 0, ormaTT_Constant, ormaTT_varDelta, ormaHT_Constant, ormaHT_Ext},
      {uag_Earth, evtp_floor, 1.5L, ormaTT_Constant, ormaTT_Constant, ormaHT_Ext, ormaHT_Constant},
      {uag_Earth, evtp_wall, 4, ormaTT_Constant, ormaTT_varCustom, ormaHT_Ext, ormaHT_Ext},
      {uag_Earth, evtp_wall, 0, ormaTT_Constant, ormaTT_Constant, ormaHT_Ext, ormaHT_Ext},
      {uag_Earth, evtp_floor, -1, ormaTT_Constant, ormaTT_Constant, ormaHT_varCustom, ormaHT_varCustom},
      {uag_others, evtp_wall, 0, ormaTT_Constant, ormaTT_Constant, ormaHT_Constant, ormaHT_Ext},
      {uag_others, evtp_roof, 0, ormaTT_varDelta, ormaTT_varDelta, ormaHT_Ext, ormaHT_Ext},
      {uag_others, evtp_floor, 0, ormaTT_varCustom, ormaTT_varCustom, ormaHT_varCustom, ormaHT_Ext},
  };
  for (TOrmaNorm norm : norms)
    for (TOrmaNormVersion version : versions)
      for (bool rt : {false, true})
        for (const Situation& st : situations) {
          // Eight combinations of norm, version and switch times nine situations make 72 cases,
          // each run over 13 months.
          const Case c{norm, version, rt, st.against, st.env, st.depth, st.te, st.ti, st.hre, st.hri};
          const TOrmaCalcOptions o = optionsFor(s, c);
          const Expect e{c, o};
          for (int m = 0; m <= 12; ++m) {
            // Every combination shares the same five checks, so without this trace a failure
            // wouldn't tell which one it came from.
            SCOPED_TRACE(testing::Message() << "norm " << int(norm) << " version " << int(version) << " rt "
                                            << rt << " against " << int(st.against) << " env " << int(st.env)
                                            << " depth " << double(st.depth) << " month " << m);
            EXPECT_NEAR(double(TMeteo::GetOrmaTe(o, m, false)), double(e.te(m, false)), 1e-9);
            EXPECT_NEAR(double(TMeteo::GetOrmaTe(o, m, true)), double(e.te(m, true)), 1e-9);
            EXPECT_NEAR(double(TMeteo::GetOrmaTi(o, m)), double(e.ti(m)), 1e-9);
            EXPECT_NEAR(double(TMeteo::GetOrmaHre(o, m)), double(e.hre(m)), 1e-9);
            EXPECT_NEAR(double(TMeteo::GetOrmaHri(o, m)), double(e.hri(m)), 1e-9);
          }
        }
}

TEST(Meteo, ExteriorHumidityStaysWithinZeroAndOne) {
  TMeteo s = sampleStation();
  // ISO old without RT2005 takes the station's humidity with no deduction, so the three edge
  // values of the sample data reach the limits unchanged.
  const Case c{ormanorm_ISO,    unVerOld,        false,      uag_ext,   evtp_wall, 0,
               ormaTT_Constant, ormaTT_Constant, ormaHT_Ext, ormaHT_Ext};
  const TOrmaCalcOptions o = optionsFor(s, c);
  EXPECT_EQ(TMeteo::GetOrmaHre(o, 12), 1);  // station gives 1.2
  // The table is read at the station's altitude of 550, not at the building's 950, because neither
  // SIA nor RT2005 applies.
  EXPECT_EQ(TMeteo::GetOrmaHre(o, 0), OutdoorHumidityByAltitude(0, 0, kStationAltitude));  // station gives 0
  EXPECT_NEAR(double(TMeteo::GetOrmaHre(o, 5)), 0.02, 1e-15);  // small but positive: kept
}
