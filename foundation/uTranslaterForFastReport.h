#pragma once

// Translation of the program's reports. A report component takes part by deriving from TTranslatableReport
// (beside QObject); its views whose names carry an identifier ("Me__Report_sheet__1" -> "Report_sheet") are
// looked up as the extension's prefix + identifier ("RPT_Report_sheet"), with the view's text as the French
// default. An untranslated report text reads identifier, double quote, language code, double quote.

#include <QList>
#include <QString>

#include "uTranslater.h"

enum class TReportViewKind { Other, Memo, Rich };

// One view of a report as the translation sees it.
class TTranslatableReportView {
 public:
  virtual ~TTranslatableReportView() = default;
  virtual QString ViewName() const = 0;
  virtual TReportViewKind ViewKind() const = 0;
  // Memo: its plain text. Rich text: the view's content as an RTF document.
  virtual QString ViewText() const = 0;
  // Memo: the new text. Rich text: loaded as RTF when isRTF, else set as plain text.
  virtual void SetViewText(const QString& text, bool isRTF) = 0;
};

// A report of the program's report layer.
class TTranslatableReport {
 public:
  virtual ~TTranslatableReport() = default;
  // The report component's own name (its identifier is the report identifier of the creation info).
  virtual QString ReportName() const = 0;
  // Every object of the report that is a view, in the report's order.
  virtual QList<TTranslatableReportView*> ReportViews() = 0;
};

class TTranslaterForFastReport : public TTranslaterExtension {
 public:
  TTranslaterForFastReport(TTranslater* aTranslater, const QString& anIdentPrefix);

  // Translates the memo and rich-text views of a report; answers false in every case, so that the engine's
  // own treatment of the report component follows.
  bool TranslateThisObject(QObject* aComponent, const QString& anIdent) override;
  QString ClassName() const override { return QStringLiteral("TTranslaterForFastReport"); }

  // The same for a report that is no QObject.
  void TranslateReport(TTranslatableReport& report);
};
