#pragma once

// Registry cache reader, one pass: the input is the body of the pass's cache, written after the valid header
// of the pass's sample libraries and followed by the body's digest, so that the reader gets past both. In
// the input a one-character text "0", "1" … stands for the path of the pass's library file of that number
// (the harness's folders are new in each run). The reader either refuses the cache (deleting it, loading
// the files and writing the cache again) or takes it; either way it registers only files of its folders,
// each once, and moves no file aside. A refused cache leaves the registry holding what the files hold and
// the files as they were. A taken cache is the registry's own record of the files (a custom library it
// holds may be saved back), so the files are laid anew before each input.

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include "../MaterialCacheFiles.h"
#include "FuzzSupport.h"

namespace cacheharness {

struct Setting {
  TMaterialCachePass pass;
  QTemporaryDir dir;
  QString main, cust, cacheFile, expected;
  QStringList libraries;  // the pass's library files
  QList<QByteArray> libraryBytes;
  QByteArray header, goodCache;
  QList<QPair<QByteArray, QByteArray>> tokens;  // stand-in text -> encoded path

  explicit Setting(TMaterialCachePass aPass) : pass(aPass) {
    main = dir.path() + "/main/";
    cust = dir.path() + "/cust/";
    QDir().mkpath(main);
    QDir().mkpath(cust);
    // The producers' libraries are always there; the pass's own files besides.
    testlib::WriteFile(main + "own.cel", testlib::LibraryXml("company=\"Own\"", {testlib::Simple(1, "Own")}));
    testlib::WriteFile(main + "p.cel",
                       testlib::LibraryXml("company=\"P\" companyid=\"3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F6071\"",
                                           {testlib::Simple(2, "Producer")}));
    switch (pass) {
      case cachePassProducers:
        libraries = {main + "p.cel", main + "own.cel"};
        break;
      case cachePassCustoms:
        libraries = {cust + "MaterialsDBCustom.cel"};
        testlib::WriteFile(libraries[0], testlib::LibraryXml("company=\"Me\"", {testlib::Simple(3, "Mine")}));
        break;
      case cachePassOthers:
        libraries = {cust + "ProjectsDBCustom.cel", cust + "gbXMLDBCustom.cel"};
        testlib::WriteFile(libraries[0],
                           testlib::LibraryXml("company=\"Pr\"", {testlib::Simple(4, "Project")}));
        testlib::WriteFile(libraries[1], testlib::LibraryXml("company=\"B\"", {testlib::Simple(5, "Model")}));
        break;
    }
    // The first start may save the custom libraries with their company names; the second leaves them.
    for (int start = 0; start < 2; ++start) expected = load();
    cacheFile = TMaterialList(main, cust, nullptr, nullptr).CacheFileName(pass);
    goodCache = testlib::ReadFile(cacheFile);
    header = goodCache.left(testlib::kCacheHeaderBytes);
    for (const QString& path : libraries) libraryBytes.append(testlib::ReadFile(path));
    for (qsizetype i = 0; i < libraries.size(); ++i) {
      TMatDBWriter stand, real;
      stand.WriteString(QString::number(i));
      real.WriteString(libraries[i]);
      tokens.append({stand.TakeData(), real.TakeData()});
    }
  }

  QString load() const {
    TMaterialList list(main, cust, nullptr, nullptr);
    list.LoadFromDirectories(nullptr);
    return testlib::RegistryContents(list);
  }

  void run(const QByteArray& input) const {
    for (qsizetype i = 0; i < libraries.size(); ++i)
      if (testlib::ReadFile(libraries[i]) != libraryBytes[i])
        testlib::WriteFile(libraries[i], libraryBytes[i]);
    QByteArray body = input;
    for (const auto& t : tokens) body.replace(t.first, t.second);
    const QByteArray cache = testlib::CacheWithDigest(header, body);
    testlib::WriteFile(cacheFile, cache);
    TMaterialList list(main, cust, nullptr, nullptr);
    list.LoadFromDirectories(nullptr);
    QSet<QString> registered;
    for (int i = 0; i < list.MaterialsDBCount(); ++i) {
      const QString path = list.MaterialsDBPath(i);
      FUZZ_CHECK(!registered.contains(path));
      registered.insert(path);
      FUZZ_CHECK(path.startsWith(main) || path.startsWith(cust));
    }
    FUZZ_CHECK(QDir(main).entryList({QStringLiteral("*.old")}).isEmpty());
    FUZZ_CHECK(QDir(cust).entryList({QStringLiteral("*.old")}).isEmpty());
    if (testlib::ReadFile(cacheFile) != cache) {
      // Refused: written again from the files, which are as they were.
      FUZZ_CHECK(testlib::ReadFile(cacheFile) == goodCache);
      FUZZ_CHECK(testlib::RegistryContents(list) == expected);
      for (qsizetype i = 0; i < libraries.size(); ++i)
        FUZZ_CHECK(testlib::ReadFile(libraries[i]) == libraryBytes[i]);
    }
  }
};

}  // namespace cacheharness
