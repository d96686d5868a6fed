// The transport editor on the shipped LCA data: a new leg of the current material, legs of all materials
// saved to a transport file and opened again (replacing every leg), a file that does not read changes
// nothing, "&Default" then Cancel leaves the module's user transports, OK writes them back; renderings in
// German and English.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "../../meImpacts/test_dmlca_support.h"
#include "uLCAFiles.h"
#include "uMemTableCsv.h"
#include "uTranslater.h"
#include "uTranslaterWidgets.h"
#include "ufmTransportEditor.h"

namespace {

class TransportServices : public FakeTharmelServices {
 public:
  int answer = mbYes;
  QStringList shown;
  int MessageDlgEx(const QString& ident, const QString& msg, TMsgDlgType, TMsgDlgButtons, int) override {
    shown << (ident.isEmpty() ? msg : ident);
    return answer;
  }
};

struct Scene {
  TransportServices services;
  TdmLCA lca;
  TdmLCA* previous = nullptr;
  Scene() {
    services.programFolder = testsupport::programDir() + "/";
    services.SetConfString(CipherKeySetting(TCipherKey::LCAData), dmlcatest::shippedKeySetting(),
                           kCipherKeySection);
    previous = SetDmLCA(&lca);
    lca.Init(dmlcatest::lcaPath(), dmlcatest::predimPath());
    EXPECT_TRUE(
        lca.Connect(dmlcatest::lcaPath(), cnMinergieEco, dmlcatest::optionsFor(datKBOB2022v7), QString(), 0));
  }
  ~Scene() { SetDmLCA(previous); }
};

// The number of the module's user transport legs.
int userLegs(TdmLCA& lca) {
  TMemTable t;
  DefineLCATable(t, TLCATableKind::Transports);
  LoadUserTransportsFromXML(lca.SaveUserTransportsToStr(), t);
  return t.totalRecordCount();
}

}  // namespace

