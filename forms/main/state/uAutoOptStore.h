#pragma once

// The small key store of the window settings in the user's ".auto.opt" file (XML): keys are paths whose
// parts are separated by '\' ("forms\TfmMain\paLeft.Width"), each part an element below the root
// "Configuration", the value the text of the last one. Characters that an element name cannot hold become
// '_'. Keys are told apart by the case of their letters; every value, blanks and line ends included, reads
// back as it was written. True values read "TRUE", "YES" or "Y", false ones "FALSE", "NO" or "N" (case
// ignored).
//
// A file that cannot be read or is not such a document loads nothing and is reported (loadError); the
// store then starts empty and the next save replaces it. Saving goes to a temporary file beside the target
// first, so a failed save leaves the old file as it was.

#include <QMap>
#include <QString>
#include <QStringList>

class TAutoOptStore {
 public:
  // Reads the file; false (and loadError() says why) when it exists but cannot be used. A missing file is an
  // empty store and no error.
  bool load(const QString& fileName);
  // Reads a document from bytes (the file reader and tests).
  bool loadFromBytes(const QByteArray& bytes);
  QString loadError() const { return FLoadError; }
  // Writes every key to the file; false with error when it could not be written.
  bool save(const QString& fileName, QString* error = nullptr) const;
  QByteArray saveToBytes() const;

  bool contains(const QString& key) const { return FValues.contains(normalizedKey(key)); }
  // Every key held, in order.
  QStringList keys() const { return FValues.keys(); }
  QString readString(const QString& key, const QString& defaultValue = QString()) const;
  int readInt(const QString& key, int defaultValue) const;
  bool readBool(const QString& key, bool defaultValue) const;
  void writeString(const QString& key, const QString& value);
  void writeInt(const QString& key, int value);
  void writeBool(const QString& key, bool value);
  // A list under a folder key: "Count", then "Item0".."ItemN".
  QStringList readList(const QString& folder) const;
  void writeList(const QString& folder, const QStringList& items);
  void remove(const QString& key);

  // The key as stored: parts without characters an element name cannot hold, empty parts dropped.
  static QString normalizedKey(const QString& key);

 private:
  // Removes every key below the key (not the key itself).
  void removeBelow(const QString& key);
  QMap<QString, QString> FValues;
  QString FLoadError;
};
