// Load speed of the memory-table CSV reader on a reference table of 50,000 rows (the layout of the LCA
// data-set tables: 24 columns of text, integers, Booleans and reals, ANSI text with "m²"), compared with a
// plain split of the same text into lines and cells. Rows per second are reported as items/s; the reader
// should stay within 3x of the plain split.
#include "uMemTableCsv.h"

#include <QStringDecoder>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 50000;

void declare(TMemTable& t) {
  t.addFieldDef("uqid", TFieldType::String, 50);
  t.addFieldDef("ref", TFieldType::Integer);
  t.addFieldDef("coffrage", TFieldType::String, 1);
  t.addFieldDef("eval", TFieldType::Boolean);
  t.addFieldDef("hide", TFieldType::String, 1);
  t.addFieldDef("type", TFieldType::String, 20);
  t.addFieldDef("category", TFieldType::String, 20);
  t.addFieldDef("lifespan", TFieldType::Integer);
  t.addFieldDef("density", TFieldType::Float);
  t.addFieldDef("areaDensity", TFieldType::Float);
  t.addFieldDef("assloss", TFieldType::Float);
  for (const char* f :
       {"name_fr", "name_eng", "name_de", "name_it", "desc_fr", "desc_eng", "desc_de", "desc_it"})
    t.addFieldDef(f, TFieldType::String, 255);
  for (const char* f : {"UBP", "GWP", "PE_NRE", "PE_RE", "KBOB_ID"})
    t.addFieldDef(f, QByteArray(f) == "KBOB_ID" ? TFieldType::String : TFieldType::Float, 20);
}

// Sample data made up for the benchmark.
const QByteArray& sampleFile() {
  static const QByteArray bytes = [] {
    TMemTable t;
    declare(t);
    t.open();
    t.disableControls();
    for (int i = 0; i < kRows; ++i) {
      t.appendRecord({QStringLiteral("{%1-0000-4000-8000-00000000%2}")
                          .arg(i, 8, 16, QLatin1Char('0'))
                          .arg(i % 10000, 4, 10, QLatin1Char('0')),
                      i % 7,
                      i % 3 == 0 ? "1" : "",
                      i % 2 == 0,
                      "",
                      "materials",
                      QString::number(i % 40),
                      30 + i % 50,
                      2400.5 + i,
                      12.25 * (i % 9),
                      0.05,
                      QStringLiteral("Béton armé %1 m²").arg(i),
                      QStringLiteral("Reinforced concrete %1").arg(i),
                      QStringLiteral("Stahlbeton %1").arg(i),
                      QStringLiteral("Calcestruzzo armato %1").arg(i),
                      QStringLiteral("Dalle, 25%; coulée sur place"),
                      "",
                      "",
                      "",
                      1234.5678 * (i % 13),
                      0.123456 * i,
                      1.5e-3 * i,
                      42,
                      QStringLiteral("01.%1").arg(i)});
    }
    t.enableControls();
    return TMemTableCsv::saveToBytes(t, csvRefTableFormat());
  }();
  return bytes;
}

void BM_LoadRefTable(benchmark::State& state) {
  const QByteArray& bytes = sampleFile();
  TMemTable t;
  declare(t);
  for (auto _ : state) {
    TMemTableCsv::loadFromBytes(t, bytes, csvRefTableFormat());
    benchmark::DoNotOptimize(t.recordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_LoadRefTable)->Unit(benchmark::kMillisecond);

// The floor: decode the same bytes and cut them into lines and cells, keeping every cell as a text.
void BM_PlainLineSplit(benchmark::State& state) {
  const QByteArray& bytes = sampleFile();
  for (auto _ : state) {
    QStringDecoder dec("windows-1252");
    const QString text = dec(bytes);
    std::vector<QStringList> rows;
    rows.reserve(kRows + 1);
    for (QStringView line : QStringView(text).split(u"\r\n", Qt::SkipEmptyParts)) {
      QStringList cells;
      for (QStringView cell : line.split(u';')) cells.append(cell.toString());
      rows.push_back(std::move(cells));
    }
    benchmark::DoNotOptimize(rows.size());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_PlainLineSplit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
