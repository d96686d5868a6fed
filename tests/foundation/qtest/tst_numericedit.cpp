// The numeric edit driven like a user, offscreen, in English and German (and French for the typed "."):
// keys, paste, wheel, Up/Down, leaving the control, formulas, the deferred change on a manual clock, the
// settings of the forms and the values callers read.
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "QtMessageGuard.h"
#include "uNumericEdit.h"

Q_DECLARE_METATYPE(TValueType)

namespace {

// A clock the test moves by hand, and the one-shot timer that runs on it.
struct TManualClock {
  qint64 now = 0;
  qint64 due = -1;
  std::function<void()> fired;
  void Advance(qint64 ms) {
    now += ms;
    if (due >= 0 && due <= now) {
      due = -1;
      auto f = fired;
      f();
    }
  }
};

class TManualTimer final : public TChangeTimer {
 public:
  explicit TManualTimer(TManualClock& clock) : FClock(clock) {}
  void Start(unsigned ms, std::function<void()> fired) override {
    FClock.due = FClock.now + ms;
    FClock.fired = std::move(fired);
  }
  void Stop() override { FClock.due = -1; }
  bool IsActive() const override { return FClock.due >= 0; }

 private:
  TManualClock& FClock;
};

// A dialog with the edit under test, a second edit to move the focus to, and OK / Cancel.
struct TForm {
  QDialog dialog;
  TNumericEdit* edit;
  TNumericEdit* other;
  QDialogButtonBox* buttons;

  explicit TForm(const QLocale& locale) {
    dialog.setLocale(locale);
    auto* layout = new QVBoxLayout(&dialog);
    edit = new TNumericEdit(&dialog);
    edit->setObjectName(QStringLiteral("edValue"));
    other = new TNumericEdit(&dialog);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(edit);
    layout->addWidget(other);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    edit->setLocale(locale);
    other->setLocale(locale);
    dialog.show();
    dialog.activateWindow();
    (void)QTest::qWaitForWindowActive(&dialog);
  }
  void Enter() {
    edit->setFocus(Qt::TabFocusReason);
    QVERIFY(edit->hasFocus());
  }
  void Leave() {
    other->setFocus(Qt::TabFocusReason);
    QVERIFY(!edit->hasFocus());
  }
  void Retype(const QString& keys) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, keys);
  }
};

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);
const QLocale French(QLocale::French, QLocale::France);

}  // namespace

class TstNumericEdit : public QObject {
  Q_OBJECT

 private slots:
  // A Qt warning fails the test.
  void init() { QTest::failOnWarning(FailingQtMessages()); }

  void typedNumbers_data();
  void typedNumbers();
  void pasteWheelAndArrows();
  void editorDisabledRefusesEditing();
  void formulas();
  void deferredChangeOnManualClock();
  void enterDeliversBeforeTheDefaultButton();
  void refusedValueGivesWayToTheKeptOne();
  void formSettingsAndReadValues();
};

void TstNumericEdit::typedNumbers_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("typed");  // the text while typing
  QTest::addColumn<bool>("valid");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("shown");  // the text after leaving
  struct {
    const char* name;
    QLocale locale;
    const char *keys, *typed;
    bool valid;
    double value;
    const char* shown;
  } const rows[] = {
      {"en point", English, "1.5", "1.5", true, 1.5, "1.50"},
      {"en comma", English, "1,5", "1,5", true, 1.5, "1.50"},
      {"en grouped", English, "1,234.5", "1,234.5", true, 1234.5, "1234.50"},
      {"en second point refused", English, "1..5", "1.5", true, 1.5, "1.50"},
      {"de comma", German, "1,5", "1,5", true, 1.5, "1,50"},
      {"de point", German, "1.5", "1.5", true, 1.5, "1,50"},
      {"de grouped", German, "1.234,5", "1.234,5", true, 1234.5, "1234,50"},
      {"de second comma refused", German, "-1,,25", "-1,25", true, -1.25, "-1,25"},
      {"de caret behind the comma", German, "1,2,3", "1,32", true, 1.32, "1,32"},
      {"fr point becomes comma", French, "2.5", "2,5", true, 2.5, "2,50"},
      {"en garbage kept", English, "12abc", "12abc", false, 12, "12abc"},
      {"de garbage kept", German, "7x", "7x", false, 7, "7x"},
      {"de empty gives the last value back", German, "", "", false, 7, "7,00"},
      {"en lone minus", English, "-", "-", false, 7, "-"},
  };
  for (const auto& r : rows)
    QTest::newRow(r.name) << r.locale << QString::fromLatin1(r.keys) << QString::fromLatin1(r.typed)
                          << r.valid << r.value << QString::fromLatin1(r.shown);
}

