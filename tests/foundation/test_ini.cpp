#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "uHelpersFiles.h"
#include "uHelpersIni.h"

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

struct FileOpHookGuard {
  ~FileOpHookGuard() { SetFileOpHook(nullptr); }
};

}  // namespace

TEST(MemIni, ParsingRules) {
  TMemIniFileEx ini;
  ini.SetStrings({
      QStringLiteral("orphan=dropped"),  // before any section
      QStringLiteral("[A]"),
      QStringLiteral("  name = x  "),    // blanks around "=" and the line
      QStringLiteral("no equals sign"),  // dropped
      QStringLiteral("; comment=skipped"),
      QStringLiteral("\t\x01url=http://h/?a=b\x02"),  // control characters trimmed; first "=" splits
      QString(),
      QStringLiteral("[ Spaced ]"),  // the name is not trimmed further
      QStringLiteral("k=1"),
      QStringLiteral("[a]"),  // a second section A
      QStringLiteral("name=second"),
      QStringLiteral("other=only here"),
  });
  EXPECT_EQ(ini.ReadSections(), (QStringList{"A", " Spaced ", "a"}));
  EXPECT_EQ(ini.ReadString("a", "NAME", "def"), "x");  // first section, any case
  EXPECT_EQ(ini.ReadString("A", "url", ""), "http://h/?a=b");
  EXPECT_EQ(ini.ReadString("A", "other", "def"), "def");  // lookups never reach the second A
  EXPECT_EQ(ini.ReadString(" spaced ", "k", ""), "1");
  EXPECT_EQ(ini.ReadString("Spaced", "k", "def"), "def");
  EXPECT_EQ(ini.ReadString("missing", "k", "def"), "def");
  EXPECT_EQ(ini.ReadString("A", "orphan", "def"), "def");
  EXPECT_EQ(ini.ReadSectionValues("A"), (QStringList{"name=x", "url=http://h/?a=b"}));
}

TEST(MemIni, WritingAndEditing) {
  TMemIniFileEx ini;
  ini.WriteString("S", " Key ", " v ");  // nothing is trimmed on writing
  ini.WriteString("T", "a", "1");
  ini.WriteString("s", "key", "w");  // no match: " Key " is not "key"
  ini.WriteString("s", " KEY ", "replaced");
  EXPECT_EQ(ini.ReadSectionValues("S"), (QStringList{" KEY =replaced", "key=w"}));
  EXPECT_EQ(ini.ReadSection("S"), (QStringList{"KEY", "key"}));  // key names come back trimmed
  EXPECT_EQ(ini.ReadString("S", " key ", ""), "replaced");

  ini.DeleteKey("s", "KEY");
  EXPECT_EQ(ini.ReadSectionValues("S"), (QStringList{" KEY =replaced"}));
  EXPECT_TRUE(ini.ValueExists("S", " Key "));
  ini.EraseSection("t");
  EXPECT_FALSE(ini.SectionExists("T"));
  EXPECT_EQ(ini.ReadSections(), (QStringList{"S"}));
  ini.Clear();
  EXPECT_TRUE(ini.ReadSections().isEmpty());
}

TEST(MemIni, TypedValues) {
  TMemIniFileEx ini;
  ini.SetStrings({"[N]", "dec= -42", "hex=$1F", "hex2=0x10", "bad=12abc", "big=99999999999", "t=1", "f=0",
                  "real=1.5E-3", "comma=1,5"});
  const struct {
    const char* key;
    int value;
  } ints[] = {{"dec", -42}, {"hex", 31}, {"hex2", 16}, {"bad", 7}, {"big", 7}, {"none", 7}};
  for (const auto& c : ints) EXPECT_EQ(ini.ReadInteger("N", c.key, 7), c.value) << c.key;
  EXPECT_TRUE(ini.ReadBool("N", "t", false));
  EXPECT_FALSE(ini.ReadBool("N", "f", true));
  EXPECT_TRUE(ini.ReadBool("N", "none", true));
  EXPECT_DOUBLE_EQ(double(ini.ReadFloat("N", "real", 0)), 0.0015);
  EXPECT_EQ(ini.ReadFloat("N", "comma", -1), -1);  // numbers are written with "."

  ini.WriteFloat("N", "pi", 3.25L);
  ini.WriteBool("N", "b", true);
  ini.WriteInteger("N", "i", -3);
  EXPECT_EQ(ini.ReadString("N", "pi", ""), "3.25");
  EXPECT_EQ(ini.ReadString("N", "b", ""), "1");
  EXPECT_EQ(ini.ReadInteger("N", "i", 0), -3);
}

