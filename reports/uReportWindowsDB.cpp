/*
 * Collects the project's windows that come from the product database, merges equal models into
 * lines with a quantity, lays the lines out as sheet cells and writes these to an .xlsx file.
 * ExportExcelFile runs the whole chain: WindowModelsOfProject, then SheetCells, then
 * WriteWinSheetWorkbook. The cells in between are plain data, so the layout of the sheet is
 * independent of the workbook library.
 */
#include "uReportWindowsDB.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#include <xlsxwriter.h>

#include "uGlazing.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"
#include "uWinDB.h"

void AddWindowModelDB(TWindowsModelDBs& lines, const TWindowsModelDB& model, int quantity) {
  const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
  for (TWindowsModelDB& l : lines) {
    if (same(l.idProducer, model.idProducer) && same(l.idGroup, model.idGroup) &&
        same(l.idFrame, model.idFrame) && same(l.idSpacebar, model.idSpacebar) &&
        l.SHD_WinWidth == model.SHD_WinWidth && l.Shd_WinHeight == model.Shd_WinHeight &&
        l.iWinshape == model.iWinshape && l.WinDBFixNumber == model.WinDBFixNumber &&
        l.WinDBHautTraverse == model.WinDBHautTraverse && l.SelfCleaning == model.SelfCleaning &&
        l.Secure == model.Secure) {
      // Two windows of one model with quantities 2 and 3 end as one line with number 5. The number
      // held by the incoming model plays no part; only the quantity argument counts.
      l.number += quantity;
      return;
    }
  }
  TWindowsModelDB line = model;
  line.number = quantity;
  lines.push_back(line);
}

TWindowsModelDBs WindowModelsOfProject(const TOrmaProject& project) {
  TWindowsModelDBs lines;
  for (int i = 0; i < project.WindowsCount(); ++i) {
    const TOrmaWindow* w = project.Windows(i);
    if (!w || !w->FIsWinDBProduct) continue;
    TWindowsModelDB m;
    m.idProducer = w->FWinDBProducer;
    m.idGroup = w->FWinDBGroupProd;
    // Equal stored sizes convert to equal doubles, which the exact comparison in AddWindowModelDB
    // relies on.
    m.SHD_WinWidth = double(w->FShd_WinWidth);
    m.Shd_WinHeight = double(w->FShd_WinHeight);
    m.idFrame = w->FWinDBFrame;
    m.idSpacebar = w->FWinDBWinSpaceBar;
    m.iWinshape = w->FWinDBShape;
    m.WinDBFixNumber = w->FWinDBFixNumber;
    m.SelfCleaning = w->FWinDBSelfCleaning;
    m.Secure = w->FWinDBSecure;
    m.WinDBHautTraverse = double(w->FWinDBHautTraverse);
    // One window entry can stand for several objects, so its object count is added and not 1.
    AddWindowModelDB(lines, m, w->FNbObjects);
  }
  return lines;
}

bool WriteWinSheetWorkbook(const std::vector<TWinSheetCell>& cells, const QString& fileName, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QFileInfo target(fileName);
  // The temporary file lies in the target's folder so that the later rename stays within one file
  // system. For "list.xlsx" the pattern is ".list.XXXXXX.xlsx", where Qt replaces the X run with a
  // unique part. Until auto-removal is switched off below, each early return deletes the file
  // through the destructor.
  QTemporaryFile tmp(
      target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.xlsx").arg(target.completeBaseName())));
  if (!tmp.open()) return fail(tmp.errorString());
  tmp.close();  // the name stays reserved; the workbook writer replaces its content
  const QByteArray tmpName = QFile::encodeName(tmp.fileName());

  lxw_workbook* wb = workbook_new(tmpName.constData());
  if (!wb) return fail(QStringLiteral("cannot create the workbook"));
  // Without a name the library gives the sheet its default one.
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  for (const TWinSheetCell& c : cells) {
    const auto row = lxw_row_t(c.row);
    const auto col = lxw_col_t(c.col);
    // The type of the variant decides the kind of cell: texts go in as strings, everything else as
    // a number. An empty text writes no cell at all, so SheetCells may put empty strings freely.
    if (c.value.typeId() == QMetaType::QString) {
      const QByteArray text = c.value.toString().toUtf8();
      if (!text.isEmpty()) worksheet_write_string(ws, row, col, text.constData(), nullptr);
    } else {
      worksheet_write_number(ws, row, col, c.value.toDouble(), nullptr);
    }
  }
  // Closing is what writes the file content and frees the workbook, so neither wb nor ws may be
  // used afterwards, whatever the result.
  const lxw_error rc = workbook_close(wb);
  if (rc != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(rc)));

  std::error_code ec;
  // The rename replaces an existing target in one step; up to here the earlier file has not been
  // touched.
  std::filesystem::rename(std::filesystem::path(tmpName.constData()),
                          std::filesystem::path(QFile::encodeName(fileName).constData()), ec);
  if (ec) return fail(QString::fromStdString(ec.message()));
  // The temporary name no longer exists after the rename, so the destructor must not try to remove
  // it.
  tmp.setAutoRemove(false);
  return true;
}

