/*
 * A modal dialog edits the five texts of a station and shows its climate values as plain labels.
 * The constructor fills the fields from the station, updateOK compares them with it after each
 * change, and accept writes them back and has the list save the station, undoing the change if
 * that fails. The station and the list are borrowed, so both must outlive the dialog, and the
 * constructor needs a non-null station.
 */
#include "ufmMeteoEdit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "uHelpersFiles.h"
#include "uMeteoWidgets.h"
#include "uMeteos.h"

using namespace meteowidgets;

namespace {

QLineEdit* textField(QWidget* parent, const char* name, const QString& text) {
  auto* ed = new QLineEdit(text, parent);
  ed->setObjectName(QString::fromLatin1(name));
  return ed;
}

QLabel* valueLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  // Lets the user select and copy the value although it cannot be edited.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

TfmMeteoEdit::TfmMeteoEdit(TMeteo* meteo, TMeteoList* list, QWidget* parent)
    : QDialog(parent), FMeteo(meteo), FList(list) {
  setObjectName(QStringLiteral("fmMeteoEdit"));
  setWindowTitle(QStringLiteral("Edition d'une météo"));
  edCountry = textField(this, "edCountry", meteo->Country());
  edStation = textField(this, "edStation", meteo->station());
  edState = textField(this, "edState", meteo->State());
  edClimRegion = textField(this, "edClimRegion", meteo->ClimRegion());
  edSituation = textField(this, "edSituation", meteo->Situation());

  auto* form = new QFormLayout;
  // The buddy link makes the "&" in a caption work as a shortcut: Alt+P on "&Pays" moves the focus
  // to edCountry.
  const auto row = [&](const char* name, const char* caption, QWidget* field) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(field);
    form->addRow(label, field);
  };
  row("la__fld_Country", "&Pays", edCountry);
  row("la__City", "&Ville", edStation);
  row("la__fld_state", "&Canton", edState);
  row("la__ClimRegion", "&Région climatique", edClimRegion);
  row("la__Situation", "&Situation", edSituation);
  // These calls leave zeroIsMissing at its default, so an exact 0 is shown as "---".
  row("la__TeMin", "Température minimale [°C]",
      valueLabel(this, "laTeMin", oneDecimal(meteo->Data().Te_min)));
  row("la__Tem", "Température moyenne [°C]", valueLabel(this, "laTem", oneDecimal(meteo->Tem())));
  row("la__Latitude", "Latitude [°]", valueLabel(this, "laLatitude", oneDecimal(meteo->Latitude())));
  row("la__Longitude", "Longitude [°]", valueLabel(this, "laLongitude", oneDecimal(meteo->Longitude())));
  row("la__AltitudeM", "Altitude [m]", valueLabel(this, "laAltitude", oneDecimal(meteo->Altitude())));

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btOK = box->button(QDialogButtonBox::Ok);
  btOK->setObjectName(QStringLiteral("bt__rscOK"));
  btOK->setText(QStringLiteral("OK"));
  QPushButton* cancel = box->button(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("bt__rscCancel"));
  cancel->setText(QStringLiteral("Annuler"));
  connect(box, &QDialogButtonBox::accepted, this, &TfmMeteoEdit::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  for (QLineEdit* ed : {edCountry, edStation, edState, edClimRegion, edSituation})
    connect(ed, &QLineEdit::textChanged, this, &TfmMeteoEdit::updateOK);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(box);
  translateForm(this);
  // The fields got their texts before the signals were connected, so the first state of OK is set
  // here: nothing differs yet and the button starts disabled.
  updateOK();
}

// Compares the exact texts, spaces included, with the station itself. Typing a letter enables OK,
// and deleting it again disables it.
void TfmMeteoEdit::updateOK() {
  const bool changed = edCountry->text() != FMeteo->Country() || edStation->text() != FMeteo->station() ||
                       edState->text() != FMeteo->State() || edClimRegion->text() != FMeteo->ClimRegion() ||
                       edSituation->text() != FMeteo->Situation();
  btOK->setEnabled(changed);
}

void TfmMeteoEdit::accept() {
  // accept is a public slot and can be called without the button, so the condition is checked here
  // as well.
  if (!btOK->isEnabled()) return;
  // The station changes only once its file has taken the new texts.
  TMeteo edited = *FMeteo;
  // The texts go into a copy first. They are stored at level 1, and the last argument, false,
  // keeps the station's identifier.
  edited.SetInfos(edStation->text(), edCountry->text(), edState->text(), edClimRegion->text(),
                  edSituation->text(), 1, false);
  // Needed for the way back: UpdateMeteo is given the station itself, so the new texts must be in
  // it before the save is known to have worked.
  const TMeteo previous = *FMeteo;
  *FMeteo = edited;
  // Both a false return and an EFileError restore the previous station and leave the dialog open
  // with the typed texts. Without a list nothing is saved, and the change stays in memory.
  try {
    if (FList && !FList->UpdateMeteo(FMeteo)) {
      *FMeteo = previous;
      return;
    }
  } catch (const EFileError& e) {
    *FMeteo = previous;
    QMessageBox::warning(this, windowTitle(), e.message());
    return;
  }
  QDialog::accept();
}

// Checks for null before the constructor reads the station; closing with Cancel gives false and
// leaves the station as it was.
bool EditMeteo(TMeteo* meteo, TMeteoList* list, QWidget* parent) {
  if (!meteo) return false;
  TfmMeteoEdit dialog(meteo, list, parent);
  return dialog.exec() == QDialog::Accepted;
}
