#pragma once

// The report datasets over the cursors of the construction report's records (TMatModels, uReportModels.h),
// shared by the construction report and the summary of the constructions.

#include "uReportEngine.h"

class TMatModels;

struct TMatModelsSources {
  TReportDataSource* walls = nullptr;      // "dfModelsWall": the records
  TReportDataSource* sections = nullptr;   // "dfModelsSections": the sections of the current record
  TReportDataSource* layers = nullptr;     // "dfModelsLayers": the layers of the current section
  TReportDataSource* layersLCA = nullptr;  // "dfModelsLayersLCA": its LCA materials
  TReportDataSource* glaser = nullptr;     // "dfModelsGlaser": its Glaser rows
};

// Adds the five datasets over the records (not owned) to the report.
TMatModelsSources AddMatModelsSources(TReport& report, TMatModels* models);