TEST(TransportEditor, LegsSavedOpenedRestoredAndWrittenBack) {
  Scene s;
  ASSERT_TRUE(s.lca.LoadUserTransportsFromStr(
      "<userTransports><transport id_mat=\"{OTHER}\" id_vehicle=\"{V}\" no=\"1\" distance=\"5\" "
      "loss=\"0\"/></userTransports>"));
  Tfm__TransportEditor dlg(nullptr, &s.lca);
  dlg.LoadTransports();
  ASSERT_GT(dlg.cbCategs->count(), 0);
  ASSERT_GT(dlg.gdMaterials->count(), 0);
  const QString mat = dlg.currentMaterial();
  ASSERT_FALSE(mat.isEmpty());
  EXPECT_TRUE(dlg.saved());
  EXPECT_EQ(dlg.transports().recordCount(), 0);  // no leg of this material yet

  dlg.NewLeg();
  dlg.NewLeg();
  EXPECT_FALSE(dlg.saved());
  ASSERT_EQ(dlg.transports().recordCount(), 2);
  EXPECT_EQ(dlg.transports().value("id_mat").toString(), mat);
  EXPECT_EQ(dlg.transports().value("Distance").toInt(), 30);
  EXPECT_EQ(dlg.transports().value("Loss").toInt(), 1);
  // A negative distance or loss typed in the grid, like a text that is no number, is refused with the reason.
  const auto* grid = dlg.findChild<QTableView*>("gdTransports");
  ASSERT_NE(grid, nullptr);
  for (int column : {1, 2})
    for (const char* text : {"-5", "far"})
      EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, column), text));
  EXPECT_EQ(s.services.shown.size(), 4);
  EXPECT_EQ(dlg.transports().value("Distance").toInt(), 30);
  EXPECT_EQ(dlg.transports().value("Loss").toInt(), 1);
  // The shipped reference data file their vehicles under a category of their own: they are offered.
  EXPECT_FALSE(dlg.transports().value("id_vehicle").toString().isEmpty());

  // saved: every leg of every material
  QTemporaryDir dir;
  const QString file = dir.filePath("legs.tsp");
  ASSERT_TRUE(dlg.SaveToFile(file));
  EXPECT_TRUE(dlg.saved());
  dlg.DeleteLeg();
  dlg.DeleteLeg();
  dlg.transports().setFiltered(false);
  EXPECT_EQ(dlg.transports().recordCount(), 1);
  ASSERT_TRUE(dlg.OpenFile(file));
  dlg.transports().setFiltered(false);
  EXPECT_EQ(dlg.transports().recordCount(), 3);
  dlg.transports().setFiltered(true);
  EXPECT_EQ(dlg.transports().recordCount(), 2);  // shown again for the current material

  // a file that does not read changes nothing
  QFile bad(dir.filePath("bad.tsp"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("{M};;{V};1;thirty;1;\r\n");
  bad.close();
  EXPECT_FALSE(dlg.OpenFile(bad.fileName()));
  EXPECT_TRUE(s.services.shown.last().contains("bad.tsp")) << s.services.shown.last().toStdString();
  dlg.transports().setFiltered(false);
  EXPECT_EQ(dlg.transports().recordCount(), 3);

  // "&Default" (confirmed) then Cancel (confirmed): the module's user transports stay
  s.services.answer = mbYes;
  dlg.RestoreDefaults();
  dlg.transports().setFiltered(false);
  TMemTable standard;
  DefineLCATable(standard, TLCATableKind::Transports);
  ASSERT_TRUE(LoadPlainLCATable(testsupport::programDir() + "/LCA/transports.dat", standard));
  EXPECT_EQ(dlg.transports().recordCount(), standard.totalRecordCount());
  EXPECT_GT(standard.totalRecordCount(), 0);
  s.services.answer = mbNo;
  dlg.reject();
  EXPECT_EQ(s.services.shown.last(), "msgConfirmCancelTransports");
  EXPECT_EQ(dlg.result(), 0);
  EXPECT_EQ(userLegs(s.lca), 1);

  // OK writes the copy back
  ASSERT_TRUE(dlg.OpenFile(file));
  dlg.ConfirmOk();
  EXPECT_EQ(userLegs(s.lca), 3);
}

TEST(TransportEditor, RenderedInGermanAndEnglish) {
  Scene s;
  TMemTable dico;
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + "/dico.kbm", csvDicoFormat());
  TTranslater translater(&dico, 0);
  AddWidgetTranslation(&translater);
  s.services.translater = &translater;
  for (int lang : {1, 2}) {
    translater.SetActiveLang(lang);
    Tfm__TransportEditor dlg(nullptr, &s.lca);
    dlg.LoadTransports();
    dlg.NewLeg();
    dlg.show();
    QApplication::processEvents();
    // The buttons and the legs' column titles in the chosen language, never an identifier or a field name.
    const QStringList expected =
        lang == 1 ? QStringList{"Ö&ffnen...", "&Speichern", "Fahrzeug", "Distanz", "Verlust"}
                  : QStringList{"&Open...", "&Save", "Vehicle", "Distance", "Loss"};
    EXPECT_EQ(dlg.findChild<QPushButton*>("tbOpen")->text(), expected[0]);
    EXPECT_EQ(dlg.findChild<QPushButton*>("tbSave")->text(), expected[1]);
    auto* legs = dlg.findChild<QTableView*>("gdTransports");
    ASSERT_TRUE(legs);
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(legs->model()->headerData(c, Qt::Horizontal).toString(), expected[2 + c]);
    // The categories are named in the window's language as the materials are: the shipped KBOB data name
    // them in German (their English column too), never in French whatever the LCA module's language.
    QStringList categories;
    for (int i = 0; i < dlg.cbCategs->count(); ++i) categories << dlg.cbCategs->itemText(i).trimmed();
    EXPECT_TRUE(categories.contains("Ortbeton")) << categories.join(" | ").toStdString();
    EXPECT_FALSE(categories.contains(QString::fromUtf8("Béton coulé sur place")));
    EXPECT_TRUE(dlg.grab().save(QDir::currentPath() +
                                QStringLiteral("/fm__TransportEditor-%1.png").arg(lang == 1 ? "de" : "en")));
  }
  s.services.translater = nullptr;
}
