#pragma once

// The four libraries that the central data module owns, as the data module uses them: the climate stations,
// the glazing catalogue, the window-product database and the material registry. The data module decides
// which files of which folder are handed to which reader (TdmTharmel::LoadMeteos and its siblings); the
// library reads them, holds the records and answers the rest of the program.
//
// A build without the reader of a library holds an empty library (CreateEmptyLibraries): it holds no
// records, and a file handed to it is refused with a message in the load comments, so a folder with such
// files is reported at start-up and never taken as loaded.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TGlazingList;
class TMaterialList;
class TMeteo;
class TMeteoList;
class TProjectFileReader;
class TTranslater;
class TWinDBList;

// The climate station list.
class TStationLibrary {
 public:
  virtual ~TStationLibrary() = default;
  // The station list itself; none in a build without its reader.
  virtual TMeteoList* meteoList() { return nullptr; }
  // Whether the loaders may move the file aside (files delivered with the program stay as they are).
  virtual bool mayMoveAside(const QString& fileName) const {
    (void)fileName;
    return true;
  }
  virtual void clear() = 0;
  virtual void sort() = 0;
  virtual int count() const = 0;
  // The station at index 0..count()-1 (owned by the list); null outside.
  virtual TMeteo* GetMeteo(int index) const = 0;
  // An enciphered station file "*.MET". False when it could not be read.
  virtual bool LoadFromMETFile(const QString& fileName, QStringList& readComments) = 0;
  // A station file "*.CLM": success, and whether at least one station was added.
  virtual bool loadFromIniFile(const QString& fileName, QStringList& readComments, bool& atLeastOneAdded) = 0;
};

// The glazing catalogue.
class TGlazingLibrary {
 public:
  virtual ~TGlazingLibrary() = default;
  // The catalogue itself; none in a build without its reader.
  virtual TGlazingList* glazingList() { return nullptr; }
  virtual void clear() = 0;
  virtual void sort() = 0;
  virtual int count() const = 0;
  virtual bool loadFromGL4(const QString& fileName, QStringList& readComments) = 0;
  virtual bool loadFromGL3(const QString& fileName, QStringList& readComments) = 0;
  // The user's own glazings ("customs.GL4" in the custom glazing folder).
  virtual QString GetCustomFilename() const = 0;
  virtual bool isCustomFilename(const QString& fileName) const = 0;
};

// The window-product database.
class TWindowProductLibrary {
 public:
  virtual ~TWindowProductLibrary() = default;
  // The database itself; none in a build without its reader.
  virtual TWinDBList* winDBList() { return nullptr; }
  virtual void clear() = 0;
  virtual void sort() = 0;
  virtual int count() const = 0;
  virtual bool LoadFromWDBFile(const QString& fileName, QStringList& readComments) = 0;
};

// The material registry.
class TMaterialLibrary {
 public:
  virtual ~TMaterialLibrary() = default;
  // The registry itself; none in a build without its reader.
  virtual TMaterialList* materialList() { return nullptr; }
  virtual void clear() = 0;
  virtual int count() const = 0;
  // Loads every library of the main and the custom materials folders.
  virtual bool LoadFromDirectories(QStringList& readComments) = 0;
  // The same, keeping records: kept is a project file's materials block (the records the open project
  // uses), whose records that no library holds once the folders are read go into the library gathered from
  // projects, each named in readComments. A library without registry has nowhere to keep them.
  virtual bool LoadFromDirectoriesKeeping(QStringList& readComments, const QString& kept) {
    (void)kept;
    return LoadFromDirectories(readComments);
  }
  // The file of the library gathered from projects; empty when there is none.
  virtual QString MatDBProjFileName() const = 0;
  // Reads the "MATERIALS" block of a project file (the file positioned after its opening line, read up to
  // and including its "END") into the library gathered from projects; forceReplace replaces the records
  // that library holds already. The identifiers of changed layers are added to newIds as "old=new",
  // addedCount counts the records added or updated; the answer is the number of records read. What could not
  // be taken is reported among the file's reading messages. A library without registry skips the block and
  // reads nothing.
  virtual int loadFromProjectFile(TProjectFileReader& file, bool forceReplace, QStringList& newIds,
                                  int& addedCount);
};

struct TShellLibraries {
  std::unique_ptr<TWindowProductLibrary> winDB;
  std::unique_ptr<TStationLibrary> meteos;
  std::unique_ptr<TGlazingLibrary> glazings;
  std::unique_ptr<TMaterialLibrary> materials;
};

// Empty libraries for a build without their readers. customGlazingFile is the name the glazing catalogue
// gives the user's own glazings (the custom glazing folder + "customs.GL4"); materialsFolder the main
// materials folder, whose company libraries the stand-in registry reads (and reports when they do not read).
TShellLibraries CreateEmptyLibraries(const QString& customGlazingFile, const QString& materialsFolder);

// The station list over the climate folder and the custom climate folder; messages are translated by the
// function (identifier, French default).
std::unique_ptr<TStationLibrary> CreateStationLibrary(
    const QString& mainFolder, const QString& customFolder,
    std::function<QString(const QString&, const QString&)> translate);

// The glazing catalogue over the program's glazing folder and the user's glazing folder; dico gives the
// languages of the display names (not owned); messages are translated by the function.
std::unique_ptr<TGlazingLibrary> CreateGlazingLibrary(
    const QString& mainFolder, const QString& customFolder, TTranslater* dico,
    std::function<QString(const QString&, const QString&)> translate);

// The window-product database over the window-database folders; logos are cached in logoFolder.
std::unique_ptr<TWindowProductLibrary> CreateWindowProductLibrary(
    const QString& mainFolder, const QString& customFolder, const QString& logoFolder,
    std::function<QString(const QString&, const QString&)> translate);

// The material registry over the program's materials folder and the user's custom materials folder (which
// also holds the registry's caches); dico gives the languages of the display names (not owned).
std::unique_ptr<TMaterialLibrary> CreateMaterialLibrary(
    const QString& mainFolder, const QString& customFolder, TTranslater* dico,
    std::function<QString(const QString&, const QString&)> translate);
