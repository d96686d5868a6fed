#include "uEditItemConstruction.h"

#include <algorithm>
#include <exception>

#include "uConstructionString.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uMatDBInfo.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uMaterialsDB.h"
#include "uOrmaItem.h"
#include "uProjectServices.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "ufmEditMaterials.h"

namespace {

constexpr char kCustomConsRef[] = "Custom";
constexpr char kEditorTitle[] = "Edit construction";

bool ask(const TEditItemConstructionHooks& hooks, const QString& ident, const QString& text) {
  return hooks.askYesNo ? hooks.askYesNo(ident, text) : ProjectServices()->AskYesNo(ident, text);
}

QString activeLanguage(TMaterialList* registry) {
  TTranslater* dico = registry->Dico();
  if (!dico) {
    TTharmelServices* s = dmTharmel();
    dico = s ? s->dico() : nullptr;
  }
  return dico ? dico->ActiveLangName() : QStringLiteral("fr");
}

// The element's own lifespans go with the layers into the editor; where the element has none (0), the layer
// keeps the lifespan its construction gives it (an element without own lifespans would otherwise take every
// layer to the default lifespan). Returns the lifespans the layers went in with.
TLifespans lifespansToLayers(const TOrmaItem& item, TMatSections& sections) {
  TLifespans shown(sections.size());
  for (size_t s = 0; s < sections.size(); ++s)
    for (size_t l = 0; l < sections[s].layers.size(); ++l) {
      TMatLayer& layer = sections[s].layers[l];
      const int own = item.GetLifespan(int(s), int(l));
      if (own > 0) layer.Lifespan = own;
      shown[s].push_back(layer.Lifespan);
    }
  return shown;
}

// … and come back in rows sized to the edited construction: a layer whose lifespan the editor left as it
// went in keeps the element's own entry (none stays none), any other takes the layer's lifespan.
void layersToLifespans(const TMatSections& sections, const TLifespans& shown, const TLifespans& own,
                       TOrmaItem& item) {
  item.SetLifespansLength(int(sections.size()));
  for (size_t s = 0; s < sections.size(); ++s) {
    item.SetLifespansLength(int(s), int(sections[s].layers.size()));
    for (size_t l = 0; l < sections[s].layers.size(); ++l) {
      const int lifespan = sections[s].layers[l].Lifespan;
      const bool untouched = s < shown.size() && l < shown[s].size() && shown[s][l] == lifespan;
      const int before = s < own.size() && l < own[s].size() ? own[s][l] : 0;
      item.SetLifespan(int(s), int(l), untouched && before <= 0 ? before : lifespan);
    }
  }
}

}  // namespace

void SetSingleRecordName(TBasicMaterialDB& record, const QString& name) {
  if (TOMatdb_information* info = record.information()) info->Names.clear();
  record.addName(QString(), QString(), name);
}

void AppendToRecordNames(TBasicMaterialDB& record, const QString& shownName, const QString& suffix) {
  TOMatdb_information* info = record.information();
  bool named = false;
  if (info)
    for (const auto& entry : info->Names) {
      auto& name = static_cast<TOMatdb_name&>(*entry);
      if (name.text.isEmpty()) continue;
      name.text += suffix;
      named = true;
    }
  if (!named) SetSingleRecordName(record, shownName + suffix);
}

void ReplaceShownRecordName(TBasicMaterialDB& record, const QString& country, const QString& language,
                            const QString& name) {
  const QString text = TrimBlanks(name);
  TOMatdb_information* info = record.information();
  if (text.isEmpty() || !info) return;
  const int shown = record.DisplayNameIndex(country, language);
  if (shown < 0) {
    record.addName(QString(), QString(), text);
    return;
  }
  static_cast<TOMatdb_name&>(*info->Names[std::size_t(shown)]).text = text;
}

