// The command-line tool vitrel-construction: the values it prints for the shipped constructions are those
// the construction's own methods give, whichever way the construction is handed over; bad input ends with a
// message and its exit code.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uCipherKeys.h"
#include "uConstructionCalc.h"
#include "uConstructionString.h"
#include "uGlaser.h"
#include "uHelpers.h"
#include "uLambdaConstruction.h"
#include "uMaterialList.h"
#include "uMeteos.h"
#include "uOrmaCalcOptions.h"

namespace physics_test_construction_tool {

namespace {

// Both sides of the comparison use this station: the tool gets it through --station, the fixture
// sets it as the default meteo. Different climates would make the Glaser values disagree.
const QString kStation = QStringLiteral("Sion");

QString bin(const QString& name) {
  return testsupport::programDir() + u'/' + name;
}

struct ToolRun {
  // Stays -1 when the process did not finish, which matches none of the exit codes 0, 2, 3 and 4
  // expected below.
  int exitCode = -1;
  QString out, err;
  // The fields after the key of each line; glaser_month lines under "glaser_month <section> <month>".
  QMap<QString, QStringList> values;
};

// Runs the tool to its end and splits its tab-separated output into values, keyed by the first
// field. A key printed twice keeps only its last line, because QMap::insert replaces.
ToolRun runTool(const QStringList& args) {
  QProcess tool;
  tool.start(bin(QStringLiteral("vitrel-construction")), args);
  ToolRun run;
  // False when the program cannot start as well as when it exceeds Qt's default wait of 30
  // seconds; the caller then sees empty output and no values.
  if (!tool.waitForFinished()) return run;
  run.exitCode = tool.exitCode();
  run.out = QString::fromUtf8(tool.readAllStandardOutput());
  run.err = QString::fromUtf8(tool.readAllStandardError());
  // Skipping empty parts guarantees at least one field per line, which takeFirst needs.
  for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
    QStringList fields = line.split(u'\t');
    QString key = fields.takeFirst();
    // The months would overwrite each other under one key. "glaser_month", "1", "3", then values
    // becomes the key "glaser_month 1 3", and index 0 is then the first value. The size check
    // leaves at least one value after both fields are taken.
    if (key == QLatin1String("glaser_month") && fields.size() > 2) {
      key += u' ' + fields.takeFirst();  // section
      key += u' ' + fields.takeFirst();  // month
    }
    run.values.insert(key, fields);
  }
  return run;
}

// Index 0 is the first field after the key. A missing key gives an empty list, so the index test
// stops before fields[index] is read; the test is marked failed but carries on with 0.
long double field(const ToolRun& run, const QString& key, int index = 0) {
  const QStringList fields = run.values.value(key);
  long double v = 0;
  EXPECT_TRUE(index < fields.size() && TryStrToFloatDot(fields[index], v)) << key.toStdString();
  return v;
}

// Printed with 15 significant digits.
void expectNear(long double printed, long double computed, const char* what) {
  // The tolerance is absolute up to a magnitude of 1 and relative above it: 1e-12 for a U of 0.2,
  // 2.5e-10 for a value of 250.
  EXPECT_NEAR(double(printed), double(computed), 1e-12 * std::max(1.0, std::fabs(double(computed)))) << what;
}

struct Shipped {
  QString id, string;
  TParentEnveloppeType envelope;
};

// The shipped constructions with the envelope type of their design usage.
std::vector<Shipped> shippedConstructions(TMaterialList& registry) {
  std::vector<Shipped> list;
  for (int i = 0; i < registry.MaterialsDBCount(); ++i) {
    const TMaterialsDB* db = registry.MaterialsDBFromIndex(i);
    // Only libraries delivered with the application count; those of any other origin are passed
    // over.
    if (!db || db->Origin() != matorgApplication) continue;
    for (int k = 0; k < db->Count(); ++k)
      if (const auto* c = dynamic_cast<const TConstructionMaterialDB*>(db->GetMaterials(k))) {
        // A usage other than roof or floor falls back to wall.
        const TMaterialsDBConsDesignUsage u = c->construction()->DesignUsage;
        list.push_back({c->id, c->construction()->Construction,
                        u == consDesignForRoof    ? evtp_roof
                        : u == consDesignForFloor ? evtp_floor
                                                  : evtp_wall});
      }
  }
  return list;
}

// Gives the --envelope argument for the type that the test also puts in its own options, so tool
// and test calculate with the same surfaces.
QString envelopeWord(TParentEnveloppeType t) {
  return t == evtp_roof    ? QStringLiteral("roof")
         : t == evtp_floor ? QStringLiteral("floor")
                           : QStringLiteral("wall");
}

// The services of the program folder: its station-file key, the station as default station.
struct KeyedServices : FakeTharmelServices {
  // Copies the key from the options file into the fake settings during construction, so it is in
  // place before SetUp loads the station file.
  KeyedServices() {
    QString value;
    ReadCipherKeySetting(bin(QStringLiteral("Vitrel.opt")), TCipherKey::StationFile, value);
    SetConfString(CipherKeySetting(TCipherKey::StationFile), value, QString::fromLatin1(kCipherKeySection));
  }
};

// Holds in the test process the stations, material libraries and settings that the tool loads for
// itself, so expected values can be computed directly. A fatal failure in SetUp keeps the test
// body from running.
class ConstructionTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stations.LoadFromMETFile(bin(QStringLiteral("CLM/SIA2028.MET")), nullptr));
    services.defaultMeteo = stations.GetMeteo(stations.IndexOfStationName(kStation));
    ASSERT_NE(services.defaultMeteo, nullptr);
    registry.LoadFromDirectories(nullptr);
    shipped = shippedConstructions(registry);
    // Keeps the loop over the constructions from passing with nothing to compare, and makes
    // shipped.front() valid in the other tests.
    ASSERT_GE(shipped.size(), 3u);
  }

  // Declaration order matters: the services exist before the lists are built, and custom must
  // precede registry, whose initializer takes its path. The temporary folder is empty, so no user
  // library adds to the shipped ones.
  KeyedServices services;
  QTemporaryDir custom;
  TMeteoList stations{bin(QStringLiteral("CLM")), QString()};
  TMaterialList registry{bin(QStringLiteral("MCT")), custom.path(), nullptr, nullptr};
  std::vector<Shipped> shipped;
};

