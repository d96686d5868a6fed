/*
 * A Show event of the frame queues one call of the check, and the answer reaches showNews, which
 * alone sets the flag, the action's icon and the button's look; triggering the action sends false
 * down the same path.
 */
#include "uNewsIndicator.h"

#include <QAction>
#include <QEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "ufmMain.h"

namespace {
const QString kNewsAction = QStringLiteral("acHelp__OpenNewsVitrel");
}

TNewsIndicator::TNewsIndicator(TfmMain& frame, std::function<bool()> check)
    : QObject(&frame), FFrame(frame), FCheck(std::move(check)) {
  setObjectName(QStringLiteral("NewsIndicator"));
  if (QToolButton* b = button()) b->setObjectName(QStringLiteral("tbOpenNews"));
  // Seen once opened.
  if (QAction* a = FFrame.action(kNewsAction))
    connect(a, &QAction::triggered, this, [this] { showNews(false); });
  FFrame.installEventFilter(this);
  showNews(false);
}

// Searched anew at each call, with no pointer kept; null when the action is missing or no tool bar
// of the frame shows it as a tool button, so callers test it.
QToolButton* TNewsIndicator::button() const {
  QAction* a = FFrame.action(kNewsAction);
  for (auto* bar : FFrame.findChildren<QToolBar*>())
    if (auto* b = a ? qobject_cast<QToolButton*>(bar->widgetForAction(a)) : nullptr) return b;
  return nullptr;
}

bool TNewsIndicator::eventFilter(QObject* watched, QEvent* event) {
  // The question waits until the window has painted: the answer may take the client's time-out.
  if (watched == &FFrame && event->type() == QEvent::Show && FCheck && !FPending) {
    FPending = true;
    QTimer::singleShot(0, this, [this] {
      // Lowered before the check runs, so that a Show arriving during a slow answer can queue
      // another question.
      FPending = false;
      CheckNews();
    });
  }
  // The event is only observed: the frame still handles it.
  return QObject::eventFilter(watched, event);
}

// Runs the check synchronously, so the caller waits for its answer.
void TNewsIndicator::CheckNews() {
  if (FCheck) showNews(FCheck());
}

void TNewsIndicator::showNews(bool hasNews) {
  FHasNews = hasNews;
  if (QAction* a = FFrame.action(kNewsAction))
    a->setIcon(hasNews ? FFrame.style()->standardIcon(QStyle::SP_MessageBoxInformation) : QIcon());
  if (QToolButton* b = button()) {
    b->setToolButtonStyle(hasNews ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
    b->setProperty("hasNews", hasNews);
  }
}
