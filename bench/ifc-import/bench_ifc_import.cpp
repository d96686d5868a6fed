// Importing an IFC building model. BM_ReadIfcModel reads each model of the test fixtures into the model the
// project import works on (the STEP index, the entities, units, materials, and areas from the geometry);
// BM_ReadIfcModelFromBytes does the same from bytes already in memory, as an independent reader's open is
// measured. BM_ImportIfcProject is the whole import of duplex.ifc without the review: read, geometry, the
// plan (groups, constructions, material proposals from the shipped library) and the project with its
// construction records, with no dictionary, an empty one and the shipped one.
// The hostile files, written at run time, are read at the cost of their bytes: BM_ReadPolyline per point
// reference of one polyline (10 million: a 50 MB file), BM_ReadPolylineDictionary the same with the three
// dictionaries, BM_ReadSlabsSharingABody per slab of slabs that share one body of 2^15 solids (measured
// once), BM_ReadSlabsOnAStoreySharingABody the same slabs on a storey (its plan drawn from their
// footprints), BM_ReadSquareGrid slabs of squares side by side mapping one chain (roof slabs among them),
// BM_ReadWallWithOpenings a wall of as many openings, BM_ReadSteelFrame the members of a steel frame with
// their bolt holes (their volumes), BM_ReadBoundedCut a union of many solids cut by a
// bounded half-space of many points, BM_ReadFlatSolids a body of as many solids, BM_ReadScaledBody slabs
// mapping one body of many solids through a scale, BM_ReadUnreferencedPoints and BM_ReadLongString per
// byte. BM_PlanSpaces reads and plans spaces: many, sharing a property set, of a long name.
// BM_ImportIfcModel is the whole import of each test model with the shipped dictionary.
// Files whose outlines make the polygon operations long, with the peak of memory the reading adds:
// BM_ReadCrossedCombs a slab of two combs crossed (files of 37, 55 and 109 KB), BM_ReadWallWithOpeningsMemory
// the wall of 100,000 openings, BM_ReadWallWithStaggeredOpenings the same in two rows whose boxes touch;
// BM_CancelledUnion how soon a reading stops when asked to during the combs' union.
// BM_LowRoofs is the storeys' plan of the reading of each shared model (outlines, floor voids, the floor
// under low roofs, the walls' sides).
// BM_LibrarySnapshot is the copy of the shipped library an import's plan reads, BM_PlanIfcImport the plan of
// duplex.ifc, BM_ElementSituations the situations of a model of many squares spread wide.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "BenchMain.h"
#include "FakeTharmelServices.h"
#include "IfcHostileFiles.h"
#include "IfcHostileGeometryFiles.h"
#include "IfcHostileSharedFiles.h"
#include "IfcSteelFrameFiles.h"
#include "ProgramFolder.h"
#include "uIfcImport.h"
#include "uIfcImportStages.h"
#include "uIfcModel.h"
#include "uMaterialList.h"
#include "uMemTable.h"
#include "uOrmaProject.h"
#include "uTranslater.h"

