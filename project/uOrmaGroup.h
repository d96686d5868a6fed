#pragma once

// A situation of a project (TOrmaGroup): a named set of building-physics calculation options (interior and
// exterior climate, what the envelope stands against) that construction elements select instead of the
// project's own options. The elements of a situation are written inside its block "ORMAGROUP".

#include <QString>

#include <memory>

#include "uBaseDatatypes.h"
#include "uOrmaCalcOptions.h"
#include "uOrmaElem.h"

class TOrmaGroup : public TOrmaElem {
 public:
  // Own options from the parent project (the defaults without one), reset, then the name "NewGroup".
  explicit TOrmaGroup(TOrmaElem* aParent);
  ~TOrmaGroup() override;

  // A new situation under the source's parent with the source's name and, as its own options, the source's
  // merged options. A null source gives a plain new situation without parent.
  static std::unique_ptr<TOrmaGroup> CreateCopyOf(const TOrmaGroup* aSrcGrp);

  // Options from the parent project (or the defaults) with the situation's option flags; flag cleared; name
  // emptied.
  void Clear();

  TOrmaElemType elemtype() const override { return eltOrmaGroup; }
  QString Getcaption() const override { return FName; }
  void Setcaption(const QString& value) override { FName = value; }
  // Always ready.
  bool IsReadyForCalculus(QString& err) override;
  // "BEGIN ORMAGROUP", "name", the own options block, the blocks of the project's elements of this
  // situation in list order, "END".
  // The block "ORMAGROUP": its first line and keys (SaveHeadToProjectFile), the project's construction
  // elements of the group in list order, then its last line.
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  void SaveHeadToProjectFile(QTextStream& file, const QString& indent);
  void ReadFromProjectFile(TProjectFileReader& file) override;

  QString name() const { return FName; }
  void setName(const QString& value) { FName = value; }
  // The merged options: the own ones with the project's norm, climate station, altitudes, condensation
  // switch and monthly exterior temperatures.
  TOrmaCalcOptions calcoptions() const;
  const TOrmaCalcOptions& ownCalcoptions() const { return FcalcOptions; }
  void setCalcoptions(const TOrmaCalcOptions& value) { FcalcOptions = value; }

 protected:
  QString FName;
  TOrmaCalcOptions FcalcOptions;
  TCalcOptionsProjectText FcalcOptionsText;  // the block of the options last written
};

inline constexpr char OrmaGroupBlock[] = "ORMAGROUP";
