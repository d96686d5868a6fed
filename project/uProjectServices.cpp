/*
 * Keeps one process-wide pointer to the project model's services and supplies the fallback
 * behaviour used when none is installed or a service is not overridden.
 */
#include "uProjectServices.h"

#include "uOrmaCalcOptions.h"
#include "uOrmaProjectFile.h"
#include "uTharmelServices.h"

namespace {

// Built on the first call, so it also works during another file's static initialisation.
TProjectServices& defaultServices() {
  static TProjectServices services;
  return services;
}

// Not owned: the installed object must outlive its use here or be replaced before it is destroyed.
TProjectServices* installed = nullptr;

}  // namespace

bool TProjectServices::AskYesNo(const QString& ident, const QString& text) {
  TTharmelServices* dm = dmTharmel();
  // Without a data module the && stops before the box, which counts as No.
  return dm && dm->MessageDlgEx(ident, text, TMsgDlgType::mtWarning, mbYes | mbNo, 0) == mbYes;
}

int TProjectServices::LoadMaterialsFromProjectFile(TProjectFileReader& file, bool forceReplace,
                                                   QStringList& newIds, int& addedCount) {
  (void)forceReplace;
  (void)newIds;
  (void)addedCount;
  SkipProjectBlock(file, QStringLiteral("MATERIALS"));
  return 0;
}

void TProjectServices::LoadMeteoFromProjectFile(TProjectFileReader& file) {
  SkipProjectBlock(file, QStringLiteral("METEO"));
}

TOrmaCalcOptions TProjectServices::DefaultORMAopts() {
  TOrmaCalcOptions options;
  InitCalcOptions(options);
  return options;
}

TProjectServices* ProjectServices() {
  return installed ? installed : &defaultServices();
}

TProjectServices* SetProjectServices(TProjectServices* services) {
  // Stays null for the default, so passing the result back later restores exactly the earlier
  // state.
  TProjectServices* previous = installed;
  installed = services;
  return previous;
}

QString ProjectText(const QString& id, const QString& defaultText) {
  TTharmelServices* dm = dmTharmel();
  return dm ? dm->TranslateNM(id, defaultText) : defaultText;
}
