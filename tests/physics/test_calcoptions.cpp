// Calculation options: defaults, texts, HTML summary, the option-file section and the project block.

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

#include <stdexcept>

#include "FakeTharmelServices.h"
#include "uMeteos.h"
#include "uOrmaCalcOptions.h"
#include "uTranslater.h"

namespace {

// Upper-case form of the identifier. A project block is expected to carry it in exactly this
// spelling, while the reading tests look stations up with lower-case text to show that case does
// not matter there.
const QString kStationId = "26349B37-FEE1-47A4-8C62-FEC7DEE360A9";
const QString kOtherId = "0F0E0D0C-0B0A-0908-0706-050403020100";

TMeteo makeStation(const QString& id, const QString& name, long double altitude, long double base) {
  TMeteo s;
  s.setMeteoId(id);
  s.SetInfos(name, "CH", "", "", "", 0, false);
  s.setAltitude(altitude);
  s.setHumReference(MakeMETReferences("SIA 2028", "2009", 0, 0));
  // A reference, so the writes below go straight into the station's own data. The loop counts
  // months from 1 and leaves element 0 alone.
  TMonthlyCli& d = s.Data();
  d.HumTeMin = base - 12;
  for (int m = 1; m <= 12; ++m) {
    d.HumTeMth[m] = base + m;
    d.HumRelHum[m] = 0.6L + m * 0.02L;
  }
  return s;
}

// Services with two listed stations, the first one the default.
struct Env {
  // Declared before the stations, so it is destroyed after them. The constructor stores the
  // addresses of this object's own members in it, so an Env must stay where it was built: a copy
  // would still point at the stations of the original.
  FakeTharmelServices services;
  TMeteo station = makeStation(kStationId, "Bern", 550, 0);
  // Base 3 and altitude 480 make every month and the altitude differ from the default station, so
  // a mix-up of the two stations shows in the derived fields as well as in the pointer.
  TMeteo other = makeStation(kOtherId, "Sion", 480, 3);
  Env() {
    services.defaultMeteo = &station;
    services.meteos.insert(kStationId.toUpper(), &station);
    services.meteos.insert(kOtherId.toUpper(), &other);
  }
};

// Every field the two stored forms keep, and the station-derived ones.
void expectStoredFieldsEqual(const TOrmaCalcOptions& a, const TOrmaCalcOptions& b) {
  // Compares without tolerance, so a stored form has to write reals with enough digits to get the
  // same long double back. EXPECT rather than ASSERT lets one run list every differing field.
  // Slope, IsDoor and the user resistances are not compared.
  EXPECT_EQ(a.options.bits(), b.options.bits());
  EXPECT_EQ(a.NormForCalc, b.NormForCalc);
  EXPECT_EQ(a.NormVersion, b.NormVersion);
  EXPECT_EQ(a.OwnerEnvAgainst, b.OwnerEnvAgainst);
  EXPECT_EQ(a.OwnerEnvType, b.OwnerEnvType);
  EXPECT_EQ(a.EnableCondensationCalc, b.EnableCondensationCalc);
  // Compares addresses: reading back has to find the very same station object, not one with equal
  // data.
  EXPECT_EQ(a.meteo, b.meteo);
  EXPECT_EQ(a.Humref, b.Humref);
  EXPECT_EQ(a.StationAltitude, b.StationAltitude);
  EXPECT_EQ(a.BldAltitude, b.BldAltitude);
  EXPECT_EQ(a.DefaultAltitude, b.DefaultAltitude);
  EXPECT_EQ(a.CorrectMeteoWithAlt, b.CorrectMeteoWithAlt);
  EXPECT_EQ(a.DepthEnv, b.DepthEnv);
  EXPECT_EQ(a.TiType, b.TiType);
  EXPECT_EQ(a.TeType, b.TeType);
  EXPECT_EQ(a.TeMin, b.TeMin);
  EXPECT_EQ(a.TeAvr, b.TeAvr);
  EXPECT_EQ(a.TeMetoMth, b.TeMetoMth);
  EXPECT_EQ(a.HreMth, b.HreMth);
  EXPECT_EQ(a.TeConst, b.TeConst);
  EXPECT_EQ(a.TeVarDelta, b.TeVarDelta);
  EXPECT_EQ(a.TiConst, b.TiConst);
  EXPECT_EQ(a.TiVarDelta, b.TiVarDelta);
  EXPECT_EQ(a.HriType, b.HriType);
  EXPECT_EQ(a.HreType, b.HreType);
  EXPECT_EQ(a.HriConst, b.HriConst);
  EXPECT_EQ(a.HreConst, b.HreConst);
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(a.TeCustMth[m], b.TeCustMth[m]) << m;
    EXPECT_EQ(a.TiCustMth[m], b.TiCustMth[m]) << m;
    EXPECT_EQ(a.HreCust[m], b.HreCust[m]) << m;
    EXPECT_EQ(a.HriCust[m], b.HriCust[m]) << m;
  }
}

