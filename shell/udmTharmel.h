#pragma once

// The central data module: owner of the translator over the interface dictionary "dico.kbm", of the developer
// switches of "dev.ini", of the four libraries (stations, glazings, window products, materials; see
// uShellLibraries.h), of the default building-physics options and the LCA display preferences, and the
// place where every part of the program finds its folders and settings and asks which LCA the current
// project needs. It connects the program's LCA reference data (dmLCA()) to that project.
//
// Folders and option files work without an instance (the main window uses them before the data module
// exists): they are the routines of namespace udmTharmel below. The data module (TdmTharmel) implements the
// services interface of the lower layers (uTharmelServices.h) on top of them.
//
// Folders on this system (each with a trailing '/'):
// - program folder: the folder of the running executable;
// - common data folder: the system-wide configuration folder + "Vitrel/4/" (first folder of
//   $XDG_CONFIG_DIRS, normally /etc/xdg), or the program folder's "4/" when there is none; redirected by
//   "CustomDataPath" of the program folder's "Vitrel.opt";
// - user data folder: the user's configuration folder + "Vitrel/4/" ($XDG_CONFIG_HOME, normally ~/.config);
//   redirected by "CustomUserPath".
// A new version folder is seeded with a copy of the newest older one ("3/", then "2/", then "1/").
//
// Option files "Vitrel.opt" (INI) lie in the three folders. Reads look in the user, common and program files
// in this order and the first file that holds the key gives the value; writes go to one file, in practice the
// user's. A value that the INI file cannot keep as it is (line breaks or other control characters, blanks at
// its ends) is stored escaped with '%' and marked by the key name + "_enc" = 1. A missing or unreadable file
// gives the defaults; a file that cannot be read is never overwritten. Files are read as the INI layer
// writes them (Windows-1252, or UTF-8/UTF-16 with a byte-order mark); a file edited by hand in UTF-8 without
// mark ("Vitrel.opt", "dev.ini") is recognised and read as UTF-8.

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "uBaseDatatypes.h"
#include "uLCAPrefs.h"
#include "uLCATypes.h"
#include "uMainWindowServices.h"
#include "uMemTable.h"
#include "uProjectUndo.h"
#include "uShellLibraries.h"
#include "uTharmelServices.h"
#include "udmLCA.h"

class QTimer;
class QWidget;
class TMemTable;
class TOrmaElem;
class TOrmaProject;
class TProjectServices;
class TTranslater;

namespace udmTharmel {

// The version number of the data folders ("4/").
constexpr int kDataFolderVersion = 4;
inline const QString kOptionFileName = QStringLiteral("Vitrel.opt");

// ---- Folders ----

// The program folder with a trailing '/': the executable's folder unless set by SetProgramFolder.
QString ProgramFolder();
// Makes folder the program folder (an empty text returns to the executable's folder) and forgets the resolved
// folders. For tools and tests that run the program's folders elsewhere.
void SetProgramFolder(const QString& folder);
// Forgets the resolved folders: the next request resolves them again.
void ResetUserDirectories();

// Resolves the data folders once per process; later calls return true at once.
bool PrepareUserDirectories();
// The folder of a location with a trailing '/', created (with its parents) when forceFolder; empty for an
// unknown location.
QString GetOptionsFolder(TOptLocation optLoc, bool forceFolder);
// The location's folder, created, followed by "Vitrel.opt"; empty when the folder is empty.
QString GetOptionsFilename(TOptLocation optLoc);
// The user data folder + subfolder + '/', created when asked; empty without a user data folder.
QString GetUserFolder(const QString& subfolder, bool forceFolder);
// Key "projects" of section "info" from any location; else the common data root + "projects/".
QString GetProjectsFolder(bool forceFolder);
QString GetLibraryFolder(TLibraryFolderType folderType);
// The user data folder, created, + "Vitrel.lca"; empty without a user data folder.
QString GetLCAOptionsFilename();
// The user option file name with ".auto.opt" in place of ".opt".
QString GetAppStorageUserFilename();
// The customer logo: "CustomBmpPath" or the user data folder + "customer.bmp".
QString GetCustomerBmpPath();
// The location that holds the custom libraries ("CustomDataLocation").
TOptLocation GetCustomDataLocation();

// ---- Option files ----

// The value of the key in the first file (user, common, program; locations outside the mask skipped) that
// holds it, unescaped when marked; the default when none does. Unreadable files are skipped.
QString ReadOptionString(const QString& section, const QString& key, const QString& defaultValue,
                         TOptLocationMask locations = optMaskAll);
// While one is open on a thread, each option file is read once by ReadOptionString and ReadOptionSection
// (a write to an option file through WriteOptionString or ExtractOptionString makes them read again). For
// runs of reads that nothing else writes between, such as the loading of the options and libraries.
class TOptionReadScope {
 public:
  TOptionReadScope();
  ~TOptionReadScope();
  TOptionReadScope(const TOptionReadScope&) = delete;
  TOptionReadScope& operator=(const TOptionReadScope&) = delete;

