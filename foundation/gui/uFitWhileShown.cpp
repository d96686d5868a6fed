#include "uFitWhileShown.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// While the view is hidden its sections sized to their contents are fixed at their width; shown, they are
// sized to their contents again and measured at once.
class TFitWhileShown : public QObject {
 public:
  TFitWhileShown(QAbstractItemView* view, QHeaderView* header) : QObject(view), FView(view), FHeader(header) {
    view->installEventFilter(this);
    // Sections a refill adds while hidden come with the header's mode for new sections.
    connect(header, &QHeaderView::sectionCountChanged, this, [this] {
      if (FSuspended) suspend();
    });
    if (!view->isVisible()) suspend();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FView && FHeader) {
      if (event->type() == QEvent::Hide)
        suspend();
      else if (event->type() == QEvent::Show)
        resume();
    }
    return false;
  }

 private:
  void suspend() {
    FSuspended = true;
    for (int i = 0; i < FHeader->count(); ++i)
      if (FHeader->sectionResizeMode(i) == QHeaderView::ResizeToContents) {
        FFixed.insert(i);
        FHeader->setSectionResizeMode(i, QHeaderView::Fixed);
      }
  }
  void resume() {
    if (!FSuspended) return;
    FSuspended = false;
    if (FFixed.isEmpty()) return;
    // The sizes before, taken first: a section's size asked for runs a fit the header has put off.
    QList<int> before;
    for (int i = 0; i < FHeader->count(); ++i) before << FHeader->sectionSize(i);
    for (int i : std::as_const(FFixed))
      if (i < FHeader->count() && FHeader->sectionResizeMode(i) == QHeaderView::Fixed)
        FHeader->setSectionResizeMode(i, QHeaderView::ResizeToContents);
    FFixed.clear();
    // Now, not after the first paint (the slot that fits the sections by their modes is protected); the
    // sections that changed tell it as a resize by the user would, so that what follows the columns (a
    // totals row, a column taking the room left) follows at once.
    QMetaObject::invokeMethod(FHeader, "resizeSections");
    for (int i = 0; i < std::min(int(before.size()), FHeader->count()); ++i)
      if (FHeader->sectionSize(i) != before[i])
        emit FHeader->sectionResized(i, before[i], FHeader->sectionSize(i));
  }

  QAbstractItemView* FView;
  QPointer<QHeaderView> FHeader;
  bool FSuspended = false;
  QSet<int> FFixed;  // the sections fixed while hidden (logical indexes)
};

}  // namespace

void FitContentsWhileShown(QAbstractItemView* view, QHeaderView* header) {
  if (view && header) new TFitWhileShown(view, header);
}
