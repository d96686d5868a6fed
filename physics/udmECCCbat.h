#pragma once

// Lifespan tables by ECCC-Bat code (the element cost code of Swiss building cost planning): the table of
// building elements with the standard lifespan of each code, the OCEN table, and the code that a layer of a
// construction gets from the construction's build-up and its place in the building envelope.
//
// The tables are the plain reference tables "eccc/ecccbat2020.ecc" and "eccc/ocen2025.ecc" of the program
// folder. One module is created at start-up and registered (SetdmECCCbat); the LCA engine then takes the
// lifespans of ECCC-Bat codes from it.

#include <QHash>
#include <QString>
#include <QStringList>

#include "uBaseDatatypes.h"
#include "uMemTable.h"

class TConstruction;

// The table files below the program folder.
inline constexpr char ECCCbatTableFile[] = "eccc/ecccbat2020.ecc";
inline constexpr char OCENTableFile[] = "eccc/ocen2025.ecc";

class TdmECCCbat {
 public:
  // Loads both tables from the program folder (with trailing '/'). A missing file leaves its table empty;
  // a file that does not read leaves it empty too and adds a line to loadMessages().
  explicit TdmECCCbat(const QString& programFolder);
  // A module registered as the program's module unregisters itself.
  ~TdmECCCbat();
  TdmECCCbat(const TdmECCCbat&) = delete;
  TdmECCCbat& operator=(const TdmECCCbat&) = delete;

  int Version() const { return FVersion; }
  // Columns: code, L0, L1, name_fr, name_de, name_en, name_it, code_0, code_1, code_2 (the filled one gives
  // the level 0, 1 or 2 of the row), type ("mat": a code for material layers), lifespan2020 (years), mass,
  // volume, area, imp1..imp4, OCEN.
  TMemTable& kbmECCCbat() { return FECCCbat; }
  // Columns: code, name_fr, code_0, code_1, mass, volume, area, imp1..imp4.
  TMemTable& kbmOCEN() { return FOCEN; }
  QStringList loadMessages() const { return FMessages; }

  // fixedLS when it is above 0; otherwise the standard lifespan of the code (matched exactly, letter case
  // included), 0 when the table has no such code.
  int GetLifespanECCC(const QString& code, int fixedLS) const;

  // The code of layer ilay of section isec, from where the layer lies against the construction's main
  // structure (its heaviest layer) and from the element the options describe (door, envelope type,
  // situation, slope); empty when no rule applies or the layer does not exist.
  QString GetConsLayerECCC(const TConstruction& cons, const TOrmaCalcOptions& opts, int isec, int ilay) const;

 private:
  int FVersion = 1;
  TMemTable FECCCbat;
  TMemTable FOCEN;
  QHash<QString, int> FLifespans;  // code -> lifespan2020, first row of each code
  QStringList FMessages;
};

// The program's lifespan-table module; null when none is registered.
TdmECCCbat* dmECCCbat();
// Registers the module (null unregisters) and returns the previous one. While one is registered, the LCA
// engine takes the lifespans of ECCC-Bat codes from it.
TdmECCCbat* SetdmECCCbat(TdmECCCbat* module);
