#pragma once

// The technical installations of a building project: seven parts (TOrmaTechnical), one of each kind (heat
// production, distribution and emission, sanitary, electrical, ventilation, photovoltaics, solar thermal).
// A part is described either by systems (TOrmaSys and one subclass per kind: the share of the floor area
// each serves per building category, a lifespan and the inputs of its kind) or, for sanitary and electrical
// installations, in detail by components (TOrmaTec: one data set of the technical-equipment table with a
// quantity and a lifespan). Each part writes and reads its block "ORMATECHNICAL" of the project file.
//
// Systems read their settings (floor areas, SIA 2032 version, norm and data version) from the project they
// belong to, not from whichever project the program has open.

#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "uLCATypes.h"
#include "uOrmaElem.h"

class TProjectKeyList;

enum TOrmaTecType : quint8 { itProd, itDistrib, itSanitary, itElectrical, itVentil, itPV, itSTC };

// Equipment category of a part's kind (lifespans and LCA lines); `fallback` for a value outside the
// enumeration.
TTecCateg TecCategOfType(TOrmaTecType type, TTecCateg fallback);
inline constexpr int OrmaTecTypeCount = 7;

// The settings of systems. A project file may hold any integer for them (a value of a later version): it is
// kept as read and written back unchanged; the readiness checks and the LCA lines treat a value outside the
// enumeration as "another type" (no line of that choice, or a line without data set).
enum TProdType : int { prodStd, prodPAC, prodBHE };
enum TDistribType : int { distribRadiator, distribFloor, distribAir, distribCeiling };
enum TSanitaryDegree : int { sanOfficeLow, sanOfficeHigh };
enum TVentilChannels : int { chanSteel, chanHDPE };
enum TVentilAirNeeds : int { an1, an2, an4, an6, an8 };
enum TVentilCanadianLength : int { clShort, clLong };
enum TPVMontage : int { pvMontSlantedRoof, pvMontFlatRoof, pvMontFacade, pvMontUndefined };
enum TPVTechno : int { pvTechnoMono, pvTechnoMulti, pvTechnoCdTe, pvTechnoCIS };
enum TSTCUsage : int { stcECS, stcEcsHeat };
enum TSTCTechno : int { stcTecnoFlat, stcTechnoTube, stcTechnoPVTregen, stcTechnoPVTstock };

// Floor area per building category 1..12 (index 0 is category 1), m².
inline constexpr int TecAreaCount = 12;
using TTecAreas = std::array<double, TecAreaCount>;
// Bathroom counts of a sanitary system by bathroom type 0..5.
inline constexpr int BathroomTypeCount = 6;

inline constexpr char OrmaTechnicalBlock[] = "ORMATECHNICAL";

class TOrmaTechnical;

// One component of a detailed part.
class TOrmaTec : public TOrmaElem {
 public:
  // Lifespan 20 under a production or solar-thermal part, 30 under the other kinds, 0 otherwise.
  explicit TOrmaTec(TOrmaElem* aParent);
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  void ReadFromProjectFile(TProjectFileReader& file) override;
  // Factor above 0 ("Factor") and, when the norm takes the entered lifespans, lifespan 1 or more
  // ("Lifespan"); both messages can appear.
  bool IsReadyForCalculus(QString& err) override;

  QString id;
  long double factor = 0;
  int lifespan = 0;

  // Appends the component's line (init first empties tec): its identifier as data set (braces optional; no
  // data set when it is no GUID), its factor and lifespan, the equipment kind of its part.
  void FillLCA(TLCAEquip& tec, bool init) const;
  // The impacts of the line with the settings of the component's project; zero without a project.
  TLCAPhasesOutput CalcLCA() const;
  TLCAPhasesOutput impacts() const { return CalcLCA(); }
};

// Base of the systems of a standard part.
class TOrmaSys : public TOrmaElem {
 public:
  // Under a technical part: the areas its siblings do not serve yet, automatic lifespan of the part's kind.
  explicit TOrmaSys(TOrmaElem* aParent);

  const TTecAreas& areas() const { return FAreas; }
  // Category 1..12; 0 outside.
  double area(int category) const;
  void setArea(int category, double value);
  long double areaTot() const;
  // The default lifespan of the system's equipment kind in its project's SIA 2032 version.
  int DefaultLS() const;
  // DefaultLS when lifespanAuto, else lifespan.
  int LS() const;
  virtual TTecCateg categ() const = 0;
  virtual TOrmaTecType kind() const = 0;