 private:
  bool FOwner;
};
// ReadOptionString with an empty default, blanks trimmed, converted; the default when empty or no integer.
int ReadOptionInt(const QString& section, const QString& key, int defaultValue,
                  TOptLocationMask locations = optMaskAll);
int ReadUserOptionInt(const QString& section, const QString& key, int defaultValue);
// The lines "name=value" of the section from the first file that holds it; the list untouched when none.
void ReadOptionSection(const QString& section, QStringList& list, TOptLocationMask locations = optMaskAll);
// Writes the value into the location's file (folder created); escaped and marked when it holds a line break,
// or when the INI file could not keep it as it is, or when forceEncode. False when nothing could be written.
bool WriteOptionString(TOptLocation location, const QString& section, const QString& key,
                       const QString& value, bool forceEncode = false);
bool WriteOptionInt(TOptLocation location, const QString& section, const QString& key, int value);
bool WriteUserOptionInt(const QString& section, const QString& key, int value);
// The key's value in that location's file (unescaped when marked; empty when missing); the key and its marker
// are then deleted from the file. Failures are ignored.
QString ExtractOptionString(TOptLocation location, const QString& section, const QString& key);
// The option files of the three locations that exist but cannot be used: unreadable, or not text (control
// characters other than tabs and line breaks). The start reports them to the user; the files stay as they
// are.
QStringList DamagedOptionFiles();
// 0..3 for "0".."3" or "fr", "de", "en", "it" (case ignored); the default otherwise.
int LangIdFromCode(const QString& code, int defaultValue);

// Configuration operations (note the section last).
QString GetConfString(const QString& aIdent, const QString& aDefault, const QString& aSection);
void SetConfString(const QString& aIdent, const QString& aValue, const QString& aSection);
int GetConfInt(const QString& aIdent, int aDefault, const QString& aSection);
void SetConfInt(const QString& aIdent, int aValue, const QString& aSection);
long double GetConfFloat(const QString& aIdent, const QString& aSection, long double aDefault);
void setConfFloat(const QString& aIdent, const QString& aSection, long double aValue);
void SetConfBool(const QString& aIdent, bool aValue, const QString& aSection);
QString DelConf(const QString& aIdent, const QString& aSection);

// ---- Program name and customer logo ----

inline const QString kApplicationName = QStringLiteral("Vitrel");
// "Vitrel 4.0".
QString ApplicationFullName();
// The customer logo file of the program folder used when the user imported none.
inline const QString kFallbackCustomerLogo = QStringLiteral("custbmp.bmp");
// The customer logo of the reports: the imported logo (GetCustomerBmpPath) when it reads, else
// "custbmp.bmp" of the program folder; a null image when neither reads.
QImage LoadCustomerBMP();
// What an imported customer logo may be: a BMP, PNG or JPEG picture of at most this many pixels each way,
// in a file of at most this many bytes.
constexpr int kMaxCustomerLogoSide = 2000;
constexpr qint64 kMaxCustomerLogoBytes = 10 * 1024 * 1024;

}  // namespace udmTharmel

// The dictionary could not be loaded completely.
class EDicoNotLoaded : public std::runtime_error {
 public:
  EDicoNotLoaded() : std::runtime_error("dico not loaded") {}
};

// What the LCA queries of the data module read of the current project.
class TCurrentProjectLCA {
 public:
  virtual ~TCurrentProjectLCA() = default;
  // 0 building physics only, 1 LCA only, 2 both.
  virtual int analysisMode() const = 0;
  // 0 single elements, 1 the whole building.
  virtual int content() const = 0;
  virtual bool isRenovation() const = 0;
  virtual TLCANorm calcNorm() const = 0;
  virtual TLCACalcOptions lcaCalcOptions() const = 0;
  // Years.
  virtual int buildingLifespan() const = 0;
  // m².
  virtual long double referenceArea() const = 0;
  // Whether the project's calculation options (its own or a situation's) refer to the station.
  virtual bool usesMeteo(const QString& stationId) const {
    (void)stationId;
    return false;
  }
};

// Options of a new project: only npoCheckForSave changes what NewProject does (the save question before the
// previous project is closed); the others are for the window that asks.
enum TNewProjectOption : quint8 { npoShowInspector, npoShowMainForm, npoCheckForSave };
using TNewProjectOptions = TEnumSet<TNewProjectOption, quint8>;
// Options of a save: psa_checklastwrite asks before overwriting a file that changed on disk since the
// project read or last wrote it.
enum TProjectSaveOption : quint8 { psa_checklastwrite };
using TProjectSaveOptions = TEnumSet<TProjectSaveOption, quint8>;