// Records to store: the defaults, one with every real 0 and every enumeration at its first value, and one
// with every field away from its default (station other than the default, overridden sides, negatives).
std::vector<TOrmaCalcOptions> sampleRecords(Env& env) {
  // The order of the list matters to callers: element 1 is taken as the record of zeros and the
  // last one as the record far from the defaults. The records point at the stations in env, which
  // has to outlive them.
  std::vector<TOrmaCalcOptions> list;
  TOrmaCalcOptions d;
  InitCalcOptions(d);
  list.push_back(d);

  // Starts from the defaults, so the station and its climate stay those of the default station
  // while the fields below are set to zero, false or the first enumeration value.
  TOrmaCalcOptions z = d;
  z.NormVersion = unVerOld;
  z.OwnerEnvType = evpt_none;
  z.TeType = ormaTT_Constant;
  z.TiType = ormaTT_Constant;
  z.HreType = ormaHT_Ext;
  z.HriType = ormaHT_Ext;
  z.DefaultAltitude = false;
  z.CorrectMeteoWithAlt = false;
  z.EnableCondensationCalc = false;
  z.BldAltitude = 0;
  z.DepthEnv = 0;
  z.TiConst = z.TeConst = z.TiVarDelta = z.TeVarDelta = z.HriConst = z.HreConst = 0;
  z.TeCustMth.fill(0);
  z.TiCustMth.fill(0);
  z.HreCust.fill(0);
  z.HriCust.fill(0);
  list.push_back(z);

  TOrmaCalcOptions f = d;
  // Comes before the assignments below so that nothing the station fills in can replace the values
  // chosen for this record.
  env.other.FillOrmaOptions(f);
  f.NormForCalc = ormanorm_SIA;
  f.OwnerEnvAgainst = uag_Earth;
  f.OwnerEnvType = evtp_floor;
  f.options = {ormaOOpt_InternalOverridable, ormaOOpt_InternalOverriden, ormaOOpt_ExternalOverridable,
               ormaOOpt_ExternalOverriden};
  // Has to be false for the altitude below to survive a round trip, since a stored altitude counts
  // only when the station's own is not used.
  f.DefaultAltitude = false;
  f.BldAltitude = 1234.5L;
  f.DepthEnv = 2.25L;
  f.TeType = ormaTT_varCustom;
  f.TiType = ormaTT_varDelta;
  f.HreType = ormaHT_varCustom;
  f.HriType = ormaHT_Constant;
  // Reals of different kinds: -3.125 is exact in binary, whereas 0.1, 0.333 and 1e-7 are not and
  // would come back changed if too few digits were written. Negative values and a very small one
  // test the number format as well.
  f.TiConst = -3.125L;
  f.TeConst = 1e-7L;
  f.TiVarDelta = 0.1L;
  f.TeVarDelta = -2.5L;
  f.HriConst = 0.333L;
  f.HreConst = 1;
  for (int m = 1; m <= 12; ++m) {
    f.TeCustMth[m] = -m * 1.5L;
    f.TiCustMth[m] = 18 + m * 0.25L;
    f.HreCust[m] = m / 16.0L;
    f.HriCust[m] = m / 64.0L;
  }
  list.push_back(f);
  return list;
}

// Writes the block afresh on each call, which makes it the reference for the kept text too. The
// flush makes sure the string is complete before it is returned.
QString writeBlock(const TOrmaCalcOptions& o, const QString& indent = "  ") {
  QString text;
  QTextStream out(&text);
  WriteCalcOptionsToProject(out, o, indent);
  out.flush();
  return text;
}

// The block's lines as the project reader hands them over (after the "BEGIN" line).
QStringList blockLines(const QString& block) {
  // Drops everything up to the first CR LF, that is the "BEGIN" line. The rest needs a variable of
  // its own because the stream reads from the string it is given by address.
  QString body = block.section("\r\n", 1);
  QTextStream in(&body);
  return dmTharmel()->ReadIniBlockFromProjectfile(in, "=");
}

// Takes the text before the first "=", so "TiConst=20" gives "TiConst" and a value containing "="
// does no harm. The spelling of the key is kept, so checks on the result are case-sensitive.
QStringList keysOf(const QStringList& lines) {
  QStringList keys;
  for (const QString& l : lines) keys.append(l.section('=', 0, 0));
  return keys;
}

// Fails reading one key of the option file.
struct FailingServices : FakeTharmelServices {
  QString failingKey;
  QString GetConfString(const QString& key, const QString& def, const QString& section) override {
    // Other keys go on to the normal fake, so the loader gets real values for them and fails only
    // when it reaches the chosen key.
    if (key.compare(failingKey, Qt::CaseInsensitive) == 0) throw std::runtime_error("disk error");
    return FakeTharmelServices::GetConfString(key, def, section);
  }
};

