#pragma once

// Shared pieces of the LCA results document tests: the shipped reference data registered as the program's
// module, validation of a document against reports/schema/LCAreport.xsd by xmllint (a parser independent of
// the one that wrote it), reading a document back, and builders of small elements.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <cmath>
#include <pugixml.hpp>

#include "../meImpacts/test_material_lca_support.h"
#include "TestPaths.h"
#include "uHelpers.h"
#include "uHelpersXml.h"
#include "uLCATypes.h"
#include "udmLCA.h"

namespace lcareporttest {

constexpr const char* kBrick = "{958BA083-03C8-4336-BFC5-0DB5B6BC1B43}";
constexpr const char* kStoneWool = "{A3BBA042-97AF-4B5C-AF00-E049CEF1A557}";

inline QString schemaPath() {
  return QDir::cleanPath(testsupport::fixturesDir() + "/../../reports/schema/LCAreport.xsd");
}

// xmllint's verdict on the document: empty when it validates, else what xmllint said.
inline QString schemaErrors(const QString& xml) {
  QTemporaryDir dir;
  const QString file = dir.filePath("document.xml");
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly)) return "cannot write " + file;
  f.write(xml.toUtf8());
  f.close();
  QProcess p;
  p.start("xmllint", {"--noout", "--schema", schemaPath(), file});
  if (!p.waitForFinished(60000)) return "xmllint did not run (install libxml2-utils): " + p.errorString();
  if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
  return QString::fromUtf8(p.readAllStandardError());
}

#define EXPECT_VALID_DOCUMENT(xml) EXPECT_EQ(lcareporttest::schemaErrors(xml).toStdString(), "")

inline pugi::xml_node parse(pugi::xml_document& doc, const QString& xml) {
  QString error;
  EXPECT_TRUE(XMLLoadDocument(doc, xml.toUtf8(), &error)) << error.toStdString();
  return doc.document_element();
}

inline QString attr(pugi::xml_node n, const QString& name) {
  return XMLReadAttrString(n, name, "<absent>");
}

// The number of a document value.
inline double num(const QString& text) {
  long double v = 0;
  EXPECT_TRUE(TryStrToFloatDot(text, v)) << text.toStdString();
  return double(v);
}

// A document impact equals the expected value within the rounding to the indicator's decimals (of the
// mantissa in the scientific form).
inline void expectImpact(const QString& text, double expected, int digits) {
  const double tolerance = 0.5 * std::pow(10.0, -digits) * std::max(1.0, std::abs(expected)) + 1e-12;
  EXPECT_NEAR(num(text), expected, tolerance) << text.toStdString();
}

inline TLCAMaterial layer(const QString& name, const char* guid, double thickness, double density) {
  TLCAMaterial m;
  InitLCAMaterial(m);
  m.input.name = name;
  m.input.guid = QUuid::fromString(QLatin1String(guid));
  m.input.thickness = thickness;
  m.input.density = density;
  m.input.structure = structBearing;
  m.input.renovated = true;  // built new (an existing layer counts nothing)
  return m;
}

inline TLCAElement element(const QString& name, TLCAElementType typ, double area,
                           QList<QList<TLCAMaterial>> sections, QList<double> shares = {1}) {
  TLCAElement e;
  InitLCAElement(e);
  e.input.name = name;
  e.input.typ = typ;
  e.input.area = area;
  e.input.parentZoneCateg = 1;
  for (qsizetype s = 0; s < sections.size(); ++s) {
    TLCASection sec;
    InitLCASection(sec);
    sec.input.areaPercent = shares.value(s, 1);
    sec.materials = sections[s];
    for (qsizetype i = 0; i < sec.materials.size(); ++i) sec.materials[i].input.position = int(i);
    e.sections.append(sec);
  }
  return e;
}

inline TLCACalcOptions options2023() {
  TLCACalcOptions o;
  o.calcVersion = verMECO2023;
  o.dataVersion = datKBOB2022v7;
  o.threshold = limMinergieEco;
  o.nbReplType = nrFrac;
  o.year = 60;
  return o;
}

// The shipped KBOB 2022 data connected for Minergie-ECO 2023, registered while the fixture lives.
class ShippedData : public ::testing::Test {
 protected:
  void SetUp() override {
    lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
    ASSERT_NE(lca, nullptr);
    use = std::make_unique<lcatest::TUseModule>(lca);
  }
  void TearDown() override { use.reset(); }
  QString ind(TIndPos k) const { return lca->GetIndicatorName(k); }
  int digits(TIndPos k) const { return lca->GetIndicatorDigits(k); }

  TdmLCA* lca = nullptr;
  std::unique_ptr<lcatest::TUseModule> use;
};

}  // namespace lcareporttest