// The report windows of the print command. They belong to the report layer, above this module: the main
// window installs an implementation with TdmTharmel::setReportLauncher; without one nothing is printed.
class TReportLauncher {
 public:
  virtual ~TReportLauncher() = default;
  // The report selection dialog (report type shown) on the stored choice; true when the user confirmed it,
  // and only then is the new choice stored.
  virtual bool SelectReportOptions(QWidget* parent) = 0;
  // The building LCA report of the project (recalculated over the whole lifespan) in the preview, with the
  // stored report options. False, nothing shown, with the reason in error.
  virtual bool ShowBuildingLCAReport(TOrmaProject& project, QWidget* parent, QString& error) = 0;
  // The building-physics report of the project with the chosen parts. False, nothing shown, with the reason
  // in error.
  virtual bool ShowBuildingPhysicsReport(TOrmaProject& project, TReportChecks checks, QWidget* parent,
                                         QString& error) = 0;
  // A picture in the picture report (title and subtitle under the page header of the project) in the
  // preview. False, nothing shown, with the reason in error.
  virtual bool ShowBitmapReport(TOrmaProject& project, const QImage& bitmap, const QString& title,
                                const QString& subtitle, QWidget* parent, QString& error) = 0;
};

class TdmTharmel : public QObject, public TTharmelServices {
  Q_OBJECT

 public:
  // Creates the data module: publishes it as dmTharmel(), reads the interface language and the developer
  // switches, loads "dico.kbm" from the program folder and creates the translator over it, creates the four
  // libraries (empty; loaded later by the Load operations) and reads the LCA display preferences. Raises
  // EDicoNotLoaded when the dictionary does not load completely (nothing stays published then).
  explicit TdmTharmel(QObject* parent = nullptr);
  ~TdmTharmel() override;

  // ---- Translation ----
  QString Translate(const QString& id, const QString& defaultText) override;
  QString TranslateNM(const QString& id, const QString& defaultText) override;
  TTranslater* dico() override { return FDico.get(); }
  // Enumeration texts. names are the declared names of the enumeration's values by ordinal (the dictionary
  // identifiers of their texts); DefaultValues the French texts by ordinal.
  // The text of aValue (0..last index of DefaultValues); empty outside.
  QString TranslateSetValue(const QStringList& names, const QStringList& DefaultValues, int aValue);
  // The texts of every value (in ordinal order; only those in FilterValues when it is not empty) into lst,
  // their ordinals into values; both are emptied first.
  void TranslateSetList(QStringList& lst, QList<int>& values, const QStringList& names,
                        const QStringList& DefaultValues, const QSet<int>& FilterValues = {});
  // Translates a form with the translator.
  void TranslateForm(QObject* form);
  // Language read from the settings at creation (key "lang" of section "info"; 0 French .. 3 Italian).
  int defaultLangId() const { return FdefaultLangId; }
  TMemTable* taDico() const { return FtaDico; }

  // ---- Developer switches ----
  bool devVersion() override { return FDev; }
  bool ShowAndSaveDico() override { return FShowAndSaveDico; }
  QString UpgradePath() const { return FUpgradePath; }
  QString FTPUpgradeInfo() const { return FFTPUpgradeInfo; }
  // The publisher's private key file that signs update packages (switch "UpgradeSigningKey" of section
  // "Upgrade"); the program holds no key of its own.
  QString UpgradeSigningKey() const { return FUpgradeSigningKey; }
  void SaveDico() override;

  // ---- Folders and options ----
  QString ProgramFolder() override { return udmTharmel::ProgramFolder(); }
  QString GetOptionsFolder(TOptLocation location, bool forceFolder) override {
    return udmTharmel::GetOptionsFolder(location, forceFolder);
  }
  QString GetLibraryFolder(TLibraryFolderType folderType) override {
    return udmTharmel::GetLibraryFolder(folderType);
  }
  QString GetLCAOptionsFilename() override { return udmTharmel::GetLCAOptionsFilename(); }
  QString GetConfString(const QString& key, const QString& defaultValue, const QString& section) override {
    return udmTharmel::GetConfString(key, defaultValue, section);
  }
  int GetConfInt(const QString& key, int defaultValue, const QString& section) override {
    return udmTharmel::GetConfInt(key, defaultValue, section);
  }
  long double GetConfFloat(const QString& key, const QString& section, long double defaultValue) override {
    return udmTharmel::GetConfFloat(key, section, defaultValue);
  }
  void SetConfString(const QString& key, const QString& value, const QString& section) override {
    udmTharmel::SetConfString(key, value, section);
  }
  QString DelConf(const QString& key, const QString& section) override {
    return udmTharmel::DelConf(key, section);
  }
  void AboutProgress(const QString& text) override;

