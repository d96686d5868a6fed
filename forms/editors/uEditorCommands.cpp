#include "uEditorCommands.h"

#include "udmTharmel.h"
#include "ufmConcrete.h"
#include "ufmMaterialSearch.h"
#include "ufmMaterialsDBSearch.h"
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

TConstructionChooser ConstructionSearchChooser(QWidget* parent) {
  return [parent](const TOrmaCalcOptions& options, const QString& currentId, QString& chosenId) {
    TOrmaCalcOptions searched = options;
    TMaterialEditInfo info;
    info.MaterialsDBKindUsage.set();
    info.DisplayMaterialsDBKindUsage = false;
    QString id = currentId;
    bool metalCladding = false;
    if (!SearchConstructions(searched, id, metalCladding, info, parent)) return false;
    chosenId = id;
    return true;
  };
}
