// Program entry of Vitrel.
#include <QApplication>

#include "uDictionaryRichText.h"
#include "uEditItemConstruction.h"
#include "uEditorCommands.h"
#include "uEditorLaunchers.h"
#include "uLCAReportShow.h"
#include "uMainTree.h"
#include "uNews.h"
#include "uNewsIndicator.h"
#include "uOrmaItem.h"
#include "uProgramEntry.h"
#include "uTranslater.h"
#include "udmTharmel.h"
#include "ufmGlazings.h"
#include "ufmMain.h"
#include "ufmMatDBExport.h"
#include "ufmMaterialSearch.h"
#include "ufmMaterialsDBSearch.h"
#include "ufmOrmaOptions.h"
#include "ufmTranslate.h"
#include "ufmTransportEditor.h"
#include "utsProject.h"
#include "utsWin.h"

// RunProgram gets a factory for the main window with its handlers, a callback that starts that
// window with the modules, and the creator of the report module. Its result becomes the exit code
// of the process.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vitrel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Vitrel"));
  QApplication::setOrganizationName(QStringLiteral("Vitrel"));
  QApplication::setApplicationVersion(QStringLiteral(VITREL_VERSION));
  return RunProgram(
      [] {
        // Ownership leaves with the returned unique_ptr, while the handlers below keep the raw
        // pointer w. Moving the unique_ptr does not move the window, so w stays valid for as long
        // as the window lives.
        auto window = std::make_unique<TfmMain>();
        // The commands of the editors and library dialogs: the main window's library does not link them.
        TfmMain* w = window.get();
        InstallEditorCommands(w, [w](const QString& name, std::function<void()> handler) {
          w->setActionHandler(name, std::move(handler));
        });
        // The cast gives null when the sheet is absent or of another class, and the hook is then
        // left unset.
        if (auto* pages = qobject_cast<TtsProject*>(w->sheet(TfmMain::TSheet::tsProject)))
          pages->hooks().editCalcOptionsNamed = [w](TOrmaCalcOptions& options, const QString& title,
                                                    QString& name) {
            // Options and name are passed on by reference, so what the editor changes in them
            // reaches the caller's own objects.
            return EditCalcOptionsNamed(options, title, name, w);
          };
        // The data module is looked up when the command runs, not when it is registered. With no
        // module, or one of another class, the command does nothing.
        w->setActionHandler(QStringLiteral("ac__EditConstructions"), [w] {
          if (auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel())) ShowConstructions(*dm, w);
        });
        if (auto* tree = w->findChild<TMainTree*>()) {
          // Only the outcome "changed" is reported to the tree as true; every other outcome counts
          // as no change.
          tree->setConstructionEditor([w](TOrmaItem* item) {
            return EditItemConstruction(*item, w) == TItemConstructionEdit::changed;
          });
          tree->setConstructionChooser(ConstructionSearchChooser(w));
        }
        // The product web site is asked for news each time the window shows.
        new TNewsIndicator(*w, [] {
          // Without services or a dictionary the news is asked for with language index 0.
          TTharmelServices* s = dmTharmel();
          return unews::CheckNews(s && s->dico() ? s->dico()->ActiveLang() : 0);
        });
        w->setActionHandler(QStringLiteral("ac__ConstructionExportLib"), [w] { MatDBExport(w); });
        w->setActionHandler(QStringLiteral("ac__EditGlazings"), [w] { ShowGlazings(nullptr, w); });
        if (auto* windowPage = qobject_cast<TtsWin*>(w->sheet(TfmMain::TSheet::tsWin)))
          windowPage->setGlazingLibrary(
              [](TGlazing* start, QWidget* parent) { return ShowGlazings(start, parent); });
        // Developer mode: the dictionary editor, then every open form in the edited texts and the
        // dictionary written back (through a temporary file).
        RegisterDictionaryEditor();
        InstallDictionaryRichText();
        w->setActionHandler(QStringLiteral("ac__OptionsLangEdit"), [] {
          auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
          // The checks run from left to right, so ShowAndSaveDico is called only with a module and
          // a dictionary present. A false result from it ends the command before any text is
          // edited.
          if (!dm || !dm->dico() || !dm->ShowAndSaveDico()) return;
          dm->dico()->EditTranslations();
          dm->dico()->TranslateAllForms();
          dm->SaveDico();
        });
        return window;
      },
      {},
      [](TProgramModules& modules, QWidget& window) {
        // The cast relies on the factory above having made a TfmMain. mid(1) drops the program's
        // own path, so a start without arguments passes an empty list.
        static_cast<TfmMain&>(window).StartUp(modules, QApplication::arguments().mid(1));
      },
      CreateProgramReportModule);
}
