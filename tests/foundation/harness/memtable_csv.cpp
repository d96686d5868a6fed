// Memory-table CSV files: the first byte picks the file format, the rest is the file. A file loads whole or
// not at all (EMemTableCsvError, table unchanged), and a loaded table saves and loads back to the same text.
#include <exception>
#include <iterator>

#include "FuzzSupport.h"
#include "uMemTableCsv.h"

namespace {

void Declare(TMemTable& t) {
  t.addFieldDef("ident", TFieldType::String, 80);
  t.addFieldDef("n", TFieldType::Integer);
  t.addFieldDef("x", TFieldType::Float);
  t.addFieldDef("b", TFieldType::Boolean);
  t.addFieldDef("when", TFieldType::DateTime);
  t.addFieldDef("memo", TFieldType::Memo);
  t.addFieldDef("raw", TFieldType::Blob);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const TMemTableCsvFormat formats[] = {csvDicoFormat(),    csvRefTableFormat(),  csvGlazingFormat(),
                                        csvAdvertsFormat(), csvTransportFormat(), csvDefaultFormat()};
  const TMemTableCsvFormat& format = formats[data[0] % std::size(formats)];
  const QByteArray text = fuzzsupport::Bytes(data + 1, size - 1);
  TMemTable t;
  if (!format.loadDefinitions) Declare(t);
  t.open();
  if (t.fieldCount() > 0) t.appendRecord({"before"});
  const int rowsBefore = t.recordCount();
  try {
    TMemTableCsv::loadFromBytes(t, text, format, "fuzz");
  } catch (const EMemTableCsvError& e) {
    FUZZ_CHECK(e.message().contains("not loaded completely"));
    FUZZ_CHECK(t.recordCount() == rowsBefore);
    return 0;
  }
  const QByteArray once = TMemTableCsv::saveToBytes(t, format);
  TMemTable u;
  if (!format.loadDefinitions) u.copyStructureFrom(t);
  TMemTableCsv::loadFromBytes(u, once, format, "again");
  FUZZ_CHECK(TMemTableCsv::saveToBytes(u, format) == once);
  return 0;
}
