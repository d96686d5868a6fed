#pragma once

// The current moment as the day number of library dates (creation dates, selling dates).

#include <QDate>
#include <QDateTime>

#include "uCalendar.h"
#include "uMaterialsDB.h"

// The current local date and time as a day number (the time of day as its fraction).
inline TDateTime NowDayNumber() {
  const QDateTime now = QDateTime::currentDateTime();
  return double(QDate(1899, 12, 30).daysTo(now.date())) +
         now.time().msecsSinceStartOfDay() / 1000.0 / SecondsPerDay;
}
