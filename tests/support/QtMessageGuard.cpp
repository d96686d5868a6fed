/*
 * Passes each message to the earlier handler, then reports the warnings and criticals that neither
 * a living TExpectQtMessage nor an allowed pattern covers. Expectations form a linked stack,
 * searched from the innermost outwards, and the first match alone counts the message. One mutex
 * guards the stack and the reporting, since messages can come from any thread.
 */
#include "QtMessageGuard.h"

#include <QMutex>
#include <QRegularExpression>

#include <vector>

const TAllowedQtMessage kAllowedQtMessages[] = {
    // The offscreen platform has no window manager: it cannot honour these requests, a desktop does.
    {"This plugin does not support propagateSizeHints\\(\\)", "offscreen platform without window manager"},
    {"This plugin does not support raise\\(\\)", "offscreen platform without window manager"},
    {"This plugin does not support grabbing the keyboard", "offscreen platform without window manager"},
    // The test machine's session has no runtime folder; Qt uses a private one under /tmp instead.
    {"XDG_RUNTIME_DIR not set", "no desktop session on the test machine"},
    {nullptr, nullptr}};

namespace {

QtMessageHandler previousHandler = nullptr;
void (*reportFault)(const QString&) = nullptr;
TExpectQtMessage* expected = nullptr;
// Recursive because reportFault is called under the lock: a warning raised inside it enters
// handler() again on the same thread.
QRecursiveMutex guardMutex;

bool allowed(const QString& message) {
  static const std::vector<QRegularExpression> patterns = [] {
    std::vector<QRegularExpression> list;
    for (const TAllowedQtMessage* a = kAllowedQtMessages; a->pattern; ++a)
      list.emplace_back(QString::fromLatin1(a->pattern));
    return list;
  }();
  for (const QRegularExpression& p : patterns)
    if (p.match(message).hasMatch()) return true;
  return false;
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (previousHandler) previousHandler(type, context, message);
  if (type != QtWarningMsg && type != QtCriticalMsg) return;
  QMutexLocker lock(&guardMutex);
  for (TExpectQtMessage* e = expected; e; e = e->outer())
    if (message.contains(e->text())) {
      e->received();
      return;
    }
  if (allowed(message)) return;
  if (reportFault)
    reportFault(
        QStringLiteral("Qt %1: %2")
            .arg(type == QtWarningMsg ? QStringLiteral("warning") : QStringLiteral("critical"), message));
}

}  // namespace

QRegularExpression FailingQtMessages() {
  QStringList alternatives;
  for (const TAllowedQtMessage* a = kAllowedQtMessages; a->pattern; ++a)
    alternatives << QString::fromLatin1(a->pattern);
  // The negative lookahead matches a message that contains none of the patterns, so one with
  // "XDG_RUNTIME_DIR not set" does not match and fails no test. The option lets the dot cross line
  // breaks, so later lines are searched too.
  return QRegularExpression(QStringLiteral("^(?!.*(%1))").arg(alternatives.join('|')),
                            QRegularExpression::DotMatchesEverythingOption);
}

void InstallQtMessageGuard(void (*report)(const QString& message)) {
  reportFault = report;
  previousHandler = qInstallMessageHandler(handler);
}

void EndQtMessageGuard() {
  QMutexLocker lock(&guardMutex);
  reportFault = nullptr;
}

TExpectQtMessage::TExpectQtMessage(const QString& text) : FText(text) {
  QMutexLocker lock(&guardMutex);
  FOuter = expected;
  expected = this;
}

// Puts the outer expectation back on top, so these objects must end in reverse order of creation,
// as locals do.
TExpectQtMessage::~TExpectQtMessage() {
  QMutexLocker lock(&guardMutex);
  expected = FOuter;
}
