// File commands of the real main window: its widgets before and after Open,
// Close and Quit, and the cell a failed save names.
#include <QComboBox>

#include "AppSetup.h"
#include "UiTestSupport.h"
#include "Version.h"

using namespace orrimax;
using namespace orrimax::ui;
using namespace orrimax::ui::test;

// Each slot builds its own TForm1 over one shared temporary directory. The roster is generated
// once and its bytes are written back before every slot, so the checks on the file and on the
// grid's contents start from the same data.
class FileCommandsTest : public QObject {
  Q_OBJECT

 private:
  // Holds every roster file of the run: the generated roster, the second one written as
  // "Other.ROS", and the path "missing.ROS", which is never written.
  QTemporaryDir dir_;
  // Its file bytes are what init restores and what quitClosesTheWindow compares against; its names
  // and entryCount give the expected names-bank contents.
  gen::GeneratedRoster roster_;
  QString path_;
  // Every text the form passes to showError lands here. It is cleared in init, so a slot can
  // assert how many errors were raised and what they said, without any dialog appearing.
  QStringList errors_;

  // Routes the form's showError into errors_. The lambda captures this, so each form lives inside
  // one slot and never outlives the test object.
  std::unique_ptr<TForm1> NewForm() {
    auto form = orrimax::ui::test::NewForm(dir_);
    form->showError = [this](const QString& text) { errors_ << text; };
    return form;
  }

 private slots:
  // With 60 players, the players grid opens with 61 rows: a header row and one row per player.
  void initTestCase() {
    SetUpApplication();
    gen::RosterShape shape;
    shape.players = 60;
    shape.values = gen::FieldValues::Realistic;
    roster_ = gen::GenerateRoster(shape);
    path_ = WriteRoster(dir_, roster_);
  }
  // Rewrites the roster file before each slot, so no earlier slot's Save or Quit can change the
  // bytes the next slot opens.
  void init() {
    errors_.clear();
    gen::WriteBytes(path_.toStdString(), roster_.file);
  }