// Records the last Rsi handed out. Since 0.25 + purpose cannot be negative, a test can set -1
// beforehand and see from an unchanged value that the routine was not called.
long double rsiSeen = -1;
void fakeResistances(const TOrmaCalcOptions&, quint8 purpose, long double& rsi, long double& rse) {
  // Makes the result depend on the purpose, so the summary shows whether the purpose was passed
  // on: purpose 2 gives 2.25.
  rsi = 0.25L + purpose;
  rse = 0.04L;
  rsiSeen = rsi;
}

// Reduces the summary to what a reader would see. The style block goes first because its content
// is not inside tags and would otherwise remain as text. "&amp;" is decoded last: done earlier, an
// escaped "&amp;lt;" would become "<" instead of "&lt;".
QString plainText(const QString& html) {
  QString t = html;
  t.remove(QRegularExpression("<style.*</style>", QRegularExpression::DotMatchesEverythingOption));
  t.remove(QRegularExpression("<[^>]*>"));
  return t.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

}  // namespace

// Fields are given unusual values first, to show which ones the initialisation resets and which it
// leaves. The option flags and TeConst are overwritten; IsDoor, userRsi and Slope come through
// unchanged.
TEST(CalcOptions, DefaultsFromTheDefaultStation) {
  Env env;
  TOrmaCalcOptions o;
  o.IsDoor = true;
  o.userRsi = 0.2L;
  o.Slope = 30;
  o.options = {ormaOOpt_readonly};
  o.TeConst = 7;
  InitCalcOptions(o);
  EXPECT_TRUE(o.options.isEmpty());
  EXPECT_EQ(o.NormForCalc, ormanorm_ISO);
  EXPECT_EQ(o.NormVersion, unVer2014);
  EXPECT_EQ(o.OwnerEnvAgainst, uag_ext);
  EXPECT_EQ(o.OwnerEnvType, evtp_wall);
  EXPECT_EQ(o.meteo, &env.station);
  EXPECT_TRUE(o.DefaultAltitude && o.CorrectMeteoWithAlt && o.EnableCondensationCalc);
  EXPECT_EQ(o.TeType, ormaTT_varDelta);
  EXPECT_EQ(o.TiType, ormaTT_Constant);
  EXPECT_EQ(o.TiConst, 20);
  EXPECT_EQ(o.TiVarDelta, 10);
  EXPECT_EQ(o.TeConst, 0);
  // The L suffix matters: where long double is wider than double, 0.7 and 0.7L are different
  // numbers and the exact comparison would fail.
  EXPECT_EQ(o.HriConst, 0.7L);
  EXPECT_EQ(o.HreConst, 0.5L);
  EXPECT_EQ(o.HriType, ormaHT_Ext);
  EXPECT_EQ(o.StationAltitude, 550);
  EXPECT_EQ(o.BldAltitude, 550);
  EXPECT_EQ(o.TeMin, -12);
  EXPECT_EQ(o.Humref, "SIA 2028");
  // Starts at 0, unlike the loops over months, so element 0 of the monthly arrays is covered too.
  for (int m = 0; m <= 12; ++m) {
    EXPECT_EQ(o.TeCustMth[m], env.station.Data().HumTeMth[m]);
    EXPECT_EQ(o.TiCustMth[m], 20);
    EXPECT_EQ(o.HreCust[m], 0.5L);
    EXPECT_EQ(o.HriCust[m], 0.7L);
  }
  EXPECT_TRUE(o.IsDoor);
  EXPECT_EQ(o.userRsi, 0.2L);
  EXPECT_EQ(o.Slope, 30);
}

TEST(CalcOptions, DefaultsWithoutAnyStationCarryNoClimate) {
  FakeTharmelServices services;
  TMeteo gone = makeStation(kStationId, "Bern", 550, 0);
  TOrmaCalcOptions o;
  o.DefaultAltitude = true;
  // Fills in a climate first, so the zeros expected below prove that old station data is cleared
  // and not merely that the record started empty.
  gone.FillOrmaOptions(o);
  InitCalcOptions(o);
  EXPECT_EQ(o.meteo, nullptr);
  EXPECT_TRUE(o.Humref.isEmpty());
  EXPECT_EQ(o.StationAltitude, 0);
  EXPECT_EQ(o.BldAltitude, 0);
  EXPECT_EQ(o.TeMetoMth, TAExtended12{});
  EXPECT_EQ(o.TeCustMth, TAExtended12{});
  EXPECT_TRUE(CalcOptionsClimateToStr(o).isEmpty());
}

