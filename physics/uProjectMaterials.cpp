/*
 * Brings the material records of a project file into the project library of the registry and keeps
 * constructions in step with identifiers that change on the way. A record goes from text lines to
 * a parsed object, is compared with what the libraries hold, and is then skipped, merged layer by
 * layer, or added. Each change of identifier is noted as an "old=new" pair in one shared list.
 * Constructions take these pairs by text replacement, so they are settled only once every block
 * has been read. The same reader also serves to keep just the records that no library knows, and
 * separate passes copy a construction under new pairs or sort out constructions that cannot be
 * resolved.
 */
#include "uProjectMaterials.h"

#include <QTextStream>

#include "uConstructionString.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uLegacyMaterials.h"
#include "uMaterialList.h"

namespace {

// A block with this key holds a whole record in a single value. A block without it is read as an
// older form, one key per property.
const QString kMaterialRecordKey = QStringLiteral("MaterialDB");

// Only a space or a tab ends the word, after trimming. A blank line gives an empty string, which
// matches neither BEGIN nor END.
QString firstWord(const QString& line) {
  const QString t = TrimBlanks(line);
  qsizetype i = 0;
  while (i < t.size() && t[i] != u' ' && t[i] != u'\t') ++i;
  return t.left(i);
}

// Compares the whole first word, so "end" and "END x" match "END" but "ENDING" does not.
bool isWord(const QString& line, const char* word) {
  return firstWord(line).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The "name=value" lines of one material block up to its "END", names and values trimmed.
QStringList readBlock(QTextStream& file) {
  // Only the first "=" splits a line: "a = b=c" is kept as "a=b=c". Lines without "=" are dropped,
  // so every line returned has one, and keyValue relies on that. A block that lacks its END runs
  // to the end of the stream.
  QStringList lines;
  while (!file.atEnd()) {
    const QString line = TrimBlanks(file.readLine());
    if (isWord(line, "END")) break;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    lines.append(TrimBlanks(line.left(eq)) + u'=' + TrimBlanks(line.mid(eq + 1)));
  }
  return lines;
}

// The value of a key (first occurrence, exact value after the first "="); hasKey tells whether it is there.
QString keyValue(const QStringList& block, const QString& key, bool& hasKey) {
  // The flag is needed because an empty result is ambiguous: "Key=" gives an empty value with
  // hasKey true, an absent key gives an empty value with hasKey false.
  hasKey = false;
  for (const QString& line : block) {
    const qsizetype eq = line.indexOf(u'=');
    if (line.left(eq).compare(key, Qt::CaseInsensitive) == 0) {
      hasKey = true;
      return line.mid(eq + 1);
    }
  }
  return QString();
}

// One reader serves one pass over a file. Its methods share the identifier pairs, the cached
// project library with its index, and two work lists that run settles after the last block. The
// registry, the pairs and the counter belong to the caller and must outlive the reader.
class TProjectMaterialsReader {
 public:
  // asTheyStand: a record no library holds goes into the project library as it stands (a construction keeps
  // its reference, a layered record its identifiers, also when the project library has its layers under
  // others).
  TProjectMaterialsReader(TMaterialList& registry, QStringList& newIds, int& added, QStringList* messages,
                          bool asTheyStand = false)
      : FReg(registry), FNewIds(newIds), FAdded(added), FMessages(messages), FAsTheyStand(asTheyStand) {}

  // check: constructions with missing materials are then taken out and the libraries saved (a caller that
  // does both itself passes false).
  int run(QTextStream& file, bool forceReplace, bool check = true);

 private:
  // Deals with a block in the single-value form. forceReplace here is the value run has already
  // narrowed, not the caller's wish.
  void currentBlock(const QString& id, const QString& value, bool forceReplace);
  void legacyBlock(const QString& id, const QStringList& block);
  // libraryMat is the library's record of the same identifier, or null when there is none. It
  // decides both which layers are skipped and whether the copy needs a new identifier.
  void importLayers(std::unique_ptr<TSimpleMaterialDB> parsed, const TSimpleMaterialDB* libraryMat);
  // Adds the record to the project library; true on success (a refusal is reported).
  bool addToProject(std::unique_ptr<TBasicMaterialDB>& mat);
  // On success sameId receives the identifier of the matching layer, which may be the one the
  // layer already has. On failure it is left untouched.
  bool inProjectLibrary(const QString& layerId, const TOMatdb_layer* layer, QString& sameId) const;
  void addChangedConstructions();
  void applyNewIds();
  void message(const QString& ident, const QString& defaultText, const QString& id, const QString& why);

  TMaterialList& FReg;
  // Pairs "old=new" in the order they were found. They are appended to what the caller passed in;
  // the reader does not clear the list.
  QStringList& FNewIds;
  // The caller's counter, set to zero by run.
  int& FAdded;
  QStringList* FMessages;
  const bool FAsTheyStand;
  // Null while the project library does not exist. addToProject then asks for it with creation, so
  // a file that adds nothing need not create one here.
  TMaterialsDB* FProj = nullptr;
  // Compared with the list index that a lookup returns, to tell the project library's records from
  // those of other libraries. It must be refreshed whenever FProj is set.
  int FProjIdx = -1;
  QStringList FConstructions;  // identifiers whose construction strings take the identifier pairs
  // Constructions of the file that differ from the library's of their identifier, under that identifier;
  // they go to the project library once every layer of the file is known (addChangedConstructions).
  std::vector<std::unique_ptr<TConstructionMaterialDB>> FChanged;
};

void TProjectMaterialsReader::message(const QString& ident, const QString& defaultText, const QString& id,
                                      const QString& why) {
  if (!FMessages) return;
  QString text = FReg.Translate(ident, defaultText);
  text.replace(QStringLiteral("%id%"), id, Qt::CaseInsensitive);
  text.replace(QStringLiteral("%why%"), why, Qt::CaseInsensitive);
  FMessages->append(text);
}

bool TProjectMaterialsReader::addToProject(std::unique_ptr<TBasicMaterialDB>& mat) {
  if (!FProj) FProj = FReg.GetProjMaterialsDB(true);
  // Taken now because the call below receives the owning pointer and may empty it, while the
  // message still needs the identifier.
  const QString id = mat ? mat->id : QString();
  try {
    if (FReg.AddMaterialDBInDB(mat, FProj) >= 0) {
      // The library may have been created just above, so the index read at the start of run can be
      // out of date.
      FProjIdx = FReg.IndexOfMaterialsDB(FProj);
      return true;
    }
  } catch (const EMatDBLoadError& e) {
    message(
        QStringLiteral("ProjectMaterialNotAdded"),
        QStringLiteral("Le matériau \"%id%\" du projet n'a pas pu être ajouté à la bibliothèque du projet : "
                       "%why%"),
        id, QString::fromStdString(e.what()));
  }
  return false;
}

int TProjectMaterialsReader::run(QTextStream& file, bool forceReplace, bool check) {
  FProj = FReg.GetProjMaterialsDB(false);
  FProjIdx = FReg.IndexOfMaterialsDB(FProj);
  // Without a project library there is nothing of the open project to protect, so forcing is
  // dropped: equal records are then skipped and differing ones still go in beside the library's.
  const bool force = forceReplace && FProjIdx >= 0;
  FAdded = 0;
  int blocks = 0;
  // Composites wait until the loop is over, so that the materials of the other blocks are in place
  // whatever their order in the file.
  std::vector<std::pair<QString, QStringList>> composites;
  while (!file.atEnd()) {
    const QString line = TrimBlanks(file.readLine());
    // This END closes the whole list. The END of a single record is consumed by readBlock and does
    // not reach this test.
    if (isWord(line, "END")) break;
    if (!isWord(line, "BEGIN")) continue;
    const QString id = TrimBlanks(line.mid(firstWord(line).size()));
    const QStringList block = readBlock(file);
    // Counts every block met, also one that is later refused or already known. The number added is
    // kept apart in FAdded.
    ++blocks;
    bool isCurrent = false;
    const QString value = keyValue(block, kMaterialRecordKey, isCurrent);
    if (isCurrent) {
      currentBlock(id, value, force);
    } else if (OldBlockValue(block, QStringLiteral("isComposite")) == QLatin1String("1")) {
      int listId = -1;
      if (!FReg.FindMaterialDB(id, listId, true)) composites.emplace_back(id, block);
    } else {
      legacyBlock(id, block);
    }
  }
  for (const auto& [id, block] : composites)
    if (ImportOldCompositeMaterial(FReg, id, block) >= 0) ++FAdded;
  // The order matters: changed constructions first use the layer pairs and then add pairs of their
  // own, and applyNewIds must see the complete list.
  addChangedConstructions();
  applyNewIds();
  if (!check) return blocks;

  QStringList removed;
  // A file read into a private project library checks that library only: the others stay as they are.
  const std::vector<TMaterialsDB*> checked =
      FReg.PrivateProjectLibraryOpen()
          ? std::vector<TMaterialsDB*>{FReg.GetProjMaterialsDB(true)}
          : std::vector<TMaterialsDB*>{FReg.GetCustMaterialsDB(true), FReg.GetProjMaterialsDB(true),
                                       FReg.GetGbXmlMaterialsDB(true)};
  // Constructions with missing materials are listed for each library checked, but those in the
  // library given by GetCustMaterialsDB stay in it; elsewhere they are removed.
  for (TMaterialsDB* db : checked)
    RemoveInvalidConstructions(FReg, db, &removed, db != FReg.GetCustMaterialsDB(false));
  if (!removed.isEmpty() && FMessages)
    FMessages->append(FReg.Translate(QStringLiteral("WarningLoadedConstructions"),
                                     QStringLiteral("Les constructions suivantes n'ont pas pu être chargées. "
                                                    "Certains matériaux sont manquants :")) +
                      QStringLiteral("\r\n") + removed.join(QStringLiteral("\r\n")));
  // A failed save becomes a message and does not alter the returned block count.
  for (const TMaterialsDBSaveError& e : FReg.SaveMaterialsDBList())
    if (FMessages) FMessages->append(e.message);
  return blocks;
}

void TProjectMaterialsReader::legacyBlock(const QString& id, const QStringList& block) {
  // A material that is already known wins over the file's older form; the values are not compared.
  if (FReg.FindMaterial(id, QString())) return;
  TOldMaterialRec rec;
  QString why;
  if (!ReadOldMaterialRec(id, block, rec, why)) {
    message(QStringLiteral("ProjectOldMaterialIgnored"),
            QStringLiteral("Le matériau \"%id%\" du projet a été ignoré : %why%"), id, why);
    return;
  }
  // Must be set before the import, which takes the record as a whole.
  rec.Origin = matorgProjects;
  if (ImportOldMaterialRec(FReg, rec) < 0) return;
  ++FAdded;
  // The correction is reported only once the import has succeeded, so the user is not told of a
  // value for a material that was not taken.
  if (!rec.Notice.isEmpty())
    message(QStringLiteral("ProjectOldMaterialCorrected"),
            QStringLiteral("Le matériau \"%id%\" du projet a été repris avec une valeur corrigée : %why%"),
            id, rec.Notice);
}

void TProjectMaterialsReader::currentBlock(const QString& id, const QString& value, bool forceReplace) {
  std::unique_ptr<TBasicMaterialDB> parsed;
  try {
    // A record that cannot be parsed is reported and left out; the blocks after it are still read.
    parsed = TBasicMaterialDB::createFromString(value, true);
  } catch (const EMatDBLoadError& e) {
    message(QStringLiteral("ProjectMaterialNotRead"),
            QStringLiteral("Le matériau \"%id%\" du projet n'a pas pu être lu : %why%"), id,
            QString::fromStdString(e.what()));
    return;
  }
  int listId = -1;
  TBasicMaterialDB* lib = FReg.FindMaterialDB(id, listId, false);
  if (!lib) {
    parsed->readonly = true;
    // A record held for the project only goes in as it stands: its layers are its own, never another
    // record's of the same values.
    const bool asItStands = FAsTheyStand || parsed->IsProjectOnly();
    if (auto* simple = dynamic_cast<TSimpleMaterialDB*>(parsed.get()); simple && !asItStands) {
      // Ownership passes from the base pointer to one of the derived type. Nothing between the two
      // lines may throw or return, or the record would leak.
      parsed.release();
      importLayers(std::unique_ptr<TSimpleMaterialDB>(simple), nullptr);
      return;
    }
    auto* cons = dynamic_cast<TConstructionMaterialDB*>(parsed.get());
    if (cons && !asItStands) cons->construction()->consref.clear();
    // Read before addToProject takes the record. Afterwards cons serves only as a flag that it was
    // a construction.
    const QString newId = parsed->id;
    if (addToProject(parsed)) {
      ++FAdded;
      if (cons) FConstructions.append(newId);
    }
    return;
  }

  auto* libSimple = dynamic_cast<TSimpleMaterialDB*>(lib);
  auto* libCons = dynamic_cast<TConstructionMaterialDB*>(lib);
  bool differs = false;
  // A simple material is compared through SameAs, a construction by its text without regard to
  // case. A block of another kind than the library's record counts as different. For a library
  // record that is neither, differs stays false.
  if (libSimple) {
    auto* v = dynamic_cast<TSimpleMaterialDB*>(parsed.get());
    differs = !v || !v->SameAs(libSimple, chkOptID);
  } else if (libCons) {
    auto* v = dynamic_cast<TConstructionMaterialDB*>(parsed.get());
    differs = !v || v->construction()->Construction.compare(libCons->construction()->Construction,
                                                            Qt::CaseInsensitive) != 0;
  }
  if (!forceReplace && !differs) {
    // Even an unchanged construction is noted, because a layer it names may get a new identifier
    // from a later block. applyNewIds then touches it only if it is in the project library.
    if (libCons) FConstructions.append(libCons->id);
    return;
  }

  // An import (forceReplace) puts what differs beside the libraries' records, the project library's
  // included: the open project computes with those, and only the user's own edit changes them.
  if (listId != FProjIdx || forceReplace) {
    if (auto* simple = dynamic_cast<TSimpleMaterialDB*>(parsed.get())) {
      parsed.release();
      importLayers(std::unique_ptr<TSimpleMaterialDB>(simple), libSimple);
      return;
    }
    if (dynamic_cast<TConstructionMaterialDB*>(parsed.get())) {
      // Held back rather than added: its text may name layers whose pairs come from blocks still
      // to be read.
      FChanged.emplace_back(static_cast<TConstructionMaterialDB*>(parsed.release()));
      return;
    }
    if (listId == FProjIdx) return;  // another kind of record the project library holds already
    // The identifier is taken by a record of another library, so this one goes in beside it under
    // a new one.
    parsed->id = NewGUIDString();
    if (addToProject(parsed)) ++FAdded;
  } else if (libSimple) {
    // The project's own earlier copy is replaced by the file's version.
    std::unique_ptr<TBasicMaterialDB> old;
    // The old record must leave first, as both have the same identifier. From here on libSimple
    // and lib point to a destroyed object and must not be used.
    FReg.RemoveMaterialDB(libSimple, &old);
    old.reset();
    if (addToProject(parsed)) ++FAdded;
  } else if (libCons) {
    // The construction is updated in place and keeps its identifier, so no pair is needed for it.
    // Its new text may still name replaced layers, hence the entry in FConstructions.
    if (libCons->updateFromString(value, true)) {
      libCons->readonly = true;
      libCons->construction()->consref.clear();
      FProj->SetModified(true);
      ++FAdded;
      FConstructions.append(libCons->id);
    }
  }
}

bool TProjectMaterialsReader::inProjectLibrary(const QString& layerId, const TOMatdb_layer* layer,
                                               QString& sameId) const {
  (void)layerId;
  // Without a project library there can be no match, and importLayers goes on to look in all the
  // libraries.
  if (!FProj) return false;
  for (int m = 0; m < FProj->Count(); ++m) {
    const auto* s = dynamic_cast<const TSimpleMaterialDB*>(FProj->GetMaterials(m));
    if (!s) continue;
    // The match is by properties and LCA data, so a layer stored under another identifier is found
    // too. The first match wins.
    for (int l = 0; l < s->LayerCount(); ++l)
      if (s->GetLayer(l)->SameAs(layer, chkOptAllProps | chkOptLCA)) {
        sameId = s->GetLayer(l)->id;
        return true;
      }
  }
  return false;
}

void TProjectMaterialsReader::importLayers(std::unique_ptr<TSimpleMaterialDB> parsed,
                                           const TSimpleMaterialDB* libraryMat) {
  // Stays null until a layer has to be kept, so a record whose layers are all known adds nothing.
  // Example: A equals the library's layer, B is known with other values, C is unknown. The copy
  // then holds B under a new identifier, with the pair "B=new", and C under its own.
  std::unique_ptr<TSimpleMaterialDB> copy;
  for (int i = 0; i < parsed->LayerCount(); ++i) {
    const TOMatdb_layer* layer = parsed->GetLayer(i);
    const QString j = layer->id;
    if (libraryMat) {
      const TOMatdb_layer* own = libraryMat->FindLayer(j, false);
      if (own && layer->SameAs(own, TCheckOptions())) continue;
    }
    QString sameId;
    if (inProjectLibrary(j, layer, sameId)) {
      // The layer is not stored again; constructions are pointed to the one already there.
      FNewIds.append(j + u'=' + sameId);
      continue;
    }
    int listId = -1;
    TSimpleMaterialDB* holder = nullptr;
    const TOMatdb_layer* known = FReg.FindLayerFromMatDB(j, listId, holder, false);
    if (known && layer->SameAs(known, TCheckOptions())) continue;
    if (!copy) {
      std::unique_ptr<TBasicMaterialDB> c = parsed->CreateCopy();
      copy.reset(static_cast<TSimpleMaterialDB*>(c.release()));
      // With a library record of this identifier the copy needs another one. Without it the file's
      // identifier is free and is kept.
      if (libraryMat) copy->id = NewGUIDString();
      // The copy keeps the data of the record itself, but takes back only the layers that pass the
      // tests above.
      copy->ClearLayers();
    }
    std::unique_ptr<TOMatDBBase> dup = layer->duplicate();
    std::unique_ptr<TOMatdb_layer> layerCopy(static_cast<TOMatdb_layer*>(dup.release()));
    // The identifier already stands for a layer with other values. Reusing it would make
    // constructions ambiguous, so the layer is renamed and the change noted.
    if (known) {
      layerCopy->id = NewGUIDString();
      FNewIds.append(j + u'=' + layerCopy->id);
    }
    copy->AddLayer(std::move(layerCopy));
  }
  if (!copy) return;
  std::unique_ptr<TBasicMaterialDB> basic = std::move(copy);
  if (addToProject(basic)) ++FAdded;
}

void TProjectMaterialsReader::addChangedConstructions() {
  for (std::unique_ptr<TConstructionMaterialDB>& cons : FChanged) {
    const QString oldId = cons->id;
    // Done before the search, because the copies in the project library are stored with their
    // identifiers already replaced. Comparing the file's own text would miss them and add another
    // copy at each opening.
    const QString text = ReplaceLayerIds(cons->construction()->Construction, FNewIds);
    // The copy that an earlier opening of the project made is taken again.
    QString newId;
    if (FProj)
      for (int m = 0; m < FProj->Count() && newId.isEmpty(); ++m) {
        const auto* own = dynamic_cast<const TConstructionMaterialDB*>(FProj->GetMaterials(m));
        if (own && own->construction()->Construction.compare(text, Qt::CaseInsensitive) == 0) newId = own->id;
      }
    if (newId.isEmpty()) {
      cons->id = NewGUIDString();
      newId = cons->id;
      std::unique_ptr<TBasicMaterialDB> basic = std::move(cons);
      // When the addition fails no pair is noted, so references keep the old identifier and do not
      // point to a record that does not exist.
      if (!addToProject(basic)) continue;
      ++FAdded;
      FConstructions.append(newId);
    }
    // Noted for a reused copy as well as for a new one. With "W=W2", whatever named W in the file
    // can be led to W2.
    FNewIds.append(oldId + u'=' + newId);
  }
  // Drops both the constructions that were matched, which are still owned here, and the empty
  // pointers left by those that were moved.
  FChanged.clear();
}

void TProjectMaterialsReader::applyNewIds() {
  if (FNewIds.isEmpty()) return;
  for (const QString& id : FConstructions) {
    int listId = -1;
    auto* cons = dynamic_cast<TConstructionMaterialDB*>(FReg.FindMaterialDB(id, listId, false));
    // Looked up afresh by identifier, and changed only in the project library: records of the
    // other libraries are not rewritten for one project.
    if (!cons || listId != FProjIdx || FProjIdx < 0) continue;
    const QString text = ReplaceLayerIds(cons->construction()->Construction, FNewIds);
    // The library is marked as modified only when a pair really changed the text, which avoids a
    // needless save.
    if (text != cons->construction()->Construction) {
      cons->construction()->Construction = text;
      FProj->SetModified(true);
    }
  }
}

}  // namespace

int loadFromProjectFile(TMaterialList& registry, QTextStream& file, bool forceReplace, QStringList& newIds,
                        int& addedMatCount, QStringList* messages) {
  TProjectMaterialsReader reader(registry, newIds, addedMatCount, messages);
  return reader.run(file, forceReplace);
}

QStringList KeepMissingRecords(TMaterialList& registry, const QString& block, QStringList* messages) {
  // The record blocks whose identifiers no library holds, as they stand.
  QString missing;
  QStringList ids;
  // The stream needs a string it may write to, hence the copy of the constant argument.
  QString text = block;
  QTextStream in(&text);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (isWord(line, "END")) break;
    if (!isWord(line, "BEGIN")) continue;
    const QString id = TrimBlanks(TrimBlanks(line).mid(firstWord(line).size()));
    // The lines are kept raw, with BEGIN and END, because the reader below parses this text again
    // as a file of its own.
    QString lines = line + u'\n';
    while (!in.atEnd()) {
      const QString inner = in.readLine();
      lines += inner + u'\n';
      if (isWord(inner, "END")) break;
    }
    int listId = -1;
    if (id.isEmpty() || registry.FindMaterialDB(id, listId, false)) continue;
    missing += lines;
    ids.append(id);
  }
  QStringList names;
  if (ids.isEmpty()) return names;
  QTextStream records(&missing);
  QStringList newIds;
  int added = 0;
  // Not forced, since no library holds these identifiers, and without the check, so nothing is
  // removed or saved here; that is left to the caller. The pairs and the count are local and are
  // dropped.
  TProjectMaterialsReader(registry, newIds, added, messages, true).run(records, false, false);
  const TTranslater* dico = registry.Dico();
  const QString lang = dico ? dico->ActiveLangName() : QStringLiteral("fr");
  for (const QString& id : ids) {
    int listId = -1;
    const TBasicMaterialDB* kept = registry.FindMaterialDB(id, listId, false);
    // A record held for the project only was never in a library: nothing went missing.
    if (!kept || kept->IsProjectOnly()) continue;
    QString bare = id, country;
    // Works on a copy of the identifier, which the call splits into its bare part and the country.
    // Only the country is used, to choose the display name.
    SplitMaterialIdSuffix(bare, country);
    names.append(kept->GetDisplayName(country, lang));
  }
  return names;
}

