#pragma once

// F1 in any window of the program opens the user guide at the chapter of what is shown: the key goes to the
// data module's help handler (doCallHelp, uProgramServices.h) with the chapter the window owner names for the
// widget that has the focus.

#include <QObject>

#include <functional>

#include "uProgramServices.h"

class QWidget;
class TdmTharmel;

namespace udmTharmel {

// The chapter of the page or dialog a widget belongs to.
using THelpChapterOf = std::function<THelpChapter(const QWidget* focused)>;

// Makes the data module's help handler the program's: from now on F1 (without modifier) pressed in any
// window opens the chapter that chapterOf gives for the widget receiving the key (OpenHelpChapter: the user
// is told when it cannot be opened), and the key goes no further. The handler lives as long as owner.
QObject* InstallHelpHandler(QObject* owner, TdmTharmel& data, THelpChapterOf chapterOf);

}  // namespace udmTharmel