  // A form with no roster: the version in the title, hidden pages, only Open and Quit on, and
  // every named widget and action present.
  void startsWithoutARoster() {
    auto form = NewForm();
    QCOMPARE(form->windowTitle(), QString("Orrimax v. %1").arg(orrimax::kVersion));
    QVERIFY(!form->PageControl1->isVisibleTo(form.get()));
    QVERIFY(form->OpenR->isEnabled());
    QVERIFY(!form->SaveR->isEnabled());
    QVERIFY(!form->Close1->isEnabled());
    QVERIFY(form->Quit->isEnabled());
    QCOMPARE(form->OpenR->shortcut(), QKeySequence("Ctrl+O"));
    QCOMPARE(form->SaveR->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(form->PageControl1->tabText(0), QString("Players"));
    QCOMPARE(form->PageControl1->tabText(1), QString("Bank Of Names"));
    // Widgets are looked up by object name; QVERIFY2 reports the name that is missing.
    for (const char* name :
         {"PageControl1", "PlayersSht", "NamesSht", "Panel3",      "Players",   "Panel2",
          "LName",        "ComboBox1",  "FName",    "ComboBox2",   "RevSrch",   "Find",
          "Panel5",       "Label1",     "ResC",     "NamesB",      "Panel1",    "GetIDE",
          "GetID",        "IDD",        "FilterB",  "GroupFilter", "PlayersPM", "NamesPM"})
      QVERIFY2(form->findChild<QWidget*>(name), name);
    const std::pair<const char*, const char*> actions[] = {{"FindNext", "F3"},
                                                           {"SelectAll", "Ctrl+A"},
                                                           {"CopyToClipboard", "Ctrl+C"},
                                                           {"PasteFromClipboard", "Ctrl+V"},
                                                           {"Merge", "Ctrl+D"},
                                                           {"Create", "Ctrl+N"}};
    // Each roster command must have its shortcut and start disabled.
    for (const auto& [name, key] : actions) {
      auto* action = form->findChild<QAction*>(name);
      QVERIFY2(action, name);
      QCOMPARE(action->shortcut(), QKeySequence(key));
      QVERIFY(!action->isEnabled());  // until a roster is open
    }
    QCOMPARE(form->Players->colWidth(0), 10);
    QCOMPARE(form->Players->colWidth(3), 150);
    QCOMPARE(form->Players->colWidth(4), 70);
  }

  // The commands that act on a roster are there only while one is shown,
  // by their shortcuts too.
  void commandsNeedARoster() {
    auto form = NewForm();
    QVERIFY(ShowActive(*form));
    // Collects the enabled commands' object names in a fixed order, so comparing with all checks
    // both which commands are on and their order.
    const auto enabled = [&] {
      QStringList on;
      for (QAction* a : {form->FindNext, form->SelectAll, form->CopyToClipboard,
                         form->PasteFromClipboard, form->Merge, form->Create})
        if (a->isEnabled()) on << a->objectName();
      for (QWidget* w : std::initializer_list<QWidget*>{form->Find, form->GetID})
        if (w->isEnabled()) on << w->objectName();
      return on;
    };
    const QStringList all = {
        "FindNext", "SelectAll", "CopyToClipboard", "PasteFromClipboard", "Merge", "Create",
        "Find",     "GetID"};
    QCOMPARE(enabled(), QStringList());
    // Keys go to the focused widget, or to the form when nothing has focus, as a user's shortcut
    // would. With the commands off, none of them may act, so errors_ stays empty.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    for (Qt::Key key : {Qt::Key_N, Qt::Key_D, Qt::Key_A, Qt::Key_C, Qt::Key_V})
      QTest::keyClick(focus, key, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_F3);
    QCOMPARE(errors_, QStringList());
    Open(*form, path_);
    QCOMPARE(enabled(), all);
    form->Close1->trigger();
    QCOMPARE(enabled(), QStringList());
    // A failed Open after Close leaves the commands off and the pages hidden. The next successful
    // Open turns them all back on.
    Open(*form, dir_.filePath("missing.ROS"));
    QCOMPARE(enabled(), QStringList());
    QVERIFY(!form->PageControl1->isVisibleTo(form.get()));
    Open(*form, path_);
    QCOMPARE(enabled(), all);
  }

  void openShowsTheRoster() {
    auto form = NewForm();
    // Set before Open; ComboBox1 is then expected to show "Last Name".
    form->searchCol1 = 2;
    Open(*form, path_);
    QVERIFY(errors_.isEmpty());
    QVERIFY(form->PageControl1->isVisibleTo(form.get()));
    QVERIFY(form->SaveR->isEnabled());
    QVERIFY(form->Close1->isEnabled());
    Grid& players = *form->Players;
    // Cell takes the column first: 61 rows are the header plus 60 players, and 235 columns match
    // the 235 items of each search combo.
    QCOMPARE(players.rowCount(), 61);
    QCOMPARE(players.colCount(), 235);
    // Column 0 carries the marker, on row 1 right after Open. Column 1 numbers players from 0, so
    // row 1 shows "0" and row 60 shows "59".
    QCOMPARE(Cell(players, 0, 0), QString(" "));
    QCOMPARE(Cell(players, 234, 0), QString("BTClvsThn   (Body Tweaks - Calves Thinness)"));
    QCOMPARE(Cell(players, 1, 1), QString("0"));
    QCOMPARE(Cell(players, 1, 60), QString("59"));
    QCOMPARE(Cell(players, 0, 1), QString::fromUtf16(u"\u2588"));
    QCOMPARE(Cell(players, 0, 2), QString());
    QCOMPARE(Cell(players, 4, 1), QString("0"));

    QCOMPARE(form->ComboBox1->count(), 235);
    QCOMPARE(form->ComboBox2->count(), 235);
    QCOMPARE(form->ComboBox1->itemText(0), QString());
    QCOMPARE(form->ComboBox1->itemText(1), QString::fromUtf16(u"\u2116"));
    QCOMPARE(form->ComboBox1->itemText(6), QString("PlType"));
    QCOMPARE(form->ComboBox1->itemText(7), QString("Height"));
    QCOMPARE(form->ComboBox1->itemText(64), QString("T3PTShots"));
    QCOMPARE(form->ComboBox1->currentText(), QString("Last Name"));
    QCOMPARE(form->ComboBox2->currentIndex(), 0);

    Grid& names = *form->NamesB;
    // The names grid has a header row and one row per entry, with columns ID, Data and Length.
    QCOMPARE(names.rowCount(), static_cast<int>(roster_.entryCount) + 1);
    QCOMPARE(Cell(names, 0, 0), QString("ID"));
    QCOMPARE(Cell(names, 1, 0), QString("Data"));
    QCOMPARE(Cell(names, 2, 0), QString("Length"));
    QCOMPARE(names.colWidth(0), 35);
    QCOMPARE(names.colWidth(1), 300);
    QCOMPARE(names.colWidth(2), 80);
    QCOMPARE(Cell(names, 0, 1), QString("0"));
    QCOMPARE(Cell(names, 1, 1), QString::fromStdU16String(roster_.names[0]));
    QCOMPARE(Cell(names, 2, 1), QString::number(roster_.names[0].size()));
    // After a load the balance reads 0, in green (0,128,0).
    QCOMPARE(form->ResC->text(), QString("0"));
    QCOMPARE(form->ResC->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  }

  // A cell that a save refuses becomes current, the marker with it.
  void aFailedSaveShowsTheCell_data() {
    QTest::addColumn<bool>("names");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    // Column 30 is expected to give the floating-point message; every other case gives the integer
    // message. The salary text "1 2x3" is quoted as "12x3", with its space gone.
    QTest::newRow("rating") << false << 30 << 41 << "9,5";
    QTest::newRow("name ID") << false << 5 << 7 << "abc";
    QTest::newRow("salary") << false << 185 << 12 << "1 2x3";
    QTest::newRow("names-bank Length") << true << 2 << 4 << "4x";
  }

  void aFailedSaveShowsTheCell() {
    QFETCH(bool, names);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, text);
    auto form = NewForm();
    QVERIFY(ShowActive(*form));
    Open(*form, path_);
    Grid& grid = names ? *form->NamesB : *form->Players;
    grid.setCellText(col, row, text);
    // Moves the current cell away first, so the checks below prove that the failed save itself
    // moved it to the refused cell.
    form->Players->moveTo(8, 2);
    form->SaveR->trigger();
    QCOMPARE(errors_.size(), 1);
    QVERIFY(errors_[0].startsWith(
        QString(names || col != 30 ? "''%1'' is not a valid integer value. The roster "
                                   : "'%1' is not a valid floating point value. The roster ")
            .arg(col == 185 ? "12x3" : text)));
    QCOMPARE(form->PageControl1->currentWidget(), names ? form->NamesSht : form->PlayersSht);
    // The refused cell becomes current on its own page. cellRect being non-empty shows it is
    // scrolled into view, and on the players page the marker moves to its row.
    QCOMPARE((GridCoord{grid.col(), grid.row()}), (GridCoord{col, row}));
    QVERIFY(!grid.cellRect(col, row).isEmpty());  // scrolled into view
    if (!names) QCOMPARE(Cell(*form->Players, 0, row), QString::fromUtf16(u"\u2588"));
  }

  void secondOpenReplacesEverything() {
    auto form = NewForm();
    Open(*form, path_);
    QVERIFY(ShowActive(*form));
    // Clicking row 7 marks it, and an edit at (9,5) is left unsaved. The second roster then
    // replaces the rows (12 players + header = 13), the marker returns to row 1 and row 7 is
    // cleared.
    ClickCell(*form->Players, 8, 7);
    QCOMPARE(Cell(*form->Players, 0, 7), QString::fromUtf16(u"\u2588"));
    form->Players->setCell(9, 5, u"x");
    gen::RosterShape shape;
    shape.players = 12;
    shape.seed = 99;
    // A different size and seed under another file name, so rosterPath must change to it.
    const QString other = WriteRoster(dir_, gen::GenerateRoster(shape), "Other.ROS");
    Open(*form, other);
    QCOMPARE(form->Players->rowCount(), 13);
    QCOMPARE(Cell(*form->Players, 0, 1), QString::fromUtf16(u"\u2588"));
    QCOMPARE(Cell(*form->Players, 0, 7), QString());
    QCOMPARE(form->ResC->text(), QString("0"));
    QCOMPARE(form->rosterPath(), other);
  }

  void afterOpenThePageShownHasTheKeys() {
    auto form = NewForm();
    QVERIFY(ShowActive(*form));
    Open(*form, path_);
    Grid& players = *form->Players;
    // After Open, the players grid holds the keyboard focus, with (4,1) as its current cell.
    QCOMPARE(QApplication::focusWidget(), &players);
    QCOMPARE((GridCoord{players.col(), players.row()}), (GridCoord{4, 1}));
    // The current cell carries the dotted focus frame along its top edge.
    const QImage shot = players.viewport()->grab().toImage();
    const QRect cell = players.cellRect(4, 1);
    // Counts pixels on the cell's top edge darker than gray 64. With a 70-pixel cell, more than 17
    // must be dark to pass.
    int dark = 0;
    for (int x = cell.left(); x < cell.right(); ++x) dark += qGray(shot.pixel(x, cell.top())) < 64;
    QVERIFY2(dark > cell.width() / 4, qPrintable(QString::number(dark)));

    // Right arrow, sent to whatever has focus, stays on the players page and moves one column.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(form->PageControl1->currentWidget(), form->PlayersSht);
    QCOMPARE((GridCoord{players.col(), players.row()}), (GridCoord{5, 1}));

    // A second roster opens at its first cell too; on the names page, the
    // names bank takes the keys.
    players.moveTo(30, 20);
    // A second Open resets the current cell from (30,20) back to (4,1).
    Open(*form, path_);
    QCOMPARE((GridCoord{players.col(), players.row()}), (GridCoord{4, 1}));
    // With the names page current, Open gives NamesB the focus and resets its cell from (2,30) to
    // (1,1).
    form->PageControl1->setCurrentWidget(form->NamesSht);
    form->NamesB->moveTo(2, 30);
    Open(*form, path_);
    QCOMPARE(QApplication::focusWidget(), form->NamesB);
    QCOMPARE((GridCoord{form->NamesB->col(), form->NamesB->row()}), (GridCoord{1, 1}));
  }

  void quitClosesTheWindow() {
    auto form = NewForm();
    QVERIFY(ShowActive(*form));
    Open(*form, path_);
    // An unsaved edit at (7,4). Quit hides the window and the file keeps its original bytes.
    form->Players->setCell(7, 4, u"199");
    form->Quit->trigger();
    QVERIFY(!form->isVisible());
    QCOMPARE(gen::ReadBytes(path_.toStdString()), roster_.file);
  }
};

QTEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"
