#pragma once

// The IFC4 file (ISO 10303-21 text) of one construction for BIM tools: a wall, roof or slab type with one
// occurrence, its material layer set (materials with conductivity and density), the U-value and the impacts
// per m² as property sets, and a body geometry in which every layer of every section is a coloured box
// (centimetre is the length unit).
//
// The text is made in two steps: GenerateConstructionIFC gathers what the program knows (U-value of the
// options, element LCA of the project's norm, the project's author, the program's name and the time) and
// WriteConstructionIFC writes it. The file is written with SaveConstructionIFC (temporary file, then
// replace), so a failed write leaves a previous file as it was.
//
// Every GlobalId is the compressed 22-character form of a new GUID in the IFC alphabet; strings are
// written with ISO 10303-21 escapes (quotes doubled, backslashes doubled, Latin-1 letters as \S\, other
// characters as \X\ or \X2\ hexadecimal), header texts included.

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include "uBaseDatatypes.h"
#include "uLCATypes.h"

class TConstruction;

// The impacts of 1 m² of the construction over all phases: global warming (kg CO2-eq), non-renewable and
// total primary energy (MJ).
struct TIfcImpacts {
  double GWP = 0, NRE = 0, CED = 0;
};

// What the writer takes beside the construction.
struct TIfcExportInputs {
  QString fileName;      // written into the header
  QDateTime timeStamp;   // local time of the header
  TAdresseBlock author;  // name, e-mail and company of the header
  QString applicationName;
  double uValue = 0;                   // W/(m² K)
  std::optional<TIfcImpacts> impacts;  // none: the LCA failed and its property set is left out
  // A new GlobalId each call (tests give a fixed sequence); none: a new GUID compressed.
  std::function<QString()> newGlobalId;
};

// The compressed IFC form of a GUID: 22 characters of "0-9A-Za-z_$", the first one 0..3.
QString IfcCompressedGuid(const QUuid& guid);
// A real as ISO 10303-21 writes it: rounded half away from zero to digits decimals when digits > 0,
// shortest form with "." as decimal separator and always a "." ("250.", "0.5", "1.E-06").
QString FormatIfcReal(long double value, int digits = 0);
// The STEP string body of a text (without the enclosing quotes).
QString QuoteIfcString(const QString& text);

// The whole file of the construction; envelope type and the air option of the layers from the options and
// the layers.
QString WriteConstructionIFC(const TConstruction& construction, const QString& name,
                             const TOrmaCalcOptions& options, const TIfcExportInputs& inputs);

// Fills output with the file of the construction as the program makes it (nothing for a null
// construction): U-value by the options, element LCA per m² with the project's LCA norm, version, study
// period and work type (left out when it fails; NRE and CED turned into MJ when the data version gives them
// in kWh), the current project's author, the program's name and the current time.
void GenerateConstructionIFC(TConstruction* construction, const QString& name,
                             const TOrmaCalcOptions& options, QString& output, const QString& fileName);

// Writes the text into the file (temporary file beside it, then replace); empty on success, else the reason.
QString SaveConstructionIFC(const QString& fileName, const QString& text);
