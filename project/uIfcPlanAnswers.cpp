// project/uIfcPlanAnswers.cpp — the proposals of the plan taken, what it still asks, and a file of answers
// applied to it as the review's choices are.
#include "uIfcImport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

// Settles what an import plan leaves open: it takes the plan's own proposals, lists the questions
// still unanswered, words them for the user, and applies a JSON file of answers. The proposed
// situation of a group feeds both the taking of proposals and the questions, so the two agree.
// Questions and taken proposals refer to the plan by index and hold only while its groups,
// constructions and materials keep their positions. Answers are resolved by group name, GlobalId
// or material name, and reach the caller's plan only when the whole file is accepted.
TIfcSituation IfcProposedSituation(const TIfcElementGroup& g) {
  // Unknown here means "nothing to take": the group already has a situation, or must first get a
  // construction.
  if (g.situation != TIfcSituation::Unknown || g.needsConstruction()) return TIfcSituation::Unknown;
  // Precedence is contradicted, then found, then proposed: with contradicted Ground and found
  // Exterior the result is Ground.
  if (g.contradicted != TIfcSituation::Unknown) return g.contradicted;
  return g.found != TIfcSituation::Unknown ? g.found : g.proposed;
}

TIfcProposalsTaken IfcTakeProposals(TIfcImportPlan& plan) {
  TIfcProposalsTaken taken;
  // The build-ups first: a group that takes one may then take its proposed situation.
  taken.buildUps = IfcTakeBuildUpProposals(plan);
  for (size_t g = 0; g < plan.groups.size(); ++g) {
    const TIfcSituation s = IfcProposedSituation(plan.groups[g]);
    // A group with a situation already set yields Unknown too, so an earlier choice is never
    // overwritten here.
    if (s == TIfcSituation::Unknown) continue;
    plan.groups[g].situation = s;
    taken.situations.push_back(int(g));
  }
  return taken;
}

// Asks at most one question per group, the construction before the situation. A group lacking both
// shows its situation question only once the construction is settled.
std::vector<TIfcAsked> IfcPlanAsked(const TIfcImportPlan& plan) {
  std::vector<TIfcAsked> out;
  for (size_t g = 0; g < plan.groups.size(); ++g) {
    const TIfcElementGroup& group = plan.groups[g];
    if (group.needsConstruction()) {
      TIfcAsked a{TIfcAskedWhat::Construction, int(g)};
      // An out-of-range proposal is dropped, but the question itself is still asked.
      if (group.proposedConstruction >= 0 && group.proposedConstruction < int(plan.constructions.size()))
        a.proposedConstruction = group.proposedConstruction;
      out.push_back(a);
    } else if (group.situation == TIfcSituation::Unknown) {
      TIfcAsked a{TIfcAskedWhat::Situation, int(g)};
      a.proposedSituation = IfcProposedSituation(group);
      out.push_back(a);
    }
  }
  // Marks, by index in plan.materials, the materials that member groups use; these need a library
  // match even when they belong to no layer.
  std::vector<bool> ofMembers(plan.materials.size(), false);
  for (const TIfcMemberGroup& m : plan.memberGroups)
    if (m.material >= 0 && m.material < int(ofMembers.size())) ofMembers[size_t(m.material)] = true;
  for (size_t m = 0; m < plan.materials.size(); ++m) {
    const TIfcMaterialChoice& c = plan.materials[m];
    if (c.libraryId.isEmpty() && !c.air && (c.layered || ofMembers[m]))
      out.push_back({TIfcAskedWhat::Material, int(m)});
  }
  // Written as a negation so that NaN counts as missing, along with zero and negative areas.
  if (!(plan.energyReferenceArea > 0)) out.push_back({TIfcAskedWhat::EnergyReferenceArea});
  return out;
}

