#pragma once

// The central data module's launchers of the library dialogs that work on its default building-physics
// options: the construction library and the options dialog. Each works on a copy of the defaults and makes
// the options it gets back the defaults (TdmTharmel::updateDefaultOrmaOptions). The other library dialogs
// open through their own entry points (ShowConcretes, MatDBExport, ShowGlazings).

class QWidget;
class TdmTharmel;

// The construction library in edit mode; the options as they come back become the defaults.
void ShowConstructions(TdmTharmel& data, QWidget* parent = nullptr);
// The building-physics options dialog; confirmed options become the defaults. True when confirmed.
bool ShowOrmaOptions(TdmTharmel& data, QWidget* parent = nullptr);
