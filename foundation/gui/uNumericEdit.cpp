/*
 * Makes a line edit a number field whose value is read from its text, with the last good value
 * standing in when the text does not read. Text changes reach TextChanged, which compares value
 * and formula with those last notified, then emits changed at once or starts the timer;
 * ChangeTimerFired repeats the comparison later. FChanging holds notification back during silent
 * rewrites, while FSilent lets a change be recorded without a signal. Leaving the field stores a
 * typed formula, validates, flushes a waiting change and only then restores the value kept after a
 * refusal.
 */
#include "uNumericEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <cmath>
#include <limits>

#include "uCalcExpress.h"
#include "uDicoText.h"
#include "uTharmelServices.h"

namespace {

class TQtChangeTimer final : public TChangeTimer {
 public:
  TQtChangeTimer() {
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (FFired) FFired();
    });
  }
  void Start(unsigned ms, std::function<void()> fired) override {
    FFired = std::move(fired);
    // QTimer takes an int, so a longer delay is capped: 3000000000 ms becomes 2147483647 instead
    // of turning negative.
    FTimer.start(int(std::min<unsigned>(ms, std::numeric_limits<int>::max())));
  }
  void Stop() override { FTimer.stop(); }
  bool IsActive() const override { return FTimer.isActive(); }

 private:
  QTimer FTimer;
  std::function<void()> FFired;
};

// Restores a flag when the scope ends, also on an exception.
class TFlagGuard {
 public:
  // The old value is taken before the new one is written, and restored rather than reset to false,
  // so guards on the same flag can nest.
  TFlagGuard(bool& flag, bool value) : FFlag(flag), FOld(flag) { FFlag = value; }
  ~TFlagGuard() { FFlag = FOld; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

// The background of a control whose text does not read.
const QColor InvalidBackground(255, 214, 214);

}  // namespace

TNumericEdit::TNumericEdit(QWidget* parent)
    : QLineEdit(parent), FChangeTimer(std::make_unique<TQtChangeTimer>()) {
  // Set before the connection below, so the initial text does not run TextChanged.
  SetTextSilently(QStringLiteral("0"));
  connect(this, &QLineEdit::textChanged, this, &TNumericEdit::TextChanged);
}

TNumericEdit::~TNumericEdit() {
  FChanging = true;  // no notification from here on; a pending one is dropped
  if (FChangeTimer) FChangeTimer->Stop();
}

void TNumericEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() != QEvent::LocaleChange || locale() == FTextLocale) return;
  long double value = 0;
  // The text was written in the previous locale and must be read in it, before FTextLocale moves
  // on: "1,5" in French becomes "1.5" in English. A formula being edited, or a text that does not
  // read, stays as typed.
  const bool reads = !FEditingFormula && FFormat.TryTextToValue(text(), value, FTextLocale);
  FTextLocale = locale();
  if (reads) SetTextSilently(FFormat.ValueToText(value, true, FTextLocale));
}

bool TNumericEdit::ReadText(long double& value) const {
  return FFormat.TryTextToValue(text(), value, locale());
}

long double TNumericEdit::Value() const {
  long double v = 0;
  return ReadText(v) ? FFormat.Clamp(v) : FLastGoodValue;
}

// TextChanged still runs and can take the invalid mark away, but it stops before notifying.
void TNumericEdit::SetTextSilently(const QString& newText) {
  TFlagGuard changing(FChanging, true);
  setText(newText);
}

// Not silent: the new text goes through TextChanged and is notified like typing when the value
// differs from the last one notified.
void TNumericEdit::ShowValue(long double value) {
  FEditingFormula = false;
  const long double shown = FFormat.Clamp(value);
  FLastGoodValue = shown;
  setText(FFormat.ValueToText(shown, true, locale()));
}

// The formula survives only if it still gives exactly this value: with "2+3", setting 5 keeps it
// and setting 6 clears it.
void TNumericEdit::SetValue(long double value) {
  if (HasFormula()) {
    long double result = 0;
    if (!EvaluateFormula(FFormula, result, locale()) || result != value) FFormula.clear();
  }
  ShowValue(value);
}

long double TNumericEdit::asFloat() const {
  return FFormat.ShownValue(Value());
}

// Truncates toward zero, 2.9 to 2 and -2.9 to -2. The limits lie just inside the qint64 range
// (about 9.22e18), so the cast cannot overflow; a value at or beyond them gives the type's maximum
// or minimum, and infinity or NaN gives 0.
qint64 TNumericEdit::AsInteger() const {
  const long double x = std::trunc(asFloat());
  if (!std::isfinite(x)) return 0;
  if (x >= 9.2e18L) return std::numeric_limits<qint64>::max();
  if (x <= -9.2e18L) return std::numeric_limits<qint64>::min();
  return qint64(x);
}

