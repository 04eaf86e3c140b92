// The grid widget on its own: Qt's events reaching its model, the line edit,
// focus, tooltips, painting only what shows.
#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>

#include "AppSetup.h"
#include "DrawGrids.h"
#include "UiTestSupport.h"

using namespace orrimax;
using namespace orrimax::ui;
using namespace orrimax::ui::test;

// Each slot gets a fresh grid: 20 columns, 65536 rows, 2 fixed columns and 1 fixed row. Every
// callback appends a line to log_, so tests compare the exact order of notifications.
class GridTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Grid> grid_;
  QStringList log_;

 private slots:
  void initTestCase() { SetUpApplication(); }

  // Rebuilt here and reset in cleanup, so no selection, edit or callback state passes between
  // slots.
  void init() {
    grid_ = std::make_unique<Grid>();
    grid_->resize(600, 400);
    grid_->setColCount(20);
    grid_->setRowCount(65536);
    grid_->setFixedCols(2);
    grid_->setFixedRows(1);
    grid_->setDefaultColWidth(70);
    log_.clear();
    // Returning true lets every move through while logging its target cell.
    grid_->onSelectCell = [this](int c, int r) {
      log_ << QString("select %1,%2").arg(c).arg(r);
      return true;
    };
    grid_->onGetEditText = [this](int c, int r) { log_ << QString("get %1,%2").arg(c).arg(r); };
    grid_->onSetEditText = [this](int c, int r, const QString& t) {
      log_ << QString("set %1,%2 %3").arg(c).arg(r).arg(t);
    };
    grid_->onMouseDown = [this](Qt::KeyboardModifiers, QPoint) { log_ << "down"; };
    grid_->onMouseUp = [this](QPoint) { log_ << "up"; };
    grid_->onFixedCellClick = [this](int c, int r) {
      log_ << QString("fixed %1,%2").arg(c).arg(r);
    };
    QVERIFY(ShowActive(*grid_));
    grid_->setFocus();
  }
  void cleanup() { grid_.reset(); }

  // Qt's keys and clicks reach the model as its own (the rules are the model's).
  void keysAndClicksReachTheModel() {
    // Trace from (3,2): Right selects 4,2. Shift+Down extends to 4,3. Ctrl+End goes to 19,65535,
    // the last cell. Shift+Tab goes back to 18,65535, scrolled so the last row is the bottom one.
    grid_->moveTo(3, 2);
    log_.clear();
    Key(Qt::Key_Right);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(grid_->selection(), (GridRect{4, 2, 4, 3}));
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE((GridCoord{grid_->col(), grid_->row()}), (GridCoord{18, 65535}));
    QCOMPARE(grid_->topRow(), 65535 - grid_->visibleRowCount() + 1);
    // A click on fixed row 0 logs down, fixed and up, with no select.
    ClickCell(*grid_, 6, 0);
    QCOMPARE(log_, (QStringList{"select 4,2", "select 4,3", "select 19,65535", "select 18,65535",
                                "down", "fixed 6,0", "up"}));
  }

  // Keys can reach a window that is not the active one (a desktop whose
  // focus follows the pointer): moving on must still end the edit there.
  void anEditEndsWithTheMoveInAnInactiveWindow() {
    // Activating another window leaves the grid's window inactive while keys still reach it.
    QWidget other;
    QVERIFY(ShowActive(other));
    QVERIFY(!grid_->isActiveWindow());
    grid_->moveTo(4, 2);
    grid_->setFocus();
    // Sends each key to the window's focus widget, which is the line edit while an edit is open.
    const auto keyToFocus = [&](auto key) { QTest::keyClick(grid_->window()->focusWidget(), key); };
    keyToFocus('7');
    QVERIFY(grid_->editorVisible());
    keyToFocus(Qt::Key_Right);
    QVERIFY(!grid_->editorVisible());
    QCOMPARE(grid_->window()->focusWidget(), grid_.get());
    keyToFocus('1');
    // The Right move committed "7" to (4,2), and the '1' started a new edit at (5,2).
    QCOMPARE(Cell(*grid_, 4, 2), QString("7"));
    QCOMPARE(Cell(*grid_, 5, 2), QString("1"));
  }

  void aTextWiderThanItsCellShowsWholeInATooltip() {
    grid_->setCell(4, 3, u"1 110 169 616");
    grid_->setCell(5, 3, u"12");
    // Delivers a ToolTip help event at the cell's centre straight to the viewport.
    const auto hover = [&](int col) {
      const QPoint pos = grid_->cellRect(col, 3).center();
      QHelpEvent help(QEvent::ToolTip, pos, grid_->viewport()->mapToGlobal(pos));
      QApplication::sendEvent(grid_->viewport(), &help);
    };
    hover(4);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("1 110 169 616"));
    hover(5);
    // QTRY_VERIFY waits for the tooltip to hide. Widening column 4 to 200 makes the text fit, so
    // no tooltip shows.
    QTRY_VERIFY(!QToolTip::isVisible());
    grid_->setColWidth(4, 200);
    hover(4);
    QTRY_VERIFY(!QToolTip::isVisible());
  }

  void editorNotificationsComeInOrder() {
    grid_->moveTo(3, 2);
    log_.clear();
    QTest::keyClick(grid_.get(), '4');
    Type("5");
    // One get when the editor opens, then one set per keystroke carrying the whole text.
    QCOMPARE(log_, (QStringList{"get 3,2", "set 3,2 4", "set 3,2 45"}));
    QCOMPARE(Cell(*grid_, 3, 2), QString("45"));
    // The program switches editor mode on: the editor shows the cell again.
    grid_->setCell(3, 2, u"4");
    QCOMPARE(grid_->editor()->text(), QString("4"));
    QCOMPARE(grid_->editor()->cursorPosition(), 1);
    Key(Qt::Key_Return);
    QVERIFY(!grid_->editorVisible());
    Key(Qt::Key_F2);
    QVERIFY(grid_->editorVisible());
    QCOMPARE(grid_->editor()->text(), QString("4"));
  }

  void paintsOnlyVisibleCells() {
    int drawn = 0;
    grid_->onDrawCell = [&](int, int, const QRect&, Grid::CellState) { ++drawn; };
    grid_->setTopRow(40000);
    grid_->repaint();
    // At most the visible rows plus two partial rows, times 20 columns, well below drawing all
    // 65536 rows.
    const int rows = grid_->visibleRowCount() + 2;
    QVERIFY2(drawn > 0 && drawn <= rows * 20, qPrintable(QString::number(drawn)));
  }

  void cellTextOrigins_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // The data function can run while grid_ is reset, so it falls back to a default QFont.
    const QFontMetrics m(grid_ ? grid_->font() : QFont());
    // The text is centred vertically in the 24-high rect starting at 10. For a 16-pixel font
    // height, y = 10 + 4 = 14.
    const int y = 10 + (24 - m.height()) / 2;
    QTest::newRow("left") << int(Alignment::Left) << "Smith" << 102 << y;
    // Right-aligned text ends 3 pixels inside the right edge: 170 − advance − 3.
    QTest::newRow("right") << int(Alignment::Right) << "123"
                           << 100 + 70 - m.horizontalAdvance("123") - 3 << y;
    // Only the name before the padding and parenthesis is centred; a single blank centres at 100 +
    // 35 = 135.
    QTest::newRow("centre on short name")
        << int(Alignment::Centre) << "T3PTShots    (Tendency - Shooting - 3-Point Shots)"
        << 100 + (70 - m.horizontalAdvance("T3PTShots")) / 2 << y;
    QTest::newRow("centre on a blank") << int(Alignment::Centre) << " " << 100 + 70 / 2 << y;
    QTest::newRow("centre without parenthesis")
        << int(Alignment::Centre) << "PlType" << 100 + (70 - m.horizontalAdvance("PlType")) / 2
        << y;
  }
  void cellTextOrigins() {
    QFETCH(int, alignment);
    QFETCH(QString, text);
    QFETCH(int, x);
    QFETCH(int, y);
    const QPoint origin = CellTextOrigin(QFontMetrics(grid_->font()), text,
                                         static_cast<Alignment>(alignment), QRect(100, 10, 70, 24));
    QCOMPARE(origin, QPoint(x, y));
  }
};

QTEST_MAIN(GridTest)
#include "GridTest.moc"
