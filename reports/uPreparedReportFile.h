#pragma once

// Prepared reports kept in a file of the program's own (".vrep"): the pages as laid out, to be opened again
// in the preview, printed or exported later without the project they were made from.
//
// The file is UTF-8 XML: a root "vitrelReport" with its format number, one "page" per page (template page
// name, paper size and margins in millimetres) and one "item" per drawn thing (kind, object name, rectangle,
// font, colours, alignment, frame, the text as element text). Pictures are kept as PNG images (base64): a
// picture drawn at print time (charts, construction drawings) is written as the image it holds, so the
// writer of reports/gui (SavePreparedReport, uReportExport.h) turns drawings into images first. The reader
// refuses a file of a newer format, a damaged or a foreign file whole, with an error in the program's words.
//
//   TPreparedReport opened;
//   QString error;
//   if (!LoadPreparedReport(fileName, opened, error)) -> show error

#include <QByteArray>
#include <QString>

#include "uReportEngine.h"

// The format number written; files of formats 1 up to it are read.
constexpr int ReportFileFormat = 1;
// Files larger than this are refused before being read (bytes).
constexpr qint64 ReportFileMaxBytes = 256LL * 1024 * 1024;
// The file name extension of prepared reports (without its dot).
inline constexpr char ReportFileSuffix[] = "vrep";

// An image as the bytes of a PNG file.
QByteArray ReportPngBytes(const QImage& image);

// The file's bytes of a report (pictures by their images only).
QByteArray PreparedReportBytes(const TPreparedReport& report);
// Reads a report from a file's bytes. False, report emptied, with the reason in error when the bytes are
// not a report of a known format or a value in it is out of its range.
bool ReadPreparedReport(const QByteArray& bytes, TPreparedReport& report, QString& error);
// Reads a report from the file. False, report emptied, with the reason (naming the file) in error.
bool LoadPreparedReport(const QString& fileName, TPreparedReport& report, QString& error);