namespace {

constexpr int kDictionaryTextSize = 255;

QString fixture(const char* name) {
  return QStringLiteral(VITREL_IFC_FIXTURES "/") + QLatin1String(name);
}

void BM_ReadIfcModel(benchmark::State& state, const char* name) {
  const QString file = fixture(name);
  qint64 bytes = QFile(file).size();
  std::size_t elements = 0;
  for (auto _ : state) {
    TIfcModel model;
    QString error;
    if (!ReadIfcModel(file, model, error)) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
    elements = model.elements.size();
    benchmark::DoNotOptimize(model.elements.data());
  }
  state.counters["elements"] = double(elements);
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK_CAPTURE(BM_ReadIfcModel, duplex, "duplex.ifc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, example, "example.ifc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, tested_sample_project, "tested_sample_project.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, IfcOpenHouse_IFC4, "IfcOpenHouse_IFC4.ifc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, bricscad_roofs, "bricscad_roofs.ifc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, renga_house, "renga_house.ifc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, revit2022_floors_in_parts, "revit2022_floors_in_parts.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, aca2010_grundriss_kg, "aca2010_grundriss_kg.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, allplan2014_two_building, "allplan2014_two_building.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, archicad24mac_ifc4dtv_udk_rooftop, "archicad24mac_ifc4dtv_udk_rooftop.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, blenderbim230201_ifc4dtv_multistorey2floor,
                  "blenderbim230201_ifc4dtv_multistorey2floor.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, blenderbim230607_ifc4dtv_villa_sextant,
                  "blenderbim230607_ifc4dtv_villa_sextant.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, revit2015_ifc4_house, "revit2015_ifc4_house.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, revit2019_ifc4dtv_sandwich, "revit2019_ifc4dtv_sandwich.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, revit2019_ifc4rv_dormer, "revit2019_ifc4rv_dormer.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, revit2019_ifc4rv_testmodel, "revit2019_ifc4rv_testmodel.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, two_layer_wall, "two-layer-wall.ifc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIfcModel, wall_unknown_material, "wall-unknown-material.ifc")
    ->Unit(benchmark::kMillisecond);

// The storeys' plan of the reading of a test model: what the reading does once the elements are measured
// (the storeys each element stands on, the storeys' outlines, the floor voids and the floor under low roofs,
// the walls' sides), timed from the reading's last step of progress before its end to its end. Counts the
// floor the storeys lose under low roofs and to voids (m²).
void BM_LowRoofs(benchmark::State& state, const char* name) {
  QFile f(fixture(name));
  if (!f.open(QIODevice::ReadOnly)) {
    state.SkipWithError("model not found");
    return;
  }
  const QByteArray bytes = f.readAll();
  double low = 0, voids = 0;
  for (auto _ : state) {
    TIfcReadProgress progress;
    std::chrono::steady_clock::time_point planned = std::chrono::steady_clock::now();
    progress.advanced = [&](int done) {
      if (done < TIfcReadProgress::kIfcReadSteps) planned = std::chrono::steady_clock::now();
    };
    TIfcModel model;
    QString error;
    if (!ReadIfcModelFromBytes(bytes, QString::fromLatin1(name), model, error, &progress)) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - planned).count());
    low = voids = 0;
    for (const TIfcStorey& s : model.storeys) {
      low += s.lowRoofArea;
      voids += s.voidArea;
    }
    benchmark::DoNotOptimize(model.storeys.data());
  }
  state.counters["low roof m2"] = low;
  state.counters["voids m2"] = voids;
}
BENCHMARK_CAPTURE(BM_LowRoofs, IfcOpenHouse_IFC4, "IfcOpenHouse_IFC4.ifc")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LowRoofs, bricscad_roofs, "bricscad_roofs.ifc")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LowRoofs, duplex, "duplex.ifc")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LowRoofs, example, "example.ifc")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LowRoofs, renga_house, "renga_house.ifc")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LowRoofs, revit2015_ifc4_house, "revit2015_ifc4_house.ifc")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LowRoofs, revit2022_floors_in_parts, "revit2022_floors_in_parts.ifc")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LowRoofs, tested_sample_project, "tested_sample_project.ifc")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Reads bytes already in memory, as many times as the state asks, named name in the messages.
// Counts the elements measured (of a known area) and the remarks of the last reading, and the file's bytes.
void readBytes(benchmark::State& state, const QByteArray& bytes, const QString& name) {
  std::size_t measured = 0, remarks = 0;
  for (auto _ : state) {
    TIfcModel model;
    QString error;
    if (!ReadIfcModelFromBytes(bytes, name, model, error)) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
    measured = std::size_t(std::count_if(model.elements.begin(), model.elements.end(),
                                         [](const TIfcElement& e) { return e.area.known(); }));
    remarks = std::size_t(model.remarks.size());
    benchmark::DoNotOptimize(model.elements.data());
  }
  state.counters["measured"] = double(measured);
  state.counters["remarks"] = double(remarks);
  state.counters["file MB"] = double(bytes.size()) / (1 << 20);
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_ReadIfcModelFromBytes(benchmark::State& state) {
  QFile f(fixture("duplex.ifc"));
  if (!f.open(QIODevice::ReadOnly)) {
    state.SkipWithError("duplex.ifc not found");
    return;
  }
  readBytes(state, f.readAll(), QStringLiteral("duplex.ifc"));
}
BENCHMARK(BM_ReadIfcModelFromBytes)->Unit(benchmark::kMillisecond);

void readHostile(benchmark::State& state, const QByteArray& bytes) {
  readBytes(state, bytes, QStringLiteral("hostile.ifc"));
}

void BM_ReadPolyline(benchmark::State& state) {
  const int references = int(state.range(0));
  readHostile(state, ifctest::polylineOfPointReferences(references));
  state.SetItemsProcessed(state.iterations() * references);
}
BENCHMARK(BM_ReadPolyline)
    ->Arg(1 << 20)
    ->Arg(2'000'000)
    ->Arg(4'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond);

// The dictionary the texts of the reader and the import are looked up in, side by side: none (no services
// installed), the translation engine over a dictionary without any row (each text asked for is added to it,
// as when the program folder's dictionary lacks them) and the program's shipped dictionary.
enum class TDictionary { None, Empty, Shipped };

// Installs the dictionary the state's first argument names for its lifetime.
class TDictionaryInstalled {
 public:
  explicit TDictionaryInstalled(const benchmark::State& state) : FEmptyTranslater(&FEmpty, 0) {
    for (const char* field : {"ident", "CreateInfo", "txt0", "txt1", "txt2", "txt3"})
      FEmpty.addFieldDef(QLatin1String(field), TFieldType::String, kDictionaryTextSize);
    FEmpty.addFieldDef(QStringLiteral("maj"), TFieldType::DateTime);
    FEmpty.addFieldDef(QStringLiteral("isRTF"), TFieldType::Boolean);
    FEmpty.open();
    const auto dictionary = TDictionary(state.range(0));
    if (dictionary != TDictionary::None) FServices.emplace();
    if (dictionary == TDictionary::Empty) FServices->translater = &FEmptyTranslater;
    if (dictionary == TDictionary::Shipped) FServices->UseShippedDictionary();
  }

 private:
  TMemTable FEmpty;
  TTranslater FEmptyTranslater;
  std::optional<FakeTharmelServices> FServices;
};

void dictionaryArgs(benchmark::internal::Benchmark* b) {
  b->ArgName("dictionary");
  for (TDictionary d : {TDictionary::None, TDictionary::Empty, TDictionary::Shipped}) b->Arg(int(d));
}

void BM_ReadPolylineDictionary(benchmark::State& state) {
  const TDictionaryInstalled dictionary(state);
  constexpr int kReferences = 1 << 20;
  readHostile(state, ifctest::polylineOfPointReferences(kReferences));
  state.SetItemsProcessed(state.iterations() * kReferences);
}
BENCHMARK(BM_ReadPolylineDictionary)->Apply(dictionaryArgs)->Unit(benchmark::kMillisecond);

void BM_ReadSlabsSharingABody(benchmark::State& state) {
  constexpr int kLevels = 15;
  const int slabs = int(state.range(0));
  readHostile(state, ifctest::slabsSharingBranchingBody(slabs, kLevels));
  state.SetItemsProcessed(state.iterations() * slabs);
}
BENCHMARK(BM_ReadSlabsSharingABody)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ReadSlabsOnAStoreySharingABody(benchmark::State& state) {
  constexpr int kLevels = 15;
  const int slabs = int(state.range(0));
  readHostile(state, ifctest::slabsSharingBranchingBody(slabs, kLevels, true));
  state.SetItemsProcessed(state.iterations() * slabs);
}
BENCHMARK(BM_ReadSlabsOnAStoreySharingABody)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// Slabs of 2^levels unit squares on a grid (apart, or touching), each mapping the one chain: arguments
// slabs, levels, pitch (m), roof slabs (1) or floors (0).
void BM_ReadSquareGrid(benchmark::State& state) {
  const int slabs = int(state.range(0));
  readHostile(state, ifctest::slabsOfASquareGrid(slabs, int(state.range(1)), double(state.range(2)),
                                                 state.range(3) != 0));
  state.SetItemsProcessed(state.iterations() * slabs);
}
BENCHMARK(BM_ReadSquareGrid)
    ->ArgNames({"slabs", "levels", "pitch", "roofs"})
    ->Args({100, 15, 2, 1})
    ->Args({2, 16, 2, 0})
    ->Args({2, 16, 1, 0})
    ->Unit(benchmark::kMillisecond);

void BM_ReadWallWithOpenings(benchmark::State& state) {
  readHostile(state, ifctest::wallWithManyOpenings(int(state.range(0))));
}
BENCHMARK(BM_ReadWallWithOpenings)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A union of 2^levels solids cut by a bounded half-space of a boundary of many points: levels, points.
void BM_ReadBoundedCut(benchmark::State& state) {
  readHostile(state, ifctest::slabCutByAManyPointBoundary(int(state.range(0)), int(state.range(1))));
}
BENCHMARK(BM_ReadBoundedCut)->Args({15, 10'000})->Unit(benchmark::kMillisecond);

void BM_ReadFlatSolids(benchmark::State& state) {
  readHostile(state, ifctest::slabOfFlatSolids(int(state.range(0))));
}
BENCHMARK(BM_ReadFlatSolids)->Arg(200'005)->Unit(benchmark::kMillisecond);

// Slabs mapping one body of many solids through a scaling operator: slabs, solids.
void BM_ReadScaledBody(benchmark::State& state) {
  const int slabs = int(state.range(0));
  readHostile(state, ifctest::slabsMappingAScaledBody(slabs, int(state.range(1))));
  state.SetItemsProcessed(state.iterations() * slabs);
}
BENCHMARK(BM_ReadScaledBody)->Args({100, 20'000})->Unit(benchmark::kMillisecond);

// A steel frame as a steel-fabrication tool writes it (ifctest::steelFrame): members, holes at each end of
// each: I-sections and boxes, every other one coped by a half-space, each with a slot of two overlapping
// holes; the counter "volumes" is the members whose volume was measured.
void BM_ReadSteelFrame(benchmark::State& state) {
  const QByteArray bytes = ifctest::steelFrame(int(state.range(0)), int(state.range(1)));
  std::size_t volumes = 0;
  for (auto _ : state) {
    TIfcModel model;
    QString error;
    if (!ReadIfcModelFromBytes(bytes, QStringLiteral("frame.ifc"), model, error)) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
    volumes = std::size_t(std::count_if(model.elements.begin(), model.elements.end(),
                                        [](const TIfcElement& e) { return e.volume.known(); }));
    benchmark::DoNotOptimize(model.elements.data());
  }
  state.counters["volumes"] = double(volumes);
  state.counters["file MB"] = double(bytes.size()) / (1 << 20);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadSteelFrame)
    ->ArgNames({"members", "holes"})
    ->Args({100, 4})
    ->Args({500, 4})
    ->Unit(benchmark::kMillisecond);

// Resident memory in MiB from /proc/self/status ("VmRSS", "VmHWM"); 0 where there is none.
double residentMiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// Reads a file whose outlines make the polygon operations long, as readHostile does, with the peak of
// resident memory the reading adds to what the file's bytes hold (counter "peak MiB over the bytes"; Linux:
// the peak is reset before each reading, elsewhere it stays 0).
void readLongOutlines(benchmark::State& state, const QByteArray& bytes) {
  std::size_t measured = 0, remarks = 0;
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
    refs.close();
    const double base = residentMiB("VmRSS:");
    state.ResumeTiming();
    TIfcModel model;
    QString error;
    if (!ReadIfcModelFromBytes(bytes, QStringLiteral("hostile.ifc"), model, error)) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
    measured = std::size_t(std::count_if(model.elements.begin(), model.elements.end(),
                                         [](const TIfcElement& e) { return e.area.known(); }));
    remarks = std::size_t(model.remarks.size());
    state.PauseTiming();
    peak = std::max(peak, residentMiB("VmHWM:") - base);
    state.ResumeTiming();
  }
  state.counters["measured"] = double(measured);
  state.counters["remarks"] = double(remarks);
  state.counters["file KB"] = double(bytes.size()) / 1024;
  state.counters["peak MiB over the bytes"] = peak;
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

// A slab of two combs crossed, the file about as many bytes as asked for: every tooth of one crosses every
// tooth of the other, and the union of their outlines has a hole at nearly each crossing.
void BM_ReadCrossedCombs(benchmark::State& state) {
  readLongOutlines(state, ifctest::slabOfCrossedCombs(ifctest::crossedCombTeethFor(state.range(0))));
}
BENCHMARK(BM_ReadCrossedCombs)->Arg(37'000)->Arg(55'000)->Arg(109'000)->Unit(benchmark::kMillisecond);

// A wall of as many openings, in one row (their boxes apart) and in two rows staggered (each box touching
// the next one's).
void BM_ReadWallWithOpeningsMemory(benchmark::State& state) {
  readLongOutlines(state, ifctest::wallWithManyOpenings(int(state.range(0))));
}
BENCHMARK(BM_ReadWallWithOpeningsMemory)->Arg(100'000)->Unit(benchmark::kMillisecond);
void BM_ReadWallWithStaggeredOpenings(benchmark::State& state) {
  readLongOutlines(state, ifctest::wallWithStaggeredOpenings(int(state.range(0))));
}
BENCHMARK(BM_ReadWallWithStaggeredOpenings)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Reads bytes as often as the benchmark asks, setting the cancel flag after readFor each time: the time from
// then to the reader's return is the counter "stopped after ms" (the worst), and "cancelled" is 1 where every
// read reported its cancel.
void readCancelledAfter(benchmark::State& state, const QByteArray& bytes, std::chrono::milliseconds readFor) {
  double worst = 0;
  bool cancelled = true;
  for (auto _ : state) {
    TIfcReadProgress progress;
    std::chrono::steady_clock::time_point asked;
    std::thread canceller([&] {
      std::this_thread::sleep_for(readFor);
      asked = std::chrono::steady_clock::now();
      progress.cancel = true;
    });
    TIfcModel model;
    QString error;
    cancelled =
        !ReadIfcModelFromBytes(bytes, QStringLiteral("hostile.ifc"), model, error, &progress) && cancelled;
    const auto returned = std::chrono::steady_clock::now();
    canceller.join();
    worst = std::max(worst, std::chrono::duration<double, std::milli>(returned - asked).count());
  }
  state.counters["stopped after ms"] = worst;
  state.counters["cancelled"] = cancelled ? 1 : 0;
}

// How soon a reading stops once asked to while a slab's outlines are united: the crossed combs of 37 KB,
// the cancel flag set after 20 ms of reading.
void BM_CancelledUnion(benchmark::State& state) {
  readCancelledAfter(state, ifctest::slabOfCrossedCombs(ifctest::crossedCombTeethFor(37'000)),
                     std::chrono::milliseconds(20));
}
BENCHMARK(BM_CancelledUnion)->Unit(benchmark::kMillisecond)->UseRealTime();

// How soon a reading stops once asked to: the cancel flag is set after 200 ms of reading a hostile file
// (0: the polyline of 10 million references, 1: the wall of 100,000 openings, 2: the slabs of 2^16 squares
// apart).
void BM_CancelledRead(benchmark::State& state) {
  const QByteArray bytes = state.range(0) == 0   ? ifctest::polylineOfPointReferences(10'000'000)
                           : state.range(0) == 1 ? ifctest::wallWithManyOpenings(100'000)
                                                 : ifctest::slabsOfASquareGrid(2, 16, 2);
  readCancelledAfter(state, bytes, std::chrono::milliseconds(200));
}
BENCHMARK(BM_CancelledRead)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadUnreferencedPoints(benchmark::State& state) {
  readHostile(state, ifctest::unreferencedPoints(int(state.range(0))));
}
BENCHMARK(BM_ReadUnreferencedPoints)->Arg(3'000'000)->Unit(benchmark::kMillisecond);

void BM_ReadLongString(benchmark::State& state) {
  readHostile(state, ifctest::longString(int(state.range(0))));
}
BENCHMARK(BM_ReadLongString)->Arg(50'000'000)->Unit(benchmark::kMillisecond);

// Work many elements share, done once: slabs sharing a Boolean union of 2^17 operands (refused, each for
// its too many solids); slabs sharing a chain of 12 or 16 levels of mapped items (at 16, refused for their
// bytes), and of as many levels turned a quarter about x (faces measured in that turn); walls sharing one
// quantity set of 10,000 quantities.
void BM_ReadSlabsSharingAUnion(benchmark::State& state) {
  readHostile(state, ifctest::slabsSharingAUnionDag(int(state.range(0)), 17));
}
BENCHMARK(BM_ReadSlabsSharingAUnion)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ReadSlabsSharingAMappedChain(benchmark::State& state) {
  readHostile(state, ifctest::slabsSharingAMappedChain(int(state.range(0)), int(state.range(1))));
}
BENCHMARK(BM_ReadSlabsSharingAMappedChain)->Args({100, 12})->Args({100, 16})->Unit(benchmark::kMillisecond);

void BM_ReadSlabsSharingATiltedChain(benchmark::State& state) {
  readHostile(state, ifctest::slabsSharingATiltedFaceSetChain(int(state.range(0)), int(state.range(1))));
}
BENCHMARK(BM_ReadSlabsSharingATiltedChain)->Args({100, 12})->Args({100, 16})->Unit(benchmark::kMillisecond);

void BM_ReadWallsSharingAQuantitySet(benchmark::State& state) {
  readHostile(state, ifctest::wallsSharingAQuantitySet(int(state.range(0)), 10'000));
}
BENCHMARK(BM_ReadWallsSharingAQuantitySet)->Arg(10'000)->Unit(benchmark::kMillisecond);

// Spaces read and planned (each judged heated or not, the energy reference area): 100,000 spaces named a
// cellar office; 10,000 spaces sharing one property set of 10,000 temperatures; one space whose long name
// is of 20 MB.
void BM_PlanSpaces(benchmark::State& state) {
  const QByteArray bytes =
      ifctest::spacesSharingAPropertySet(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  std::size_t heated = 0;
  for (auto _ : state) {
    TIfcModel model;
    QString error;
    if (!ReadIfcModelFromBytes(bytes, QStringLiteral("spaces.ifc"), model, error)) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    heated = std::size_t(std::count_if(plan.spaces.begin(), plan.spaces.end(),
                                       [](const TIfcSpaceChoice& sp) { return sp.heating.heated; }));
    benchmark::DoNotOptimize(plan.spaces.data());
  }
  state.counters["heated"] = double(heated);
  state.counters["file MB"] = double(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_PlanSpaces)
    ->Args({100'000, 0, 0})
    ->Args({10'000, 10'000, 0})
    ->Args({1, 0, 20'000'000})
    ->Unit(benchmark::kMillisecond);

// A face set of a million triangles, refused by its weight before its points are made.
void BM_ReadIdenticalTriangles(benchmark::State& state) {
  readHostile(state, ifctest::slabOfIdenticalTriangles(int(state.range(0))));
}
BENCHMARK(BM_ReadIdenticalTriangles)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Archives of a member of blanks, refused once inflated past what the archive's size allows (the time of
// refusing them): 0, 1.5 GB announced as 100 kB; 1, 960 MB announced as they are.
void BM_ReadArchiveOfBlanks(benchmark::State& state) {
  const QByteArray model = ifctest::slabsSharingAUnionDag(1, 1);
  const QByteArray zip = state.range(0) == 0 ? ifctest::zipOfBlanks(model, 1500LL << 20, 100'000)
                                             : ifctest::zipOfBlanks(model, 960LL << 20);
  for (auto _ : state) {
    TIfcModel model;
    QString error;
    if (ReadIfcModelFromBytes(zip, QStringLiteral("hostile.ifczip"), model, error)) {
      state.SkipWithError("the archive was read");
      break;
    }
    benchmark::DoNotOptimize(error.data());
  }
}
BENCHMARK(BM_ReadArchiveOfBlanks)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// A body nested 100 levels deep between two slabs: refused alone.
void BM_ReadDeepBody(benchmark::State& state) {
  readHostile(state, ifctest::deepSlabBetweenTwo(int(state.range(0))));
}
BENCHMARK(BM_ReadDeepBody)->Arg(100)->Unit(benchmark::kMillisecond);

// Read, plan and project of one model, what the model leaves open set as the user sets it in the review;
// none, with the reader's error, where the file cannot be read.
std::unique_ptr<TOrmaProject> importWhole(const QString& file, TMaterialList& registry, QString& error) {
  TIfcModel model;
  if (!ReadIfcModel(file, model, error)) return nullptr;
  TIfcImportPlan plan = PlanIfcImport(model, &registry);
  for (TIfcElementGroup& g : plan.groups)
    if (g.situation == TIfcSituation::Unknown) g.situation = TIfcSituation::Exterior;
  if (plan.energyReferenceArea <= 0) plan.energyReferenceArea = 100;
  QStringList remarks;
  return CreateIfcProject(model, plan, &registry, remarks);
}

void BM_ImportIfcProject(benchmark::State& state) {
  const TDictionaryInstalled dictionary(state);
  QTemporaryDir custom;
  TMaterialList registry(benchsupport::ProgramDir() + "MCT", custom.path(), nullptr, nullptr);
  registry.LoadFromDirectories(nullptr);
  const QString file = fixture("duplex.ifc");
  std::size_t items = 0;
  for (auto _ : state) {
    QString error;
    const std::unique_ptr<TOrmaProject> project = importWhole(file, registry, error);
    if (!project) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
    items = std::size_t(project->ItemsCount() + project->WindowsCount());
    benchmark::DoNotOptimize(project.get());
  }
  state.counters["project elements"] = double(items);
}
BENCHMARK(BM_ImportIfcProject)->Apply(dictionaryArgs)->Unit(benchmark::kMillisecond);

// What the copy of the library an import's plan reads costs (TMaterialList::Snapshot, made on the window's
// thread before the worker starts), beside the plan of duplex.ifc it is made for (BM_PlanIfcImport, on the
// same library): the shipped library with the shipped dictionary; the counter "copy MB" is the heap the
// copy holds.
void BM_LibrarySnapshot(benchmark::State& state) {
  FakeTharmelServices services;
  services.UseShippedDictionary();
  QTemporaryDir custom;
  TMaterialList registry(benchsupport::ProgramDir() + "MCT", custom.path(), services.translater, nullptr);
  registry.LoadFromDirectories(nullptr);
  std::size_t held = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    std::unique_ptr<TMaterialList> copy = registry.Snapshot();
    held = mallinfo2().uordblks - before;
    benchmark::DoNotOptimize(copy.get());
  }
  state.counters["materials"] = double(registry.mctCount());
  state.counters["copy MB"] = double(held) / (1 << 20);
}
BENCHMARK(BM_LibrarySnapshot)->Unit(benchmark::kMillisecond);

void BM_PlanIfcImport(benchmark::State& state) {
  FakeTharmelServices services;
  services.UseShippedDictionary();
  QTemporaryDir custom;
  TMaterialList registry(benchsupport::ProgramDir() + "MCT", custom.path(), services.translater, nullptr);
  registry.LoadFromDirectories(nullptr);
  TIfcModel model;
  QString error;
  if (!ReadIfcModel(fixture("duplex.ifc"), model, error)) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    TIfcImportPlan plan = PlanIfcImport(model, &registry);
    benchmark::DoNotOptimize(plan.groups.data());
  }
}
BENCHMARK(BM_PlanIfcImport)->Unit(benchmark::kMillisecond);

// The situations of a model of squares spread wide: slabs, unit squares 0.25 thick on a grid of pitch 2 m on
// one storey, each with a room over it (arguments: squares). The situations' cost grows with the squares
// (each probe looks at the rooms near it, each build-up among the slabs of its height), never with their
// square.
void BM_ElementSituations(benchmark::State& state) {
  const int squares = int(state.range(0));
  const int side = int(std::ceil(std::sqrt(double(squares))));
  constexpr double kPitch = 2, kThick = 0.25, kRoomHeight = 2.5;
  TIfcModel model;
  model.storeys.push_back(TIfcStorey{});
  model.storeys.back().name = QStringLiteral("Ground");
  for (int k = 0; k < squares; ++k) {
    const double x = (k % side) * kPitch, y = (k / side) * kPitch;
    TIfcElement e;
    e.entity = k + 1;
    e.kind = TIfcElementKind::Slab;
    e.slabType = TIfcSlabType::Floor;
    e.storey = e.containedStorey = 0;
    e.area = {1, TIfcSource::Geometry};
    e.thickness = {kThick, TIfcSource::Geometry};
    e.baseZ = -kThick;
    e.topZ = 0;
    e.centreZ = -kThick / 2;
    e.probeCentre = TVec3{x + 0.5, y + 0.5, -kThick / 2};
    e.probeAcross = {0, 0, 1};
    e.probeThickness = kThick;
    e.probePoints.push_back({{x + 0.5, y + 0.5}});
    model.elements.push_back(std::move(e));
    TIfcSpace sp;
    sp.entity = squares + k + 1;
    sp.storey = 0;
    sp.footprint = {{{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}}};
    sp.baseZ = 0;
    sp.topZ = kRoomHeight;
    model.spaces.push_back(std::move(sp));
  }
  for (auto _ : state) {
    const std::vector<TIfcElementSituation> situations = IfcElementSituations(model);
    benchmark::DoNotOptimize(situations.data());
  }
  state.SetItemsProcessed(state.iterations() * squares);
}
BENCHMARK(BM_ElementSituations)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// The whole import of each test model, with the shipped dictionary: read, plan and project.
void BM_ImportIfcModel(benchmark::State& state, const char* name) {
  FakeTharmelServices services;
  services.UseShippedDictionary();
  QTemporaryDir custom;
  TMaterialList registry(benchsupport::ProgramDir() + "MCT", custom.path(), nullptr, nullptr);
  registry.LoadFromDirectories(nullptr);
  const QString file = fixture(name);
  for (auto _ : state) {
    QString error;
    const std::unique_ptr<TOrmaProject> project = importWhole(file, registry, error);
    if (!project) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
    benchmark::DoNotOptimize(project.get());
  }
}
BENCHMARK_CAPTURE(BM_ImportIfcModel, IfcOpenHouse_IFC4, "IfcOpenHouse_IFC4.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportIfcModel, bricscad_roofs, "bricscad_roofs.ifc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportIfcModel, duplex, "duplex.ifc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportIfcModel, example, "example.ifc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportIfcModel, renga_house, "renga_house.ifc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportIfcModel, revit2022_floors_in_parts, "revit2022_floors_in_parts.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportIfcModel, tested_sample_project, "tested_sample_project.ifc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportIfcModel, two_layer_wall, "two-layer-wall.ifc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportIfcModel, wall_unknown_material, "wall-unknown-material.ifc")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarks<QCoreApplication>(argc, argv);
}
