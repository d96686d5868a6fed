#pragma once

// The element LCA report (frLCAOrma): the life-cycle impacts of one construction element from its element
// document ("LCAreportElement", uLCAReport.h): a header with the element, its type, adjacency, lifespan and
// project type and its impacts per m² and year with the reference data and with the manufacturer and user
// data, then for each section its layers with thickness, density, the four impacts in both columns,
// lifespan, structure and, for renovations, whether the layer is renovated.
//
// The report copies texts of the document; it computes nothing. A root attribute the document lacks shows
// "undefined", a section or layer attribute "unknown". The document writes the work type ("worktype") and
// the reference name of a layer ("nameKBOB"); the report reads them where the older names ("renovation",
// "name") are missing, so the renovated column shows for renovations and the layers keep their reference
// names.
//
//   TElementLCAReport rpt;
//   if (!rpt.Fill(xml, error)) -> show error
//   ShowReport(rpt.report(), parent);  // reports/gui

#include <QString>

#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "uReportEngine.h"

// The attribute of that name of the node, the name compared ignoring case; missing when it has none.
QString ReportAttributeText(pugi::xml_node node, const QString& name, const QString& missing);

// The root attributes the report shows as variables of the same names.
extern const char* const ElementReportRootAttributes[16];

class TElementLCAReport {
 public:
  TElementLCAReport();
  ~TElementLCAReport();
  TElementLCAReport(const TElementLCAReport&) = delete;
  TElementLCAReport& operator=(const TElementLCAReport&) = delete;

  // Reads the element document into the report's variables and datasets. False with the reason in error
  // when it does not read or is not an element document; the report must then not be prepared.
  bool Fill(const QString& xmlString, QString& error);
  TReport& report() { return *FReport; }

 private:
  void build();
  pugi::xml_node layer(int row) const;
  int layerCount() const;

  pugi::xml_document FXML;
  std::vector<pugi::xml_node> FSections;
  std::unique_ptr<TReport> FReport;
  TReportRowSource* FiSecOrma = nullptr;  // dfLCAOrmaSections
};
