// klimgen-data: writes the climate generator's data files from the readable sources in data-src/climate/.
//
//   klimgen-data <source folder> <output folder>
//
// Station tables come from the Swiss monthly figures (SIA 2028 and Meteonorm typical years) and from the
// labelled sample stations elsewhere; the gridded fields and the statistical tables are sample fields made
// here from simple physical models that agree with the Swiss stations (see data-src/climate/README.md).
// Every file is written to a temporary name first and renamed when complete.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int32_t kNoData = -9999;  // far below every valid range

// ---- Sources ----

struct Station {
  int32_t id = 0;
  std::string name;
  double lat = 0, lon = 0, alt = 0;
  int siteType = 0;
  std::array<double, 12> t{}, td{}, wind{}, ghi{};  // degC, degC, m/s, W/m2 (mean irradiance)
  bool hasT = false, hasTd = false, hasWind = false, hasGhi = false;
  double designTemp = std::nan("");  // four-day design minimum, degC, when known
};

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.push_back(cell);
      cell.clear();
    } else if (c != '\r') {
      cell += c;
    }
  }
  out.push_back(cell);
  return out;
}

// Rows of a CSV file with '#' comment lines and a header, as maps from column name to text.
std::vector<std::map<std::string, std::string>> ReadCsv(const fs::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::vector<std::map<std::string, std::string>> rows;
  std::vector<std::string> header;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto cells = SplitCsv(line);
    if (header.empty()) {
      header = cells;
      continue;
    }
    if (cells.size() != header.size()) throw std::runtime_error("bad row in " + path.string() + ": " + line);
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < cells.size(); ++i) row[header[i]] = cells[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

double Num(const std::map<std::string, std::string>& row, const std::string& key) {
  const auto it = row.find(key);
  if (it == row.end() || it->second.empty()) throw std::runtime_error("missing value " + key);
  std::istringstream s(it->second);
  s.imbue(std::locale::classic());
  double v = 0;
  s >> v;
  if (s.fail()) throw std::runtime_error("bad number in " + key + ": " + it->second);
  return v;
}

// Dew point (degC) of a vapour pressure (Pa), Magnus over water.
double DewPointOfVapourPressure(double pa) {
  const double g = std::log(pa / 611.2);
  return 243.12 * g / (17.62 - g);
}

// SIA 2028 stations: temperature, irradiation on the horizontal (MJ/m2 a month), design temperature.
std::vector<Station> ReadSia(const fs::path& path) {
  std::vector<Station> out;
  std::map<std::string, std::size_t> index;
  for (const auto& row : ReadCsv(path)) {
    const int month = static_cast<int>(Num(row, "month"));
    if (month < 1 || month > 12) continue;
    const std::string code = row.at("code");
    if (!index.count(code)) {
      Station st;
      st.id = 990001 + static_cast<int32_t>(out.size());
      st.name = row.at("station");
      st.lat = Num(row, "latitude");
      st.lon = Num(row, "longitude");
      st.alt = Num(row, "altitude_m");
      st.designTemp = Num(row, "norm_temp_C");
      st.hasT = st.hasTd = st.hasGhi = true;
      index[code] = out.size();
      out.push_back(st);
    }
    Station& st = out[index[code]];
    const int m = month - 1;
    st.t[m] = Num(row, "T_mean_C");
    st.ghi[m] = Num(row, "H_horiz_MJ_m2") * 1e6 / (kMonthDays[m] * 86400.0);
    st.td[m] = DewPointOfVapourPressure(Num(row, "vapour_pressure_Pa_derived"));
  }
  return out;
}

// Meteonorm typical-year stations: temperature, dew point, wind and global irradiation (kWh/m2 a month).
std::vector<Station> ReadEpw(const fs::path& path) {
  std::vector<Station> out;
  std::map<std::string, std::size_t> index;
  for (const auto& row : ReadCsv(path)) {
    const int month = static_cast<int>(Num(row, "month"));
    if (month < 1 || month > 12) continue;
    const std::string file = row.at("file");
    if (!index.count(file)) {
      Station st;
      const int wmo = static_cast<int>(Num(row, "wmo"));
      // Stations without a WMO number get an identifier of their own.
      st.id = wmo > 1000 ? wmo : 980001 + static_cast<int32_t>(out.size());
      st.name = row.at("station");
      st.lat = Num(row, "latitude");
      st.lon = Num(row, "longitude");
      st.alt = Num(row, "altitude_m");
      st.hasT = st.hasTd = st.hasWind = st.hasGhi = true;
      index[file] = out.size();
      out.push_back(st);
    }
    Station& st = out[index[file]];
    const int m = month - 1;
    st.t[m] = Num(row, "T_mean_C");
    st.td[m] = Num(row, "Tdew_mean_C");
    st.wind[m] = Num(row, "wind_mean_m_s");
    st.ghi[m] = Num(row, "GHI_kWh_m2") * 1000 / (kMonthDays[m] * 24.0);
  }
  return out;
}

// ---- Solar model (textbook formulas) ----

double Declination(int day) {
  const double b = 2 * kPi * (day - 1) / 365;
  return 0.006918 - 0.399912 * std::cos(b) + 0.070257 * std::sin(b) - 0.006758 * std::cos(2 * b) +
         0.000907 * std::sin(2 * b) - 0.002697 * std::cos(3 * b) + 0.00148 * std::sin(3 * b);
}

// 24-hour mean extraterrestrial irradiance on the horizontal (W/m2) of month m (0..11) at latitude lat.
double MonthlyExtraterrestrial(double lat, int m) {
  int first = 1;
  for (int i = 0; i < m; ++i) first += kMonthDays[i];
  double sum = 0;
  const double phi = lat * kDeg;
  for (int day = first; day < first + kMonthDays[m]; ++day) {
    const double d = Declination(day);
    const double gon = 1367 * (1 + 0.033 * std::cos(2 * kPi * day / 365));
    const double x = std::clamp(-std::tan(phi) * std::tan(d), -1.0, 1.0);
    const double ws = std::acos(x);
    sum += gon / kPi * (std::cos(phi) * std::cos(d) * std::sin(ws) + ws * std::sin(phi) * std::sin(d));
  }
  return std::max(0.0, sum / kMonthDays[m]);
}

// ---- Sample stations ----

// Seasonal phase of month m (0..11): -1 in mid-January, +1 in mid-July.
double Season(int m) {
  return -std::cos(2 * kPi * m / 12);
}

std::vector<Station> ReadSample(const fs::path& path, std::vector<char>& roles) {
  std::vector<Station> out;
  for (const auto& row : ReadCsv(path)) {
    Station st;
    st.id = static_cast<int32_t>(Num(row, "id"));
    st.name = row.at("name");
    st.lat = Num(row, "latitude");
    st.lon = Num(row, "longitude");
    st.alt = Num(row, "altitude_m");
    st.siteType = static_cast<int>(Num(row, "site_type"));
    const double mean = Num(row, "t_mean"), range = Num(row, "t_range"), dep = Num(row, "dew_dep");
    const double wind = Num(row, "wind"), kt = Num(row, "kt");
    for (int m = 0; m < 12; ++m) {
      st.t[m] = mean + range / 2 * Season(m);
      st.td[m] = st.t[m] - dep * (1 + 0.15 * Season(m) * (st.lat >= 0 ? 1 : -1));
      st.wind[m] = wind * (1 - 0.1 * Season(m) * (st.lat >= 0 ? 1 : -1));
      st.ghi[m] = kt * MonthlyExtraterrestrial(st.lat, m);
    }
    st.hasT = st.hasTd = st.hasWind = st.hasGhi = true;
    roles.push_back(row.at("role").empty() ? 'P' : row.at("role")[0]);
    out.push_back(st);
  }
  return out;
}

// ---- Writing ----

class RecordWriter {
 public:
  explicit RecordWriter(fs::path target) : target_(std::move(target)), temp_(target_) {
    temp_ += ".tmp";
    out_.open(temp_, std::ios::binary | std::ios::trunc);
    if (!out_) throw std::runtime_error("cannot write " + temp_.string());
  }
  void put(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                       static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
    out_.write(b, 4);
  }
  void seekRecord(int64_t record) { out_.seekp(record * 4); }
  // Finishes the file, at least `records` long (the rest a hole that reads as 0), and moves it in place.
  void commit(int64_t records = 0) {
    out_.close();
    if (!out_) throw std::runtime_error("cannot write " + temp_.string());
    if (records > 0 && fs::file_size(temp_) < static_cast<std::uintmax_t>(records) * 4)
      fs::resize_file(temp_, static_cast<std::uintmax_t>(records) * 4);
    fs::rename(temp_, target_);
  }

 private:
  fs::path target_, temp_;
  std::ofstream out_;
};

int32_t Round(double v) {
  return static_cast<int32_t>(std::lround(v));
}

enum class Quantity { Temperature, DewPoint, Wind, Global };

void WriteStationFile(const fs::path& path, const std::vector<const Station*>& stations, Quantity q,
                      bool swappedLatLon = false) {
  RecordWriter w(path);
  for (const Station* st : stations) {
    w.put(st->id);
    if (swappedLatLon) {
      w.put(Round(st->lat * 1000));
      w.put(Round(-st->lon * 1000));  // west positive
    } else {
      w.put(Round(st->lon * 1000));
      w.put(Round(st->lat * 1000));
    }
    w.put(Round(st->alt));
    w.put(0);
    w.put(0);
    for (int m = 0; m < 12; ++m) {
      switch (q) {
        case Quantity::Temperature:
          w.put(st->hasT ? Round(st->t[m] * 10) : kNoData);
          break;
        case Quantity::DewPoint:
          w.put(st->hasTd ? Round(st->td[m] * 10) : kNoData);
          break;
        case Quantity::Wind:
          w.put(st->hasWind ? Round(st->wind[m] * 10) : kNoData);
          break;
        case Quantity::Global:
          w.put(st->hasGhi ? Round(st->ghi[m]) : kNoData);
          break;
      }
    }
  }
  w.commit();
}

void WriteSiteTypes(const fs::path& path, const std::vector<const Station*>& stations) {
  constexpr int kEntries = 7690;
  RecordWriter w(path);
  int n = 0;
  std::map<int32_t, bool> seen;
  for (const Station* st : stations) {
    if (seen[st->id] || n == kEntries) continue;
    seen[st->id] = true;
    w.put(st->id);
    w.put(st->siteType);
    ++n;
  }
  for (; n < kEntries; ++n) {  // unused entries: identifier 0 names no station
    w.put(0);
    w.put(0);
  }
  w.commit();
}

// ---- Temperature distributions ----

void WriteTemperatureDistributions(const fs::path& path, const std::vector<const Station*>& stations) {
  RecordWriter w(path);
  // Standard-normal quantiles of the seven distribution rows (ranks 0, 2, 5, 15, 25, 28, 30 of 31 days).
  constexpr double kZ[7] = {-2.2, -1.5, -0.97, 0.0, 0.97, 1.5, 2.2};
  for (const Station* st : stations) {
    std::array<int32_t, 320> rec{};
    rec[0] = st->id;
    rec[1] = Round(st->lon * 1000);
    rec[2] = Round(st->lat * 1000);
    rec[3] = Round(st->alt);
    const double hemi = st->lat >= 0 ? 1 : -1;
    std::array<double, 12> sigma{}, range{};
    for (int m = 0; m < 12; ++m) {
      const double summer = (1 + hemi * Season(m)) / 2;  // 0 in winter, 1 in summer
      sigma[m] = 3.6 - 1.3 * summer;                     // spread of daily means (K)
      range[m] = 6 + 4 * summer;                         // mean daily range (K)
      const int b = 4 + 26 * m;
      const double t = st->t[m];
      for (int r = 0; r < 5; ++r) rec[b + r] = Round((t + kZ[r + 1] * sigma[m]) * 10);
      rec[b + 7] = Round(t * 10);
      rec[b + 8] = Round((t - range[m] / 2) * 10);
      rec[b + 9] = Round((t + range[m] / 2) * 10);
      rec[b + 12] = Round(-0.4 * 10);  // day-to-day change on dull days (K/day)
      rec[b + 13] = Round(2.0 * 10);
      rec[b + 14] = Round(0.4 * 10);  // ... on sunny days
      rec[b + 15] = Round(1.6 * 10);
      rec[b + 17] = Round((t + kZ[0] * sigma[m]) * 10);
      rec[b + 18] = Round((t + kZ[6] * sigma[m]) * 10);
      rec[b + 19] = Round((t + kZ[0] * sigma[m] - range[m] / 2 - 3) * 10);
      rec[b + 20] = Round((t + kZ[6] * sigma[m] + range[m] / 2 + 3) * 10);
      rec[b + 21] = Round(st->td[m] * 10);
      rec[b + 22] = Round((st->td[m] + 2.5 * sigma[m] + 1) * 10);
      rec[b + 23] = Round((st->td[m] - 3 * sigma[m] - 2) * 10);
    }
    const int winter = hemi > 0 ? 0 : 6;
    const double design = std::isnan(st->designTemp) ? st->t[winter] - 2.6 * sigma[winter] : st->designTemp;
    rec[316] = Round(design * 10);
    if (hemi > 0) {
      rec[317] = Round((st->t[0] - 3.2 * sigma[0] - range[0] / 2) * 10);  // January minimum
      rec[318] = Round((st->t[6] + 3.0 * sigma[6] + range[6] / 2) * 10);  // July maximum
    } else {
      rec[317] = Round((st->t[0] + 3.0 * sigma[0] + range[0] / 2) * 10);  // January maximum
      rec[318] = Round((st->t[6] - 3.2 * sigma[6] - range[6] / 2) * 10);  // July minimum
    }
    for (int32_t v : rec) w.put(v);
  }
  w.commit();
}

// ---- Gridded sample fields ----

double Bump(double lat, double lon, double lat0, double lon0, double sLat, double sLon, double height) {
  const double a = (lat - lat0) / sLat, b = (lon - lon0) / sLon;
  return height * std::exp(-a * a - b * b);
}

// Sample terrain (m): a plain at 200 m with the Alps, the Tibetan plateau, the Andes and the Rockies.
double Terrain(double lat, double lon) {
  return 200 + Bump(lat, lon, 46.4, 9.0, 0.75, 2.8, 1300) + Bump(lat, lon, 32.5, 87.0, 4.0, 9.0, 4300) +
         Bump(lat, lon, -20.0, -67.5, 9.0, 2.0, 3300) + Bump(lat, lon, 40.0, -107.0, 6.0, 4.0, 1700);
}

// Sample climate zones by latitude: 102 polar, 101 boreal, 303 temperate, 401 subtropical, 402 tropical.
int32_t ClimateZone(double lat) {
  const double a = std::fabs(lat);
  if (a >= 66) return 102;
  if (a >= 55) return 101;
  if (a >= 35) return 303;
  if (a >= 15) return 401;
  return 402;
}

// Sample Linke turbidity at sea level of month m (0..11).
double TurbiditySeaLevel(double lat, int m) {
  const double tropical = std::exp(-(lat / 30) * (lat / 30));
  const double summer = (1 + (lat >= 0 ? 1 : -1) * Season(m)) / 2;
  return 2.8 + 1.4 * tropical + 0.9 * summer * (1 - tropical);
}

// Annual mean clearness index of the sample model: clearest around the subtropical deserts.
double ModelClearness(double lat) {
  const double a = std::fabs(lat);
  return 0.47 + 0.17 * std::exp(-((a - 25) / 12) * ((a - 25) / 12));
}

// Global irradiation (W/m2) at a point: interpolated from the Swiss stations inside the region they cover,
// the clearness model elsewhere.
struct GlobalField {
  std::vector<const Station*> swiss;
  mutable std::map<std::pair<long, int>, double> model;  // clearness model by latitude and month

  static bool InSwissRegion(double lat, double lon) {
    return lat > 45.6 && lat < 48.0 && lon > 5.7 && lon < 10.7;
  }

  double at(double lat, double lon, int m) const {
    if (InSwissRegion(lat, lon)) {
      double sw = 0, sv = 0;
      for (const Station* st : swiss) {
        const double dy = (st->lat - lat) * 111.2;
        const double dx = (st->lon - lon) * 111.2 * std::cos(lat * kDeg);
        const double d2 = dx * dx + dy * dy + 1;
        sw += 1 / d2;
        sv += st->ghi[m] / d2;
      }
      if (sw > 0) return sv / sw;
    }
    const auto key = std::make_pair(std::lround(lat * 1e6), m);
    auto it = model.find(key);
    if (it == model.end())
      it = model.emplace(key, ModelClearness(lat) * MonthlyExtraterrestrial(lat, m)).first;
    return it->second;
  }
};

void WriteGrid(const fs::path& path, int rows, int width, const auto& value) {
  RecordWriter w(path);
  w.put(0);  // leading record, never read
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= width; ++c) w.put(value(r, c));
  w.commit();
}

