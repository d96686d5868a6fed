// Import of another LCA tool's project export with the program's own libraries and LCA data: the sample
// export becomes a project whose building LCA record shows the figures the sample states (areas, layers with
// their data sets, energy), and the data module keeps the current project when an export cannot be read.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "../meImpacts/test_material_lca_support.h"
#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "uHelpersFiles.h"
#include "uHelpersXml.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "udmTharmel.h"

#include "sample_projects_support.h"

using namespace sampletest;

namespace {

QString samplePvx() {
  return testsupport::fixturesDir() + "/pravix/sample.pvx";
}

const TLCAElement* elementNamed(const TLCABuilding& b, const QString& name) {
  for (const TLCAElement& e : b.elements)
    if (e.input.name == name) return &e;
  return nullptr;
}

}  // namespace

TEST(PravixImport, SampleExportGivesTheBuildingLCAItStates) {
  ProgramLibraries libs;
  TdmLCA* lca = lcatest::ShippedModule(cnFreeCh, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  TOrmaProject p;
  ASSERT_TRUE(p.LoadFromPravix(samplePvx()));
  p.AddImportedRecords();
  EXPECT_TRUE(p.CalcLCA(-1)) << p.LCAMessages().join("\n").toStdString();
  const TLCABuilding& b = p.LCABuilding();

  // The sample's figures, read aside (its floor-area tags "0".."12" are no XML names as they stand).
  QFile file(samplePvx());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  pugi::xml_document doc;
  ASSERT_TRUE(XMLLoadDocument(
      doc,
      QString::fromUtf8(file.readAll()).replace(QRegularExpression("<(/?)([0-9])"), "<\\1_\\2").toUtf8()));
  const pugi::xml_node expected = XMLFindPath(doc.document_element(), "expectedBuildingLCA");
  ASSERT_TRUE(expected);
  EXPECT_EQ(b.input.workType, wtRenov);
  EXPECT_EQ(b.input.lifeSpan, XMLReadAttrInt(expected, "lifeSpan", -1));
  for (pugi::xml_node a : expected.children("floorArea"))
    EXPECT_EQ(b.input.catFloorArea[XMLReadAttrInt(a, "category", 0)], XMLReadAttrFloat(a, "area", -1));

  const TIndPos gwp = lcatest::PosOf(*lca, "GWP");
  int elements = 0;
  for (pugi::xml_node e : expected.children("element")) {
    const QString name = XMLReadAttrString(e, "name", QString());
    SCOPED_TRACE(name.toStdString());
    ++elements;
    const TLCAElement* el = elementNamed(b, name);
    ASSERT_NE(el, nullptr);
    EXPECT_DOUBLE_EQ(el->input.area * std::max(el->input.nb, 1), XMLReadAttrFloat(e, "area", -1));
    ASSERT_EQ(el->sections.size(), XMLReadAttrInt(e, "sections", -1));
    // Every layer keeps the data set the export gave it and counts in the impacts.
    const QList<TLCAMaterial>& layers = el->sections[0].materials;
    ASSERT_EQ(layers.size(), XMLCountChildren(e, "layer"));
    int i = 0;
    for (pugi::xml_node l : e.children("layer")) {
      EXPECT_EQ(layers[i].input.guid, QUuid::fromString(XMLReadAttrString(l, "guid", QString()))) << i;
      EXPECT_NEAR(layers[i].input.thickness, XMLReadAttrFloat(l, "thickness", -1), 1e-9) << i;
      EXPECT_GT(layers[i].output.impTotal[gwp], 0) << i;
      ++i;
    }
  }
  EXPECT_EQ(elements, 3);
  for (pugi::xml_node e : expected.children("energy")) {
    const QString use = XMLReadAttrString(e, "use", QString());
    const TLCAEnergy& energy = use == "heating" ? b.energies.heating : b.energies.dhw;
    EXPECT_EQ(energy.consumption, XMLReadAttrFloat(e, "consumption", -1)) << use.toStdString();
    EXPECT_EQ(energy.vectors.size(), XMLReadAttrInt(e, "vectors", -1)) << use.toStdString();
  }
}

TEST(PravixImport, DataModuleReplacesTheProjectOnlyAfterAGoodRead) {
  ShellTestFolders folders;
  ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
  TdmTharmel dm;
  QStringList asked;
  dm.setDialogHandler([&](const QString& text, TMsgDlgType, TMsgDlgButtons) {
    asked << text;
    return int(mbNo);
  });
  dm.setMessageHandler([](const QString&, const QString&) {});
  TOrmaProject* current = dm.NewProject({});
  current->AddItem(true)->setName("kept");

  const QString damaged = folders.program + "damaged.pvx";
  ShellTestFolders::write(damaged, "<project><elements><element typ=\"0\" name=\"Mur\"");
  for (const QString& file : {damaged, folders.program + "missing.pvx"}) {
    try {
      dm.ImportPravixProject(file);
      ADD_FAILURE() << "imported " << file.toStdString();
    } catch (const EFileError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(file)) << e.what();
    }
    EXPECT_EQ(dm.project(), current);
    EXPECT_EQ(current->ItemsCount(), 1);
    EXPECT_TRUE(current->GetModified());
    EXPECT_TRUE(asked.isEmpty());
  }

  // A good export asks about the modified project first (No: not saved), then becomes the project.
  ASSERT_TRUE(dm.ImportPravixProject(samplePvx()));
  EXPECT_EQ(asked.size(), 1);
  ASSERT_NE(dm.project(), nullptr);
  EXPECT_EQ(dm.project()->ItemsCount(), 3);
  EXPECT_EQ(dm.project()->WindowsCount(), 1);
  EXPECT_TRUE(dm.CurrentFileName().isEmpty());
  EXPECT_FALSE(dm.project()->GetModified());
}
