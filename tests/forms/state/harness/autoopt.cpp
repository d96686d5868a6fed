// The window settings file: any bytes read or are refused with a reason; a store that read them writes a
// file that reads back to the same keys and values.
#include "FuzzSupport.h"
#include "uAutoOptStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  TAutoOptStore store;
  if (!store.loadFromBytes(fuzzsupport::Bytes(data, size))) {
    if (store.loadError().isEmpty()) fuzzsupport::Fail("a refused file without a reason");
    return 0;
  }
  TAutoOptStore again;
  if (!again.loadFromBytes(store.saveToBytes())) fuzzsupport::Fail("a written file does not read back");
  if (again.keys() != store.keys()) fuzzsupport::Fail("keys changed through the file");
  for (const QString& key : store.keys())
    if (again.readString(key) != store.readString(key)) fuzzsupport::Fail("a value changed through the file");
  return 0;
}
