#pragma once

// The program's mark as the reports and the data module's logo picture show it: a rounded square in the
// program's colour with a white "V".

#include <QColor>
#include <QRectF>

class QPainter;

inline const QColor kProgramLogoColour(0x1F, 0x4E, 0x79);

// Draws the mark into the target rectangle (a square at its top left corner, as large as fits).
void PaintProgramLogo(QPainter& painter, const QRectF& target);
