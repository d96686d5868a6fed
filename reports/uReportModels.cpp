#include "uReportModels.h"

#include "uGlazing.h"
#include "uOrmaWindow.h"

TWindowsModel MakeWindowsModel(TOrmaWindow& window, int langId) {
  TWindowsModel r;
  const QString none = QStringLiteral("-");
  r.ConstrName = window.FName;
  r.Crtn_Fraction = 0;
  r.Frm_U_Value1 = double(window.uFrmCalc());
  r.UValueLin1 = double(window.FInterPSI);
  if (window.FWinGlazingCheck) {
    r.GlzName = none;
    r.glzGp = double(window.FGp);
    r.GlzU = double(window.uGlazCalc());
    r.norme = none;
    r.producteur = none;
  } else if (const TGlazing* g = window.FWinGlazing) {
    r.GlzName = g->GetTranslatedName(langId);
    r.norme = g->Parent() ? g->Parent()->Norme(g->FIdNorme) : QString();
    r.producteur = g->Supplier();
    r.glzId = g->UqName();
    r.glzGg = double(g->FData.Gg);
    r.glzGp = double(g->FData.Gp);
    r.GlzU = double(window.uGlazCalc());
  } else {
    r.glzId = window.FWinGlazingKeyNotFound;
    r.GlzU = double(window.uGlazCalc());
  }
  r.TypeFrame = window.GetTypeofFrame();
  r.UGlobal = double(window.uValueCalc());
  return r;
}
