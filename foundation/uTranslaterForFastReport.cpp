/*
 * Puts translated text into a report's memo and rich-text views, looking up each view's identifier
 * with its current text as the default.
 */
#include "uTranslaterForFastReport.h"

TTranslaterForFastReport::TTranslaterForFastReport(TTranslater* aTranslater, const QString& anIdentPrefix)
    : TTranslaterExtension(aTranslater, anIdentPrefix) {
  FLangBracket = QStringLiteral("\"\"");
}

bool TTranslaterForFastReport::TranslateThisObject(QObject* aComponent, const QString&) {
  // A cross-cast from QObject to the unrelated report interface; a null or non-report component
  // yields null and is passed over.
  if (auto* report = dynamic_cast<TTranslatableReport*>(aComponent)) TranslateReport(*report);
  return false;
}

void TTranslaterForFastReport::TranslateReport(TTranslatableReport& report) {
  const QString reportIdent = GetIdentFromName(report.ReportName());
  for (TTranslatableReportView* view : report.ReportViews()) {
    if (!view) continue;
    const QString viewIdent = GetIdentFromName(view->ViewName());
    // A name such as "Memo1" or "Memo__1" carries no identifier, so that view keeps its text.
    if (viewIdent.isEmpty()) continue;
    switch (view->ViewKind()) {
      case TReportViewKind::Memo: {
        bool isRTF = false;
        view->SetViewText(TranslateText(viewIdent, view->ViewText(), reportIdent, isRTF), false);
        break;
      }
      case TReportViewKind::Rich: {
        bool isRTF = true;
        const QString text = TranslateText(viewIdent, view->ViewText(), reportIdent, isRTF);
        // The lookup takes the flag by reference, so its value afterwards decides between RTF and
        // plain loading.
        view->SetViewText(text, isRTF);
        break;
      }
      case TReportViewKind::Other:
        break;
    }
  }
}