TEST(CalcOptions, Texts) {
  FakeTharmelServices services;
  EXPECT_EQ(AgainstToText(uag_ext, 2), QString::fromUtf8("contre extérieur"));
  EXPECT_EQ(AgainstToText(uag_others, 2), "autres situations");
  // A negative depth leaves the depth out of the text, while exactly 0 is still shown, as the next
  // check expects.
  EXPECT_EQ(AgainstToText(uag_Earth, -0.01L), "contre terre");
  EXPECT_EQ(AgainstToText(uag_Earth, 0), "contre terre, Profondeur: 0 [m]");
  EXPECT_EQ(AgainstToText(uag_Earth, 1.234L), "contre terre, Profondeur: 1.23 [m]");
  EXPECT_EQ(AgainstToText(uag_Earth, 0.125L), "contre terre, Profondeur: 0.13 [m]");  // half away from 0
  // A default-constructed QLocale takes over the current default. It is put back below because the
  // default applies to the whole process and would otherwise affect later tests.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The last eight characters are exactly "1,23 [m]", so only the number and its unit are
  // compared, with the decimal comma of the active locale.
  EXPECT_EQ(AgainstToText(uag_Earth, 1.234L).right(8), "1,23 [m]");
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(AgainstToText(uag_Earth, 1.234L).right(8), "1,23 [m]");
  QLocale::setDefault(saved);

  EXPECT_EQ(EnvTypeToText(evtp_roof), "Toit");
  EXPECT_EQ(EnvTypeToText(evtp_floor), "Plancher");
  EXPECT_EQ(EnvTypeToText(evpt_none), "Mur");
  EXPECT_EQ(EnvTypeToDesignUsage(evtp_roof), consDesignForRoof);
  EXPECT_EQ(EnvTypeToDesignUsage(evtp_floor), consDesignForFloor);
  EXPECT_EQ(EnvTypeToDesignUsage(evtp_wall), consDesignForWall);
  EXPECT_EQ(EnvTypeToDesignUsage(evpt_none), consDesignForWall);

  const QString deg = QString::fromUtf8(" °C");
  // Of the two numbers the constant type uses the last and the variable type the one before it.
  // 19.96 rounded to one decimal is 20.0, shown as "20" without the trailing zero.
  EXPECT_EQ(TempTypeToText(ormaTT_Constant, "?", 3, 19.96L),
            QString::fromUtf8("Température constante de 20") + deg);
  EXPECT_EQ(TempTypeToText(ormaTT_varDelta, "?", 0, 20),
            QString::fromUtf8("Variable avec le climat avec une différence de 0") + deg);
  EXPECT_EQ(TempTypeToText(ormaTT_varCustom, "?", 1, 1), "Variable mensuellement");
  // A value outside the enumeration gives the fallback text passed by the caller; the humidity
  // texts follow the same rule.
  EXPECT_EQ(TempTypeToText(TOrmaTempType(7), "fallback", 1, 1), "fallback");
  // The placeholder is replaced in any case and every time.
  services.translations["manual_ConstantTemp"] = "%T% / %t%";
  EXPECT_EQ(TempTypeToText(ormaTT_Constant, "?", 0, -4.44L), "-4.4" + deg + " / -4.4" + deg);

  // The fraction is shown as a whole percentage: 0.654 becomes 65.
  EXPECT_EQ(HumTypeToText(ormaHT_Constant, "?", 0.654L),
            QString::fromUtf8("Humidité relative constante de 65 %"));
  services.translations["manual_VarFromMeteo"] = "Klima:";
  services.translations["manual_VarUsingCustomValues"] = "Monat: ";
  // The colon of the translated label is dropped but a space after it stays, hence "Monat " with
  // its trailing blank in the next check.
  EXPECT_EQ(HumTypeToText(ormaHT_Ext, "?", 0), "Klima");
  EXPECT_EQ(HumTypeToText(ormaHT_varCustom, "?", 0), "Monat ");
  EXPECT_EQ(HumTypeToText(TOrmaHrType(9), "fb", 0), "fb");

  TOrmaCalcOptions o;
  o.NormForCalc = ormanorm_SIA;
  o.OwnerEnvType = evtp_roof;
  o.OwnerEnvAgainst = uag_Earth;
  o.DepthEnv = 2;
  EXPECT_EQ(CalcOptionsToShortText(o), "norme: SIA 180, Toit contre terre, Profondeur: 2 [m]");
}

TEST(CalcOptions, ProjectBlockLayout) {
  Env env;
  TOrmaCalcOptions o;
  InitCalcOptions(o);
  // Contains the characters that could upset a line of the form key = value. The expected line
  // shows "%" doubled and the tab written as "%t", while comma, semicolon and "=" stay as they
  // are.
  o.Humref = "a%b,c;d=e\tf";
  const QString block = writeBlock(o, "  ");
  const QStringList lines = block.split("\r\n");
  EXPECT_EQ(lines.first(), "  BEGIN OrmaCalcOptions");
  // Splitting a text that ends in CR LF gives an empty last element, so "END" is the one before
  // it.
  EXPECT_EQ(lines.at(lines.size() - 2), "  END");
  EXPECT_TRUE(lines.last().isEmpty());  // every line ends in CR LF
  // Key column: indent + 2 spaces, key padded to 4 + 17 characters, then "= ".
  EXPECT_TRUE(lines.contains("    version              = 1")) << block.toStdString();
  EXPECT_TRUE(lines.contains("    meteo                = " + kStationId));
  EXPECT_TRUE(lines.contains("    Humref               = a%%b,c;d=e%tf"));
  EXPECT_FALSE(keysOf(blockLines(block)).contains("norm"));  // 0 is left out
}

