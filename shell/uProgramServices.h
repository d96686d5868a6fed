#pragma once

// Services of the central data module that read nothing of its libraries: the running program's version,
// the program logo as a picture, the main window's display options, the program's help handler and the
// tracing hooks. They are routines beside TdmTharmel, so that the module's header, which nearly every unit
// includes, stays as it is.

#include <QImage>
#include <QString>

#include "uBaseDatatypes.h"

class TdmTharmel;

namespace udmTharmel {

// The running executable's version as "major.minor (build n)"; empty when it cannot be read. The short
// version is the same text.
QString ApplicationVersion();
QString ApplicationShortVersion();

// The program logo as a picture of kLogoSize × kLogoSize pixels on white.
constexpr int kLogoSize = 128;
void GetLogo(QImage& image);

// Display options of the main window that other parts read: optThicknessMM, layer thicknesses are shown in
// millimetres (its check item "meOptionsLayersThicknessMM").
enum TMainFrmOption : quint8 { optThicknessMM };
using TMainFrmOptionSet = TEnumSet<TMainFrmOption, quint8>;
inline const QString kThicknessMMAction = QStringLiteral("meOptionsLayersThicknessMM");
// The options of the data module's main window; empty without main window.
TMainFrmOptionSet GetMainFrmOptions(const TdmTharmel& data);

// Help: the program's user guide is HTML, one folder per language in the program folder's "help/" (the data
// module's HelpFileName is its contents page, "index.html" of the user's language); each chapter is a file
// of that folder.
enum class THelpChapter : int {
  contents,            // index.html: contents and first chapter
  project,             // project.html: opening a project, its data and energy
  elements,            // elements.html: construction elements and windows
  constructionEditor,  // construction-editor.html
  buildingLCA,         // building-lca.html: building LCA and targets
  reports,             // reports.html
  options              // options.html
};
constexpr int kHelpChapterCount = 7;
// The chapter's file name inside a language folder.
QString HelpChapterFileName(THelpChapter chapter);
// The chapter's file in the user's language: the folder of HelpFileName followed by the chapter's file name;
// HelpFileName itself for the contents or when the chapter's file is missing.
QString HelpChapterFile(TdmTharmel& data, THelpChapter chapter);

// The help command that shows a chapter; its data is the chapter's number.
constexpr int kHelpContext = 1;
// The program's help handler: callHelp is set to false (the request is handled here) and, for kHelpContext,
// the chapter numbered helpData (the contents for a number out of range), for any other command the contents,
// is opened with the desktop. True when it was opened; nothing is said to the user.
bool doCallHelp(TdmTharmel& data, int command, qintptr helpData, bool& callHelp);
// The help commands of the windows (Help > Index, F1): the chapter through doCallHelp; when it cannot be
// opened the user is told ("HelpNotOpened" with the file). True when it was opened.
bool OpenHelpChapter(TdmTharmel& data, THelpChapter chapter);

// Tracing hooks: they do nothing, and tracing is never on.
void Trace(const QString& s1, const QString& s2);
bool TraceIsOn();
void viewtrace();
void ReadyForTraceDisplay();

}  // namespace udmTharmel
