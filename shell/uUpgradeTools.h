#pragma once

// The published list of software update packages (product name + "-upgrades.xml"), shared by the update
// wizard and the publisher's package preparation:
//
//   <upgrades>
//     <upgrade name="Vitrel.4.1.7.20260301.101500.zip" v1="4" v2="1" bld="7" minbld="0"
//              lastWrite="20260301101500" beta="0" date="20260301103000">
//       <info>French</info><info>German</info><info>English</info><info>Italian</info>
//     </upgrade>
//   </upgrades>
//
// Missing v1, v2, bld read as -1, a missing minbld as 0, a missing beta as true. lastWrite and date are
// required "yyyymmddhhnnss" texts; a list holding an entry without them (or with an invalid one) cannot be
// read at all (EUpgradeListError).

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

#include "uTranslater.h"  // TTranslateProc

namespace pugi {
class xml_document;
}

// Why a list cannot be read: a dictionary identifier (looked up as given) with its French text, where "%1"
// stands for the argument. what() is the French text.
class EUpgradeListError : public std::runtime_error {
 public:
  EUpgradeListError(const QString& ident, const QString& defaultText, const QString& argument = QString());
  // The reason in the language of the translation routine (the French text without one).
  QString reason(const TTranslateProc& translate) const;

 private:
  QString FIdent, FDefault, FArgument;
};

struct TUpgradeInfo {
  QString filename;
  int V1 = -1;
  int V2 = -1;
  int Bld = -1;
  int minBld = 0;
  QDateTime lastwritefile;
  QDateTime date;
  bool beta = true;
};

struct TUpgradeInfo2 {
  QString display;
  QString textinfo;
  qint64 intVersion = 0;
  TUpgradeInfo info;
};
using TAUpgradesInfo = QStringList;
using TAUpgradeInfo2 = QList<TUpgradeInfo2>;

namespace uupgrade {
// A reason of the update's own, in the language of the translation routine: the dictionary text of ident
// (looked up as given; the French default without a routine) with "%1" replaced by the argument.
QString Reason(const TTranslateProc& translate, const QString& ident, const QString& defaultText,
               const QString& argument = QString());
inline const QString kTimeStampFormat = QStringLiteral("yyyyMMddHHmmss");
// V1 × 10000000 + V2 × 10000 + Bld, in 64 bits.
qint64 IntVersion(int v1, int v2, int bld);
// The list's file name of a product.
inline QString UpgradeListName(const QString& appName) {
  return appName + QStringLiteral("-upgrades.xml");
}
}  // namespace uupgrade

class TUpgradesXML {
 public:
  // An empty list (root "upgrades").
  TUpgradesXML();
  ~TUpgradesXML();
  // Reads the file; a missing or empty file gives an empty list. Raises EUpgradeListError for a file that is
  // not a readable list.
  static TUpgradesXML createFromFile(const QString& fileName);
  // Reads the text of a list; raises EUpgradeListError when it is not a readable list (not XML, another root,
  // an entry without valid time stamps).
  static TUpgradesXML fromText(const QByteArray& text);
  TUpgradesXML(TUpgradesXML&&) noexcept;
  TUpgradesXML& operator=(TUpgradesXML&&) noexcept;

  int count() const;
  void addUpgrade(const QString& fileName, int V1, int V2, int Bld, int minBld,
                  const QDateTime& lastwritefile, bool beta, const TAUpgradesInfo& infos);
  TUpgradeInfo GetUpgrade(int index) const;
  // Deletes folder + the entry's package name from disk and removes the entry.
  void DeleteItemAndFile(const QString& folder, int index);
  TAUpgradesInfo GetInfos(int index) const;
  void UpdateInfos(int index, const TAUpgradesInfo& infos);
  // The entries newer than the running version (all with ShowAll), without beta entries unless showBeta.
  TAUpgradeInfo2 GetUpgradesInfo(bool showBeta, bool ShowAll, int v1, int v2, int bld, int ActiveLang) const;
  QByteArray toText() const;
  // Writes the list (temporary file, then replace); the error message, empty on success.
  QString saveToFile(const QString& fileName) const;

 private:
  void check() const;
  std::unique_ptr<pugi::xml_document> FDoc;
};