TEST(CalcOptions, ProjectBlockRoundTripKeepsEveryStoredField) {
  Env env;
  for (const TOrmaCalcOptions& o : sampleRecords(env)) {
    const QString block = writeBlock(o);
    // Starts as true so that the check below proves the reader cleared it.
    bool missing = true;
    TOrmaCalcOptions back;
    QStringList messages;
    const QStringList lines = blockLines(block);
    ReadCalcOptionsFromProject(&lines, missing, back, &messages);
    // Adds the whole block to the message of any failure that follows in this pass of the loop.
    SCOPED_TRACE(block.toStdString());
    EXPECT_FALSE(missing);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    expectStoredFieldsEqual(back, o);
  }
}

// The block kept for the options last written is the block written anew after any change: of a field, of
// the indent, of the station, and of the station's identifier while the options point at the same station.
TEST(CalcOptions, KeptProjectBlockFollowsEveryChange) {
  Env env;
  // One object serves all the calls below, so a text kept from an earlier call would show up as
  // soon as a change went unnoticed.
  TCalcOptionsProjectText kept;
  const auto expectWritten = [&](const TOrmaCalcOptions& o, const QString& indent, const char* change) {
    EXPECT_EQ(kept.text(o, indent), writeBlock(o, indent)) << change;
  };
  for (const TOrmaCalcOptions& o : sampleRecords(env)) {
    expectWritten(o, "  ", "another record");
    expectWritten(o, "  ", "the same record again");
  }
  TOrmaCalcOptions o = sampleRecords(env).back();
  expectWritten(o, "    ", "the indent");
  // A change far too small to see in rounded output, on 1234.5: the comparison with the kept
  // record has to be exact.
  o.BldAltitude += 1e-9L;
  expectWritten(o, "    ", "a real");
  o.HreCust[7] = 0.5L;
  expectWritten(o, "    ", "a month");
  o.options.exclude(ormaOOpt_ExternalOverriden);
  expectWritten(o, "    ", "an option flag");
  o.Humref = "RT2005";
  expectWritten(o, "    ", "a text");
  o.meteo = &env.station;
  expectWritten(o, "    ", "the station");
  // The pointer in o stays the same and only the station's identifier changes, so comparing the
  // option fields alone would return the old text.
  env.station.setMeteoId("CH-renamed");
  expectWritten(o, "    ", "the station's identifier");
  o.meteo = nullptr;
  expectWritten(o, "    ", "no station");
}

TEST(CalcOptions, ProjectBlockLeavesOutFirstEnumerationValues) {
  Env env;
  // A copy, because the list it is taken from is gone at the end of this statement.
  const TOrmaCalcOptions z = sampleRecords(env)[1];
  const QStringList keys = keysOf(blockLines(writeBlock(z)));
  for (const char* k : {"norm", "version", "envag", "envtype", "TeType", "TiType", "HreType", "HriType",
                        "InternalOverriden", "ExternalOverriden"})
    EXPECT_FALSE(keys.contains(k)) << k;
  // Zeros and false are written here although first enumeration values are not. An absent real
  // reads as its default, so a TiConst of 0 left out would come back as 20.
  for (const char* k : {"TiConst", "HriConst", "alt", "defAlt", "TeCustMth"})
    EXPECT_TRUE(keys.contains(k)) << k;
}

