// The grid widget: one view that serves both the player grid and the names
// bank. Its GridModel keeps the cells and every rule of the grid; the widget
// paints only the visible cells, turns Qt's events into the model's calls,
// and hands the model's notifications on to the window's handlers.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QLineEdit>
#include <QPoint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "GridModel.h"

namespace orrimax::ui {

// A Qt text seen as the core's UTF-16 text, without a copy.
inline std::u16string_view TextView(QStringView text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

using editor::GridCoord;
using editor::GridModel;
using editor::GridRect;
using editor::MakeGridRect;
using editor::PixelPoint;
using editor::PixelRect;

class Grid;

// The in-place editor: a line edit that hands editing keys back to the grid.
class GridEditor : public QLineEdit {
 public:
  explicit GridEditor(Grid* grid);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Grid* grid_;
};

class Grid : public QAbstractScrollArea, private editor::GridView, private editor::GridListener {
 public:
  // A grid of its own cells, or a view of `model` (which outlives it).
  explicit Grid(QWidget* parent = nullptr);
  explicit Grid(GridModel& model, QWidget* parent = nullptr);
  ~Grid() override;

  GridModel& model() { return model_; }
  const GridModel& model() const { return model_; }

  // ---- Shape ----
  int colCount() const { return model_.colCount(); }
  int rowCount() const { return model_.rowCount(); }
  void setColCount(int count) { model_.setColCount(count); }
  void setRowCount(int count) { model_.setRowCount(count); }
  int fixedCols() const { return model_.fixedCols(); }
  int fixedRows() const { return model_.fixedRows(); }
  void setFixedCols(int count) { model_.setFixedCols(count); }
  void setFixedRows(int count) { model_.setFixedRows(count); }

  // ---- Cells ----
  std::u16string_view cell(int col, int row) const { return model_.cell(col, row); }
  QString cellText(int col, int row) const;
  void setCell(int col, int row, std::u16string_view text) { model_.setCell(col, row, text); }
  void setCellText(int col, int row, const QString& text);
  const ColumnList& column(int col) const { return model_.column(col); }
  void setColumn(int col, ColumnList list) { model_.setColumn(col, std::move(list)); }
  std::span<const ColumnList> columns() const { return model_.columns(); }
  void clearCells() { model_.clearCells(); }
  void insertRow(int row) { model_.insertRow(row); }
  void deleteRow(int row) { model_.deleteRow(row); }

  // ---- Geometry ----
  int defaultColWidth() const { return model_.defaultColWidth(); }
  void setDefaultColWidth(int width) { model_.setDefaultColWidth(width); }
  int colWidth(int col) const { return model_.colWidth(col); }
  void setColWidth(int col, int width) { model_.setColWidth(col, width); }
  bool isHidden(int col) const { return model_.isHidden(col); }
  int rowHeight() const { return model_.rowHeight(); }
  void setRowHeight(int height) { model_.setRowHeight(height); }
  int topRow() const { return model_.topRow(); }
  void setTopRow(int row) { model_.setTopRow(row); }
  void setLeftCol(int col) { model_.setLeftCol(col); }
  int visibleRowCount() const { return model_.visibleRowCount(); }
  GridCoord mouseToCell(QPoint pos) const { return model_.mouseToCell({pos.x(), pos.y()}); }
  GridCoord nearestCell(QPoint pos) const { return model_.nearestCell({pos.x(), pos.y()}); }
  QRect cellRect(int col, int row) const;

  // ---- Current cell and selection ----
  int col() const { return model_.col(); }
  int row() const { return model_.row(); }
  bool setCol(int col) { return model_.setCol(col); }
  bool setRow(int row) { return model_.setRow(row); }
  bool moveTo(int col, int row) { return model_.moveTo(col, row); }
  GridRect selection() const { return model_.selection(); }
  void setSelection(const GridRect& rect) { model_.setSelection(rect); }
  GridCoord anchor() const { return model_.anchor(); }
  bool drawFocusSelected() const { return drawFocusSelected_; }
  void setDrawFocusSelected(bool on);

  // ---- Editor ----
  bool editorVisible() const { return model_.editorVisible(); }
  GridEditor* editor() const { return editor_; }
  void showEditor() { model_.showEditor(); }
  void hideEditor() { model_.hideEditor(); }
  void setEditorMode(bool on) { model_.setEditorMode(on); }
  void replaceEditorText(const QString& text) { model_.replaceEditorText(TextView(text)); }

  // ---- Painting (for the draw-cell handler) ----
  using CellState = editor::CellState;
  QPainter* canvas() const { return painter_; }
  QColor brushColor() const { return brush_; }
  QColor penColor() const { return pen_; }

  // ---- Notifications ----
  // Their order, which the window's handlers rely on (the model keeps it):
  // - A move of the current cell (keys, a click, setCol/setRow/moveTo):
  //   select-cell first (false vetoes it); then the editor closes, the
  //   current cell and the anchor move, and the cell is scrolled into view.
  //   setSelection moves neither through select-cell nor the view.
  // - A key: key-down first (accepting the event consumes it); then the
  //   grid's own navigation; then a printable key opens the editor with it.
  // - The editor: get-edit-text each time it takes the cell's text (when it
  //   opens, and when it reloads after a rejected change or an outside
  //   write); set-edit-text after each change, the cell already holding the
  //   new text; edit-restored after Escape put the opening text back.
  // - The mouse: the grid's own press (a move, or the editor on the current
  //   cell), then mouse-down; mouse-move while a button is held; on release,
  //   fixed-cell click (over the fixed cell pressed), then mouse-up.
  std::function<bool(int col, int row)> onSelectCell;  // false vetoes the move
  std::function<void(int col, int row, const QRect& rect, CellState state)> onDrawCell;
  std::function<void(int col, int row)> onGetEditText;
  std::function<void(int col, int row, const QString& text)> onSetEditText;
  // Escape put back the text the editor opened with (no set-edit-text for it).
  std::function<void(int col, int row)> onEditRestored;
  std::function<void(QKeyEvent* event)> onKeyDown;  // accept() the event to consume it
  std::function<void(Qt::KeyboardModifiers mods, QPoint pos)> onMouseDown;
  std::function<void(QPoint pos)> onMouseMove;
  std::function<void(QPoint pos)> onMouseUp;
  std::function<void(int col, int row)> onFixedCellClick;

  // Hands a key to the model (key-down, then navigation); false: not used.
  bool handleKey(QKeyEvent* event);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // GridView
  editor::PixelSize viewportSize() const override;
  void invalidate() override;
  void invalidateCell(const PixelRect& rect) override;
  void layoutChanged() override;
  void editorShown() override;
  void editorHidden() override;
  void editorTextReplaced() override;
  // GridListener: the model's notifications, handed on in Qt's types
  bool selectCell(int col, int row) override;
  bool keyDown(const editor::KeyPress& key) override;
  void getEditText(int col, int row) override;
  void setEditText(int col, int row, std::u16string_view text) override;
  void editRestored(int col, int row) override;
  void mouseDown(unsigned modifiers, PixelPoint pos) override;
  void mouseMove(PixelPoint pos) override;
  void mouseUp(PixelPoint pos) override;
  void fixedCellClick(int col, int row) override;

  void setUp();
  void updateScrollBars();
  void placeEditor();
  void paintCell(QPainter& painter, int col, int row, const QRect& rect);

  std::unique_ptr<GridModel> ownModel_;  // none when the model was given
  GridModel& model_;
  GridEditor* editor_;
  bool drawFocusSelected_ = false;
  QKeyEvent* key_ = nullptr;  // the Qt event behind the key the model is handling
  Qt::KeyboardModifiers mouseModifiers_;
  QPainter* painter_ = nullptr;
  QColor brush_, pen_;
};

}  // namespace orrimax::ui
