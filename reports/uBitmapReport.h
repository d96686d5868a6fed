#pragma once

// The picture report (frBitmapReport): one A4 page that prints a picture, in practice a snapshot of a part of
// a window, under the header every report of the program has (program mark, printing date, program and
// version, owner, project file, project) and a title and subtitle.
//
// The picture object is as wide as the page's text area. A picture no wider than the object in screen pixels
// prints at its own size, centred; a wider one is resampled to a finer grid for the printer and prints at the
// object's width. A picture taller than the room left on the page is scaled down to fit it.

#include <QImage>
#include <QString>

#include <memory>

#include "uReportEngine.h"

// What the picture report prints besides the picture (the fields of its record dfBitmap).
struct TBitmapReportTexts {
  QString applicationNameVersion;  // "ApplicationNameVersion"
  QString applicationOwner;        // "ApplicationOwner"
  QString projectFileName;         // "projectfilename"
  QString projectName;             // "ProjectName": the company of the project's address block
  QString title;                   // "Title"
  QString subtitle;                // "subtitle"
};

// Screen pixels per inch: the size of a picture in pixels is its size on paper at this resolution.
constexpr double BitmapReportPixelsPerInch = 96.0;
// A picture wider than the picture object is resampled to this many times the object's width in pixels.
constexpr double BitmapReportOversampling = 1.7;

// The picture as the report stores it: unchanged when it is at most maxWidth pixels wide; otherwise resampled
// (ResampleWindowedSinc) to round(oversampling × maxWidth) by round(oversampling × H) pixels, with H =
// maxWidth × height / width in integers and an exact half rounded to the even neighbour. A null image stays
// null.
QImage BitmapReportPicture(const QImage& bitmap, int maxWidth);
// The image resampled to width × height pixels (ARGB, premultiplied) with a windowed-sinc kernel of radius 3
// under a Hamming window, one direction after the other; when shrinking, the kernel widens by the ratio.
// Each output pixel's weights add up to 1; pixels beyond the edges repeat the edge pixel.
QImage ResampleWindowedSinc(const QImage& image, int width, int height);

class TOrmaProject;

// The report texts of the program and the project (none: empty project name) in the active language; the
// file name is the data module's current project file.
TBitmapReportTexts CurrentBitmapReportTexts(const TOrmaProject* project, const QString& title,
                                            const QString& subtitle);

class TBitmapReport {
 public:
  TBitmapReport();
  ~TBitmapReport();
  TBitmapReport(const TBitmapReport&) = delete;
  TBitmapReport& operator=(const TBitmapReport&) = delete;

  // The width of the picture object in screen pixels (its width in millimetres at BitmapReportPixelsPerInch,
  // truncated).
  int pictureWidthPixels() const;
  // Lays the report of the picture out (translated into the active language, named after the title).
  TPreparedReport Prepare(const QImage& bitmap, const TBitmapReportTexts& texts);
  // Lays the report of the last picture out again on the paper and margins of a page setup: the picture
  // fitted to the room left on the page.
  TPreparedReport PrepareAgain(const TReportPageSetup& setup);
  TReport& report() { return *FReport; }

 private:
  // Sizes the picture object and its frame to the picture and the height between the margins.
  void placePicture(double bodyHeight);

  std::unique_ptr<TReport> FReport;
  TReportOneRowSource* FRecord = nullptr;
  TReportObject* FPicture = nullptr;
  double FPictureTop = 0;  // mm, in the title band
  QSize FBitmapSize;       // pixels, of the picture given
};
