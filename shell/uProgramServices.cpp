/*
 * Stateless helpers around the data module. A help request runs from OpenHelpChapter through
 * doCallHelp to HelpChapterFile, which turns the chapter into a path; OpenHelpChapter alone
 * reports a failure to the user.
 */
#include "uProgramServices.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QPainter>

#include "uHelpOpener.h"
#include "uOrmaProjectFile.h"
#include "uProgramLogo.h"
#include "udmTharmel.h"

namespace udmTharmel {

QString ApplicationVersion() {
  return ProjectProgramVersion();
}

QString ApplicationShortVersion() {
  return ApplicationVersion();
}

void GetLogo(QImage& image) {
  image = QImage(kLogoSize, kLogoSize, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, so the fill must precede the painting; the white
  // stays visible around the rounded corners.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintProgramLogo(painter, QRectF(0, 0, kLogoSize, kLogoSize));
}

TMainFrmOptionSet GetMainFrmOptions(const TdmTharmel& data) {
  TMainFrmOptionSet options;
  // The cast gives null without a main window, and the options then stay empty.
  const auto* window = dynamic_cast<const QObject*>(data.mainWindow());
  const QAction* mm = window ? window->findChild<QAction*>(kThicknessMMAction) : nullptr;
  if (mm && mm->isChecked()) options.include(optThicknessMM);
  return options;
}

QString HelpChapterFileName(THelpChapter chapter) {
  // Indexed by THelpChapter: a new chapter needs its name at the same position and a higher
  // kHelpChapterCount.
  static const char* const names[kHelpChapterCount] = {
      "index.html",        "project.html", "elements.html", "construction-editor.html",
      "building-lca.html", "reports.html", "options.html"};
  const int n = static_cast<int>(chapter);
  return QString::fromLatin1(names[n >= 0 && n < kHelpChapterCount ? n : 0]);
}

QString HelpChapterFile(TdmTharmel& data, THelpChapter chapter) {
  const QString contents = data.HelpFileName();
  if (chapter == THelpChapter::contents) return contents;
  // With the contents at help/fr/index.html, the reports chapter becomes help/fr/reports.html.
  const QString file = QFileInfo(contents).dir().filePath(HelpChapterFileName(chapter));
  return QFileInfo(file).isFile() ? file : contents;
}

bool doCallHelp(TdmTharmel& data, int command, qintptr helpData, bool& callHelp) {
  callHelp = false;
  // The range is tested before the cast: helpData 7 or -1 leads to the contents page.
  const bool chapterGiven = command == kHelpContext && helpData >= 0 && helpData < kHelpChapterCount;
  const auto chapter = chapterGiven ? static_cast<THelpChapter>(helpData) : THelpChapter::contents;
  return OpenHelpTarget(HelpChapterFile(data, chapter));
}

bool OpenHelpChapter(TdmTharmel& data, THelpChapter chapter) {
  bool callHelp = true;
  if (doCallHelp(data, kHelpContext, static_cast<qintptr>(chapter), callHelp)) return true;
  // The path is worked out again so that the message names the file that was tried.
  data.ShowHelpNotOpened(HelpChapterFile(data, chapter));
  return false;
}

void Trace(const QString& s1, const QString& s2) {
  (void)s1;
  (void)s2;
}

bool TraceIsOn() {
  return false;
}

void viewtrace() {}

void ReadyForTraceDisplay() {}

}  // namespace udmTharmel