void WriteClimateZones(const fs::path& path) {
  RecordWriter w(path);
  w.put(0);
  for (int r = 1; r <= 140; ++r) {
    const double lat = 70 - (r - 0.5);
    for (int block = 0; block < 36; ++block)
      for (int e = 0; e < 10; ++e) w.put(ClimateZone(lat));
  }
  w.commit();
}

// ---- Statistical tables ----

// Day-to-day transitions of the clear-sky index (SAMPLE): the next day's class spreads around the mean of
// a centre of the month's class w and the previous day's class j. The wide spread (2.6 classes) gives months
// a mix of clear and overcast days, as a real climate has; a narrow one makes nearly every day middling, and
// the direct/diffuse split then finds too much diffuse light (Zürich: a diffuse fraction of 0.59 over the
// year against 0.53 in the Meteonorm typical year of data-src/climate/climate_epw_meteonorm_monthly.csv).
// Near the ends of the scale the spread narrows and the centre of each month class is set so that the
// chain's long-run mean clear-sky index lies in the class: otherwise the classes 1..10 cut the spread off
// on one side, a month of class 10 (clear-sky index 0.9..0.98) averages about 0.77, the daily chain of a
// sunny month never reaches its monthly mean and the call fails.
namespace transitions {

constexpr int kClasses = 10;
using Row = std::array<int32_t, kClasses>;

// Long-run mean clear-sky index of the month classes: the class middle, 0.94 for class 10 (a month from
// 0.98 on takes the clear-sky days without the chain) and 0.06 for class 1 (the chain's lowest day is 0.05).
double TargetIndex(int month) {
  if (month == kClasses) return 0.94;
  if (month == 1) return 0.06;
  return (month - 0.5) / 10;
}

double Spread(int month) {
  const double t = TargetIndex(month) * 10;  // in classes
  return std::min(2.6, std::max(0.6, 1.6 * std::min(t, kClasses - t)));
}

// Next-day class probabilities (thousandths) of previous class prev around the month centre.
Row Probabilities(double centre, double spread, int prev) {
  const double mid = 0.5 * centre + 0.5 * prev;
  std::array<double, kClasses> p{};
  double sum = 0;
  for (int i = 1; i <= kClasses; ++i) {
    const double z = (i - mid) / spread;
    p[static_cast<std::size_t>(i - 1)] = std::exp(-z * z / 2);
    sum += p[static_cast<std::size_t>(i - 1)];
  }
  Row q{};
  int total = 0;
  for (int i = 0; i < kClasses; ++i)
    total += q[static_cast<std::size_t>(i)] = Round(p[static_cast<std::size_t>(i)] / sum * 1000);
  // The rounding remainder goes to the most probable class.
  const auto top = std::max_element(p.begin(), p.end()) - p.begin();
  q[static_cast<std::size_t>(top)] += 1000 - total;
  return q;
}

// Long-run mean clear-sky index of the chain (a day of class i averages (i - 0.5) / 10).
double StationaryMean(const std::array<Row, kClasses>& rows) {
  std::array<double, kClasses> pi{};
  pi.fill(1.0 / kClasses);
  for (int iteration = 0; iteration < 2000; ++iteration) {
    std::array<double, kClasses> next{};
    for (int j = 0; j < kClasses; ++j)
      for (int i = 0; i < kClasses; ++i)
        next[static_cast<std::size_t>(i)] += pi[static_cast<std::size_t>(j)] *
                                             rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] /
                                             1000.0;
    pi = next;
  }
  double mean = 0;
  for (int i = 0; i < kClasses; ++i) mean += pi[static_cast<std::size_t>(i)] * (i + 0.5) / 10;
  return mean;
}

