/*
 * Helpers shared by the station dialogs for translating, formatting values, showing twelve months
 * in a grid and drawing the eye to a field. createMonthlyGrid lays out the empty table, and
 * fillMonthlyGrid writes its cells through oneDecimal. The cells are appended in the order of
 * GridColumns, so a change to one must be made in the other. dmTharmel() may give null: forms then
 * keep their texts and the month names are French.
 */
#include "uMeteoWidgets.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>

#include "uCalendar.h"
#include "uDicoText.h"
#include "uHelpers.h"
#include "uTharmelServices.h"
#include "uTranslater.h"

namespace meteowidgets {

namespace {

constexpr int HumidityDigits = 2;
// HumRelHum holds a fraction: 0.756 becomes 75.6 and is shown as 76 with two significant digits.
constexpr long double Percent = 100;
constexpr int BlinkMilliseconds = 150;
// Must stay even: the last step has to be an odd index, which restores the normal style.
constexpr int BlinkSteps = 4;  // on, off, on, off
const char* const GridColumns[] = {"Month",  "Te_Mth", "GH_Mth", "GS_Mth", "GE_Mth",
                                   "GN_Mth", "GW_Mth", "HumTe",  "HumHr"};

}  // namespace

void translateForm(QWidget* form) {
  if (TTharmelServices* services = dmTharmel())
    if (TTranslater* dico = services->dico()) dico->TranslateForm(form);
}

// The zero test is exact and comes before rounding, so 0.04 is still formatted as a number and not
// taken for a missing value.
QString oneDecimal(long double value, bool zeroIsMissing) {
  if (value == MeteoUnknownCoordinate || (zeroIsMissing && value == 0)) return QString::fromLatin1(NoValue);
  return RoundedFloatToStr(1, value);
}

QTableWidget* createMonthlyGrid(QWidget* parent) {
  auto* grid = new QTableWidget(MonthsPerYear, int(std::size(GridColumns)), parent);
  grid->setObjectName(QStringLiteral("grMonthly"));
  QStringList captions;
  // Captions are translated with the caption itself as identifier and default.
  for (const char* c : GridColumns) captions << translated(c, c);
  grid->setHorizontalHeaderLabels(captions);
  grid->verticalHeader()->hide();
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The twelve months and every column shown whole: the grid asks for the room of its contents.
  grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  grid->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  return grid;
}

// Can be called again on the same grid. With null data the month names are still written and the
// other columns get NoValue.
void fillMonthlyGrid(QTableWidget* grid, const TMonthlyCli* data, bool zeroIsMissing) {
  TTharmelServices* services = dmTharmel();
  for (int row = 0; row < MonthsPerYear; ++row) {
    // Table rows count from 0, the monthly arrays and month names from 1: row 0 shows month 1, row
    // 11 month 12.
    const int m = row + 1;
    QStringList cells;
    cells << (services ? services->InttoMonths(m) : FrenchMonthName(m));
    if (data) {
      for (const TAExtended12* a :
           {&data->Te_Mth, &data->GH_Mth, &data->GS_Mth, &data->GE_Mth, &data->GN_Mth, &data->GW_Mth})
        cells << oneDecimal((*a)[m], zeroIsMissing);
      // The humidity temperature with one decimal like the other temperatures (0 °C is a value), the
      // humidity in per cent.
      cells << oneDecimal(data->HumTeMth[m], false)
            << FormatSignificant(HumidityDigits, QStringLiteral("0"), data->HumRelHum[m] * Percent);
    } else {
      while (cells.size() < grid->columnCount()) cells << QString::fromLatin1(NoValue);
    }
    for (int col = 0; col < cells.size(); ++col) {
      auto* item = new QTableWidgetItem(cells[col]);
      if (col > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table takes ownership of the item and deletes the one previously in that cell.
      grid->setItem(row, col, item);
    }
  }
}

void blinkControl(QWidget* control) {
  if (!control) return;
  control->setFocus();
  const QString normal = control->styleSheet();
  QPointer<QWidget> guard(control);
  for (int step = 0; step < BlinkSteps; ++step) {
    // The steps fire at 0, 150, 300 and 450 ms: red, normal, red, normal. With the control as
    // context object, pending steps are dropped if it is destroyed first.
    QTimer::singleShot(step * BlinkMilliseconds, control, [guard, normal, step] {
      if (guard) guard->setStyleSheet(step % 2 == 0 ? QStringLiteral("border: 2px solid red;") : normal);
    });
  }
}

}  // namespace meteowidgets
