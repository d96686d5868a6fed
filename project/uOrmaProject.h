#pragma once

// The root of a building project (TOrmaProject) and the file-level reader and writer of the project file
// "*.orma" (LoadProject, SaveProject).
//
// The root holds the element and situation lists, the energy element, the building-physics options, the
// mode, content, project type, LCA norm and options, the building lifespan, floor areas, excavation and
// preparatory works, the windows and the seven technical parts, and computes the building LCA of the
// project (uOrmaProjectLCA.cpp) from its own settings.
//
// Layout of a file written here (indent in spaces):
//   0  header (4 lines); "BEGIN MATERIALS" … "END" when the elements use records; "BEGIN ORMAGROUPS"
//   2  project keys; "BEGIN OrmaCalcOptions" block; "BEGIN ORMAENERGY" block; one "BEGIN ORMAITEM" block per
//      element without situation (list order); one "BEGIN ORMAWindow" block per window (list order); one
//      "BEGIN ORMAGROUP" block per situation, holding the elements of that situation; seven
//      "BEGIN ORMATECHNICAL" blocks (production … solar thermal)
//   0  "END"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

#include "uBaseDatatypes.h"
#include "uLCATypes.h"
#include "uOrmaCalcOptions.h"
#include "uOrmaElem.h"
#include "uOrmaProjectFile.h"
#include "uOrmaTechnical.h"

class TOrmaItem;
class TOrmaWindow;
class TOrmaGroup;
class TOrmaEnergy;
class TProjectMatDB;
class TBasicMaterialDB;
class TProjectKeyList;

enum TOrmaMode : quint8 { modPHB, modECO, modPHBECO };
enum TOrmaContent : quint8 { contElems, contBuilding };
enum TOrmaProjectType : quint8 { prjNew, prjRenov };

// Backup of the previous project file ("name.bak").
inline constexpr char ProjectBackupExt[] = ".bak";
// The text of a save that failed ("name.err").
inline constexpr char ProjectFailedExt[] = ".err";

// The readiness of the three groups of construction elements the project tree and the home page show.
struct TOrmaElemsStatus {
  TOrmaStatus envelope = staNOT;
  TOrmaStatus unheated = staNOT;
  TOrmaStatus internal = staNOT;
};

class TOrmaProject : public TOrmaElem {
 public:
  TOrmaProject();
  ~TOrmaProject() override;

  // Empties the project and sets the defaults of a new project.
  void Clear();

  // ---- TOrmaElem
  TOrmaElemType elemtype() const override { return eltOrmaProject; }
  QString Getcaption() const override;
  bool GetModified() const override;
  void ResetModified(bool doUpdateMenu) override;
  // The content of the block "ORMAGROUPS" at the indent: the project's own fields
  // (SaveOwnFieldsToProjectFile), the energy element, the elements outside groups, the windows, the groups
  // with their elements and the technical installations.
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  // The project's own fields and calculation options, as the block "ORMAGROUPS" begins. withFileName: the
  // key "File" names the file the project was last read from or saved to (the reading takes no name from
  // it); the undo steps' states leave it out, so that a save, which names the file, is no change.
  void SaveOwnFieldsToProjectFile(QTextStream& file, const QString& indent, bool withFileName = true);
  void ReadFromProjectFile(TProjectFileReader& file) override;
  // Reads the project's own fields as SaveOwnFieldsToProjectFile writes them (after the block's first line)
  // into the project, as a new project reads them: the elements, groups, energy and technical
  // installations stay as they are.
  void ReadOwnFieldsFromProjectFile(TProjectFileReader& file);
  // Every element, then the energy element; the message collects the reasons of all that are not ready.
  bool IsReadyForCalculus(QString& err) override;

