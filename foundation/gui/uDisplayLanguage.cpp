#include "uDisplayLanguage.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

#include "uDisplayNumbers.h"

void ApplyDisplayLanguage(int lang) {
  SetDisplayLanguage(lang);
  // Qt's translations of its own dialogs, one translator for the program, replaced at each switch.
  static QTranslator* qtTexts = nullptr;
  if (qtTexts) {
    QCoreApplication::removeTranslator(qtTexts);
    delete qtTexts;
    qtTexts = nullptr;
  }
  auto* translator = new QTranslator;
  if (translator->load(LanguageLocale(lang), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
    qtTexts = translator;
  } else {
    delete translator;
  }
  // The windows open now took the default locale when they were made: they and their children follow the new
  // one (a numeric edit shows its value again).
  for (QWidget* w : QApplication::topLevelWidgets()) w->setLocale(QLocale());
}
