#pragma once

// Makes every test fail on a warning or critical message of Qt (or of the program through qWarning /
// qCritical): such a message tells of a fault the test would otherwise let pass (an argument missing in a
// text, an editor closed twice). A short list of messages that come from the test platform itself is let
// through, each with its reason. A test that provokes a warning on purpose says so with TExpectQtMessage.

#include <QString>
#include <QStringList>

// Installs the message handler; messages of lower types go on to Qt's own handler. report is called with each
// warning or critical message that is neither allowed nor expected (a test main passes a routine that fails
// the running test).
void InstallQtMessageGuard(void (*report)(const QString& message));
// After the last test: messages of the process's end (objects the program keeps until then) fail no test.
void EndQtMessageGuard();

// The messages of the test platform that are let through: why each is harmless.
struct TAllowedQtMessage {
  const char* pattern;  // a regular expression, searched in the message
  const char* reason;
};
extern const TAllowedQtMessage kAllowedQtMessages[];

// For a Qt Test main (its own message handler replaces the guard's): the messages that fail a test, for
// QTest::failOnWarning in the test's init().
class QRegularExpression;
QRegularExpression FailingQtMessages();

// While it lives, warnings containing text are expected: they do not fail the test and are counted.
class TExpectQtMessage {
 public:
  explicit TExpectQtMessage(const QString& text);
  ~TExpectQtMessage();
  TExpectQtMessage(const TExpectQtMessage&) = delete;
  TExpectQtMessage& operator=(const TExpectQtMessage&) = delete;
  // The expected messages received so far.
  int count() const { return FCount; }
  const QString& text() const { return FText; }
  void received() { ++FCount; }
  TExpectQtMessage* outer() const { return FOuter; }

 private:
  QString FText;
  int FCount = 0;
  TExpectQtMessage* FOuter;
};
