// Cell text drawing shared by the grids.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QString>

#include "GridTypes.h"

namespace orrimax::ui {

class Grid;

using Alignment = editor::CellAlignment;

// Where DrawCellText puts the text's top-left corner in `rect`. A centred
// text centres on its part before the first "(" (for a header, its short
// name), without trailing spaces and control characters.
QPoint CellTextOrigin(const QFontMetrics& metrics, const QString& text, Alignment alignment,
                      const QRect& rect);

// Fills the cell with the grid's current brush and draws the whole text in
// the grid's font and pen, clipped to the cell.
void DrawCellText(Grid& grid, const QString& text, Alignment alignment, const QRect& rect);

// The numero sign, U+2116, the row-number column's header.
inline constexpr char16_t kNumeroSign = u'\u2116';
// What a cell holding only the numero sign shows in `font`: the sign, or
// "No." in a font that has no glyph for it.
QString NumeroShown(const QFont& font);
// Draws such a cell as DrawCellText would. Fonts draw the sign as narrow as
// an N, which at a grid's size reads as "N'": it is drawn as an N and a
// raised, underlined o two thirds its size.
void DrawNumeroSign(Grid& grid, Alignment alignment, const QRect& rect);

}  // namespace orrimax::ui
