// Value streams of the materials database: the first byte picks the record class, the rest is the stream.
// A stream reads or raises EMatDBReadError, never reads past its end, and what it read writes a stream that
// reads back to the same stream.
#include <memory>

#include "FuzzSupport.h"
#include "MatDBHarnessClasses.h"
#include "uMatDBStream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const TOMatDBClass& cls = matdbharness::ClassOf(data[0]);
  const QByteArray bytes = fuzzsupport::Bytes(data + 1, size - 1);
  TMatDBReader reader(bytes);
  const std::unique_ptr<TOMatDBBase> record = cls.Create();
  try {
    record->BinaryRead(reader);
  } catch (const EMatDBReadError&) {
    return 0;
  }
  FUZZ_CHECK(reader.Position() <= bytes.size());
  TMatDBWriter once;
  record->BinaryWrite(once);
  TMatDBReader again(once.Data());
  const std::unique_ptr<TOMatDBBase> copy = cls.Create();
  copy->BinaryRead(again);
  TMatDBWriter twice;
  copy->BinaryWrite(twice);
  FUZZ_CHECK(twice.Data() == once.Data());
  return 0;
}
