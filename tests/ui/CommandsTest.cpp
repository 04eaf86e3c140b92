// Names commands, clipboard copy and paste, and Find Next on the real window.
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QMenuBar>
#include <QScrollBar>

#include "AppSetup.h"
#include "Commands.h"
#include "GridClipboard.h"
#include "UiTestSupport.h"

using namespace orrimax;
using namespace orrimax::ui;
using namespace orrimax::ui::test;

class CommandsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<TForm1> form_;
  QStringList errors_;

  Grid& P() { return *form_->Players; }
  Grid& N() { return *form_->NamesB; }
  void Paste(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    form_->PasteFromClipboard->trigger();
  }
  QString Copied() { return QGuiApplication::clipboard()->text(); }
  void Find(const QString& text1, int col1, const QString& text2, int col2, bool up = false) {
    form_->LName->setText(text1);
    form_->ComboBox1->setCurrentIndex(col1);
    form_->FName->setText(text2);
    form_->ComboBox2->setCurrentIndex(col2);
    form_->RevSrch->setChecked(up);
    form_->FindNext->trigger();
  }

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
  void cleanup() { form_.reset(); }

  // ---- The command table as Qt builds it ----

  void menusAndActionsComeFromTheTable() {
    QStringList menus;
    for (QAction* m : form_->menuBar()->actions())
      menus << m->menu()->objectName() + "=" + m->text();
    QCOMPARE(menus, (QStringList{"File1=File", "Edit1=Edit", "Help1=Help"}));
    for (const editor::CommandInfo& c : editor::Commands()) {
      const auto* a = form_->findChild<QAction*>(QString::fromLatin1(c.name));
      QVERIFY2(a, c.name.data());
      QCOMPARE(a->text().left(4), QString::fromStdU16String(std::u16string(c.caption)).left(4));
    }
    QCOMPARE(form_->Redo1->shortcuts(),
             (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    QCOMPARE(form_->FindNext->shortcut(), QKeySequence("F3"));
    QCOMPARE(form_->OpenR->shortcut(), QKeySequence("Ctrl+O"));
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
    QCOMPARE(form_->IDD->text(), QString("10"));
    QCOMPARE(N().row(), 11);
  }

  // ---- Clipboard ----

  // The text's rules are the editor's; here its way through the system clipboard.
  void copyGoesToTheClipboard() {
    const char16_t* texts[2][3] = {{u"a", u"b", u"c"}, {u"d", u"e", u"f"}};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) P().setCell(6 + c, 2 + r, texts[r][c]);
    P().setSelection(MakeGridRect(6, 8, 2, 3));
    form_->CopyToClipboard->trigger();
    QCOMPARE(Copied(), QString("a\tb\tc\r\nd\te\tf\r\n"));
    P().setColWidth(7, -1);
    QCOMPARE(SelectionText(P()), QString("a\tc\r\nd\tf\r\n"));
  }

  void pasteWritesFromTheCurrentCell_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");  // "col,row=text"
    QTest::newRow("block") << "1\t2\r\n3\t4\r\n"
                           << QStringList{"10,5=1", "11,5=2", "10,6=3", "11,6=4"};
    QTest::newRow("LF, last line open") << "1\n2" << QStringList{"10,5=1", "10,6=2", "11,6=old"};
  }
  void pasteWritesFromTheCurrentCell() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    for (int c = 10; c <= 12; ++c)
      for (int r = 5; r <= 7; ++r) P().setCell(c, r, u"old");
    P().moveTo(10, 5);
    Paste(text);
    for (const QString& e : expected) {
      const int c = e.section(',', 0, 0).toInt();
      const int r = e.section(',', 1).section('=', 0, 0).toInt();
      QCOMPARE(Cell(P(), c, r), e.section('=', 1));
    }
    QCOMPARE((GridCoord{P().col(), P().row()}), (GridCoord{10, 5}));
  }

  void pasteAfterSelectAllWritesOneCell() {
    form_->SelectAll->trigger();
    Paste("9\t8\r\n7\r\n");
    QCOMPARE(Cell(P(), 234, 8), QString("9"));
  }

  void pasteIntoHiddenColumns() {
    P().setColWidth(7, -1);
    P().moveTo(6, 2);
    Paste("a\tb\tc\r\n");
    QCOMPARE(Cell(P(), 7, 2), QString("b"));
  }

  void pastedNameIdsRefreshTheNames() {
    P().moveTo(4, 6);
    Paste("6\r\n7\r\n8\r\n");
    QCOMPARE(Cell(P(), 2, 6), QString("Brown"));
    QCOMPARE(Cell(P(), 2, 7), QString("Green"));
    QCOMPARE(Cell(P(), 2, 8), QString("White"));  // the last row
    P().moveTo(5, 2);
    Paste("99\r\nx\r\n1\r\n");
    QCOMPARE(Cell(P(), 3, 2), QString());  // no such entry
    QCOMPARE(errors_, QStringList{"''x'' is not a valid integer value."});
    QCOMPARE(Cell(P(), 3, 4), QString("White"));  // the refresh stopped before it
    QCOMPARE(Cell(P(), 5, 4), QString("1"));
  }

  void copyAndPasteActOnTheGridWhileEditing() {
    P().setCell(20, 3, u"12");
    const QString right = Cell(P(), 21, 3);
    P().setSelection(MakeGridRect(20, 20, 3, 3));
    P().setFocus();
    Key(Qt::Key_F2);
    QVERIFY(P().editorVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Copied(), QString("12\r\n"));
    QGuiApplication::clipboard()->setText("55\t56\r\n");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    // The paste closed the editor first: Escape takes nothing of it back,
    // and Undo takes it back whole.
    Key(Qt::Key_Escape);
    QCOMPARE(Cell(P(), 20, 3), QString("55"));
    QCOMPARE(Cell(P(), 21, 3), QString("56"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Cell(P(), 20, 3), QString("12"));
    QCOMPARE(Cell(P(), 21, 3), right);
  }

  // ---- Find Next ----

  void findMatchesWholeTextsFoldingOnlyAsciiLetters() {
    P().moveTo(6, 1);
    Find("smith", 2, "", 0);
    QCOMPARE(P().row(), 2);  // SMITH; row 1 itself is not a candidate
    form_->FindNext->trigger();
    QCOMPARE(P().row(), 6);  // Smith again; Smithson and " Smith" pass
    // The match scrolls to the top as far as the grid's rows allow.
    QCOMPARE(P().topRow(), std::clamp(P().rowCount() - P().visibleRowCount(), 1, 6));
    form_->FindNext->trigger();
    QCOMPARE(P().row(), 8);  // SMITH
    form_->FindNext->trigger();
    QCOMPARE(P().row(), 8);  // nothing further down
    QCOMPARE(P().col(), 6);
  }

  void findWithBothCriteriaAndUpwards() {
    P().moveTo(6, 1);
    Find("smith", 2, "green", 3);
    QCOMPARE(P().row(), 8);  // row 2 is SMITH but Brown
    Find("", 0, "brown", 3, true);
    QCOMPARE(P().row(), 7);
    form_->FindNext->trigger();
    QCOMPARE(P().row(), 5);
    Find("x", 0, "brown", 3, true);  // the first criterion has no column: inactive
    QCOMPARE(P().row(), 2);
    form_->FindNext->trigger();
    QCOMPARE(P().row(), 2);
    P().moveTo(6, 8);
    Find("smith", 2, "", 0);
    QCOMPARE(P().row(), 8);
  }

  void findInASalaryColumnUsesTheShownText() {
    P().setCell(182, 4, u"1 000 000");
    P().moveTo(6, 1);
    Find("1000000", 182, "", 0);
    QCOMPARE(P().row(), 1);
    Find("1 000 000", 182, "", 0);
    QCOMPARE(P().row(), 4);
  }

  void secondChooserRuleAndPlacement() {
    form_->ComboBox2->setCurrentIndex(-1);
    form_->FName->setText("a");
    QCOMPARE(form_->ComboBox2->currentIndex(), 2);
    form_->resize(1000, 750);
    QTRY_COMPARE(form_->Find->x(), form_->Panel2->width() - 99 - 15);
    QCOMPARE(form_->RevSrch->x(), form_->Find->x() - 100);
  }

  void columnChoosersDropTwentyItems() {
    for (QComboBox* chooser : {form_->ComboBox1, form_->ComboBox2}) {
      QCOMPARE(chooser->count(), 235);
      chooser->showPopup();
      QAbstractItemView* list = chooser->view();
      QTRY_VERIFY(list->isVisible());
      QCOMPARE(list->viewport()->height() / list->sizeHintForRow(0), 20);
      chooser->hidePopup();
    }
  }

  void f3WorksFromAnywhere() {
    P().moveTo(6, 1);
    form_->LName->setText("smith");
    form_->ComboBox1->setCurrentIndex(2);
    form_->LName->setFocus();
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
    form_->PageControl1->setCurrentWidget(names ? form_->NamesSht : form_->PlayersSht);
    const auto focusOn = [&] {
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
    QTest::keyClick(focusOn(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(N().rowCount(), rows + 1);
    QCOMPARE(form_->ResC->text(), QString("-1"));
    N().moveTo(1, 7);  // the new entry
    QTest::keyClick(focusOn(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(N().rowCount(), rows);
    QCOMPARE(Cell(N(), 2, 6), QString("1"));  // 0 + 0 + 1
    QVERIFY(errors_.isEmpty());
  }
};

QTEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
