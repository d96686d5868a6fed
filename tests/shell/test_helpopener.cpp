// Help documents and links: only http(s) addresses and files inside the program folder that are not
// programs reach the desktop's opener.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ShellTestFolders.h"
#include "uHelpOpener.h"

namespace shell_test_helpopener {

namespace {

// The test fills a program folder with documents, programs and a link that leads out of it, then
// tries a table of targets. HelpOpenTarget returns the address to open, or an empty one for a
// refusal, and OpenHelpTarget passes an accepted address to the opener set with SetUrlOpener. That
// opener is a recorder here, so nothing starts on the desktop and the calls can be counted.
// writeFile creates missing folders and changes permissions only when some are given.
void writeFile(const QString& path, QFileDevice::Permissions permissions = {}) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write("x");
  f.close();
  if (permissions) {
    ASSERT_TRUE(f.setPermissions(permissions));
  }
}

TEST(HelpOpener, OnlyWebAddressesAndDocumentsOfTheProgramFolderAreOpened) {
  ShellTestFolders folders;
  QTemporaryDir elsewhere;
  // The expected addresses are built from the resolved path, so they still match if the folder
  // itself is reached through a link.
  const QString program = QFileInfo(folders.program).canonicalFilePath() + '/';
  const QString outside = elsewhere.path() + "/outside.pdf";
  writeFile(program + "help/guide.pdf");
  writeFile(program + "pdf/OrmaFr.pdf");
  writeFile(program + "tool.sh", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  writeFile(program + "launcher.desktop");
  writeFile(outside);
  QDir().mkpath(program + "sub");
  // The link's own path lies inside the program folder but its target does not, so the check must
  // follow links.
  ASSERT_TRUE(QFile::link(outside, program + "escape.pdf"));

  struct Case {
    QString target;
    QString opened;  // empty: refused
  };
  const Case cases[] = {
      {"https://example.org/help?page=1", "https://example.org/help?page=1"},
      {"http://example.org", "http://example.org"},
      {"HTTPS://example.org/x", "https://example.org/x"},
      {"https:///no-host", ""},
      {"ftp://example.org/x", ""},
      {"file://" + program + "help/guide.pdf", ""},
      {"javascript:alert(1)", ""},
      {"mailto:someone@example.org", ""},
      {"help/guide.pdf", QUrl::fromLocalFile(program + "help/guide.pdf").toString()},
      {program + "pdf/OrmaFr.pdf", QUrl::fromLocalFile(program + "pdf/OrmaFr.pdf").toString()},
      {"help/../../outside.pdf", ""},
      {outside, ""},
      {"escape.pdf", ""},
      {"tool.sh", ""},
      {"launcher.desktop", ""},
      {"missing.pdf", ""},
      {"sub", ""},
      {"", ""},
      {"/bin/sh", ""},
  };
  QList<QUrl> opened;
  bool answer = true;
  udmTharmel::SetUrlOpener([&](const QUrl& url) {
    opened << url;
    return answer;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    opened.clear();
    EXPECT_EQ(udmTharmel::HelpOpenTarget(c.target).toString(), c.opened);
    EXPECT_EQ(udmTharmel::OpenHelpTarget(c.target), !c.opened.isEmpty());
    EXPECT_EQ(opened.size(), c.opened.isEmpty() ? 0 : 1);
  }
  // The desktop failing to open an accepted target is a failure too.
  answer = false;
  EXPECT_FALSE(udmTharmel::OpenHelpTarget("help/guide.pdf"));
  // The recorder refers to local variables, so it must be removed before they go.
  udmTharmel::SetUrlOpener({});
}

}  // namespace

}  // namespace shell_test_helpopener
