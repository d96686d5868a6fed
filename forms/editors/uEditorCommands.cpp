#include "uEditorCommands.h"

#include "udmTharmel.h"
#include "ufmConcrete.h"
#include "ufmMaterialSearch.h"
#include "ufmTransportEditor.h"

void InstallEditorCommands(QWidget* window, const TActionHandlerSetter& setHandler) {
  setHandler(QStringLiteral("ac__ConcreteCalculator"), [window] { ShowConcretes(window); });
  setHandler(QStringLiteral("ac__EditMaterials"), [window] {
    if (auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel()))
      BrowseMaterials(window, dm->MaterialList().materialList());
  });
  setHandler(QStringLiteral("ac__TransportEditor"), [window] {
    Tfm__TransportEditor editor(window);
    editor.ShowEditor();
  });
}
