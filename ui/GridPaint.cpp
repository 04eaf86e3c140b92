// Painting of the grid: only the cells inside the viewport are visited.
#include <QPaintEvent>
#include <QPainter>

#include "Grid.h"

namespace orrimax::ui {
namespace {

const QColor kLine(192, 192, 192);
const QColor kFixed(240, 240, 240);
const QColor kFixedLine(160, 160, 160);
const QColor kHighlight(0, 120, 215);

}  // namespace

void Grid::paintCell(QPainter& painter, int col, int row, const QRect& rect) {
  const CellState state = model_.cellState(col, row, drawFocusSelected_);
  switch (state) {
    case CellState::Fixed:
      brush_ = kFixed;
      pen_ = Qt::black;
      break;
    case CellState::Selected:
      brush_ = kHighlight;
      pen_ = Qt::white;
      break;
    default:
      brush_ = palette().color(QPalette::Base);
      pen_ = Qt::black;
  }
  // The grid lines: the pixel column right of the cell and the pixel row
  // below it. The cell itself is filled by whoever draws it.
  const QColor line = state == CellState::Fixed ? kFixedLine : kLine;
  painter.fillRect(rect.right() + 1, rect.top(), 1, rect.height() + 1, line);
  painter.fillRect(rect.left(), rect.bottom() + 1, rect.width(), 1, line);
  painter_ = &painter;
  if (onDrawCell) {
    onDrawCell(col, row, rect, state);
  } else {
    painter.fillRect(rect, brush_);
    painter.setPen(pen_);
    painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     cellText(col, row));
  }
  painter_ = nullptr;
  if (state == CellState::Focused && hasFocus()) {
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  }
}

void Grid::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QRect asked = event->rect();
  const editor::PixelSize covered =
      model_.forEachVisibleCell([&](int col, int row, const PixelRect& cell) {
        const QRect r(cell.X, cell.Y, cell.Width, cell.Height);
        // With its grid lines: every pixel asked for has a cell that paints it.
        if (r.adjusted(0, 0, 1, 1).intersects(asked)) paintCell(painter, col, row, r);
      });
  // Only what no cell covers shows the background: each pixel is filled
  // once, which is most of the cost of a screen.
  const int width = viewport()->width();
  const int height = viewport()->height();
  const QColor base = palette().color(QPalette::Base);
  painter.fillRect(QRect(covered.Width, 0, width - covered.Width, height) & asked, base);
  painter.fillRect(QRect(0, covered.Height, covered.Width, height - covered.Height) & asked, base);
}

}  // namespace orrimax::ui
