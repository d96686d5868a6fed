#pragma once

// What every report of the program uses: the page-header variables of the program, its owner and the
// project file, and the composite report, which puts the pages of several reports one after the other into
// one preview.
//
//   TPreparedReport composite;
//   AddFastReportVariables(&rpt, AllCommonReportVariables);
//   AddToCompositeReport(composite, rpt, true);    // the report's pages only
//   AddToCompositeReport(composite, other, false); // the other report's pages after them
//
// Variables are handed to the report as values, never as expressions: a text prints exactly as it is, also
// with apostrophes or brackets in an owner's or a file's name.

#include "uBaseDatatypes.h"
#include "uReportEngine.h"

enum TCommonFastReportVariable : quint8 { vfrAppTitle, vfrAppOwner, vfrProjfilename, vfrGlobalJust };
using TCommonFastReportVariables = TEnumSet<TCommonFastReportVariable, quint8>;
inline constexpr TCommonFastReportVariables AllCommonReportVariables{vfrAppTitle, vfrAppOwner,
                                                                     vfrProjfilename, vfrGlobalJust};

// For each member of vars sets its variable of the report, in the language (0..3; -1 the active language
// of the program's translator): vfrAppTitle "ApplicationNameVersion" (FormatRPTApplicationTitle with the
// running program's version), vfrAppOwner "ApplicationOwner" (FormatRPTApplicationOwner with the
// installation's owner), vfrProjfilename "projectfilename" (FormatRPTProjectFilename with the current
// project's file name without folder; empty without project), vfrGlobalJust "GlobalJustification" (empty).
// Nothing without a report.
void AddFastReportVariables(TReport* aReport, TCommonFastReportVariables vars, int language = -1);

// Prepares the report and appends its pages to the composite, after the pages prepared before unless
// clearLastReport, which empties the composite first. Each report keeps its own page numbers.
void AddToCompositeReport(TPreparedReport& frComposite, TReport& aReport, bool clearLastReport);
