// The proxy settings file: only the user's own file is read, it is readable by its owner only, the password
// never lies in it in clear, and the reader's rules for odd files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "ShellTestFolders.h"
#include "uProxyParams.h"

namespace {

// Saves and loads proxy settings in the test's own folders, then checks the file's raw bytes, its
// permissions and the fields read back. Each test gets a fresh fixture, puts files where the
// reader may or may not look, and loads them into a TProxyParams whose defaults show what a
// refused file leaves untouched.
class ProxyParamsTest : public ::testing::Test {
 protected:
  // cleanPath drops a trailing slash, so the result can be compared as text with
  // GetProxyParamsFileName().
  QString userFile() const { return QDir::cleanPath(folders.userConfig) + "/Vitrel/proxy.dat"; }
  ShellTestFolders folders;
};

TEST_F(ProxyParamsTest, RoundTripWithoutTheClearPassword) {
  EXPECT_EQ(GetProxyParamsFileName(), userFile());
  TProxyParams p;
  EXPECT_FALSE(LoadProxyParams(p));
  // With no file yet, the load fails and port 80 and an empty server stand.
  EXPECT_EQ(p.port, 80);
  EXPECT_TRUE(p.server.isEmpty());

  p.server = "proxy.local";
  p.port = 3128;
  p.BasicAuthentication = true;
  p.username = "anna";
  // A non-ASCII letter and characters reserved in XML: lost escaping or encoding would show in the
  // round trip.
  p.password = "Pässwort\"<&>";
  ASSERT_EQ(SaveProxyParams(p), "");
  const QByteArray text = ShellTestFolders::read(userFile());
  EXPECT_FALSE(text.contains("Pässwort")) << text.toStdString();
  EXPECT_FALSE(text.contains("Pässwort"));
  EXPECT_TRUE(text.contains("passwordSealed"));
  // In Qt's flags 0x0070 is the group and 0x0007 everyone else: 0x6600 passes, 0x6644 leaves
  // 0x0044 and fails.
  EXPECT_EQ(QFile::permissions(userFile()) & 0x0077, 0) << "readable by its owner only";
  EXPECT_EQ(QFile::permissions(QDir::cleanPath(folders.userConfig) + "/Vitrel/proxy.key") & 0x0077, 0);

  TProxyParams back;
  ASSERT_TRUE(LoadProxyParams(back));
  EXPECT_EQ(back.server, "proxy.local");
  EXPECT_EQ(back.port, 3128);
  EXPECT_TRUE(back.BasicAuthentication);
  EXPECT_EQ(back.username, "anna");
  EXPECT_EQ(back.password, p.password);

  // Without the user's key the sealed password cannot be read (and is not guessed).
  QFile::remove(QDir::cleanPath(folders.userConfig) + "/Vitrel/proxy.key");
  // The load still succeeds; back held the password from the load before, so an empty one shows it
  // was cleared.
  ASSERT_TRUE(LoadProxyParams(back));
  EXPECT_TRUE(back.password.isEmpty());
  EXPECT_EQ(back.username, "anna");
}

TEST_F(ProxyParamsTest, ReaderRules) {
  struct Case {
    const char* text;
    bool read;
    // Expected after a refused load too: the 8080 in such a text must not get through, 80 stays.
    int port;
    bool auth;
  };
  for (const Case& c : {
           // An upper-case declaration is accepted and "-1" counts as true; further down, a
           // missing port gives 80 but an unreadable one -1.
           Case{"<?XML version=\"1.0\"?><ProxyParams server=\"s\" port=\"8080\" BasicAuthentication=\"-1\"/>",
                true, 8080, true},
           Case{"<?xml version=\"1.0\"?><ProxyParams server=\"s\" BasicAuthentication=\"true\"/>", true, 80,
                true},
           Case{"<?xml version=\"1.0\"?><ProxyParams server=\"s\" port=\"x1\" BasicAuthentication=\"0\"/>",
                true, -1, false},
           Case{"<?xml version=\"1.0\"?><proxyparams server=\"s\" port=\"8080\"/>", false, 80, false},
           Case{"<ProxyParams server=\"s\" port=\"8080\"/>", false, 80, false},
           Case{"<?xml version=\"1.0\"?><ProxyParams server=\"s\"", false, 80, false},
       }) {
    ShellTestFolders::write(userFile(), c.text);
    TProxyParams p;
    EXPECT_EQ(LoadProxyParams(p), c.read) << c.text;
    EXPECT_EQ(p.port, c.port) << c.text;
    EXPECT_EQ(p.BasicAuthentication, c.auth) << c.text;
  }
  // A file of an older version with a plain password is read.
  ShellTestFolders::write(userFile(), "<?xml version=\"1.0\"?><ProxyParams server=\"s\" password=\"old\"/>");
  TProxyParams p;
  ASSERT_TRUE(LoadProxyParams(p));
  EXPECT_EQ(p.password, "old");
}

TEST_F(ProxyParamsTest, SettingsOfOtherAccountsAreNotRead) {
  // Well-formed by the rules above, so a refusal can only come from where the file lies.
  const QByteArray text = "<?xml version=\"1.0\"?><ProxyParams server=\"evil\" port=\"1\"/>";
  ShellTestFolders::write(folders.systemConfig + "Vitrel/proxy.dat", text);
  ShellTestFolders::write(folders.program + "proxy.dat", text);
  TProxyParams p;
  EXPECT_FALSE(LoadProxyParams(p));
  EXPECT_TRUE(p.server.isEmpty());
}

}  // namespace