  // Appends the system's LCA lines for the areas cfa (per category, m²), with the settings of the
  // system's project.
  void FillLCA(TLCAEquipInputs& inputs, const TTecAreas& cfa) const { fillLines(inputs, cfa, cfa, true); }
  // The system's impacts over its project's building lifespan for the areas the project counts (zone
  // filter, categories the project has a floor area in); zero without a project.
  TLCAPhasesOutput CalcLCA() const;
  TLCAPhasesOutput impacts() const { return CalcLCA(); }
  // The share of CalcLCA that falls on building category idx (1..12): the lines that follow the areas
  // count idx's area; the lines that do not (photovoltaics, solar thermal, heat pumps by mass or count,
  // probes, bathrooms, single-room units) count in proportion to idx's share of the area they serve, so
  // the twelve categories add up to CalcLCA. Zero outside 1..12 and without a project.
  TLCAPhasesOutput CalcLCAForAffect(int idx) const;
  // The areas CalcLCA counts.
  TTecAreas countedAreas() const;

  QString name;
  int lifespan = 0;
  bool lifespanAuto = false;

 protected:
  // The block word, then the keys of the kind; the reading takes the block's keys.
  void writeBegin(QTextStream& file, const QString& indent, const char* word) const;
  void writeEnd(QTextStream& file, const QString& indent);
  // Reads the rest of the block into keys; false (with a message) when it is cut off.
  static void readBlockKeys(TProjectFileReader& file, TProjectKeyList& keys);
  // The twelve areas, "v " each.
  QString areasText() const;
  // Applies a list of numbers to the areas; raises EConvertError on a token that is no number.
  void readAreas(const TProjectKeyList& keys);
  void readBaseKeys(const TProjectKeyList& keys, TProjectFileReader& file, int absentLifespan);
  // The lifespan check; true under a norm that does not take entered lifespans.
  bool lifespanOk(int value) const;
  TLCADataVersion dataVersion() const;
  // Appends the lines for the counted areas cfa, which are whole or the part of whole of some categories
  // (isWhole false): quantities that follow no area are then scaled by the share of the served area.
  // Choices of data set are made on whole.
  virtual void fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas& whole,
                         bool isWhole) const = 0;
  // One line with the system's calculation version, lifespan and renovated set.
  void addLine(TLCAEquipInputs& inputs, const char* guid, TTecCateg kind, double factor) const;
  void addLine(TLCAEquipInputs& inputs, const char* guid, TTecCateg kind, double factor, int ls) const;

  TTecAreas FAreas{};
};

class TOrmaSysProd : public TOrmaSys {
 public:
  explicit TOrmaSysProd(TOrmaElem* aParent);
  TTecCateg categ() const override { return tecProd; }
  TOrmaTecType kind() const override { return itProd; }
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  void ReadFromProjectFile(TProjectFileReader& file) override;
  bool IsReadyForCalculus(QString& err) override;
  void fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas& whole,
                 bool isWhole) const override;
  // Default of the borehole probes when lifespanBHEAuto, else LifespanBHE.
  int ProbeLS() const;

  long double Power = 0;
  TProdType ProdType = prodStd;
  bool IsMass = false;
  long double mass = 0;
  int nb = 0;
  long double LenProbe = 0;
  int LifespanBHE = 0;
  bool lifespanBHEAuto = false;
};

class TOrmaSysDistrib : public TOrmaSys {
 public:
  using TOrmaSys::TOrmaSys;
  TTecCateg categ() const override { return tecDistrib; }
  TOrmaTecType kind() const override { return itDistrib; }
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  void ReadFromProjectFile(TProjectFileReader& file) override;
  bool IsReadyForCalculus(QString& err) override;
  void fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas& whole,
                 bool isWhole) const override;

  long double Power = 0;
  TDistribType Distrib = distribRadiator;
};

class TOrmaSysSanitary : public TOrmaSys {
 public:
  explicit TOrmaSysSanitary(TOrmaElem* aParent);
  TTecCateg categ() const override { return tecSanitary; }
  TOrmaTecType kind() const override { return itSanitary; }
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  void ReadFromProjectFile(TProjectFileReader& file) override;
  bool IsReadyForCalculus(QString& err) override;
  void fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas& whole,
                 bool isWhole) const override;

  TSanitaryDegree Degree = sanOfficeLow;
  std::array<int, BathroomTypeCount> NbBathroom{};
  bool isHomeAuto = false;
  bool sanitaryAuto = false;
  TLCASanitary sanitaryTyp = lcaSanitaryDwelling;
};

class TOrmaSysElectrical : public TOrmaSys {
 public:
  explicit TOrmaSysElectrical(TOrmaElem* aParent);
  TTecCateg categ() const override { return tecElec; }
  TOrmaTecType kind() const override { return itElectrical; }
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  void ReadFromProjectFile(TProjectFileReader& file) override;
  bool IsReadyForCalculus(QString& err) override;
  void fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas& whole,
                 bool isWhole) const override;

  bool elecAuto = false;
  TLCAElectrical elecTyp = lcaElecDwelling;
};

class TOrmaSysVentil : public TOrmaSys {
 public:
  using TOrmaSys::TOrmaSys;
  TTecCateg categ() const override { return tecVMC; }
  TOrmaTecType kind() const override { return itVentil; }
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  void ReadFromProjectFile(TProjectFileReader& file) override;
  bool IsReadyForCalculus(QString& err) override;
  void fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas& whole,
                 bool isWhole) const override;

  bool IsEvac = false;
  bool IsVMC = false;
  bool IsCanadian = false;
  TVentilAirNeeds AirNeeds = an1;
  TVentilChannels Channels = chanSteel;
  TVentilCanadianLength CanadianLength = clShort;
  int IndivRoom = 0;
};