QString IfcAskedText(const TIfcImportPlan& plan, const TIfcAsked& asked) {
  // An index outside the groups leaves the label without a name instead of reading past the
  // vector.
  const bool group = asked.index >= 0 && asked.index < int(plan.groups.size());
  switch (asked.what) {
    case TIfcAskedWhat::Situation: {
      QString line = translated("IfcMissingSituation", "Situation à préciser :");
      if (group) line += u' ' + plan.groups[size_t(asked.index)].name;
      if (asked.proposedSituation != TIfcSituation::Unknown)
        line += QStringLiteral(" (") + translated("IfcAskedProposed", "proposé :") + u' ' +
                IfcSituationText(asked.proposedSituation) + u')';
      return line;
    }
    case TIfcAskedWhat::Construction: {
      QString line = translated("IfcAskedConstruction", "Construction à choisir :");
      if (group) line += u' ' + plan.groups[size_t(asked.index)].name;
      if (asked.proposedConstruction >= 0 && asked.proposedConstruction < int(plan.constructions.size()))
        line += QStringLiteral(" (") + translated("IfcAskedProposed", "proposé :") + u' ' +
                IfcBuildUpText(plan, plan.constructions[size_t(asked.proposedConstruction)]) + u')';
      return line;
    }
    case TIfcAskedWhat::Material:
      return translated("IfcAskedMaterial", "Matériau sans équivalent dans la bibliothèque :") + u' ' +
             (asked.index >= 0 && asked.index < int(plan.materials.size())
                  ? plan.materials[size_t(asked.index)].name
                  : QString());
    // Leaves the switch for the final return, which gives this question its text.
    case TIfcAskedWhat::EnergyReferenceArea:
      break;
  }
  return translated("IfcMissingEra",
                    "la surface de référence énergétique (le modèle n'a ni contour d'étage chauffé ni "
                    "locaux mesurés)");
}

// ---- a file of answers

namespace {

// The first four constants are the only members the root object may have; any other key is
// reported as an error.
const QString kSituations = QStringLiteral("situations");
const QString kConstructions = QStringLiteral("constructions");
const QString kMaterials = QStringLiteral("materials");
const QString kEra = QStringLiteral("energy_reference_area_m2");
// These two words are accepted as values under "constructions" only.
const QString kProposed = QStringLiteral("proposed");
const QString kNone = QStringLiteral("none");

// The situations by the word an answer gives them.
std::optional<TIfcSituation> situationOfWord(const QString& word) {
  static const std::pair<const char*, TIfcSituation> words[] = {{"exterior", TIfcSituation::Exterior},
                                                                {"ground", TIfcSituation::Ground},
                                                                {"unheated", TIfcSituation::Unheated},
                                                                {"interior", TIfcSituation::Interior}};
  // The match is exact and case-sensitive: "ground" is found, "Ground" is not. The empty string
  // that a non-string JSON value turns into matches nothing.
  for (const auto& [w, s] : words)
    if (word == QLatin1String(w)) return s;
  return std::nullopt;
}

// The line (from 1) of a position in the text.
int lineOf(const QByteArray& text, qsizetype offset) {
  return int(text.left(std::clamp<qsizetype>(offset, 0, text.size())).count('\n')) + 1;
}

// The groups an answer names: those of that name, else the group of the element of that GlobalId.
class TGroupNames {
 public:
  TGroupNames(const TIfcModel& model, const TIfcImportPlan& plan) {
    for (size_t g = 0; g < plan.groups.size(); ++g) {
      // Several groups may share a name, so each name keeps a list of indices and one answer
      // reaches them all.
      FByName[plan.groups[g].name].push_back(int(g));
      for (int e : plan.groups[g].elements)
        if (e >= 0 && e < int(model.elements.size()))
          FById.insert(model.elements[size_t(e)].globalId, int(g));
    }
  }
  // A group name wins over a GlobalId of the same text. An empty result means the key names
  // nothing.
  std::vector<int> named(const QString& key) const {
    if (const auto it = FByName.find(key); it != FByName.end()) return it.value();
    if (const auto it = FById.find(key); it != FById.end()) return {it.value()};
    return {};
  }

