/*
 * Turns the import's enums and figures into the texts the user reads, and builds the plan of a
 * model. PlanIfcImport fills one plan through a fixed row of stages, each working on what the
 * earlier ones left in it, and between them reports progress and looks for a cancel. Two checks
 * then read a plan without changing it: IfcPlanMissing lists what still has to be settled, and
 * IfcLayersOutOfLCA the materials whose layers will not count. Both build translated lines, and an
 * empty list means there is nothing to report.
 */
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

// ---------------------------------------------------------------------------------------------------------
// Texts

QString IfcSituationText(TIfcSituation situation) {
  // No default label, here or in the switches below: a compiler that warns about unhandled
  // enumerators then points at a newly added one, and until it has a case it takes the text after
  // the switch.
  switch (situation) {
    case TIfcSituation::Exterior:
      return translated("IfcSituationExterior", "Contre l'extérieur");
    case TIfcSituation::Ground:
      return translated("IfcSituationGround", "Contre le terrain");
    case TIfcSituation::Unheated:
      return translated("IfcSituationUnheated", "Contre un local non chauffé");
    case TIfcSituation::Interior:
      return translated("IfcSituationInterior", "Intérieur");
    case TIfcSituation::Unknown:
      break;
  }
  return translated("IfcSituationUnknown", "? à préciser");
}

QString IfcContradictionText(TIfcSituation found) {
  // Any value but Interior reads as the model having said interior, Unknown included, so call this
  // only for a contradiction that was found, as IfcPlanMissing does.
  const QString said =
      found == TIfcSituation::Interior
          ? translated("IfcMissingContradictedExterior", "le modèle le dit extérieur ; trouvé :")
          : translated("IfcMissingContradicted", "le modèle le dit intérieur ; trouvé :");
  return said + u' ' + IfcSituationText(found);
}

QString IfcStatedUText(const TIfcElementGroup& group) {
  // Written as a negation so that a NaN is turned away together with 0, which stands for no stated
  // value.
  if (!(group.statedUMax > 0)) return QString();
  // Rounded to three decimals: 0.2346 becomes 234.6, then 235, and is shown as 0.235.
  const auto text = [](double u) { return FloatToStrDot(std::round(u * 1000) / 1000); };
  return group.statedUMin == group.statedUMax
             ? text(group.statedUMax)
             : text(group.statedUMin) + QStringLiteral("–") + text(group.statedUMax);
}

QString IfcFrameText(TIfcFrame frame, bool door) {
  switch (frame) {
    case TIfcFrame::Wood:
      return translated("IfcFrameWood", "Cadre bois");
    case TIfcFrame::PVC:
      return translated("IfcFramePVC", "Cadre PVC");
    case TIfcFrame::Metal:
      return translated("IfcFrameMetal", "Cadre métal / aluminium");
    case TIfcFrame::Default:
      break;
  }
  // Only the default frame tells a door from a window; a frame of known material has the same text
  // for both.
  return door ? translated("IfcFrameDoorDefault", "Porte par défaut")
              : translated("IfcFrameDefault", "Fenêtre par défaut");
}

QString IfcFigureOriginText(TIfcFigureOrigin origin) {
  switch (origin) {
    case TIfcFigureOrigin::Quantity:
      return translated("IfcOriginQuantity", "quantité du modèle");
    case TIfcFigureOrigin::Geometry:
      return translated("IfcOriginGeometry", "géométrie");
    case TIfcFigureOrigin::Typed:
      return translated("IfcOriginTyped", "saisi");
    case TIfcFigureOrigin::WidthHeight:
      return translated("IfcOriginWidthHeight", "largeur × hauteur du modèle");
    case TIfcFigureOrigin::None:
      break;
  }
  return translated("IfcOriginNone", "inconnue");
}

