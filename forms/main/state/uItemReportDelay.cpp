/*
 * Holds back report refreshes until requests pause: each request replaces the stored element and
 * restarts the timer, and the timeout passes that element to the update hook if it is still
 * selected.
 */
#include "uItemReportDelay.h"

#include <QTimer>

#include "uOrmaItem.h"

namespace {

class TQtDelayTimer : public TDelayTimer {
 public:
  explicit TQtDelayTimer(TItemReportDelay* owner) : FTimer(owner) {
    FTimer.setObjectName(QStringLiteral("tmDelayUpdReport"));
    FTimer.setSingleShot(true);
    FTimer.setInterval(TItemReportDelay::kDelayMs);
    QObject::connect(&FTimer, &QTimer::timeout, owner, [owner] { owner->tmDelayUpdReportTimer(); });
  }
  void stop() override { FTimer.stop(); }
  void start() override { FTimer.start(); }
  bool isActive() const override { return FTimer.isActive(); }

 private:
  QTimer FTimer;
};

}  // namespace

TItemReportDelay::TItemReportDelay(THooks hooks, std::unique_ptr<TDelayTimer> timer, QObject* parent)
    : QObject(parent), FHooks(std::move(hooks)), FTimer(std::move(timer)) {
  // An injected timer is not connected to anything here, so whoever supplies it must call
  // tmDelayUpdReportTimer itself.
  if (!FTimer) FTimer = std::make_unique<TQtDelayTimer>(this);
}

TItemReportDelay::~TItemReportDelay() = default;

void TItemReportDelay::DelayUpdateItemReport(TOrmaItem* item) {
  FTimer->stop();
  FDelayedElemToReport = item;
  FTimer->start();
}

void TItemReportDelay::tmDelayUpdReportTimer() {
  FTimer->stop();
  // Taken out and cleared before the hooks run, so a request made during the update stays pending.
  // A request that falls due while the pages are being filled is dropped, not postponed.
  const TOrmaElemRef<TOrmaItem> requested = FDelayedElemToReport;
  FDelayedElemToReport = nullptr;
  if (FHooks.updatingFromData && FHooks.updatingFromData()) return;
  TOrmaItem* selected = FHooks.selectedElement ? FHooks.selectedElement() : nullptr;
  if (!requested.is(selected)) return;
  if (FHooks.update) FHooks.update(selected);
}
