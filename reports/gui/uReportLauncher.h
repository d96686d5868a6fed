#pragma once

// The report windows of the print command for the central data module: the report selection dialog, the
// building LCA report with the program's report module, the building-physics report (the construction report
// of the records the print command put into the construction report module), and the picture report.

#include "udmTharmel.h"

class TProgramReportLauncher : public TReportLauncher {
 public:
  bool SelectReportOptions(QWidget* parent) override;
  bool ShowBuildingLCAReport(TOrmaProject& project, QWidget* parent, QString& error) override;
  bool ShowBuildingPhysicsReport(TOrmaProject& project, TReportChecks checks, QWidget* parent,
                                 QString& error) override;
  bool ShowBitmapReport(TOrmaProject& project, const QImage& bitmap, const QString& title,
                        const QString& subtitle, QWidget* parent, QString& error) override;
};