  // ---- Properties ----
  QString ApplicationOwner() const { return FApplicationOwner; }
  int PrecisionCalculation() const { return FPrecisionCalculation; }
  void setPrecisionCalculation(int value) { FPrecisionCalculation = value; }
  TLCAPrefs& LCAprefs() { return FLCAPrefs; }
  void setLCAprefs(const TLCAPrefs& prefs) { FLCAPrefs = prefs; }
  const TLCAMatInfoList& LCAMatList() const { return FLCAMatList; }
  const TLCAMatInfoList& LCAVectorsList() const { return FLCAVectorsList; }
  TStationLibrary& MeteoList() { return *FLibraries.meteos; }
  TGlazingLibrary& GlazingList() { return *FLibraries.glazings; }
  TWindowProductLibrary& WinDBList() { return *FLibraries.winDB; }
  TMaterialLibrary& MaterialList() { return *FLibraries.materials; }
  // Puts other libraries in place of the ones held (each one given; the others stay).
  void ReplaceLibraries(TShellLibraries libraries);
  // Progress texts of the start-up window go here (nothing when none is set).
  void setProgressHandler(std::function<void(const QString&)> handler) { FProgress = std::move(handler); }
  // Messages for the user (caption, text) go here; without a handler they go to the warning log.
  void setMessageHandler(std::function<void(const QString&, const QString&)> handler) {
    FMessage = std::move(handler);
  }
  void ShowMessage(const QString& caption, const QString& text);
  // The translated message boxes go here (the program's windows install it); without one the answer is 0.
  using TDialogHandler = std::function<int(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)>;
  void setDialogHandler(TDialogHandler handler) { FDialog = std::move(handler); }
  int MessageDlgEx(const QString& ident, const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                   int HelpCtx) override;

  // ---- Libraries: each empties its library and loads it again from its folders. The messages of files
  // that did not load are appended to readComments; false when any file failed. ----
  bool LoadMeteos(QStringList& readComments);
  // The records the open project used and that the libraries read again no longer hold stay with it: they
  // go into the project library (as opening its file puts them there) and are named in readComments.
  bool LoadMaterials(QStringList& readComments);
  // The messages of a reading of the libraries (files set aside, records the open project keeps) shown to
  // the user, one a line; nothing when there are none.
  void ShowLibraryMessages(const QStringList& messages);
  // What the open project's file holds for the library records its elements use (empty without project).
  QString UsedRecordsText();
  // After the libraries changed under the open project: when what its file holds for the records it uses
  // is other than usedBefore (UsedRecordsText before the change), the project is marked modified, so that
  // Save writes what its figures are computed with.
  void MarkProjectIfUsedRecordsChanged(const QString& usedBefore);
  // Whether the open project uses the library record: listed in aMctList when given, else among the records
  // its elements use (identifiers compared ignoring case). False when no project is open.
  bool DidCurrentProjectUseMatDB(const QString& MatDBId, const QStringList* aMctList = nullptr);
  // The identifiers of the library records the open project's elements use; empty without project.
  QStringList UsedMaterialDBIds();
  // Whether the construction string of a stored construction of some library names the layer.
  bool DidConstructionDBUseMatDBLayer(const QString& LayerId);
  bool LoadGlazings(QStringList& readComments);
  bool LoadWinDBs(QStringList& readComments);

  // ---- The glazing catalogue in table form (filled by LoadGlazings, refilled by FillGlazingTables after
  // the catalogue changed): every entry, and the three views the pages choose from, each sorted by name —
  // glazings for windows, translucent insulations and collector glazings. Empty without a catalogue. ----
  TMemTable& taGlazings() const { return *FtaGlazings; }
  TMemTable& taGlazingsWindow() const { return *FtaGlazingsWindow; }
  TMemTable& taGlazingsIsolTrans() const { return *FtaGlazingsIsolTrans; }
  TMemTable& taGlazingsCaptor() const { return *FtaGlazingsCaptor; }
  void FillGlazingTables();
  // True while the glazing tables are being filled (their signals then speak of no user choice).
  bool InitializingGlazings() const { return FInitializingGlazings; }

  // The reference materials and energy vectors of the connected LCA data in the active language.
  void LCALoadMaterialsList();
  void LCALoadVectorsList();

