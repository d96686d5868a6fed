#pragma once

// The number fields of the construction editor and its pages: one place to make them, fill them and read
// them back.
//
//   QLineEdit* ed = NewNumberField(panel, "enOffset");
//   SetFieldNumber(ed, 1.5, 2);
//   double v; if (ReadFieldNumber(ed, v)) use(v);

#include <QString>

class QLineEdit;
class QWidget;

// Display factors and decimals shared by the form and its pages.
inline constexpr double kCentimetres = 100;  // a length in metres shown in cm
inline constexpr double kPercent = 100;      // a fraction shown in per cent
inline constexpr int kResistanceDecimals = 3;
inline constexpr int kBalloonMs = 5000;  // how long a refusal is said at its field

// A right-aligned field that takes a decimal number.
QLineEdit* NewNumberField(QWidget* parent, const QString& name);
// Shows the value with the decimals (without group separators); a read-only field widens to show it whole.
void SetFieldNumber(QLineEdit* ed, double value, int decimals);
// The field's number; false for a text that is no number (it is never taken for 0).
bool ReadFieldNumber(const QLineEdit* ed, double& value);
// A number as the editor shows it; with dashForZero a 0 is shown "---".
QString ShownNumber(double value, int decimals, bool dashForZero = false);
