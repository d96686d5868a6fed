// klimgen-run: monthly climate of a site as a table.
//
//   klimgen-run <latitude> <longitude> <altitude> <time zone> <site type> [<data folder>] [--library <file>]
//
// The data folder defaults to klimvero/ beside this program, the library to klimgen.64 in the data folder.
#include <dlfcn.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "klimgen.h"

namespace {

// Succeeds only if the whole text is one number: "47.4" passes, while "47.4x", an empty text or a
// leading space or plus sign fails. std::from_chars ignores the locale, so the decimal sign is a
// point on every system.
bool ParseNumber(const char* text, double& out) {
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end;
}

// The tests run from the lowest code upwards, so their order matters: -998 fails the first test
// and matches the second, but with the -996 test first it would be caught there. main calls this
// only for a status of -995 or below, which leaves -995 to the last return.
const char* StatusText(double status) {
  if (status <= -999) return "the inputs were rejected";
  if (status <= -998) return "a data stage failed (grids, stations, irradiation) or a data file is missing";
  if (status <= -997) return "the daily irradiation stage failed";
  if (status <= -996) return "an hourly irradiation stage failed";
  return "a temperature, humidity, radiation or wind stage failed";
}

int Usage() {
  std::fprintf(stderr,
               "usage: klimgen-run <latitude> <longitude> <altitude> <time zone> <site type 0..13> "
               "[<data folder>] [--library <file>]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  std::string library;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--library") == 0) {
      // Steps on to the option's value, so a trailing --library without a file ends in the usage
      // text. Other arguments count by position, which lets negative coordinates such as -33.9
      // through.
      if (++i >= argc) return Usage();
      library = argv[i];
    } else {
      args.emplace_back(argv[i]);
    }
  }
  if (args.size() != 5 && args.size() != 6) return Usage();
  double v[5];
  for (int i = 0; i < 5; ++i)
    if (!ParseNumber(args[static_cast<std::size_t>(i)].c_str(), v[i])) {
      std::fprintf(stderr, "klimgen-run: not a number: %s\n", args[static_cast<std::size_t>(i)].c_str());
      return 2;
    }
  // The site type was parsed as a double; comparing it with its truncated value turns away 3.5,
  // which the later cast would silently make 3.
  if (v[4] != static_cast<int>(v[4]) || v[4] < 0 || v[4] > 13) {
    std::fprintf(stderr, "klimgen-run: the site type is a whole number 0..13\n");
    return 2;
  }

  std::error_code ec;
  // With the error code this overload does not throw; on failure the path is empty and the default
  // folder becomes klimvero/ relative to the working directory.
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
  std::string folder = args.size() == 6 ? args[5] : (self.parent_path() / "klimvero").string();
  // File names are appended directly, so the slash must be there. An empty folder stays empty, as
  // a slash would turn it into the root directory.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (library.empty()) library = folder + "klimgen.64";

  // RTLD_NOW resolves the library's symbols here, so an unresolved one is reported as a load error
  // instead of ending the program during the calculation.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "klimgen-run: cannot load the climate library: %s\n", dlerror());
    return 1;
  }
  auto version = reinterpret_cast<KlimgenGetProductVersionFn>(dlsym(handle, "GetProductVersion"));
  auto monthly = reinterpret_cast<KlimgenCalcMonthlyFn>(dlsym(handle, "Calc_KavoDv3"));
  if (!version || !monthly) {
    std::fprintf(stderr, "klimgen-run: %s lacks the climate library's entry points\n", library.c_str());
    dlclose(handle);
    return 1;
  }

  TClimateMonthlyResult result{};  // owned here; the library only writes into it
  monthly(&result, static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
          static_cast<float>(v[3]), static_cast<int32_t>(v[4]), folder.c_str());
  std::printf("klimgen %.1f  site %.4f N %.4f E  %.0f m  time zone %g  site type %d\n", double(version()),
              v[0], v[1], v[2], v[3], static_cast<int>(v[4]));
  std::printf("data folder %s\n", folder.c_str());
  // The status field has two meanings: -995 or below is a failure code, anything above is the
  // design minimum temperature printed further down.
  if (result.status <= -995) {
    std::fprintf(stderr, "klimgen-run: no climate for this site (status %.0f): %s\n", result.status,
                 StatusText(result.status));
    dlclose(handle);
    return 1;
  }

  static const char* const kMonths[13] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                          "Aug", "Sep", "Oct", "Nov", "Dec", "Year"};
  std::printf("design minimum temperature %.1f degC, annual mean %.1f degC\n", result.status,
              result.annualMeanTemperature);
  std::printf("%-5s %7s %6s %8s %8s %8s %8s %8s %8s %6s\n", "", "T degC", "RH %", "H MJ/m2", "S MJ/m2",
              "E MJ/m2", "N MJ/m2", "W MJ/m2", "LW MJ/m2", "v m/s");
  for (int i = 0; i < 13; ++i) {
    std::printf("%-5s %7.1f %6.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %6.1f\n", kMonths[i],
                result.arrays[0][i], result.arrays[1][i], result.arrays[2][i], result.arrays[3][i],
                result.arrays[4][i], result.arrays[5][i], result.arrays[6][i], result.arrays[7][i],
                result.arrays[8][i]);
  }
  dlclose(handle);
  return 0;
}
