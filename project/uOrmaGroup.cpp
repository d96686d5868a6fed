/*
 * Manages a named set of calculation options that construction elements can select, and writes and
 * reads it together with those elements. The elements themselves stay in the list of the project:
 * a group finds its own by comparing their selected group with itself, and on reading adds new
 * ones to the project and then selects itself in them. The stored options are not the ones to
 * calculate with, since calcoptions() first lays the climate, norm and altitude values of the
 * project over them. A later change in the project thus reaches the group without being copied
 * into it.
 */
#include "uOrmaGroup.h"

#include <QTextStream>

#include "uHelpers.h"
#include "uOrmaCalcOptions.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uProjectServices.h"

namespace {

// Flags every situation carries: the envelope type is hidden, norm and climate are the project's, both
// sides may be overridden.
void addSituationFlags(TOrmacalcOptOpts& flags) {
  flags.include(ormaOOpt_hideEnvType)
      .include(ormaOOpt_lockNorm)
      .include(ormaOOpt_lockMeteo)
      .include(ormaOOpt_InternalOverridable)
      .include(ormaOOpt_ExternalOverridable)
      .exclude(ormaOOpt_hideEnvAgainst);
}

}  // namespace

// Clear() empties the name, so the default name has to be set after it.
TOrmaGroup::TOrmaGroup(TOrmaElem* aParent) : TOrmaElem(aParent) {
  Clear();
  FName = ProjectText(QStringLiteral("NewGroup"), QStringLiteral("Nouvelle situation"));
}

TOrmaGroup::~TOrmaGroup() = default;

// The options are taken merged, so the copy's own options hold the project's values of this
// moment. No element is moved: those of the source keep pointing to the source.
std::unique_ptr<TOrmaGroup> TOrmaGroup::CreateCopyOf(const TOrmaGroup* src) {
  if (!src) return std::make_unique<TOrmaGroup>(nullptr);
  auto grp = std::make_unique<TOrmaGroup>(src->Parent());
  grp->FName = src->FName;
  grp->FcalcOptions = src->calcoptions();
  return grp;
}

void TOrmaGroup::Clear() {
  const TOrmaProject* project = Project();
  FcalcOptions = project ? project->calcoptions() : ProjectServices()->DefaultORMAopts();
  addSituationFlags(FcalcOptions.options);
  // The project's options are copied with their flags, so the marks for overridden sides are
  // removed here; a new situation starts with neither side overridden.
  FcalcOptions.options.exclude(ormaOOpt_InternalOverriden).exclude(ormaOOpt_ExternalOverriden);
  FModified = false;
  FName.clear();
}

bool TOrmaGroup::IsReadyForCalculus(QString& err) {
  err.clear();
  return true;
}

// Works on a copy, so FcalcOptions keeps its own values. Without a project the own options are
// returned unchanged, and the situation flags are not added again.
TOrmaCalcOptions TOrmaGroup::calcoptions() const {
  TOrmaCalcOptions opts = FcalcOptions;
  if (const TOrmaProject* project = Project()) {
    const TOrmaCalcOptions& p = project->calcoptions();
    opts.NormForCalc = p.NormForCalc;
    opts.NormVersion = p.NormVersion;
    opts.meteo = p.meteo;
    opts.StationAltitude = p.StationAltitude;
    opts.Humref = p.Humref;
    opts.BldAltitude = p.BldAltitude;
    opts.DefaultAltitude = p.DefaultAltitude;
    opts.CorrectMeteoWithAlt = p.CorrectMeteoWithAlt;
    opts.EnableCondensationCalc = p.EnableCondensationCalc;
    opts.TeMetoMth = p.TeMetoMth;
    addSituationFlags(opts.options);
  }
  return opts;
}

void TOrmaGroup::SaveHeadToProjectFile(QTextStream& file, const QString& indent) {
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  file << indent << "BEGIN " << OrmaGroupBlock << ProjectFileLineEndText;
  WriteProjectKey(file, QStringLiteral("name"), FName, in);
  file << FcalcOptionsText.text(FcalcOptions, in);
}

void TOrmaGroup::SaveToProjectFile(QTextStream& file, const QString& indent) {
  SaveHeadToProjectFile(file, indent);
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  if (TOrmaProject* project = Project())
    for (int i = 0; i < project->ItemsCount(); ++i) {
      TOrmaItem* item = project->Items(i);
      // The comparison is by address: elements of another group, or without one, are left out of
      // this block.
      if (item->SelectedGroup() == this) item->SaveToProjectFile(file, in);
    }
  file << indent << "END" << ProjectFileLineEndText;
}

// Keys are collected until the first nested block or the end, then applied once. Nested blocks are
// options, elements or unknown ones, which are skipped whole so that their lines are not taken for
// keys of the group.
void TOrmaGroup::ReadFromProjectFile(TProjectFileReader& file) {
  const int openedAt = file.lineNo();
  TProjectKeyList keys;
  bool keysApplied = false;
  const auto applyKeys = [&] {
    if (keysApplied) return;
    keysApplied = true;
    FName = keys.text(QStringLiteral("name"));
  };
  while (!file.atEnd()) {
    const QString line = file.readLine();
    QString nested;
    if (IsProjectBlockEnd(line)) {
      applyKeys();
      FModified = false;
      return;
    }
    if (!IsProjectBlockBegin(line, &nested)) {
      // Key lines that follow a nested block are ignored, as the keys have been applied by then.
      if (!keysApplied) keys.addLine(line, file.lineNo());
      continue;
    }
    applyKeys();
    if (nested.compare(QLatin1String(OrmaCalcOptionsSection), Qt::CaseInsensitive) == 0) {
      TOrmaCalcOptions opts = ReadProjectCalcOptionsBlock(file, nested);
      // The flags read from the file are replaced by these three; calcoptions() includes the
      // overridable ones when there is a project.
      opts.options = TOrmacalcOptOpts{ormaOOpt_hideEnvType, ormaOOpt_lockNorm, ormaOOpt_lockMeteo};
      FcalcOptions = opts;
    } else if (nested.compare(QLatin1String(OrmaItemBlock), Qt::CaseInsensitive) == 0 && Project()) {
      TOrmaItem* item = Project()->AddItem(false);
      item->ReadFromProjectFile(file);
      // Makes the nesting in the file the record of membership: the element's own keys hold no
      // group.
      item->setSelectedGroup(this);
    } else {
      SkipProjectBlock(file, nested);
    }
  }
  // The text ended without an END line. This is reported with the line where the block began, and
  // what was read stays in the group.
  file.unclosedBlock(QString::fromLatin1(OrmaGroupBlock), openedAt);
  applyKeys();
  FModified = false;
}
