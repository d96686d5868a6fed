#pragma once

// The program's run: the main window, the long-lived modules, the loading once the window shows, the event
// loop and the freeing in reverse order. The application object exists already (the entry makes it).

#include <QWidget>

#include <functional>
#include <memory>

class TProgramModules;

// Creates the main window (createMainWindow), then the modules; when the dictionary does not load the start
// ends with that message (exit code 1). Shows the main window, loads the libraries and connects the LCA data
// once it shows, lists whatever did not load in one message window, checks that project files open with
// this program (afterLoad runs then, for tools and tests), and runs the event loop until the main window has
// closed. Returns the exit code.
int RunProgram(const std::function<std::unique_ptr<QWidget>()>& createMainWindow,
               const std::function<void(TProgramModules&, QWidget&)>& afterLoad = {});
