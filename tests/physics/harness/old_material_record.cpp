// Old material record reader: the input's first line is the block's identifier, the other lines its
// "name=value" lines. The reader either reads a record with a GUID identifier and a colour and fill of
// their tables, or refuses the block with a reason (ProjectMaterialsFuzz.h).
#include <QTextStream>

#include "../ProjectMaterialsFuzz.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  QString text = QString::fromUtf8(fuzzsupport::Bytes(data, size));
  QTextStream in(&text);
  const QString id = in.readLine();
  QStringList block;
  QString line;
  while (in.readLineInto(&line)) block.append(line);
  const std::string broken = projectmaterialsfuzz::CheckOldRecord(id, block);
  if (!broken.empty()) fuzzsupport::Fail(broken.c_str());
  return 0;
}
