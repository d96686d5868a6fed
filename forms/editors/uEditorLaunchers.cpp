/*
 * Runs each dialog on a copy of the module's default options; the library's copy is stored back
 * unconditionally, the options dialog's only after confirmation.
 */
#include "uEditorLaunchers.h"

#include "udmTharmel.h"
#include "ufmMaterialsDBSearch.h"
#include "ufmOrmaOptions.h"

void ShowConstructions(TdmTharmel& data, QWidget* parent) {
  TOrmaCalcOptions opts = data.DefaultORMAopts();
  EditConstructionLibrary(opts, parent);
  data.updateDefaultOrmaOptions(opts);
}

bool ShowOrmaOptions(TdmTharmel& data, QWidget* parent) {
  TOrmaCalcOptions opts = data.DefaultORMAopts();
  if (!EditCalcOptions(opts, parent)) return false;
  data.updateDefaultOrmaOptions(opts);
  return true;
}
