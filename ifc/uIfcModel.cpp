// ifc/uIfcModel.cpp — the building model read from an IFC file.
#include "uIfcModel.h"

#include <QByteArray>

bool ReadIfcModel(const QString& fileName, TIfcModel& model, QString& error) {
  model = TIfcModel();
  error = QStringLiteral("Cannot read %1: IFC files are not read yet.").arg(fileName);
  return false;
}

bool ReadIfcModelFromBytes(const QByteArray&, const QString& fileName, TIfcModel& model, QString& error) {
  return ReadIfcModel(fileName, model, error);
}
