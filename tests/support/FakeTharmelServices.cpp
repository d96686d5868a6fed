/*
 * Answers the data module's calls from maps and a temporary folder, so that a test decides the
 * texts, options and paths handed out. Construction installs the object as dmTharmel() and
 * destruction brings the earlier services back, so instances should nest like scopes. Texts come
 * from the translations map until a translator is set; typed option reads go through
 * GetConfString.
 */
#include "FakeTharmelServices.h"

#include <QDir>

#include "TestPaths.h"
#include "uHelpers.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uTranslater.h"

namespace {
// Makes option names case-insensitive: section "Info" and key "Lang" give "info/lang". A test that
// fills the options map directly must use lower-case keys, or lookups miss them.
QString optionKey(const QString& section, const QString& key) {
  return section.toLower() + u'/' + key.toLower();
}
}  // namespace

FakeTharmelServices::FakeTharmelServices() : FTemp(std::make_unique<QTemporaryDir>()) {
  programFolder = FTemp->path() + QStringLiteral("/program/");
  FPrevious = SetTharmelServices(this);
}

FakeTharmelServices::~FakeTharmelServices() {
  // Restores only while this object is still installed, so that destroying it out of turn leaves
  // services set later in place.
  if (dmTharmel() == this) SetTharmelServices(FPrevious);
}

TTranslater* FakeTharmelServices::UseShippedDictionary() {
  // Table and translator are built once; later calls put the same translator back in use.
  if (!FShippedTranslater) {
    FShippedDico = std::make_unique<TMemTable>();
    TMemTableCsv::loadFromFile(*FShippedDico, testsupport::programDir() + QStringLiteral("/dico.kbm"),
                               csvDicoFormat());
    FShippedTranslater = std::make_unique<TTranslater>(FShippedDico.get(), 0);
  }
  translater = FShippedTranslater.get();
  return translater;
}

// With a translator set, neither asked nor translations is touched. Otherwise the prefix keeps
// these texts apart from TranslateNM's: id "Loading" is recorded and looked up as
// "manual_Loading".
QString FakeTharmelServices::Translate(const QString& id, const QString& defaultText) {
  if (translater) return translater->Translate(id, defaultText);
  const QString ident = QStringLiteral("manual_") + id;
  asked.append(ident);
  return translations.value(ident, defaultText);
}

QString FakeTharmelServices::TranslateNM(const QString& id, const QString& defaultText) {
  if (translater) return translater->TranslateNotManual(id, defaultText);
  asked.append(id);
  return translations.value(id, defaultText);
}

QString FakeTharmelServices::GetOptionsFolder(TOptLocation location, bool forceFolder) {
  QString folder;
  switch (location) {
    case TOptLocation::optLocation_App:
      folder = programFolder;
      break;
    case TOptLocation::optLocation_AppData:
      folder = FTemp->path() + QStringLiteral("/common/");
      break;
    case TOptLocation::optLocation_user:
      folder = FTemp->path() + QStringLiteral("/user/");
      break;
  }
  if (forceFolder && !folder.isEmpty()) QDir().mkpath(folder);
  return folder;
}

QString FakeTharmelServices::GetLibraryFolder(TLibraryFolderType folderType) {
  // Passing false only builds the path, so asking for a library folder creates nothing on disk.
  const QString custom =
      GetOptionsFolder(TOptLocation::optLocation_user, false) + QStringLiteral("customdata/");
  switch (folderType) {
    case TLibraryFolderType::libfolder_CLM:
      return programFolder + QStringLiteral("CLM/");
    case TLibraryFolderType::libfolder_custCLM:
    case TLibraryFolderType::libfolder_custMCT:
      return custom;
    case TLibraryFolderType::libfolder_GLZ:
    case TLibraryFolderType::libfolder_custGLZ:
      return programFolder + QStringLiteral("GLZ/");
    case TLibraryFolderType::libfolder_MCT:
      return programFolder + QStringLiteral("MCT/");
    case TLibraryFolderType::libfolder_WINDB:
    case TLibraryFolderType::libfolder_custWINDB:
      return programFolder + QStringLiteral("winDB/");
    case TLibraryFolderType::libfolder_cacheMCT:
      return custom + QStringLiteral("cache/");
  }
  return QString();
}

QString FakeTharmelServices::GetConfString(const QString& key, const QString& defaultValue,
                                           const QString& section) {
  return options.value(optionKey(section, key), defaultValue);
}

int FakeTharmelServices::GetConfInt(const QString& key, int defaultValue, const QString& section) {
  bool ok = false;
  // A stored text that is no whole number, such as "abc", or that overflows an int gives the
  // default.
  const int value = TrimBlanks(GetConfString(key, QString::number(defaultValue), section)).toInt(&ok);
  return ok ? value : defaultValue;
}

long double FakeTharmelServices::GetConfFloat(const QString& key, const QString& section,
                                              long double defaultValue) {
  return StrToFloatDotDef(GetConfString(key, FloatToStrDot(defaultValue), section), defaultValue);
}

void FakeTharmelServices::SetConfString(const QString& key, const QString& value, const QString& section) {
  options.insert(optionKey(section, key), value);
}

QString FakeTharmelServices::DelConf(const QString& key, const QString& section) {
  // Removes the entry and returns its old value, a null string when there was none.
  return options.take(optionKey(section, key));
}
