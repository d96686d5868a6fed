// An older project file read through the data module: its old material blocks join the material
// registry, and the damaged ones are named among the project's reading messages while the rest loads.
#include <gtest/gtest.h>

#include <QFile>

#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "uMaterialList.h"
#include "uOrmaProject.h"
#include "udmTharmel.h"

TEST(DataModuleProjectMaterials, OldMaterialBlocksOfAProjectJoinTheRegistry) {
  ShellTestFolders folders;
  for (const char* name : {"dico.kbm", "Vitrel.opt"})
    ShellTestFolders::write(folders.program + name,
                            ShellTestFolders::read(testsupport::programDir() + "/" + name));
  TdmTharmel dm;
  QStringList comments;
  dm.MaterialList().LoadFromDirectories(comments);
  TMaterialList* registry = dm.MaterialList().materialList();
  ASSERT_NE(registry, nullptr);

  const QByteArray blocks = ShellTestFolders::read(testsupport::fixturesDir() + "/legacy/old-materials.txt");
  ASSERT_FALSE(blocks.isEmpty());
  const QByteArray file = "# HEADING Vitrel.exe 3.2\r\nFILE_VERSION=5\r\nBEGIN MATERIALS\r\n" + blocks;
  TOrmaProject project;
  project.LoadProjectFromBytes(file, "old.orma");
  EXPECT_EQ(project.RedMatCount(), 7);
  EXPECT_EQ(project.AddedMatCount(), 4);
  const QString messages = project.LoadMessages().join('\n');
  for (const char* id : {"\"12a\"", "\"1700\"", "\"1701\""})
    EXPECT_TRUE(messages.contains(id)) << id << "\n" << messages.toStdString();
  EXPECT_FALSE(project.LoadIncomplete());
  ASSERT_NE(registry->FindMaterial("1234"), nullptr);
  EXPECT_NEAR(double(registry->FindMaterial("1234")->Conductivity()), 0.44, 1e-12);
  EXPECT_EQ(registry->FindMaterial("12a"), nullptr);
}