  // ---- Climate stations ----
  static inline const QString kDefaultMeteoId = QStringLiteral("26349B37-FEE1-47A4-8C62-FEC7DEE360A9");
  // The default station when listed, else the first station, else none.
  TMeteo* GetDefaultMeteo() override;
  // The listed station with that identifier (case ignored), else none.
  TMeteo* GetMeteoById(const QString& stationId) override;
  // The names (and stations) of the listed stations of a country, in list order; blanks around either
  // country and letter case are ignored. The lists are emptied first.
  void FillMeteoStationsOf(const QString& aCountry, QStringList& names, QList<TMeteo*>& stations);
  // The countries of the station list (the list's own country list, else the stations' countries in list
  // order, each once).
  QStringList MeteoCountries();
  // Adds a station made by the user to the list and saves it into the custom station file (the list takes
  // it on success); saves a changed station into its file. False without a station list or when the list
  // refuses.
  bool AddCustomMeteo(std::unique_ptr<TMeteo>& meteo);
  bool UpdateMeteo(TMeteo* meteo);
  // Opens the station browser on the station list (modal).
  void ShowMeteos(QWidget* parent = nullptr);
  // Reads a climate block of a project file into the station list (the station it names, or the default
  // station with a warning when a protected station is not listed); none when the block names no station
  // or its climate does not read. That last message goes to dataErrors when given, else it is shown.
  TMeteo* LoadMeteoFromProjectFile(QTextStream& file, QStringList* dataErrors = nullptr);
  // The open project's stations stay: they are neither edited nor deleted.
  bool IsMeteoUsedByProject(const QString& stationId) override;
  // The default options (and the open project's, should they refer to it) take the default station.
  void MeteoRemoved(const TMeteo* station) override;

  // ---- Default building-physics calculation options ----
  const TOrmaCalcOptions& DefaultORMAopts() const { return FDefaultORMAopts; }
  void setDefaultORMAopts(const TOrmaCalcOptions& opts) { FDefaultORMAopts = opts; }
  // Reads them from the option files and switches their condensation check on.
  void LoadOrmaOptions();
  // Makes them the defaults and saves them to the user's option file, unless they are marked read-only.
  void updateDefaultOrmaOptions(const TOrmaCalcOptions& opts);

  // ---- First run of a new build ----
  // The build number at which the library gathered from projects changed its form.
  static constexpr int kProjectLibraryChangeBuild = 95;
  // Runs once per new build: when the user's option file names a last build run below the change build and
  // the running build is at or above it, the library gathered from projects is moved into its backup
  // (".old", ten generations), never deleted. Then the running build is stored as the last build run.
  void PerformActionsAtNewBuildFirstRun();

  // ---- Project files of the desktop ----
  // Makes this program the one that opens "*.orma" files for the user: registers it when no program does;
  // when another program does, asks first (ask receives the question and answers true for yes); nothing
  // when this program does already. A failed registration is not reported.
  void CheckFilesAssociation(const std::function<bool(const QString& question)>& ask);

  // ---- Current project and LCA queries ----
  // The project the queries answer for (not owned; null: no project is open).
  void setCurrentProject(const TCurrentProjectLCA* project) { FProject = project; }
  const TCurrentProjectLCA* currentProject() const { return FProject; }
  bool IsPHB() const override;
  bool IsLCA() const override;
  bool IsBLD() const override;
  bool IsTransformation() const override;
  bool IsLCAEnergy() const override;
  bool IsLCATechnical() const override;
  bool LCAIsQuickCalc() const override;
  TLCANorm LCAGetCalcNorm() const override;
  TLCACalcVersion LCAGetCalcVersion() const override;
  TLCADataVersion LCAGetDataVersion() const override;
  // The project's options with the resolved versions; without a project opts stays as given.
  void LCAGetCalcOptions(TLCACalcOptions& opts) const override;
  int LCAGetLifespan() const override;
  long double LCAGetSurfRef() const override;
  TLCAWorkType LCAWorkType() const override;
  void LCAGetOptions(int& BLS, TLCAWorkType& workType) const;
  // The main indicator of the impacts as a line: "short name : value unit", the value divided by the
  // reference area (bym2) and the lifespan (byYear), the unit per m² and/or per year in brackets. Empty when
  // the divisor is 0 or there is no LCA module. isHtml gives the same plain text.
  QString LCAMainImpactStr(const TLCAImpacts& imp, bool bym2, bool byYear, bool isHtml) const;
  // Palette entry idx modulo 24 (negative indices count as 0).
  int GetLCAColor(int idx) const;
  static TLCAElementType GetLCAElementType(TParentEnveloppeType aEnvType, bool aIsInternal, bool aIsDoor);
  static TLCAAgainst GetLCAElementAgainst(TOrmaAgainst aAgainst, bool aIsInternal);
  // Connects the program's LCA module (dmLCA()) to the data the current project needs and refills
  // mtAllTecs. False when the module is missing or the connection failed or was partial; the reason is
  // then shown to the user (ShowMessage) and the caller must not compute on the connection.
  bool ConnectLCALibrary();
  // The same at the loading of the libraries: the connection is also kept for the first project, whose own
  // connection it is when the project asks for the same data, options and language (the module being
  // untouched in between: the next connection, whatever it asks, takes it or connects anew).
  bool ConnectLCALibraryForFirstProject();
  // The technical components of the connected data (category 1, sorted by French name).
  TMemTable* mtAllTecs() const { return FmtAllTecs; }

