#include "uShellLibraries.h"

#include "uMaterialList.h"
#include "uOrmaProjectFile.h"
#include "uProjectMaterials.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "uGlazing.h"
#include "uMatDBLibrary.h"
#include "uMeteos.h"
#include "uWinDB.h"

namespace {

// Adds the message and returns false in one step, so a load method can return this call directly
// and no refusal goes unreported.
bool refuse(const QString& fileName, QStringList& readComments) {
  readComments.append(
      QStringLiteral("%1: this build cannot read this kind of library file; it was not loaded")
          .arg(fileName));
  return false;
}

// The count of 0 and the null from GetMeteo agree for whatever index is asked, so loops over the
// stations simply do nothing.
class TEmptyStationLibrary final : public TStationLibrary {
 public:
  void clear() override {}
  void sort() override {}
  int count() const override { return 0; }
  TMeteo* GetMeteo(int) const override { return nullptr; }
  bool LoadFromMETFile(const QString& fileName, QStringList& readComments) override {
    return refuse(fileName, readComments);
  }
  bool loadFromIniFile(const QString& fileName, QStringList& readComments, bool& atLeastOneAdded) override {
    // Set before the refusal, so a true left in the caller's variable by an earlier file does not
    // survive this one.
    atLeastOneAdded = false;
    return refuse(fileName, readComments);
  }
};

// Holds no glazings but still keeps the name of the user's own file, because callers may ask for
// that name or compare against it without any catalogue loaded.
class TEmptyGlazingLibrary final : public TGlazingLibrary {
 public:
  explicit TEmptyGlazingLibrary(const QString& customFile) : FCustomFile(customFile) {}
  void clear() override {}
  void sort() override {}
  int count() const override { return 0; }
  bool loadFromGL4(const QString& fileName, QStringList& readComments) override {
    return refuse(fileName, readComments);
  }
  bool loadFromGL3(const QString& fileName, QStringList& readComments) override {
    return refuse(fileName, readComments);
  }
  QString GetCustomFilename() const override { return FCustomFile; }
  bool isCustomFilename(const QString& fileName) const override {
    // Compares the last path component only, ignoring case: "/a/CUSTOMS.gl4" matches a custom file
    // "/b/customs.GL4" although the folders differ.
    return QFileInfo(fileName).fileName().compare(QFileInfo(FCustomFile).fileName(), Qt::CaseInsensitive) ==
           0;
  }

