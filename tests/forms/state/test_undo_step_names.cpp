// The names of the Undo and Redo steps, made from the captions the window shows.
#include <gtest/gtest.h>

#include "uUndoStepNames.h"

// Checks how a window caption becomes the text of an Undo or Redo entry. UndoStepWhat first turns
// a caption into a part of a sentence; UndoStepName joins that part to an element's name, and
// UndoEntryCaption sets the result into the menu entry. The two tests share no state, and the
// second starts from parts already lowered.
TEST(UndoStepNames, CaptionsBecomePartsOfASentence) {
  struct Case {
    const char* caption;
    // True keeps the first letter, as the German noun Fläche needs; with false it is lowered, yet
    // "LCA options" must keep its capitals.
    bool keepCapital;
    const char* expected;
  };
  const Case cases[] = {
      {"Surface", false, "surface"},
      {"Fläche", true, "Fläche"},
      {"&Supprimer l'élément", false, "supprimer l'élément"},
      {"Ajouter un élément...", false, "ajouter un élément"},
      {"Norme :", false, "norme"},
      {"Durée de vie:  ", false, "durée de vie"},
      {"LCA options", false, "LCA options"},
      {"Save && close", false, "save & close"},
      {"", false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UndoStepWhat(QString::fromUtf8(c.caption), c.keepCapital), QString::fromUtf8(c.expected))
        << c.caption;
}

TEST(UndoStepNames, StepAndEntryCaptionsInEachLanguage) {
  struct Case {
    const char* of;
    const char* entry;
    const char* what;
    const char* expected;
  };
  const Case cases[] = {
      {"%1 de « %2 »", "Annuler : %1", "surface", "Annuler : surface de « Mur extérieur »"},
      {"%1 von „%2“", "Rückgängig: %1", "Fläche", "Rückgängig: Fläche von „Mur extérieur“"},
      {"%1 of “%2”", "Undo: %1", "area", "Undo: area of “Mur extérieur”"},
      {"%1 di «%2»", "Annulla: %1", "superficie", "Annulla: superficie di «Mur extérieur»"},
  };
  for (const Case& c : cases) {
    // For English, "area" and "%1 of “%2”" give "area of “Mur extérieur”", which then fills "Undo:
    // %1".
    const QString name =
        UndoStepName(QString::fromUtf8(c.what), QStringLiteral("Mur extérieur"), QString::fromUtf8(c.of));
    EXPECT_EQ(UndoEntryCaption(QStringLiteral("bare"), QString::fromUtf8(c.entry), name),
              QString::fromUtf8(c.expected));
  }
  // A change of the project itself names no element; without step the entry keeps its bare caption.
  EXPECT_EQ(UndoStepName("norme", QString(), "%1 de « %2 »"), "norme");
  EXPECT_EQ(UndoEntryCaption("&Annuler", "Annuler : %1", QString()), "&Annuler");
}
