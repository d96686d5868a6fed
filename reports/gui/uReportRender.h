#pragma once

// Drawing of prepared reports: one page onto any QPainter (preview images, printer, PDF), the export of a
// whole report to a PDF file, and printing.

#include <QImage>
#include <QString>

#include "uReportEngine.h"

class QPainter;
class QPrinter;

// Draws a page with its top left corner at the painter's origin, at dotsPerMm device dots per millimetre.
void RenderReportPage(QPainter& painter, const TReportPreparedPage& page, double dotsPerMm);

// The page as an image at the given resolution (dots per inch), on white.
QImage RenderReportPageImage(const TReportPreparedPage& page, double dpi);

// A picture item as one image at the given resolution: its fixed image with its drawing over it, on a
// transparent ground, without the item's fill and frame.
QImage ReportPictureImage(const TReportItem& item, double dpi);

// Writes every page to a PDF file (each page at its own size). The file is written beside the target and
// replaces it only when complete; on failure the old file stays and error says why.
bool ExportReportToPdf(const TPreparedReport& report, const QString& fileName, QString& error);

// Prints the pages fromPage..toPage (1-based; 0 for the whole report) on the printer.
bool PrintReport(const TPreparedReport& report, QPrinter& printer, int fromPage = 0, int toPage = 0);
