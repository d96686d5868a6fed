/*
 * Gathers the constructions and windows of a project into one shared module and turns them into
 * the printed material report. PrepareReportModels makes or reuses that module, the add functions
 * fill its construction records and window rows, and PrepareMaterialReport then sets the report
 * variables and lays out the pages. During layout, projectValue and windowValue answer field names
 * from the stored project pointer and the window rows. The project must therefore outlive the
 * layouts made from it, including those of PrepareAgain.
 */
#include "udmReportModels.h"

#include <QPainter>

#include "uBitmapReport.h"
#include "uMaterialList.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"
#include "uProjectServices.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "uTranslaterForFastReport.h"
#include "udmLCA.h"
#include "udmReportLCA.h"
#include "udmTharmel.h"

namespace {

// Does not own the module; GOwnedReportModels does. A module constructed elsewhere does not become
// the shared one.
TdmReportModels* GReportModels = nullptr;
std::unique_ptr<TdmReportModels> GOwnedReportModels;

// Masks over the check bits. The second clears bits 7 and 8 of the first, and the third clears bit
// 6 as well, so they have to follow any renumbering of the checks.
constexpr quint32 AllChecks = 0x0FFFFFFF;
constexpr quint32 AllExceptFirstAndComments = 0x0FFFFE7F;
constexpr quint32 AllExceptFirstCommentsAndLCA = 0x0FFFFE3F;

QString flagText(bool on) {
  return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A full address: street, then ", " when both parts are there, then postal code, " ", city, trimmed.
QString fullAddress(const TAdresseBlock& a) {
  const QString street = a.anAdresse.trimmed();
  // Trimming removes the joining space when the postal code or the city is missing, so two empty
  // parts count as no city at all.
  const QString city = (a.PostalCode + QLatin1Char(' ') + a.city).trimmed();
  if (!street.isEmpty() && !city.isEmpty()) return street + QStringLiteral(", ") + city;
  // At most one part is non-empty here, so joining them needs no separator.
  return street + city;
}

}  // namespace

// An option that matches neither comparison gets all checks. RepModOri is taken out in each case,
// so a set made here gives "isOri" the value "0".
TReportChecks MatReportOptionChecks(TMatReportOption option) {
  quint32 bits = AllChecks;
  if (option == matrptO_AllExceptFirstAndComments) bits = AllExceptFirstAndComments;
  if (option == matrptO_AllExceptFirstAndCommentsAndLCA) bits = AllExceptFirstCommentsAndLCA;
  TReportChecks checks = TReportChecks::fromBits(bits);
  checks.exclude(RepModOri);
  return checks;
}

TdmReportModels::TdmReportModels(QObject* parent)
    : QObject(parent), FMatModels(std::make_unique<TMatModels>()) {
  // The names are split at bare commas, so a space after a comma would become part of a name and
  // break the lookup. A name added here also needs its branch in projectValue, or it yields empty
  // text.
  FProjectFields =
      QStringLiteral(
          "proj_company,proj_FullAdresse,owner_company,owner_firstlastname,owner_tel,owner_fax,"
          "owner_EMail,owner_FullAdresse,auth_company,auth_firstlastname,auth_tel,auth_fax,"
          "auth_EMail,auth_FullAdresse,rem_title0,rem_comment0,rem_title1,rem_comment1,reusefactor")
          .split(u',');
  // Both reports must exist before RetranslateModule, which sets the locale on each of them
  // without a null check.
  buildReport();
  buildMaterialsLegend();
  RetranslateModule();
}

TdmReportModels::~TdmReportModels() {
  // Only the shared module clears the global pointer; destroying another instance leaves it alone.
  if (GReportModels == this) GReportModels = nullptr;
}

// Drops the rows but keeps the layouts, the translated texts and the project pointer, so the
// module can be filled again without being rebuilt.
void TdmReportModels::EmptyTables() {
  FE1Windows.clear();
  FMatModels->Clear();
}

void TdmReportModels::AddWindowsModel(TOrmaWindow& win) {
  TTharmelServices* s = dmTharmel();
  const TTranslater* dico = s ? s->dico() : nullptr;
  // The row is made with the language active now, or 0 without a dictionary. RetranslateModule
  // does not remake existing rows, so windows are added after a language switch, not before it.
  FE1Windows.push_back(MakeWindowsModel(win, dico ? dico->ActiveLang() : 0));
}

void TdmReportModels::RetranslateModule() {
  // The numbers and times of the language shown now (the default locale), not of the one the module was made
  // in: a module lives through language switches.
  FReport->locale = QLocale();
  FLegend->locale = QLocale();
  TTharmelServices* s = dmTharmel();
  TTranslater* dico = s ? s->dico() : nullptr;
  // The locales above are set on each call, but the costlier text work runs only when the language
  // differs from the one last applied. Without a dictionary the texts stay as they are.
  if (!dico || dico->ActiveLang() == FLang) return;
  // The dictionary holds extensions of several kinds; the cast picks those that can translate
  // reports and passes over the others.
  for (const auto& ext : dico->Extensions())
    if (auto* fr = dynamic_cast<TTranslaterForFastReport*>(ext.get())) {
      fr->TranslateReport(*FReport);
      fr->TranslateReport(*FLegend);
    }
  FLang = dico->ActiveLang();
  FMatModels->LoadTexts();
}

// Finds the name in FProjectFields regardless of case and then goes on with the list's own
// spelling, so the comparisons below can be exact: "PROJ_COMPANY" becomes "proj_company". An
// unknown name gives an invalid value, or a visible "UNK: project." text in a development version.
QVariant TdmReportModels::projectValue(const QString& field) const {
  int i = -1;
  for (int k = 0; k < int(FProjectFields.size()); ++k)
    if (FProjectFields[k].compare(field, Qt::CaseInsensitive) == 0) i = k;
  if (i < 0) {
    TTharmelServices* s = dmTharmel();
    return s && s->devVersion() ? QVariant(QStringLiteral("UNK: project.") + field) : QVariant();
  }
  const TOrmaProject* p = FProject;
  // A known field without a project is empty text, not an invalid value, so the report can be laid
  // out with no project.
  if (!p) return QString();
  const QString f = FProjectFields[i];
  const auto is = [&f](const char* n) { return f == QLatin1String(n); };
  if (is("proj_company")) return p->ProjectAddr.company;
  if (is("proj_FullAdresse")) return fullAddress(p->ProjectAddr);
  if (is("owner_company")) return p->OwnerAddr.company;
  if (is("owner_firstlastname")) return p->OwnerAddr.firstlastname;
  if (is("owner_tel")) return p->OwnerAddr.tel;
  if (is("owner_fax")) return p->OwnerAddr.fax;
  if (is("owner_EMail")) return p->OwnerAddr.EMail;
  if (is("owner_FullAdresse")) return fullAddress(p->OwnerAddr);
  if (is("auth_company")) return p->AuthorAddr.company;
  if (is("auth_firstlastname")) return p->AuthorAddr.firstlastname;
  if (is("auth_tel")) return p->AuthorAddr.tel;
  if (is("auth_fax")) return p->AuthorAddr.fax;
  if (is("auth_EMail")) return p->AuthorAddr.EMail;
  if (is("auth_FullAdresse")) return fullAddress(p->AuthorAddr);
  if (is("rem_title0")) return p->CommentTitle0;
  if (is("rem_comment0")) return p->CommentContain0;
  if (is("rem_title1")) return p->CommentTitle1;
  if (is("rem_comment1")) return p->CommentContain1;
  if (is("reusefactor")) return double(p->LCACalcOpts().reuseFactor);
  return QString();
}

// Rows count from 0, but the printed number counts from 1: row 2 with the name "Bay" gives "Bay -
// (F3)" for idModel. A row out of range or an unknown field gives an invalid value.
QVariant TdmReportModels::windowValue(int row, const QString& field) const {
  if (row < 0 || row >= int(FE1Windows.size())) return {};
  const TWindowsModel& w = FE1Windows[size_t(row)];
  const QString n = QString::number(row + 1);
  const auto is = [&field](const char* name) {
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  };
  constexpr int UDecimals = 2;
  if (is("idModel")) return w.ConstrName + QStringLiteral(" - (F") + n + QLatin1Char(')');
  if (is("F")) return QStringLiteral("(F") + n + QLatin1Char(')');
  if (is("GlzName")) return w.GlzName;
  if (is("norme")) return w.norme;
  if (is("producteur")) return w.producteur;
  if (is("TypeFrame")) return w.TypeFrame;
  if (is("ConstrName")) return w.ConstrName;
  if (is("glzGg")) return w.glzGg;
  if (is("glzGp")) return w.glzGp;
  if (is("GlzU")) return w.GlzU;
  if (is("Crtn_Fraction")) return w.Crtn_Fraction;
  if (is("Frm_U_Value1")) return w.Frm_U_Value1;
  if (is("UValueLin1")) return w.UValueLin1;
  if (is("IsUlys")) return false;
  // Rounded here, so the report receives 1.23 for 1.234; the other figures are passed on as
  // stored.
  if (is("UGlobal")) return double(RoundToDigits(w.UGlobal, UDecimals));
  if (is("glzTlum")) return w.gLzTlum;
  if (is("glzNb")) return w.glzNb;
  return {};
}

// Sets what the layout reads, so it has to run before prepare(). It also keeps the project pointer
// for projectValue; a null project is allowed and gives an empty project name and no comments
// page.
void TdmReportModels::FillReportVariables(TReportChecks chks, const TOrmaProject* project) {
  FProject = project;
  TReport& r = *FReport;
  const auto set = [&r](const char* name, const QVariant& v) { r.setVariable(QString::fromLatin1(name), v); };
  set("showElemOpts", 1);
  set("showWindowGlobalUVal", flagText(true));
  // Kept as a member besides the "showLCA" variable set below. The comments page that follows
  // needs more than its check: a project with at least one of its two comments.
  FhasLCA = chks.contains(RepModLCA);
  set("showRemPage", flagText(chks.contains(RepORMAComments) && project &&
                              (project->hasComment0() || project->hasComment1())));
  set("isOri", flagText(chks.contains(RepModOri)));
  set("isOri16", 0);
  set("showShadings", 0);
  set("showFirstPage", flagText(chks.contains(RepORMAFirst)));
  set("ApplicationName", udmTharmel::kApplicationName);
  set("ProjectName", project ? project->ProjectAddr.company : QString());
  TdmLCA* lca = dmLCA();
  // The variables are numbered by indicator, such as LCAind and LCAunit followed by k. They are
  // set to empty text when there is no LCA module, so values from an earlier report do not linger.
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    const QString n = QString::number(k);
    r.setVariable(QStringLiteral("LCAind") + n,
                  lca ? lca->GetIndicatorNameAndUnit(k, true, false, false) : QString());
    r.setVariable(QStringLiteral("LCAabr") + n, lca ? lca->GetIndicatorName(k) : QString());
    r.setVariable(QStringLiteral("LCAunit") + n,
                  lca ? lca->GetIndicatorUnit(k, true, false, true, false) : QString());
    r.setVariable(QStringLiteral("LCAname") + n, lca ? lca->GetIndicatorFullName(k) : QString());
  }
  TTharmelServices* s = dmTharmel();
  // Without services the fallback version leads to the name "KBOB", as does any version other than
  // the two tested below.
  const TLCADataVersion data = s ? s->LCAGetDataVersion() : datKBOB2022v7;
  set("LCADB", data == datOko2016   ? QStringLiteral("ÖkobauDat")
               : data == datLux2016 ? QStringLiteral("LENOZ")
                                    : QStringLiteral("KBOB"));
  set("showLCA", flagText(chks.contains(RepModLCA)));
  set("showUDyn", flagText(chks.contains(RepModUDyn)));
  set("showUDeph", flagText(chks.contains(RepModDeph)));
  set("showGlaser", flagText(chks.contains(RepHum)));
  // The flag goes onto the records present now, so the constructions have to be added before this
  // call.
  if (chks.contains(RepModUDyn))
    for (int i = 0; i < FMatModels->RecordCount(); ++i) FMatModels->GetItem(i).showUDyn = true;
  const TBitmapReportTexts texts = CurrentBitmapReportTexts(project, QString(), QString());
  set("ApplicationNameVersion", texts.applicationNameVersion);
  set("ApplicationOwner", texts.applicationOwner);
  set("projectfilename", texts.projectFileName);
  set("projectname", texts.projectName);
}

