/*
 * Loads a shared library on demand, has it compute the monthly climate of a site and copies the
 * result into a TMeteo station. KlimveroCreate drives the path: it checks the site, binds the
 * library, runs the calculation into a raw record, converts the record to TMonthlyCli and only
 * then changes the station. The binding is process-wide state, and the functions that touch it
 * take the same mutex. A failure comes back as false with a code in errM, which KlimveroErrorText
 * turns into a message for the user.
 */
#include "uKlimvero.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <cmath>
#include <memory>
#include <mutex>

#include "klimgen.h"
#include "uCalendar.h"
#include "uDicoText.h"
#include "uHelpers.h"
#include "uTharmelServices.h"

namespace {

// Coordinates above this value are unknown (the unknown marker is 1,000,000).
constexpr long double CoordinateLimit = 100000;
// The record gives humidity in percent and the station keeps a fraction, so 80 becomes 0.8.
constexpr int Percent = 100;
// Digits kept of the library's values.
constexpr quint8 KlimveroDigits = 4;

// Monthly arrays of the result record that the station reads.
enum : int { ArrTemperature, ArrHumidity, ArrGH, ArrGS, ArrGE, ArrGN, ArrGW };

// A non-null library is the mark of being bound; both function pointers and the folder are set
// together with it.
struct Binding {
  std::unique_ptr<QLibrary> library;
  KlimgenGetProductVersionFn getProductVersion = nullptr;
  KlimgenCalcMonthlyFn calcMonthly = nullptr;
  QString folder;  // the library's folder with a trailing '/'
};

// Callers hold callMutex() while they use the returned reference.
Binding& binding() {
  static Binding b;
  return b;
}

// The library's calls never overlap.
std::recursive_mutex& callMutex() {
  // Recursive because KlimveroCreate holds the lock while it calls LoadKlimgenLibrary and
  // MakeKlimveroReference, which lock again; a plain mutex would deadlock there.
  static std::recursive_mutex m;
  return m;
}

}  // namespace

bool LoadKlimgenLibrary(const QString& libraryPath) {
  std::lock_guard lock(callMutex());
  Binding& b = binding();
  // An existing binding wins, even when the caller names another path.
  if (b.library) return true;
  QString path = libraryPath;
  if (path.isEmpty()) {
    TTharmelServices* services = dmTharmel();
    if (!services) return false;
    path = services->ProgramFolder() + QString::fromLatin1(KlimgenFolderName) + QLatin1Char('/') +
           QString::fromLatin1(KlimgenLibraryName);
  }
  if (!QFileInfo(path).isFile()) return false;
  auto library = std::make_unique<QLibrary>(path);
  if (!library->load()) return false;
  auto version = reinterpret_cast<KlimgenGetProductVersionFn>(library->resolve("GetProductVersion"));
  auto monthly = reinterpret_cast<KlimgenCalcMonthlyFn>(library->resolve("Calc_KavoDv3"));
  // Both entry points are needed. The binding is filled only after this test, so a bound library
  // has both pointers set.
  if (!version || !monthly) {
    library->unload();
    return false;
  }
  b.library = std::move(library);
  b.getProductVersion = version;
  b.calcMonthly = monthly;
  b.folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
  return true;
}

void UnloadKlimgenLibrary() {
  std::lock_guard lock(callMutex());
  // The binding is forgotten; the library's code stays mapped until the process ends, since unmapping a
  // library that carries its own C++ run-time library loses that run-time's buffers. A later binding maps
  // the same file again.
  binding() = Binding();
}

bool KlimgenLibraryLoaded() {
  std::lock_guard lock(callMutex());
  return binding().library != nullptr;
}

TMETReferences MakeKlimveroReference() {
  std::lock_guard lock(callMutex());
  const QDate today = QDate::currentDate();
  const int version =
      binding().getProductVersion
          ? int(std::trunc(static_cast<long double>(binding().getProductVersion()) * KlimveroVersionScale))
          : 0;
  return MakeMETReferences(KlimveroReferenceText,
                           QString::number(today.year() * KlimveroSubrefYearScale + today.month()), version,
                           KlimveroSubver);
}

