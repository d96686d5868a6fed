// vitrel-construction: the building physics of one construction as plain text for scripts.
//
//   vitrel-construction (--string TEXT | --xml FILE | --construction ID) [options]
//
// The construction comes as a construction string, as an XML file holding a "construction" element, or as
// the identifier of a construction of the material libraries. Its materials are found in the material
// registry loaded from the materials folder (--materials, default "MCT" beside the tool) and the custom
// folder (--custom; without it an empty temporary folder, so that nothing is written beside the user's
// libraries). The climate is that of one station (--station, identifier or name; default the first station
// by name) of a station file (--stations, default "CLM/SIA2028.MET" beside the tool; ".CLM" files are read
// as station INI files). Enciphered station files take the station-file key of the option file (--options,
// default "Vitrel.opt" beside the tool).
//
// Calculation options: --norm iso|sia (EN ISO 6946 or SIA 180, default iso), --situation
// exterior|ground|other (default exterior), --envelope wall|roof|floor (default wall), --door, --depth M
// (depth below ground, m), --ti C (constant interior temperature, default 20 °C). The rest is the program's
// defaults for new calculation options with the station's climate.
//
// Output: one "key<TAB>value[<TAB>unit]" line per value, numbers with "." and up to 15 significant digits:
// the U-value with its upper and lower limits, the dynamic values, the temperature factors, then per
// section the monthly Glaser table (one "glaser_month" line per month) with the section's verdict, and the
// construction's verdict last. Messages go to standard error.
//
// Exit codes: 0 the values were printed (whatever the verdict); 2 the command line is wrong; 3 an input
// cannot be read (construction, libraries, station file, unknown station or material); 4 the construction's
// data give no U-value (the warnings are printed).

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <pugixml.hpp>

#include "uCipherKeys.h"
#include "uConstruction.h"
#include "uConstructionCalc.h"
#include "uConstructionString.h"
#include "uGlaser.h"
#include "uHelpers.h"
#include "uLambdaConstruction.h"
#include "uMaterialList.h"
#include "uMeteos.h"
#include "uOrmaCalcOptions.h"
#include "uTharmelServices.h"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitUsage = 2;
constexpr int ExitInput = 3;
constexpr int ExitNoUValue = 4;

const QString ToolName = QStringLiteral("vitrel-construction");
// Depths of the effective heat capacities (m), those the reports show.
constexpr long double CmDepthDeep = 0.1L;
constexpr long double CmDepthShallow = 0.03L;
constexpr double GramsPerKilogram = 1000.0;

struct ToolError {
  int code;
  QString message;
};