// Languages, variables, footnote state and logo are all settled before prepare(), which reads them
// while laying out. The result is false when no page came out.
bool TdmReportModels::PrepareMaterialReport(const TOrmaProject* project, TReportChecks chks,
                                            TPreparedReport& pages) {
  pages.clear();
  RetranslateModule();
  FillReportVariables(chks, project);
  FReusedPrinted = false;
  // A logo set by the caller is kept. Otherwise the default is loaded anew for each report,
  // because FCustomerLogoSet is not changed here.
  if (!FCustomerLogoSet) FCustomerLogo = udmTharmel::LoadCustomerBMP();
  // Without a record or a window row the title and comments pages still print when asked for.
  pages = FReport->prepare();
  return !pages.isEmpty();
}

// Lays out the same content with another page setup. Variables and project are those of the last
// PrepareMaterialReport, which has to come first; texts are not translated again.
TPreparedReport TdmReportModels::PrepareAgain(const TReportPageSetup& setup) {
  // The footnote of reused materials shows from the page where the first of them printed, as at the first
  // layout.
  FReusedPrinted = false;
  return FReport->prepare(setup);
}

// Works in two steps: the item names its construction through a view, and the view's id then finds
// the record in the registry. The result is null when the item has no view, the registry is null
// or the id is unknown. Country, library name and varId are handed to the item's call, so they may
// be filled even then.
const TBasicMaterialDB* FindItemMaterialDB(TMaterialList* registry, TOrmaItem& item, QString& country,
                                           QString& libraryName, int& varId) {
  varId = 0;
  const TProjectMatDB* view = item.getBasicMaterialDB(country, libraryName, varId);
  int listId = -1;
  return view && registry ? registry->FindMaterialDB(view->id(), listId) : nullptr;
}