QString TNumericEdit::asString() const {
  return FFormat.ValueToText(Value(), false, locale());
}

bool TNumericEdit::IsValid() const {
  long double v = 0;
  return ReadText(v);
}

int TNumericEdit::warningInfo() const {
  // Warnings are on only while the minimum is below the maximum; equal bounds switch them off.
  if (!(FMinWarningValue < FMaxWarningValue)) return 0;
  const long double v = Value();
  if (v < FMinWarningValue) return -1;
  if (v > FMaxWarningValue) return 1;
  return 0;
}

void TNumericEdit::SetValueifDifferent(long double value) {
  if (std::isnan(value) || value != Value())
    SetValue(value);
  else
    FEditingFormula = false;
}

void TNumericEdit::ImmediateSetValue(long double value, bool callOnChange) {
  FEditingFormula = false;
  const QString newText = FFormat.ValueToText(value, true, locale());
  // A caller's silence is kept: asking for notification inside a silent call does not lift it.
  TFlagGuard silent(FSilent, FSilent || !callOnChange);
  const bool deferred = FDeferredChange;
  // Deferral is off for this call, so the change is told before it returns. A change still waiting
  // is flushed first, ahead of the new value, and both ways out restore the setting.
  FDeferredChange = false;
  try {
    FlushChange();
    FLastGoodValue = FFormat.Clamp(value);
    setText(newText);
  } catch (...) {
    FDeferredChange = deferred;
    throw;
  }
  FDeferredChange = deferred;
}

bool TNumericEdit::HasFormula() const {
  return FFormat.ValueType == vtFloat && FFormat.AcceptFormula && !FFormula.isEmpty();
}

void TNumericEdit::ValidateValue() {
  long double v = 0;
  if (!ReadText(v)) {
    if (text().trimmed().isEmpty())
      ShowValue(FLastGoodValue);  // nothing typed: the last value comes back
    else
      ShowInvalid(true);
    return;
  }
  const long double clamped = FFormat.Clamp(v);
  // Rewrites a text that is out of range or not in the field's own format. ShowValue does the
  // clamping, so v is passed as read.
  if (clamped != v || text() != FFormat.ValueToText(v, true, locale())) ShowValue(v);
  if (FMinWarningValue < FMaxWarningValue) {
    const long double shown = Value();
    if (shown < FMinWarningValue) emit valueWarning(shown, false);
    if (shown > FMaxWarningValue) emit valueWarning(shown, true);
  }
}

// The setters store their new setting first, so the text is read and written again under it; one
// that no longer reads gives way to the last good value.
void TNumericEdit::ShowAgain() {
  long double v = 0;
  ShowValue(ReadText(v) ? v : FLastGoodValue);
}

void TNumericEdit::SetValueType(TValueType type) {
  if (type == FFormat.ValueType) return;
  FFormat.ValueType = type;
  ShowAgain();
}

void TNumericEdit::SetValueRange(TValueRange range) {
  if (range == FFormat.ValueRange) return;
  FFormat.ValueRange = range;
  ShowAgain();
}

void TNumericEdit::SetDecimal(int decimals) {
  if (decimals == FFormat.Decimal) return;
  FFormat.Decimal = decimals;
  ShowAgain();
}

void TNumericEdit::SetPrecision(int precision) {
  if (precision == FFormat.Precision) return;
  FFormat.Precision = precision;
  ShowAgain();
}

void TNumericEdit::SetFloatFormat(TFloatFormat format) {
  if (format == FFormat.FloatFormat) return;
  FFormat.FloatFormat = format;
  ShowAgain();
}

void TNumericEdit::SetScaleValue(long double scale) {
  // A scale of 0 is ignored and the current one stays.
  if (scale == 0 || scale == FFormat.ScaleValue) return;
  FFormat.ScaleValue = scale;
  ShowAgain();
}

void TNumericEdit::SetEditorEnabled(bool enabled) {
  FEditorEnabled = enabled;
  setAcceptDrops(enabled);
}

void TNumericEdit::SetFormula(const QString& formula) {
  FFormula = formula;
  if (HasFormula()) {
    long double result = 0;
    if (EvaluateFormula(FFormula, result, locale())) {
      ShowValue(result);
    } else {
      FEditingFormula = false;
      setText(u'=' + FFormula);  // does not read: validation marks it
    }
  }
  ValidateValue();
}