QString IfcGroupKindText(TIfcElementGroup::Kind kind) {
  switch (kind) {
    case TIfcElementGroup::Kind::Wall:
      return translated("IfcKindWall", "Mur");
    case TIfcElementGroup::Kind::Roof:
      return translated("IfcKindRoof", "Toit");
    case TIfcElementGroup::Kind::Floor:
      return translated("IfcKindFloor", "Plancher");
    case TIfcElementGroup::Kind::Window:
      return translated("IfcKindWindow", "Fenêtre");
    case TIfcElementGroup::Kind::Door:
      return translated("IfcKindDoor", "Porte");
  }
  // Each kind has returned above, so this answers only a value outside the enum.
  return QString();
}

TWinFrameType IfcFrameType(TIfcFrame frame) {
  switch (frame) {
    case TIfcFrame::Wood:
      return FrmWood3;
    case TIfcFrame::PVC:
      return FrmPVC;
    case TIfcFrame::Metal:
      return FrmMetIso;
    case TIfcFrame::Default:
      break;
  }
  return FrmWoodMetal;
}

// Typed is never answered: it marks a figure the user entered, which no source in the model can
// give.
TIfcFigureOrigin IfcFigureOriginOf(TIfcSource source) {
  switch (source) {
    case TIfcSource::Quantity:
      return TIfcFigureOrigin::Quantity;
    case TIfcSource::Geometry:
      return TIfcFigureOrigin::Geometry;
    case TIfcSource::WidthHeight:
      return TIfcFigureOrigin::WidthHeight;
    case TIfcSource::None:
      break;
  }
  return TIfcFigureOrigin::None;
}

// ---- the plan, stage by stage
namespace {
// The shares of the plan's stages in its time (of kPlanShares), as a model of many duplex houses takes them.
constexpr int kPlanGroupsShare = 450, kPlanGapsShare = 20, kPlanMaterialsShare = 250, kPlanStatedUShare = 50,
              kPlanBuildUpShare = 10, kPlanSidesShare = 60, kPlanBearingShare = 150, kPlanAreaShare = 20;
// The shares need not add up to a round number: they make 1010 now, so the groups stage ends at
// 450/1010, about 45 % of the bar. A new stage needs its share in this sum as well as in the table
// of stages, or the last step no longer lands on the end.
constexpr int kPlanShares = kPlanGroupsShare + kPlanGapsShare + kPlanMaterialsShare + kPlanStatedUShare +
                            kPlanBuildUpShare + kPlanSidesShare + kPlanBearingShare + kPlanAreaShare;
}  // namespace

TIfcImportPlan PlanIfcImport(const TIfcModel& model, const TMaterialList* registry,
                             const QString& choicesFile, TIfcReadProgress* progress) {
  // Relaxed order is enough because the flag is only a request to stop and no other data is read
  // on the strength of it. Without progress nothing can cancel the plan.
  const auto stopped = [progress] { return progress && progress->cancel.load(std::memory_order_relaxed); };
  TIfcImportPlan plan;
  plan.title = IfcPlanTitle(model);
  plan.remarks = model.remarks;
  TIfcPlanIndex index(model, plan);
  // Each space judged heated or not once: the situations, the envelope's gaps and the energy reference
  // area read the judgement.
  plan.spaces = IfcPlanSpaces(model);
  // This pointer is held until the function returns because the stages use the index through a
  // plain reference, which must not outlive it.
  const std::shared_ptr<const TLibraryIndex> libraryHeld = libraryIndexOf(registry);
  const TLibraryIndex& library = *libraryHeld;
  // Each stage with its share of the plan's time.
  const std::pair<int, std::function<void()>> stages[] = {
      {kPlanGroupsShare,
       [&] {
         // The situations live only within this stage: grouping and the side remarks share one
         // judgement per element, and the plan keeps what those two make of it.
         const std::vector<TIfcElementSituation> situations = IfcElementSituations(model, plan.spaces);
         IfcPlanGroups(index, situations);
         IfcPlanSideRemarks(model, situations, plan);
         IfcPlanMembers(index);
       }},
      {kPlanGapsShare, [&] { IfcPlanEnvelopeGaps(model, plan); }},
      {kPlanMaterialsShare, [&] { proposeMaterials(plan, registry, choicesFile, library); }},
      {kPlanStatedUShare,
       [&] {
         // Both calls adjust library materials already proposed, so they must follow the materials
         // stage; the second works on the outcome of the first.
         preferRecordsFittingStatedU(model, plan, registry, library);
         preferRecordsOfPosition(model, plan, registry, library);
       }},
      {kPlanBuildUpShare, [&] { IfcPlanBuildUpRemarks(model, plan, registry); }},
      {kPlanSidesShare, [&] { IfcPlanLayerSides(model, plan); }},
      {kPlanBearingShare, [&] { planBearingLayers(model, plan, registry, library); }},
      {kPlanAreaShare, [&] { IfcPlanEnergyReferenceArea(model, plan); }},
  };
  int done = 0;
  for (const auto& [share, stage] : stages) {
    // Looked at only between stages: a stage that has begun runs to its end, and a cancelled plan
    // is dropped whole rather than returned half filled.
    if (stopped()) return {};
    stage();
    done += share;
    if (progress) progress->advance(done * TIfcReadProgress::kIfcReadSteps / kPlanShares);
  }
  // Catches a cancel that came during the last stage. The caller should look at the cancel flag to
  // tell a stopped plan from that of a model with little in it.
  return stopped() ? TIfcImportPlan() : plan;
}

