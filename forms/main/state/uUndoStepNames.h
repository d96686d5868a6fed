#pragma once

// The names of the steps of the Edit menu's Undo and Redo, made from what a user action changed: a field's
// label or a command's caption as the window shows it, and the element it changed.

#include <QString>

// The caption of a label or command as a part of a sentence: without its mnemonic marks ('&', "&&" giving
// '&'), its trailing ellipsis, colon and blanks; its first letter made small unless keepCapital (German
// nouns) or the word is written in capitals (an abbreviation: "LCA", "SIA").
QString UndoStepWhat(const QString& caption, bool keepCapital);

// The name of a step: what (UndoStepWhat) alone without element, else the pattern ofElement ("%1 of
// “%2”") with what and the element's name.
QString UndoStepName(const QString& what, const QString& element, const QString& ofElement);

// The caption of the Undo or Redo entry: the bare caption without step, else the pattern ("Undo: %1")
// with the step's name.
QString UndoEntryCaption(const QString& bareCaption, const QString& pattern, const QString& stepName);