void TstNumericEdit::typedNumbers() {
  QFETCH(QLocale, locale);
  QFETCH(QString, keys);
  QFETCH(QString, typed);
  QFETCH(bool, valid);
  QFETCH(double, value);
  QFETCH(QString, shown);
  TForm form(locale);
  form.edit->SetValueType(vtFloat);
  form.edit->SetValue(7);
  QSignalSpy changes(form.edit, &TNumericEdit::changed);
  form.Enter();
  form.Retype(keys);
  QCOMPARE(form.edit->text(), typed);
  QCOMPARE(form.edit->IsValid(), valid);
  // An unreadable text keeps the value notified last (here that of the last readable prefix).
  QCOMPARE(double(form.edit->Value()), value);
  const int notified = int(changes.count());
  form.Leave();
  QCOMPARE(form.edit->text(), shown);
  QCOMPARE(double(form.edit->Value()), value);
  QCOMPARE(form.edit->property("invalid").toBool(), !valid && !typed.isEmpty());
  if (QByteArray(QTest::currentDataTag()).endsWith("garbage kept"))
    form.dialog.grab().save(QStringLiteral("numericedit_invalid_%1.png").arg(locale.name()));
  // Leaving with an unreadable text notifies nothing.
  if (!valid) QCOMPARE(int(changes.count()), notified);
  if (!valid && !typed.isEmpty()) {
    form.Enter();
    form.Retype(QStringLiteral("3"));  // a readable text clears the mark
    QCOMPARE(form.edit->property("invalid").toBool(), false);
    QCOMPARE(int(changes.count()), notified + 1);
  }
}

void TstNumericEdit::pasteWheelAndArrows() {
  for (const QLocale& locale : {English, German}) {
    TForm form(locale);
    form.edit->SetValueType(vtFloat);
    form.edit->SetValue(4);
    form.Enter();
    form.edit->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("2,5"));
    QTest::keyClick(form.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(double(form.edit->Value()), 2.5);
    // Up, Down and the wheel leave the value alone.
    QTest::keyClick(form.edit, Qt::Key_Up);
    QTest::keyClick(form.edit, Qt::Key_Down);
    const QPointF at(form.edit->width() / 2.0, form.edit->height() / 2.0);
    QWheelEvent wheel(at, form.edit->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.edit, &wheel);
    QVERIFY(!wheel.isAccepted());  // the page scrolls instead
    QCOMPARE(double(form.edit->Value()), 2.5);
    form.Leave();
    QCOMPARE(form.edit->text(), locale.toString(2.5, 'f', 2));
  }
}