TEST(MemIni, FileRoundTripAndEncodings) {
  QTemporaryDir dir;
  const QString path = dir.filePath("station.ini");
  {
    TMemIniFileEx ini(path);  // missing file: starts empty
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ini.WriteString("Station", "Name", QStringLiteral("Genève"));
    ini.WriteString("Other", "x", "1");
    ini.UpdateFile();
  }
  // Windows-1252 with CR LF and an empty line after each section.
  EXPECT_EQ(readAll(path), QByteArray("[Station]\r\nName=Gen\xE8ve\r\n\r\n[Other]\r\nx=1\r\n\r\n"));

  {
    TMemIniFileEx ini(path);
    EXPECT_EQ(ini.ReadString("station", "name", ""), QStringLiteral("Genève"));
    ini.WriteString("Station", "Name", QStringLiteral("Αθήνα €"));  // not in Windows-1252
    ini.UpdateFile();
  }
  const QByteArray utf8 = readAll(path);
  EXPECT_TRUE(utf8.startsWith("\xEF\xBB\xBF[Station]\r\n"));
  EXPECT_EQ(TMemIniFileEx(path).ReadString("Station", "Name", ""), QStringLiteral("Αθήνα €"));

  // A line break in a value cannot add lines to the file.
  {
    TMemIniFileEx ini(path);
    ini.WriteString("Station", "Name", QStringLiteral("x\r\n[Injected]\nk=v"));
    ini.UpdateFile();
    const TMemIniFileEx back(path);
    EXPECT_EQ(back.ReadSections(), (QStringList{"Station", "Other"}));
    EXPECT_EQ(back.ReadString("Station", "Name", ""), QStringLiteral("x  [Injected] k=v"));
  }

  // UTF-16 with its mark, as other tools write it.
  QByteArray utf16("\xFF\xFE", 2);
  const QString text = QStringLiteral("[Z]\nk=\u03C9\n");
  utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  writeAll(path, utf16);
  EXPECT_EQ(TMemIniFileEx(path).ReadString("Z", "k", ""), QStringLiteral("\u03C9"));
}

TEST(MemIni, FailedUpdateKeepsThePreviousFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("opts.ini");
  writeAll(path, "[Old]\r\nk=1\r\n");
  TMemIniFileEx ini(path);
  ini.WriteString("Old", "k", "2");

  {
    // The new content is complete, but replacing the file fails.
    FileOpHookGuard guard;
    SetFileOpHook([](const QString& op, const QString&) { return op != QLatin1String("rename"); });
    EXPECT_THROW(ini.UpdateFile(), EFileError);
  }
  EXPECT_EQ(readAll(path), QByteArray("[Old]\r\nk=1\r\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"opts.ini"});  // no temporary left

  // A read-only file is not overwritten.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  EXPECT_THROW(ini.UpdateFile(), EFileError);
  EXPECT_EQ(readAll(path), QByteArray("[Old]\r\nk=1\r\n"));

  // A folder under a regular file cannot be created; a folder in place of the file is left alone.
  EXPECT_THROW(TMemIniFileEx(path + "/sub/x.ini").UpdateFile(), EFileError);
  const QString folder = dir.filePath("folder.ini");
  QDir().mkpath(folder + "/keep");
  TMemIniFileEx onFolder(folder);
  onFolder.WriteString("A", "b", "c");
  EXPECT_THROW(onFolder.UpdateFile(), EFileError);
  EXPECT_TRUE(QFileInfo(folder + "/keep").isDir());
  EXPECT_THROW(TMemIniFileEx().UpdateFile(), EFileError);
}
