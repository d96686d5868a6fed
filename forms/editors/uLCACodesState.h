#pragma once

// Rules of the LCA codes dialog without widgets: a material carries one code per data version of the LCA
// reference data. A code is the GUID text of a reference entry (the version is linked to it), "-" (the
// version is explicitly not linked) or empty (the version is identical to the nearest older version of
// the same database; for the oldest version of a database, no link).
//
//   TLCAIdenticalFlags identical = IdenticalFlagsOf(codes);     // the rows' "same as previous" boxes
//   TLCALinkState s = VersionLinkState(codes, identical, dv, existsInVersion, resolved);
//   CodesOnConfirm(codes, identical);                           // OK of the dialog

#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "uLCATypes.h"
#include "uMatDBLCA.h"  // SameLCACode

// Per data version: whether its row's "same as previous version" box is checked.
using TLCAIdenticalFlags = std::array<bool, LCADataVersionCount>;

// The versions of a database, newest first.
std::vector<TLCADataVersion> DatabaseVersionsNewestFirst(TLCADataBase db);
// Whether an older version of the same database exists.
bool HasPreviousVersionInDatabase(TLCADataVersion dv);
// A code that links: a GUID text that parses and is not the null GUID.
bool IsLinkingCode(const QString& code);
// The boxes as a dialog opens: checked where an older version exists and the code is empty.
TLCAIdenticalFlags IdenticalFlagsOf(const TLCADataVersionLCACode& codes);
// Walking down from dv, the first other version of dv's database with a code of its own that links and
// whose box is not checked; -1 when none.
int FindPreviousLinkedVersion(const TLCADataVersionLCACode& codes, const TLCAIdenticalFlags& identical,
                              TLCADataVersion dv);

enum class TLCALinkState {
  NoLink,      // "Aucun lien!"
  NoPrevious,  // "Lien précédent non défini!"
  Linked,      // the entry's name
  NotExists    // "Matériau n'existant plus!"
};
// What a version's row says. resolved receives the code the version resolves to (its own, or an older
// version's for an identical row); existsInVersion answers whether that code names an entry of dv.
TLCALinkState VersionLinkState(const TLCADataVersionLCACode& codes, const TLCAIdenticalFlags& identical,
                               TLCADataVersion dv, const std::function<bool(const QString&)>& existsInVersion,
                               QString& resolved);
// OK of the dialog: the code of a checked identical row becomes empty, and an unchecked row with an empty
// code becomes "-"; the oldest version of a database (no box) keeps its code.
void CodesOnConfirm(TLCADataVersionLCACode& codes, const TLCAIdenticalFlags& identical);