void TNumericEdit::SetDeferredChange(bool deferred) {
  FDeferredChange = deferred;
  // With deferral switched off, a change already waiting would otherwise still sit until its timer
  // ran out.
  FlushChange();
}

void TNumericEdit::SetDeferredChangeTimeMs(unsigned ms) {
  FDeferredChangeTimeMs = ms;
  FlushChange();
}

void TNumericEdit::SetChangeTimer(std::unique_ptr<TChangeTimer> timer) {
  if (FChangeTimer) FChangeTimer->Stop();
  FChangeTimer = std::move(timer);
}

void TNumericEdit::ShowInvalid(bool invalid) {
  // The palette and tool tip are saved only on the step from normal to invalid. Without this
  // return a second call would save the marked look as the normal one.
  if (invalid == FInvalidShown) return;
  FInvalidShown = invalid;
  setProperty("invalid", invalid);
  if (invalid) {
    FNormalPalette = palette();
    FNormalToolTip = toolTip();
    QPalette pal = FNormalPalette;
    pal.setColor(QPalette::Base, InvalidBackground);
    setPalette(pal);
    setToolTip(
        translated("NumericEdit_Invalid", "Ce texte n'est pas un nombre : la dernière valeur est gardée."));
  } else {
    setPalette(FNormalPalette);
    setToolTip(FNormalToolTip);
  }
}

void TNumericEdit::ShowRefused(const QString& reason) {
  ShowInvalid(true);
  setToolTip(reason);
}

// Remembers the refused value so that TextChanged can tell when the user types another, and the
// kept value for ShowKeptValue to restore on Enter or on leaving. A text that does not read leaves
// no refusal pending, only the mark.
void TNumericEdit::ShowRefused(const QString& reason, long double kept) {
  long double refused = 0;
  FRefusalPending = ReadText(refused);
  FRefusedValue = FFormat.Clamp(refused);
  FKeptValue = FFormat.Clamp(kept);
  FLastGoodValue = FKeptValue;
  ShowRefused(reason);
}

void TNumericEdit::ShowKeptValue() {
  if (!FRefusalPending) return;
  // Cleared before the text is replaced, since TextChanged removes the invalid mark only when no
  // refusal is pending.
  FRefusalPending = false;
  FEditingFormula = false;
  FFormula.clear();
  // The kept value becomes the one notified last, so typing it again emits nothing.
  FLastChangedValue = FKeptValue;
  FLastChangedFormula.clear();
  FLastGoodValue = FKeptValue;
  if (FChangeTimer) FChangeTimer->Stop();
  SetTextSilently(FFormat.ValueToText(FKeptValue, true, locale()));
}

void TNumericEdit::TextChanged() {
  long double v = 0;
  const bool reads = ReadText(v);
  // A text of another value than the refused one ends the refusal (the refused value written again, as
  // leaving the control writes it, or typed on as "-1.10" after "-1.1", does not, and keeps its mark).
  if (FRefusalPending && !FChanging && (!reads || FFormat.Clamp(v) != FRefusedValue)) FRefusalPending = false;
  if (reads && !FRefusalPending) ShowInvalid(false);
  if (FChanging || !reads) return;
  v = FFormat.Clamp(v);
  if (v == FLastChangedValue && FFormula == FLastChangedFormula) {
    if (FChangeTimer) FChangeTimer->Stop();  // back to the value notified last: nothing to tell
    return;
  }
  if (FDeferredChange && FChangeTimer) {
    StartChangeTimer();
    return;
  }
  // Recorded before the signal, so a handler that changes the field is compared with this value
  // and not with the one before it.
  FLastChangedValue = v;
  FLastChangedFormula = FFormula;
  FLastGoodValue = v;
  if (!FSilent) emit changed();
}

void TNumericEdit::StartChangeTimer() {
  FChangeTimer->Stop();
  FChangeTimer->Start(FDeferredChangeTimeMs, [this] { ChangeTimerFired(); });
}

void TNumericEdit::ChangeTimerFired() {
  if (FChangeTimer) FChangeTimer->Stop();
  if (FChanging) return;
  long double v = 0;
  // The text is read afresh because it may have changed since the timer started; one that no
  // longer reads is not notified.
  if (!ReadText(v)) return;
  v = FFormat.Clamp(v);
  if (v == FLastChangedValue && FFormula == FLastChangedFormula) return;
  FLastChangedValue = v;
  FLastChangedFormula = FFormula;
  FLastGoodValue = v;
  if (FSilent) return;
  try {
    emit changed();
  } catch (...) {
    // A handler's failure during a deferred notification goes nowhere: the typing goes on.
  }
}