  // ---- Project lifecycle ----
  // The main window (not owned; null: none, the defaults of TMainWindowServices answer).
  void setMainWindow(TMainWindowServices* window) { FMainWindow = window; }
  TMainWindowServices* mainWindow() const { return FMainWindow; }
  // The report windows (not owned; null: none, nothing can be printed).
  void setReportLauncher(TReportLauncher* launcher) { FReportLauncher = launcher; }
  TReportLauncher* reportLauncher() const { return FReportLauncher; }
  // The print command: the report selection dialog, then the report chosen. True when a report was shown.
  // False when the user cancelled the dialog (error stays empty) or when nothing could be shown: no project,
  // the Luxembourg LCA report (not available), a failed recalculation or report; error then holds the reason
  // for the caller to show.
  bool ShowOrmaReport(QWidget* parent, QString& error);

  // ---- Picture reports, customer logo, help and blinking ----
  // A picture in the picture report of the current project. False, nothing shown, with the reason in error:
  // no project, no report windows, a failed report.
  bool ShowBitmapReport(const QImage& bitmap, const QString& title, const QString& subtitle, QWidget* parent,
                        QString& error);
  // Prints a snapshot of the control in the picture report: the given controls (any may be null) are hidden
  // while the snapshot is taken and shown again after it, the standard window background of the snapshot is
  // made white. False without control (error empty) or when the report is not shown (reason in error).
  bool PrintBmpCtrl(QWidget* ctrl, const QString& title, const QString& subtitle, QWidget* invCtrl1,
                    QWidget* invCtrl2, QWidget* invCtrl3, QString& error);
  // The standard button face of the snapshots, made white (in the colour format of ReplaceBitmapColor).
  static constexpr int kButtonFaceColour = 0xF0F0F0;
  // Makes the picture file the customer logo: checked (a BMP, PNG or JPEG picture within the limits of
  // kMaxCustomerLogoSide and kMaxCustomerLogoBytes), then written as a BMP file to the customer-logo path
  // (GetCustomerBmpPath; a complete file replaces the previous logo), never used from where it was picked.
  // False with the reason in error; the previous logo then stays.
  bool ImportCustBMP(const QString& aFilename, QString& error);
  // The customer logo held since the last import (null before).
  const QImage& customerLogo() const { return FLogoCust; }

  // The user guide's contents page in the user's language: the program folder + IntroDocument of the active
  // language; the guide is HTML, one folder per language (uProgramServices.h names its chapters).
  QString HelpFileName();
  // Opens the help file with the desktop (uHelpOpener.h). False, with a message to the user, when it cannot
  // be opened.
  bool doOpenHelpCHM();
  // Tells the user that a help document could not be opened ("HelpNotOpened" naming the file).
  void ShowHelpNotOpened(const QString& file);
  // The introduction of a language, relative to the program folder: the user guide's first chapter,
  // "help/<fr|de|en|it>/index.html" for languages 0 to 3, the French one for any other.
  static QString IntroDocument(int langId);
  // Opens the introduction of the active language with the desktop. False, with the message "HelpNotOpened"
  // naming the file to the user, when it cannot be opened.
  bool OpenIntroOrma();

