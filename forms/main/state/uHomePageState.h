#pragma once

// The project's home page without its widgets: the summary of the LCA norm's rules as HTML, and the lists of
// thresholds, calculation versions and data versions the norm allows, with the project's choice in each.
//
// A project whose stored threshold, calculation version or data version the norm does not allow takes the
// first threshold, the last calculation version or the last data version of the lists. That is a change of
// the project: ApplyHomePageCorrections writes it, marks the project modified and returns the sentences
// that tell the user (the window shows them in its status bar), so it is saved and noticed, never done
// silently while the pages are filled.

#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <vector>

#include "uLCATypes.h"
#include "uOrmaElem.h"
#include "uTranslater.h"

class TOrmaProject;

using TLCAThresholdSet = std::bitset<LCAThresholdCount>;
// The thresholds (target-value sets) a project of the norm may choose.
TLCAThresholdSet NormThresholds(TLCANorm norm);

// Display names of the choices (empty outside their ranges).
QString ThresholdName(int threshold);
QString CalcVersionName(int calcVersion);
QString DataVersionName(int dataVersion);
// The norm's LCA data sets joined by ", " ("KBOB", "ÖkobauDat", "Materialdatenbank für LENOZ").
QString NormDataSetNames(TLCANorm norm);
// The norm's indicator list ("NRE, GWP").
QString NormIndicatorsText(TLCANorm norm);

struct TChoiceEntry {
  QString text;
  int value = 0;
};

// The three lists of the home page and the entry chosen in each (-1: list empty).
struct THomePageLists {
  std::vector<TChoiceEntry> thresholds, calcVersions, dataVersions;  // data versions sorted by text
  int threshold = 0, calcVersion = 0, dataVersion = 0;               // the project's values after correction
  bool thresholdCorrected = false, calcVersionCorrected = false, dataVersionCorrected = false;
  int thresholdIndex = -1, calcVersionIndex = -1, dataVersionIndex = -1;
};

// The lists for a project of the norm with the stored threshold and calculation version and the effective
// data version (the one its LCA connects with; LCAGetDataVersion). Calculation and data versions are listed
// in LCA mode only. A calculation version the norm does not allow is corrected to the one the project
// computes with instead (ResolvedLCACalcVersion); a norm without calculation versions keeps the stored one.
THomePageLists HomePageLists(TLCANorm norm, bool isLCA, int threshold, int calcVersion, int dataVersion);
// The lists for the project's own values (its effective data version is given by the caller).
THomePageLists HomePageListsOf(const TOrmaProject& project, int effectiveDataVersion);

// One sentence per value of the threshold, calculation and data versions given that the lists correct
// ("<what> not allowed by the norm: <old> replaced by <new>", translated); nothing when none changes.
QStringList HomePageCorrectionTexts(int threshold, int calcVersion, int dataVersion,
                                    const THomePageLists& lists, const TTranslateProc& translate);
// Writes the corrected values into the project's LCA options; when one changed, marks the project modified
// and returns the sentences of the changes (HomePageCorrectionTexts), else nothing.
QStringList ApplyHomePageCorrections(TOrmaProject& project, const THomePageLists& lists,
                                     const TTranslateProc& translate);

// One row of the summary table: the label key translated with itself as default, the value translated the
// same way when asked; two cells with the page's padding.
QString HomePageRow(const QString& labelKey, const QString& value, bool translateValue,
                    const TTranslateProc& translate);
// The home page: the mode's description; in LCA mode a rule, the norm's name as a blue level-3 heading and
// the table of its rules. Every text that comes from data is HTML-escaped.
QString HomePageHtml(int mode, bool isLCA, TLCANorm norm, const QString& normName,
                     const TTranslateProc& translate);
// The key of the mode's description ("OrmaModeDescElemsPHB", "OrmaModeDescECO", "OrmaModeDescPHBECO").
QString ModeDescriptionKey(int mode);

// ---- Status tiles
// What the home page's status tiles show: whether each part of the project is there and complete.
struct THomeStatusInput {
  bool isLCA = false;
  bool isLCATechnical = false;    // the technical installations count in the project's LCA
  bool isLCAEnergy = false;       // the operating energy counts in the project's LCA
  bool wholeBuilding = false;     // content: the whole building
  bool prepWorksCounted = false;  // the norm counts the excavation and preparatory works
  TOrmaStatus envelope = staNOT, internal = staNOT, unheated = staNOT;
  std::array<TOrmaStatus, 7> technical{staNOT, staNOT, staNOT, staNOT,
                                       staNOT, staNOT, staNOT};  // by TOrmaTecType
  TOrmaStatus energy = staNOT, excavation = staNOT;
};
// The input for a project (the data module answers whether technical installations and energy count).
THomeStatusInput HomeStatusInputOf(TOrmaProject& project, bool isLCATechnical, bool isLCAEnergy);

// One tile: its button (the shortcut), its panel, its add button (empty: none); shown or not, its status.
struct THomeTile {
  QString button, panel, addButton;
  bool visible = false;
  TOrmaStatus status = staNOT;
};
// The tiles in page order: thermal envelope, internal elements, elements in unheated zones, the seven
// technical parts, energy consumed, excavation.
std::vector<THomeTile> HomeStatusTiles(const THomeStatusInput& in);
// A tile's panel colour (RGB): light green complete, coral incomplete, silver absent.
quint32 HomeTileColor(TOrmaStatus status);
// Button and panel are enabled unless the part is absent; the add button shows for a shown, absent part.
inline bool HomeTileEnabled(const THomeTile& t) {
  return t.status != staNOT;
}
inline bool HomeTileAddVisible(const THomeTile& t) {
  return t.visible && t.status == staNOT && !t.addButton.isEmpty();
}
