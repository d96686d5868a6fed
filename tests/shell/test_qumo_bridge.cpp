// The bridge to the optimal-insulation tool with stand-in libraries that speak its interface: a missing
// library is reported as unavailable and shows nothing, a library without "ShowQUMO" is named, and an
// element's description, the language, the default tool options and the project's LCA options reach the
// tool as given.

#include <gtest/gtest.h>

#include <QFile>
#include <QLibrary>

#include <string>

#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uQumoBridge.h"
#include "uTranslater.h"
#include "udmTharmel.h"

namespace {

// What the stand-in keeps of its last calls (its own layout).
struct TQumoTestLast {
  int initCalls = 0, showCalls = 0;
  std::u16string folder, text, meteoId, canton, indStr;
  std::int32_t lang = -1, norm = -1;
  TQUMOoptions options{};
  TQUMOCalcOptions calcOptions{};
};

struct QumoBridge : ::testing::Test {
  ShellTestFolders folders;
  std::unique_ptr<TdmTharmel> dm;
  QStringList messages;
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
    dm = std::make_unique<TdmTharmel>();
    dm->setMessageHandler([this](const QString&, const QString& text) { messages << text; });
  }
  QString libraryFile() const { return folders.program + QLatin1String(QumoLibraryName) + ".so"; }
};

std::u16string u16(const QString& s) {
  return s.toStdU16String();
}

}  // namespace

TEST_F(QumoBridge, MissingLibraryOrEntryPoint) {
  EXPECT_FALSE(dm->QumoUnavailableReason().isEmpty());
  EXPECT_FALSE(dm->ShowQUMO("<element/>"));
  EXPECT_TRUE(messages.isEmpty());

  ASSERT_TRUE(QFile::copy(QUMO_TEST_LIB_NOSHOW, libraryFile()));
  EXPECT_TRUE(dm->QumoUnavailableReason().isEmpty());
  EXPECT_FALSE(dm->ShowQUMO("<element/>"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Error while loading function \"ShowQUMO\": "))
      << messages[0].toStdString();
}

TEST_F(QumoBridge, ElementAndOptionsReachTheTool) {
  ASSERT_TRUE(QFile::copy(QUMO_TEST_LIB, libraryFile()));
  // Held here as well, so that what the tool kept survives the bridge's unloading.
  QLibrary probe(libraryFile());
  ASSERT_TRUE(probe.load()) << probe.errorString().toStdString();
  // Called as the stand-in defines it (a function giving an untyped pointer), then read in its layout.
  const auto* last =
      static_cast<const TQumoTestLast*>(reinterpret_cast<const void* (*)()>(probe.resolve("QumoTestLast"))());

  TOrmaProject* p = dm->NewProject({});
  ASSERT_NE(p, nullptr);
  p->setLCACalcNorm(cnSNBS);
  p->LCACalcOpts().indStr = "GWP;NRE";
  // A renovation whose sanitary and electrical systems are renewed.
  p->LCACalcOpts().quickParams.renovTechnical.renovSanitary = true;
  p->LCACalcOpts().quickParams.renovTechnical.renovElectrical = true;
  TOrmaItem* item = p->AddItem(false);
  item->setName("Mur « nord »");
  item->setArea(12.5);
  const QString description =
      item->QUMOstring().isEmpty() ? QStringLiteral("<element name=\"Mur « nord »\"/>") : item->QUMOstring();
  messages.clear();  // the project's LCA connection may have spoken
  ASSERT_TRUE(dm->ShowQUMO(description));

  EXPECT_EQ(last->initCalls, 1);
  EXPECT_EQ(last->showCalls, 1);
  EXPECT_EQ(last->folder, u16(folders.program));
  EXPECT_EQ(last->lang, dm->dico()->ActiveLang());
  EXPECT_EQ(last->text, u16(description));
  EXPECT_EQ(last->norm, int(dm->LCAGetCalcNorm()));
  TLCACalcOptions lca;
  dm->LCAGetCalcOptions(lca);
  EXPECT_EQ(last->calcOptions.calcVersion, lca.calcVersion);
  EXPECT_EQ(last->calcOptions.dataVersion, lca.dataVersion);
  EXPECT_EQ(last->calcOptions.year, lca.year);
  EXPECT_EQ(last->indStr, u16(lca.indStr));
  const auto& renewed = last->calcOptions.quickParams.renovTechnical;
  EXPECT_TRUE(renewed.renovSanitary && renewed.renovElectrical);
  EXPECT_FALSE(renewed.renovHeatProd || renewed.renovHeatDist || renewed.renovHeatDiff ||
               renewed.renovVentilEvac || renewed.renovVentilStd || renewed.renovVentilCanadian);
  // The fixed tool options, whatever the project.
  const TQUMOoptions& o = last->options;
  EXPECT_EQ(last->meteoId, u"304");
  EXPECT_EQ(last->canton, u"VD");
  EXPECT_EQ(o.calcNorm, 2);
  EXPECT_EQ(o.kappa, 0.9);
  EXPECT_EQ(o.enID, 1);
  EXPECT_EQ(o.ls, 30);
  EXPECT_EQ(o.maxThickness, 60);
  EXPECT_EQ(o.financial.energyKwhPrice, 0.1);
  EXPECT_EQ(o.financial.energySysCost, 71262.0);
  EXPECT_EQ(o.financial.energyLoanRate, 0.0325);
  EXPECT_TRUE(o.financial.energyIsLoan && o.financial.matDefaultPrices && o.financial.matIsLoan);
  EXPECT_EQ(o.financial.matPrices, nullptr);
  EXPECT_EQ(o.financial.sre, 1360.0);
  EXPECT_EQ(o.financial.factForm, 1.17);
  EXPECT_EQ(o.financial.zoneCateg, 1);
  EXPECT_TRUE(messages.isEmpty());
}

TEST(QumoText, LengthPrefixedUtf16) {
  const TQumoText empty(""), text("Zürich");
  EXPECT_EQ(empty.ptr(), nullptr);
  ASSERT_NE(text.ptr(), nullptr);
  std::int32_t n = 0;
  std::memcpy(&n, text.ptr() - 2, sizeof(n));
  EXPECT_EQ(n, 6);
  EXPECT_EQ(std::u16string(text.ptr()), u"Zürich");
}
