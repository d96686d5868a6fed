#pragma once

// Materials of older project files. Before materials-database records existed, a project file described
// each material it used by a plain block of "name=value" lines (names, group, thermal values, drawing
// colour and fill, thickness, year), and a composite material by a list of material identifiers with their
// thicknesses. This unit turns such blocks into library records of the registry:
//
//   - ReadOldMaterialRec reads an old material block into a TOldMaterialRec;
//   - ImportOldMaterialRec makes it a layered material with one layer in the project library;
//   - ImportOldCompositeMaterial / ImportOldConstruction make a composite a stored construction of the
//     user library.
//
// An old block is outside input: an identifier of at most five characters that is not a whole number, a
// colour ("BackQBColor") or fill ("FillCStyle") that is not an index of its table makes the block
// unreadable. ReadOldMaterialRec then answers false with a message naming the block, and the caller skips
// that one material; nothing here raises for a bad block. An emissivity outside 0 to 1 is brought to the
// nearer end and the record says so in its notice, so that the material and the constructions that use it
// still come in.

#include <QString>
#include <QStringList>

#include "uConstruction.h"
#include "uLCATypes.h"
#include "uMatDBLibrary.h"

class TMaterialList;

// Identifiers of at most this many characters are old numeric identifiers.
inline constexpr int kOldMaterialShortIdLength = 5;
// Old numeric identifiers up to this one name the program's own materials: they come in read-only.
inline constexpr int kOldMaterialLastProgramId = 1550;
// The display order of the one layer of an imported old material.
inline constexpr int kOldMaterialLayerOrder = 10;
// The company reference type that keeps an old identifier.
inline constexpr char kOldNameRefType[] = "oldname";

// One old material as read.
struct TOldMaterialRec {
  QString id;       // the new material's identifier (GUID text without braces)
  QString OldName;  // the identifier the old file used when it was not a GUID
  QString NameFr, NameDe, NameIt, NameEn;
  TMaterialsDBGroupKind GroupKind = mdbGrpOthers;
  QString Reference;
  long double Density = 0, Conductivity = 0;
  long double Therm_capa = 0;  // Wh/(kg K)
  long double Mu_Min = 0, Mu_Max = 0, Emissivity = 0, En_Content = 0, Porosity = 0, Allwd_Moisture = 0;
  qint32 Color = 0;                // 0x00BBGGRR
  qint32 BrushStyle = 0;           // TMaterialsDBHatch
  long double FixedThickness = 0;  // m
  TDateTime date = 0;
  TMaterialsOrigin Origin = matorgProjects;
  QString LCACode;
  TLCADataVersionLCACode LCACodes;
  bool Readonly = false;
  QString Notice;  // what the reading changed in the block's values (an emissivity brought into 0 to 1)
};

// The group of an old group name (ignoring case); mdbGrpOthers for any other text.
TMaterialsDBGroupKind OldGroupKind(const QString& groupName);
// The drawing colour (0x00BBGGRR) of an old colour index 0..15; false outside the table.
bool OldColorOfIndex(int index, qint32& color);
// The hatch of an old fill index 0..6; false outside the table.
bool OldBrushOfIndex(int index, qint32& brush);
// The day number of 1 January of the year an old "Code2" value gives: 1111111 stands for 2003, another
// value above 9999 or below 999 for 1998.
TDateTime OldMaterialDate(int code2);

// Reads an old material block (lines "name=value"; names and values may carry blanks around them) for the
// identifier id. rec starts empty. False, with error saying why, for an identifier of at most five
// characters that is not a whole number or a colour or fill index outside its table. An emissivity outside
// 0 to 1 is read as 0 or 1 with rec.Notice saying so.
bool ReadOldMaterialRec(const QString& id, const QStringList& block, TOldMaterialRec& rec, QString& error);

// Adds the material to the project library (created when absent) unless some library already has a layer
// with its old name (aliases included) or, without old name, with its identifier. The position of the
// project library, -1 when nothing was added.
int ImportOldMaterialRec(TMaterialList& registry, const TOldMaterialRec& rec);

// An old composite block ("isComposite" = 1) as a construction of the user library; see
// ImportOldConstruction. -1 for a block that is no composite or when nothing was added.
int ImportOldCompositeMaterial(TMaterialList& registry, const QString& id, const QStringList& block);

// A construction of one section holding the layers that have a material. The identifier (trimmed, upper
// case, without braces) is kept when it is a GUID text; otherwise the construction gets a new one and the
// old identifier as company reference "oldname", as does an old name that differs from the identifier.
// names: lines "language code=name". Nothing is added when a library already holds the identifier (as
// identifier or old name). The construction goes to the user library when toUser, else to the project
// library; the answer is its position there, -1 when nothing was added.
int ImportOldConstruction(TMaterialList& registry, const QString& id, const QString& oldName, bool toUser,
                          bool readOnly, const TMatLayers& layers, const QStringList& names,
                          const QString& consref);

// The value of the first line "name=value" whose name equals the given one (blanks around it and case
// ignored), trimmed; empty when none.
QString OldBlockValue(const QStringList& block, const QString& name);