void TNumericEdit::FlushChange() {
  if (FChangeTimer && FChangeTimer->IsActive()) ChangeTimerFired();
}

void TNumericEdit::keyPressEvent(QKeyEvent* event) {
  const bool isFloat = FFormat.ValueType == vtFloat;
  const QString decimal = locale().decimalPoint();
  QString typed = event->text();
  // The point key types the locale's decimal sign, a comma in French, unless the locale groups
  // digits with the point.
  if (isFloat && typed == QStringLiteral(".") && locale().groupSeparator() != QStringLiteral("."))
    typed = decimal;
  // A second decimal sign is not inserted; the cursor steps past the one present, in "12.5" to
  // position 3. If the selection holds that sign, typing replaces it as usual. Formulas are
  // exempt, as they may hold several numbers.
  if (isFloat && typed == decimal && !text().startsWith(u'=')) {
    const qsizetype at = text().indexOf(decimal);
    if (at >= 0 && !selectedText().contains(decimal)) {
      deselect();
      setCursorPosition(int(at + decimal.size()));
      event->accept();
      return;
    }
  }
  if (!FEditorEnabled) {
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const bool edits =
        (!command && !typed.isEmpty() && typed.at(0).isPrint()) || event->key() == Qt::Key_Backspace ||
        event->key() == Qt::Key_Delete || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) ||
        event->matches(QKeySequence::Redo) || event->matches(QKeySequence::DeleteEndOfLine) ||
        event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord);
    // Accepted though nothing is done, so the key does not travel on to the parent widget. Copying
    // and moving the cursor still work.
    if (edits) {
      event->accept();
      return;
    }
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // A waiting change is told before QLineEdit emits returnPressed. If its handler refuses the
    // value, the kept one is already back in the field by then.
    FlushChange();
    ShowKeptValue();
  }
  if (typed != event->text()) {
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), typed, event->isAutoRepeat(),
                       ushort(event->count()));
    QLineEdit::keyPressEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TNumericEdit::focusInEvent(QFocusEvent* event) {
  if (HasFormula()) {
    SetTextSilently(u'=' + FFormula);
    FEditingFormula = true;
  }
  long double v = 0;
  // The value on entry becomes the reference, so typing and then returning to it notifies nothing.
  if (ReadText(v)) FLastChangedValue = v;
  FLastChangedFormula = FFormula;
  QLineEdit::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  const bool selectsAll =
      reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
  if (FEditingFormula && !selectsAll) end(false);
}

// A plain text clears the formula only if the formula was on show for editing; otherwise the text
// is just its result. An "=" text replaces it in either case.
void TNumericEdit::StoreTypedFormula() {
  const bool formulaText = FFormat.ValueType == vtFloat && FFormat.AcceptFormula && text().startsWith(u'=');
  if (formulaText)
    FFormula = text().mid(1);
  else if (FEditingFormula)
    FFormula.clear();
}

void TNumericEdit::focusOutEvent(QFocusEvent* event) {
  // Must come before ValidateValue, which can replace the "=" text with its result and end formula
  // editing.
  StoreTypedFormula();
  const Qt::FocusReason reason = event->reason();
  // Switching windows or opening a popup, such as the context menu, is not leaving: the text stays
  // as typed, though a waiting change is still told.
  const bool left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
  if (left) ValidateValue();
  FlushChange();
  if (left) ShowKeptValue();
  QLineEdit::focusOutEvent(event);
}

void TNumericEdit::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  if (!FEditorEnabled)
    for (QAction* action : menu->actions()) {
      // Qt's actions are matched by object name because their captions are translated. Copy and
      // select all stay available.
      const QString name = action->objectName();
      if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo") ||
          name == QLatin1String("edit-cut") || name == QLatin1String("edit-paste") ||
          name == QLatin1String("edit-delete"))
        action->setEnabled(false);
    }
  menu->exec(event->globalPos());
}

void TNumericEdit::enterEvent(QEnterEvent* event) {
  // The flag is already up to date when the signal goes out, here and in leaveEvent.
  FMouseOver = true;
  emit mouseEntered();
  QLineEdit::enterEvent(event);
}

void TNumericEdit::leaveEvent(QEvent* event) {
  QLineEdit::leaveEvent(event);
  FMouseOver = false;
  emit mouseLeft();
}
