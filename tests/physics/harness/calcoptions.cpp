// Calculation options of a project block and of the option files: the input is the block's lines. Reading
// never raises, every enumeration stays in its range and the station is the listed one.
#include <QStringList>

#include "FakeTharmelServices.h"
#include "FuzzSupport.h"
#include "uMeteos.h"
#include "uOrmaCalcOptions.h"

namespace {

struct Setting {
  FakeTharmelServices services;
  TMeteo station;
  Setting() {
    station.setMeteoId("26349B37-FEE1-47A4-8C62-FEC7DEE360A9");
    station.setAltitude(500);
    for (int m = 0; m <= 12; ++m) station.Data().HumRelHum[m] = 0.8L;
    services.defaultMeteo = &station;
    services.meteos.insert(station.MeteoId(), &station);
  }
};

Setting* setting = nullptr;

void CheckSane(const TOrmaCalcOptions& o) {
  FUZZ_CHECK(int(o.NormForCalc) <= int(ormanorm_SIA));
  FUZZ_CHECK(int(o.NormVersion) <= int(unVer2014));
  FUZZ_CHECK(int(o.OwnerEnvAgainst) <= int(uag_others));
  FUZZ_CHECK(int(o.OwnerEnvType) <= int(evtp_wall));
  FUZZ_CHECK(int(o.TeType) <= int(ormaTT_varCustom));
  FUZZ_CHECK(int(o.TiType) <= int(ormaTT_varCustom));
  FUZZ_CHECK(int(o.HreType) <= int(ormaHT_varCustom));
  FUZZ_CHECK(int(o.HriType) <= int(ormaHT_varCustom));
  FUZZ_CHECK(o.meteo == &setting->station);
  for (int m = 0; m <= 13; ++m) {
    TMeteo::GetOrmaTe(o, m, false);
    TMeteo::GetOrmaTi(o, m);
    TMeteo::GetOrmaHre(o, m);
    TMeteo::GetOrmaHri(o, m);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  setting = new Setting;  // lives as long as the process
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  QStringList lines = QString::fromUtf8(fuzzsupport::Bytes(data, size)).split(u'\n');
  for (QString& l : lines) l.remove(u'\r');
  TOrmaCalcOptions o;
  bool missing = false;
  QStringList messages;
  ReadCalcOptionsFromProject(&lines, missing, o, &messages);
  CheckSane(o);
  setting->services.options.clear();
  for (const QString& l : lines) {
    const QString key = l.section('=', 0, 0).trimmed();
    if (!key.isEmpty()) setting->services.SetConfString(key, l.section('=', 1), "OrmaCalcOptions");
  }
  FUZZ_CHECK(LoadCalcOptionsFromConf(o));
  CheckSane(o);
  return 0;
}
