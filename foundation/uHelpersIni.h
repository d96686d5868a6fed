#pragma once

// The program's own in-memory INI file (station files, option files). Its rules are part of those file
// formats:
// - Loading: every line is trimmed of blanks and control characters at both ends, and a control character
//   inside it other than a tab reads as a blank (so that a file written back holds none); empty lines and
//   lines beginning with ";" are skipped; "[name]" opens a section (the name between the brackets, not
//   trimmed further); any other line holding "=" after a section becomes an entry "name=value", name and
//   value trimmed. Lines before the first section and lines without "=" are dropped; comments are not kept.
// - Section names and keys are compared without regard to case. A section name may occur twice; lookups
//   find the first.
// - Writing stores "ident=value" as given (nothing is trimmed).
// - UpdateFile writes every section as "[name]", its lines and one empty line, in Windows-1252, or in UTF-8
//   with a byte-order mark when the content holds characters that Windows-1252 cannot hold. A line break
//   inside a name or value is written as a space, so that it cannot split or add lines. The file is
//   replaced only once the new content is completely written.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "uHelpersFiles.h"

class TMemIniFileEx {
 public:
  // Keeps the name and loads the file when the name is not empty and the file exists (a byte-order mark
  // selects UTF-8 or UTF-16, otherwise Windows-1252); otherwise starts empty. Raises EFileError when an
  // existing file cannot be read.
  explicit TMemIniFileEx(const QString& fileName = QString());

  const QString& FileName() const { return FFileName; }

  // Replaces the whole content by the parsed lines / gives the content as UpdateFile writes it.
  void SetStrings(const QStringList& lines);
  QStringList GetStrings() const;

  QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
  void WriteString(const QString& section, const QString& ident, const QString& value);

  // Typed reads go through ReadString. Integers: decimal, or hexadecimal after "$" or "0x"; the default
  // when the text is no integer. Booleans: an integer other than 0. Reals: through StrToFloatDotDef.
  int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
  void WriteInteger(const QString& section, const QString& ident, int value);
  bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
  void WriteBool(const QString& section, const QString& ident, bool value);
  long double ReadFloat(const QString& section, const QString& ident, long double defaultValue) const;
  void WriteFloat(const QString& section, const QString& ident, long double value);

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& ident) const;

  void DeleteKey(const QString& section, const QString& ident);
  void EraseSection(const QString& section);
  // The trimmed key names of the section.
  QStringList ReadSection(const QString& section) const;
  // The section names, in order (a repeated name appears each time).
  QStringList ReadSections() const;
  // The entry lines "name=value" of the section.
  QStringList ReadSectionValues(const QString& section) const;
  void Clear();

  // Writes the content to the file name given at creation (an existing file is replaced). Raises EFileError
  // when the file cannot be written; the previous file then stays as it was.
  void UpdateFile() const;

 private:
  struct Section {
    QString name;
    QStringList lines;
  };
  Section* findSection(const QString& name);
  const Section* findSection(const QString& name) const;
  static qsizetype findKey(const QStringList& lines, const QString& ident);

  QString FFileName;
  std::vector<std::unique_ptr<Section>> FSections;
};