// The database and the glazing list are borrowed pointers that must outlive this object; language
// code and translators are held as members.
TdmReportWindowsDB::TdmReportWindowsDB(const TWinDBList* winDB, TGlazingList* glazings, int langId,
                                       const QString& langCode, TTranslateProc translate,
                                       TTranslateProc translateNM)
    : FWinDB(winDB),
      FGlazings(glazings),
      FLangId(langId),
      FLangCode(langCode),
      FTranslate(std::move(translate)),
      FTranslateNM(std::move(translateNM)) {}

// Without a translator the French default text is used as it stands.
QString TdmReportWindowsDB::T(const char* id, const char* defaultText) const {
  const QString d = QString::fromUtf8(defaultText);
  return FTranslate ? FTranslate(QString::fromLatin1(id), d) : d;
}

QString TdmReportWindowsDB::TNM(const char* id, const char* defaultText) const {
  const QString d = QString::fromUtf8(defaultText);
  return FTranslateNM ? FTranslateNM(QString::fromLatin1(id), d) : d;
}

std::vector<TWinSheetCell> TdmReportWindowsDB::SheetCells(const TWindowsModelDBs& lines,
                                                          const QString& projectName,
                                                          const QString& ownerName,
                                                          const QString& authorName) {
  std::vector<TWinSheetCell> cells;
  const auto put = [&cells](int row, int col, const QVariant& v) { cells.push_back({row, col, v}); };
  put(0, 0, T("WinListForProducerAll", "Liste des fenêtres de tous les fabricants"));
  put(2, 0, T("BuildingName", "Projet:"));
  put(2, 1, projectName);
  put(3, 0, T("Maitre_Ouvr1", "Maître de l'ouvrage:"));
  put(3, 1, ownerName);
  put(4, 0, T("Name_Bureau", "Auteur du justificatif thermique:"));
  put(4, 1, authorName);
  const QString headers[WinSheetColumnCount] = {TNM("WinDBProducer", "Fabricant"),
                                                T("idgroup", "Type de cadre"),
                                                T("nbobjects", "Quantité"),
                                                T("SHD_Width", "Largeur"),
                                                T("SHD_Height", "Hauteur"),
                                                T("WinShape", "Forme"),
                                                T("WinFrame", "Cadre"),
                                                T("WinGlaz", "Vitrage"),
                                                T("WinDBFixNumber", "Nb. vantail fix"),
                                                T("WinHaut", "Haut de la traverse"),
                                                T("WinSecure", "Secure"),
                                                T("WinSelf", "Auto-nettoyant")};
  for (int c = 0; c < WinSheetColumnCount; ++c) put(WinSheetHeaderRow, c, headers[c]);

  const QString mark = QStringLiteral("X");
  // The row follows the index in lines, not the count of rows written: with three lines of which
  // the second is skipped, the others land on rows 7 and 9.
  for (size_t i = 0; i < lines.size(); ++i) {
    const TWindowsModelDB& l = lines[i];
    if (l.idGroup.isEmpty() || l.idFrame.isEmpty() || l.idSpacebar.isEmpty()) continue;
    const int row = WinSheetFirstLineRow + int(i);
    const TWinProducer* producer = FWinDB ? FWinDB->GetWinProducerById(l.idProducer) : nullptr;
    // Group, frame and glazing are looked up inside the producer, so they stay empty when the
    // producer is unknown, or when an id or its text in this language is not found.
    QString producerName = producer ? producer->Fname : l.idProducer, group, frame, glazing;
    if (producer) {
      if (const TWinGroup* g = producer->FWinGroups.getObjectByStr(l.idGroup))
        if (const TWinInfo* info = g->getInfoByLng(FLangCode)) group = info->FTitle;
      if (const TWinFrame* f = producer->FWinFrames.getObjectByStr(l.idFrame))
        frame = f->getInfoValue(FLangCode);
      // The glazing column has no id of its own: the spacer id leads to the spacer, and the spacer
      // to its glazing in the list.
      if (TWinSpacebar* s = producer->FWinSpacebars.getObjectByStr(l.idSpacebar))
        if (const TGlazing* gl = FGlazings ? s->getGlazing(FGlazings) : nullptr)
          glazing = gl->GetTranslatedName(FLangId);
    }
    put(row, 0, producerName);
    put(row, 1, group);
    put(row, 2, l.number);
    put(row, 3, l.SHD_WinWidth);
    put(row, 4, l.Shd_WinHeight);
    put(row, 5, l.iWinshape);
    put(row, 6, frame);
    put(row, 7, glazing);
    put(row, 8, l.WinDBFixNumber);
    put(row, 9, l.WinDBHautTraverse);
    put(row, 10, l.Secure ? mark : QString());
    put(row, 11, l.SelfCleaning ? mark : QString());
  }
  return cells;
}

bool TdmReportWindowsDB::ExportExcelFile(const TOrmaProject& project, const QString& fileName,
                                         QString* error) {
  const std::vector<TWinSheetCell> cells =
      SheetCells(WindowModelsOfProject(project), project.ProjectAddr.company, project.OwnerAddr.company,
                 project.AuthorAddr.company);
  QString why;
  // The message is put together only on failure: the translated sentence with %s replaced by the
  // file name, then the technical reason on a second line.
  if (WriteWinSheetWorkbook(cells, fileName, &why)) return true;
  if (error)
    *error = T("WinDBExportFailed", "Impossible d'écrire le classeur des fenêtres %s.")
                 .replace(QLatin1String("%s"), fileName) +
             QLatin1Char('\n') + why;
  return false;
}
