/*
 * Lets the user edit the options of one construction layer in a modal dialog: heating and air
 * voids, heat losses through fasteners, LCA data and the inverted roof correction. Data makes a
 * round trip: setLayer copies the layer and fills the fields, refreshFixings recomputes the
 * dependent labels while the user types, and writeLayer puts the fields back after OK. The copy,
 * FLayer, supplies the thickness for the fixing mass and the original numbers behind untouched
 * fields, so setLayer has to run before writeLayer. Several fields show mm, mm², g or % of a value
 * stored in SI units or as a fraction.
 */
#include "ufmEditConstructionLayerOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "uConstructionMaterial.h"
#include "uControlHelpers.h"
#include "uDisplayNumbers.h"
#include "uHelpersGuid.h"
#include "uLCALang.h"
#include "uSimplePageControl.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"

namespace {

// Display factors of the inputs shown in other units than their SI values.
constexpr double kLayerMillimetres = 1000;
// The factors multiply on the way to a field and divide on the way back, so a field needs the same
// factor in setLayer, writeLayer and fixingMass. A section of 0.00005 m² appears as 50 mm² and is
// read back as 0.00005.
constexpr double kSquareMillimetres = 1e6;
constexpr double kGrams = 1000;
constexpr double kLayerPercent = 100;
constexpr int kShownDecimals = 2;
// The bound and the decimals restrict typing only: text set by the program is not refused by a
// validator, so a stored value outside them is still shown as it is.
constexpr double kMaxInput = 1e12;
constexpr int kInputDecimals = 9;

// With nonNegative false the lower bound becomes -kMaxInput instead of 0. Standard notation rules
// out exponents, which matches the plain 'f' format that setValue writes. The validator belongs to
// the edit and is freed with it.
QLineEdit* numericEdit(QWidget* parent, const char* name, bool nonNegative = true) {
  auto* ed = new QLineEdit(parent);
  ed->setObjectName(QString::fromLatin1(name));
  ed->setAlignment(Qt::AlignRight);
  auto* v = new QDoubleValidator(nonNegative ? 0 : -kMaxInput, kMaxInput, kInputDecimals, ed);
  v->setNotation(QDoubleValidator::StandardNotation);
  ed->setValidator(v);
  return ed;
}

// Shows the shortest text that reads back as the same double, without group separators. valueOr
// rebuilds this text to find out whether the user changed the field, so the format here and there
// must stay identical.
void setValue(QLineEdit* ed, double value, double factor = 1) {
  QLocale l;
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  ed->setText(l.toString(value * factor, 'f', QLocale::FloatingPointShortest));
}

// Reads the text in the user's locale first and with a decimal point second, so under a French
// locale both "2,5" and "2.5" give 2.5. Empty, unreadable or infinite input counts as 0. The
// result is divided by the factor: "60" with 1000 gives 0.06.
double value(const QLineEdit* ed, double factor = 1) {
  bool ok = false;
  double v = QLocale().toDouble(ed->text().trimmed(), &ok);
  if (!ok) v = QLocale::c().toDouble(ed->text().trimmed(), &ok);
  return ok && std::isfinite(v) ? v / factor : 0;
}

// The field's value; while the field shows exactly the text of `original`, `original` itself, so a value the
// user did not touch keeps every digit of its extended precision.
long double valueOr(const QLineEdit* ed, long double original, double factor = 1) {
  // The locale options and the factor must be those with which setValue filled the field, else an
  // untouched field looks edited and loses digits.
  QLocale l;
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  // The comparison is on text, not on numbers. A length of 0.06 m is shown as "60": left alone, it
  // returns the stored long double; changed to "65", it returns 0.065 in double precision; retyped
  // as "60.0", it is also parsed anew.
  if (ed->text() == l.toString(double(original) * factor, 'f', QLocale::FloatingPointShortest))
    return original;
  return value(ed, factor);
}

// Used for labels only. writeLayer reads none of them, so this rounding does not reach the layer.
QString rounded(double v) {
  return FormatDisplayNumber(v, kShownDecimals);
}

// A label of a form row, named so that the translator finds it.
QLabel* rowLabel(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

// Cancel returns before anything is written, so the layer stays as it was. OK returns true even
// when nothing was changed. writeLayer works on the caller's own layer, so fields that the dialog
// does not edit keep their values.
bool EditLayerOptions(TMatLayer& layer, TParentEnveloppeType envelopeType, QWidget* parent) {
  TfmEditConstructionLayerOptions dlg(parent);
  dlg.setLayer(layer, envelopeType);
  if (dlg.exec() != QDialog::Accepted) return false;
  dlg.writeLayer(layer);
  return true;
}

// The controls must exist and carry their object names before TranslateForm runs, because the
// translator finds them by name. Without the services or a dictionary the French texts set here
// remain.
TfmEditConstructionLayerOptions::TfmEditConstructionLayerOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmEditConstructionLayerOptions"));
  setWindowTitle(QStringLiteral("Options d'une couche de construction"));
  buildControls();
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
}

// Radio buttons exclude each other within their parent widget, so the parent given to each one
// forms the choice: the fastener types in their box, the data kinds in gbFixings, the roof types
// in gbInvertedRoof. Moving a button to another parent would break its group.
void TfmEditConstructionLayerOptions::buildControls() {
  pcPages = named(new QTabWidget(this), "pcPages");

  // Basic options.
  auto* basic = named(new QWidget(pcPages), "ts__BasicOptions");
  ckIntegratedHeating =
      named(new QCheckBox(QStringLiteral("Chauffage intégré"), basic), "ck__LayerWithIntegratedHeating");
  auto* voids = named(new QGroupBox(QStringLiteral("Vides d'aire"), basic), "rg__AirVoids");
  auto* vl = new QVBoxLayout(voids);
  const char* voidTexts[] = {
      "Aucun vide d'air dans l'isolation, ou vides d'air mineurs.",
      "Vides d'air reliant les côtés chaud et froid de l'isolation mais sans cirulation d'air.",
      "Vides d'air reliant les côtés chaud et froid de l'isolation avec circulation d'air."};
  const char* voidNames[] = {"rb__AirVoids0", "rb__AirVoids1", "rb__AirVoids2"};
  // The index of a button is the numeric value of the air void level: setLayer and writeLayer
  // convert directly between the two, so the order of the texts must follow that of the
  // enumeration.
  for (int i = 0; i < 3; ++i) {
    rbAirVoids[i] = named(new QRadioButton(QString::fromUtf8(voidTexts[i]), voids), voidNames[i]);
    vl->addWidget(rbAirVoids[i]);
  }
  auto* bl = new QVBoxLayout(basic);
  bl->addWidget(ckIntegratedHeating);
  bl->addWidget(voids);
  bl->addStretch(1);
  pcPages->addTab(basic, QStringLiteral("Options de base"));

  // Mechanical fasteners.
  auto* mech = named(new QWidget(pcPages), "ts__MechFasteners");
  auto* losses =
      named(new QGroupBox(QStringLiteral("Pertes thermiques dues aux fixations"), mech), "gb__MechLosses");
  rbMechCalc = named(new QRadioButton(QStringLiteral("Calculées"), losses), "rb__MechCalc");
  rbMechPsi = named(new QRadioButton(QStringLiteral("ψ"), losses), "rbMechPsi");
  rbMechChi = named(new QRadioButton(QStringLiteral("χ"), losses), "rbMechChi");
  auto* ll = new QHBoxLayout(losses);
  for (QRadioButton* rb : {rbMechCalc, rbMechPsi, rbMechChi}) ll->addWidget(rb);
  pcMechFast = named(new TSimplePageControl(mech), "pcMechFast");
  auto* calc = tsMechCalc = named(new TSimpleSheet(pcMechFast), "tsMechCalc");
  enMeFaLambda = numericEdit(calc, "enMeFaLambda");
  enMeFaNumPerM2 = numericEdit(calc, "enMeFaNumPerM2", false);
  enMeFaArea = numericEdit(calc, "enMeFaArea");
  enMeFad1 = numericEdit(calc, "enMeFad1");
  ckMeFaTotalypenetrate =
      named(new QCheckBox(QStringLiteral("La fixation pénètre totalement la couche d'isolation"), calc),
            "ck__MeFaTotalypenetrate");
  auto* cf = new QFormLayout(calc);
  cf->addRow(rowLabel(calc, "la__MeFaLambda", "Conductivité thermique de la fixation [W/(m·K)]"),
             enMeFaLambda);
  cf->addRow(rowLabel(calc, "la__MeFaNumPerM2", "Nombre de fixations par mètre carré"), enMeFaNumPerM2);
  cf->addRow(rowLabel(calc, "la__MeFaArea", "Aire de la section de la fixation [mm²]"), enMeFaArea);
  cf->addRow(rowLabel(calc, "la__MeFad1", "Longueur de la fixation qui pénètre la couche d'isolation [mm]"),
             enMeFad1);
  cf->addRow(ckMeFaTotalypenetrate);
  auto* psi = tsMechPsi = named(new TSimpleSheet(pcMechFast), "tsMechPsi");
  auto* chi = tsMechChi = named(new TSimpleSheet(pcMechFast), "tsMechChi");
  enMeFaChi = numericEdit(chi, "enMeFaChi");
  enMeFaNumPerM2Chi = numericEdit(chi, "enMeFaNumPerM2Chi");
  edMeFaProductChi = named(new QLineEdit(chi), "edMeFaProductChi");
  auto* xf = new QFormLayout(chi);
  xf->addRow(rowLabel(chi, "la__MeFaChi", "Chi [W/K]"), enMeFaChi);
  xf->addRow(rowLabel(chi, "la__MeFaNumPerM2__1", "Nombre de fixations par mètre carré"), enMeFaNumPerM2Chi);
  xf->addRow(rowLabel(chi, "la__MeFaProduct", "Marque/modèle des fixations"), edMeFaProductChi);
  enMeFaPsi = numericEdit(psi, "enMeFaPsi");
  edMeFaProductPsi = named(new QLineEdit(psi), "edMeFaProductPsi");
  enMeFaPsiLength = numericEdit(psi, "enMeFaPsiLength");
  auto* pf = new QFormLayout(psi);
  pf->addRow(rowLabel(psi, "la__MeFaPsi", "Coefficient de déperdition thermique des fixations [W/mK]"),
             enMeFaPsi);
  pf->addRow(rowLabel(psi, "la__MeFaProduct__1", "Marque/modèle des fixations"), edMeFaProductPsi);
  pf->addRow(
      rowLabel(psi, "la__MeFaPsiLength", "Longueur de fixation pour 1 m² de l'élément de construction [m]"),
      enMeFaPsiLength);
  auto* ml = new QVBoxLayout(mech);
  ml->addWidget(losses);
  ml->addWidget(pcMechFast);
  ml->addStretch(1);
  pcPages->addTab(mech, QStringLiteral("Fixations mécaniques"));
  // Each switch of type calls this twice, for the button that goes off and the one that goes on.
  // It reads the buttons' states instead of the signal's argument, so the repetition changes
  // nothing. With neither ψ nor χ checked, the calculated page is shown.
  auto showType = [this] {
    pcMechFast->SetActivePage(rbMechPsi->isChecked() ? tsMechPsi
                                                     : (rbMechChi->isChecked() ? tsMechChi : tsMechCalc));
    refreshFixings();
  };
  for (QRadioButton* rb : {rbMechCalc, rbMechPsi, rbMechChi})
    connect(rb, &QRadioButton::toggled, this, showType);
  // A page chosen by Ctrl+Tab chooses its fastener type.
  connect(pcMechFast, &TSimplePageControl::changed, this, [this] {
    // Checking a button that is already checked emits no signal, so this handler and showType
    // cannot call each other endlessly when a button was the one that changed the page.
    TSimpleSheet* page = pcMechFast->ActivePage();
    (page == tsMechPsi ? rbMechPsi : (page == tsMechChi ? rbMechChi : rbMechCalc))->setChecked(true);
  });
  // The typed length is only disabled, not cleared. While the box is ticked, fixingMass takes the
  // layer's thickness instead, and the typed length counts again once it is unticked.
  connect(ckMeFaTotalypenetrate, &QCheckBox::toggled, this, [this](bool on) {
    enMeFad1->setEnabled(!on);
    refreshFixings();
  });

  // LCA.
  auto* lca = named(new QWidget(pcPages), "ts__LCA");
  gbStructure = named(new QGroupBox(QStringLiteral("Couche de structure"), lca), "gb__Structure");
  // Unticking a checkable group box disables its children but leaves the radio buttons' choice, so
  // writeLayer has to test the box together with the button.
  gbStructure->setCheckable(true);
  rbSupStruct = named(new QRadioButton(QStringLiteral("Structure porteuse"), gbStructure), "rb__SupStruct");
  rbSupStructNonBearing = named(new QRadioButton(QStringLiteral("Structure non porteuse"), gbStructure),
                                "rb__SupStructNonBearing");
  auto* sl = new QVBoxLayout(gbStructure);
  sl->addWidget(rbSupStruct);
  sl->addWidget(rbSupStructNonBearing);
  ckNotRenewed = named(new QCheckBox(QStringLiteral("Hors rénovation"), lca), "ck__NotRenewed");
  gbLCAOnly = named(new QGroupBox(QStringLiteral("Pour LCA uniquement"), lca), "gb__LCAOnly");
  gbLCAOnly->setCheckable(true);
  ckMassLCA = named(new QCheckBox(QStringLiteral("Masse pour le calcul LCA"), gbLCAOnly), "ck__MassLCA");
  enMassLCA = numericEdit(gbLCAOnly, "enMassLCA");
  auto* ol = new QHBoxLayout(gbLCAOnly);
  ol->addWidget(ckMassLCA);
  ol->addWidget(enMassLCA);
  laMassLCAUnit = rowLabel(gbLCAOnly, "la__MassLCAUnit", "[kg/m²]");
  ol->addWidget(laMassLCAUnit);
  // The group box switches its children's enabled state when it is toggled, and this then narrows
  // it: the mass can be typed only with both the box and its check box ticked, and the unit label
  // follows the field.
  auto massEnabling = [this] {
    ckMassLCA->setEnabled(gbLCAOnly->isChecked());
    enMassLCA->setEnabled(gbLCAOnly->isChecked() && ckMassLCA->isChecked());
    laMassLCAUnit->setEnabled(enMassLCA->isEnabled());
  };
  connect(gbLCAOnly, &QGroupBox::toggled, this, massEnabling);
  connect(ckMassLCA, &QCheckBox::toggled, this, massEnabling);
  ckReused = named(new QCheckBox(QStringLiteral("Réutilisation"), lca), "ck__Reused");
  gbFixings = named(new QGroupBox(QStringLiteral("Fixations"), lca), "gb__Fixings");
  gbFixings->setCheckable(true);
  rbFixKBOB = named(new QRadioButton(QStringLiteral("KBOB"), gbFixings), "rb__FixKBOB");
  rbFixValues = named(new QRadioButton(QStringLiteral("Valeurs"), gbFixings), "rb__FixValues");
  pcFixLCAData = named(new TSimplePageControl(gbFixings), "pcFixLCAData");
  tsFixKBOB = named(new TSimpleSheet(pcFixLCAData), "tsFixKBOB");
  tsFixValues = named(new TSimpleSheet(pcFixLCAData), "tsFixValues");
  cbKBOB = named(new QComboBox(tsFixKBOB), "cbKBOB");
  auto* kl = new QVBoxLayout(tsFixKBOB);
  kl->setContentsMargins(0, 0, 0, 0);
  kl->addWidget(cbKBOB);
  kl->addStretch(1);
  enFixNRE = numericEdit(tsFixValues, "enFixNRE");
  enFixGWP = numericEdit(tsFixValues, "enFixGWP");
  enFixCED = numericEdit(tsFixValues, "enFixCED");
  enFixUBP = numericEdit(tsFixValues, "enFixUBP");
  auto* vf = new QFormLayout(tsFixValues);
  vf->setContentsMargins(0, 0, 0, 0);
  vf->addRow(rowLabel(tsFixValues, "la__FixNRE", "NRE [MJ/kg]"), enFixNRE);
  vf->addRow(rowLabel(tsFixValues, "la__FixGWP", "GWP [kg CO2-eq/kg]"), enFixGWP);
  vf->addRow(rowLabel(tsFixValues, "la__FixCED", "CED [MJ/kg]"), enFixCED);
  vf->addRow(rowLabel(tsFixValues, "la__FixUBP", "UBP [UBP/kg]"), enFixUBP);
  // A page chosen by Ctrl+Tab chooses its kind of data.
  connect(pcFixLCAData, &TSimplePageControl::changed, this, [this] {
    (pcFixLCAData->ActivePage() == tsFixValues ? rbFixValues : rbFixKBOB)->setChecked(true);
  });
  ckFixLCAMass =
      named(new QCheckBox(QStringLiteral("Masse d'une fixation [g]"), gbFixings), "ck__FixLCAMass");
  enLCAFixMass = numericEdit(gbFixings, "enLCAFixMass");
  laFixMass = named(new QLabel(gbFixings), "laFixMass");
  laFixNumPerM2 = named(new QLabel(gbFixings), "laFixNumPerM2");
  enFixLCAL1 = numericEdit(gbFixings, "enFixLCAL1");
  laFixLCAL1 = named(new QLabel(gbFixings), "laFixLCAL1");
  enFixLCADiam = numericEdit(gbFixings, "enFixLCADiam");
  laFixLCADiam = named(new QLabel(gbFixings), "laFixLCADiam");
  ckFixLCADensitySpec =
      named(new QCheckBox(QStringLiteral("Masse volumique [kg/m³]"), gbFixings), "ck__FixLCADensitySpec");
  enFixLCADensity = numericEdit(gbFixings, "enFixLCADensity");
  laFixDensity = named(new QLabel(gbFixings), "laFixDensity");
  enFixLCAL2 = numericEdit(gbFixings, "enFixLCAL2");
  auto* ff = new QFormLayout(gbFixings);
  // Rows created without a parent are taken over by the form layout when they are added, which
  // also frees them with it.
  auto* types = new QHBoxLayout;
  types->addWidget(rbFixKBOB);
  types->addWidget(rbFixValues);
  ff->addRow(types);
  ff->addRow(pcFixLCAData);
  ff->addRow(rowLabel(gbFixings, "la__MeFaNumPerM2__2", "Nombre de fixations par mètre carré"),
             laFixNumPerM2);
  auto* massRow = new QHBoxLayout;
  massRow->addWidget(enLCAFixMass);
  massRow->addWidget(laFixMass);
  ff->addRow(ckFixLCAMass, massRow);
  // L1 and the section area: typed with χ, else shown as the fastener's own values beside the χ inputs,
  // which keep what the user typed.
  laFixLCAL1Title = rowLabel(gbFixings, "la__FixLCAL1", "Longueur dans l'isolation [mm]");
  auto* l1Row = new QHBoxLayout;
  l1Row->addWidget(enFixLCAL1);
  l1Row->addWidget(laFixLCAL1);
  ff->addRow(laFixLCAL1Title, l1Row);
  laFixLCADiamTitle = rowLabel(gbFixings, "la__FixLCADiam", "Aire de la section [mm²]");
  auto* diamRow = new QHBoxLayout;
  diamRow->addWidget(enFixLCADiam);
  diamRow->addWidget(laFixLCADiam);
  ff->addRow(laFixLCADiamTitle, diamRow);
  auto* densityRow = new QHBoxLayout;
  densityRow->addWidget(enFixLCADensity);
  densityRow->addWidget(laFixDensity);
  ff->addRow(ckFixLCADensitySpec, densityRow);
  laFixLCAL2Title = rowLabel(gbFixings, "la__FixLCAL2", "Longueur hors de l'isolation [mm]");
  ff->addRow(laFixLCAL2Title, enFixLCAL2);
  // These are the inputs that enter the fixing's mass or are mirrored in a label, so the labels
  // follow each keystroke. An input newly used by fixingMass or refreshFixings has to be added
  // here. Conductivity, ψ and χ are absent because the mass does not depend on them.
  for (QLineEdit* ed : {enMeFaNumPerM2, enMeFaNumPerM2Chi, enMeFad1, enMeFaArea, enLCAFixMass, enFixLCAL1,
                        enFixLCADiam, enFixLCADensity, enFixLCAL2})
    connect(ed, &QLineEdit::textChanged, this, &TfmEditConstructionLayerOptions::refreshFixings);
  for (QAbstractButton* b :
       std::initializer_list<QAbstractButton*>{rbFixKBOB, rbFixValues, ckFixLCAMass, ckFixLCADensitySpec})
    connect(b, &QAbstractButton::toggled, this, &TfmEditConstructionLayerOptions::refreshFixings);
  connect(gbFixings, &QGroupBox::toggled, this, &TfmEditConstructionLayerOptions::refreshFixings);
  connect(cbKBOB, &QComboBox::currentIndexChanged, this, &TfmEditConstructionLayerOptions::refreshFixings);
  auto* la = new QVBoxLayout(lca);
  la->addWidget(gbStructure);
  la->addWidget(ckNotRenewed);
  la->addWidget(gbLCAOnly);
  la->addWidget(ckReused);
  la->addWidget(gbFixings);
  la->addStretch(1);
  pcPages->addTab(lca, QStringLiteral("LCA"));

  // Inverted roof.
  tsInvertedRoof = named(new QWidget(pcPages), "ts__InvertedRoof");
  gbInvertedRoof =
      named(new QGroupBox(QStringLiteral("Correction de la valeur U pour toiture inversée (valide pour "
                                         "isolation XPS)"),
                          tsInvertedRoof),
            "gb__InvertedRoof");
  gbInvertedRoof->setCheckable(true);
  edAvgRainFactor = numericEdit(gbInvertedRoof, "edAvgRainFactor");
  rbInvRoofType0 =
      named(new QRadioButton(QStringLiteral("Une couche d'isolation au-dessus de la membrane avec joints "
                                            "secs et couverture ouverte (par ex. gravier) -> f*x = 0.04"),
                             gbInvertedRoof),
            "rb__InvRoofType0");
  rbInvRoofType1 = named(new QRadioButton(QStringLiteral("Autre"), gbInvertedRoof), "rb__InvRoofType1");
  paInvRoofCalc = named(new QWidget(gbInvertedRoof), "paInvRoofCalc");
  edDrainageFactor = numericEdit(paInvRoofCalc, "edDrainageFactor");
  edThermalLossesInvertedRoof = numericEdit(paInvRoofCalc, "edThermalLossesInvertedRoof");
  auto* pl = new QFormLayout(paInvRoofCalc);
  pl->addRow(rowLabel(paInvRoofCalc, "la__DrainageFactor", "f [%]"), edDrainageFactor);
  pl->addRow(rowLabel(paInvRoofCalc, "la__ThermalLossesInvertedRoof", "x"), edThermalLossesInvertedRoof);
  auto* il = new QFormLayout(gbInvertedRoof);
  il->addRow(rowLabel(gbInvertedRoof, "la__AvgRainFactor", "p [mm/jour]"), edAvgRainFactor);
  il->addRow(rbInvRoofType0);
  il->addRow(rbInvRoofType1);
  il->addRow(paInvRoofCalc);
  // f and x can be typed only for the "Autre" type of an active correction. The other type has its
  // product f*x fixed at 0.04, as its text says.
  auto invEnabling = [this] {
    paInvRoofCalc->setEnabled(gbInvertedRoof->isChecked() && rbInvRoofType1->isChecked());
  };
  connect(gbInvertedRoof, &QGroupBox::toggled, this, invEnabling);
  connect(rbInvRoofType1, &QRadioButton::toggled, this, invEnabling);
  (new QVBoxLayout(tsInvertedRoof))->addWidget(gbInvertedRoof);
  pcPages->addTab(tsInvertedRoof, QStringLiteral("Toiture inversée"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* main = new QVBoxLayout(this);
  main->addWidget(pcPages);
  main->addWidget(buttons);
}

// Fills every page whatever the layer's type, including controls that are then hidden. writeLayer
// reads hidden controls too, so their stored options survive OK. Setting the controls already
// triggers the enabling handlers and refreshFixings on half-filled fields, hence the final refresh
// at the end.
void TfmEditConstructionLayerOptions::setLayer(const TMatLayer& layer, TParentEnveloppeType envelopeType) {
  FLayer = layer;
  const bool lcaMode = dmTharmel() && dmTharmel()->IsLCA();
  for (QWidget* w : std::initializer_list<QWidget*>{ckNotRenewed, gbLCAOnly, ckReused})
    w->setVisible(lcaMode);
  // A layer without a material counts as not insulating. The inverted roof page is offered for an
  // insulating layer of a roof only.
  const bool insulation = layer.material && layer.material->GroupKind() == mdbGrpInsulation;
  SetTabShown(pcPages, pcPages->indexOf(tsInvertedRoof), envelopeType == evtp_roof && insulation);

  const TMatLayerOtherOptions& o = layer.OtherOptions;
  ckIntegratedHeating->setChecked(o.contains(layOptIntegratedHeating));
  ckNotRenewed->setChecked(o.contains(layOptNotRenewed));
  gbLCAOnly->setChecked(o.contains(layOptNotInUValue));
  // A stored mass of 0 means that no mass is given, so the tick is derived from the value, and
  // writeLayer stores 0 when the tick is removed.
  ckMassLCA->setChecked(layer.massLCA > 0);
  setValue(enMassLCA, double(layer.massLCA));
  ckReused->setChecked(o.contains(layOptReused));
  // A level outside 0 to 2 is clamped to a button that exists: a stored 5 would check the third
  // one, and writeLayer would then store 2.
  rbAirVoids[qBound(0, int(layer.AirVoidsLevel), 2)]->setChecked(true);
  gbStructure->setChecked(o.contains(layOptSupStruct) || o.contains(layOptSupStructNonBearing));
  // With neither structure option set, the box is off and "non porteuse" is preselected for when
  // the user ticks it. Should both be set, the load-bearing button wins, because it is checked
  // last and the buttons exclude each other.
  rbSupStructNonBearing->setChecked(!gbStructure->isChecked() || o.contains(layOptSupStructNonBearing));
  rbSupStruct->setChecked(o.contains(layOptSupStruct));
  // The enabling is set here as well because a control that already has the wanted state emits no
  // toggled signal, and the handlers would then not run.
  ckMassLCA->setEnabled(gbLCAOnly->isChecked());
  enMassLCA->setEnabled(gbLCAOnly->isChecked() && ckMassLCA->isChecked());
  laMassLCAUnit->setEnabled(enMassLCA->isEnabled());

  const TMatLayerInvertedRoof& r = layer.InvertedRoof;
  gbInvertedRoof->setChecked(r.IvRfIsCorrection);
  (r.IvRfCalcfx ? rbInvRoofType1 : rbInvRoofType0)->setChecked(true);
  setValue(edAvgRainFactor, double(r.IvRfAvgRain));
  setValue(edDrainageFactor, double(r.IvRfDrainage), kLayerPercent);
  setValue(edThermalLossesInvertedRoof, double(r.IvRfThermalLosses));
  paInvRoofCalc->setEnabled(r.IvRfIsCorrection && r.IvRfCalcfx);

  const TMatLayerMechFastener& f = layer.MechFastener;
  (f.MeFaType == mfChi ? rbMechChi : (f.MeFaType == mfPSI ? rbMechPsi : rbMechCalc))->setChecked(true);
  // The layer holds one product name and one number of fixings per m², shared by the fastener
  // types. Each page that shows them gets its own copy, and writeLayer takes the one of the page
  // in use.
  edMeFaProductChi->setText(f.MeFaProduct);
  edMeFaProductPsi->setText(f.MeFaProduct);
  setValue(enMeFaChi, double(f.MeFaChi));
  setValue(enMeFaPsi, double(f.MeFaPsi));
  setValue(enMeFaPsiLength, double(f.meFaPsiLength));
  setValue(enMeFaLambda, double(f.MeFaLambda));
  setValue(enMeFaArea, double(f.MeFaArea), kSquareMillimetres);
  setValue(enMeFad1, double(f.MeFad1), kLayerMillimetres);
  ckMeFaTotalypenetrate->setChecked(f.MeFaTotalypenetrate);
  enMeFad1->setEnabled(!f.MeFaTotalypenetrate);
  setValue(enMeFaNumPerM2, double(f.MeFaNumPerM2));
  setValue(enMeFaNumPerM2Chi, double(f.MeFaNumPerM2));

  // Reference materials: "kbob_id - name", the GUID without braces as value. A stored GUID that is not in
  // the list stays selected as it is, so that OK does not change it.
  const TMatLayerMechFixLCA& x = layer.MechFixLCA;
  cbKBOB->clear();
  if (TdmLCA* lca = dmLCA()) {
    TLCAMatInfoList list;
    lca->FillListofMaterials(
        list, TLCALang(dmTharmel() && dmTharmel()->dico() ? dmTharmel()->dico()->ActiveLang() : 0), false,
        false, QString());
    // Entries without a name or a GUID are left out: the GUID is the item's value and is what
    // writeLayer stores for the chosen material.
    for (const auto& m : list)
      if (m && !m->name.isEmpty() && !m->guid.isEmpty())
        cbKBOB->addItem(m->kbob_id + QStringLiteral(" - ") + m->name, StripGUIDBraces(m->guid));
  }
  int index = -1;
  // Stops at the first match and ignores case and braces, so the same GUID written in either form
  // is found.
  for (int i = 0; i < cbKBOB->count() && index < 0; ++i)
    if (cbKBOB->itemData(i).toString().compare(StripGUIDBraces(x.meFixKBOB), Qt::CaseInsensitive) == 0)
      index = i;
  if (index < 0 && !x.meFixKBOB.isEmpty()) {
    cbKBOB->insertItem(0, x.meFixKBOB, StripGUIDBraces(x.meFixKBOB));
    index = 0;
  }
  // Without a stored GUID the first material is selected. With an empty list no item can become
  // current, the index stays -1, and both referenceDensity and writeLayer check for that.
  cbKBOB->setCurrentIndex(index < 0 ? 0 : index);
  gbFixings->setChecked(x.meFixIsLCA);
  (x.meFixDataType == 1 ? rbFixValues : rbFixKBOB)->setChecked(true);
  ckFixLCAMass->setChecked(x.meFixIsMass);
  setValue(enLCAFixMass, double(x.meFixMass), kGrams);
  setValue(enFixLCAL2, double(x.meFixL2), kLayerMillimetres);
  ckFixLCADensitySpec->setChecked(x.meFixIsDensity);
  setValue(enFixLCADensity, double(x.meFixDensity));
  setValue(enFixNRE, double(x.meFixImpNRE));
  setValue(enFixGWP, double(x.meFixImpGWP));
  setValue(enFixCED, double(x.meFixImpCED));
  setValue(enFixUBP, double(x.meFixImpUBP));
  // The length and area fields for χ start from the same stored values as those of the calculated
  // page. After that the two pairs are edited independently.
  setValue(enFixLCAL1, double(f.MeFad1), kLayerMillimetres);
  setValue(enFixLCADiam, double(f.MeFaArea), kSquareMillimetres);
  pcPages->setCurrentIndex(0);
  // Needed even though the handlers have run: an unchanged control emits nothing, and the labels
  // for the layer's thickness depend on FLayer, which has no signal.
  refreshFixings();
}

// The density in kg/m³ of the material selected in the list, read from the LCA data by its GUID; 0
// without LCA data or without a selection.
double TfmEditConstructionLayerOptions::referenceDensity() const {
  TdmLCA* lca = dmLCA();
  if (!lca || cbKBOB->currentIndex() < 0) return 0;
  return lca->GetFloatProp(StrToGUIDEx(cbKBOB->currentData().toString()), LCAmat, QStringLiteral("density"));
}

double TfmEditConstructionLayerOptions::fixingMass() const {
  if (ckFixLCAMass->isChecked()) return value(enLCAFixMass, kGrams);
  if (rbMechPsi->isChecked()) return 0;
  // The typed density applies when it is ticked or when the impacts are typed values, since no
  // reference material is then in use. refreshFixings and writeLayer repeat this condition, and
  // the three must agree.
  const double rho = ckFixLCADensitySpec->isChecked() || rbFixValues->isChecked() ? value(enFixLCADensity)
                                                                                  : referenceDensity();
  const double l2 = value(enFixLCAL2, kLayerMillimetres);
  double l1 = 0, area = 0;
  if (rbMechChi->isChecked()) {
    l1 = value(enFixLCAL1, kLayerMillimetres);
    area = value(enFixLCADiam, kSquareMillimetres);
  } else {
    // A fixing that goes right through the insulation is as long inside it as the layer is thick,
    // whatever the length field still shows.
    l1 = ckMeFaTotalypenetrate->isChecked() ? double(FLayer.Thickness) : value(enMeFad1, kLayerMillimetres);
    area = value(enMeFaArea, kSquareMillimetres);
  }
  return (l1 + l2) * area * rho;
}

// Derives the whole state of the fixings box from the current controls, so it can be called in any
// order and as often as needed. It changes labels, visibility and enabling, but no input's text.
void TfmEditConstructionLayerOptions::refreshFixings() {
  // The handlers of the fastener page are connected before the LCA page is built, so a signal may
  // arrive while its controls do not exist yet.
  if (!enFixLCAL1) return;
  const bool chi = rbMechChi->isChecked(), calc = rbMechCalc->isChecked();
  // ψ describes the fixings by metre and gives no mass for one of them, so the box is closed for
  // that type. Its tick is kept.
  gbFixings->setEnabled(calc || chi);
  enLCAFixMass->setVisible(ckFixLCAMass->isChecked());
  laFixMass->setVisible(!ckFixLCAMass->isChecked());
  laFixMass->setText(rounded(fixingMass() * kGrams));
  // The number of fixings per m² of the fastener's page in use (ψ: as it was).
  if (chi) laFixNumPerM2->setText(enMeFaNumPerM2Chi->text());
  if (calc) laFixNumPerM2->setText(enMeFaNumPerM2->text());
  // The geometry and the density matter only while the mass is computed from them. The check box
  // for a typed mass is not in the list below, so that the user can go back to the computed mass.
  const bool e = gbFixings->isChecked() && (chi || calc) && !ckFixLCAMass->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{
           enFixLCAL1, laFixLCAL1, laFixLCAL1Title, enFixLCADiam, laFixLCADiam, laFixLCADiamTitle,
           enFixLCADensity, laFixDensity, ckFixLCADensitySpec, enFixLCAL2, laFixLCAL2Title})
    w->setEnabled(e);
  // With χ, L1 and the section area are the user's inputs; otherwise the fastener's own values are shown in
  // their labels and the inputs keep what was typed.
  enFixLCAL1->setVisible(chi);
  enFixLCADiam->setVisible(chi);
  laFixLCAL1->setVisible(!chi);
  laFixLCADiam->setVisible(!chi);
  laFixLCAL1->setText(ckMeFaTotalypenetrate->isChecked()
                          ? rounded(double(FLayer.Thickness) * kLayerMillimetres)
                          : enMeFad1->text());
  laFixLCADiam->setText(enMeFaArea->text());
  // The tick is a choice between the reference material's density and a typed one. With typed
  // impacts there is no such choice, and the density field is shown regardless of the tick.
  ckFixLCADensitySpec->setVisible(rbFixKBOB->isChecked());
  const bool ownDensity = ckFixLCADensitySpec->isChecked() || rbFixValues->isChecked();
  enFixLCADensity->setVisible(ownDensity);
  laFixDensity->setVisible(!ownDensity);
  laFixDensity->setText(rounded(referenceDensity()));
  pcFixLCAData->SetActivePage(rbFixValues->isChecked() ? tsFixValues : tsFixKBOB);
}

// Numbers go through valueOr with FLayer as the original, so opening the dialog and pressing OK
// does not round them. Values are stored even when the box around them is off, unless a condition
// below says otherwise, so that ticking it again later brings them back.
void TfmEditConstructionLayerOptions::writeLayer(TMatLayer& layer) const {
  TMatLayerOtherOptions& o = layer.OtherOptions;
  o.set(layOptIntegratedHeating, ckIntegratedHeating->isChecked());
  o.set(layOptNotRenewed, ckNotRenewed->isChecked());
  o.set(layOptNotInUValue, gbLCAOnly->isChecked());
  o.set(layOptReused, ckReused->isChecked());
  o.set(layOptSupStructNonBearing, gbStructure->isChecked() && rbSupStructNonBearing->isChecked());
  o.set(layOptSupStruct, gbStructure->isChecked() && rbSupStruct->isChecked());
  // Depends on the mass's own tick alone: unticking the box around it leaves a ticked mass stored.
  layer.massLCA = ckMassLCA->isChecked() ? valueOr(enMassLCA, FLayer.massLCA) : 0;
  for (int i = 0; i < 3; ++i)
    if (rbAirVoids[i]->isChecked()) layer.AirVoidsLevel = TMatLayerAirVoidsLevel(i);

  TMatLayerMechFastener& f = layer.MechFastener;
  // Only the fields of the chosen type are written. Those of the other types keep their stored
  // values: a change from calculated to χ, for example, leaves the conductivity in the layer.
  if (rbMechChi->isChecked()) {
    f.MeFaType = mfChi;
    f.MeFaNumPerM2 = valueOr(enMeFaNumPerM2Chi, FLayer.MechFastener.MeFaNumPerM2);
    f.MeFaProduct = edMeFaProductChi->text();
    f.MeFaChi = valueOr(enMeFaChi, FLayer.MechFastener.MeFaChi);
  } else if (rbMechPsi->isChecked()) {
    f.MeFaType = mfPSI;
    f.MeFaProduct = edMeFaProductPsi->text();
    f.MeFaPsi = valueOr(enMeFaPsi, FLayer.MechFastener.MeFaPsi);
    f.meFaPsiLength = valueOr(enMeFaPsiLength, FLayer.MechFastener.meFaPsiLength);
  } else {
    f.MeFaType = mfCalc;
    f.MeFaNumPerM2 = valueOr(enMeFaNumPerM2, FLayer.MechFastener.MeFaNumPerM2);
    f.MeFaLambda = valueOr(enMeFaLambda, FLayer.MechFastener.MeFaLambda);
    f.MeFaArea = valueOr(enMeFaArea, FLayer.MechFastener.MeFaArea, kSquareMillimetres);
    f.MeFad1 = valueOr(enMeFad1, FLayer.MechFastener.MeFad1, kLayerMillimetres);
    f.MeFaTotalypenetrate = ckMeFaTotalypenetrate->isChecked();
  }

  TMatLayerInvertedRoof& r = layer.InvertedRoof;
  r.IvRfIsCorrection = gbInvertedRoof->isChecked();
  r.IvRfCalcfx = rbInvRoofType1->isChecked();
  r.IvRfAvgRain = valueOr(edAvgRainFactor, FLayer.InvertedRoof.IvRfAvgRain);
  // The drainage factor is a fraction in the layer and a percentage in the field: 0.8 is shown as
  // 80.
  r.IvRfDrainage = valueOr(edDrainageFactor, FLayer.InvertedRoof.IvRfDrainage, kLayerPercent);
  r.IvRfThermalLosses = valueOr(edThermalLossesInvertedRoof, FLayer.InvertedRoof.IvRfThermalLosses);

  TMatLayerMechFixLCA& x = layer.MechFixLCA;
  x.meFixIsLCA = gbFixings->isChecked();
  x.meFixDataType = rbFixValues->isChecked() ? 1 : 0;
  x.meFixIsMass = ckFixLCAMass->isChecked();
  x.meFixMass = valueOr(enLCAFixMass, FLayer.MechFixLCA.meFixMass, kGrams);
  x.meFixL2 = valueOr(enFixLCAL2, FLayer.MechFixLCA.meFixL2, kLayerMillimetres);
  // Typed impacts always go with a typed density, so the flag is stored as set for them even when
  // the hidden tick is off.
  x.meFixIsDensity = ckFixLCADensitySpec->isChecked() || rbFixValues->isChecked();
  x.meFixDensity = valueOr(enFixLCADensity, FLayer.MechFixLCA.meFixDensity);
  // With no item selected the stored reference is left alone instead of being overwritten by an
  // empty one.
  if (cbKBOB->currentIndex() >= 0) x.meFixKBOB = cbKBOB->currentData().toString();
  x.meFixImpNRE = valueOr(enFixNRE, FLayer.MechFixLCA.meFixImpNRE);
  x.meFixImpGWP = valueOr(enFixGWP, FLayer.MechFixLCA.meFixImpGWP);
  x.meFixImpCED = valueOr(enFixCED, FLayer.MechFixLCA.meFixImpCED);
  x.meFixImpUBP = valueOr(enFixUBP, FLayer.MechFixLCA.meFixImpUBP);
  // The χ page has no inputs of its own for the length and the area of the fixings' LCA.
  if (rbMechChi->isChecked() && x.meFixIsLCA && !x.meFixIsMass) {
    // These two fields hold the geometry only when the mass is computed from it, hence the
    // condition. The χ branch above does not write them, so nothing is overwritten here.
    f.MeFad1 = valueOr(enFixLCAL1, FLayer.MechFastener.MeFad1, kLayerMillimetres);
    // L1 is now a length typed by the user. With the flag left set, the calculated type would use
    // the layer's thickness in its place.
    f.MeFaTotalypenetrate = false;
    f.MeFaArea = valueOr(enFixLCADiam, FLayer.MechFastener.MeFaArea, kSquareMillimetres);
  }
}