 private:
  QString FCustomFile;
};

class TEmptyWindowProductLibrary final : public TWindowProductLibrary {
 public:
  void clear() override {}
  void sort() override {}
  int count() const override { return 0; }
  bool LoadFromWDBFile(const QString& fileName, QStringList& readComments) override {
    return refuse(fileName, readComments);
  }
};

// Reads the company libraries "*.cel" of the main materials folder and keeps them, so that a library that
// does not read is reported with its file and reason (the user's own libraries are not company libraries).
// It stands in for the material registry: no material is indexed or looked up.
class TEmptyMaterialLibrary final : public TMaterialLibrary {
 public:
  explicit TEmptyMaterialLibrary(const QString& folder) : FFolder(folder) {}
  // Destroys the databases kept so far, so pointers into them end here.
  void clear() override { FLibraries.clear(); }
  // Sums the records of the databases that were read; a file that failed is not in the list and
  // adds nothing.
  int count() const override {
    int n = 0;
    for (const auto& lib : FLibraries) n += lib->Count();
    return n;
  }
  bool LoadFromDirectories(QStringList& readComments) override {
    // Starting from nothing makes a repeated load replace the earlier result instead of adding
    // each library a second time.
    clear();
    // No folder counts as success with nothing to read. Without this test QDir would take the
    // empty path as the current directory and scan that.
    if (FFolder.isEmpty()) return true;
    bool result = true;
    const QDir dir(FFolder);
    // Sorting by name without regard to case gives the libraries and their messages a repeatable
    // order.
    for (const QString& name :
         dir.entryList({QStringLiteral("*.cel")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
      // completeBaseName drops the last suffix only, so "a.b.cel" gives "a.b". The two names below
      // are skipped in any spelling of case, without a message and without affecting the result.
      const QString base = QFileInfo(name).completeBaseName();
      if (base.compare(QStringLiteral("MaterialsDBCustom"), Qt::CaseInsensitive) == 0 ||
          base.compare(QStringLiteral("ProjectsDBCustom"), Qt::CaseInsensitive) == 0)
        continue;
      auto lib = std::make_unique<TMaterialsDB>(this, matorgProductor, false);
      // A failed file turns the result false but does not stop the loop. With three files and the
      // second unreadable, two databases are kept, one message is added and the answer is false.
      // The message is taken before the failed database is destroyed at the end of this pass.
      if (lib->LoadFromFile(dir.filePath(name)) != mdbOk) {
        readComments.append(lib->LastError());
        result = false;
        continue;
      }
      FLibraries.push_back(std::move(lib));
    }
    return result;
  }
  QString MatDBProjFileName() const override { return QString(); }

 private:
  QString FFolder;
  // Owns the databases; only those that answered mdbOk are in it.
  std::vector<std::unique_ptr<TMaterialsDB>> FLibraries;
};

}  // namespace

// Fills all four members, so none of the pointers is null. The materials folder is only remembered
// here and is scanned when LoadFromDirectories is called.
TShellLibraries CreateEmptyLibraries(const QString& customGlazingFile, const QString& materialsFolder) {
  TShellLibraries libraries;
  libraries.winDB = std::make_unique<TEmptyWindowProductLibrary>();
  libraries.meteos = std::make_unique<TEmptyStationLibrary>();
  libraries.glazings = std::make_unique<TEmptyGlazingLibrary>(customGlazingFile);
  libraries.materials = std::make_unique<TEmptyMaterialLibrary>(materialsFolder);
  return libraries;
}

namespace {

// Holds the real station list by value and forwards to it. The interface takes the comments by
// reference while the list takes a pointer, hence the address-of in the load methods.
class TMeteoListLibrary final : public TStationLibrary {
 public:
  TMeteoListLibrary(const QString& mainFolder, const QString& customFolder, TTranslateCLMFunc translate)
      : FList(mainFolder, customFolder, std::move(translate)) {}
  // Points into this object, so the pointer must not be used after the library is destroyed.
  TMeteoList* meteoList() override { return &FList; }
  // The list answers the opposite question, whether the file is a shipped one, so its answer is
  // negated.
  bool mayMoveAside(const QString& fileName) const override { return !FList.IsShippedFile(fileName); }
  void clear() override { FList.clear(); }
  void sort() override { FList.sort(); }
  int count() const override { return FList.count(); }
  TMeteo* GetMeteo(int index) const override { return FList.GetMeteo(index); }
  bool LoadFromMETFile(const QString& fileName, QStringList& readComments) override {
    return FList.LoadFromMETFile(fileName, &readComments);
  }
  bool loadFromIniFile(const QString& fileName, QStringList& readComments, bool& atLeastOneAdded) override {
    return FList.loadFromIniFile(fileName, &readComments, atLeastOneAdded);
  }

 private:
  TMeteoList FList;
};

}  // namespace

std::unique_ptr<TStationLibrary> CreateStationLibrary(
    const QString& mainFolder, const QString& customFolder,
    std::function<QString(const QString&, const QString&)> translate) {
  return std::make_unique<TMeteoListLibrary>(mainFolder, customFolder, std::move(translate));
}

namespace {

// The catalogue counterpart of the station adapter. The pointer from glazingList() is likewise
// valid only as long as this object.
class TGlazingListLibrary final : public TGlazingLibrary {
 public:
  TGlazingListLibrary(const QString& mainFolder, const QString& customFolder, TTranslater* dico,
                      TGlazingTranslateFunc translate)
      : FList(mainFolder, customFolder, dico, std::move(translate)) {}
  TGlazingList* glazingList() override { return &FList; }
  void clear() override { FList.Clear(); }
  void sort() override { FList.sort(); }
  int count() const override { return FList.count(); }
  bool loadFromGL4(const QString& fileName, QStringList& readComments) override {
    return FList.loadFromGL4(fileName, &readComments);
  }
  bool loadFromGL3(const QString& fileName, QStringList& readComments) override {
    return FList.loadFromGL3(fileName, &readComments);
  }
  QString GetCustomFilename() const override { return FList.GetCustomFilename(); }
  bool isCustomFilename(const QString& fileName) const override {
    // A static method of the list, so the answer does not depend on the folders this catalogue was
    // built with.
    return TGlazingList::isCustomFilename(fileName);
  }

