#pragma once

// Parts shared by the windows of the online services: named word-wrapped labels, the row of wizard buttons
// and the transfer progress on a bar.

#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

// A word-wrapped label with its object name.
QLabel* NewWrappedLabel(const QString& objectName, const QString& text, QWidget* parent);

// The head of a wizard's window, added to layout: the route map (laRouteMap), the page's title in bold
// (laTitle) and its subtitle (laSubtitle), each a word-wrapped label.
void AddWizardHeader(QVBoxLayout* layout, QWidget* parent, QLabel*& routeMap, QLabel*& title,
                     QLabel*& subtitle);

// The route map of a wizard's page: "Etape n de m : " and the page's caption (the dictionary's "PageNOfN"
// and captionId, through translate), page counted from 0.
QString WizardRouteText(
    const std::function<QString(const QString& id, const QString& defaultText)>& translate, int page,
    int pageCount, const QString& captionId, const QString& caption);

// Back, Next, Finish and Cancel (named bbBack, bbNext, bbFinish, bbCancel; none a default button),
// right-aligned in the returned row.
QHBoxLayout* NewWizardButtons(QWidget* parent, QPushButton*& back, QPushButton*& next, QPushButton*& finish,
                              QPushButton*& cancel);

// Shows a transfer on the bar: with a known size the bytes received out of the expected ones, else a busy
// bar; makes the bar visible and lets pending events run (the window stays usable, Cancel reaches the
// transfer).
void ShowTransferProgress(QProgressBar* bar, qint64 received, qint64 expected);

// Shows a transfer on a bar of 0 to 1000: received out of expected in thousandths (halves to even), half way
// when the size is unknown; lets pending events run.
void ShowTransferPerMille(QProgressBar* bar, qint64 received, qint64 expected);
