#pragma once

// Writing a prepared report to the program's own file (uPreparedReportFile.h), and the exports besides PDF
// (uReportRender.h): each page as a PNG image, the texts as plain text, the pages as one HTML document. Each
// file is written beside its target and replaces it only when complete; on failure error says, in the
// program's words, which file could not be written.

#include <QString>
#include <QStringList>

#include "uReportEngine.h"

// The resolution of exported page images (dots per inch).
constexpr double ReportImageExportDpi = 150.0;
// The resolution pictures drawn at print time are kept at in a prepared report's file (dots per inch).
constexpr double ReportFilePictureDpi = 300.0;

// Writes the report (at least one page) to the program's own file, its drawn pictures as images.
bool SavePreparedReport(const TPreparedReport& report, const QString& fileName, QString& error);

// The files the page images go to: the chosen name for a report of one page, else the name with "-1",
// "-2", … before its extension.
QStringList ReportImageFileNames(const QString& fileName, int pageCount);
// Writes every page as a PNG image to ReportImageFileNames.
bool ExportReportToImages(const TPreparedReport& report, const QString& fileName, QString& error);

// The texts of the report, page by page (pages parted by a form feed), line by line from the top: the texts
// whose tops lie within a line's height of each other form a line, left to right, parted by tabs. The lines
// between two lines of one text (titles) form a table: each text goes into the column it stands in, one tab
// per cell, empty cells included, so that the columns line up in a spreadsheet.
QString ReportPlainText(const TPreparedReport& report);
bool ExportReportToText(const TPreparedReport& report, const QString& fileName, QString& error);

// One HTML document (UTF-8) holding every page at its size, each thing at its place in millimetres; pictures
// are embedded as PNG images. Texts are written escaped; rich texts keep bold, italic, underline, sub- and
// superscript and line breaks and nothing else.
QString ReportHtml(const TPreparedReport& report);
bool ExportReportToHtml(const TPreparedReport& report, const QString& fileName, QString& error);