  // ---- Files
  // Reads a project file into the project. Raises EFileError when the file cannot be read, and EAbort when
  // the file was written by a newer version and the user chose not to read it. A damaged file is read as
  // far as it goes: LoadMessages() name the lines, LoadIncomplete() tells a file cut off inside a block.
  void LoadProject(const QString& fileName);
  // Reads the XML project export of another LCA tool ("*.pvx", see uOrmaPravix.h) into this project, which
  // should be new: false (nothing changed) when the file does not exist. Raises EFileError naming the file
  // and the place when the file cannot be read or is no XML document. The project keeps no file name and
  // nothing is marked modified. The construction records of its elements are held by the project until
  // AddImportedRecords: no library changes before the import goes ahead.
  bool LoadFromPravix(const QString& aFileName);
  // The same on the bytes of such a file; fileName only names it in messages.
  void LoadFromPravixBytes(const QByteArray& bytes, const QString& fileName);
  // The construction records that the export read last gave its elements, into the project library. A
  // record that a library holds under the same identifier with the same construction string is taken as it
  // is there; one that differs goes beside under a new identifier (or takes the project library's
  // construction of that name and string that an earlier import left), and the element it was read for
  // follows it: each element computes with its own construction of the export, also when elements share an
  // identifier. Nothing is marked modified.
  void AddImportedRecords();
  // Holds a record for the project library until AddImportedRecords, as the export's constructions are held
  // (the records of another import: its constructions and the materials they use).
  void AddImportedRecord(std::unique_ptr<TBasicMaterialDB> record);
  // The reading of LoadProject on the bytes of a file (fileName is stored as the project's file name).
  void LoadProjectFromBytes(const QByteArray& bytes, const QString& fileName);
  // The bytes of a project file; raises EFileError naming the file when it cannot be read.
  static QByteArray ReadProjectFileBytes(const QString& fileName);
  // Refuses bytes that are no project before anything is read from them: raises EFileError, naming the file
  // and what is wrong, for an empty file, a file without the project's block "ORMAGROUPS" (a text or a
  // binary file) or a file cut off inside a block (with the reader's line and block); with acceptCutOff a
  // file cut off after its project block began passes (it is read as far as it goes). For a file of a newer
  // version it then asks whether to read it, raising EAbort on any answer but Yes. Changes nothing.
  static void CheckProjectFile(const QByteArray& bytes, const QString& fileName, bool acceptCutOff = false);
  // LoadProject on the bytes of a file that passed CheckProjectFile: the version question is not asked
  // again.
  void LoadCheckedProject(const QByteArray& bytes, const QString& fileName);
  // Writes the project file: the text is written to a temporary file first; only then does the previous
  // file become "name.bak" (replacing the older one) and the new file take its place. A file of another
  // format or program version is also kept as "name.<file version>.<program version>.bak". Raises EFileError
  // when writing fails: the previous file and its backups are then as they were, the text that could not
  // take the file's place is kept as "name.err" when that can be written, and the project keeps its name
  // and its modified state. Only a save that succeeded clears the modified flags.
  void SaveProject(const QString& fileName);
  // The whole file as text (what SaveProject encodes); writing the text changes no modified flag.
  QString ProjectFileText();
  // Reads a state text (uProjectUndo.h) into this project, which should be new; it takes the file name,
  // header, encoding, file date and reading remarks of fileOf: the same project file at another state.
  // Nothing is marked modified; no library changes.
  void ReadStateText(const QString& text, const TOrmaProject& fileOf);

  QString Filename() const { return FFilename; }
  QDateTime LastWriteDate() const { return FLastWriteDate; }
  // The file's date as another reading of the file knew it, and whether that reading found it cut off (a
  // recovery copy's record): a save then asks before it replaces a file written since, or one read cut off.
  void SetFileAsRead(const QDateTime& lastWriteDate, bool readCut);
  const TOrmaProjectFileHeader& FileHeader() const { return FFileHeader; }
  const QStringList& LoadMessages() const { return FLoadMessages; }
  bool LoadIncomplete() const { return FLoadIncomplete; }
  // What a file cut off left out, in the user's words: the line it stops at, the part of the project it
  // stops in (the element, window or group by its name, the technical installation by its kind), that a
  // line the cut ended is not read, and what followed that part in the file and is missing (the kinds of
  // parts the file holds after it; the technical installations of the kinds that follow by name). Empty
  // when the file was read whole.
  QString LoadCutText() const;
  // What opening the file last read tells the user: a title and a text (the file is incomplete, where it
  // stops and what is missing, then the remarks of LoadMessages), or the remarks alone; both empty when the
  // file was read whole without remarks. fileName names the file in the text.
  struct TLoadNotice {
    QString title, text;
  };
  TLoadNotice LoadNotice(const QString& fileName) const;
  // Encoding of the last file read or written.
  TTextEncoding FileEncoding() const { return FFileEncoding; }
  bool ForceReplaceExistingMatDBinProjectsDB = false;
  int AddedMatCount() const { return FAddedMatCount; }
  int RedMatCount() const { return FRedMatCount; }
  // Lines "old id=new id" of the last reading: layers and stored constructions of the file that the
  // libraries hold under the old identifier with other values. The elements take the new identifiers.
  QStringList& newIds() { return FNewIds; }

