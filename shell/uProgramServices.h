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

// The program's help handler: callHelp is set to false (the request is handled here) and the data
// module's help file (HelpFileName) is opened with the desktop, whatever the command and data. True when it
// was opened.
bool doCallHelp(TdmTharmel& data, int command, qintptr helpData, bool& callHelp);

// Tracing hooks: they do nothing, and tracing is never on.
void Trace(const QString& s1, const QString& s2);
bool TraceIsOn();
void viewtrace();
void ReadyForTraceDisplay();

}  // namespace udmTharmel
