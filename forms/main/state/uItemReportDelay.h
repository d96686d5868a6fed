#pragma once

// The delayed refresh of a construction element's report previews. Building a report is slow and the
// element's inputs change at every keystroke, so a refresh is asked for (DelayUpdateItemReport) and served
// 350 ms after the last request, only for the element of that last request (that very element, not one made
// since at its address) and only while it is still the selected element and the pages are not being filled
// from data.
//
// The timer is injected so that tests fire it themselves; the program's is a single-shot QTimer.

#include <QObject>

#include <functional>
#include <memory>

#include "uOrmaElemRef.h"

class QTimer;
class TOrmaItem;

// What the delay needs of a timer: stop, and start (again) from now.
class TDelayTimer {
 public:
  virtual ~TDelayTimer() = default;
  virtual void stop() = 0;
  virtual void start() = 0;
  virtual bool isActive() const = 0;
};

class TItemReportDelay : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDelayMs = 350;

  struct THooks {
    std::function<TOrmaItem*()> selectedElement;  // GetSelectedElement (as an item; null for another kind)
    std::function<bool()> updatingFromData;       // FUpdatingFromData of the window
    std::function<void(TOrmaItem*)> update;       // UpdateItemReport
  };
  // With no timer given, a single-shot QTimer of kDelayMs whose timeout calls tmDelayUpdReportTimer.
  explicit TItemReportDelay(THooks hooks, std::unique_ptr<TDelayTimer> timer = nullptr,
                            QObject* parent = nullptr);
  ~TItemReportDelay() override;

  // Schedules a refresh for the element: the pending one is replaced and the delay starts again.
  void DelayUpdateItemReport(TOrmaItem* item);
  // The timer's event: serves the pending request when its element is still the selected one.
  void tmDelayUpdReportTimer();
  TOrmaItem* pending() const { return FDelayedElemToReport.get(); }
  TDelayTimer& timer() const { return *FTimer; }

 private:
  THooks FHooks;
  std::unique_ptr<TDelayTimer> FTimer;
  TOrmaElemRef<TOrmaItem> FDelayedElemToReport;  // that very element: not one made at its address since
};