QString ConstructionWithNewIds(TMaterialList& registry, const QString& consId, const QStringList& newIds,
                               bool& added, QString& error) {
  added = false;
  error.clear();
  int listId = -1;
  const auto* cons =
      dynamic_cast<const TConstructionMaterialDB*>(registry.FindMaterialDB(consId, listId, false));
  // An empty result means that the caller keeps consId. It stands for an unknown construction, no
  // pairs, no change in the text, or a failed addition; a text in error shows that the addition
  // was refused with a cause.
  if (!cons || newIds.isEmpty()) return QString();
  const QString text = ReplaceLayerIds(cons->construction()->Construction, newIds);
  if (text == cons->construction()->Construction) return QString();

  // A copy made when the project was read before is taken again.
  TMaterialsDB* proj = registry.GetProjMaterialsDB(true);
  for (int m = 0; m < proj->Count(); ++m) {
    const auto* own = dynamic_cast<const TConstructionMaterialDB*>(proj->GetMaterials(m));
    // added stays false here: the identifier returned is new to the caller, but the library has
    // not grown.
    if (own && own->construction()->Construction.compare(text, Qt::CaseInsensitive) == 0) return own->id;
  }
  std::unique_ptr<TBasicMaterialDB> copy = cons->CreateCopy();
  auto* consCopy = static_cast<TConstructionMaterialDB*>(copy.get());
  // The original stays untouched for its other users; only the copy takes the replaced text. It
  // needs its own identifier before it is added, as the original's is in use.
  consCopy->id = NewGUIDString();
  consCopy->readonly = true;
  consCopy->construction()->Construction = text;
  consCopy->construction()->consref.clear();
  // Kept aside because the copy is handed over below and consCopy may no longer be used after
  // that.
  const QString id = consCopy->id;
  try {
    if (registry.AddMaterialDBInDB(copy, proj) < 0) return QString();
  } catch (const EMatDBLoadError& e) {
    error = registry
                .Translate(QStringLiteral("ProjectMaterialNotAdded"),
                           QStringLiteral("Le matériau \"%id%\" du projet n'a pas pu être ajouté à la "
                                          "bibliothèque du projet : %why%"))
                .replace(QStringLiteral("%id%"), id, Qt::CaseInsensitive)
                .replace(QStringLiteral("%why%"), QString::fromStdString(e.what()), Qt::CaseInsensitive);
    return QString();
  }
  added = true;
  return id;
}

