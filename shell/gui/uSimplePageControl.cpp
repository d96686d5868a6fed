/*
 * Keeps a list of sheets and one active sheet, and swaps the visible one in SetActivePage. A sheet
 * joins through SetPageControl and InsertPage and leaves through RemovePage; its FPageControl
 * pointer and its entry in FPages are changed together. Showing a sheet, focusing a control on it
 * and the page keys all lead to SetActivePage. FInSetActivePage is set during a switch, so that
 * the show and focus events the switch causes do not start another one.
 */
#include "uSimplePageControl.h"

#include <QApplication>
#include <QKeyEvent>

#include <exception>

namespace {

constexpr int DefaultWidth = 289;
constexpr int DefaultHeight = 193;

// Runs a show or hide handler; its failure is reported and does not stop the change.
template <typename F>
void RunHandler(F&& handler) {
  // The handlers run inside Qt's event delivery, in the middle of SetActivePage. An exception that
  // got out here would skip the rest of the switch and leave FInSetActivePage set.
  try {
    handler();
  } catch (const std::exception& e) {
    qWarning("Page handler failed: %s", e.what());
  } catch (...) {
    qWarning("Page handler failed");
  }
}

// The first control of the page that takes the focus by Tab, or none.
QWidget* FirstFocusable(QWidget* page) {
  // The focus chain is a ring through the whole window, so the walk ends when it is back at the
  // page, and widgets outside the page are skipped.
  for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w)) continue;
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) && w->isEnabled()) return w;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TSimpleSheet

TSimpleSheet::TSimpleSheet(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
  // An explicitly hidden child stays hidden when its parent is shown; otherwise Qt would show
  // every page together with the control.
  QWidget::setVisible(false);
  if (auto* control = qobject_cast<TSimplePageControl*>(parent)) SetPageControl(control);
}

TSimpleSheet::~TSimpleSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

void TSimpleSheet::setVisible(bool visible) {
  // During a switch SetActivePage itself shows the page before FActivePage names it. The flag then
  // sends the call straight to QWidget; without it the two methods would call each other. Hiding a
  // page leaves it the active one.
  if (visible && FPageControl && FPageControl->FActivePage != this && !FPageControl->FInSetActivePage) {
    FPageControl->SetActivePage(this);  // shows this page through the control, which hides the other
    return;
  }
  QWidget::setVisible(visible);
}

void TSimpleSheet::SetPageControl(TSimplePageControl* control) {
  if (control == FPageControl && (!control || control->FPages.contains(this))) return;
  if (FPageControl) FPageControl->RemovePage(this);
  // Without a new control the sheet remains a child widget of its old parent; only the membership
  // ends.
  if (!control) return;
  if (parentWidget() != control) setParent(control);  // hides the page
  setVisible(false);
  control->InsertPage(this);
}

int TSimpleSheet::PageIndex() const {
  return FPageControl ? int(FPageControl->FPages.indexOf(this)) : -1;
}

void TSimpleSheet::SetPageIndex(int index) {
  if (!FPageControl) return;
  const int last = FPageControl->PageCount() - 1;
  // With three pages last is 2, so 2 is accepted and 3 throws.
  if (index < 0 || index > last)
    throw EListError(QStringLiteral("%1 is an invalid PageIndex value.  PageIndex must be between 0 and %2")
                         .arg(index)
                         .arg(last)
                         .toStdString());
  FPageControl->MovePage(this, index);
}

void TSimpleSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt also sends show and hide events when the surrounding window appears or disappears, so shown
  // and hidden are not limited to page switches.
  RunHandler([this] { emit shown(); });
}

void TSimpleSheet::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  RunHandler([this] { emit hidden(); });
}

// ---------------------------------------------------------------------------------------------------------
// TSimplePageControl

