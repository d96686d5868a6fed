#pragma once

// Services of the central data module (TdmTharmel, implemented in shell/) that the lower layers call:
// translation, the developer switches, folders and the option files. Lower layers reach them through
// dmTharmel(); the program installs its data module at start-up and tests install a fake
// (tests/support/FakeTharmelServices.h). Services that need windows or the types of higher layers (current
// project, stations, material registry, LCA queries, message boxes) join this interface with those types.

#include <QString>
#include <QStringList>

#include "uLCATypes.h"

class QTextStream;
struct TAdresseBlock;  // uBaseDatatypes.h
struct TCommentBlock;
class TTranslater;
class TMeteo;  // climate station (physics)

// Where an option file "Vitrel.opt" lives. The values are the bit numbers of a location mask.
enum class TOptLocation {
  optLocation_App = 0,      // the program folder
  optLocation_AppData = 1,  // the common data folder, shared by all users of the machine
  optLocation_user = 2      // the user data folder
};

// A set of option locations, bit n standing for location n.
using TOptLocationMask = unsigned;
constexpr TOptLocationMask optMaskAll = 7;
constexpr TOptLocationMask optMaskUser = 4;

// The library folders, in this order.
enum class TLibraryFolderType {
  libfolder_CLM,
  libfolder_custCLM,
  libfolder_GLZ,
  libfolder_custGLZ,
  libfolder_MCT,
  libfolder_custMCT,
  libfolder_WINDB,
  libfolder_custWINDB,
  libfolder_cacheMCT
};

// The translated message box of the services: its kind and its buttons. The button values are those of the
// window library's standard buttons, so the answer is one of them (0 when no box could be shown).
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
  mbOK = 0x00000400,
  mbYes = 0x00004000,
  mbNo = 0x00010000,
  mbAbort = 0x00040000,
  mbRetry = 0x00080000,
  mbIgnore = 0x00100000,
  mbCancel = 0x00400000,
};
using TMsgDlgButtons = unsigned;  // TMsgDlgBtn values or-ed

class TTharmelServices {
 public:
  virtual ~TTharmelServices() = default;

  // ---- Translation ----
  // Translate looks up "manual_" + id; TranslateNM looks up id as given. Both return the default text when
  // the dictionary has none.
  virtual QString Translate(const QString& id, const QString& defaultText) = 0;
  virtual QString TranslateNM(const QString& id, const QString& defaultText) = 0;
  // The translated month name of 1..12 ("Month1".."Month12"); empty for any other number.
  virtual QString InttoMonths(int nbMonth);
  // The program's translator (forms pass it to TranslateForm); null when there is none.
  virtual TTranslater* dico() { return nullptr; }

  // ---- Developer switches ----
  // A file "dev.ini" exists in the program folder.
  virtual bool devVersion() { return false; }
  // Key "saveDico" of section "dev" of "dev.ini": the dictionary is written back at exit.
  virtual bool ShowAndSaveDico() { return false; }
  // In developer mode writes the dictionary back to "dico.kbm" unless that file is read-only; silent.
  virtual void SaveDico() {}

  // ---- Folders (each with a trailing '/') ----
  virtual QString ProgramFolder() = 0;
  // The folder of an option location, created when forceFolder is set; empty for an unknown location.
  virtual QString GetOptionsFolder(TOptLocation location, bool forceFolder) = 0;
  virtual QString GetLibraryFolder(TLibraryFolderType folderType) = 0;
  // The user option folder (created) followed by "Vitrel.lca"; empty when there is no user folder.
  virtual QString GetLCAOptionsFilename();

  // ---- Option file "Vitrel.opt": reads look in the user, common and program-folder files, in this order;
  // writes go to the user file. ----
  virtual QString GetConfString(const QString& key, const QString& defaultValue, const QString& section) = 0;
  virtual int GetConfInt(const QString& key, int defaultValue, const QString& section) = 0;
  virtual long double GetConfFloat(const QString& key, const QString& section, long double defaultValue) = 0;
  virtual void SetConfString(const QString& key, const QString& value, const QString& section) = 0;
  virtual void SetConfInt(const QString& key, int value, const QString& section);
  virtual void SetConfBool(const QString& key, bool value, const QString& section);
  virtual void setConfFloat(const QString& key, const QString& section, long double value);
  // The key's value in the user file (empty when absent); the key is then deleted from that file.
  virtual QString DelConf(const QString& key, const QString& section) = 0;

  // ---- Climate stations of the station list ----
  // The default station of new calculation options; none when no station is listed.
  virtual TMeteo* GetDefaultMeteo() { return nullptr; }
  // The listed station with that identifier (compared without regard to case); none when not listed.
  virtual TMeteo* GetMeteoById(const QString& stationId) {
    (void)stationId;
    return nullptr;
  }
  // Whether the open project uses the station (its calculation options refer to it); such a station must
  // not be deleted. False when no project is open.
  virtual bool IsMeteoUsedByProject(const QString& stationId) {
    (void)stationId;
    return false;
  }
  // The station has left the station list and is freed when this returns: whatever still refers to it takes
  // another station.
  virtual void MeteoRemoved(const TMeteo* station) { (void)station; }