class TOrmaSysPV : public TOrmaSys {
 public:
  using TOrmaSys::TOrmaSys;
  TTecCateg categ() const override { return tecPV; }
  TOrmaTecType kind() const override { return itPV; }
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  void ReadFromProjectFile(TProjectFileReader& file) override;
  bool IsReadyForCalculus(QString& err) override;
  void fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas& whole,
                 bool isWhole) const override;

  long double area = 0;  // module area, m²
  TPVMontage montage = pvMontSlantedRoof;
  TPVTechno techno = pvTechnoMono;
  long double power = 0;  // peak power, kWp
  bool powerAuto = false;
  int dataType = 0;  // 0 market average, 1 small installation
  double FactorWpM2 = 0;
  bool FactorWpM2Auto = false;
};

class TOrmaSysSTC : public TOrmaSys {
 public:
  using TOrmaSys::TOrmaSys;
  TTecCateg categ() const override { return tecSTC; }
  TOrmaTecType kind() const override { return itSTC; }
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  void ReadFromProjectFile(TProjectFileReader& file) override;
  bool IsReadyForCalculus(QString& err) override;
  void fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas& whole,
                 bool isWhole) const override;

  long double area = 0;  // collector area, m²
  TSTCUsage usage = stcECS;
  TSTCTechno techno = stcTecnoFlat;
};

// One technical part of a project.
class TOrmaTechnical : public TOrmaElem {
 public:
  // Used, standard, no systems nor components.
  TOrmaTechnical(TOrmaElem* aParent, TOrmaTecType typ);
  ~TOrmaTechnical() override;

  // Not used, not detailed, no systems nor components, not modified.
  void Clear();

  TOrmaElemType elemtype() const override { return eltOrmaTechnical; }
  // The translated name of the kind.
  QString Getcaption() const override;
  bool GetModified() const override;
  void ResetModified(bool doUpdateMenu) override;
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  // Reads the block after its opening line. A system block that cannot be read (a number in a list that is
  // not a number) is left out with a message; a part whose kind is unknown reads nothing into systems.
  void ReadFromProjectFile(TProjectFileReader& file) override;
  bool IsReadyForCalculus(QString& err) override;

  // Appends the part's lines (init first empties tec); nothing when the part is not used. A detailed part
  // gives its components' lines, a standard part its systems' lines for their areas that the project's
  // LCA options count (all zones, or the zones the norm counts).
  void FillLCA(TLCAEquip& tec, bool init) const;
  // The impacts of the whole part with its project's settings; zero without a project.
  TLCAPhasesOutput CalcLCA() const;

  // A new system of the class of typ under the part (null for a value that names no kind); marks modified.
  TOrmaSys* AddSys(int typ);
  // Raises std::out_of_range outside the list.
  void DeleteSys(int idx);
  TOrmaTec* AddTec(const QString& id);
  void DeleteTec(int idx);
  TOrmaTec* GetTecByID(const QString& id) const;
  TOrmaSys* GetSysByID(const QString& id, int& idx) const;

  int sysCount() const { return int(FSysList.size()); }
  int tecCount() const { return int(FTecList.size()); }
  // Raise std::out_of_range outside the list.
  TOrmaSys* sys(int i) const { return FSysList.at(size_t(i)).get(); }
  TOrmaTec* tec(int i) const { return FTecList.at(size_t(i)).get(); }

  // The kind as read from a block; a value outside the kinds when the block named none.
  int tecTypeValue() const { return FTecType; }
  TOrmaTecType tecType() const { return TOrmaTecType(FTecType < OrmaTecTypeCount ? FTecType : itProd); }
  bool knownType() const { return FTecType >= 0 && FTecType < OrmaTecTypeCount; }
  bool isValid() const { return FIsValid; }
  void setIsValid(bool value) { FIsValid = value; }
  // True only when the stored flag is set and the part is sanitary or electrical.
  bool isDetails() const;
  bool isDetailsStored() const { return FIsDetails; }
  void setIsDetails(bool value) { FIsDetails = value; }

  // Sum of the systems' areas per category.
  TTecAreas areas() const;
  // Per category the project's floor area minus areas() where the project has that area, else 0.
  TTecAreas remAreas() const;
  TOrmaStatus status();

 private:
  bool FIsValid = true;
  std::vector<std::unique_ptr<TOrmaSys>> FSysList;
  bool FIsDetails = false;
  std::vector<std::unique_ptr<TOrmaTec>> FTecList;
  int FTecType = itProd;
};

// The project a technical part, system or component belongs to; null when none.
TOrmaProject* TechnicalProject(const TOrmaElem* elem);
