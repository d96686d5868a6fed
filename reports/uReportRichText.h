#pragma once

// Rich texts of the reports are kept as a small HTML subset (<b>, <i>, <u>, <sub>, <sup>, <br>). Texts that
// arrive as RTF (the dictionary marks some translations as RTF) are turned into that subset here: bold,
// italic, underline, subscript and superscript, paragraphs and line breaks, "\'hh" characters of
// Windows-1252 and "\uN" characters; font and colour tables, pictures and other destinations are dropped.

#include <QString>

// True when the text is an RTF document ("{\rtf" at its start, after blanks).
bool IsRtfText(const QString& text);

// The RTF text as HTML of the subset, its characters HTML-escaped. Broken RTF (unbalanced groups, cut
// escapes) gives what could be read up to the fault.
QString RtfToHtml(const QString& rtf);