// Adds one construction, or notes its caption in missing and returns false, so that a single lost
// construction does not stop the report.
bool AddItemToReportModels(TdmReportModels& module, TOrmaItem& item, QStringList& missing) {
  TMatModels& models = module.matModels();
  QString country, name;
  int varId = 0;
  const TBasicMaterialDB* record = FindItemMaterialDB(models.materialList(), item, country, name, varId);
  if (!record) {
    missing << item.caption();
    return false;
  }
  models.AddMatDB(record, country, varId, item.calcoptions(), item.caption(), item.GlaserWantedMonth(),
                  item.GlaserDrawOpt());
  // A component's LCA part: the figures the element carries, as the building counts them.
  if (record->getMaterialType() == mdbmatTypeBTK) {
    TLCAElement element;
    // This call names no record, so it has to follow the AddMatDB of the same item. When FillLCA
    // fails, the construction stays in the report without these figures.
    if (item.FillLCA(element)) models.SetCatalogueElementLCA(element);
  }
  return true;
}

// Adds to what the module already holds, so it should start from emptied tables or elements appear
// twice. Items left out on purpose, such as internal ones in a project without LCA, are not listed
// as missing.
void AddProjectToReportModels(TdmReportModels& module, TOrmaProject& project, QStringList& missing) {
  for (int i = 0; i < project.ElementsCount(); ++i) {
    TOrmaElem* elem = project.Element(i);
    if (auto* item = dynamic_cast<TOrmaItem*>(elem)) {
      if (!item->PresentInReport() || (item->IsInternal() && !project.IsLCA())) continue;
      AddItemToReportModels(module, *item, missing);
    } else if (auto* window = dynamic_cast<TOrmaWindow*>(elem)) {
      // Only windows that are added get a number: if the second of three is left out, the third
      // prints as F2.
      if (window->FPresentInReport) module.AddWindowsModel(*window);
    }
  }
}

