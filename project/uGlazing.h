#pragma once

// The glazing catalogue: every glazing, transparent insulation and solar collector a window can take, with
// its transmittances, its U-value, supplier, norm and display names per interface language. The central
// data module owns one catalogue and loads it from the catalogue files of the program's glazing folder and
// the user's own "customs.GL4"; a glazing the user creates or changes is saved into that file.
//
// Catalogue files ("*.GL4", "*.GL3") are memory tables in the CSV stream format: GL4 files use
// csvGlazingFormat() (';', '%' escapes, field definitions stored in the file), GL3 files the default CSV
// settings read as ANSI. Their columns are those of DefineGlazingFileFields; a column a file lacks reads
// as empty, 0 or false.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TMemTable;
class TTranslater;
struct TMemTableCsvFormat;
class TGlazingList;

// Frame material of a window or of a window-product group.
enum TTypeMenuiserie : int {
  typMen_wood,
  typMen_PVC,
  typMen_ALU,
  typMen_MET,
  typMen_Wood_met,
  typMen_Wood_alu,
  typMen_FacAluGlas,
  typMen_ALU_Wicline75Evo,
  typMen_wood_SaphirIntegral,
  typMen_wood_met_SaphirIntegral
};
constexpr int kTypeMenuiserieCount = 10;

// Frame types of the frame catalogue of windows.
enum TWinFrameType : int {
  FrmWoodMetal,
  FrmPVC,
  FrmMetIso,
  FrmWood0,
  FrmWood1,
  FrmWood2,
  FrmWood3,
  FrmWood4,
  FrmWood5,
  FrmWood6,
  FrmWood7,
  FrmPVCMetal,
  FrmPVCEmpty0,
  FrmPVCEmpty1,
  FrmPVCAluins,
  FrmWoodAluXL,
  FrmPVCXL,
  FrmMetal0,
  FrmMetal1,
  FrmMetal2,
  FrmMetal3,
  FrmMetal4,
  FrmMetal5,
  FrmMetal6
};
constexpr int kWinFrameTypeCount = 24;

// The identifier of a frame type as files store it (36 characters, no braces).
QString WinFrameTypeId(TWinFrameType frameType);
// The frame type of an identifier (exact comparison, no braces); FrmWoodMetal when none matches.
TWinFrameType WinFrameTypeFromId(const QString& id);

// Kind bits of a catalogue entry.
constexpr int kGlzKindGlazing = 1;
constexpr int kGlzKindTransparentInsulation = 2;
constexpr int kGlzKindCollector = 4;
constexpr int kGlzKindAll = 255;

// Origin code of an entry the user made; every other origin is locked in the catalogue tables.
constexpr int kGlzSrcUser = 8;

// The physical data of one entry.
struct TDLLGlz {
  long double Gg = 0;    // total solar energy transmittance (g-value), 0..1
  long double Gp = 0;    // second solar energy transmittance of the entry
  long double Kie = 0;   // thermal transmittance U of the glazing, W/(m²·K)
  long double TLum = 0;  // light transmittance, 0..1
  long double RLum = 0;  // light reflectance, 0..1
  int Type_GLZ = 0;      // kind bits (kGlzKind...)
  long double Qi = 0;    // further coefficient, carried unchanged
  long double Thick = 0;
};

// One catalogue entry.
class TGlazing {
 public:
  // A new entry of the catalogue with one empty display name per language; all values 0.
  explicit TGlazing(TGlazingList* parent);

  // A fresh key: a GUID text with braces.
  static QString GetNewUqName();
  // The display name of the language (no fallback to another language); empty outside the list.
  QString GetTranslatedName(int langId) const;
  // Fills the entry from the current row of a catalogue table.
  void ReadFromDataset(TMemTable& table);
  // The trimmed text equals one of the display names (case ignored).
  bool HasDisplayName(const QString& text) const;

  TGlazingList* Parent() const { return FParent; }
  const QString& UqName() const { return FUqName; }
  const QString& Supplier() const { return FSupplier; }