QStringList IfcPlanMissing(const TIfcImportPlan& plan) {
  QStringList out;
  // A group without construction is left out (with a remark) unless the user gives it one.
  for (const TIfcElementGroup& g : plan.groups) {
    // needsConstruction is false for windows and doors, so one of unknown situation is always
    // listed.
    if (g.situation != TIfcSituation::Unknown || g.needsConstruction()) continue;
    QString line = translated("IfcMissingSituation", "Situation à préciser :") + u' ' + g.name;
    // The model's word against what lies below or beside: the user is asked.
    if (g.contradicted != TIfcSituation::Unknown)
      line += QStringLiteral(" (") + IfcContradictionText(g.contradicted) + u')';
    // Tested on its own, not as an alternative to the one above: a line gets one bracket for each
    // of the three fields that is set.
    if (g.proposed != TIfcSituation::Unknown)
      line += QStringLiteral(" (") +
              translated("IfcMissingNoHeatedSide", "aucun local chauffé de part et d'autre ; proposé :") +
              u' ' + IfcSituationText(g.proposed) + u')';
    if (g.found != TIfcSituation::Unknown)
      line += QStringLiteral(" (") + translated("IfcMissingFound", "le modèle n'en dit rien ; trouvé :") +
              u' ' + IfcSituationText(g.found) + u')';
    out << line;
  }
  if (!(plan.energyReferenceArea > 0))
    out << translated("IfcMissingEra",
                      "la surface de référence énergétique (le modèle n'a ni contour d'étage chauffé ni "
                      "locaux mesurés)");
  return out;
}

QStringList IfcLayersOutOfLCA(const TIfcImportPlan& plan, const TMaterialList* registry,
                              TLCADataVersion version) {
  QStringList out;
  for (const TIfcMaterialChoice& c : plan.materials) {
    // A material found only in a window's or door's list has no layer that could be left out.
    if (!c.layered) continue;
    QString why;
    if (c.libraryId.isEmpty()) {
      // Air without a library material is no gap to report, so it gets no line.
      if (c.air) continue;
      why = translated("IfcOutUnmatched", "sans équivalent dans la bibliothèque");
    } else {
      const TMaterial* m = registry ? registry->FindMaterial(c.libraryId) : nullptr;
      // The null test comes first because the two calls after it need a record.
      if (!m || m->IsAir() || m->IsLCAOk(version)) continue;
      why = translated("IfcOutNoLCAData", "matériau de la bibliothèque sans données d'écobilan :") + u' ' +
            m->DisplayName();
    }
    // Gives, for example, "Liège (sans équivalent dans la bibliothèque) – Mur A, Mur B".
    out << c.name + QStringLiteral(" (") + why + QStringLiteral(") – ") + c.usedBy.join(QStringLiteral(", "));
  }
  return out;
}