TEST(CalcOptions, ProjectBlockReading) {
  Env env;
  TOrmaCalcOptions defaults;
  InitCalcOptions(defaults);
  bool missing = false;
  TOrmaCalcOptions o;
  // Shows that reading starts from the defaults and not from the record's current content: the 99
  // must be gone even when there are no lines at all.
  o.TiConst = 99;
  ReadCalcOptionsFromProject(nullptr, missing, o);
  EXPECT_TRUE(missing);
  expectStoredFieldsEqual(o, defaults);

  // Old files leave out reals equal to 0: those read as the defaults. Names ignore case; the station is
  // found by identifier in any case; an unknown station keeps the default and reports it missing.
  const QStringList old = {"NORM=1", "humref=RT2005", "meteo=" + kOtherId.toLower(), "TiType=2"};
  ReadCalcOptionsFromProject(&old, missing, o);
  EXPECT_FALSE(missing);
  EXPECT_EQ(o.meteo, &env.other);
  EXPECT_EQ(o.NormForCalc, ormanorm_SIA);
  // An absent enumeration reads as its first value, not as the default unVer2014, matching the
  // writer, which leaves first values out. TeType below follows the same rule, while the absent
  // reals get their defaults.
  EXPECT_EQ(o.NormVersion, unVerOld);
  EXPECT_EQ(o.TeType, ormaTT_Constant);
  EXPECT_EQ(o.TiType, ormaTT_varCustom);
  EXPECT_EQ(o.TiConst, 20);
  EXPECT_EQ(o.TiVarDelta, 10);
  EXPECT_EQ(o.HriConst, 0.7L);
  EXPECT_EQ(o.HreConst, 0.5L);
  EXPECT_EQ(o.Humref, "SIA 2028");  // from the station, not from "humref"

  const QStringList unknown = {"meteo=nobody", "envag=3", "version=1", "InternalOverriden=2"};
  ReadCalcOptionsFromProject(&unknown, missing, o);
  // Set here by the unknown station, having been false after the previous call.
  EXPECT_TRUE(missing);
  EXPECT_EQ(o.meteo, &env.station);
  EXPECT_EQ(o.OwnerEnvAgainst, uag_ext);  // out of range: default
  EXPECT_EQ(o.NormVersion, unVer2014);
  EXPECT_FALSE(o.options.contains(ormaOOpt_InternalOverriden));

  // Unreadable values keep the defaults and are reported by key; a monthly list needs twelve numbers.
  const QString eleven = "1,2,3,4,5,6,7,8,9,10,11";
  // One list is a number short and the other has twelve entries with the last unreadable. Both are
  // rejected as a whole, so the months before the faulty place are not taken over either.
  const QStringList bad = {"TiConst=abc", "TeCustMth=" + eleven, "HriCust=1,2,3,4,5,6,7,8,9,10,11,x",
                           "defAlt=yes"};
  QStringList messages;
  ReadCalcOptionsFromProject(&bad, missing, o, &messages);
  EXPECT_EQ(o.TiConst, 20);
  EXPECT_EQ(o.TeCustMth, defaults.TeCustMth);
  EXPECT_EQ(o.HriCust, defaults.HriCust);
  EXPECT_TRUE(o.DefaultAltitude);
  // Four unreadable lines, four messages. ASSERT stops here if the number differs, before the
  // texts are searched for the keys.
  ASSERT_EQ(messages.size(), 4);
  EXPECT_TRUE(messages.join(' ').contains("TiConst") && messages.join(' ').contains("TeCustMth") &&
              messages.join(' ').contains("HriCust") && messages.join(' ').contains("defAlt"));

  // Without station the stored humidity reference is kept.
  env.services.defaultMeteo = nullptr;
  const QStringList noStation = {"humref=RT2005"};
  ReadCalcOptionsFromProject(&noStation, missing, o);
  EXPECT_EQ(o.meteo, nullptr);
  EXPECT_EQ(o.Humref, "RT2005");
}

TEST(CalcOptions, OptionFileRoundTripKeepsEveryStoredField) {
  Env env;
  for (const TOrmaCalcOptions& o : sampleRecords(env)) {
    // Empties the store so that keys of the previous record cannot stand in for some the current
    // save failed to write.
    env.services.options.clear();
    ASSERT_TRUE(SaveCalcOptionsToConf(o));
    TOrmaCalcOptions back;
    QString error;
    ASSERT_TRUE(LoadCalcOptionsFromConf(back, &error));
    EXPECT_TRUE(error.isEmpty());
    expectStoredFieldsEqual(back, o);
  }
}

TEST(CalcOptions, OptionFileReading) {
  Env env;
  TOrmaCalcOptions defaults;
  InitCalcOptions(defaults);
  const auto set = [&](const QString& key, const QString& value) {
    env.services.SetConfString(key, value, "OrmaCalcOptions");
  };

  // Absent keys keep the current values: user resistances are not touched by the defaults either.
  TOrmaCalcOptions o;
  o.userRsi = 0.17L;
  o.userRse = 0.08L;
  ASSERT_TRUE(LoadCalcOptionsFromConf(o));
  EXPECT_EQ(o.userRsi, 0.17L);
  EXPECT_EQ(o.userRse, 0.08L);
  // o was never initialised by the test, so the loader itself must have put in the defaults, yet
  // without touching the two user resistances.
  expectStoredFieldsEqual(o, defaults);

  set("TeCustMth", "1,2,3,4,5,6,7,8,9,10,11");
  set("TiCustMth", "1,2,3,4,5,6,7,8,9,10,11,x");
  set("HreCust", " 0.1, 0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,1,0.5,0.25 ");
  set("norm", "2");
  set("envtype", "1");
  set("meteo", "unknown");
  set("alt", "777");
  ASSERT_TRUE(LoadCalcOptionsFromConf(o));
  EXPECT_EQ(o.TeCustMth, defaults.TeCustMth);
  EXPECT_EQ(o.TiCustMth, defaults.TiCustMth);
  EXPECT_EQ(o.HreCust[1], 0.1L);
  EXPECT_EQ(o.HreCust[12], 0.25L);
  // "2" lies outside the range of the norm and gives the default, whereas the valid envtype "1" is
  // taken over: one bad key does not spoil the others.
  EXPECT_EQ(o.NormForCalc, ormanorm_ISO);
  EXPECT_EQ(o.OwnerEnvType, evtp_roof);
  EXPECT_EQ(o.meteo, &env.station);
  EXPECT_EQ(o.BldAltitude, 550);  // "alt" only counts without the station's altitude
  set("defAlt", "0");
  ASSERT_TRUE(LoadCalcOptionsFromConf(o));
  // The 777 was in the file during the previous load as well; switching off the station's altitude
  // is what brings it into effect.
  EXPECT_EQ(o.BldAltitude, 777);

  // A side that is no longer overridden does not come back from an earlier save.
  TOrmaCalcOptions flags = defaults;
  flags.options = {ormaOOpt_ExternalOverridable, ormaOOpt_ExternalOverriden};
  ASSERT_TRUE(SaveCalcOptionsToConf(flags));
  // The second save goes into the same store without clearing it, so it has to undo the flag
  // written by the first.
  flags.options.exclude(ormaOOpt_ExternalOverriden);
  ASSERT_TRUE(SaveCalcOptionsToConf(flags));
  ASSERT_TRUE(LoadCalcOptionsFromConf(o));
  EXPECT_FALSE(o.options.contains(ormaOOpt_ExternalOverriden));

  // Without station the key is removed.
  flags.meteo = nullptr;
  ASSERT_TRUE(SaveCalcOptionsToConf(flags));
  EXPECT_FALSE(env.services.options.contains("ormacalcoptions/meteo"));
}

