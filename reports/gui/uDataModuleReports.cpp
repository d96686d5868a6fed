/*
 * Puts three report outputs on top of the central data module. Each call clears the caller's error
 * text first, then checks that its project or producer exists before going on to the report.
 * Language and translations are read from the data module and handed on as a code and callbacks.
 */
#include "uDataModuleReports.h"

#include "uGlazing.h"
#include "uLCAReportShow.h"
#include "uOrmaProject.h"
#include "uReportWindowsDB.h"
#include "uTranslater.h"
#include "uWinDB.h"
#include "udmTharmel.h"
#include "ufmWinDBRessellers.h"

namespace {

int activeLang(TdmTharmel& data) {
  return data.dico() ? data.dico()->ActiveLang() : data.defaultLangId();
}

// Without a dictionary the code is "fr" whatever lang holds, matching the French default texts
// below.
QString langCode(TdmTharmel& data, int lang) {
  return data.dico() ? data.dico()->GetLangName(lang) : QStringLiteral("fr");
}

}  // namespace

bool GetLCAElementReportXML(TdmTharmel& data, const TLCAElement& element, int lifespan, TLCAWorkType workType,
                            QWidget* parent, QString& error) {
  error.clear();
  TOrmaProject* project = data.project();
  if (!project) {
    error = data.Translate(QStringLiteral("PrintNoProject"),
                           QString::fromUtf8("Aucun projet n'est ouvert: aucun rapport n'est imprimé."));
    return false;
  }
  // Owned here and destroyed on return, so nothing may keep a pointer to the module after the call
  // below.
  std::unique_ptr<TdmReportLCA> module = CreateReportLCAModule();
  return ShowElementLCAReport(*module, *project, element, lifespan, workType, parent, error);
}

bool ShowWinDBResellers(TdmTharmel& data, const QString& idProducer, QWidget* parent, QString& error) {
  error.clear();
  const TWinDBList* list = data.WinDBList().winDBList();
  // A null list ends in the same message as an unknown identifier.
  const TWinProducer* producer = list ? list->GetWinProducerById(idProducer) : nullptr;
  if (!producer) {
    // The identifier goes in after translation, so a translated text must keep %s to name the
    // producer.
    error =
        data.Translate(QStringLiteral("WinDBProducerUnknown"),
                       QString::fromUtf8("Ce fabricant n'est pas dans la base de données des fenêtres: %s"))
            .replace(QStringLiteral("%s"), idProducer);
    return false;
  }
  ShowWinDBResellersSheet(
      *producer, langCode(data, activeLang(data)),
      [&data](const QString& id, const QString& def) { return data.Translate(id, def); }, parent);
  return true;
}

bool ExportForWinDB(TdmTharmel& data, const QString& fileName, QString& error) {
  error.clear();
  TOrmaProject* project = data.project();
  if (!project) {
    error = data.Translate(QStringLiteral("ExportNoProject"),
                           QString::fromUtf8("Aucun projet n'est ouvert: rien n'est exporté."));
    return false;
  }
  const int lang = activeLang(data);
  // The callbacks capture data by reference; rpt is local, so it ends before the caller's data
  // does.
  TdmReportWindowsDB rpt(
      data.WinDBList().winDBList(), data.GlazingList().glazingList(), lang, langCode(data, lang),
      [&data](const QString& id, const QString& def) { return data.Translate(id, def); },
      [&data](const QString& id, const QString& def) { return data.TranslateNM(id, def); });
  return rpt.ExportExcelFile(*project, fileName, &error);
}
