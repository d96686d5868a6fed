#pragma once

// Pieces shared by the station dialogs: translation of texts and forms through the central data module, the
// one-decimal value texts with "---", and the monthly climate grid.

#include <QString>

#include "uMeteos.h"

class QTableWidget;
class QWidget;

namespace meteowidgets {

// Translates the form with the program's translator, when there is one.
void translateForm(QWidget* form);

// The text that stands for a missing value.
inline constexpr char NoValue[] = "---";
// The value rounded to one decimal in the user's format; "---" for 0 (when zeroIsMissing) and for the
// unknown coordinate.
QString oneDecimal(long double value, bool zeroIsMissing = true);

// A grid of 12 months: month name, Te, GH, GS, GE, GN, GW (one decimal; "---" for 0 when zeroIsMissing),
// humidity temperature (one decimal) and relative humidity in % (two significant digits, "0" for 0).
QTableWidget* createMonthlyGrid(QWidget* parent);
void fillMonthlyGrid(QTableWidget* grid, const TMonthlyCli* data, bool zeroIsMissing);

// Turns the control's frame red for a moment, twice, and focuses it.
void blinkControl(QWidget* control);

}  // namespace meteowidgets