TMonthlyCli KlimgenResultToMonthlyCli(const void* result, bool humidityOnly, quint8 digits) {
  const auto& src = *static_cast<const TClimateMonthlyResult*>(result);
  const auto rs = [digits](long double v) { return RoundSignificant(digits, v); };
  const auto value = [&](int array, int month) -> long double {
    // The record counts months from 0 and the station from FirstMonth, so January is read at index
    // 0.
    return src.arrays[array][month - FirstMonth];
  };
  TMonthlyCli out;
  if (!humidityOnly) {
    // The status field has two uses: from KlimgenErrorLimit upwards it is the minimum temperature,
    // below that an error code. KlimveroCreate sorts out the codes before it converts.
    out.Te_min = rs(src.status);
    out.Te_avr = rs(src.annualMeanTemperature);
    for (int m = FirstMonth; m <= MonthsPerYear; ++m) {
      out.Te_Mth[m] = rs(value(ArrTemperature, m));
      out.GH_Mth[m] = rs(value(ArrGH, m));
      out.GS_Mth[m] = rs(value(ArrGS, m));
      out.GE_Mth[m] = rs(value(ArrGE, m));
      out.GN_Mth[m] = rs(value(ArrGN, m));
      out.GW_Mth[m] = rs(value(ArrGW, m));
    }
  }
  out.HumTeMin = out.HumTeMin2 = rs(src.status);
  for (int m = FirstMonth; m <= MonthsPerYear; ++m) {
    out.HumRelHum[m] = rs(value(ArrHumidity, m) / Percent);
    out.HumTeMth[m] = rs(value(ArrTemperature, m));
  }
  return out;
}

bool TMeteo::KlimveroCreate(long double alatitude, long double alongitude, long double aaltitude,
                            TMeteoSiteDef aSiteDefinition, int& errM, int& errH,
                            TKlimveroCreate MeteoCreation, float atimezone) {
  errM = 0;
  errH = 0;
  if (MeteoClass() == metClass_SIA2028) return false;
  // errM stays 0 here, which KlimveroErrorText words as no library or no known coordinates.
  if (alatitude > CoordinateLimit || alongitude > CoordinateLimit || aaltitude > CoordinateLimit)
    return false;
  std::lock_guard lock(callMutex());
  // The library must bind even when no monthly data are asked for, so a missing library fails that
  // case too.
  if (!LoadKlimgenLibrary()) return false;
  if (!MeteoCreation.contains(KlimveroM)) {
    // Nothing is computed: the station takes the site and keeps its climate.
    FLatitude = alatitude;
    FLongitude = alongitude;
    FAltitude = aaltitude;
    return true;
  }
  try {
    const Binding& b = binding();
    auto record = std::make_unique<TClimateMonthlyResult>();
    // The array has to outlive the call below, which receives a pointer into it.
    const QByteArray folder = QFile::encodeName(b.folder);
    b.calcMonthly(record.get(), float(alatitude), float(alongitude), float(aaltitude), atimezone,
                  int32_t(aSiteDefinition), folder.constData());
    // Written as a negated comparison so that NaN also counts as a failure. NaN has no integer
    // value and is reported as 0, while a status of -998 gives errM -998, the KlimgenNoData
    // message.
    if (!(record->status >= KlimgenErrorLimit)) {
      errM = std::isnan(record->status) ? 0 : int(std::lround(record->status));
      return false;
    }
    // Conversion and reference are finished before the first member is assigned, so an exception
    // in either leaves the station as it was.
    const TMonthlyCli data = KlimgenResultToMonthlyCli(record.get(), false, KlimveroDigits);
    const TMETReferences reference = MakeKlimveroReference();
    // Site, climate and references change together, only once everything is computed.
    FLatitude = alatitude;
    FLongitude = alongitude;
    FAltitude = aaltitude;
    FData = data;
    FReference = reference;
    FHumRef = reference;
    FDataPresent = TMetDataDescs{met_haveHum, met_havegeo, met_haveTherm};
    return true;
  } catch (...) {
    // An exception ends as a plain failure with errM still 0.
    return false;
  }
}

QString KlimveroErrorText(int errM) {
  switch (errM) {
    case 0:
      return translated(
          "KlimveroNoLibrary",
          "Le générateur climatique n'est pas disponible ou le site n'a pas de coordonnées connues.");
    case KlimgenRefused:
      return translated(
          "KlimveroRefused",
          "Site refusé: la latitude doit être entre -90 et 90°, la longitude entre -180 et 180° et "
          "l'altitude au plus 8900 m.");
    case KlimgenNoData:
      return translated(
          "KlimveroNoData",
          "Aucune donnée climatique pour ce site: pas de station de mesure assez proche, ou fichiers "
          "de données du générateur manquants.");
    default:
      return translated("KlimveroStageFailed",
                        "Le calcul du climat de ce site a échoué (rayonnement, température ou humidité).");
  }
}