  // ---- Settings
  TOrmaMode Mode() const { return FMode; }
  void setMode(TOrmaMode value) { FMode = value; }
  // The mode includes the LCA / building physics.
  bool IsLCA() const { return FMode != modPHB; }
  bool IsPHB() const { return FMode != modECO; }
  // An LCA of the whole building.
  bool IsBLD() const { return IsLCA() && FContent == contBuilding; }
  TOrmaContent Content() const { return FContent; }
  void setContent(TOrmaContent value) { FContent = value; }
  TOrmaProjectType ProjectType() const { return FProjectType; }
  void setProjectType(TOrmaProjectType value) { FProjectType = value; }
  bool IsRenovation() const { return FProjectType == prjRenov; }
  TLCANorm LCACalcNorm() const { return FLCACalcNorm; }
  void setLCACalcNorm(TLCANorm value) { FLCACalcNorm = value; }
  // The LCA options as stored (and as the project page edits them).
  const TLCACalcOptions& LCACalcOpts() const { return FLCACalcOpts; }
  TLCACalcOptions& LCACalcOpts() { return FLCACalcOpts; }
  // The versions the project computes with: the stored ones where the norm allows them, else those it gives
  // instead (ResolvedLCACalcVersion, ResolvedLCADataVersion); every LCA calculation of the project takes
  // these, also when the project is read for a comparison and never shown.
  TLCACalcVersion LCAGetCalcVersion() const;
  TLCADataVersion LCAGetDataVersion() const;
  // The stored options with the versions the project computes with (ResolvedLCACalcOptions), the SIA 2032
  // version of that calculation version, and year = the study period (bls).
  TLCACalcOptions LCAGetCalcOptions() const;
  // Sets the stored calculation version and the SIA 2032 version that goes with it.
  void SetLCACalcVersion(TLCACalcVersion version);
  // The building lifespan as entered, and as it counts (the norm's study period unless the norm lets the
  // user set it).
  int BLSStored() const { return FBLS; }
  void setBLS(int value) { FBLS = value; }
  int bls() const;
  // Whether the floor area of building category 1..12 counts for the LCA: with useAllZones, or when the
  // norm counts the category under the calculation version the project computes with and its threshold.
  bool LCAZoneCounts(int category) const;
  // Energy reference area, m²: the floor areas of categories 1-12 that count for the LCA norm (all of them
  // with useAllZones).
  long double sre() const;
  // The reference area of the LCA results, m²: sre, plus the unheated floor area (category 0) under cnDGNB.
  long double sRef() const;
  // Whether the project's options or a situation's own options refer to the climate station (identifiers
  // compared without regard to case).
  bool usesMeteo(const QString& stationId) const;
  // Renovation for a renovation project, else new building.
  TLCAWorkType LCAWorkType() const { return IsRenovation() ? wtRenov : wtNew; }
  // Floor area of building category 0..12 (0 the unheated zone), m²; 0 outside.
  double catFloorArea(int category) const;
  void setCatFloorArea(int category, double value);
  const TCatFloorArea& catFloorAreaTab() const { return FCatFloorArea; }

  const TOrmaCalcOptions& calcoptions() const { return FCalcOptions; }
  // Stores the options and copies norm, altitudes and station into every situation's own options.
  void setCalcoptions(const TOrmaCalcOptions& value);

