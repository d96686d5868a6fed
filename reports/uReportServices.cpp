/*
 * Supplies reports with their common header values and joins prepared pages into one composite.
 * Both functions change only what the caller passes in.
 */
#include "uReportServices.h"

#include "uOrmaProjectFile.h"
#include "uReportSettings.h"
#include "uTranslater.h"
#include "udmTharmel.h"

void AddFastReportVariables(TReport* aReport, TCommonFastReportVariables vars, int language) {
  if (!aReport) return;
  // The cast gives null when the module is absent or of another class; language 0, the default
  // application name and an empty file name then stand in.
  auto* data = dynamic_cast<TdmTharmel*>(dmTharmel());
  if (language < 0) language = data && data->dico() ? data->dico()->ActiveLang() : 0;
  if (vars.contains(vfrAppTitle))
    aReport->setVariable(QStringLiteral("ApplicationNameVersion"),
                         udmTharmel::FormatRPTApplicationTitle(language, ProjectProgramVersion()));
  if (vars.contains(vfrAppOwner))
    aReport->setVariable(QStringLiteral("ApplicationOwner"),
                         udmTharmel::FormatRPTApplicationOwner(
                             language, data ? data->ApplicationOwner() : udmTharmel::kApplicationName));
  if (vars.contains(vfrProjfilename))
    aReport->setVariable(
        QStringLiteral("projectfilename"),
        udmTharmel::FormatRPTProjectFilename(language, data ? data->currentfilenamename() : QString()));
  if (vars.contains(vfrGlobalJust)) aReport->setVariable(QStringLiteral("GlobalJustification"), QString());
}

void AddToCompositeReport(TPreparedReport& frComposite, TReport& aReport, bool clearLastReport) {
  // The report is laid out before the composite is emptied, so the earlier pages stay until the
  // new ones exist.
  TPreparedReport pages = aReport.prepare();
  if (clearLastReport) frComposite.clear();
  frComposite.append(pages);
}
