/*
 * Gives each element its identity and keeps its modified flag: the base save, read and reset clear
 * the flag, while setting it also refreshes the inspector node and the actions.
 */
#include "uOrmaElem.h"

#include <atomic>

#include "uHelpersGuid.h"
#include "uOrmaProject.h"
#include "uProjectServices.h"

namespace {

// Incremented before use, so the first element gets 1 and 0 stays free for an empty TOrmaElemRef.
std::atomic<quint64> lastInstance{0};

}  // namespace

TOrmaElem::TOrmaElem(TOrmaElem* aParent)
    : FGUID(NewGUIDString()), FParent(aParent), FInstance(++lastInstance) {}

TOrmaElem::~TOrmaElem() = default;

TOrmaProject* TOrmaElem::Project() const {
  // This type check makes the downcast valid; only the direct parent counts, so deeper elements
  // get null.
  if (!FParent || FParent->elemtype() != eltOrmaProject) return nullptr;
  return static_cast<TOrmaProject*>(FParent);
}

bool TOrmaElem::Ready() {
  QString err;
  return IsReadyForCalculus(err);
}

void TOrmaElem::SaveToProjectFile(QTextStream& file, const QString& indent) {
  (void)file;
  (void)indent;
  FModified = false;
}

void TOrmaElem::ReadFromProjectFile(TProjectFileReader& file) {
  (void)file;
  FModified = false;
}

void TOrmaElem::ResetModified(bool doUpdateMenu) {
  FModified = false;
  if (doUpdateMenu) ProjectServices()->EnableActions();
}

void TOrmaElem::SetModified() {
  FModified = true;
  ProjectServices()->UpdateInspectorNode(this);
  ProjectServices()->EnableActions();
}

bool AppendCalcErrorMessage(bool ok, const QString& ident, QString& msg) {
  // A passed check leaves msg untouched, so successive calls can gather several failures.
  if (ok) return ok;
  const QString id = QStringLiteral("errMsgVitrel_") + ident;
  if (!msg.isEmpty()) msg += QStringLiteral("<br>");
  msg += ProjectText(id, id);
  return ok;
}