  // ---- Elements (construction elements and windows)
  int ElementsCount() const { return int(FElementsList.size()); }
  TOrmaElem* Element(int i) const;
  int ItemsCount() const;
  // The i-th construction element in list order; null outside.
  TOrmaItem* Items(int i) const;
  TOrmaItem* AddItem(bool updModified);
  int WindowsCount() const;
  // The i-th window in list order; null outside.
  TOrmaWindow* Windows(int i) const;
  TOrmaWindow* AddWindow(bool updModified);
  // Appends the element (owned from now on); its IdxList becomes its position, its Number a new one.
  void AddElem(std::unique_ptr<TOrmaElem> elem, bool updModified);
  // Removes and frees the element; the following elements are renumbered. False when not in the list.
  bool DeleteItem(TOrmaItem*& anItem, bool updModified);
  // Takes the element at the place out of the list (the caller owns it from now on); the other elements
  // keep their numbers. Null outside the list.
  std::unique_ptr<TOrmaElem> TakeElement(int place);
  // Puts the element (owned from now on) at the place, 0 to ElementsCount(); the other elements keep their
  // numbers. The element takes the Number given (its own when -1) when no element of the list has it, else a
  // new one. False (the element freed) outside.
  bool InsertElement(int place, std::unique_ptr<TOrmaElem> elem, int number = -1);
  int IndexOf(const TOrmaElem* anElem) const;
  // The element of the list with this Number; null when none has it. Found through an index of the list by
  // Number, kept as elements join and leave the list (built on demand: not to be asked from two threads at
  // once).
  TOrmaElem* ElementByNumber(int number) const;
  // Puts the elements of the list in the order of these Numbers. False, nothing moved, when the numbers do
  // not name each element of the list once.
  bool PutElementsInOrder(const std::vector<int>& numbers);
  // Whether the element is one of this project's: an element of its list, a technical part or its energy.
  // Only the address is compared, so an element deleted since is answered false without being read.
  bool Holds(const TOrmaElem* elem) const;
  // Removes and frees the window; the following elements are renumbered. False when not in the list.
  bool DeleteWindow(TOrmaWindow* aWin, bool updModified);
  TOrmaElem* GetElementById(const QString& id) const;
  // Sorts the list by IdxList.
  void ManualSort();
  // Moves the element at from to position to (the entries in between shift by one) and numbers every
  // element's IdxList by its new position. False, nothing moved, when either position is outside the list.
  bool MoveElement(int from, int to);
  // The records every construction element uses, each once.
  void FillUsedMaterialsDB(QList<const TProjectMatDB*>& list);

  // ---- What the project tree shows for the groups of construction elements (windows do not count).
  // Envelope: outside an LCA of the whole building, staNOT without construction elements, else staOk; in
  // one, over the elements that are not internal and bound a zone other than the unheated one (0).
  // Unheated zone: over the elements bounding zone 0. Internal: over the internal elements. Both staNOT
  // outside an LCA of the whole building. Over a group: staKO as soon as one element is not ready, staNOT
  // when there is none, else staOk. The three groups in one pass over the elements, each element's readiness
  // checked once (elements of one construction share its reading).
  TOrmaElemsStatus StatusElems();

  // ---- Situations
  int GroupsCount() const { return int(FGroupList.size()); }
  TOrmaGroup* Groups(int i) const;
  TOrmaGroup* AddGroup(bool updModified);
  int IndexOfGroup(const TOrmaGroup* aGrp) const;
  // Elements that selected the situation lose it; the situation is freed. False when not in the list.
  bool DeleteGroup(TOrmaGroup* aGrp, bool updModified);
  TOrmaGroup* GetGroupById(const QString& id) const;

  TOrmaEnergy* energy() const { return FEnergy.get(); }

  // ---- Descriptive data
  TAdresseBlock AuthorAddr, OwnerAddr, ProjectAddr;
  QString CommentTitle0, CommentTitle1, CommentContain0, CommentContain1;
  bool hasComment0() const { return !(CommentContain0 + CommentTitle0).trimmed().isEmpty(); }
  bool hasComment1() const { return !(CommentContain1 + CommentTitle1).trimmed().isEmpty(); }
  QDate LenozDate;        // Luxembourg energy-pass certificate
  QString LenozExpertNr;  // number of the certifying expert
  // Version of the program that created the project and its creation time "yyyy.MM.dd hh:mm:ss"; a file
  // that names neither leaves both empty.
  QString CreatedProgVersion, CreatedDate;