void TstNumericEdit::editorDisabledRefusesEditing() {
  TForm form(English);
  form.edit->SetValueType(vtFloat);
  form.edit->SetValue(4);
  form.edit->SetEditorEnabled(false);
  form.Enter();
  form.edit->selectAll();
  QGuiApplication::clipboard()->setText(QStringLiteral("9"));
  QTest::keyClick(form.edit, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(form.edit, Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(form.edit, Qt::Key_Delete);
  QTest::keyClick(form.edit, Qt::Key_Backspace);
  QTest::keyClicks(form.edit, QStringLiteral("12"));
  QCOMPARE(form.edit->text(), QStringLiteral("4.00"));
  QTest::keyClick(form.edit, Qt::Key_C, Qt::ControlModifier);  // copying stays possible
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("4.00"));
}

void TstNumericEdit::formulas() {
  struct {
    QLocale locale;
    const char* keys;
    bool valid;
    double value;
  } const cases[] = {
      {English, "=2*(3+4)", true, 14},
      {English, "=-2^2", true, 4},
      {English, "=-(2)^2", true, -4},
      {English, "=2^3^2", true, 64},
      {English, "=SIN(0)", true, 0},
      {German, "=1,5*2", true, 3},
      // Formulas that fail keep the value of the last formula that gave one while typing ("=1", "=2").
      {German, "=1.5*2", false, 1},
      {English, "=2^(1+1)", false, 2},
      {English, "=1/0", false, 1},
      {English, "=x+1", false, 5},
  };
  for (const auto& c : cases) {
    TForm form(c.locale);
    form.edit->SetValueType(vtFloat);
    form.edit->SetAcceptFormula(true);
    form.edit->SetValue(5);
    form.Enter();
    form.Retype(QString::fromLatin1(c.keys));
    form.Leave();
    QVERIFY2(form.edit->IsValid() == c.valid, c.keys);
    QVERIFY2(double(form.edit->Value()) == c.value, c.keys);
    if (!c.valid) {
      QCOMPARE(form.edit->text(), QString::fromLatin1(c.keys));  // kept for correction, marked
      QVERIFY(form.edit->property("invalid").toBool());
      continue;
    }
    QCOMPARE(form.edit->text(), c.locale.toString(c.value, 'f', 2));
    QCOMPARE(form.edit->Formula(), QString::fromLatin1(c.keys + 1));
    form.Enter();
    QCOMPARE(form.edit->text(), QString::fromLatin1(c.keys));  // the formula comes back for editing
    form.Leave();
  }
  // A value set by code replaces a formula that gives another value.
  TForm form(English);
  form.edit->SetValueType(vtFloat);
  form.edit->SetAcceptFormula(true);
  form.edit->SetFormula(QStringLiteral("2*3"));
  QCOMPARE(form.edit->text(), QStringLiteral("6.00"));
  form.edit->SetValue(8);
  QVERIFY(!form.edit->HasFormula());
  form.Enter();
  QCOMPARE(form.edit->text(), QStringLiteral("8.00"));
}

void TstNumericEdit::deferredChangeOnManualClock() {
  for (const QLocale& locale : {English, German}) {
    TForm form(locale);
    TManualClock clock;
    form.edit->SetValueType(vtFloat);
    form.edit->SetChangeTimer(std::make_unique<TManualTimer>(clock));
    form.edit->SetDeferredChange(true);
    QCOMPARE(form.edit->deferredChangeTimeMs(), 450u);
    QSignalSpy changes(form.edit, &TNumericEdit::changed);
    form.Enter();
    form.edit->selectAll();
    for (const char* key : {"1", "2", "3"}) {
      QTest::keyClicks(form.edit, QString::fromLatin1(key));
      clock.Advance(449);
      QCOMPARE(int(changes.count()), 0);
    }
    clock.Advance(1);  // 450 ms after the last key
    QCOMPARE(int(changes.count()), 1);
    QCOMPARE(double(form.edit->Value()), 123.0);
    clock.Advance(10000);
    QCOMPARE(int(changes.count()), 1);

    // Back to the value notified last: nothing.
    QTest::keyClicks(form.edit, QStringLiteral("4"));
    QTest::keyClick(form.edit, Qt::Key_Backspace);
    clock.Advance(450);
    QCOMPARE(int(changes.count()), 1);

    // Leaving delivers at once.
    QTest::keyClicks(form.edit, QStringLiteral("9"));
    form.Leave();
    QCOMPARE(int(changes.count()), 2);
    QCOMPARE(double(form.edit->Value()), 1239.0);
    clock.Advance(1000);
    QCOMPARE(int(changes.count()), 2);

    // An unreadable text is never notified, also not when the timer runs out.
    form.Enter();
    form.Retype(QStringLiteral("x"));
    clock.Advance(450);
    QCOMPARE(int(changes.count()), 2);

    // ImmediateSetValue notifies at once, or not at all.
    form.edit->ImmediateSetValue(3, true);
    QCOMPARE(int(changes.count()), 3);
    form.edit->ImmediateSetValue(4, false);
    QCOMPARE(int(changes.count()), 3);
    QVERIFY(form.edit->deferredChange());
  }
}

void TstNumericEdit::enterDeliversBeforeTheDefaultButton() {
  TForm form(German);
  TManualClock clock;
  form.edit->SetValueType(vtFloat);
  form.edit->SetChangeTimer(std::make_unique<TManualTimer>(clock));
  form.edit->SetDeferredChange(true);
  form.buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  double seen = -1;
  QObject::connect(form.edit, &TNumericEdit::changed, &form.dialog,
                   [&] { seen = double(form.edit->Value()); });
  bool valueAtAccept = false;
  QObject::connect(&form.dialog, &QDialog::accepted, &form.dialog, [&] { valueAtAccept = seen == 2.5; });
  form.Enter();
  form.Retype(QStringLiteral("2,5"));
  QTest::keyClick(form.edit, Qt::Key_Return);
  QVERIFY(valueAtAccept);
  QCOMPARE(form.dialog.result(), int(QDialog::Accepted));
}

// An owner that refuses a negative value and keeps its own: the field keeps what was typed, tinted with the
// reason, while the user is in it; leaving it or Enter shows the kept value again, silently, also when the
// refusal comes with the deferred notification that leaving delivers, and for a formula. A text changed
// after the refusal is the user's again.
void TstNumericEdit::refusedValueGivesWayToTheKeptOne() {
  struct Case {
    const char* what;
    bool deferred;
    bool byEnter;
    QString typed;
  };
  const Case cases[] = {{"left", false, false, QStringLiteral("-50")},
                        {"Enter", false, true, QStringLiteral("-50")},
                        {"deferred, left", true, false, QStringLiteral("-50")},
                        {"deferred, Enter", true, true, QStringLiteral("-50")},
                        {"formula", false, false, QStringLiteral("=-5*10")}};
  for (const Case& c : cases) {
    TForm form(German);
    TManualClock clock;
    form.edit->SetValueType(vtFloat);
    form.edit->SetDecimal(2);
    form.edit->SetAcceptFormula(true);
    form.edit->SetChangeTimer(std::make_unique<TManualTimer>(clock));
    form.edit->SetDeferredChange(c.deferred);
    form.edit->SetValue(210);
    long double kept = 210;
    int notified = 0;
    QObject::connect(form.edit, &TNumericEdit::changed, &form.dialog, [&] {
      ++notified;
      if (form.edit->Value() < 0)
        form.edit->ShowRefused(QStringLiteral("negative"), kept);
      else
        kept = form.edit->Value();
    });
    form.Enter();
    form.Retype(c.typed);
    if (!c.deferred) {
      QVERIFY2(form.edit->property("invalid").toBool(), c.what);
      QCOMPARE(form.edit->toolTip(), QStringLiteral("negative"));
      QCOMPARE(form.edit->text(), c.typed);  // still what was typed while the user is in the field
    }
    if (c.byEnter)
      QTest::keyClick(form.edit, Qt::Key_Return);
    else
      form.Leave();
    QCOMPARE(form.edit->text(), QStringLiteral("210,00"));
    QVERIFY2(!form.edit->property("invalid").toBool(), c.what);
    QVERIFY2(form.edit->toolTip().isEmpty(), c.what);
    QCOMPARE(double(form.edit->Value()), 210.0);
    QCOMPARE(form.edit->Formula(), QString());
    const int settled = notified;
    clock.Advance(1000);
    QCOMPARE(notified, settled);  // the kept value is no change
  }

  // Typed on after the refusal: the new text stands.
  TForm form(English);
  form.edit->SetValueType(vtFloat);
  form.edit->SetDecimal(2);
  form.edit->SetValue(210);
  QObject::connect(form.edit, &TNumericEdit::changed, &form.dialog, [&] {
    if (form.edit->Value() < 0) form.edit->ShowRefused(QStringLiteral("negative"), 210);
  });
  form.Enter();
  form.Retype(QStringLiteral("-50"));
  form.Retype(QStringLiteral("50"));
  form.Leave();
  QCOMPARE(form.edit->text(), QStringLiteral("50.00"));
  // Unreadable after the refusal: marked as such, the kept value read.
  form.Enter();
  form.Retype(QStringLiteral("-50"));
  form.Retype(QStringLiteral("-"));
  form.Leave();
  QCOMPARE(form.edit->text(), QStringLiteral("-"));
  QVERIFY(form.edit->property("invalid").toBool());
  QCOMPARE(double(form.edit->Value()), 210.0);
}

void TstNumericEdit::formSettingsAndReadValues() {
  TForm form(English);
  TNumericEdit* ed = form.edit;
  QCOMPARE(ed->text(), QStringLiteral("0"));
  QCOMPARE(ed->ValueType(), vtInteger);

  // Integer, positive: 0 shows 1 after validation; positive or null: a negative value shows 0.
  ed->SetValueRange(vrPositive);
  ed->setText(QStringLiteral("0"));
  ed->ValidateValue();
  QCOMPARE(ed->text(), QStringLiteral("1"));
  ed->SetValueRange(vrPositiveOrNull);
  // A value the range refuses is never handed on, not even while it is typed.
  ed->setText(QStringLiteral("3"));
  QSignalSpy refused(ed, &TNumericEdit::changed);
  ed->setText(QStringLiteral("-5"));
  QCOMPARE(double(ed->Value()), 0.0);
  QCOMPARE(int(refused.count()), 1);
  ed->ValidateValue();
  QCOMPARE(ed->text(), QStringLiteral("0"));
  QCOMPARE(double(ed->Value()), 0.0);

  // Bounds in display units: -273 … 200 with scale 100.
  ed->SetValueRange(vrAll);
  ed->SetValueType(vtFloat);
  ed->SetMinValue(-273);
  ed->SetMaxValue(200);
  ed->SetScaleValue(100);
  ed->SetDecimal(0);
  ed->SetValue(-5);
  QCOMPARE(ed->text(), QStringLiteral("-273"));
  QCOMPARE(double(ed->Value()), -2.73);
  ed->SetValue(0.25L);
  QCOMPARE(ed->text(), QStringLiteral("25"));
  QCOMPARE(double(ed->Value()), 0.25);
  QCOMPARE(double(ed->asFloat()), 0.25);  // what the user sees, in value units
  QCOMPARE(ed->asString(), QStringLiteral("0"));
  ed->SetScaleValue(0);  // ignored
  QCOMPARE(double(ed->ScaleValue()), 100.0);
  ed->SetDecimal(-2);
  QCOMPARE(ed->text(), QStringLiteral("25.00"));

  // Warnings after validation, in value units.
  ed->SetMinWarningValue(0.1L);
  ed->SetMaxWarningValue(0.5L);
  QSignalSpy warnings(ed, &TNumericEdit::valueWarning);
  ed->setText(QStringLiteral("80"));
  ed->ValidateValue();
  QCOMPARE(int(warnings.count()), 1);
  QCOMPARE(warnings.at(0).at(1).toBool(), true);
  QCOMPARE(ed->warningInfo(), 1);
  ed->setText(QStringLiteral("30"));
  ed->ValidateValue();
  QCOMPARE(int(warnings.count()), 1);
  QCOMPARE(ed->warningInfo(), 0);

  // Hexadecimal and IPv4 read back without raising.
  TNumericEdit hex(&form.dialog);
  hex.SetValueType(vtHex);
  hex.SetValue(255);
  QCOMPARE(hex.text(), QStringLiteral("FF"));
  QCOMPARE(hex.AsInteger(), qint64(255));
  TNumericEdit ip(&form.dialog);
  ip.SetValueType(vtIP);
  ip.setText(QStringLiteral("10.0.0.1"));
  QCOMPARE(ip.AsInteger(), qint64(16777226));
  QCOMPARE(ip.asString(), QStringLiteral("10.0.0.1"));
  TNumericEdit number(&form.dialog);
  number.SetValueType(vtFloat);
  number.SetFloatFormat(ffNumber);
  number.SetValue(12345.678L);
  QCOMPARE(number.text(), QStringLiteral("12,345.68"));
  QCOMPARE(number.AsInteger(), qint64(12345));
  QCOMPARE(double(number.asFloat()), 12345.68);

  // SetValueifDifferent notifies only a different value.
  QSignalSpy changes(&number, &TNumericEdit::changed);
  number.SetValueifDifferent(number.Value());
  QCOMPARE(int(changes.count()), 0);
  number.SetValueifDifferent(3);
  QCOMPARE(int(changes.count()), 1);
}

QTEST_MAIN(TstNumericEdit)
#include "tst_numericedit.moc"