  // Blinking: BlinkControl shows the control's background in kBlinkColour BlinkCount times, every second
  // tick of a kBlinkIntervalMs timer, and ends on the control's own colours. A second call takes over (the
  // first control gets its colours back). Nothing without control.
  static constexpr int kBlinkIntervalMs = 70;
  static inline const QColor kBlinkColour{0xFD, 0xB2, 0xB2};
  void BlinkControl(QWidget* control, int BlinkCount);
  // One tick of the blink timer.
  void tmBlinkControlTimer();
  QTimer* blinkTimer() const { return tmBlinkControl; }
  // The current project, owned by the module; null when no project is open. The LCA queries answer for it.
  TOrmaProject* project() const { return FOrmaProject.get(); }
  // Closes the current project (asking first when npoCheckForSave is given), then makes a new empty one
  // current, connects the LCA data to it and refreshes the window. Null when the user kept the previous
  // project.
  TOrmaProject* NewProject(TNewProjectOptions opts);
  // Closes the current project. With CheckForSave, a modified project and the window's warning option set,
  // asks "WouldYouLikeToSave" (Yes, No, Cancel): Yes runs the window's save command and closes only when
  // the project is saved afterwards; Cancel keeps it open. False when the project stays open. A closed
  // project's records held for it alone (TMaterialList::RemoveProjectOnlyRecords) leave the registry.
  bool CloseProject(bool CheckForSave);
  // Reads and checks the file first: a file that cannot be read or is no project (empty, without the
  // project's block, cut off inside a block) raises EFileError, and a file of a newer version that the user
  // declines raises EAbort, both with the current project left open as it was. Then closes the current
  // project (with the save question) and reads the file as the new current project; aAutosort orders its
  // elements. False (nothing read, no error) when the user kept the previous project. Remarks of a damaged
  // file that was read as far as it goes are shown to the user and stay in the project's LoadMessages.
  bool LoadProject(const QString& aFilename, bool aAutosort);
  // Opens the bytes of a project file (a recovery copy) as the current project under the file name given
  // (empty: a project never saved), marked modified so that a save writes that file; aAutosort orders its
  // elements as LoadProject does. The project takes fileDate as the date it read or last wrote the file
  // and fileReadCut as a file read cut off, as the program that made the copy knew them: a save asks
  // before it replaces a file written since, or one that was read cut off. Bytes that are no whole project
  // raise EFileError before anything is closed; the save question may keep the open project (false).
  bool RestoreProject(const QByteArray& bytes, const QString& aFilename, const QDateTime& fileDate,
                      bool fileReadCut, bool aAutosort);
  // What a save of the current project would write (empty without project); changes no modified flag.
  QByteArray ProjectSaveBytes();
  // Reads another LCA tool's project export ("*.pvx") into a new project and, once it is read, closes the
  // current project (with the save question) and makes the new one current, without file name. False when
  // the user kept the previous project. A file that is missing or cannot be read raises EFileError naming
  // the file and the place; the current project is then as it was. aAutosort: its elements are sorted as
  // the window's automatic sorting sorts them.
  bool ImportPravixProject(const QString& aFileName, bool aAutosort = false);
  // Closes the current project (with the save question) and makes the imported project current, without
  // file name: its held records go into the project library, the LCA library is connected and the windows
  // are filled. False, the project given freed and the current one kept, when the user kept the previous
  // project. aAutosort: its elements are sorted first, as a project opened with the automatic sorting is.
  bool AdoptImportedProject(std::unique_ptr<TOrmaProject> imported, bool aAutosort = false);

  // ---- Optimal-insulation tool (uQumoTypes.h) ----
  // Why the tool cannot be offered (its library is not in the program folder or does not load), in the
  // user's language; empty when it can.
  QString QumoUnavailableReason();
  // Hands the element's description (TOrmaItem::QUMOstring) to the tool with the default tool options and
  // the current project's LCA norm and options, and returns when the user has closed the tool; the library
  // is loaded for this call only. False without library (nothing shown), or when an entry point is missing:
  // the message then names it.
  bool ShowQUMO(const QString& str);
  // Writes the current project to the file (nothing without a project). With psa_checklastwrite, when the
  // file is the project's own and its date on disk differs from the date the project read or last wrote,
  // asks "SaveAndFileWasOverwritten" first; any answer but Yes abandons the save (false, nothing
  // written). The write itself is safe: the text goes to a temporary file that replaces the file only when
  // complete, the previous file becomes "name.bak" (a failed move stops the save before anything is
  // replaced), and a file of another format or program version is also kept under its version name. A
  // failed save raises EFileError with the text "ExceptionWhileSaving" and the cause; the file on disk and
  // its backups are then as they were, and the project keeps its name and stays modified.
  bool SaveProject(const QString& aFilename, TProjectSaveOptions opts);
  // Merges the constructions and materials of another project file into the libraries (the material
  // library's project-file reader, replacing the project library's own copies of records it reads). The
  // current project is not touched. Shows the counts ("readORMAProjSumary") or the error
  // ("ErrorOpeningORMAProj"); false on an error.
  bool ImportOrmaproject(const QString& aFileName);
  // The current project's file with and without folder; empty without project.
  QString CurrentFileName() const;
  QString currentfilenamename() const;
  // File and program version of the current project's file; -1 and empty without project.
  int ReadingFileVersion() const;
  QString ReadingProgVersion() const;
  // The current project's state (uProjectUndo.h) with the transports and pre-dimensioning the LCA module
  // holds for it, as a save would write them, whole or the parts asked for (with the project's own fields
  // when the LCA module's texts were taken into them anew); empty without project.
  TProjectState ProjectState();
  TProjectState ProjectStateParts(const std::vector<TStatePartId>& ids);
  // Puts the project read from a state text in place of the current one, under the same file: connected
  // to the LCA data as an opened project is (connected anew only when it asks for other data), its
  // transports and pre-dimensioning handed to the LCA module, marked modified when asked, and the window
  // refreshed. Nothing without project.
  void RestoreProjectState(const QString& text, bool modified);
  // Reads what an Undo or Redo changed back into the current project in place: its parts
  // (ReadStatePartsInPlace), or an element added or removed with them (ReadStateRowInPlace). What depends
  // on them follows (the LCA data connected anew when the project asks for other data, the transports and
  // pre-dimensioning handed to the LCA module when the project's fields were read), the project is marked
  // modified or not as asked, and the window shows them: the tree nodes of the elements read, or, when
  // other parts were read or an element added or removed, the pages filled and the tree built anew. False
  // when the change cannot be read in place (RestoreProjectState is then the way back).
  bool RestoreProjectParts(const TProjectUndoHistory::TChange& change, bool modified);
  // The window shows the current state: pages first, then the tree.
  void AfterProjectCreated();
  void EnableActions();
  void UpdateInspectorNode(TOrmaElem* elem);

