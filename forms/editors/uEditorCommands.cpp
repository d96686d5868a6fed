/*
 * Connects action names of the main window to their dialogs and gives an IFC import its material
 * and construction choosers. The closures hold the window as a bare pointer, so they must not run
 * after it is gone. The data module is looked up at the time of the call, not when the commands
 * are installed. Both construction choices run through ConstructionSearchChooser's wrapper.
 */
#include "uEditorCommands.h"

#include "uMaterialList.h"
#include "uOrmaProject.h"
#include "udmTharmel.h"
#include "ufmConcrete.h"
#include "ufmMain.h"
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
  // The review of an IFC import replaces materials through the material search and gives constructions
  // through the construction search; neither lists what the open project, which the import replaces, holds
  // for itself alone.
  if (auto* main = qobject_cast<TfmMain*>(window))
    main->setIfcImportChoosers(
        [](QWidget* parent, QString& materialId) {
          auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
          TMaterialList* registry = dm ? dm->MaterialList().materialList() : nullptr;
          if (!registry) return false;
          const TMaterial* material = registry->FindMaterial(materialId);
          long double thickness = 0;
          // Cancelling and ending without a material both return false, so materialId changes only
          // when there is a record to take it from.
          if (!SelectMaterial(parent, registry, material, thickness, true, true) || !material) return false;
          materialId = material->id();
          return true;
        },
        [](QWidget* parent, TParentEnveloppeType type, QString& constructionId, QString& name) {
          auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
          TOrmaCalcOptions options;
          if (dm && dm->project()) options = dm->project()->calcoptions();
          options.OwnerEnvType = type;
          QString id = constructionId;
          // The result lands in a separate id, so a cancelled search leaves constructionId and
          // name as they were.
          if (!ConstructionSearchChooser(parent, true)(options, constructionId, id)) return false;
          constructionId = id;
          TMaterialList* registry = dm ? dm->MaterialList().materialList() : nullptr;
          int listIdx = -1;
          const TBasicMaterialDB* record = registry ? registry->FindMaterialDB(id, listIdx) : nullptr;
          // Without a registry, or when it lacks the record, the identifier itself serves as the
          // name.
          name = record ? record->GetDisplayName(QStringLiteral("*"), QStringLiteral("*")) : id;
          return true;
        });
}

TConstructionChooser ConstructionSearchChooser(QWidget* parent, bool libraryOnly) {
  return [parent, libraryOnly](const TOrmaCalcOptions& options, const QString& currentId, QString& chosenId) {
    // The search gets its own copy, so the caller's options stay unchanged; likewise chosenId is
    // written only after confirmation.
    TOrmaCalcOptions searched = options;
    TMaterialEditInfo info;
    info.MaterialsDBKindUsage.set();
    info.DisplayMaterialsDBKindUsage = false;
    QString id = currentId;
    bool metalCladding = false;
    if (!SearchConstructions(searched, id, metalCladding, info, parent, nullptr, libraryOnly)) return false;
    chosenId = id;
    return true;
  };
}
