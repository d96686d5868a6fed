#pragma once

// TNumericEdit: the single-line edit through which every number of the program is typed. It holds its
// number as text and converts between the text and a value with the settings of a TNumericFormat (kind,
// range, bounds, scale, format; see uNumericText.h): the text shows value × ScaleValue in the widget's
// locale, and Value() is in value units. "1.5" and "1,5" both read as 1.5 where the locale allows it.
//
//   auto* ed = new TNumericEdit(parent);
//   ed->setObjectName("edShare");
//   ed->SetValueType(vtFloat);
//   ed->SetScaleValue(100);   // a share shown in per cent
//   ed->SetDecimal(0);
//   ed->SetValue(0.25L);      // shows "25"
//   connect(ed, &TNumericEdit::changed, this, [=] { model.share = ed->Value(); });
//
// A text that does not read (garbage, an empty text, a formula that does not evaluate) is never taken for a
// value: IsValid() is false, Value() keeps the last value the control showed or notified, no change is
// notified, and leaving the control marks it invalid (property "invalid", a tinted background and a tool
// tip) while keeping what was typed; an empty text is given back the last value. Bounds and range apply
// when a value is shown and when the control is left, never while the user types.
//
// Change notification (the signal changed(), never textChanged): on every change of the text that gives a
// value or formula other than the last one notified, at once or, with SetDeferredChange(true), once the
// text has rested DeferredChangeTimeMs (450 ms by default). Enter, leaving the control and the two
// deferral setters deliver a pending notification at once; Enter delivers it before the dialog's default
// button acts. A change from code notifies too (ImmediateSetValue(v, false) does not).
//
// Formulas: a vtFloat control with SetAcceptFormula(true) reads a text "=2*(3+4)" as a formula
// (uCalcExpress.h, decimals with the locale's separator). Leaving shows the result; entering again shows "="
// and the formula.
//
// Keys: "." typed into a vtFloat control of a locale whose thousands separator is not "." becomes the
// decimal separator; a second decimal separator is refused (outside formulas) and the caret moves behind
// the first. With EditorEnabled false the text cannot be typed, cut, pasted or dropped into. Up, Down and
// the mouse wheel do not step the value (the wheel scrolls the page).

#include <QLineEdit>
#include <QPalette>

#include <functional>
#include <memory>

#include "uNumericText.h"

// The one-shot timer of the deferred change; the default runs on a QTimer, tests put a manual one in place.
class TChangeTimer {
 public:
  virtual ~TChangeTimer() = default;
  // (Re)starts the timer; fired runs once after ms milliseconds unless stopped.
  virtual void Start(unsigned ms, std::function<void()> fired) = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
};

class TNumericEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr unsigned DefaultDeferredChangeTimeMs = 450;

  explicit TNumericEdit(QWidget* parent = nullptr);
  ~TNumericEdit() override;

  // The value of the text in value units, kept inside the bounds and the range (a value the range refuses
  // is never handed on: "-10" typed into a positive field gives 0 before the field shows it); the last
  // value shown or notified while the text does not read. Every call reads the text again (and evaluates a
  // formula again). The change notification carries the same value.
  long double Value() const;
  // Shows the value (clamped, scaled, formatted) and leaves formula editing; a formula whose result is
  // not the value is dropped.
  void SetValue(long double value);
  // The value as the text shows it, in value units: rounded to the shown decimals in display units
  // (ScaleValue 100, Decimal 0: 0.25 shows "25" and gives 0.25). Never raises, whatever the kind.
  long double asFloat() const;
  void SetAsFloat(long double value) { SetValue(value); }
  // The integer part of asFloat().
  qint64 AsInteger() const;
  void SetAsInteger(qint64 value) { SetValue(static_cast<long double>(value)); }
  // The clamped value formatted without the scale factor.
  QString asString() const;
  // Whether the text reads as a value.
  bool IsValid() const;
  // -1 below the warning band, 1 above it, 0 inside or without a band.
  int warningInfo() const;
  bool MouseOver() const { return FMouseOver; }

  // SetValue when the value differs from the current one (a NaN counts as different); else only leaves
  // formula editing.
  void SetValueifDifferent(long double value);
  // Shows the value with an immediate notification (none when callOnChange is false); a pending deferred
  // notification is delivered first (silently when callOnChange is false).
  void ImmediateSetValue(long double value, bool callOnChange);
  // vtFloat, formulas accepted and a formula stored.
  bool HasFormula() const;
  // Run when the control is left and after SetFormula: shows the clamped value when the text's value lies
  // outside, reformats the text, marks an unreadable text invalid, then checks the warning band.
  virtual void ValidateValue();
  // Delivers a pending deferred notification now.
  void FlushChange();
  // Marks the text as refused by its owner (tinted like an unreadable text, the reason as tool tip) until the
  // text changes again.
  void ShowRefused(const QString& reason);
  // The owner refuses the value just notified and keeps `kept`: the text stays as typed, tinted with the
  // reason, while the user is in the control; leaving the control or Enter shows the kept value again
  // (without a change notification), unless the text was changed in between.
  void ShowRefused(const QString& reason, long double kept);

  // Settings. Writing the kind, range, decimals, precision, format or scale shows the value again (the
  // text read under the new setting); bounds and warning values are stored only.
  const TNumericFormat& Format() const { return FFormat; }
  TValueType ValueType() const { return FFormat.ValueType; }
  void SetValueType(TValueType type);
  TValueRange ValueRange() const { return FFormat.ValueRange; }
  void SetValueRange(TValueRange range);
  int Decimal() const { return FFormat.Decimal; }
  void SetDecimal(int decimals);
  int Precision() const { return FFormat.Precision; }
  void SetPrecision(int precision);
  TFloatFormat FloatFormat() const { return FFormat.FloatFormat; }
  void SetFloatFormat(TFloatFormat format);
  long double ScaleValue() const { return FFormat.ScaleValue; }
  void SetScaleValue(long double scale);  // 0 is ignored
  long double MinValue() const { return FFormat.MinValue; }
  void SetMinValue(long double value) { FFormat.MinValue = value; }
  long double MaxValue() const { return FFormat.MaxValue; }
  void SetMaxValue(long double value) { FFormat.MaxValue = value; }
  // Warning band in value units; MinWarningValue >= MaxWarningValue: no band.
  long double MinWarningValue() const { return FMinWarningValue; }
  void SetMinWarningValue(long double value) { FMinWarningValue = value; }
  long double MaxWarningValue() const { return FMaxWarningValue; }
  void SetMaxWarningValue(long double value) { FMaxWarningValue = value; }
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool enabled);
  bool AcceptFormula() const { return FFormat.AcceptFormula; }
  void SetAcceptFormula(bool accept) { FFormat.AcceptFormula = accept; }
  // The formula last typed after "=" (without it). Writing shows its result when formulas are accepted,
  // then validates.
  const QString& Formula() const { return FFormula; }
  void SetFormula(const QString& formula);
  bool deferredChange() const { return FDeferredChange; }
  void SetDeferredChange(bool deferred);
  unsigned deferredChangeTimeMs() const { return FDeferredChangeTimeMs; }
  void SetDeferredChangeTimeMs(unsigned ms);
  // Puts another timer in place of the QTimer (a pending notification is dropped).
  void SetChangeTimer(std::unique_ptr<TChangeTimer> timer);

 signals:
  // The value or formula changed (see above).
  void changed();
  // After validation, when the value lies outside the warning band: isGreater above it, else below.
  void valueWarning(long double value, bool isGreater);
  void mouseEntered();
  void mouseLeft();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // A new locale (the program's language switched): the value is shown again in its numbers.
  void changeEvent(QEvent* event) override;

 private:
  bool ReadText(long double& value) const;
  void ShowValue(long double value);
  void SetTextSilently(const QString& text);
  void ShowAgain();
  void TextChanged();
  void ChangeTimerFired();
  void StartChangeTimer();
  void ShowInvalid(bool invalid);
  void StoreTypedFormula();
  // The kept value of a refused text shown again (nothing when no refusal waits).
  void ShowKeptValue();

  TNumericFormat FFormat;
  QLocale FTextLocale;  // the locale the text was written in
  long double FMinWarningValue = 0, FMaxWarningValue = 0;
  bool FEditorEnabled = true;
  bool FChanging = false;
  bool FSilent = false;  // notifications are recorded but not emitted
  QString FFormula;
  bool FEditingFormula = false;
  bool FDeferredChange = false;
  unsigned FDeferredChangeTimeMs = DefaultDeferredChangeTimeMs;
  std::unique_ptr<TChangeTimer> FChangeTimer;
  long double FLastChangedValue = 0;
  QString FLastChangedFormula;
  long double FLastGoodValue = 0;  // the last value shown by code or notified: Value() of an unreadable text
  bool FMouseOver = false;
  bool FInvalidShown = false;
  // A refused text waiting to give way to the value its owner kept; the value that was refused.
  bool FRefusalPending = false;
  long double FRefusedValue = 0, FKeptValue = 0;
  QPalette FNormalPalette;  // the palette and tool tip before the invalid mark
  QString FNormalToolTip;
};