void printLine(const QString& line) {
  const QByteArray bytes = (line + u'\n').toUtf8();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

void printMessage(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", ToolName.toUtf8().constData(), message.toUtf8().constData());
}

QString num(long double value) {
  return FloatToStrDot(value);
}

void printValue(const QString& key, long double value, const QString& unit = QString()) {
  printLine(key + u'\t' + num(value) + (unit.isEmpty() ? QString() : u'\t' + unit));
}

void printText(const QString& key, const QString& text) {
  printLine(key + u'\t' + text);
}

// The services the calculation asks of the program: default texts, the station chosen as default station
// and the cipher keys of one option file.
class ToolServices : public TTharmelServices {
 public:
  ToolServices(QString programFolder, QString optionFile)
      : FProgramFolder(std::move(programFolder)), FOptionFile(std::move(optionFile)) {
    FPrevious = SetTharmelServices(this);
  }
  ~ToolServices() override { SetTharmelServices(FPrevious); }
  ToolServices(const ToolServices&) = delete;
  ToolServices& operator=(const ToolServices&) = delete;

  QString Translate(const QString&, const QString& defaultText) override { return defaultText; }
  QString TranslateNM(const QString&, const QString& defaultText) override { return defaultText; }
  QString ProgramFolder() override { return FProgramFolder; }
  QString GetOptionsFolder(TOptLocation, bool) override { return QString(); }
  QString GetLibraryFolder(TLibraryFolderType) override { return QString(); }
  QString GetConfString(const QString& key, const QString& defaultValue, const QString& section) override {
    TCipherKey cipherKey;
    if (section.compare(QLatin1String(kCipherKeySection), Qt::CaseInsensitive) != 0 ||
        !CipherKeyFromSetting(key, cipherKey))
      return defaultValue;
    QString value;
    return ReadCipherKeySetting(FOptionFile, cipherKey, value) ? value : defaultValue;
  }
  int GetConfInt(const QString&, int defaultValue, const QString&) override { return defaultValue; }
  long double GetConfFloat(const QString&, const QString&, long double defaultValue) override {
    return defaultValue;
  }
  // The tool keeps no settings.
  void SetConfString(const QString&, const QString&, const QString&) override {}
  QString DelConf(const QString&, const QString&) override { return QString(); }
  TMeteo* GetDefaultMeteo() override { return station; }
  TMeteo* GetMeteoById(const QString& stationId) override {
    return station && station->MeteoId().compare(stationId, Qt::CaseInsensitive) == 0 ? station : nullptr;
  }

  TMeteo* station = nullptr;

 private:
  QString FProgramFolder, FOptionFile;
  TTharmelServices* FPrevious = nullptr;
};

// A keyword of the command line among its choices (case ignored).
template <typename T, std::size_t N>
T choose(const QCommandLineParser& parser, const QString& option,
         const std::array<std::pair<const char*, T>, N>& choices) {
  const QString value = parser.value(option);
  for (const auto& [word, result] : choices)
    if (value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return result;
  QStringList words;
  for (const auto& choice : choices) words << QString::fromLatin1(choice.first);
  throw ToolError{
      ExitUsage,
      QStringLiteral("--%1 takes %2, not \"%3\"").arg(option, words.join(QStringLiteral(", ")), value)};
}

long double number(const QCommandLineParser& parser, const QString& option, long double defaultValue) {
  if (!parser.isSet(option)) return defaultValue;
  long double value = 0;
  if (!TryStrToFloatDot(parser.value(option), value))
    throw ToolError{ExitUsage,
                    QStringLiteral("--%1 takes a number, not \"%2\"").arg(option, parser.value(option))};
  return value;
}

QString readTextFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ToolError{ExitInput, QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
  return QString::fromUtf8(file.readAll());
}

// The sections of the construction named on the command line.
TMatSections readConstruction(const QCommandLineParser& parser, TMaterialList& registry) {
  TMatSections sections;
  if (parser.isSet(QStringLiteral("string"))) {
    if (!StrToMatSections(&registry, parser.value(QStringLiteral("string")), sections))
      throw ToolError{ExitInput, QStringLiteral("the construction string does not parse or names a material "
                                                "the libraries do not hold")};
  } else if (parser.isSet(QStringLiteral("construction"))) {
    const QString id = parser.value(QStringLiteral("construction"));
    int listId = -1;
    const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(registry.FindMaterialDB(id, listId));
    if (!cons || !cons->construction())
      throw ToolError{ExitInput, QStringLiteral("the libraries hold no construction %1").arg(id)};
    if (!StrToMatSections(&registry, cons->construction()->Construction, sections))
      throw ToolError{
          ExitInput,
          QStringLiteral("the construction %1 names a material the libraries do not hold").arg(id)};
  } else {
    const QString path = parser.value(QStringLiteral("xml"));
    const QByteArray bytes = readTextFile(path).toUtf8();
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), std::size_t(bytes.size())))
      throw ToolError{ExitInput, QStringLiteral("%1 is not an XML file").arg(path)};
    pugi::xml_node element = doc.document_element();
    if (std::string_view(element.name()) != "construction")
      element = element.find_node([](pugi::xml_node n) {
        return n.type() == pugi::node_element && std::string_view(n.name()) == "construction";
      });
    if (!element)
      throw ToolError{ExitInput, QStringLiteral("%1 holds no element \"construction\"").arg(path)};
    TConstruction construction(&registry, {});
    if (!construction.LoadFromXML(element, &registry))
      throw ToolError{ExitInput, QStringLiteral("the construction of %1 is damaged").arg(path)};
    sections = construction.MatSections();
    // A layer of a material the libraries do not hold is read without a material: no value of such a
    // construction is printed.
    for (std::size_t s = 0; s < sections.size(); ++s)
      for (std::size_t l = 0; l < sections[s].layers.size(); ++l)
        if (!sections[s].layers[l].material)
          throw ToolError{ExitInput, QStringLiteral("layer %1 of section %2 of %3 names a material the "
                                                    "libraries do not hold")
                                         .arg(l + 1)
                                         .arg(s + 1)
                                         .arg(path)};
  }
  if (sections.empty()) throw ToolError{ExitInput, QStringLiteral("the construction has no layers")};
  return sections;
}

