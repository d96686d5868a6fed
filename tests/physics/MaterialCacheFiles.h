#pragma once

// Registry cache files made by hand for the tests and fuzz harnesses of the cache reader: a header taken
// from a cache the registry wrote, a body of chosen entries, and the body's digest after it.

#include <QString>

#include <vector>

#include "MaterialLibraryFiles.h"
#include "uMatDBStream.h"
#include "uMaterialList.h"
#include "uuue.h"

namespace testlib {

inline constexpr int kCacheHeaderBytes = 53;
inline constexpr int kCacheBodyDigestForm = 0;  // raw MD5 bytes

// The header and body with the body's digest after it.
inline QByteArray CacheWithDigest(const QByteArray& header, const QByteArray& body) {
  return header + body + MD5OfString(body, kCacheBodyDigestForm);
}

// One entry of a cache body: the path, and when libraryFile is given the library loaded from it.
struct CacheEntry {
  QString path;
  QString libraryFile;
  TMaterialsOrigin origin = matorgApplication;
  bool canModify = false;
};

inline QByteArray CacheBody(const std::vector<CacheEntry>& entries) {
  TMatDBWriter writer;
  writer.WriteInteger(int(entries.size()));
  for (const CacheEntry& e : entries) {
    writer.WriteString(e.path);
    writer.WriteBoolean(!e.libraryFile.isEmpty());
    if (e.libraryFile.isEmpty()) continue;
    TMaterialsDB db(nullptr, e.origin, e.canModify);
    db.LoadFromFile(e.libraryFile);
    writer.WriteInteger(int(e.origin));
    writer.WriteBoolean(e.canModify);
    db.BinaryWrite(writer);
  }
  return writer.TakeData();
}

// The libraries and indexed materials of a registry as text.
inline QString RegistryContents(const TMaterialList& list) {
  QString s;
  for (int i = 0; i < list.MaterialsDBCount(); ++i) s += list.MaterialsDBPath(i) + u'\n';
  for (int i = 0; i < list.mctCount(); ++i) s += list.GetMct(i)->id() + u'\n';
  return s;
}

}  // namespace testlib
