/*
 * Works out what the code of each data version means, from three inputs: the code array, the box
 * flags and the set of versions that share a database. Versions are compared by their enumerator
 * number, so a higher number counts as newer, and versions of other databases are skipped. The
 * flags are derived once from the codes, VersionLinkState reads both for display, and
 * CodesOnConfirm folds the flags back into the codes.
 */
#include "uLCACodesState.h"

#include "uHelpersGuid.h"
#include "uLCAUtils.h"

namespace {

const QString kNotLinked = QStringLiteral("-");

}  // namespace

std::vector<TLCADataVersion> DatabaseVersionsNewestFirst(TLCADataBase db) {
  std::vector<TLCADataVersion> out;
  const TLCADataVersionSet ofDb = DataVersionsOfDatabase(db);
  for (int v = LCADataVersionCount - 1; v >= 0; --v)
    if (ofDb.test(size_t(v))) out.push_back(TLCADataVersion(v));
  return out;
}

bool HasPreviousVersionInDatabase(TLCADataVersion dv) {
  const TLCADataVersionSet ofDb = DataVersionsOfDatabase(GetDataVersionDatabase(dv));
  for (int v = int(dv) - 1; v >= 0; --v)
    if (ofDb.test(size_t(v))) return true;
  return false;
}

bool IsLinkingCode(const QString& code) {
  TGUID g;
  return TryStrToGUIDEx(code, g) && !g.isNull();
}

TLCAIdenticalFlags IdenticalFlagsOf(const TLCADataVersionLCACode& codes) {
  TLCAIdenticalFlags out{};
  for (int v = 0; v < LCADataVersionCount; ++v)
    out[size_t(v)] = HasPreviousVersionInDatabase(TLCADataVersion(v)) && codes[size_t(v)].isEmpty();
  return out;
}

int FindPreviousLinkedVersion(const TLCADataVersionLCACode& codes, const TLCAIdenticalFlags& identical,
                              TLCADataVersion dv) {
  const TLCADataVersionSet ofDb = DataVersionsOfDatabase(GetDataVersionDatabase(dv));
  // A "-" does not end the walk: with a GUID text, "-" and an empty code in versions 0, 1 and 2 of
  // one database, the call for 2 returns 0.
  for (int v = int(dv) - 1; v >= 0; --v)
    if (ofDb.test(size_t(v)) && !identical[size_t(v)] && IsLinkingCode(codes[size_t(v)])) return v;
  return -1;
}

TLCALinkState VersionLinkState(const TLCADataVersionLCACode& codes, const TLCAIdenticalFlags& identical,
                               TLCADataVersion dv, const std::function<bool(const QString&)>& existsInVersion,
                               QString& resolved) {
  resolved.clear();
  const QString& own = codes[dv];
  const bool same = identical[dv];
  if (!same && (own == kNotLinked || own.isEmpty())) return TLCALinkState::NoLink;
  if (same && FindPreviousLinkedVersion(codes, identical, dv) < 0) return TLCALinkState::NoPrevious;
  // An identical row resolves through the older versions as the calculation does; its own (empty) code
  // cannot stop the walk.
  TLCADataVersionLCACode walk = codes;
  if (same) walk[dv].clear();
  resolved = same ? GetLCACodeForDataVersion(walk, dv, false) : own;
  if (!same || (existsInVersion && existsInVersion(resolved))) return TLCALinkState::Linked;
  return TLCALinkState::NotExists;
}

void CodesOnConfirm(TLCADataVersionLCACode& codes, const TLCAIdenticalFlags& identical) {
  for (int v = 0; v < LCADataVersionCount; ++v) {
    const bool hasBox = HasPreviousVersionInDatabase(TLCADataVersion(v));
    QString& code = codes[size_t(v)];
    // An empty code would come back as a checked box at the next opening, so an unchecked row
    // needs "-" to stay unlinked.
    if (hasBox && identical[size_t(v)])
      code.clear();
    else if (hasBox && code.isEmpty())
      code = kNotLinked;
  }
}
