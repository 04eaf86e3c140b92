// The grid widget: scroll bars and the viewport's size for the model, the
// mouse turned into the model's calls, and the model's notifications handed
// on in Qt's types. Keys and the editor are in GridEditing.cpp, painting in
// GridPaint.cpp.
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include "Grid.h"

namespace orrimax::ui {
namespace {

PixelPoint Pixel(QPoint pos) {
  return {pos.x(), pos.y()};
}

QPoint Point(PixelPoint pos) {
  return {pos.X, pos.Y};
}

// Maps Qt's keyboard modifiers onto the model's bit flags; other modifiers are dropped.
unsigned Modifiers(Qt::KeyboardModifiers mods) {
  unsigned result = editor::NoModifier;
  if (mods & Qt::ShiftModifier) result |= editor::Shift;
  if (mods & Qt::ControlModifier) result |= editor::Ctrl;
  if (mods & Qt::AltModifier) result |= editor::Alt;
  return result;
}

}  // namespace

// This grid makes and owns its model.
Grid::Grid(QWidget* parent)
    : QAbstractScrollArea(parent),
      ownModel_(std::make_unique<GridModel>()),
      model_(*ownModel_),
      editor_(new GridEditor(this)) {
  setUp();
}

// The model is the caller's; it must outlive the grid, whose destructor unhooks itself from it.
Grid::Grid(GridModel& model, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model), editor_(new GridEditor(this)) {
  setUp();
}

void Grid::setUp() {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  // paintEvent covers every pixel it is asked for: nothing under the
  // viewport needs painting first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  verticalScrollBar()->setTracking(true);
  horizontalScrollBar()->setTracking(true);
  connect(editor_, &QLineEdit::textEdited, this,
          [this](const QString& t) { model_.editorTextEdited(TextView(t)); });
  // The model calls back through view (sizes, repaints) and listener (the notifications below).
  model_.view = this;
  model_.listener = this;
  updateScrollBars();
}

// Clears the model's pointers so a model that outlives the grid no longer calls it.
Grid::~Grid() {
  model_.view = nullptr;
  model_.listener = nullptr;
}

QString Grid::cellText(int col, int row) const {
  const std::u16string_view text = cell(col, row);
  // char16_t and QChar are both 16-bit UTF-16 units, so the view's buffer is read as QChars and
  // copied.
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

void Grid::setCellText(int col, int row, const QString& text) {
  setCell(col, row, TextView(text));
}

QRect Grid::cellRect(int col, int row) const {
  const PixelRect r = model_.cellRect(col, row);
  // An empty model rectangle becomes a null QRect.
  return r.empty() ? QRect() : QRect(r.X, r.Y, r.Width, r.Height);
}

void Grid::setDrawFocusSelected(bool on) {
  if (drawFocusSelected_ == on) return;
  drawFocusSelected_ = on;
  viewport()->update();
}

// ---- The model's view -------------------------------------------------------------

editor::PixelSize Grid::viewportSize() const {
  return {viewport()->width(), viewport()->height()};
}

void Grid::invalidate() {
  viewport()->update();
}

void Grid::invalidateCell(const PixelRect& r) {
  // The repainted area is one pixel wider and taller than the model's rectangle.
  viewport()->update(QRect(r.X, r.Y, r.Width + 1, r.Height + 1));
}

void Grid::layoutChanged() {
  updateScrollBars();
  if (editorVisible()) placeEditor();
  viewport()->update();
}

void Grid::updateScrollBars() {
  // One bar at a time: a bar that comes or goes changes the viewport, and
  // with it the other bar's range and the values.
  const editor::ScrollBar vertical = model_.verticalBar();
  verticalScrollBar()->setRange(0, vertical.Maximum);
  verticalScrollBar()->setPageStep(vertical.Page);
  const editor::ScrollBar horizontal = model_.horizontalBar();
  horizontalScrollBar()->setRange(0, horizontal.Maximum);
  horizontalScrollBar()->setPageStep(horizontal.Page);
  verticalScrollBar()->setValue(model_.verticalBar().Value);
  horizontalScrollBar()->setValue(model_.horizontalBar().Value);
}

// The deltas are ignored: the model is scrolled to absolute positions, with bar value 0 meaning
// the first row or column after the fixed ones. For example, 1 fixed row and a value of 5 make row
// 6 the top.
void Grid::scrollContentsBy(int, int) {
  model_.scrollTo(model_.fixedRows() + verticalScrollBar()->value(),
                  model_.fixedCols() + horizontalScrollBar()->value());
}

void Grid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

bool Grid::viewportEvent(QEvent* event) {
  // A text wider than its cell shows whole in a tooltip: a clipped salary
  // or code would read as another value.
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const GridCoord cell = mouseToCell(help->pos());
    const QString text = cell.Col >= 0 ? cellText(cell.Col, cell.Row) : QString();
    const QRect rect = cell.Col >= 0 ? cellRect(cell.Col, cell.Row) : QRect();
    // The 5 px allow for the cell's margins. A point off the cells (Col < 0) gives no text and
    // hides any tooltip; returning true keeps the base class from handling the event.
    if (!text.isEmpty() && QFontMetrics(font()).horizontalAdvance(text) > rect.width() - 5)
      QToolTip::showText(help->globalPos(), text, viewport(), rect);
    else
      QToolTip::hideText();
    return true;
  }
  // Scroll ranges follow the viewport's own size, which settles after ours.
  if (event->type() == QEvent::Resize) updateScrollBars();
  return QAbstractScrollArea::viewportEvent(event);
}

// ---- The model's notifications ----------------------------------------------------

bool Grid::selectCell(int col, int row) {
  // With no handler any cell may be selected.
  return !onSelectCell || onSelectCell(col, row);
}

bool Grid::keyDown(const editor::KeyPress&) {
  // Without a handler, or with no Qt key event held in key_, the model handles the key itself.
  if (!onKeyDown || !key_) return false;
  // Marked ignored first, so the key counts as handled only if the handler accepts it.
  key_->ignore();
  onKeyDown(key_);
  return key_->isAccepted();
}

void Grid::getEditText(int col, int row) {
  if (onGetEditText) onGetEditText(col, row);
}

void Grid::setEditText(int col, int row, std::u16string_view text) {
  if (onSetEditText)
    onSetEditText(
        col, row,
        QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
}

void Grid::editRestored(int col, int row) {
  if (onEditRestored) onEditRestored(col, row);
}

void Grid::mouseDown(unsigned, PixelPoint pos) {
  // The model's modifier bits are ignored: the handler gets the Qt modifiers saved by the last
  // press or double-click.
  if (onMouseDown) onMouseDown(mouseModifiers_, Point(pos));
}

void Grid::mouseMove(PixelPoint pos) {
  if (onMouseMove) onMouseMove(Point(pos));
}

void Grid::mouseUp(PixelPoint pos) {
  if (onMouseUp) onMouseUp(Point(pos));
}

void Grid::fixedCellClick(int col, int row) {
  if (onFixedCellClick) onFixedCellClick(col, row);
}

// ---- Mouse ------------------------------------------------------------------------

void Grid::mousePressEvent(QMouseEvent* event) {
  setFocus();
  // Saved before the model is told, since the model's mouseDown notification hands these on.
  mouseModifiers_ = event->modifiers();
  model_.mousePress(Pixel(event->position().toPoint()), event->button() == Qt::LeftButton,
                    Modifiers(event->modifiers()));
}

void Grid::mouseMoveEvent(QMouseEvent* event) {
  const PixelPoint pos = Pixel(event->position().toPoint());
  // Read before the move, so the cursor is left alone while a column is being sized. Otherwise it
  // shows the split cursor over a column border and the arrow elsewhere.
  const bool sizing = model_.sizingColumn();
  model_.mouseMove(pos, event->buttons() != Qt::NoButton);
  if (!sizing)
    viewport()->setCursor(model_.borderAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void Grid::mouseReleaseEvent(QMouseEvent* event) {
  // Only whether the released button was the left one is passed to the model.
  model_.mouseRelease(Pixel(event->position().toPoint()), event->button() == Qt::LeftButton);
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
  setFocus();
  mouseModifiers_ = event->modifiers();
  model_.mouseDoubleClick(Pixel(event->position().toPoint()), event->button() == Qt::LeftButton,
                          Modifiers(event->modifiers()));
}

}  // namespace orrimax::ui