  // ---- Questions to the user ----
  // Shows the message box with the dictionary text of ident (Msg its French default) and returns the button
  // chosen. Without windows no box is shown and the answer is 0: callers take it as "no".
  virtual int MessageDlgEx(const QString& ident, const QString& Msg, TMsgDlgType DlgType,
                           TMsgDlgButtons Buttons, int HelpCtx) {
    (void)ident, (void)Msg, (void)DlgType, (void)Buttons, (void)HelpCtx;
    return 0;
  }

  // ---- LCA settings of the current project: which analysis it asks for, with which norm, versions,
  // lifespan and reference area. The answers here are those without a project (the defaults of the norm
  // cnMinergieEco); the central data module answers for its current project. ----
  // Building physics, LCA, LCA of the whole building, renovation project.
  virtual bool IsPHB() const { return false; }
  virtual bool IsLCA() const { return false; }
  virtual bool IsBLD() const { return false; }
  virtual bool IsTransformation() const { return false; }
  // The whole building's LCA counts its operational energy / its technical systems.
  virtual bool IsLCAEnergy() const { return false; }
  virtual bool IsLCATechnical() const { return false; }
  virtual bool LCAIsQuickCalc() const { return false; }
  virtual TLCANorm LCAGetCalcNorm() const { return cnMinergieEco; }
  virtual TLCACalcVersion LCAGetCalcVersion() const { return verMECO2023; }
  virtual TLCADataVersion LCAGetDataVersion() const { return datKBOB2022v7; }
  // The project's LCA options with the two versions above, the SIA 2032 version of that calculation version
  // and year = LCAGetLifespan(); without a project opts stays as given.
  virtual void LCAGetCalcOptions(TLCACalcOptions& opts) const { (void)opts; }
  // Years; the norm's study period without a project.
  virtual int LCAGetLifespan() const { return kDefaultStudyPeriod; }
  virtual TLCALifespanMode LCAGetLifespanMode() const { return lcaLifespanModeOld; }
  // m².
  virtual long double LCAGetSurfRef() const { return 0; }
  virtual TLCAWorkType LCAWorkType() const { return wtNew; }
  // The study period of cnMinergieEco.
  static constexpr int kDefaultStudyPeriod = 60;

  // ---- Address and comment blocks: defaults the user keeps in the option files, in a section named by the
  // caller (for example the default author of new projects). ----
  // Writes company, first and last name, telephone, fax, e-mail, address, city and postal code to the user
  // file under the keys "company", "firstlastname", "tel", "fax", "EMail", "Adresse", "city" and
  // "PostalCode". The Luxembourg pass number is not stored.
  void SaveAdresseBlock(const QString& aSection, const TAdresseBlock& addrBlock);
  // Reads the same eight keys from any option file (empty when absent); the pass number comes back empty.
  void LoadAdresseBlock(const QString& aSection, TAdresseBlock& addrBlock);
  // Empties all nine texts.
  static void ClearAdresseBlock(TAdresseBlock& addrBlock);
  // Writes "title" and "Comment" to the user file; LoadCommentBlock reads them from any option file.
  void SaveCommentBlock(const QString& aSection, const TCommentBlock& CommentBlock);
  void LoadCommentBlock(const QString& aSection, TCommentBlock& CommentBlock);

  // ---- Start-up window and tracing ----
  // Shows the text as the progress line of the start-up window when it is open.
  virtual void AboutProgress(const QString& text) { (void)text; }
  virtual void Trace() {}

  // ---- Project files ----
  // Reads "name=value" lines of a block of a project file up to a line whose first word is "END" (case
  // ignored; consumed). Each line is trimmed of blanks and tabs; a line with "=" adds name and value, both
  // trimmed, joined by separator; other lines are skipped. Raises std::runtime_error when reading fails.
  virtual QStringList ReadIniBlockFromProjectfile(QTextStream& file, const QString& separator);
};

// The installed services, or nullptr when none is installed.
TTharmelServices* dmTharmel();

// Installs the services (not owned); pass nullptr to remove them. Returns the previous ones.
TTharmelServices* SetTharmelServices(TTharmelServices* services);

// The French month names of 1..12 (the default texts of "Month1".."Month12").
QString FrenchMonthName(int nbMonth);

// The value rounded half away from zero to the number of decimals: Int(value·10^digits ± 0.5) / 10^digits.
long double RoundToDigits(long double value, int digits);
// Guard against the argument order (digits, value) that some callers know.
long double RoundToDigits(int, double) = delete;

// RoundToDigits of the value, written in the user's number format (locale decimal separator, no thousands
// separators; display only). Note the argument order: digits first.
QString RoundedFloatToStr(int digits, long double value);
// Guard against the order (value, digits): such a call does not compile (nor does one with an integer value).
QString RoundedFloatToStr(double, int) = delete;
