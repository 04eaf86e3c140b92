/*
 * Places and paints a cell's text. CellTextOrigin gives the top-left for left, right or centred
 * text, vertically centred. DrawCellText fills the cell with the grid's brush, clips to it and
 * draws at that origin plus the font's ascent. The numero-sign header either falls back to "No."
 * through DrawCellText or is drawn by hand as an N and a smaller raised, underlined o, starting
 * from the origin of "N" and shifted so the pair aligns as a whole.
 */
#include "DrawGrids.h"

#include <QPainter>
#include <algorithm>

#include "Grid.h"

namespace orrimax::ui {

QPoint CellTextOrigin(const QFontMetrics& metrics, const QString& text, Alignment alignment,
                      const QRect& rect) {
  // Right and bottom edges are exclusive here.
  const int left = rect.left();
  const int right = rect.left() + rect.width();
  const int top = rect.top();
  const int bottom = rect.top() + rect.height();
  // Vertically centred: a 20 px cell at top 0 with a 14 px font line gives y = 3.
  const int y = top + (bottom - top - metrics.height()) / 2;
  switch (alignment) {
    case Alignment::Left:
      return {left + 2, y};
    case Alignment::Right:
      // Right-aligned text keeps 3 px from the edge, left-aligned 2 px.
      return {right - metrics.horizontalAdvance(text) - 3, y};
    case Alignment::Centre:
    default: {
      // With no "(", indexOf gives -1 and left(-1) keeps the whole text; for "Salary (M)" only
      // "Salary" is centred.
      QString centring = text.left(text.indexOf(u'('));
      while (!centring.isEmpty() && centring.back().unicode() <= u' ') centring.chop(1);
      return {left + (right - left - metrics.horizontalAdvance(centring)) / 2, y};
    }
  }
}

void DrawCellText(Grid& grid, const QString& text, Alignment alignment, const QRect& rect) {
  QPainter& painter = *grid.canvas();
  const QFontMetrics metrics(grid.font());
  const QPoint origin = CellTextOrigin(metrics, text, alignment, rect);
  painter.fillRect(rect, grid.brushColor());
  painter.save();
  painter.setClipRect(rect);
  painter.setPen(grid.penColor());
  painter.drawText(origin.x(), origin.y() + metrics.ascent(), text);
  painter.restore();
}

QString NumeroShown(const QFont& font) {
  return QFontMetrics(font).inFontUcs4(kNumeroSign) ? QString(QChar(kNumeroSign))
                                                    : QStringLiteral("No.");
}

void DrawNumeroSign(Grid& grid, Alignment alignment, const QRect& rect) {
  const QFont& font = grid.font();
  const QString shown = NumeroShown(font);
  if (shown.size() != 1) {
    DrawCellText(grid, shown, alignment, rect);
    return;
  }
  QFont small = font;
  // Two thirds of the font's pixel size, at least 6: 15 px gives 10, while 8 px gives 5 and is
  // raised to 6.
  small.setPixelSize(std::max(QFontInfo(font).pixelSize() * 2 / 3, 6));
  small.setUnderline(true);
  const QFontMetrics metrics(font);
  const QFontMetrics smallMetrics(small);
  const int n = metrics.horizontalAdvance(u'N');
  const int width = n + 1 + smallMetrics.horizontalAdvance(u'o');
  QPoint origin = CellTextOrigin(metrics, "N", alignment, rect);
  // The origin was found for the N alone; the extra width of the small o is taken back in full for
  // right alignment and by half for centring.
  if (alignment == Alignment::Right) origin.rx() -= width - n;
  if (alignment == Alignment::Centre) origin.rx() -= (width - n) / 2;
  QPainter& painter = *grid.canvas();
  painter.fillRect(rect, grid.brushColor());
  painter.save();
  painter.setClipRect(rect);
  painter.setPen(grid.penColor());
  const int baseline = origin.y() + metrics.ascent();
  painter.setFont(font);
  painter.drawText(origin.x(), baseline, "N");
  // The o's top at the N's, its underline below it.
  painter.setFont(small);
  // The baseline is raised by the N's cap height less the small o's x-height, so the tops of the
  // two letters line up.
  painter.drawText(origin.x() + n + 1, baseline - metrics.capHeight() + smallMetrics.xHeight(),
                   "o");
  painter.restore();
}

}  // namespace orrimax::ui
