#pragma once

// The operating energy of a project (TOrmaEnergy, one per project): six uses (heating, hot water, cooling,
// lighting, ventilation, equipment), each a consumption with its unit and the energy vectors that supply it;
// its block "ORMAENERGY" of the project file; its status in the project tree and its LCA.
//
// Each use is one key line: the consumption, ';', the unit 0..3, ';', then per vector "{GUID} cover
// efficiency renovated" and ';'. Example: "120;3;{…} 1 0.9 0;".

#include <QString>
#include <pugixml.hpp>

#include "uLCATypes.h"
#include "uOrmaElem.h"

class TOrmaEnergy : public TOrmaElem {
 public:
  explicit TOrmaEnergy(TOrmaElem* aParent);
  ~TOrmaEnergy() override;

  TOrmaElemType elemtype() const override { return eltOrmaEnergy; }
  // "OrmaEnergy" translated.
  QString Getcaption() const override;
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  void ReadFromProjectFile(TProjectFileReader& file) override;
  // The six uses from the element "Energies" of another LCA tool's project export (see uOrmaPravix.h); no
  // element gives six empty uses.
  void LoadFromPravixXML(pugi::xml_node energies);
  // Ready unless the status is staKO; err names each incomplete use in bold and what it lacks.
  bool IsReadyForCalculus(QString& err) override;

  const TLCAEnergies& input() const { return FInput; }
  TLCAEnergies& input() { return FInput; }
  void setInput(const TLCAEnergies& value) { FInput = value; }
  TOrmaStatus status();
  // The LCA of the six uses over the project's building lifespan for its LCA year and reference area;
  // false without project or on failure.
  bool CalcLCA();

  // The key value of one use, and its reading: numbers that do not read count as 0 (the answer is then
  // false), a vector text that is no GUID gives the null GUID.
  static QString EnergyToText(const TLCAEnergy& energy);
  static bool TextToEnergy(const QString& text, TLCAEnergy& energy);

 protected:
  void Clear();
  QString FName;
  TLCAEnergies FInput;
};

inline constexpr char OrmaEnergyBlock[] = "ORMAENERGY";
