#pragma once

// The tabular (CSV) form of a company library: one table whose columns are the union of the columns of
// every record class that can occur; every object (material, information entry, property group entry …)
// writes one row that fills only its own columns, and on import each row is offered to the classes, which
// keep an object only when the row holds data for them (cells of key columns such as "country" or "lang"
// alone do not count).
//
// What a round trip keeps: identifiers, kinds, information block and its entries, the usage of a stored
// construction (enumerations by their value names), the layers and variations with their identifiers and
// aliases (a row of their own, columns "subid" and "subaliases"), their property group entries (each row
// names its group in "subgroup"), impact entries, LCA entries with their data-set codes per data version
// ("lcaversions"), and the stored construction. Files without those columns are read as before: each row
// is offered to every group, and impact rows of layers come back as LCA entries.
//
// Files are written as UTF-8 with a byte-order mark and read as UTF-8 when they carry one, else as
// Windows-1252. Cells are joined with kCSVListSeparator; a cell is escaped with "\" (control characters,
// the backslash) and put in double quotes when it holds the separator or a double quote.

#include <QString>
#include <QStringList>

#include "uMatDBLibrary.h"

using TAStrings = QStringList;

// The separator written, and read from a header that shows none of ",", ";" and tab.
inline constexpr char16_t kCSVListSeparator = u';';

// The column names of every class, in the fixed order (the first six: "id", "reflayerorvar", "type",
// "lang", "country", "name").
const TAStrings& MaterialCSVColumns();

// One cell escaped and quoted for writing.
QString CSVQuoteField(const QString& text, QChar separator = kCSVListSeparator);
// Takes the first cell off the line (quoted or not), unescaped.
void ExtractCSVField(QString& line, QChar separator, QString& field);
// The cells of a header line (repeated names once) and its separator.
TAStrings ReadCSVHeader(QString line, QChar& separator);

// The table text of a library (header and rows, lines ended by CR LF).
QString LibraryToCSV(const TMaterialsDB& lib);
// Reads a table text into the library (appending its materials). Raises std::runtime_error with the
// library's messages ("missing required column: lang", "Material … already exists", an invalid type).
void LibraryFromCSV(TMaterialsDB& lib, const QString& text);

// File forms with the library's result codes: export 0 or 20, import 0 or 11 (message in LastError()).
int SaveToCSVFile(TMaterialsDB& lib, const QString& aFilename);
int LoadFromCSVFile(TMaterialsDB& lib, const QString& aFilename);