 private:
  QHash<QString, std::vector<int>> FByName;
  QHash<QString, int> FById;
};

QString unknownName(const QString& key) {
  return translated("IfcAnswerNoSuchName", "réponse à « %1 » : le modèle n'a rien de ce nom").arg(key);
}

QString unknownValue(const QString& key, const QString& value) {
  return translated("IfcAnswerUnknownValue", "réponse à « %1 » : « %2 » n'est pas une valeur connue")
      .arg(key, value);
}

}  // namespace

// Returns the errors, empty on success. A file that can't be read or parsed ends the work at once,
// while faults in the answers are gathered so that one run reports them together. With a null
// registry no library construction or material can be found, but situations, "none", "proposed"
// and the area still work.
QStringList IfcApplyAnswers(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry,
                            const QString& answersFile) {
  QFile file(answersFile);
  if (!file.open(QIODevice::ReadOnly))
    return {translated("IfcAnswersUnreadable", "le fichier de réponses ne peut pas être lu :") + u' ' +
            answersFile};
  if (file.size() > IfcAnswersMaxBytes)
    return {translated("IfcAnswersTooLarge", "le fichier de réponses dépasse %1 Mo :")
                .arg(IfcAnswersMaxBytes / (1024 * 1024)) +
            u' ' + answersFile};
  // Asks for one byte beyond the limit, so a file that grew after the size test, or whose size was
  // not reported, is still caught.
  const QByteArray text = file.read(IfcAnswersMaxBytes + 1);
  if (text.size() > IfcAnswersMaxBytes)
    return {translated("IfcAnswersTooLarge", "le fichier de réponses dépasse %1 Mo :")
                .arg(IfcAnswersMaxBytes / (1024 * 1024)) +
            u' ' + answersFile};
  QJsonParseError parsed;
  const QJsonDocument doc = QJsonDocument::fromJson(text, &parsed);
  if (parsed.error != QJsonParseError::NoError)
    return {translated("IfcAnswersParse", "le fichier de réponses n'est pas du JSON, ligne %1 : %2")
                .arg(lineOf(text, parsed.offset))
                .arg(parsed.errorString())};
  if (!doc.isObject())
    return {translated("IfcAnswersNotObject", "le fichier de réponses doit être un objet JSON")};

  // The answers are checked on a copy: the plan changes only when all of them hold.
  TIfcImportPlan answered = plan;
  // Built from the original plan, yet its indices fit the copy, which has the same groups in the
  // same order.
  const TGroupNames groups(model, plan);
  QStringList errors;
  const QJsonObject root = doc.object();
  for (auto it = root.begin(); it != root.end(); ++it)
    if (it.key() != kSituations && it.key() != kConstructions && it.key() != kMaterials && it.key() != kEra)
      errors << unknownName(it.key());
  // Each member a JSON object of names to words.
  const auto entries = [&](const QString& member) {
    // An absent member is allowed and gives an empty object, so its loop does nothing. A null or
    // an array is an error, since it is neither undefined nor an object.
    const QJsonValue v = root.value(member);
    if (!v.isUndefined() && !v.isObject())
      errors << translated("IfcAnswersNotObjectOf", "« %1 » doit être un objet JSON de noms").arg(member);
    return v.toObject();
  };
  const QJsonObject situations = entries(kSituations);
  for (auto it = situations.begin(); it != situations.end(); ++it) {
    const std::vector<int> named = groups.named(it.key());
    const std::optional<TIfcSituation> s = situationOfWord(it.value().toString());
    if (named.empty()) errors << unknownName(it.key());
    // Goes through a variant so that a number given by mistake, such as 3, appears in the message;
    // toString() on the JSON value would give an empty text.
    if (!s) errors << unknownValue(it.key(), it.value().toVariant().toString());
    if (named.empty() || !s) continue;
    for (int g : named) answered.groups[size_t(g)].situation = *s;
  }
  const QJsonObject constructions = entries(kConstructions);
  for (auto it = constructions.begin(); it != constructions.end(); ++it) {
    const std::vector<int> named = groups.named(it.key());
    const QString value = it.value().toString();
    if (named.empty()) {
      errors << unknownName(it.key());
      continue;
    }
    int listId = -1;
    const TBasicMaterialDB* record =
        registry && !value.isEmpty() ? registry->FindMaterialDB(value, listId) : nullptr;
    // The cast tells a construction from other records: the identifier of a plain material gives
    // false, as does a null record.
    const bool library = dynamic_cast<const TConstructionMaterialDB*>(record) != nullptr;
    for (int g : named) {
      TIfcElementGroup& group = answered.groups[size_t(g)];
      // Tested for each group, because groups of the same name may carry different proposals or
      // none.
      const bool proposed = value == kProposed && group.proposedConstruction >= 0 &&
                            group.proposedConstruction < int(plan.constructions.size());
      // An opening takes no answer here, not even "none". The break reports the entry once; groups
      // already changed by it are only in the copy, which the error causes to be dropped.
      if (group.isOpening() || (value != kNone && !proposed && !library)) {
        errors << unknownValue(it.key(), it.value().toVariant().toString());
        break;
      }
      // Cleared ahead of the three cases, so "none" or "proposed" leaves no earlier library choice
      // behind.
      group.libraryConstruction.clear();
      group.libraryConstructionName.clear();
      if (value == kNone) {
        group.construction = -1;
      } else if (proposed) {
        group.construction = group.proposedConstruction;
      } else {
        // The record is not null here: the test above lets a value other than "none" and
        // "proposed" through only when the cast succeeded.
        group.libraryConstruction = record->id;
        group.libraryConstructionName = record->GetDisplayName(QString(), QString());
      }
    }
  }
  const QJsonObject materials = entries(kMaterials);
  // A library material by its identifier, else by its name in one of the program's languages (as the plan
  // proposes one by name), of the layer nearest the model material's thickness.
  const std::shared_ptr<const TLibraryIndex> index =
      registry && !materials.isEmpty() ? libraryIndexOf(registry) : nullptr;
  for (auto it = materials.begin(); it != materials.end(); ++it) {
    const QString key = normalised(it.key());
    // Both sides are compared in normalised form, as the plan's material keys are stored.
    const auto m = std::find_if(answered.materials.begin(), answered.materials.end(),
                                [&](const TIfcMaterialChoice& c) { return c.key == key; });
    const QString value = it.value().toString();
    const TMaterial* library = registry && !value.isEmpty() ? registry->FindMaterial(value) : nullptr;
    // Runs even when the model material is unknown, with thickness 0, so that a wrong name and a
    // wrong value are both reported for the same entry.
    if (!library && index && !value.isEmpty())
      library = index->named(normalised(value), m != answered.materials.end() ? m->typicalThickness : 0);
    if (m == answered.materials.end()) errors << unknownName(it.key());
    if (!library) errors << unknownValue(it.key(), it.value().toVariant().toString());
    if (m == answered.materials.end() || !library) continue;
    m->libraryId = library->id();
    m->origin = TIfcMatchOrigin::User;
  }
  if (const QJsonValue era = root.value(kEra); !era.isUndefined()) {
    // Only a JSON number above zero passes: 120.5 is taken, while "120.5" in quotes, 0 and -3 are
    // refused.
    if (!era.isDouble() || !(era.toDouble() > 0)) {
      errors << unknownValue(kEra, era.toVariant().toString());
    } else {
      answered.energyReferenceArea = era.toDouble();
      answered.energyReferenceOrigin = TIfcFigureOrigin::Typed;
    }
  }
  // A single error anywhere discards the copy, leaving the caller's plan as it was.
  if (errors.isEmpty()) plan = std::move(answered);
  return errors;
}
