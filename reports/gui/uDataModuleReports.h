#pragma once

// The report windows the central data module offers besides the print command: the LCA report of one
// construction element of the current project, the resellers sheet of a window producer and the
// window-model spreadsheet of the current project. They belong to the report layer, above the data module,
// so they take it as their first argument. Each answers false with the reason in error, in the program's
// words, when it shows or writes nothing.

#include <QString>

#include "uLCATypes.h"

class QWidget;
class TdmTharmel;

// The element's document over lifespan years for the work type, with the project's norm and calculation
// options in the active language, shown in the element LCA report on a report module made for the one
// report. False without project, or when the element cannot be computed or described.
bool GetLCAElementReportXML(TdmTharmel& data, const TLCAElement& element, int lifespan, TLCAWorkType workType,
                            QWidget* parent, QString& error);

// The sheet of the window producer with that identifier and its resellers, in the active language. False
// when the window-product database does not hold the producer.
bool ShowWinDBResellers(TdmTharmel& data, const QString& idProducer, QWidget* parent, QString& error);

// The current project's window models of the window-product database written to a new spreadsheet at
// fileName (replaced only once complete). False without project or when the file cannot be written.
bool ExportForWinDB(TdmTharmel& data, const QString& fileName, QString& error);
