/*
 * Copies values between an object's published properties and the equally named fields of a table's
 * current record, in both directions. Loading a whole table builds one new object per record and
 * fills it through CopyFromDataset, so the conversion rules for one record hold for the bulk load
 * too.
 */
#include "uMatDBDataset.h"

namespace {

QString withoutNul(QString text) {
  text.remove(QChar(0));
  return text;
}

}  // namespace

void CopyToDataset(const TOMatDBBase& object, TMemTable& table) {
  for (const TMatDBProperty& p : object.PropList()) {
    const int field = table.fieldIndex(p.Name);
    // Both kinds have to be dropped here, since the default branch below would otherwise handle
    // them as text.
    if (field < 0 || p.Kind == TMatDBPropKind::Enumeration || p.Kind == TMatDBPropKind::Array) continue;
    // The try block sits inside the loop, so a refused value costs one property and the loop goes
    // on.
    try {
      switch (p.Kind) {
        case TMatDBPropKind::Integer:
          table.setValue(field, int(p.GetInt(object)));
          break;
        case TMatDBPropKind::Int64:
          table.setValue(field, qint32(p.GetInt(object)));
          break;
        case TMatDBPropKind::Boolean:
          table.setValue(field, p.GetInt(object) != 0);
          break;
        case TMatDBPropKind::Float:
        case TMatDBPropKind::Date:
          table.setValue(field, double(p.GetFloat(object)));
          break;
        default:
          table.setValue(field, withoutNul(p.GetText(object)));
          break;
      }
    } catch (const EMemTableError&) {
      // the field does not take this value: the property is left out
    }
  }
}

void CopyFromDataset(TOMatDBBase& object, const TMemTable& table) {
  for (const TMatDBProperty& p : object.PropList()) {
    const int field = table.fieldIndex(p.Name);
    if (field < 0 || p.Kind == TMatDBPropKind::Enumeration || p.Kind == TMatDBPropKind::Array) continue;
    const QVariant v = table.value(field);
    const bool empty = !v.isValid() || v.isNull();
    switch (p.Kind) {
      case TMatDBPropKind::Integer:
      case TMatDBPropKind::Int64: {
        // Starting from empty lets a blank cell pass as converted and write 0; toLongLong
        // overwrites the flag for a filled cell.
        bool ok = empty;
        const qint64 n = empty ? 0 : v.toLongLong(&ok);
        // 3000000000 goes into an Int64 property but leaves an Integer one unchanged, being above
        // 2147483647.
        if (ok && (p.Kind == TMatDBPropKind::Int64 || (n >= INT32_MIN && n <= INT32_MAX)))
          p.SetInt(object, n);
        break;
      }
      case TMatDBPropKind::Boolean:
        p.SetInt(object, !empty && v.toBool() ? 1 : 0);
        break;
      case TMatDBPropKind::Float:
      case TMatDBPropKind::Date: {
        bool ok = empty;
        const double x = empty ? 0 : v.toDouble(&ok);
        if (ok) p.SetFloat(object, x);
        break;
      }
      default:
        p.SetText(object, empty ? QString() : withoutNul(v.toString()));
        break;
    }
  }
}

void LoadArrayFromDataSet(TMemTable& table, TArrayOfOMatDB& items, bool onlyCurrent,
                          const TOMatDBClass& itemClass) {
  if (onlyCurrent) {
    if (table.isEmpty() || table.eof()) return;
    std::unique_ptr<TOMatDBBase> item = itemClass.Create();
    CopyFromDataset(*item, table);
    items.push_back(std::move(item));
    return;
  }
  for (table.first(); !table.eof(); table.next()) {
    std::unique_ptr<TOMatDBBase> item = itemClass.Create();
    CopyFromDataset(*item, table);
    items.push_back(std::move(item));
  }
  // The loop ends past the last record, so the cursor is put back.
  table.first();
}
