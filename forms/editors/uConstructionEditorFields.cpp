#include "uConstructionEditorFields.h"

#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionFrame>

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

namespace {

// Qt's line edit keeps this many pixels between its frame's contents and the text on either side.
constexpr int kLineEditTextMargin = 2;

// A read-only field shows its whole number: it is widened (never narrowed) to the room its text needs, so
// that a layout squeezed to its least width cannot show "205" of "0.205".
void KeepNumberWhole(QLineEdit* ed) {
  if (!ed->isReadOnly()) return;
  const QMargins text = ed->textMargins(), contents = ed->contentsMargins();
  const int inner = ed->fontMetrics().horizontalAdvance(ed->text()) + 2 * kLineEditTextMargin + text.left() +
                    text.right() + contents.left() + contents.right() + 1;
  QStyleOptionFrame option;
  option.initFrom(ed);
  option.lineWidth = ed->hasFrame() ? ed->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, ed) : 0;
  option.state |= QStyle::State_Sunken;
  const int need =
      ed->style()
          ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, ed->fontMetrics().height()), ed)
          .width();
  if (need > ed->minimumWidth()) ed->setMinimumWidth(need);
}

}  // namespace

void SetFieldNumber(QLineEdit* ed, double value, int decimals) {
  if (auto* num = qobject_cast<TNumericEdit*>(ed)) {
    num->SetDecimal(decimals);
    num->SetValue(value);
  } else {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    ed->setText(l.toString(value, 'f', decimals));
  }
  KeepNumberWhole(ed);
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