TEST(CalcOptions, FailingOptionFileLeavesTheDefaultsAndNamesTheKey) {
  FailingServices services;
  TMeteo station = makeStation(kStationId, "Bern", 550, 0);
  services.defaultMeteo = &station;
  TOrmaCalcOptions defaults;
  InitCalcOptions(defaults);
  // Both values differ from the defaults, so a load that stopped halfway and kept what it had read
  // would be caught by the comparison below.
  services.SetConfString("norm", "1", "OrmaCalcOptions");
  services.SetConfString("TiConst", "5", "OrmaCalcOptions");
  // A single real, a monthly list and a user resistance, so that failures are tried in different
  // kinds of reading.
  for (const char* key : {"TiConst", "HriCust", "userRse"}) {
    services.failingKey = key;
    TOrmaCalcOptions o;
    QString error;
    EXPECT_FALSE(LoadCalcOptionsFromConf(o, &error));
    EXPECT_TRUE(error.contains(key)) << error.toStdString();
    EXPECT_TRUE(error.contains("disk error"));
    expectStoredFieldsEqual(o, defaults);  // not "norm" = SIA from the keys read before
  }
}

TEST(CalcOptions, HtmlSummaryWithoutStation) {
  FakeTharmelServices services;
  TOrmaCalcOptions o;
  InitCalcOptions(o);
  // The last argument is true, as in the test that expects monthly tables, but without a station
  // neither table appears and the station's name is shown as "?".
  const QString html = CalcOptionsToHTML("T", "", o, 1, true);
  EXPECT_TRUE(html.startsWith("<style type=\"text/css\"><!--"));
  EXPECT_TRUE(html.contains(QString::fromUtf8("<h2>Options pour le calcul de l'humidité</h2>")));
  EXPECT_TRUE(html.contains("<h1>T</h1>"));
  EXPECT_FALSE(html.contains("tableint"));
  EXPECT_FALSE(html.contains("tableext"));
  EXPECT_TRUE(html.contains(QString::fromUtf8("<h4>Station metéo:</h4>\r\n<p>?</p>")));
}

TEST(CalcOptions, HtmlSummaryEscapesStationAndProjectTexts) {
  Env env;
  env.station.SetInfos("<b>\"A&B's\"</b>", "<i>CH</i>", "", "", "", 0, false);
  env.station.setHumReference(MakeMETReferences("<script>x</script>", "", 0, 0));
  TOrmaCalcOptions o;
  // Has to follow the changes to the station, since the record takes its humidity reference from
  // it.
  InitCalcOptions(o);
  o.NormForCalc = ormanorm_SIA;
  o.DefaultAltitude = false;
  o.BldAltitude = 1200;
  const QString html = CalcOptionsToHTML("Projet <1> & \"2\"", "<img src=x>", o, 1, false);
  for (const char* raw : {"<b>", "<i>", "<script>", "<img", "<1>"}) EXPECT_FALSE(html.contains(raw)) << raw;
  // The raw checks above would also pass if the texts were simply missing. Decoding the summary
  // shows that they are there, complete and readable.
  const QString text = plainText(html);
  EXPECT_TRUE(text.contains("<b>\"A&B's\"</b> (<i>CH</i>), <script>x</script>")) << text.toStdString();
  EXPECT_TRUE(text.contains("Projet <1> & \"2\""));
  EXPECT_TRUE(text.contains("<img src=x>"));
  EXPECT_TRUE(text.contains("1200 m"));
  EXPECT_TRUE(text.contains("550 m"));
  EXPECT_TRUE(text.contains("Corriger les"));
}

