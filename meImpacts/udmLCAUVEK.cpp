// The look-up of TdmLCA in its table of cement and concrete constituents.

#include "udmLCA.h"

// Scans the table row by row and fills data from the first row whose guid matches, ignoring case.
// On a false return (no guid column, empty guid, no match) data keeps what the caller had in it.
bool TdmLCA::GetUVEKData(const QString& guid, TLCAUVEKData& data) {
  std::lock_guard<std::recursive_mutex> lock(lcaMutex());
  const int g = mtUVEK.fieldIndex(QStringLiteral("guid"));
  if (g < 0 || guid.isEmpty()) return false;
  for (int row = 0; row < mtUVEK.totalRecordCount(); ++row) {
    if (mtUVEK.rawValue(row, g).toString().compare(guid, Qt::CaseInsensitive) != 0) continue;
    // text and number capture row by reference, so they read the matched row; a cell that does not
    // convert to a number gives 0.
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

QString TdmLCA::GetUVEKCementDataSet(const QString& cementID) {
  std::lock_guard<std::recursive_mutex> lock(lcaMutex());
  const int c = mtUVEK.fieldIndex(QStringLiteral("cementID"));
  const int g = mtUVEK.fieldIndex(QStringLiteral("guid"));
  // No cement type names no cement: the rows of the other constituents have an empty cementID too.
  if (c < 0 || g < 0 || cementID.isEmpty()) return QString();
  // The comparison is exact, case included, unlike the guid look-up above; if several rows carry
  // the same cementID, the first one wins.
  for (int row = 0; row < mtUVEK.totalRecordCount(); ++row)
    if (mtUVEK.rawValue(row, c).toString() == cementID) return mtUVEK.rawValue(row, g).toString();
  return QString();
}

// Lists the IDs in table order, duplicates included. Blank ones are skipped, but the others are
// returned untrimmed, so that they still match in GetUVEKCementDataSet, which compares the exact
// text.
QStringList TdmLCA::GetUVEKCementIDs() {
  std::lock_guard<std::recursive_mutex> lock(lcaMutex());
  QStringList ids;
  const int c = mtUVEK.fieldIndex(QStringLiteral("cementID"));
  if (c < 0) return ids;
  for (int row = 0; row < mtUVEK.totalRecordCount(); ++row) {
    const QString id = mtUVEK.rawValue(row, c).toString();
    if (!id.trimmed().isEmpty()) ids << id;
  }
  return ids;
}