 private:
  // LoadProject once the bytes passed the project check.
  bool openCheckedProject(const QByteArray& bytes, const QString& aFilename, bool aAutosort);
  // The transports and pre-dimensioning the LCA module holds for the project, into the project; true when
  // they were put there anew.
  bool takeProjectDataOfLCA();
  // Why nothing was printed: no report windows, no project, a failure (the cause given).
  QString printNotAvailableText();
  QString printNoProjectText();
  QString printFailedText(const QString& cause);
  void ReadDevSwitches();
  void LoadDico();
  void progress(const QString& text);
  bool loadStationFile(const QString& fileName, QStringList& readComments);

  bool FDev = false;
  bool FShowAndSaveDico = false;
  QString FUpgradePath;
  QString FFTPUpgradeInfo;
  QString FUpgradeSigningKey;
  int FdefaultLangId = 0;
  TMemTable* FtaDico = nullptr;  // child of the data module
  std::unique_ptr<TTranslater> FDico;
  TTharmelServices* FPreviousServices = nullptr;
  // What the project model asks of the data module (its catalogues), installed while the module lives.
  std::unique_ptr<TProjectServices> FProjectServices;
  TProjectServices* FPreviousProjectServices = nullptr;
  QString FApplicationOwner;
  int FPrecisionCalculation = 1;
  TShellLibraries FLibraries;
  TLCAMatInfoList FLCAMatList;
  TLCAMatInfoList FLCAVectorsList;
  TLCAPrefs FLCAPrefs;
  TOrmaCalcOptions FDefaultORMAopts;
  TMemTable* FmtAllTecs = nullptr;  // child of the data module
  // What a connection of the LCA module is made with: the module, its folders, norm and language, and of the
  // options those the connection reads (the versions and the indicators chosen; the others count at each
  // calculation only).
  struct TLCAConnection {
    const TdmLCA* module = nullptr;
    QString folder;
    TLCANorm norm{};
    TLCACalcOptions options;
    QString userFolder;
    quint8 lang = 0;
    friend bool operator==(const TLCAConnection& a, const TLCAConnection& b) {
      return a.module == b.module && a.folder == b.folder && a.norm == b.norm &&
             a.options.calcVersion == b.options.calcVersion &&
             a.options.dataVersion == b.options.dataVersion && a.options.indStr == b.options.indStr &&
             a.userFolder == b.userFolder && a.lang == b.lang;
    }
  };
  TLCAConnection LCAConnectionAsked();
  // The connection made at the loading of the libraries, until the next connection.
  std::optional<TLCAConnection> FLibrariesConnection;
  // The glazing tables, children of the data module.
  TMemTable* FtaGlazings = nullptr;
  TMemTable* FtaGlazingsWindow = nullptr;
  TMemTable* FtaGlazingsIsolTrans = nullptr;
  TMemTable* FtaGlazingsCaptor = nullptr;
  bool FInitializingGlazings = false;
  const TCurrentProjectLCA* FProject = nullptr;
  TMainWindowServices* FMainWindow = nullptr;
  TReportLauncher* FReportLauncher = nullptr;
  std::unique_ptr<TOrmaProject> FOrmaProject;
  std::unique_ptr<TCurrentProjectLCA> FOrmaProjectLCA;
  // The LCA module's tables as they were when the project last took its texts from them, and those texts.
  struct TLCADataTaken {
    std::optional<TdmLCA::TProjectDataStamp> stamp;
    QString transports, predim;
  } FLCADataTaken;
  std::function<void(const QString&)> FProgress;
  std::function<void(const QString&, const QString&)> FMessage;
  TDialogHandler FDialog;
  QImage FLogoCust;
  QPointer<QWidget> FBlinkControl;
  QPalette FBlinkPalette;  // the control's own colours
  int FBlinkCount = 0;
  QTimer* tmBlinkControl = nullptr;  // child of the data module
};