TEST_F(ConstructionTool, PrintsTheValuesOfTheConstructionMethods) {
  bool someCondensation = false;
  for (const Shipped& s : shipped) {
    SCOPED_TRACE(s.id.toStdString());
    const ToolRun run =
        runTool({"--construction", s.id, "--station", kStation, "--envelope", envelopeWord(s.envelope)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // Only the envelope type departs from the defaults, just as the tool is given nothing but the
    // station and the envelope.
    TOrmaCalcOptions opts;
    InitCalcOptions(opts);
    opts.OwnerEnvType = s.envelope;
    TMatSections sections;
    ASSERT_TRUE(StrToMatSections(&registry, s.string, sections));
    TConstruction c(&registry, sections);
    EXPECT_EQ(run.values.value("construction").value(0), c.GetHashGUID());

    TLambdaConstruction lc;
    // Fills lc with the values compared next; GetDynamicValues later adds the dynamic ones to the
    // same object.
    c.GetLambdaConstruction(opts.OwnerEnvAgainst, opts.OwnerEnvType, false, opts.NormForCalc, false, 0, 0,
                            lc);
    ASSERT_TRUE(lc.UValid);
    expectNear(field(run, "U"), lc.U, "U");
    expectNear(field(run, "U_rounded"),
               c.CalcUValue(opts.OwnerEnvAgainst, opts.OwnerEnvType, false, opts.NormForCalc, false, 0, 0).U,
               "U rounded");
    expectNear(field(run, "R_upper"), lc.R1, "upper limit");
    // The upper limit of the resistance gives the lower limit of U: an R1 of 4 means 0.25.
    expectNear(field(run, "U_lower"), 1 / lc.R1, "U of the upper limit");
    expectNear(field(run, "thickness"), lc.TotalThickness, "thickness");
    expectNear(field(run, "Rsi"), lc.Rsi, "Rsi");
    expectNear(field(run, "Rse"), lc.Rse, "Rse");

    QString norm;
    ASSERT_TRUE(c.GetDynamicValues(lc, opts, norm));
    expectNear(field(run, "U_dyn"), lc.UDynAvg, "dynamic U");
    expectNear(field(run, "time_shift"), lc.dUDynAvg, "time shift");
    expectNear(field(run, "k1"), lc.k1Avg, "k1");
    expectNear(field(run, "k2"), lc.k2Avg, "k2");
    const TMaterial* invalid = nullptr;
    expectNear(field(run, "cm_100mm"), c.calcCM(0.1L, invalid), "CM 0.1 m");
    expectNear(field(run, "cm_30mm"), c.calcCM(0.03L, invalid), "CM 0.03 m");
    long double fc = 0, fm = 0;
    expectNear(field(run, "fRsi_min"), TConstruction::calcFRsiMin(opts, fc, fm), "fRsi,min");
    expectNear(field(run, "fRsi"), TConstruction::calcFRsi(opts, false, lc.U, 0).value(), "fRsi");

    TGlaserProblems problems;
    bool allChecked = false;
    const TGlaserRisk risk = c.CalcGlaser(opts, problems, &allChecked);
    ASSERT_TRUE(allChecked);
    // Indexed by the numeric value of the risk, so the words must stay in the order of the
    // TGlaserRisk enumerators.
    const char* verdicts[] = {"no_condensation", "dries_out", "moisture_remains"};
    EXPECT_EQ(run.values.value("glaser").value(0), verdicts[risk]);
    someCondensation = someCondensation || risk != glarisk_never;
    // Index 0 here is section 1 in the printed key. Months run from 1 to 12 in both, so they need
    // no shift. Only the first section is compared month by month.
    const TGlaserSection gs = c.CalcGlaserSection(opts, 0, problems);
    for (int m = 1; m <= 12; ++m) {
      const QString key = QStringLiteral("glaser_month 1 %1").arg(m);
      const TGlaserSectionResult& r = gs.months[m];
      // The tool prints one amount per month for the whole section, so the sublayers are summed
      // first. The factor 1000 below turns the sum into grams: 0.012 is compared as 12.
      double gc = 0, ma = 0;
      for (const TGlaserSubLayer& sub : gs.sublayers) {
        gc += sub.glasers[m].Gc;
        ma += sub.glasers[m].Ma;
      }
      expectNear(field(run, key, 0), r.TExt, "Te");
      expectNear(field(run, key, 1), r.HRExt, "HRe");
      expectNear(field(run, key, 2), r.TInt, "Ti");
      expectNear(field(run, key, 3), r.HRInt, "HRi");
      expectNear(field(run, key, 4), r.TSupInt, "Tsi");
      expectNear(field(run, key, 5), gc * 1000, "condensed g/m2");
      expectNear(field(run, key, 6), ma * 1000, "accumulated g/m2");
    }
  }
  // The table is worth comparing only when some shipped construction condenses.
  EXPECT_TRUE(someCondensation);
}

// The run by id is the reference, and the other two sources must reproduce its output character
// for character. All three share the same options, two of them chosen so that their effect can be
// checked at the end.
TEST_F(ConstructionTool, StringXmlAndLibraryConstructionGiveTheSameOutput) {
  const Shipped& s = shipped.front();
  const QStringList common = {"--station", kStation, "--norm", "sia", "--ti", "21"};
  const ToolRun byId = runTool(QStringList{"--construction", s.id} + common);
  ASSERT_EQ(byId.exitCode, 0) << byId.err.toStdString();

  TMatSections sections;
  ASSERT_TRUE(StrToMatSections(&registry, s.string, sections));
  QTemporaryDir dir;
  QFile xml(dir.filePath("construction.xml"));
  ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
  xml.write(TConstruction(&registry, sections).SaveToXMLStr().toUtf8());
  // Closing flushes the buffered text to disk before the tool, a separate process, reads it.
  xml.close();
  for (const QStringList& source :
       {QStringList{"--string", s.string}, QStringList{"--xml", xml.fileName()}}) {
    const ToolRun run = runTool(source + common);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, byId.out) << source.first().toStdString();
  }
  // The options reached the calculation: SIA 180 and 21 °C inside.
  EXPECT_EQ(field(byId, "glaser_month 1 1", 2), 21);
  EXPECT_TRUE(byId.values.value("options").value(0).contains("SIA 180")) << byId.out.toStdString();
}

// Code 2 stands for wrong arguments, 3 for input that cannot be read or found, 4 for a
// construction without a U-value. Each message is only a part of the expected error text.
TEST_F(ConstructionTool, BadInputEndsWithAMessageAndItsExitCode) {
  QTemporaryDir dir;
  QFile notXml(dir.filePath("broken.xml"));
  ASSERT_TRUE(notXml.open(QIODevice::WriteOnly));
  notXml.write("<construction><sections><section areaPercent=\"0\">");
  notXml.close();
  // The second layer names a material the libraries do not hold.
  TMatSections known;
  ASSERT_TRUE(StrToMatSections(&registry, shipped.front().string, known));
  QString unknownXml = TConstruction(&registry, known).SaveToXMLStr();
  // Searching from one character past the first match finds the second layer's tag. With fewer
  // than two layers indexOf returns -1 and the assertion below stops the test.
  const qsizetype second = unknownXml.indexOf("<material>", unknownXml.indexOf("<material>") + 1);
  ASSERT_GT(second, 0);
  // "<material>" is 10 characters long, so the zeros land directly before the id and turn it into
  // an unknown one.
  unknownXml.insert(second + 10, "0000");
  QFile unknownFile(dir.filePath("unknown.xml"));
  ASSERT_TRUE(unknownFile.open(QIODevice::WriteOnly));
  unknownFile.write(unknownXml.toUtf8());
  unknownFile.close();
  // A construction of one air layer keeps no layer for the U-value.
  QString air;
  for (int i = 0; i < registry.mctCount() && air.isEmpty(); ++i)
    if (registry.GetMct(i)->IsAir()) air = registry.GetMct(i)->id();
  ASSERT_FALSE(air.isEmpty());
  const struct {
    QStringList args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{}, 2, "exactly one of"},
      {{"--string", "001", "--construction", shipped.front().id}, 2, "exactly one of"},
      {{"--construction", shipped.front().id, "--norm", "din"}, 2, "--norm takes"},
      {{"--construction", shipped.front().id, "--ti", "warm"}, 2, "--ti takes a number"},
      {{"--construction", shipped.front().id, "--bogus"}, 2, "bogus"},
      {{"--string", "001[1;0:30$0.1@00000000-0000-0000-0000-000000000001;]"}, 3, "does not parse"},
      {{"--string", "001[1;0:30$0.1"}, 3, "does not parse"},
      {{"--string", "001"}, 3, "has no layers"},
      {{"--xml", dir.filePath("missing.xml")}, 3, "cannot read"},
      {{"--xml", notXml.fileName()}, 3, "not an XML file"},
      {{"--xml", unknownFile.fileName()}, 3, "layer 2 of section 1 of"},
      {{"--construction", "00000000-0000-0000-0000-000000000001"}, 3, "no construction"},
      {{"--construction", shipped.front().id, "--station", "Atlantis"}, 3, "no station Atlantis"},
      {{"--construction", shipped.front().id, "--stations", dir.filePath("none.MET")}, 3, "no station file"},
      {{"--construction", shipped.front().id, "--materials", dir.filePath("none")}, 3, "no materials folder"},
      {{"--string", "001[1;0:30$0.05@" + air + ";]"}, 4, "no U-value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const ToolRun run = runTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
    // Runs ending with 2 or 3 must not print a U line; the run ending with 4 is left out of this
    // check.
    if (c.exitCode != 4) {
      EXPECT_FALSE(run.out.contains("U\t")) << run.out.toStdString();
    }
  }
}

}  // namespace

}  // namespace physics_test_construction_tool
