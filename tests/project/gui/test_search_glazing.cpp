// The glazing search dialog driven as a user would: kind boxes, supplier list and name filter narrow the
// grid; OK takes the current row, Cancel nothing; a kind mask fixes the boxes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

#include "uGlazing.h"
#include "uMemTable.h"
#include "ufmSearchGlazing.h"

namespace {

// Supplies each test with a small glazing list built in memory, on which the dialog is opened. The
// filter and sort tests operate the widgets of a dialog object and read the rows back through
// shownNames, while the OK and Cancel test calls the blocking Search and has a timer press the
// button from inside it. The list owns the glazings; tests keep plain pointers to compare with the
// choice. Catalogue is declared before the dialog so that the list outlives it.
struct Catalogue {
  TGlazingList list{QString(), QString(), nullptr};
  TGlazing* add(const char* name, int kind, const char* supplier) {
    auto g = std::make_unique<TGlazing>(&list);
    g->FUqName = TGlazing::GetNewUqName();
    g->FDisplayList[0] = QString::fromUtf8(name);
    g->FData.Type_GLZ = kind;
    g->FSupplier = QString::fromUtf8(supplier);
    // Taken before the move, after which g is empty; the pointer stays usable while the list holds
    // the entry.
    TGlazing* raw = g.get();
    list.Add(std::move(g));
    return raw;
  }
};

// Reads the table behind the grid in its current order, so one comparison covers both filtering
// and sorting.
QStringList shownNames(const TfmSearchGlazing& dlg) {
  QStringList names;
  TMemTable* t = dlg.table();
  for (int r = 0; r < t->recordCount(); ++r)
    names << t->valueAt(r, t->fieldIndex(QStringLiteral("Name"))).toString();
  return names;
}

}  // namespace

TEST(SearchGlazingDialog, FiltersNarrowTheGrid) {
  Catalogue c;
  c.add("Triple clair", kGlzKindGlazing, "Verrerie Sud");
  // The apostrophes in this name and supplier check that both filters take such a character
  // literally.
  c.add("Double l'ancien", kGlzKindGlazing, "O'Brien Glas");
  c.add("Capillaire TWD", kGlzKindTransparentInsulation, "");
  c.add("Capteur plan", kGlzKindCollector, "O'Brien Glas");
  TfmSearchGlazing dlg(&c.list, nullptr, 0);
  // Sorted by name, every kind.
  EXPECT_EQ(shownNames(dlg),
            (QStringList{"Capillaire TWD", "Capteur plan", "Double l'ancien", "Triple clair"}));
  for (QCheckBox* k : {dlg.ck__GlazingsTGLZ1, dlg.ck__GlazingsTGLZ2, dlg.ck__GlazingsTGLZ4}) {
    EXPECT_TRUE(k->isChecked());
    EXPECT_TRUE(k->isEnabled());
  }
  // Supplier list: all, the entries without supplier, then the suppliers sorted.
  ASSERT_EQ(dlg.cbFilter->count(), 4);
  EXPECT_EQ(dlg.cbFilter->itemText(0), QStringLiteral("Tous les fournisseurs"));
  EXPECT_EQ(dlg.cbFilter->itemText(1), QStringLiteral("Fournisseur inconnu"));
  EXPECT_EQ(dlg.cbFilter->itemText(2), QStringLiteral("O'Brien Glas"));
  EXPECT_EQ(dlg.cbFilter->itemText(3), QStringLiteral("Verrerie Sud"));

  // Box states, index in the supplier list, text typed into the name filter and the rows expected.
  // "CAP" finds both "Cap..." entries, so case is ignored; "l'anc" matches inside a name. In the
  // last case supplier 3 leaves only "Triple clair", which does not contain "cap".
  const struct {
    bool k1, k2, k4;
    int supplier;
    const char* name;
    QStringList shown;
  } cases[] = {
      {false, true, true, 0, "", {"Capillaire TWD", "Capteur plan"}},
      {true, false, false, 0, "", {"Double l'ancien", "Triple clair"}},
      {false, false, false, 0, "", {}},
      {true, true, true, 1, "", {"Capillaire TWD"}},
      {true, true, true, 2, "", {"Capteur plan", "Double l'ancien"}},
      {true, false, false, 2, "", {"Double l'ancien"}},
      {true, true, true, 0, "CAP", {"Capillaire TWD", "Capteur plan"}},
      {true, true, true, 0, "l'anc", {"Double l'ancien"}},
      {true, true, true, 3, "cap", {}},
  };
  // One dialog serves all cases, so each sets every filter anew and inherits nothing from the one
  // before.
  for (const auto& k : cases) {
    dlg.ck__GlazingsTGLZ1->setChecked(k.k1);
    dlg.ck__GlazingsTGLZ2->setChecked(k.k2);
    dlg.ck__GlazingsTGLZ4->setChecked(k.k4);
    dlg.cbFilter->setCurrentIndex(k.supplier);
    // Typed keys are added to the text already there, so the field is emptied first.
    dlg.edFilter->clear();
    QTest::keyClicks(dlg.edFilter, QString::fromUtf8(k.name));
    EXPECT_EQ(shownNames(dlg), k.shown) << k.name << " supplier " << k.supplier;
  }
}

