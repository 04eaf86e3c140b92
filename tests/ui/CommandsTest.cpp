// Names commands, clipboard copy and paste, and the search bar on the real
// window (the rules of paste and Find Next are tested in tests/editor).
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QMenuBar>
#include <QScrollBar>

#include "AppSetup.h"
#include "Commands.h"
#include "UiTestSupport.h"

using namespace orrimax;
using namespace orrimax::ui;
using namespace orrimax::ui::test;

// Each test works on a freshly opened roster with twelve names, several of them alike in spelling,
// case or leading space.
class CommandsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<TForm1> form_;
  QStringList errors_;

  Grid& P() { return *form_->Players; }
  Grid& N() { return *form_->NamesB; }
  QString Copied() { return QGuiApplication::clipboard()->text(); }

 private slots:
  void initTestCase() { SetUpApplication(); }

  void init() {
    const std::vector<std::u16string> names = {u"Smith",  u"Jones", u"SMITH", u"Smithson",
                                               u" Smith", u"",      u"Brown", u"Green",
                                               u"White",  u"Black", u"Gray",  u"Jones"};
    // Players 0..7; rows 1..8.
    const auto roster = gen::RosterWithNames(
        names, {{0, 1}, {2, 6}, {3, 7}, {4, 8}, {10, 6}, {0, 11}, {9, 6}, {2, 7}});
    path_ = WriteRoster(dir_, roster);
    form_ = OpenedForm(dir_, path_, errors_);
    QVERIFY(form_);
  }
  // The form is destroyed after each test so the next init opens the roster anew.
  void cleanup() { form_.reset(); }

  // ---- The command table as Qt builds it ----

  void menusAndActionsComeFromTheTable() {
    QStringList menus;
    // Each menu bar entry is recorded as its menu's object name and its caption.
    for (QAction* m : form_->menuBar()->actions())
      menus << m->menu()->objectName() + "=" + m->text();
    QCOMPARE(menus, (QStringList{"File1=File", "Edit1=Edit", "Help1=Help"}));
    // Every command in the table must have an action found under its name. Captions are compared
    // only on their first four characters.
    for (const editor::CommandInfo& c : editor::Commands()) {
      const auto* a = form_->findChild<QAction*>(QString::fromLatin1(c.name));
      QVERIFY2(a, c.name.data());
      QCOMPARE(a->text().left(4), QString::fromStdU16String(std::u16string(c.caption)).left(4));
    }
    QCOMPARE(form_->Redo1->shortcuts(),
             (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    QCOMPARE(form_->FindNext->shortcut(), QKeySequence("F3"));
    QCOMPARE(form_->OpenR->shortcut(), QKeySequence("Ctrl+O"));
    // With this context, Copy fires only while focus is inside the widget the action belongs to.
    QCOMPARE(form_->CopyToClipboard->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    QCOMPARE(form_->PlayersPM->actions(),
             (QList<QAction*>{form_->CopyToClipboard, form_->PasteFromClipboard}));
    QCOMPARE(form_->NamesPM->actions(), (QList<QAction*>{form_->Merge, form_->Create}));
  }

  // ---- Names commands ----

  // The ID found shows beside the button (the search is the editor's).
  void getIdByNameShowsTheId() {
    form_->PageControl1->setCurrentWidget(form_->NamesSht);
    form_->GetIDE->setText("Gray");
    form_->GetID->click();
    // "Gray" is entry 10 of the names, and the bank shows it on row 11, one below its ID.
    QCOMPARE(form_->IDD->text(), QString("10"));
    QCOMPARE(N().row(), 11);
  }

  // ---- Clipboard ----

  void copyAndPasteActOnTheGridWhileEditing() {
    P().setCell(20, 3, u"12");
    const QString right = Cell(P(), 21, 3);
    P().setSelection(MakeGridRect(20, 20, 3, 3));
    P().setFocus();
    Key(Qt::Key_F2);
    QVERIFY(P().editorVisible());
    // Ctrl+C reaches the grid even while the cell editor is open, copying the selected cell as a
    // line ending in CR LF.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Copied(), QString("12\r\n"));
    QGuiApplication::clipboard()->setText("55\t56\r\n");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    // The paste closed the editor first: Escape takes nothing of it back,
    // and Undo takes it back whole.
    Key(Qt::Key_Escape);
    QCOMPARE(Cell(P(), 20, 3), QString("55"));
    // The tab in the pasted text carries the second value into the next column of the same row.
    QCOMPARE(Cell(P(), 21, 3), QString("56"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Cell(P(), 20, 3), QString("12"));
    QCOMPARE(Cell(P(), 21, 3), right);
  }

  // ---- Find Next ----

  void secondChooserRuleAndPlacement() {
    form_->ComboBox2->setCurrentIndex(-1);
    form_->FName->setText("a");
    // Typing into the second search box with no column chosen picks index 2.
    QCOMPARE(form_->ComboBox2->currentIndex(), 2);
    form_->resize(1000, 750);
    // QTRY waits for the layout that follows the resize; the Find button sits 99 plus 15 pixels in
    // from the panel's right edge.
    QTRY_COMPARE(form_->Find->x(), form_->Panel2->width() - 99 - 15);
    QCOMPARE(form_->RevSrch->x(), form_->Find->x() - 100);
  }

  void columnChoosersDropTwentyItems() {
    for (QComboBox* chooser : {form_->ComboBox1, form_->ComboBox2}) {
      QCOMPARE(chooser->count(), 235);
      chooser->showPopup();
      QAbstractItemView* list = chooser->view();
      QTRY_VERIFY(list->isVisible());
      // The number of rows in the drop-down is the viewport's height divided by one row's height.
      QCOMPARE(list->viewport()->height() / list->sizeHintForRow(0), 20);
      chooser->hidePopup();
    }
  }

  void f3WorksFromAnywhere() {
    P().moveTo(6, 1);
    form_->LName->setText("smith");
    form_->ComboBox1->setCurrentIndex(2);
    form_->LName->setFocus();
    // F3 is pressed while focus is in the search box, not the grid, and still moves the grid from
    // row 1 to row 2.
    QTest::keyClick(form_->LName, Qt::Key_F3);
    QCOMPARE(P().row(), 2);
  }

  // Create New and Merge With Previous are the window's, like F3 and Ctrl+A.
  void namesShortcutsWorkFromAnywhere_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("search box") << "LName";
    QTest::newRow("player grid") << "Players";
    QTest::newRow("player cell editor") << "editor";
    QTest::newRow("names bank") << "NamesB";
    QTest::newRow("Get ID box") << "GetIDE";
  }

  void namesShortcutsWorkFromAnywhere() {
    QFETCH(QString, focus);
    const bool names = focus == "NamesB" || focus == "GetIDE";
    // The page holding the target widget is shown first, because a widget on a hidden page cannot
    // take focus.
    form_->PageControl1->setCurrentWidget(names ? form_->NamesSht : form_->PlayersSht);
    const auto focusOn = [&] {
      // For the editor case, F2 opens the cell editor so that the shortcut is pressed inside it.
      if (focus == "editor") {
        P().moveTo(20, 3);
        P().setFocus();
        QTest::keyClick(&P(), Qt::Key_F2);
      } else {
        form_->findChild<QWidget*>(focus)->setFocus();
      }
      return QApplication::focusWidget();
    };
    N().moveTo(1, 6);  // entry 5: empty and unused
    const int rows = N().rowCount();
    // Ctrl+N adds one entry to the names bank, and the result box shows -1.
    QTest::keyClick(focusOn(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(N().rowCount(), rows + 1);
    QCOMPARE(form_->ResC->text(), QString("-1"));
    N().moveTo(1, 7);  // the new entry
    // Ctrl+D on the new entry merges it into the one before, so the row count returns to where it
    // started.
    QTest::keyClick(focusOn(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(N().rowCount(), rows);
    QCOMPARE(Cell(N(), 2, 6), QString("1"));  // 0 + 0 + 1
    QVERIFY(errors_.isEmpty());
  }
};

QTEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
