// Small IFC files of IfcTestFiles.h read in a test, and what a test looks up in the model read.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "IfcTestFiles.h"
#include "uIfcModel.h"

namespace ifctest {

// The IFC4 file in metres holding data, read; a reading that fails is a failure of the test.
inline TIfcModel readIfc4(const QByteArray& data) {
  TIfcModel m;
  QString error;
  EXPECT_TRUE(ReadIfcModelFromBytes(ifcFile("IFC4", kMetre, data), QStringLiteral("t.ifc"), m, error))
      << error.toStdString();
  return m;
}

// The element of that entity number (a failure of the test, and an empty element, where none is).
inline const TIfcElement& elementOf(const TIfcModel& m, int entity) {
  for (const TIfcElement& e : m.elements)
    if (e.entity == entity) return e;
  static const TIfcElement none;
  ADD_FAILURE() << "no element #" << entity;
  return none;
}

// The model's remarks, one a line.
inline QString allRemarks(const TIfcModel& m) {
  return m.remarks.join(QLatin1Char('\n'));
}

}  // namespace ifctest