// The station file's stations; the station named (identifier or name), else the first by name.
TMeteo* readStation(TMeteoList& stations, const QString& path, const QString& wanted) {
  if (!QFileInfo(path).isFile()) throw ToolError{ExitInput, QStringLiteral("no station file %1").arg(path)};
  QStringList messages;
  bool added = false;
  const bool ok = path.endsWith(QLatin1String(".CLM"), Qt::CaseInsensitive)
                      ? stations.loadFromIniFile(path, &messages, added)
                      : stations.LoadFromMETFile(path, &messages);
  for (const QString& m : messages) printMessage(m);
  if (!ok || stations.count() == 0)
    throw ToolError{ExitInput, QStringLiteral("the station file %1 cannot be read").arg(path)};
  stations.sort();
  if (wanted.isEmpty()) return stations.GetMeteo(0);
  if (TMeteo* byId = stations.GetMeteoById(wanted)) return byId;
  const int byName = stations.IndexOfStationName(wanted);
  if (byName < 0)
    throw ToolError{ExitInput, QStringLiteral("the station file %1 has no station %2").arg(path, wanted)};
  return stations.GetMeteo(byName);
}

QString warningsText(TNormalizeMatWarnings warnings) {
  static const std::array<const char*, 9> names = {"proportion_not_positive",
                                                   "empty_section",
                                                   "thickness_not_positive",
                                                   "section_out_of_range",
                                                   "border_air_dropped",
                                                   "integrated_heating",
                                                   "no_sections",
                                                   "null_conductivity",
                                                   "null_vapour_resistance"};
  QStringList list;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (warnings.contains(TNormalizeMatWarning(i))) list << QString::fromLatin1(names[i]);
  return list.isEmpty() ? QStringLiteral("none") : list.join(u',');
}

QString riskText(TGlaserRisk risk, bool checked) {
  if (!checked) return QStringLiteral("not_checked");
  switch (risk) {
    case glarisk_never:
      return QStringLiteral("no_condensation");
    case glarisk_ok:
      return QStringLiteral("dries_out");
    default:
      return QStringLiteral("moisture_remains");
  }
}