std::array<Row, kClasses> MonthRows(double centre, double spread) {
  std::array<Row, kClasses> rows{};
  for (int prev = 1; prev <= kClasses; ++prev)
    rows[static_cast<std::size_t>(prev - 1)] = Probabilities(centre, spread, prev);
  return rows;
}

}  // namespace transitions

void WriteTransitions(const fs::path& path) {
  using namespace transitions;
  RecordWriter w(path);
  for (int month = 1; month <= kClasses; ++month) {
    // The month centre by bisection: the long-run mean grows with the centre.
    const double spread = Spread(month);
    double low = -10, high = 20;
    for (int step = 0; step < 60; ++step) {
      const double centre = (low + high) / 2;
      (StationaryMean(MonthRows(centre, spread)) < TargetIndex(month) ? low : high) = centre;
    }
    for (const Row& row : MonthRows((low + high) / 2, spread))
      for (int32_t v : row) w.put(v);
  }
  w.commit();
}

// Direct-normal correction coefficients: near 1, raised for clear and steady hours, lowered for clear but
// changeable hours and for a low sun.
void WriteDirintTable(const fs::path& path) {
  RecordWriter w(path);
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j)
      for (int k = 1; k <= 7; ++k)
        for (int water = 1; water <= 5; ++water) {
          double c = 1.0;
          const double clear = (i - 1) / 5.0;
          if (k <= 6) c += clear * (0.08 - 0.04 * (k - 1));
          c -= 0.03 * std::max(0, j - 4);
          if (water <= 4) c += 0.01 * (2.5 - water) * clear;
          w.put(Round(c * 100000));
        }
  w.commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: klimgen-data <source folder> <output folder>\n";
    return 2;
  }
  try {
    const fs::path src = argv[1];
    const fs::path dst = argv[2];
    fs::create_directories(dst);

    const std::vector<Station> sia = ReadSia(src / "climate_sia2028_monthly.csv");
    const std::vector<Station> epw = ReadEpw(src / "climate_epw_meteonorm_monthly.csv");
    std::vector<char> roles;
    const std::vector<Station> sample = ReadSample(src / "sample_stations.csv", roles);
    if (sia.empty() || epw.empty() || sample.empty()) throw std::runtime_error("a station source is empty");

    std::vector<const Station*> siaP, epwP, sampleP, sampleF, all;
    for (const auto& st : sia) siaP.push_back(&st);
    for (const auto& st : epw) epwP.push_back(&st);
    for (std::size_t i = 0; i < sample.size(); ++i)
      (roles[i] == 'F' ? sampleF : sampleP).push_back(&sample[i]);
    auto join = [](std::initializer_list<const std::vector<const Station*>*> parts) {
      std::vector<const Station*> out;
      for (const auto* p : parts) out.insert(out.end(), p->begin(), p->end());
      return out;
    };
    all = join({&siaP, &epwP, &sampleP, &sampleF});

    // Station tables.
    WriteStationFile(dst / "world_tt_9605v10.bin", join({&siaP, &sampleP}), Quantity::Temperature);
    WriteStationFile(dst / "world_tt_6190v10.bin", join({&epwP, &sampleF}), Quantity::Temperature, true);
    WriteStationFile(dst / "world_td_9605v10.bin", join({&epwP, &sampleP}), Quantity::DewPoint);
    WriteStationFile(dst / "world_td_6190v10.bin", join({&siaP, &sampleF}), Quantity::DewPoint);
    WriteStationFile(dst / "world_ff_9605v10.bin", join({&epwP, &sampleP}), Quantity::Wind);
    WriteStationFile(dst / "world_ff_6190v10.bin", sampleF, Quantity::Wind);
    WriteStationFile(dst / "world_ghv10.bin", join({&siaP, &epwP, &sampleP, &sampleF}), Quantity::Global);
    WriteSiteTypes(dst / "wmo_lokaldb.bin", all);
    WriteTemperatureDistributions(dst / "ttdistr.bin", all);

    // Gridded sample fields.
    WriteClimateZones(dst / "KliZo.bin");
    WriteGrid(dst / "altitude_1f.bin", 180, 360,
              [](int r, int c) { return Round(Terrain(90 - (r - 0.5), -180 + (c - 0.5))); });
    WriteGrid(dst / "tbase_30d.bin", 360, 720, [](int r, int c) {
      // Column c spans trunc((lon + 180)*2) = c, i.e. its cell starts at -180 + c/2 (720 wraps to 0).
      return Round(Terrain(-90 + (r - 0.5) / 2, -180 + (c % 720 + 0.5) / 2));
    });
    for (int m = 0; m < 12; ++m) {
      const std::string mon = kMonthNames[m];
      WriteGrid(dst / ("tl_" + mon + "_v7.bin"), 180, 360, [m](int r, int c) {
        const double lat = -90 + (r - 0.5), lon = -180 + (c % 360 + 0.5);
        const double alt = Terrain(lat, lon);
        return Round(100 * TurbiditySeaLevel(lat, m) * std::exp(-alt / 6000));
      });
    }

    GlobalField field;
    field.swiss = join({&siaP, &epwP});
    for (int m = 0; m < 12; ++m) {
      const std::string mon = kMonthNames[m];
      // 1/3 degree grid from 62 N to 62 S; column C (0-based) starts at -180 + C/3.
      WriteGrid(dst / ("ghsat_" + mon + "_v9.bin"), 372, 1080, [&](int r, int c) {
        return Round(field.at(62 - (r - 0.5) / 3, -180 + (c - 1 + 0.5) / 3, m));
      });
      // 1/40 degree grid over Europe, holding data only over the Alps (elsewhere a hole reading as 0).
      RecordWriter w(dst / ("ghsat_hr_" + mon + "_v5.bin"));
      for (int r = 579; r <= 719; ++r) {
        const double lat = 62.95 - (r - 0.5) / 40;
        w.seekRecord(static_cast<int64_t>(r - 1) * 1920 + 961 + 1);
        for (int c = 961; c <= 1221; ++c) w.put(Round(field.at(lat, (c + 1.5) / 40 - 19.0625, m)));
      }
      w.commit(1 + 1439LL * 1920);
    }

    // Statistical tables.
    WriteTransitions(dst / "KTDlup_cs.bin");
    WriteDirintTable(dst / "cmtable.bin");
    std::cout << "klimgen-data: " << all.size() << " stations written to " << dst.string() << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "klimgen-data: " << e.what() << "\n";
    return 1;
  }
}
