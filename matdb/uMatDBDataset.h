#pragma once

// Copies between the property objects of the materials database and the current record of a memory table
// (developer import and export of material data as tables): each published property that has a field of
// the same name (ignoring case) is copied; enumerations other than Boolean are not.
//
//   TMemTable t;  t.addFieldDef("lambda_value", TFieldType::Float);  t.open();  t.append();
//   CopyToDataset(thermal, t);  t.post();
//   TArrayOfOMatDB entries;  LoadArrayFromDataSet(t, entries, false, TOMatdb_thermal::StaticClass());

#include "uMatDBBase.h"
#include "uMemTable.h"

// Writes the object's properties into the table's current record (the edit buffer while editing; the
// caller posts): integers as integers, Booleans as Booleans, reals as doubles, texts and short codes
// without NUL characters, 64-bit integers as 32-bit integers. A value the field does not take skips that
// property.
void CopyToDataset(const TOMatDBBase& object, TMemTable& table);
// The reverse from the current record: integers (widened to 64 bits where the property is), Booleans,
// doubles, texts without NUL characters. A cell that does not convert leaves that property as it was;
// an empty cell reads as 0, false or an empty text.
void CopyFromDataset(TOMatDBBase& object, const TMemTable& table);
// onlyCurrent false: one new object of itemClass (without owner) per record of the table's view, read by
// CopyFromDataset and appended to items, the table left on its first record. onlyCurrent true: the
// current record only (none on an empty view).
void LoadArrayFromDataSet(TMemTable& table, TArrayOfOMatDB& items, bool onlyCurrent,
                          const TOMatDBClass& itemClass);