// Under SIA with a building altitude of its own the summary names the station's altitude and the building's
// apart, in the four languages of the shipped dictionary.
TEST(CalcOptions, HtmlSummaryNamesTheStationAndTheBuildingAltitudeApart) {
  Env env;
  TTranslater* translater = env.services.UseShippedDictionary();
  TOrmaCalcOptions o;
  InitCalcOptions(o);
  o.NormForCalc = ormanorm_SIA;
  o.DefaultAltitude = false;
  o.BldAltitude = 1200;
  // Label pairs in the order of the language numbers. French and English share the station label
  // "Altitude"; because the expected markup closes the heading right after it, the longer building
  // label cannot match by accident.
  const struct {
    const char *station, *building;
  } names[] = {{"Altitude", "Altitude de l'ouvrage"},
               {"Höhe", "Höhe des Gebäudes"},
               {"Altitude", "Building altitude"},
               {"Altitudine", "Altitudine dell'edificio"}};
  for (int lang = 0; lang < 4; ++lang) {
    translater->SetActiveLang(lang);
    const QString html = CalcOptionsToHTML("", "", o, 1, false);
    EXPECT_TRUE(html.contains(
        QString::fromUtf8("<h4>%1</h4>\r\n<p>550 m</p>").arg(QString::fromUtf8(names[lang].station))))
        << lang << html.toStdString();
    EXPECT_TRUE(html.contains(
        QString::fromUtf8("<h4>%1</h4>\r\n<p>1200 m</p>").arg(QString::fromUtf8(names[lang].building))))
        << lang << html.toStdString();
  }
}

TEST(CalcOptions, HtmlSummaryTablesAndResistances) {
  Env env;
  TOrmaCalcOptions o;
  InitCalcOptions(o);
  // Hides the line with the envelope type, while the situation line is still expected.
  o.options = {ormaOOpt_hideEnvType};
  o.TiType = ormaTT_varCustom;
  // Gives December 18 + 12 × 0.25 = 21, the figure looked for in the table row below.
  for (int m = 1; m <= 12; ++m) o.TiCustMth[m] = 18 + m * 0.25L;

  // Installs no routine and returns the one that was in place. It is kept and put back at the end
  // because the setting is shared by the whole program. Without a routine no resistance headings
  // are written.
  const auto installed = SetCalcOptionsSurfResistances(nullptr);
  QString html = CalcOptionsToHTML("", "", o, 1, true);
  EXPECT_FALSE(html.contains("<h1>"));
  EXPECT_FALSE(html.contains("Type d'enveloppe"));
  EXPECT_TRUE(html.contains("Situation de l"));
  EXPECT_TRUE(html.contains("id=\"tableint\"") && html.contains("id=\"tableext\""));
  EXPECT_TRUE(html.contains("<div class=\"raw\">"));
  EXPECT_FALSE(html.contains("<h4>Rsi</h4>"));
  // December: 21 °C inside, 2 significant digits.
  EXPECT_TRUE(html.contains(QString::fromUtf8("<tr><td class=\"header\">Décembre</td><td>21</td>")));
  // Exterior temperature of March from the climate: 3 °C (no altitude difference), humidity 66 %.
  EXPECT_TRUE(html.contains("<tr><td class=\"header\">Mars</td><td>3</td><td>66</td></tr>"))
      << html.toStdString();

  SetCalcOptionsSurfResistances(&fakeResistances);
  html = CalcOptionsToHTML("", "", o, 2, true);
  EXPECT_TRUE(html.contains("<h4>Rsi</h4>\r\n<p>2.25</p>"));
  EXPECT_TRUE(html.contains("<h4>Rse</h4>\r\n<p>0.04</p>"));
  // The previous call left 2.25 here. After the reset, a value still at -1 shows that with the
  // last argument false the routine is not even called.
  rsiSeen = -1;
  html = CalcOptionsToHTML("", "", o, 2, false);
  EXPECT_EQ(rsiSeen, -1);
  EXPECT_FALSE(html.contains("Rsi"));
  SetCalcOptionsSurfResistances(installed);  // the routine installed at start-up
}

TEST(CalcOptions, ClimateKey) {
  Env env;
  TOrmaCalcOptions a;
  InitCalcOptions(a);
  TOrmaCalcOptions b = a;
  b.Slope = 45;  // not part of the climate
  EXPECT_EQ(CalcOptionsClimateToStr(a), CalcOptionsClimateToStr(b));
  EXPECT_TRUE(CalcOptionsClimateToStr(a).startsWith("0|0|3|"));
  // Fourteen separators, so the key has fifteen fields.
  EXPECT_EQ(CalcOptionsClimateToStr(a).count('|'), 14);
  b.TiConst = 21;
  EXPECT_NE(CalcOptionsClimateToStr(a), CalcOptionsClimateToStr(b));
  // Back to an exact copy, so that the next difference comes from the station alone and not from
  // the changed TiConst.
  b = a;
  env.other.FillOrmaOptions(b);
  EXPECT_NE(CalcOptionsClimateToStr(a), CalcOptionsClimateToStr(b));
}
