#pragma once

// Waiting for an event in a test: the wait ends as soon as the event has come, never at a time of its own.
// Its guard only ends a wait that would never end (the test then fails for not seeing its event), and is
// generous enough that a busy machine never reaches it.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <functional>

namespace testsupport {

// The longest a test waits for an event before it counts the wait as hung.
inline constexpr int kHangGuardMs = 120000;

// Runs the application's events (when there is an application) until done() holds; false when the guard
// ran out first.
inline bool WaitUntil(const std::function<bool()>& done, int guardMs = kHangGuardMs) {
  constexpr int kStepMs = 5;
  const QDeadlineTimer guard(guardMs);
  while (!done()) {
    if (guard.hasExpired()) return false;
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, kStepMs);
    QThread::msleep(kStepMs);
  }
  return true;
}

}  // namespace testsupport