  // ---- Excavation, preparatory works, photovoltaic self-consumption
  long double ExcavHeight = 0, ExcavLength = 0, ExcavWidth = 0;  // m
  int ExcavModeStored = 0;
  TLCAExcavMachine ExcavMachineStored = lcaExcavMachineAvg;
  long double ExcavDistance = 0, ExcavDensity = 0;  // km, kg/m³
  TLCAExcavVehicle ExcavVehicle = lcaExcavVehicle320;
  long double ExcavVolume = 0, ExcavBackfill = 0;  // m³
  // The excavation mode and machine count from calculation version and data version 4 on.
  int ExcavMode() const;
  TLCAExcavMachine ExcavMachine() const;
  // Lists "data-set id=quantity|…".
  QString PrepWorkShoring, PrepWorkPiles, PrepWorkWaterPumping;
  long double PVAutoConso = 1;
  int PVAutoConsoMode = 0, PVEfficiencyData = 1;
  int PVDataType = 0;  // held in memory only

  // The project's own transports ("id_mat;id_vehicle;no;distance;loss" rows, each closed by '|') and its
  // pre-dimensioning data, as stored in the file. They belong to the project: reading a project leaves
  // the user's own transport table of the LCA data alone.
  QString Transports, Predim;

  // The default author of new projects, kept in the user's settings.
  void LoadAuthorAddress();
  void SaveAuthorAddress();
  void clearAuthorAddress() { AuthorAddr = TAdresseBlock(); }

  // ---- Building LCA
  // Fills the building record from this project's own settings: metadata, lifespan, work type, floor
  // areas (categories that do not count for the norm enter 0 unless useAllZones), excavation, preparatory
  // works, the element records, and in a whole-building project the energy and the equipment as far as
  // the norm counts them. What cannot be filled is left out with a line in LCAMessages(): a preparatory
  // work whose quantity is not a number, a construction element whose construction does not resolve, a
  // catalogue variation that gives no LCA data.
  void FillLCA(TLCABuilding& aBld);
  void FillLCA() { FillLCA(FLCABuilding); }
  // The element records: construction elements of a construction record with at least one renewed layer,
  // elements of a catalogue variation (with the LCA data it carries), and every window, in list order.
  // (renomode is not used.)
  void FillLCAElems(TLCAElements& els, bool renomode = false);
  // The seven technical groups, each part in its complete form. (aFull is not used.)
  void FillLCATec(TLCAEquipments& tec, bool aFull = true) const;
  // The equipment alone over the building lifespan; year -1 the whole lifespan (the LCA option year is
  // set to it).
  TLCAEquipmentOutput CalcLCATec(TLCAEquipments& tec, int year);
  // Fills the project's record and computes the building with its norm and options; year -1 means the
  // building's whole lifespan. The results stay in LCABuilding() until the next fill. False when the
  // engine reports a failure or when something was left out (LCAMessages() says what, with a line per layer
  // linked to no data set: a placeholder material of an imported model, a material without LCA data set);
  // what could be computed is computed either way.
  bool CalcLCA(int year = -1);
  const TLCABuilding& LCABuilding() const { return FLCABuilding; }
  TLCABuilding& LCABuilding() { return FLCABuilding; }
  // What the last FillLCA, and the last CalcLCA's layers linked to no data set, left out, one line each.
  const QStringList& LCAMessages() const { return FLCAMessages; }
  // Some category with an area above 0 does not count for the norm, and useAllZones is set (resp. not).
  bool HasZoneNotValidForLCA() const;
  bool DoesNotIncludeAllZonesForLCA() const;

  // ---- Element order
  // Windows after the other elements, doors after the other construction elements, envelope before
  // internal elements, then walls, floors, roofs, then by caption (case ignored).
  void AutoSort();

  // ---- Technical parts (always present, one of each kind)
  TOrmaTechnical* Technical(TOrmaTecType kind) const { return FTechnical[size_t(kind)].get(); }
  TOrmaTechnical* TecProd() const { return Technical(itProd); }
  TOrmaTechnical* TecDistrib() const { return Technical(itDistrib); }
  TOrmaTechnical* TecSanitary() const { return Technical(itSanitary); }
  TOrmaTechnical* TecElectrical() const { return Technical(itElectrical); }
  TOrmaTechnical* TecVentil() const { return Technical(itVentil); }
  TOrmaTechnical* TecPV() const { return Technical(itPV); }
  TOrmaTechnical* TecSTC() const { return Technical(itSTC); }
  bool IsTechnical(TOrmaTecType kind) const { return Technical(kind)->isValid(); }
  int NbTechnicalValid() const;
  // The kind of the pos-th used part (from 0, in kind order); found false and itProd when there are fewer.
  TOrmaTecType GetTecAtPos(int pos, bool& found) const;
  // Puts the part in place of the project's part of its kind (which is freed, or handed to previous when
  // given). A part of no known kind is refused (false).
  bool ReplaceTechnicalPart(std::unique_ptr<TOrmaTechnical> part,
                            std::unique_ptr<TOrmaTechnical>* previous = nullptr);

