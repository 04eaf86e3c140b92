// The player grid: drawing, and its events handed to the session's players
// page, whose rules they are.
#include <QKeyEvent>

#include "DrawGrids.h"
#include "Unit1.h"

namespace orrimax::ui {

// A cell whose whole text is the single kNumeroSign character is painted by DrawNumeroSign; all
// other text goes to DrawCellText. Both use the alignment PlayersCellAlignment works out from the
// grid's model.
void TForm1::PlayersDrawCell(int col, int row, const QRect& rect) {
  const QString text = Players->cellText(col, row);
  const Alignment alignment = editor::PlayersCellAlignment(Players->model(), col, row);
  if (text.size() == 1 && text[0] == QChar(kNumeroSign))
    DrawNumeroSign(*Players, alignment, rect);
  else
    DrawCellText(*Players, text, alignment, rect);
}

// Wires each grid callback to the players page inside Guard, so an error ends only that event and
// appears in the error box. The lambdas keep a reference to the page object fetched here, so they
// rely on session_ handing back that same object for as long as the grid exists.
void TForm1::bindPlayersPage() {
  editor::PlayersPage& page = session_->playersPage();
  Players->onDrawCell = [this](int col, int row, const QRect& rect, Grid::CellState) {
    PlayersDrawCell(col, row, rect);
  };
  Players->onSelectCell = [this, &page](int col, int row) {
    // Starts true, so if Guard stops an error before SelectCell returns, the grid still moves to
    // the cell.
    bool allowed = true;
    Guard([&] { allowed = page.SelectCell(col, row); });
    return allowed;
  };
  Players->onFixedCellClick = [this, &page](int col, int row) {
    Guard([&] { page.FixedCellClick(col, row); });
  };
  Players->onKeyDown = [this, &page](QKeyEvent* event) {
    // Only Right and Left are told apart; every other key is passed as Other, and the key event
    // always carries NoModifier.
    const editor::Key key = event->key() == Qt::Key_Right  ? editor::Key::Right
                            : event->key() == Qt::Key_Left ? editor::Key::Left
                                                           : editor::Key::Other;
    Guard([&] { page.KeyDown({key, editor::NoModifier, {}}); });
  };
  Players->onMouseDown = [this, &page](Qt::KeyboardModifiers mods, QPoint pos) {
    // Of the modifiers, only Shift reaches the page; Control and Alt are dropped.
    const unsigned shift = mods & Qt::ShiftModifier ? editor::Shift : editor::NoModifier;
    Guard([&] { page.MouseDown(shift, {pos.x(), pos.y()}); });
  };
  Players->onMouseMove = [this, &page](QPoint pos) {
    Guard([&] { page.MouseMove({pos.x(), pos.y()}); });
  };
  Players->onMouseUp = [this, &page](QPoint) { Guard([&] { page.MouseUp(); }); };
  Players->onGetEditText = [this, &page](int col, int row) {
    Guard([&] { page.GetEditText(col, row); });
  };
  Players->onSetEditText = [this, &page](int col, int row, const QString& text) {
    Guard([&] { page.SetEditText(col, row, text.toStdU16String()); });
  };
  Players->onEditRestored = [this, &page](int col, int row) {
    Guard([&] { page.EditRestored(col, row); });
  };

  // The search bar and the group filter report to the page.
  connect(LName, &QLineEdit::textChanged, this, [this] { ReportSearch(); });
  // Every search-bar control sends the whole search state through ReportSearch, whichever of them
  // changed.
  connect(FName, &QLineEdit::textChanged, this, [this] { ReportSearch(); });
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ReportSearch(); });
  connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ReportSearch(); });
  connect(RevSrch, &QCheckBox::toggled, this, [this] { ReportSearch(); });
  // The fold toggle and the group check below call the page directly, not through Guard.
  connect(FilterB, &QPushButton::clicked, this, [&page] { page.ToggleFold(); });
  // The list row of the changed item is used as the group's number, and only a fully checked state
  // counts as shown.
  connect(GroupFilter, &QListWidget::itemChanged, this, [this, &page](QListWidgetItem* item) {
    page.SetGroupShown(GroupFilter->row(item), item->checkState() == Qt::Checked);
  });
  // One first report, so the page starts with the search bar's current state before any edit is
  // made.
  ReportSearch();
}

void TForm1::FindNextExecute() {
  playersPage().FindNext();
}

void TForm1::SelectAllExecute() {
  playersPage().SelectAll();
}

void TForm1::CopyToClipboardExecute() {
  playersPage().Copy();
}

void TForm1::PasteFromClipboardExecute() {
  playersPage().Paste();
}

// The page decides when the grid paints its focused cell as selected; the window only passes that
// flag on.
void TForm1::SetDrawFocusSelected(bool on) {
  Players->setDrawFocusSelected(on);
}

}  // namespace orrimax::ui
