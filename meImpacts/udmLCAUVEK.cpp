// The look-up of TdmLCA in its table of cement and concrete constituents.

#include "udmLCA.h"

bool TdmLCA::GetUVEKData(const QString& guid, TLCAUVEKData& data) {
  std::lock_guard<std::recursive_mutex> lock(lcaMutex());
  const int g = mtUVEK.fieldIndex(QStringLiteral("guid"));
  if (g < 0 || guid.isEmpty()) return false;
  for (int row = 0; row < mtUVEK.totalRecordCount(); ++row) {
    if (mtUVEK.rawValue(row, g).toString().compare(guid, Qt::CaseInsensitive) != 0) continue;
    const auto text = [&](const char* column) {
      return mtUVEK.rawValue(row, QLatin1String(column)).toString();
    };
    const auto number = [&](const char* column) {
      return mtUVEK.rawValue(row, QLatin1String(column)).toDouble();
    };
    data.name = text("name");
    data.unit = text("unit");
    data.CEDtot = number("CEDtot");
    data.CEDnre = number("CEDnre");
    data.CEDre = number("CEDre");
    data.GWP = number("GWP");
    data.UBP = number("UBP");
    return true;
  }
  return false;
}