bool RemoveInvalidConstructions(TMaterialList& registry, TMaterialsDB* db, QStringList* list,
                                bool removeInvalid) {
  if (!db) return false;
  const TTranslater* dico = registry.Dico();
  const QString lang = dico ? dico->ActiveLangName() : QStringLiteral("fr");
  bool any = false;
  // Runs from the end, because removing a record shifts the ones after it; going forward would
  // skip the next one.
  for (int m = db->Count() - 1; m >= 0; --m) {
    auto* cons = dynamic_cast<TConstructionMaterialDB*>(db->GetMaterials(m));
    if (!cons) continue;
    TMatSections sections;
    if (StrToMatSections(&registry, cons->construction()->Construction, sections)) {
      // A construction that resolves is written back in the form MatSectionsToStr gives, so the
      // pass can change a library even when nothing in it is invalid.
      const QString again = MatSectionsToStr(sections);
      if (again != cons->construction()->Construction) {
        cons->construction()->Construction = again;
        db->SetModified(true);
      }
      continue;
    }
    // Set for a construction that cannot be resolved even when removeInvalid is false, so the
    // result tells that some were found, not that they were removed.
    any = true;
    QString id = cons->id, country;
    SplitMaterialIdSuffix(id, country);
    // The name has to be taken before the removal, which may destroy the record.
    if (list) list->append(QStringLiteral(" -") + cons->GetDisplayName(country, lang));
    if (removeInvalid) registry.RemoveMaterialDB(cons);
  }
  return any;
}
