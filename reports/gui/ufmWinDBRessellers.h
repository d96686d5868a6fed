#pragma once

// The resellers window of a window producer: the producer's logo on the right of a top panel and the
// resellers sheet (uWinDBResellers.h) below, closed with its Close button. A logo that cannot be loaded is
// left out; the sheet shows all the same. Links are plain text.

#include <QDialog>

#include "uTranslater.h"

QT_BEGIN_NAMESPACE
class QLabel;
class QTextBrowser;
class QWidget;
QT_END_NAMESPACE

class TWinProducer;

class TfmWinDBRessellers : public QDialog {
  Q_OBJECT
 public:
  // lang: short code of the language of the texts; translate: the program's lookup ("manual_" + id).
  TfmWinDBRessellers(const TWinProducer& producer, const QString& lang, const TTranslateProc& translate,
                     QWidget* parent = nullptr);

  QWidget* paTop = nullptr;
  QLabel* imProducer = nullptr;
  QTextBrowser* laHTMLGlobal = nullptr;
};

// Shows the resellers window of the producer modally.
void ShowWinDBResellersSheet(const TWinProducer& producer, const QString& lang,
                             const TTranslateProc& translate, QWidget* parent = nullptr);
