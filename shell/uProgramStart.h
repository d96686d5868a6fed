#pragma once

// The long-lived modules of a run of the program and their order. The program entry creates the main window
// first (it may use only the folder and option routines of udmTharmel then), then these modules; when the
// main window is first shown, the libraries are loaded. The modules are freed in the reverse order of their
// creation.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TdmTharmel;
class TdmLCA;
class TdmECCCbat;

// Makes a long-lived module of a higher layer (the LCA report module of the reports layer, which installs
// itself as the program's module).
using TModuleFactory = std::function<std::unique_ptr<QObject>()>;

class TProgramModules {
 public:
  TProgramModules();
  // Frees the LCA report module, the LCA reference data module, the lifespan-table module, then the central
  // data module.
  ~TProgramModules();
  TProgramModules(const TProgramModules&) = delete;
  TProgramModules& operator=(const TProgramModules&) = delete;

  // Creates the central data module (dictionary, translator, empty libraries, LCA display preferences), the
  // lifespan-table module (ECCC-Bat tables of the program folder's "eccc/") and the LCA reference data
  // module, and initialises the latter with the program folder's "LCA/" and
  // "predim/", then the LCA report module through createReportModule when one is given. False with the
  // reason in error when the data module cannot be created ("dico not loaded"): nothing is left then and
  // the start must end. Damaged option files and files of the reference data that did not load are listed
  // in initMessages(); a missing LCA dictionary is initError(). The program stays usable with what did
  // load.
  bool Create(QString& error, const TModuleFactory& createReportModule = {});
  QStringList initMessages() const;
  // "File missing" with the LCA dictionary's file when the LCA module found none; empty otherwise.
  QString initError() const;

  // What follows the first showing of the main window: the stations, the default calculation options, the
  // first-run actions of a new build, the other libraries and the connection of the LCA reference data. The
  // messages of whatever did not load are appended to messages; false when anything failed (a failed LCA
  // connection is also shown by the data module).
  bool LoadLibraries(QStringList& messages);

  TdmTharmel* dataModule() const { return FData.get(); }
  TdmLCA* lca() const { return FLCA.get(); }
  TdmECCCbat* eccc() const { return FECCC.get(); }
  QObject* reportModule() const { return FReport.get(); }

 private:
  std::unique_ptr<TdmTharmel> FData;
  std::unique_ptr<TdmECCCbat> FECCC;
  TdmECCCbat* FPreviousECCC = nullptr;
  std::unique_ptr<TdmLCA> FLCA;
  TdmLCA* FPreviousLCA = nullptr;
  bool FBridgeInstalled = false;  // the construction layer fills the LCA records of project elements
  QStringList FOptionMessages;
  std::unique_ptr<QObject> FReport;
};
