// Folders and option files: where the three "Vitrel.opt" lie, which one a read takes, that every text a
// user types comes back unchanged, and that missing or unreadable files give the defaults.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "ShellTestFolders.h"
#include "uHelpersIni.h"

namespace shell_test_options {

namespace {

using namespace udmTharmel;
const TOptLocation kUser = TOptLocation::optLocation_user;
const TOptLocation kCommon = TOptLocation::optLocation_AppData;
const TOptLocation kApp = TOptLocation::optLocation_App;

class OptionsTest : public ::testing::Test {
 protected:
  QString userOpt() const { return folders.userFolder() + "Vitrel.opt"; }
  QString commonOpt() const { return folders.commonFolder() + "Vitrel.opt"; }
  QString programOpt() const { return folders.program + "Vitrel.opt"; }

  ShellTestFolders folders;
};

TEST_F(OptionsTest, FoldersOfTheThreeLocations) {
  EXPECT_EQ(GetOptionsFolder(kApp, false), folders.program);
  EXPECT_EQ(GetOptionsFolder(kCommon, false), folders.commonFolder());
  EXPECT_EQ(GetOptionsFolder(kUser, false), folders.userFolder());
  EXPECT_EQ(GetOptionsFolder(static_cast<TOptLocation>(9), true), "");
  EXPECT_FALSE(QFileInfo::exists(folders.userFolder())) << "created only when asked";
  EXPECT_EQ(GetOptionsFolder(kUser, true), folders.userFolder());
  EXPECT_TRUE(QFileInfo(folders.userFolder()).isDir());
  EXPECT_EQ(GetLCAOptionsFilename(), folders.userFolder() + "Vitrel.lca");
  EXPECT_EQ(GetAppStorageUserFilename(), folders.userFolder() + "Vitrel.auto.opt");
  EXPECT_EQ(GetUserFolder("WinDBPNG", false), folders.userFolder() + "WinDBPNG/");
  EXPECT_EQ(GetCustomerBmpPath(), folders.userFolder() + "customer.bmp");
}

TEST_F(OptionsTest, LibraryFoldersByCustomDataLocation) {
  struct Case {
    const char* location;
    TLibraryFolderType type;
    QString expected;
  };
  const QString P = folders.program, M = folders.program + "MCT/";
  const QString U = folders.userFolder() + "customdata/", C = folders.commonFolder() + "customdata/";
  const Case cases[] = {
      {"", TLibraryFolderType::libfolder_CLM, P + "CLM/"},
      {"", TLibraryFolderType::libfolder_custCLM, U},
      {"", TLibraryFolderType::libfolder_MCT, M},
      {"", TLibraryFolderType::libfolder_custMCT, U},
      {"", TLibraryFolderType::libfolder_cacheMCT, U + "cache/"},
      {"", TLibraryFolderType::libfolder_custGLZ, P + "GLZ/"},
      {"", TLibraryFolderType::libfolder_custWINDB, P + "winDB/"},
      {"AppData", TLibraryFolderType::libfolder_custCLM, C},
      {"AppData", TLibraryFolderType::libfolder_custMCT, C},
      {"app", TLibraryFolderType::libfolder_custCLM, P + "CLM/"},
      {"app", TLibraryFolderType::libfolder_custMCT, M},
      {"app", TLibraryFolderType::libfolder_cacheMCT, M + "cache/"},
      {"elsewhere", TLibraryFolderType::libfolder_custMCT, U},
  };
  for (const Case& c : cases) {
    ShellTestFolders::write(programOpt(), QByteArray("[info]\nCustomDataLocation=") + c.location + "\n");
    ResetUserDirectories();
    EXPECT_EQ(GetLibraryFolder(c.type), c.expected) << c.location << " " << int(c.type);
  }
}

TEST_F(OptionsTest, RedirectedFoldersAndUserName) {
  const QString shared = folders.program + "shared/";
  ShellTestFolders::write(programOpt(), ("[info]\nCustomDataPath=" + shared + "\nCustomUserPath=" + shared +
                                         "%USERNAME%/\nCustomMctPath=" + shared + "lib\n")
                                            .toUtf8());
  ResetUserDirectories();
  EXPECT_EQ(GetOptionsFolder(kCommon, false), shared + "Vitrel/4/");
  const QString user = GetOptionsFolder(kUser, false);
  EXPECT_TRUE(user.startsWith(shared)) << user.toStdString();
  EXPECT_FALSE(user.contains("%USERNAME%", Qt::CaseInsensitive));
  EXPECT_EQ(GetLibraryFolder(TLibraryFolderType::libfolder_MCT), shared + "lib/MCT/");
}

TEST_F(OptionsTest, NewVersionFolderIsSeededFromTheNewestOlderOne) {
  const QString root = folders.userConfig + "Vitrel/";
  ShellTestFolders::write(root + "3/Vitrel.opt", "[info]\nlang=de\n");
  ShellTestFolders::write(root + "3/customdata/custom.CLM", "x");
  ShellTestFolders::write(root + "2/Vitrel.opt", "[info]\nlang=it\n");
  ResetUserDirectories();
  EXPECT_EQ(ReadOptionString("info", "lang", "", optMaskUser), "de");
  EXPECT_TRUE(QFileInfo::exists(folders.userFolder() + "customdata/custom.CLM"));
}

TEST_F(OptionsTest, ReadsTakeUserThenCommonThenProgram) {
  ShellTestFolders::write(userOpt(), "[info]\nlang=de\n");
  ShellTestFolders::write(commonOpt(), "[info]\nlang=en\nprojects=/data/common\n");
  ShellTestFolders::write(programOpt(), "[info]\nlang=fr\nprojects=/data/program\nonlyProgram=1\n");
  EXPECT_EQ(GetConfString("lang", "x", "info"), "de");
  EXPECT_EQ(GetConfString("projects", "x", "INFO"), "/data/common");
  EXPECT_EQ(GetConfString("onlyProgram", "x", "info"), "1");
  EXPECT_EQ(ReadOptionString("info", "onlyProgram", "none", optMaskUser), "none");
  EXPECT_EQ(ReadOptionString("info", "lang", "", 1u << int(kApp)), "fr");
  EXPECT_EQ(GetConfString("missing", "default", "info"), "default");
  EXPECT_EQ(LangIdFromCode(GetConfString("lang", "", "info"), 0), 1);
  EXPECT_EQ(GetProjectsFolder(false), "/data/common/");

  QStringList section;
  ReadOptionSection("info", section, optMaskAll);
  EXPECT_EQ(section, QStringList{"lang=de"});
}

// Within a read scope each option file is read once: the reads give what they give outside, a file changed
// on disk behind the scope keeps its first reading until the outermost scope closes, and the program's own
// writes and removals are read at once.
TEST_F(OptionsTest, ReadsWithinAScopeTakeEachFileOnceAndSeeTheProgramsWrites) {
  ShellTestFolders::write(userOpt(), "[info]\nlang=de\n");
  ShellTestFolders::write(commonOpt(), "[info]\nlang=en\nprojects=/data/common\n");
  ShellTestFolders::write(programOpt(), "[info]\nlang=fr\nonlyProgram=1\n[list]\na=1\nb=2\n");
  SetConfString("text", "two\nlines; 50%", "info");
  const auto reads = [] {
    QStringList section;
    ReadOptionSection("list", section, optMaskAll);
    return QStringList{GetConfString("lang", "x", "info"),
                       GetConfString("projects", "x", "info"),
                       GetConfString("onlyProgram", "x", "info"),
                       GetConfString("text", "x", "info"),
                       GetConfString("missing", "x", "info"),
                       QString::number(GetConfInt("a", 0, "list")),
                       ReadOptionString("info", "lang", "", 1u << int(kApp)),
                       section.join(u'|')};
  };
  const QStringList outside = reads();
  EXPECT_EQ(outside, (QStringList{"de", "/data/common", "1", "two\nlines; 50%", "x", "1", "fr", "a=1|b=2"}));
  {
    const TOptionReadScope scope;
    EXPECT_EQ(reads(), outside);
    ShellTestFolders::write(programOpt(), "[info]\nlang=it\nonlyProgram=2\n");
    {
      const TOptionReadScope inner;
      EXPECT_EQ(GetConfString("onlyProgram", "x", "info"), "1") << "read again within the scope";
    }
    EXPECT_EQ(GetConfString("onlyProgram", "x", "info"), "1") << "an inner scope closing forgot the files";
    SetConfString("lang", "rm", "info");
    EXPECT_EQ(GetConfString("lang", "x", "info"), "rm") << "a write within the scope is not read";
    EXPECT_EQ(GetConfString("onlyProgram", "x", "info"), "2") << "files are read again after a write";
    EXPECT_EQ(DelConf("text", "info"), "two\nlines; 50%");
    EXPECT_EQ(GetConfString("text", "gone", "info"), "gone") << "a removal within the scope is not read";
  }
  ShellTestFolders::write(programOpt(), "[info]\nonlyProgram=3\n");
  EXPECT_EQ(GetConfString("onlyProgram", "x", "info"), "3");
}

TEST_F(OptionsTest, EveryTypedTextComesBackUnchanged) {
  struct Case {
    QString value;
    bool marked;
  };
  const Case cases[] = {
      {"plain text", false},
      {"", false},
      {"\"quoted\", a: b; c'd", false},
      {"50% %x41 %%", false},
      {"two\r\nlines", true},
      {"line\nfeed", true},
      {"tab\tinside", true},
      {"  blanks around  ", true},
      {"trailing blank ", true},
      {QString::fromUtf8("Ω €ü 漢字 \U0001F600"), false},
      {QString::fromUtf8("end%\n"), true},
      {"[section]=x", false},
  };
  for (const Case& c : cases) {
    SetConfString("value", c.value, "Test");
    EXPECT_EQ(GetConfString("value", "default", "Test"), c.value) << c.value.toStdString();
    const TMemIniFileEx ini(userOpt());
    EXPECT_EQ(ini.ReadString("Test", "value_enc", "") == "1", c.marked) << c.value.toStdString();
  }
  // A plain value written after an escaped one removes the marker.
  SetConfString("value", "a\nb", "Test");
  SetConfString("value", "%n", "Test");
  EXPECT_EQ(GetConfString("value", "", "Test"), "%n");
  EXPECT_FALSE(TMemIniFileEx(userOpt()).ValueExists("Test", "value_enc"));
}

TEST_F(OptionsTest, HandWrittenFilesInEveryEncodingReadTheSame) {
  const QString accented = QString::fromUtf8("/srv/Données/Genève");
  struct Case {
    const char* name;
    QByteArray mark, bytes;
  };
  const Case cases[] = {
      {"UTF-8 without mark", "", accented.toUtf8()},
      {"UTF-8 with mark", "\xEF\xBB\xBF", accented.toUtf8()},
      {"Windows-1252", "", accented.toLatin1()},
  };
  for (const Case& c : cases) {
    ShellTestFolders::write(programOpt(),
                            c.mark + "[info]\nCustomDataPath=" + c.bytes + "/\nprojects=" + c.bytes + "\n");
    ResetUserDirectories();
    EXPECT_EQ(GetConfString("projects", "", "info"), accented) << c.name;
    EXPECT_EQ(GetOptionsFolder(kCommon, false), accented + "/Vitrel/4/") << c.name;
  }
  // Writing into a hand-written UTF-8 file keeps its other texts.
  ShellTestFolders::write(userOpt(), "[info]\nprojects=" + accented.toUtf8() + "\n");
  SetConfString("city", QString::fromUtf8("Zürich"), "info");
  EXPECT_EQ(GetConfString("projects", "", "info"), accented);
  EXPECT_EQ(GetConfString("city", "", "info"), QString::fromUtf8("Zürich"));
  EXPECT_EQ(DelConf("projects", "info"), accented);
}

TEST_F(OptionsTest, ForcedEncodingKeepsPunctuationLiteral) {
  ASSERT_TRUE(WriteOptionString(kUser, "Test", "k", "a\"b',c:d;e%f", true));
  const TMemIniFileEx ini(userOpt());
  EXPECT_EQ(ini.ReadString("Test", "k", ""), "a\"b',c:d;e%%f");
  EXPECT_EQ(ini.ReadString("Test", "k_enc", ""), "1");
  EXPECT_EQ(GetConfString("k", "", "Test"), "a\"b',c:d;e%f");
}

TEST_F(OptionsTest, TypedValues) {
  SetConfInt("count", -42, "Test");
  EXPECT_EQ(GetConfInt("count", 0, "Test"), -42);
  SetConfBool("flag", true, "Test");
  EXPECT_EQ(GetConfInt("flag", 0, "Test"), 1);
  setConfFloat("ratio", "Test", 0.125L);
  EXPECT_EQ(GetConfString("ratio", "", "Test"), "0.125");
  EXPECT_EQ(GetConfFloat("ratio", "Test", 9), 0.125L);
  EXPECT_EQ(GetConfFloat("absent", "Test", 2.5L), 2.5L);
  SetConfString("bad", "1,5", "Test");
  EXPECT_EQ(GetConfFloat("bad", "Test", 7), 7);
  EXPECT_EQ(GetConfInt("bad", 3, "Test"), 3);
  // Blanks around a number do not turn it into the default.
  ShellTestFolders::write(userOpt(), "[Test]\nn=5%x20\nn_enc=1\n");
  EXPECT_EQ(GetConfString("n", "", "Test"), "5 ");
  EXPECT_EQ(GetConfInt("n", 0, "Test"), 5);
  EXPECT_EQ(ReadOptionInt("Test", "n", 0), 5);
  EXPECT_EQ(ReadUserOptionInt("Test", "absent", 94), 94);
  ASSERT_TRUE(WriteUserOptionInt("info", "LastBuildRun", 101));
  EXPECT_EQ(ReadUserOptionInt("info", "LastBuildRun", 94), 101);

  const QPair<const char*, int> codes[] = {{"1", 1}, {"de", 1}, {"DE", 1}, {"it", 3},
                                           {"0", 0}, {"es", 9}, {"", 9},   {"4", 9}};
  for (const auto& [code, id] : codes) EXPECT_EQ(LangIdFromCode(code, 9), id) << code;
}

TEST_F(OptionsTest, DelConfGivesTheValueAndRemovesTheKey) {
  SetConfString("multi", "a\nb", "Test");
  SetConfString("other", "x", "Test");
  EXPECT_EQ(DelConf("multi", "Test"), "a\nb");
  const TMemIniFileEx ini(userOpt());
  EXPECT_FALSE(ini.ValueExists("Test", "multi"));
  EXPECT_FALSE(ini.ValueExists("Test", "multi_enc"));
  EXPECT_EQ(ini.ReadString("Test", "other", ""), "x");
  EXPECT_EQ(DelConf("multi", "Test"), "");
  EXPECT_EQ(DelConf("k", "NoSection"), "");
}

TEST_F(OptionsTest, MissingOrUnreadableFilesGiveDefaults) {
  EXPECT_EQ(GetConfString("lang", "fr", "info"), "fr");
  EXPECT_EQ(GetConfInt("n", 4, "info"), 4);
  // A folder where the user file should be cannot be read: skipped for reading, never written over.
  QDir().mkpath(userOpt());
  ShellTestFolders::write(commonOpt(), "[info]\nlang=it\n");
  EXPECT_EQ(GetConfString("lang", "fr", "info"), "it");
  EXPECT_FALSE(WriteOptionString(kUser, "info", "lang", "de"));
  SetConfString("lang", "de", "info");  // swallowed
  EXPECT_EQ(DelConf("lang", "info"), "");
  EXPECT_TRUE(QFileInfo(userOpt()).isDir());
  // Bytes that are no INI file read as no keys.
  ShellTestFolders::write(commonOpt(), QByteArray("\xff\xfe\x00[\x01garbage=", 9));
  EXPECT_EQ(GetConfString("lang", "fr", "info"), "fr");
}

}  // namespace

}  // namespace shell_test_options