TSimplePageControl::TSimplePageControl(QWidget* parent) : QWidget(parent) {
  // The policy only keeps Tab and clicks from focusing the control; setFocus in SetActivePage
  // still works.
  setFocusPolicy(Qt::NoFocus);
  resize(DefaultWidth, DefaultHeight);
  // The signal reports focus changes of the whole application; onFocusChanged sorts out those that
  // lie outside this control.
  FFocusChanges = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

TSimplePageControl::~TSimplePageControl() {
  // The pages and their controls are deleted after this body and after the members: the focus moving while
  // they go must not reach this control any more.
  disconnect(FFocusChanges);
  if (FKeyWatched) FKeyWatched->removeEventFilter(this);
  // With the back pointer cleared, the destructor of each sheet skips RemovePage, which would
  // otherwise reach into a control already destroyed.
  for (TSimpleSheet* page : FPages) page->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

// The new page is not activated. updateGeometry is needed because the size hints cover all pages.
void TSimplePageControl::InsertPage(TSimpleSheet* page) {
  page->FPageControl = this;
  FPages.append(page);
  page->setGeometry(contentsRect());
  updateGeometry();
}

void TSimplePageControl::RemovePage(TSimpleSheet* page) {
  // The successor is looked up while the page is still in the list, since its position decides. Of
  // A, B, C, removing B gives C and removing C gives A; a sole page finds itself, which becomes
  // none below.
  TSimpleSheet* next = FindNextPage(page, true);
  page->FPageControl = nullptr;
  FPages.removeAll(page);
  if (next == page) next = nullptr;
  SetActivePage(next);
  updateGeometry();
}

// The active page is held by pointer, so it stays active when the order changes. SetPageIndex has
// checked the index.
void TSimplePageControl::MovePage(TSimpleSheet* page, int index) {
  FPages.move(FPages.indexOf(page), index);
}

void TSimplePageControl::SetActivePage(TSimpleSheet* page) {
  if (page && page->FPageControl != this) return;
  if (page == FActivePage) return;
  // The former value is restored at the end, so a nested call does not lift the guard of the outer
  // one.
  const bool inSet = FInSetActivePage;
  FInSetActivePage = true;
  TSimpleSheet* old = FActivePage;
  QWidget* focused = QApplication::focusWidget();
  // This has to be noted before the old page is hidden, because Qt moves the focus away from a
  // widget that is being hidden.
  const bool focusOnOld = old && focused && (focused == old || old->isAncestorOf(focused));
  // The new page is raised and shown before the old one goes, so the area is not empty in between.
  if (page) {
    page->setGeometry(contentsRect());
    page->raise();
    page->setVisible(true);
  }
  FActivePage = page;
  if (old) old->setVisible(false);
  // When the new page offers no target, the control takes the focus itself and keyPressEvent still
  // receives the page keys. The flag is still set here, so onFocusChanged only renews the key
  // watch.
  if (focusOnOld) {
    QWidget* target = page ? FirstFocusable(page) : nullptr;
    if (target)
      target->setFocus(Qt::TabFocusReason);
    else
      setFocus(Qt::OtherFocusReason);
  }
  FInSetActivePage = inSet;
}

int TSimplePageControl::ActivePageIndex() const {
  return FActivePage ? int(FPages.indexOf(FActivePage)) : -1;
}

void TSimplePageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? FPages.at(index) : nullptr);
}

int TSimplePageControl::TabIndex() const {
  return FActivePage ? ActivePageIndex() : 0;
}

void TSimplePageControl::SetTabIndex(int index) {
  // An index written during a switch, for example from a shown handler, is ignored.
  if (index >= 0 && index < PageCount() && !FInSetActivePage) SetActivePage(FPages.at(index));
}