 protected:
  // After reading: an element of a stored construction that the materials block gave a new identifier
  // takes it, and one whose construction names layers that took new identifiers (FNewIds) computes with the
  // project library's construction of the new identifiers; what cannot be done is reported among the
  // reading messages.
  void ApplyNewIds(TProjectFileReader& file);
  void WriteProjectKeys(QTextStream& file, const QString& indent, bool withFileName);
  void ReadProjectKeys(const TProjectKeyList& keys, TProjectFileReader& file);
  // Station, condensation check, situation and option flags of the project's options.
  void normaliseCalcOptions(TOrmaCalcOptions& options) const;
  // Reads the block of the project's calculation options when nested names it (false otherwise).
  bool readCalcOptionsBlock(TProjectFileReader& file, const QString& nested);
  // The elements of the list take these Numbers, in list order (ReadStateText).
  void takeElementNumbers(const std::vector<int>& numbers);

  QString FFilename;
  QDateTime FLastWriteDate;
  TOrmaProjectFileHeader FFileHeader;
  QStringList FLoadMessages;
  bool FLoadIncomplete = false;
  QStringList FLoadCutBlocks;  // the blocks the file stopped in, outermost first
  int FLoadLineCount = 0;      // the lines of the file last read, a cut last line included
  bool FLoadCutLine = false;   // the file's last line was cut and is not read
  // The element, the group and the kind of technical installation read last (-1: none): at the end of a
  // file cut off, those the file stops in.
  QString FLastAddedElem;
  QString FLoadLastGroup;
  int FLoadLastTechnical = -1;
  // The reading of the bytes; askNewerVersion: the version question is asked for a newer file.
  void readProjectBytes(const QByteArray& bytes, const QString& fileName, bool askNewerVersion);
  TTextEncoding FFileEncoding = TTextEncoding::ANSI;
  int FAddedMatCount = 0;
  int FRedMatCount = 0;
  TOrmaCalcOptions FCalcOptions;
  TCalcOptionsProjectText FCalcOptionsText;  // the block of the options last written
  std::vector<std::unique_ptr<TOrmaGroup>> FGroupList;
  std::vector<std::unique_ptr<TOrmaElem>> FElementsList;
  // The Number the next element that joins the list takes.
  int FNextElementNumber = 0;
  // The elements of the list by their Numbers (ElementByNumber): an element goes in as it joins the list and
  // out as it leaves it; the whole index is built anew when it is stale (the list cleared or numbered anew)
  // or does not match the list (its count differs, or an element found has another Number).
  mutable QHash<int, TOrmaElem*> FElementsByNumber;
  mutable bool FElementsByNumberStale = true;
  void indexElementsByNumber() const;
  // The element joined or left the list.
  void elementJoined(TOrmaElem* elem);
  void elementLeft(const TOrmaElem* elem);
  // Construction records of an export read, until AddImportedRecords, each with the index of the element
  // it was read for (several elements of an export may carry one identifier with different constructions),
  // or -1 for a record held for the whole project (every element naming it follows it).
  struct TImportedRecord {
    int item = -1;
    std::unique_ptr<TBasicMaterialDB> record;
  };
  std::vector<TImportedRecord> FImportedRecords;
  std::unique_ptr<TOrmaEnergy> FEnergy;
  std::array<std::unique_ptr<TOrmaTechnical>, OrmaTecTypeCount> FTechnical;
  TCatFloorArea FCatFloorArea{};
  QStringList FNewIds;
  int FBLS = 60;
  TOrmaMode FMode = modPHBECO;
  TOrmaContent FContent = contBuilding;
  TLCANorm FLCACalcNorm = cnMinergieEco;
  TLCACalcOptions FLCACalcOpts;
  TOrmaProjectType FProjectType = prjNew;
  TLCABuilding FLCABuilding;
  QStringList FLCAMessages;
};