TEST(SearchGlazingDialog, MaskFixesTheKindsAndPreselectionIsCurrent) {
  Catalogue c;
  TGlazing* glazing = c.add("Double", kGlzKindGlazing, "Nord");
  TGlazing* collectorA = c.add("Capteur A", kGlzKindCollector, "Nord");
  // Carries two kind bits; sharing one with the mask is enough to be listed.
  TGlazing* collectorB = c.add("Capteur B", kGlzKindCollector | kGlzKindGlazing, "Sud");
  {
    TfmSearchGlazing dlg(&c.list, collectorB, kGlzKindCollector);
    EXPECT_EQ(shownNames(dlg), (QStringList{"Capteur A", "Capteur B"}));
    EXPECT_FALSE(dlg.ck__GlazingsTGLZ1->isChecked());
    EXPECT_TRUE(dlg.ck__GlazingsTGLZ4->isChecked());
    EXPECT_FALSE(dlg.ck__GlazingsTGLZ4->isEnabled());
    EXPECT_EQ(dlg.currentGlazing(), collectorB);
    // No supplier missing: the second entry is the first supplier and filters on it.
    EXPECT_EQ(dlg.cbFilter->count(), 3);
    // Entry 1 is "Nord", which among the collectors supplies only "Capteur A".
    dlg.cbFilter->setCurrentIndex(1);
    EXPECT_EQ(shownNames(dlg), QStringList{"Capteur A"});
    dlg.cbFilter->setCurrentIndex(0);
    // A double click on a row chooses it.
    const QModelIndex first = dlg.grInfo->model()->index(0, 0);
    // Emitting the signal by hand does not move the current row as a real double click would, so
    // it is set first.
    dlg.grInfo->setCurrentIndex(first);
    emit dlg.grInfo->doubleClicked(first);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Glazing(), collectorA);
  }
  {
    // A preselected glazing the mask leaves out: the first row stays current.
    TfmSearchGlazing dlg(&c.list, glazing, kGlzKindCollector);
    EXPECT_EQ(dlg.currentGlazing(), collectorA);
  }
}