TSimpleSheet* TSimplePageControl::FindNextPage(TSimpleSheet* curPage, bool goForward) const {
  if (FPages.isEmpty()) return nullptr;
  const qsizetype count = FPages.size();
  qsizetype start = FPages.indexOf(curPage);
  // With three pages and an unlisted page, forward starts at 2 and gives (2 + 1) % 3 = 0, the
  // first; backward starts at 0 and gives (0 + 3 - 1) % 3 = 2, the last. Adding count keeps the
  // dividend from going negative.
  if (start < 0) start = goForward ? count - 1 : 0;
  const qsizetype i = goForward ? (start + 1) % count : (start + count - 1) % count;
  return FPages.at(i);
}

void TSimplePageControl::SelectNextPage(bool goForward) {
  TSimpleSheet* next = FindNextPage(FActivePage, goForward);
  if (!next || next == FActivePage) return;
  SetActivePage(next);
  emit changed();
}

void TSimplePageControl::ShowControl(QWidget* widget) {
  for (QWidget* w = widget; w && w != this; w = w->parentWidget())
    if (auto* page = qobject_cast<TSimpleSheet*>(w); page && page->FPageControl == this) {
      SetActivePage(page);
      return;
    }
}

void TSimplePageControl::onFocusChanged(QWidget* now) {
  // At most one widget carries the filter, so the previous one is released before a new one is
  // chosen.
  if (FKeyWatched && FKeyWatched != now) FKeyWatched->removeEventFilter(this);
  FKeyWatched = nullptr;
  if (!now || now == this || !isAncestorOf(now)) return;
  if (!FInSetActivePage) ShowControl(now);
  // The search starts at the parent and stops at the nearest page control. With nested controls
  // only that one watches the widget, so the keys do not turn the outer pages as well.
  QWidget* owner = now->parentWidget();
  while (owner && !qobject_cast<TSimplePageControl*>(owner)) owner = owner->parentWidget();
  if (owner == this) {
    now->installEventFilter(this);
    FKeyWatched = now;
  }
}

bool TSimplePageControl::IsPageKey(const QKeyEvent* event, bool& goForward) {
  if (!(event->modifiers() & Qt::ControlModifier)) return false;
  if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) return false;
  // Shift+Tab usually arrives as Key_Backtab, but Key_Tab with Shift counts as backward too.
  // goForward is written only when the result is true.
  goForward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
  return true;
}

bool TSimplePageControl::eventFilter(QObject* watched, QEvent* event) {
  bool goForward = true;
  if (watched == FKeyWatched && event->type() == QEvent::KeyPress &&
      IsPageKey(static_cast<QKeyEvent*>(event), goForward)) {
    SelectNextPage(goForward);
    // The key is consumed even when there is no other page to go to.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ShowControl(QWidget* control) {
  if (!control) return;
  // For a sheet in a page control, show() leads through setVisible to SetActivePage. The control's
  // own show comes last, when its pages are already active.
  for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
    if (auto* page = qobject_cast<TSimpleSheet*>(w); page && page->PageControl()) page->show();
  control->show();
}

QSize TSimplePageControl::sizeHint() const {
  QSize size(0, 0);
  // Hidden pages count too, so switching pages does not change the room asked for.
  for (const TSimpleSheet* page : FPages) size = size.expandedTo(page->sizeHint());
  return FPages.isEmpty() ? QWidget::sizeHint() : size;
}

QSize TSimplePageControl::minimumSizeHint() const {
  QSize size(0, 0);
  for (const TSimpleSheet* page : FPages) size = size.expandedTo(page->minimumSizeHint());
  return FPages.isEmpty() ? QWidget::minimumSizeHint() : size;
}

void TSimplePageControl::SetDesignTabHeight(int height) {
  if (height >= 0) FDesignTabHeight = height;
}

void TSimplePageControl::keyPressEvent(QKeyEvent* event) {
  bool goForward = true;
  // Handles the keys when the control itself has the focus, as after switching to a page without a
  // focusable control.
  if (IsPageKey(event, goForward)) {
    SelectNextPage(goForward);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TSimplePageControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (TSimpleSheet* page : FPages) page->setGeometry(contentsRect());
}