TItemConstructionEdit EditItemConstruction(TOrmaItem& item, QWidget* parent, TMaterialList* registry,
                                           const TEditItemConstructionHooks& hooks) {
  if (!registry) {
    TProjectMaterialRegistry* r = ProjectServices()->MaterialRegistry();
    registry = r ? r->MaterialList() : nullptr;
  }
  if (!registry) return TItemConstructionEdit::notEditable;
  QString id = item.ConsOrVariationId(), country;
  SplitMaterialIdSuffix(id, country);
  int listId = -1;
  TBasicMaterialDB* found = registry->FindMaterialDB(id, listId);
  if (!found || found->getMaterialType() != mdbmatTypeConstruction) return TItemConstructionEdit::notEditable;
  auto* record = static_cast<TConstructionMaterialDB*>(found);
  const QString language = activeLanguage(registry);
  const QString recordName = record->GetDisplayName(country, language);
  // The element named after its construction keeps following the construction's name.
  const bool forceName = item.caption().compare(recordName, Qt::CaseInsensitive) == 0;

  TMaterialEditInfo edit;
  // A record the user may not change is edited as a copy, which enters the user library (and the element
  // takes it) only when the editor is closed with a change: Cancel leaves library and project as they were.
  std::unique_ptr<TBasicMaterialDB> copy;
  if (record->readonly) {
    if (!ask(hooks, QStringLiteral("WantEditConsCopy"),
             QString::fromUtf8("Vous n'êtes pas à l'origine de cette construction !\r\n\r\n"
                               "Voulez-vous, à la place, éditer une nouvelle copie de celle-ci ?")))
      return TItemConstructionEdit::refused;
    copy = record->CreateCopy();
    auto* own = static_cast<TConstructionMaterialDB*>(copy.get());
    own->id = StripGUIDBraces(NewGUIDString());
    own->construction()->consref = QLatin1String(kCustomConsRef);
    own->readonly = false;
    record = own;
  } else {
    edit.ConstructionName = recordName;
  }

  TOrmaCalcOptions options = item.calcoptions();
  options.EnableCondensationCalc = true;
  StrToMatSections(registry, record->construction()->Construction, edit.sections);
  edit.IsDoor = item.IsDoor();
  edit.MaterialsDBKindUsage =
      record->information() ? record->information()->kindUsages() : TMaterialsDBKindUsages().set();
  edit.DisplayMaterialsDBKindUsage = false;
  const TLifespans ownLifespans = item.Lifespans();
  const TLifespans shownLifespans = lifespansToLayers(item, edit.sections);

  const QString title = QLatin1String(kEditorTitle);
  const bool accepted = hooks.edit ? hooks.edit(title, options, edit)
                                   : EditConstruction(title, options, edit, parent, registry);
  if (!accepted) return TItemConstructionEdit::unchanged;
  // The user's surface resistances; the automatic ones the editor shows are not the element's.
  item.setIsUserResistances(options.isUserResistances);
  if (options.isUserResistances) {
    item.setUSerRsi(options.userRsi);
    item.setUserRse(options.userRse);
  }
  if (edit.sections.empty() || edit.sections[0].layers.empty()) {
    item.SetModified();
    return TItemConstructionEdit::unchanged;
  }
  if (copy) {
    try {
      if (registry->AddMaterialDB(copy, matorgUser) < 0) return TItemConstructionEdit::refused;
    } catch (const std::exception&) {
      return TItemConstructionEdit::refused;
    }
    listId = registry->UserDBIdx();
  }
  // Only the name the user saw changes; a copy edited without a name keeps the names of its source.
  ReplaceShownRecordName(*record, country, language, edit.ConstructionName);
  record->construction()->Construction = MatSectionsToStr(edit.sections);
  if (record->information()) record->information()->setKindUsages(edit.MaterialsDBKindUsage);
  layersToLifespans(edit.sections, shownLifespans, ownLifespans, item);
  if (TMaterialsDB* db = registry->MaterialsDBFromIndex(listId)) db->SetModified(true);
  for (const TMaterialsDBSaveError& e : registry->SaveMaterialsDBList())
    if (TTharmelServices* s = dmTharmel())
      s->MessageDlgEx(QString(), e.message, TMsgDlgType::mtError, mbOK, 0);
  if (forceName && !edit.ConstructionName.trimmed().isEmpty()) item.Setcaption(edit.ConstructionName);
  // The element reads its construction again.
  item.RedirectConstruction(record->id);
  item.LoadMatDB(false);
  item.SetModified();
  return TItemConstructionEdit::changed;
}
