/*
 * Builds the IFC text of the construction being edited, shows it in a read-only memo and saves it
 * to a file the user picks. GenerateIFC must run first: it stores the text as a property of the
 * memo, and ExportIFC writes that stored text, not a new one. The construction, its name and its
 * options come from the editor through the frame at each generation, while fill only decides
 * whether generation is possible.
 */
#include "uConstructionIFCPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "uConstruction.h"
#include "uConstructionEditorRules.h"
#include "uDicoText.h"
#include "uEditorTexts.h"
#include "uIFCexport.h"
#include "uSaveFileDialog.h"

using editortexts::label;

TConstructionIFCPage::TConstructionIFCPage(TConstructionEditorFrame& frame, QWidget* parent)
    : QWidget(parent), FFrame(frame) {
  setObjectName(QStringLiteral("tsIFC"));
  auto* warning =
      label(this, "la__IFCWarning",
            "Attention : seules les constructions de 2 sections maximum sont exportées. Les longueurs "
            "des sections doivent avoir été définies de manière réaliste.");
  warning->setWordWrap(true);
  meIFC = new QPlainTextEdit(this);
  meIFC->setObjectName(QStringLiteral("meIFC"));
  meIFC->setReadOnly(true);
  meIFC->setLineWrapMode(QPlainTextEdit::NoWrap);
  bbIFCgen = new QPushButton(QStringLiteral("Générer"), this);
  bbIFCgen->setObjectName(QStringLiteral("bb__IFCgen"));
  bbIFCgen->setToolTip(QStringLiteral("Générer l'ifc correspondant à cette construction"));
  bbIFCexport = new QPushButton(QStringLiteral("Exporter"), this);
  bbIFCexport->setObjectName(QStringLiteral("bb__IFCexport"));
  bbIFCexport->setToolTip(QStringLiteral("Exporter dans un fichier IFC"));
  bbIFCexport->setEnabled(false);
  connect(bbIFCgen, &QPushButton::clicked, this, &TConstructionIFCPage::GenerateIFC);
  connect(bbIFCexport, &QPushButton::clicked, this, [this] {
    const QString name =
        AskSaveFileName(this, bbIFCexport->toolTip(), FFrame.editedName() + QStringLiteral(".ifc"),
                        translated("IFCFiles", "Fichier IFC") + QStringLiteral(" (*.ifc)"));
    // An empty name means the file dialog was cancelled: nothing is written and no message
    // appears.
    if (name.isEmpty()) return;
    const QString error = ExportIFC(name);
    if (!error.isEmpty()) FFrame.showMessage(error);
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bbIFCgen);
  buttons->addWidget(bbIFCexport);
  buttons->addStretch(1);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(warning);
  lay->addLayout(buttons);
  lay->addWidget(meIFC, 1);
}

void TConstructionIFCPage::fill() {
  bbIFCgen->setEnabled(IFCExportPossible(int(FFrame.editedSections().size())));
}

void TConstructionIFCPage::GenerateIFC() {
  // The text is made from a construction built here from the edited sections, which lives only for
  // this call.
  TConstruction c(FFrame.materialRegistry(), FFrame.editedSections());
  const QString name = FFrame.editedName();
  QString text;
  GenerateConstructionIFC(&c, name, FFrame.editedOptions(), text, name + QStringLiteral(".ifc"));
  meIFC->setPlainText(text);
  // ExportIFC reads this property, since the memo's document splits the text into blocks and need
  // not give back the same line ends.
  meIFC->setProperty("ifcText", text);
  meIFC->moveCursor(QTextCursor::Start);
  FFrame.showPage(this);
  // A generation that gives no text disables the export again, even after an earlier successful
  // one.
  bbIFCexport->setEnabled(!text.isEmpty());
}

QString TConstructionIFCPage::ExportIFC(const QString& fileName) {
  const QString text = meIFC->property("ifcText").toString();
  if (text.isEmpty()) return translated("IFCNothingGenerated", "Aucun fichier IFC n'a été généré.");
  return SaveConstructionIFC(fileName, text);
}