 private:
  TGlazingList FList;
};

class TWinDBListLibrary final : public TWindowProductLibrary {
 public:
  TWinDBListLibrary(const QString& mainFolder, const QString& customFolder, const QString& logoFolder,
                    TGlazingTranslateFunc translate)
      : FList(mainFolder, customFolder, logoFolder, std::move(translate)) {}
  TWinDBList* winDBList() override { return &FList; }
  void clear() override { FList.clear(); }
  void sort() override { FList.sort(); }
  int count() const override { return FList.count(); }
  bool LoadFromWDBFile(const QString& fileName, QStringList& readComments) override {
    return FList.LoadFromWDBFile(fileName, &readComments);
  }

 private:
  TWinDBList FList;
};

}  // namespace

std::unique_ptr<TGlazingLibrary> CreateGlazingLibrary(
    const QString& mainFolder, const QString& customFolder, TTranslater* dico,
    std::function<QString(const QString&, const QString&)> translate) {
  return std::make_unique<TGlazingListLibrary>(mainFolder, customFolder, dico, std::move(translate));
}

std::unique_ptr<TWindowProductLibrary> CreateWindowProductLibrary(
    const QString& mainFolder, const QString& customFolder, const QString& logoFolder,
    std::function<QString(const QString&, const QString&)> translate) {
  return std::make_unique<TWinDBListLibrary>(mainFolder, customFolder, logoFolder, std::move(translate));
}

namespace {

// Adapts the material registry. Both load methods end in the same loader of the list; they differ
// only in whether a block of records to keep is passed along.
class TMaterialListLibrary final : public TMaterialLibrary {
 public:
  TMaterialListLibrary(const QString& mainFolder, const QString& customFolder, TTranslater* dico,
                       TTranslateProc translate)
      : FList(mainFolder, customFolder, dico, std::move(translate)) {}
  TMaterialList* materialList() override { return &FList; }
  void clear() override { FList.clear(); }
  // The number of records is the list's mctCount().
  int count() const override { return FList.mctCount(); }
  bool LoadFromDirectories(QStringList& readComments) override {
    return FList.LoadFromDirectories(&readComments);
  }
  // Replaces the base version, which drops the kept block; here it reaches the registry.
  bool LoadFromDirectoriesKeeping(QStringList& readComments, const QString& kept) override {
    return FList.LoadFromDirectories(&readComments, kept);
  }
  QString MatDBProjFileName() const override { return FList.MatDBProjFileName(); }

 private:
  TMaterialList FList;
};

}  // namespace

std::unique_ptr<TMaterialLibrary> CreateMaterialLibrary(
    const QString& mainFolder, const QString& customFolder, TTranslater* dico,
    std::function<QString(const QString&, const QString&)> translate) {
  return std::make_unique<TMaterialListLibrary>(mainFolder, customFolder, dico, std::move(translate));
}

int TMaterialLibrary::loadFromProjectFile(TProjectFileReader& file, bool forceReplace, QStringList& newIds,
                                          int& addedCount) {
  TMaterialList* list = materialList();
  if (!list) {
    // The block must still be consumed, or the caller's next read would start in the middle of the
    // materials. newIds and addedCount stay as the caller set them.
    SkipProjectBlock(file, QStringLiteral("MATERIALS"));
    return 0;
  }
  // The block is taken out as a text of its own, so the registry's reader cannot run into the
  // sections behind it. The stream reads from this string through a pointer, so the string must
  // outlive it.
  QString block = file.takeBlockText(QStringLiteral("MATERIALS"));
  QTextStream in(&block);
  QStringList messages;
  // The leading :: is needed: inside this method the plain name would find the member function,
  // which hides the free function of the same name.
  const int read = ::loadFromProjectFile(*list, in, forceReplace, newIds, addedCount, &messages);
  for (const QString& m : messages) file.warn(m);
  return read;
}