TEST(SearchGlazingDialog, OkChoosesCancelDoesNot) {
  Catalogue c;
  c.add("Alpha", kGlzKindGlazing, "");
  TGlazing* beta = c.add("Beta", kGlzKindGlazing, "");
  // Search does not return until the dialog closes, so the click is queued before the call and
  // runs in the dialog's own event loop. The button name is captured by value because this call
  // has ended by then.
  auto clickLater = [](const char* button) {
    QTimer::singleShot(0, [button] {
      auto* dlg = qobject_cast<TfmSearchGlazing*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      // Leaves "Beta" as the only row, so OK returns it even without a preselection; unfiltered,
      // "Alpha" would come first.
      dlg->edFilter->setText(QStringLiteral("bet"));
      dlg->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
  };
  clickLater("bb__Cancel");
  // Cancel must give null although a glazing was preselected.
  EXPECT_EQ(TfmSearchGlazing::Search(&c.list, beta, 0), nullptr);
  clickLater("bb__Ok");
  EXPECT_EQ(TfmSearchGlazing::Search(&c.list, nullptr, 0), beta);
}

// A click on a column title sorts by it, a second click turns the order round; Ctrl+click adds a column as a
// further key, so rows equal in the first column follow the second.
TEST(SearchGlazingDialog, ColumnTitlesSortByOneOrSeveralColumns) {
  Catalogue c;
  const struct {
    const char* name;
    double u;
  } entries[] = {{"Beta", 1.1}, {"Gamma", 1.1}, {"Alpha", 0.7}, {"delta", 0.7}};
  // Two pairs share a U value, so the second sort key has ties to settle. The lower-case "delta"
  // shows that sorting ignores case: it comes before "Gamma".
  for (const auto& e : entries) c.add(e.name, kGlzKindGlazing, "")->FData.Kie = e.u;
  TfmSearchGlazing dlg(&c.list, nullptr, 0);
  dlg.show();
  // The click positions come from the header's geometry, which needs the window to be shown and
  // laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  QHeaderView* header = dlg.grInfo->horizontalHeader();
  const auto click = [&](int column, Qt::KeyboardModifiers keys) {
    // The middle of the title, away from the section edges where a drag would resize the column.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, keys, at);
  };
  constexpr int kName = 0, kU = 1;
  // The steps build on each other and must stay in this order. The first expects no row order
  // because ties in U are still open. In the third, a plain click on U, already the first key,
  // keeps both keys and reverses the whole list; in the fourth, Name is not the first key and so
  // replaces them. The last adds U with Shift, which changes nothing as no two names are equal.
  const struct {
    int column;
    Qt::KeyboardModifiers keys;
    QStringList fields;
    Qt::SortOrder order;
    QStringList shown;
  } steps[] = {
      {kU, Qt::NoModifier, {"U"}, Qt::AscendingOrder, {}},
      {kName, Qt::ControlModifier, {"U", "Name"}, Qt::AscendingOrder, {"Alpha", "delta", "Beta", "Gamma"}},
      {kU, Qt::NoModifier, {"U", "Name"}, Qt::DescendingOrder, {"Gamma", "Beta", "delta", "Alpha"}},
      {kName, Qt::NoModifier, {"Name"}, Qt::AscendingOrder, {"Alpha", "Beta", "delta", "Gamma"}},
      {kName, Qt::NoModifier, {"Name"}, Qt::DescendingOrder, {"Gamma", "delta", "Beta", "Alpha"}},
      {kU, Qt::ShiftModifier, {"Name", "U"}, Qt::DescendingOrder, {"Gamma", "delta", "Beta", "Alpha"}},
  };
  // The first step relies on this start: U is not yet a key, so its click sorts upwards.
  EXPECT_EQ(dlg.sortFields(), QStringList{"Name"});
  for (const auto& s : steps) {
    SCOPED_TRACE(s.fields.join(u';').toStdString());
    click(s.column, s.keys);
    EXPECT_EQ(dlg.sortFields(), s.fields);
    EXPECT_EQ(dlg.sortOrder(), s.order);
    // The arrow belongs to the first key, not to the title clicked last: after Ctrl+click on Name
    // it stays on U.
    EXPECT_EQ(header->sortIndicatorSection(), s.fields.first() == "U" ? kU : kName);
    EXPECT_EQ(header->sortIndicatorOrder(), s.order);
    if (!s.shown.isEmpty()) {
      EXPECT_EQ(shownNames(dlg), s.shown);
    }
  }
}