int run(const QCommandLineParser& parser, const QString& programFolder) {
  const int sources = int(parser.isSet(QStringLiteral("string"))) + int(parser.isSet(QStringLiteral("xml"))) +
                      int(parser.isSet(QStringLiteral("construction")));
  if (sources != 1)
    throw ToolError{ExitUsage, QStringLiteral("give exactly one of --string, --xml and --construction")};

  TOrmaCalcOptions opts;
  // Read before anything is loaded, so that a wrong keyword costs nothing.
  const TOrmaNorm norm =
      choose<TOrmaNorm, 2>(parser, QStringLiteral("norm"), {{{"iso", ormanorm_ISO}, {"sia", ormanorm_SIA}}});
  const TOrmaAgainst against =
      choose<TOrmaAgainst, 3>(parser, QStringLiteral("situation"),
                              {{{"exterior", uag_ext}, {"ground", uag_Earth}, {"other", uag_others}}});
  const TParentEnveloppeType envelope =
      choose<TParentEnveloppeType, 3>(parser, QStringLiteral("envelope"),
                                      {{{"wall", evtp_wall}, {"roof", evtp_roof}, {"floor", evtp_floor}}});
  const long double depth = number(parser, QStringLiteral("depth"), 0);
  const bool tiSet = parser.isSet(QStringLiteral("ti"));
  const long double ti = number(parser, QStringLiteral("ti"), 0);

  const QString materials = parser.value(QStringLiteral("materials"));
  if (!QFileInfo(materials).isDir())
    throw ToolError{ExitInput, QStringLiteral("no materials folder %1").arg(materials)};
  QTemporaryDir scratch;
  QString custom = parser.value(QStringLiteral("custom"));
  if (custom.isEmpty()) {
    if (!scratch.isValid()) throw ToolError{ExitInput, QStringLiteral("cannot create a temporary folder")};
    custom = scratch.path();
  } else if (!QFileInfo(custom).isDir()) {
    throw ToolError{ExitInput, QStringLiteral("no custom materials folder %1").arg(custom)};
  }

  ToolServices services(programFolder, parser.value(QStringLiteral("options")));
  const QString stationFile = parser.value(QStringLiteral("stations"));
  TMeteoList stations(QFileInfo(stationFile).absolutePath(), QString());
  services.station = readStation(stations, stationFile, parser.value(QStringLiteral("station")));

  TMaterialList registry(materials, custom, nullptr, nullptr);
  QStringList comments;
  registry.LoadFromDirectories(&comments);
  for (const QString& c : comments) printMessage(c);
  if (registry.mctCount() == 0)
    throw ToolError{ExitInput, QStringLiteral("the materials folder %1 holds no material").arg(materials)};

  const TMatSections sections = readConstruction(parser, registry);

  InitCalcOptions(opts);
  opts.NormForCalc = norm;
  opts.OwnerEnvAgainst = against;
  opts.OwnerEnvType = envelope;
  opts.IsDoor = parser.isSet(QStringLiteral("door"));
  opts.DepthEnv = depth;
  if (tiSet) {
    opts.TiType = ormaTT_Constant;
    opts.TiConst = ti;
  }

  TConstruction construction(&registry, sections);
  printText(QStringLiteral("construction"), construction.GetHashGUID());
  printText(QStringLiteral("station"), services.station->DisplayNameWithCountry());
  printText(QStringLiteral("options"), CalcOptionsToShortText(opts));
  printValue(QStringLiteral("sections"), (long double)sections.size());

  TLambdaConstruction lc;
  const TNormalizeMatWarnings warnings = construction.GetLambdaConstruction(
      opts.OwnerEnvAgainst, opts.OwnerEnvType, opts.IsDoor, opts.NormForCalc, opts.isUserResistances,
      opts.userRsi, opts.userRse, lc);
  printText(QStringLiteral("warnings"), warningsText(warnings));
  if (!lc.UValid) {
    printMessage(QStringLiteral("the construction's data give no U-value"));
    return ExitNoUValue;
  }
  // With one section the two limits of the total resistance are that section's resistance.
  const double rLower = lc.ls.size() > 1 ? lc.R2 : lc.R1;
  const QString perK = QStringLiteral("m2 K/W"), uUnit = QStringLiteral("W/(m2 K)");
  printValue(QStringLiteral("thickness"), lc.TotalThickness, QStringLiteral("m"));
  printValue(QStringLiteral("Rsi"), lc.Rsi, perK);
  printValue(QStringLiteral("Rse"), lc.Rse, perK);
  printValue(QStringLiteral("R_upper"), lc.R1, perK);
  printValue(QStringLiteral("R_lower"), rLower, perK);
  printValue(QStringLiteral("U_lower"), 1 / lc.R1, uUnit);
  printValue(QStringLiteral("U_upper"), 1 / rLower, uUnit);
  printValue(QStringLiteral("U"), lc.U, uUnit);
  printValue(QStringLiteral("U_rounded"), RoundToDigits(lc.U, UValueDigits), uUnit);

  QString normUsed;
  if (construction.GetDynamicValues(lc, opts, normUsed)) {
    printText(QStringLiteral("dynamic_norm"), normUsed);
    printValue(QStringLiteral("U_dyn"), lc.UDynAvg, uUnit);
    printValue(QStringLiteral("time_shift"), lc.dUDynAvg, QStringLiteral("h"));
    printValue(QStringLiteral("k1"), lc.k1Avg, QStringLiteral("kJ/(m2 K)"));
    printValue(QStringLiteral("k2"), lc.k2Avg, QStringLiteral("kJ/(m2 K)"));
  } else {
    printText(QStringLiteral("dynamic"), QStringLiteral("none"));
  }
  const TMaterial* invalid = nullptr;
  printValue(QStringLiteral("cm_100mm"), construction.calcCM(CmDepthDeep, invalid),
             QStringLiteral("kJ/(m2 K)"));
  printValue(QStringLiteral("cm_30mm"), construction.calcCM(CmDepthShallow, invalid),
             QStringLiteral("kJ/(m2 K)"));

  long double fMinCondensation = 0, fMinMould = 0;
  printValue(QStringLiteral("fRsi_min"), TConstruction::calcFRsiMin(opts, fMinCondensation, fMinMould));
  // The corrections of U (fasteners, air voids, inverted roof) count as part of the construction's own
  // resistance here.
  if (const auto f = TConstruction::calcFRsi(opts, opts.IsDoor, lc.U, 0))
    printValue(QStringLiteral("fRsi"), *f);
  else
    printText(QStringLiteral("fRsi"), QStringLiteral("none"));

  printLine(QStringLiteral(
      "glaser_columns\tsection\tmonth\tTe\tHRe\tTi\tHRi\tTsi\tcondensed_g_m2\taccumulated_g_m2"));
  TGlaserRisk risk = glarisk_never;
  bool allChecked = true;
  for (int s = 0; s < int(sections.size()); ++s) {
    TGlaserProblems problems;
    const TGlaserSection gs =
        construction.CalcGlaserSection(construction.GlaserCheckOptions(opts, s), s, problems);
    allChecked = allChecked && gs.Checked;
    risk = std::max(risk, gs.risk);
    if (gs.Checked) {
      for (int m = 1; m < int(gs.months.size()); ++m) {
        const TGlaserSectionResult& r = gs.months[std::size_t(m)];
        double condensed = 0, accumulated = 0;
        for (const TGlaserSubLayer& sub : gs.sublayers) {
          condensed += sub.glasers[std::size_t(m)].Gc;
          accumulated += sub.glasers[std::size_t(m)].Ma;
        }
        printLine(QStringLiteral("glaser_month\t%1\t%2").arg(s + 1).arg(m) + u'\t' + num(r.TExt) + u'\t' +
                  num(r.HRExt) + u'\t' + num(r.TInt) + u'\t' + num(r.HRInt) + u'\t' + num(r.TSupInt) + u'\t' +
                  num(condensed * GramsPerKilogram) + u'\t' + num(accumulated * GramsPerKilogram));
      }
    }
    printLine(QStringLiteral("glaser_section\t%1\t").arg(s + 1) + riskText(gs.risk, gs.Checked));
  }
  printText(QStringLiteral("glaser"), riskText(risk, allChecked));
  return ExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString here = QCoreApplication::applicationDirPath() + u'/';
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Prints the U-value, the dynamic values and the monthly Glaser check of a construction."));
  parser.addHelpOption();
  parser.addOptions({
      {QStringLiteral("string"), QStringLiteral("The construction string."), QStringLiteral("text")},
      {QStringLiteral("xml"), QStringLiteral("An XML file holding a \"construction\" element."),
       QStringLiteral("file")},
      {QStringLiteral("construction"), QStringLiteral("Identifier of a construction of the libraries."),
       QStringLiteral("id")},
      {QStringLiteral("materials"), QStringLiteral("The program's materials folder."),
       QStringLiteral("folder"), here + QStringLiteral("MCT")},
      {QStringLiteral("custom"), QStringLiteral("The user's custom materials folder (default: none)."),
       QStringLiteral("folder")},
      {QStringLiteral("stations"), QStringLiteral("Station file (.MET or .CLM)."), QStringLiteral("file"),
       here + QStringLiteral("CLM/SIA2028.MET")},
      {QStringLiteral("station"), QStringLiteral("Station identifier or name (default: the first by name)."),
       QStringLiteral("station")},
      {QStringLiteral("options"), QStringLiteral("Option file with the station-file key."),
       QStringLiteral("file"), here + QStringLiteral("Vitrel.opt")},
      {QStringLiteral("norm"), QStringLiteral("iso or sia."), QStringLiteral("norm"), QStringLiteral("iso")},
      {QStringLiteral("situation"), QStringLiteral("exterior, ground or other."), QStringLiteral("situation"),
       QStringLiteral("exterior")},
      {QStringLiteral("envelope"), QStringLiteral("wall, roof or floor."), QStringLiteral("type"),
       QStringLiteral("wall")},
      {QStringLiteral("door"), QStringLiteral("The construction is a door.")},
      {QStringLiteral("depth"), QStringLiteral("Depth below ground, m."), QStringLiteral("m")},
      {QStringLiteral("ti"), QStringLiteral("Constant interior temperature, °C."), QStringLiteral("C")},
  });
  if (!parser.parse(app.arguments())) {
    printMessage(parser.errorText());
    return ExitUsage;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    printLine(parser.helpText());
    return ExitOk;
  }
  if (!parser.positionalArguments().isEmpty()) {
    printMessage(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    return ExitUsage;
  }
  try {
    return run(parser, here);
  } catch (const ToolError& e) {
    printMessage(e.message);
    return e.code;
  } catch (const std::exception& e) {
    printMessage(QStringLiteral("failed: %1").arg(QString::fromUtf8(e.what())));
    return ExitInput;
  }
}
