#pragma once

// The commands of the editors and library dialogs that the main window offers (its library does not link
// them): the program entry gives each to the window by action name.
//
//   InstallEditorCommands(window, [&](const QString& name, std::function<void()> h) {
//     window->setActionHandler(name, std::move(h));
//   });

#include <QString>

#include <functional>

#include "uBaseDatatypes.h"

class QWidget;

using TActionHandlerSetter = std::function<void(const QString& action, std::function<void()> handler)>;

// "ac__ConcreteCalculator", "ac__EditMaterials" (the material search on the program's material
// registry) and "ac__TransportEditor", each opening its dialog over the window.
void InstallEditorCommands(QWidget* window, const TActionHandlerSetter& setHandler);

// The construction search of the library browser (constructions, catalogue components with their variations
// and countries, project constructions) as the chooser of the project tree's "Add" and "Replace" commands:
// the calculation options given, the current record selected on entry; true and the chosen record's
// identifier on OK (OK without a choice keeps the current one). libraryOnly: the records held for the open
// project only are not listed (a choice for another project).
using TConstructionChooser =
    std::function<bool(const TOrmaCalcOptions& options, const QString& currentId, QString& chosenId)>;
TConstructionChooser ConstructionSearchChooser(QWidget* parent, bool libraryOnly = false);