  TDLLGlz FData;
  QString FUqName;           // key: a GUID text in braces
  QStringList FDisplayList;  // display name per dictionary language
  int FsrcType = 0;
  int FIdNorme = 0;
  QString FSupplier;
  QString FGas;
  int FNbGlz = 0;

 private:
  TGlazingList* FParent;
};

using TGlazingTranslateFunc = std::function<QString(const QString& id, const QString& defaultText)>;
using TTraceGLZProc = std::function<void(const QString& unit, const QString& message)>;

// The entry of that key (braces optional) in the program's catalogue (the project services'); none when there
// is no catalogue.
TGlazing* FindCatalogGlazing(const QString& name);

// The columns of catalogue files, in the order the program writes them.
void DefineGlazingFileFields(TMemTable& table);
// The columns of the catalogue tables that lists and searches show (see TGlazingList::fillDataSet).
void DefineGlazingDataSetFields(TMemTable& table);

class TGlazingList {
 public:
  // Both folders get a trailing separator (an empty custom folder stays empty). dico supplies the language
  // codes (its Langsdef) and the active language; without one the languages are fr, de, en, it and the
  // active one is fr.
  TGlazingList(const QString& mainFolder, const QString& custFolder, TTranslater* dico,
               TGlazingTranslateFunc translate = {}, TTraceGLZProc trace = {});
  ~TGlazingList();
  TGlazingList(const TGlazingList&) = delete;
  TGlazingList& operator=(const TGlazingList&) = delete;

  int count() const { return int(FItems.size()); }
  TGlazing* Glazing(int index) const;
  void Clear();
  void Delete(int index);
  // Orders the entries by key (case ignored).
  void sort();
  // Adds an entry under its key (owned from now on).
  void Add(std::unique_ptr<TGlazing> glazing);

  // Reads a catalogue file with the format. A missing file reads nothing and succeeds. An entry whose key
  // is already listed is skipped and makes the result false. A file that cannot be read or parsed adds
  // nothing and gives false; its message goes to comments, or is raised (EMemTableError) without a list.
  bool loadFromGLx(const QString& fileName, QStringList* comments, const TMemTableCsvFormat* format);
  bool loadFromGL4(const QString& fileName, QStringList* comments);
  bool loadFromGL3(const QString& fileName, QStringList* comments);

  // The user's file: the custom folder + "customs.GL4"; empty without a custom folder.
  QString GetCustomFilename() const;
  // The file name part is "customs.GL4" (case ignored).
  static bool isCustomFilename(const QString& path);

  // The entry of a key (braces optional, case ignored), else, when alsoDisplayNames, the first entry with
  // that display name; none otherwise.
  TGlazing* FindByName(const QString& name, bool alsoDisplayNames) const;

  // Writes the glazing into the user's file, keeping the previous file as "customs.GL4.bak". A failed save
  // leaves the previous file in place and raises EFileError.
  void SaveToGlazingLibrary(const TGlazing& glazing);

  // Refills the table (columns of DefineGlazingDataSetFields; defined here when it has none) with the
  // entries whose kind shares a bit with the mask, sorted by "Name".
  void fillDataSet(TMemTable& table, int typeMask) const;

  // The text of a norm id, or "unk".
  QString Norme(int normId) const;
  // Whether the norm id is listed.
  bool HasNorme(int normId) const;
  const QStringList& Normes() const { return FNormes; }

  QStringList LangCodes() const;
  int ActiveLang() const;
  QString MainFolder() const { return FMainFolder; }
  QString CustFolder() const { return FCustFolder; }
  QString GlazingErrorinProject() const { return FGlazingErrorinProject; }
  // The dictionary of the display-name languages; none when the catalogue has none.
  TTranslater* Dico() const { return FDico; }
  QString Translate(const QString& id, const QString& defaultText) const;

 private:
  std::vector<std::unique_ptr<TGlazing>> FItems;
  TTranslater* FDico;
  TGlazingTranslateFunc FTranslate;
  TTraceGLZProc FTrace;
  QString FMainFolder;
  QString FCustFolder;
  QString FGlazingErrorinProject;
  QStringList FNormes;  // "id=text"
};
