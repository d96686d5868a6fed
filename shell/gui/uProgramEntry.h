#pragma once

// The program's run: the main window, the long-lived modules, the loading once the window shows, the event
// loop and the freeing in reverse order. The application object exists already (the entry makes it).

#include <QWidget>

#include <functional>
#include <memory>

class TProgramModules;

// Creates the main window (createMainWindow), then the modules; when the dictionary does not load the start
// ends with that message (exit code 1). Shows the main window; once it shows, checks that project files open
// with this program, loads the libraries and connects the LCA data, and lists whatever did not load in one
// message window, whose second button closes the program (afterLoad runs otherwise, for tools and tests);
// runs the event loop until the main window has
// closed, then frees the main window before the modules it uses. createReportModule makes the LCA report
// module after the other modules. Returns the exit code. With startUp, that function runs once the window
// shows instead of the steps above (the main window's own start-up, which calls the two routines below).
int RunProgram(const std::function<std::unique_ptr<QWidget>()>& createMainWindow,
               const std::function<void(TProgramModules&, QWidget&)>& afterLoad = {},
               const std::function<void(TProgramModules&, QWidget&)>& startUp = {},
               const std::function<std::unique_ptr<QObject>()>& createReportModule = {});

class TdmTharmel;
// The program's messages over window (the data module's message handler while the window runs): a warning
// box to close with OK, or for a long text a window of its own that scrolls it.
std::function<void(const QString& caption, const QString& text)> ProgramMessages(QWidget* window);
// Makes this program the one that opens project files, asking the user first when another program does.
void CheckProjectFileAssociation(TdmTharmel& data);
// Loads the libraries and connects the LCA data; whatever did not load is listed in one message window
// whose second button closes the program. False when the user chose to close it.
bool LoadLibrariesAtStart(TProgramModules& modules);