QString MissingElementsMessage(const QStringList& missing) {
  if (missing.isEmpty()) return QString();
  TTharmelServices* s = dmTharmel();
  const QString head = QString::fromUtf8(
      "Les éléments suivants ne figurent pas dans le rapport, car leur construction est introuvable dans les "
      "bibliothèques:");
  // The French text serves as the default for the translation and as the whole heading without
  // services. The first dash is added by hand because join only puts separators between entries: A
  // and B give "- A" and "- B" on lines of their own.
  return (s ? s->Translate(QStringLiteral("PrintElementsNotFound"), head) : head) + QStringLiteral("\n- ") +
         missing.join(QStringLiteral("\n- "));
}

// Null until PrepareReportModels has run and again after FreeReportModels; it does not create the
// module.
TdmReportModels* dmReportModels() {
  return GReportModels;
}

// Returns the shared module, making it at the first call. With emptyTables false an existing
// module keeps its rows, so further elements can be added to them.
TdmReportModels& PrepareReportModels(bool emptyTables) {
  if (!GReportModels) {
    GOwnedReportModels = std::make_unique<TdmReportModels>();
    // Set only after construction has finished, so dmReportModels still returns null to code that
    // runs inside the constructor.
    GReportModels = GOwnedReportModels.get();
  } else if (emptyTables) {
    GReportModels->EmptyTables();
  }
  GReportModels->RetranslateModule();
  // The cast also yields null when there are no services; the module then keeps the material list
  // it had. Otherwise the list is handed over on each call, so lookups use the current one.
  if (auto* data = dynamic_cast<TdmTharmel*>(dmTharmel()))
    GReportModels->matModels().setMaterialList(data->MaterialList().materialList());
  return *GReportModels;
}

// Destroys the module, so pointers and references obtained earlier become invalid. The next
// PrepareReportModels builds a new one.
void FreeReportModels() {
  GOwnedReportModels.reset();
  GReportModels = nullptr;
}
