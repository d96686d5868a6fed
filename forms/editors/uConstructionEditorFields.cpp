#include "uConstructionEditorFields.h"

#include <QLineEdit>
#include <QLocale>

#include <cmath>

#include "uDisplayNumbers.h"
#include "uNumericEdit.h"
#include "uNumericText.h"

QLineEdit* NewNumberField(QWidget* parent, const QString& name) {
  auto* ed = new TNumericEdit(parent);
  ed->setObjectName(name);
  ed->SetValueType(vtFloat);
  ed->setAlignment(Qt::AlignRight);
  return ed;
}

void SetFieldNumber(QLineEdit* ed, double value, int decimals) {
  if (auto* num = qobject_cast<TNumericEdit*>(ed)) {
    num->SetDecimal(decimals);
    num->SetValue(value);
    return;
  }
  QLocale l;
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  ed->setText(l.toString(value, 'f', decimals));
}

bool ReadFieldNumber(const QLineEdit* ed, double& value) {
  if (const auto* num = qobject_cast<const TNumericEdit*>(ed)) {
    if (!num->IsValid()) return false;
    value = static_cast<double>(num->Value());
    return std::isfinite(value);
  }
  long double v = 0;
  if (!TryTextToFloat(ed->text().trimmed(), v, QLocale())) return false;
  value = static_cast<double>(v);
  return std::isfinite(value);
}

QString ShownNumber(double value, int decimals, bool dashForZero) {
  if (dashForZero && value == 0) return QStringLiteral("---");
  return FormatDisplayNumber(value, decimals);
}
