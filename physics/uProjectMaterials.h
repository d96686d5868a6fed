#pragma once

// The materials a project file carries. The project writer puts a block "BEGIN MATERIALS" … "END" into the
// file with one block per library record its elements use ("BEGIN <id>", "MaterialDB=<escaped text form>",
// "END"; TBasicMaterialDB::SaveToProjectFile); older files hold plain blocks of old materials and composite
// materials instead (uLegacyMaterials.h). Reading such a block merges it into the registry:
//
//   - a record the libraries hold unchanged adds nothing;
//   - a record no library holds goes to the project library ("ProjectsDBCustom"), read-only; one held for
//     the project only (TBasicMaterialDB::IsProjectOnly) goes there as it stands and is never saved;
//   - a layered record whose layers differ from the library's goes to the project library as a copy with
//     only the changed layers; a changed layer gets a new identifier and the pair "old=new" is added to the
//     identifier list, so that the project can rewrite its construction strings; a changed layer found
//     already in the project library is only reported as a pair;
//   - a stored construction that differs from the library's goes to the project library under a new
//     identifier, reported as the pair "old=new" so that the project's elements take it; the identifier
//     pairs of the layers are applied to its construction string, and a construction of the project library
//     with that very string (an earlier opening's copy) is taken again instead of a new copy. One that
//     differs from its own earlier copy in the project library replaces it there;
//   - with forceReplace (an import of constructions or of another project's materials) every record of the
//     file is taken as if a library other than the project library held it, the project library included:
//     changed layers and constructions go beside under new identifiers, and no record that an open project
//     computes with is changed.
// While the registry's private project library is open (TMaterialList::OpenPrivateProjectLibrary) that one is
// the project library: a record of the file that differs from a library's takes a new identifier there, the
// libraries keep theirs, only that library is checked for constructions with missing materials, and nothing
// is saved.
//
// Bad blocks never stop the reading: a record text that does not load, an old block with a bad identifier,
// colour or fill, or a record the project library refuses is skipped with a message, and the other blocks
// are read. Constructions of the project and building-model libraries whose materials are missing are taken
// out with a message; those of the user's own library are only reported and stay in the library. Libraries
// that changed are saved; a library that cannot be saved is reported.

#include <QString>
#include <QStringList>

class QTextStream;
class TMaterialList;
class TMaterialsDB;

// Reads the blocks of a materials block whose opening line was just read, up to and including its "END"
// (or to the end of the text). Returns the number of material blocks read; addedMatCount is set to the
// number of records added to the libraries; newIds receives lines "old id=new id" of layers and of stored
// constructions; messages
// (when given) the messages for the user.
int loadFromProjectFile(TMaterialList& registry, QTextStream& file, bool forceReplace, QStringList& newIds,
                        int& addedMatCount, QStringList* messages = nullptr);

// Puts back the records of a materials block (the text loadFromProjectFile reads: what a project file holds
// for the records its elements use) that no library of the registry holds: they go into the project library
// as reading that block puts them there, but under their own identifiers (the constructions that name them
// keep them). A record some library holds, in whatever version, is left as the library has it. Constructions
// with missing materials are neither checked nor taken out here, and nothing is saved: the caller does both.
// Answers the display names of the records put back that a library had held (not those held for the project
// only); messages (when given) receives what could not be taken.
QStringList KeepMissingRecords(TMaterialList& registry, const QString& block,
                               QStringList* messages = nullptr);

// The project library's construction that stands for the construction record consId once the identifier
// pairs (lines "old=new") are applied to its construction string, so that an element of the project computes
// with the project's own layers and not with the library's layers of the old identifiers. Empty when the
// record is no construction or its string names none of the old identifiers (the element keeps its record).
// A construction of the project library with that very string (case ignored) is taken again; otherwise a
// read-only copy of the record under a new identifier and with the rewritten string is added to the project
// library (added true; the caller saves the libraries). The record itself, in whatever library, is left as it
// is. When the project library refuses the copy, the result is empty and error says why.
QString ConstructionWithNewIds(TMaterialList& registry, const QString& consId, const QStringList& newIds,
                               bool& added, QString& error);

// Parses every stored construction of the library against the registry, last to first. A construction whose
// string parses is written again (and stored when that text differs). One that does not parse is reported
// in list as " -" + its display name and, when removeInvalid, deleted from the library. True when any was
// reported.
bool RemoveInvalidConstructions(TMaterialList& registry, TMaterialsDB* db, QStringList* list,
                                bool removeInvalid = true);
