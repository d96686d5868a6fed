#include "uSheetHelpers.h"

#include "uTharmelServices.h"
#include "uTranslater.h"

QString SheetText(const char* id, const char* defaultText) {
  const QString def = QString::fromUtf8(defaultText);
  TTharmelServices* s = dmTharmel();
  return s ? s->Translate(QString::fromLatin1(id), def) : def;
}

TLCALang SheetLCALang() {
  TTharmelServices* s = dmTharmel();
  return TLCALang(s && s->dico() ? s->dico()->ActiveLang() : 0);
}

TRuledTableModel::TRuledTableModel(TMemTable* table, std::function<bool(const QString&)> editable,
                                   QObject* parent)
    : TMemTableModel(table, parent), FEditable(std::move(editable)) {}

Qt::ItemFlags TRuledTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = TMemTableModel::flags(index);
  const int field = fieldOfColumn(index.column());
  if (field < 0 || !FEditable || !FEditable(table()->fieldDefs()[size_t(field)].name))
    f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
  return f;
}
