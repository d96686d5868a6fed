#pragma once

// What the project model asks of the layers above it and of the material registry: the central data module
// (shell/) implements TProjectServices and installs it with SetProjectServices; tests install their own.
// Without an installed service the defaults below answer: questions go to the central data module's message
// box, the MATERIALS and METEO blocks of a file are skipped, no record of the materials database resolves.
//
// The readers of the MATERIALS and METEO blocks read a text stream: an implementation hands them the block's
// lines with TProjectFileReader::takeBlockText, e.g.
//   QString block = file.takeBlockText("METEO");
//   QTextStream in(&block);
//   dm.LoadMeteoFromProjectFile(in);
//
// The material registry is reached through TProjectMaterialRegistry, which hands out records as
// TProjectMatDB: the few things a construction element needs of a materials-database record.

#include <QList>
#include <QString>
#include <QStringList>

#include "uBaseDatatypes.h"
#include "uConstruction.h"
#include "uLCATypes.h"

#include <memory>

class QTextStream;
class TBasicMaterialDB;
class TGlazingList;
class TMaterialList;
class TWinDBList;
class TOrmaElem;
class TProjectFileReader;

// The kind of a record of the materials database.
enum class TProjectMatDBKind { other, construction, catalogue };

// The usages a record declares (bit n for the value of ordinal n).
enum TProjectMatDBUsage : quint8 { mdbUsageWall, mdbUsageRoof, mdbUsageFloor, mdbUsageDoor };
using TProjectMatDBUsages = TEnumSet<TProjectMatDBUsage, quint8>;

// A record of the materials database as the project model uses it. Owned by the material registry.
class TProjectMatDB {
 public:
  virtual ~TProjectMatDB() = default;
  virtual QString id() const = 0;
  virtual TProjectMatDBKind kind() const = 0;
  // The record's name for the country in the active language.
  virtual QString GetDisplayName(const QString& country) const = 0;
  // The record carries general information (and so its usages).
  virtual bool hasInformation() const = 0;
  virtual TProjectMatDBUsages kindUsages() const = 0;
  // A catalogue component that is a window: of the glass group, meant for no wall, roof, floor or door.
  // Default: false.
  virtual bool isWindow() const { return false; }
  // A construction record: the sections of its construction string with the registry's materials. False
  // (error says why) when the string does not parse or the record is no construction record.
  virtual bool GetSections(TMatSections& sections, QString& error) const = 0;
  // A catalogue record: the property "Thermal.U_value_with" of the variation for the country. False when
  // the variation or the value is missing.
  virtual bool GetVariationUValue(int varIdx, const QString& country, long double& u) const = 0;
  // The record's lines of the block "MATERIALS": "  BEGIN <id>", "    MaterialDB=<record text>", "  END".
  virtual void SaveToProjectFile(QTextStream& file) const = 0;
};

// The material registry as the project model uses it.
class TProjectMaterialRegistry {
 public:
  virtual ~TProjectMaterialRegistry() = default;
  // Adds the record to the project library (created when missing), which takes it. False (the record stays
  // with the caller) when there is no such library, or it holds that identifier already. Default: false.
  virtual bool AddProjectRecord(std::unique_ptr<TBasicMaterialDB>& record) {
    (void)record;
    return false;
  }
  // The identifier of a layer whose LCA data set (of the current data version) is the GUID given (braces
  // and case ignored), preferring the layer whose thickness (m) is nearest; empty when none. Default: empty.
  virtual QString LayerIdForDataSet(const QString& dataSet, double thickness) {
    (void)dataSet;
    (void)thickness;
    return QString();
  }
  // The library record with that identifier (braces ignored); listIdx the library's index. Null when none.
  virtual const TProjectMatDB* FindMaterialDB(const QString& id, int& listIdx) = 0;
  // The catalogue record holding a variation of that identifier, with the variation's index. Null when
  // none.
  virtual const TProjectMatDB* FindVariationFromMatDB(const QString& id, int& listIdx, int& varIdx) = 0;
  // For a construction record adds the records of its layers and the record itself, for a catalogue
  // variation the catalogue record; each record once.
  virtual void FillUsedMaterialsDBBTK(QList<const TProjectMatDB*>& list, const QString& id) = 0;
  // Fills the LCA data of an element record whose identifying fields (area, name, type, ...) are set, from
  // the catalogue element id names (optionally with a country code): a stored construction through its
  // layers, a variation through the manufacturer's figures it carries, under the options and calculation
  // version. False, with lines naming the element appended to error, when the identifier cannot be found
  // or gives no LCA data. An element without positive area is left as it is (true).
  virtual bool FillLCAFromElem(TLCAElement& el, const QString& id, const TOrmaCalcOptions& options,
                               TLCACalcVersion version, QString& error) = 0;
  // The registry the constructions of its records are computed with.
  virtual TMaterialList* MaterialList() = 0;
  // A number that changes whenever records may have been freed or replaced (a reload of the libraries, a
  // record taken out): whoever keeps what a record gave (a record, its name, its figures) finds the record
  // again by identifier when the number differs from the one read then. Default: 0 (never changes).
  virtual quint64 generation() const { return 0; }
};

class TProjectServices {
 public:
  virtual ~TProjectServices() = default;

  // A warning with the buttons Yes and No, identified by ident (its dictionary text; text is the default);
  // true only for Yes. Default: the central data module's message box (no box without windows: false).
  virtual bool AskYesNo(const QString& ident, const QString& text);

  // Reads the records of a "MATERIALS" block up to its "END" into the project library; forceReplace
  // replaces records already there; newIds receives lines "old layer id=new layer id" for layers that
  // took a new identifier, and addedCount the number of records added or updated. Returns the number of
  // records read. Default: the block is skipped, 0.
  virtual int LoadMaterialsFromProjectFile(TProjectFileReader& file, bool forceReplace, QStringList& newIds,
                                           int& addedCount);
  // Reads a "METEO" block (a climate station of older files) up to its "END" and makes the station known
  // to the station list. Default: the block is skipped.
  virtual void LoadMeteoFromProjectFile(TProjectFileReader& file);

  // The element changed: refresh its node in the project tree. Default: nothing.
  virtual void UpdateInspectorNode(TOrmaElem* elem) { (void)elem; }
  // Refresh the state of the actions. Default: nothing.
  virtual void EnableActions() {}

  // The default building-physics options of new projects and situations. Default: InitCalcOptions.
  virtual TOrmaCalcOptions DefaultORMAopts();

  // The material registry; null when there is none (no identifier resolves then).
  virtual TProjectMaterialRegistry* MaterialRegistry() { return nullptr; }

  // The program's glazing catalogue and window-product database; null when there is none (no glazing key or
  // product identifier resolves then).
  virtual TGlazingList* GlazingList() { return nullptr; }
  virtual TWinDBList* WinDBList() { return nullptr; }
};

// The installed services; a default instance when none is installed (never null).
TProjectServices* ProjectServices();
// Installs the services (not owned); nullptr restores the default. Returns the previous ones (null when the
// default was in place).
TProjectServices* SetProjectServices(TProjectServices* services);

// The translation of a text identifier through the central data module (dictionary lookup without manual
// entries); the default text when none is installed.
QString ProjectText(const QString& id, const QString& defaultText);
