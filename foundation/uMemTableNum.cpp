#include "uMemTableNum.h"

#include <charconv>
#include <cmath>
#include <system_error>

QString MemFloatToText(double x) {
  if (std::isnan(x)) return QStringLiteral("NAN");
  if (std::isinf(x)) return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  if (x == 0) return QStringLiteral("0");
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  QString s = QString::fromLatin1(buf, int(r.ptr - buf));
  return s.replace(u'e', u'E').replace(QLatin1String("E+"), QLatin1String("E"));
}

bool MemTextToFloat(const QString& text, double& x) {
  QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 80) return false;
  QByteArray b = t.toLatin1();
  const char* p = b.constData();
  const char* end = p + b.size();
  bool neg = false;
  if (*p == '+' || *p == '-') {
    neg = *p == '-';
    ++p;
  }
  const QByteArray rest = QByteArray(p, int(end - p)).toUpper();
  if (rest == "INF") {
    x = neg ? -INFINITY : INFINITY;
    return true;
  }
  if (rest == "NAN") {
    x = NAN;
    return true;
  }
  if (p == end || !((*p >= '0' && *p <= '9') || *p == '.')) return false;
  double v = 0;
  const auto r = std::from_chars(p, end, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != end) return false;
  x = neg ? -v : v;
  return true;
}
