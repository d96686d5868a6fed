#pragma once

// Numbers in the text of memory tables (files, filter texts, asString), through the dot routines of
// uHelpers:
// '.' as decimal separator whatever the user's locale.

#include <QString>

// The text of a real as the program's files write it.
QString MemFloatToText(double x);
// Reads a real written with '.' as decimal separator (blanks around it allowed); false when the text is
// not a number.
bool MemTextToFloat(const QString& text, double& x);
