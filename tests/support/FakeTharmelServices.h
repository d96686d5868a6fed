#pragma once

// An in-memory stand-in for the central data module's services. A test creates one, which installs itself
// as dmTharmel() for its lifetime (the previous services come back when it is destroyed):
//
//   FakeTharmelServices services;                       // Translate gives the default text
//   services.translations["manual_Loading"] = "Laden";  // ... or a fixed text per identifier
//   services.SetConfString("lang", "de", "info");       // options live in a map
//   services.programFolder = testsupport::programDir() + "/";
//   services.UseShippedDictionary()->SetActiveLang(1);  // ... or the program's dictionary, here in German
//
// Every identifier asked for is recorded in `asked`, in order.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "uTharmelServices.h"

class TMemTable;

class FakeTharmelServices : public TTharmelServices {
 public:
  FakeTharmelServices();
  ~FakeTharmelServices() override;

  QString Translate(const QString& id, const QString& defaultText) override;
  QString TranslateNM(const QString& id, const QString& defaultText) override;
  TTranslater* dico() override { return translater; }
  // Translates through the program's shipped dictionary (dico.kbm of the build's program folder) from now on,
  // in French until the test switches the translator returned to another language.
  TTranslater* UseShippedDictionary();

  bool devVersion() override { return dev; }
  bool ShowAndSaveDico() override { return saveDico; }

  QString ProgramFolder() override { return programFolder; }
  // Folders of a temporary directory: "user/", "common/" and the program folder.
  QString GetOptionsFolder(TOptLocation location, bool forceFolder) override;
  QString GetLibraryFolder(TLibraryFolderType folderType) override;

  QString GetConfString(const QString& key, const QString& defaultValue, const QString& section) override;
  int GetConfInt(const QString& key, int defaultValue, const QString& section) override;
  long double GetConfFloat(const QString& key, const QString& section, long double defaultValue) override;
  void SetConfString(const QString& key, const QString& value, const QString& section) override;
  QString DelConf(const QString& key, const QString& section) override;

  void AboutProgress(const QString& text) override { progress.append(text); }

  TMeteo* GetDefaultMeteo() override { return defaultMeteo; }
  TMeteo* GetMeteoById(const QString& stationId) override { return meteos.value(stationId.toUpper()); }
  bool IsMeteoUsedByProject(const QString& stationId) override {
    return meteosOfProject.contains(stationId, Qt::CaseInsensitive);
  }

  // Identifier (as looked up: "manual_" + id for Translate) -> text.
  QMap<QString, QString> translations;
  QStringList asked;
  // "section/key" -> value.
  QMap<QString, QString> options;
  QStringList progress;
  TTranslater* translater = nullptr;
  bool dev = false;
  bool saveDico = false;
  QString programFolder;
  // Stations: the default one and those found by identifier (keys in upper case).
  TMeteo* defaultMeteo = nullptr;
  QMap<QString, TMeteo*> meteos;
  // Identifiers of the stations that the open project uses.
  QStringList meteosOfProject;

 private:
  std::unique_ptr<QTemporaryDir> FTemp;
  TTharmelServices* FPrevious = nullptr;
  std::unique_ptr<TMemTable> FShippedDico;
  std::unique_ptr<TTranslater> FShippedTranslater;
};
