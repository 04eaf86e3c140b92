// Undo and redo of every kind of step as the window's grids make them, the
// close button's question, a dropped roster and the question boxes.
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "AppSetup.h"
#include "UiTestSupport.h"
#include "Version.h"

using namespace orrimax;
using namespace orrimax::ui;
using namespace orrimax::ui::test;

// The roster is built once and written again before each test, so every test starts from the
// unchanged file, with errors_ collecting any errors the form reports.
class UndoTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString path_;
  gen::GeneratedRoster roster_;
  std::unique_ptr<TForm1> form_;
  QStringList errors_;

  Grid& P() { return *form_->Players; }
  Grid& N() { return *form_->NamesB; }
  // Every cell of both grids, to compare whole states.
  QStringList Snapshot() {
    QStringList cells;
    for (Grid* g : {&P(), &N()})
      for (int c = 1; c < g->colCount(); ++c)
        for (int r = 0; r < g->rowCount(); ++r) cells << g->cellText(c, r);
    return cells << form_->ResC->text() << QString::number(form_->SaveR->isEnabled());
  }
  // Sent as keys to the focused widget, so the shortcuts are exercised instead of calling the
  // actions.
  void Undo() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier); }

 private slots:
  void initTestCase() {
    SetUpApplication();
    roster_ = gen::RosterWithNames({u"Smith", u"Jones", u"", u"Brown", u"Garza", u"Li"},
                                   {{0, 1}, {3, 4}, {4, 1}, {5, 5}, {0, 4}});
  }

  void init() {
    path_ = WriteRoster(dir_, roster_);
    form_ = OpenedForm(dir_, path_, errors_);
    QVERIFY(form_);
  }
  void cleanup() { form_.reset(); }

  // Each kind of step is one Undo: every cell, the balance and Save as they
  // were, and its cell current again; Redo replays it exactly.
  void eachStepUndoesAndRedoesWhole_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("typed name ID") << "id"
                                   << "Typing";
    QTest::newRow("typed salary, regrouped") << "salary"
                                             << "Typing";
    QTest::newRow("paste") << "paste"
                           << "Paste";
    QTest::newRow("Length commit") << "length"
                                   << "Typing";
    QTest::newRow("text commit") << "text"
                                 << "Typing";
    QTest::newRow("Create New") << "create"
                                << "Create New";
    QTest::newRow("Merge With Previous") << "merge"
                                         << "Merge With Previous";
  }

  void eachStepUndoesAndRedoesWhole() {
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    const QStringList before = Snapshot();
    GridCoord at;
    // The salary case types 1500000 at column 184, row 2; Key_Down commits what was typed so the
    // step is recorded.
    if (kind == "id" || kind == "salary") {
      at = kind == "id" ? GridCoord{4, 3} : GridCoord{184, 2};
      P().moveTo(at.Col, at.Row);
      P().setFocus();
      Type(kind == "id" ? "3" : "1500000");
      Key(Qt::Key_Down);
    } else if (kind == "paste") {
      at = {4, 2};
      P().moveTo(at.Col, at.Row);
      // Two rows of three tab-separated values, pasted starting at column 4, row 2.
      QGuiApplication::clipboard()->setText("3\t2\t5\r\n1\t0\t6\r\n");
      form_->PasteFromClipboard->trigger();
    } else {
      form_->PageControl1->setCurrentWidget(form_->NamesSht);
      at = kind == "length" ? GridCoord{2, 2} : kind == "text" ? GridCoord{1, 5} : GridCoord{1, 3};
      N().moveTo(at.Col, at.Row);
      N().setFocus();
      if (kind == "length" || kind == "text") {
        Type(kind == "length" ? "3" : "Bergman");
        Key(Qt::Key_Down);
      } else {
        (kind == "create" ? form_->Create : form_->Merge)->trigger();
      }
    }
    QVERIFY(errors_.isEmpty());
    const QStringList after = Snapshot();
    QVERIFY(after != before);
    QCOMPARE(form_->Undo1->text(), "Undo " + caption);
    QVERIFY(form_->Undo1->isEnabled());
    Undo();
    QCOMPARE(Snapshot(), before);
    // Name-list kinds act on NamesB; the rest act on Players.
    Grid& grid =
        kind == "length" || kind == "text" || kind == "create" || kind == "merge" ? N() : P();
    QCOMPARE((GridCoord{grid.col(), grid.row()}), at);
    // Undo being disabled after a single Undo shows the change was recorded as exactly one step.
    QVERIFY(!form_->Undo1->isEnabled());
    QCOMPARE(form_->Redo1->text(), "Redo " + caption);
    Redo();
    QCOMPARE(Snapshot(), after);
    QVERIFY(!form_->Redo1->isEnabled());
  }

  // The close button asks about unsaved changes, and a cancelled answer or
  // a failed save keeps the window open.
  void theCloseButtonAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Discard") << 1;
    QTest::newRow("Cancel") << 2;
    QTest::newRow("Save fails") << 3;
  }

  void theCloseButtonAsks() {
    QFETCH(int, answer);
    QStringList asked;
    form_->askSaveChanges = [&](const QString& text) {
      asked << text;
      // Answers 1 and 2 are cast straight to SaveAnswer. Answer 3 says Save but leaves "2OO"
      // (letter O) in Height, so saving reports one error.
      return answer == 3 ? TForm1::SaveAnswer::Save : static_cast<TForm1::SaveAnswer>(answer);
    };
    P().moveTo(7, 3);
    P().setFocus();
    // For answers 1 and 2 the typed text is never committed, yet the close still asks.
    Type("201");  // Height
    if (answer == 3) {
      Key(Qt::Key_Down);
      P().setCell(7, 3, u"2OO");  // not a number: the save fails
    }
    form_->close();
    QCOMPARE(asked, QStringList{"Save changes to Test.ROS?"});
    // Cancel and the failed save leave the window open; Discard closes it.
    QCOMPARE(form_->isVisible(), answer >= 2);
    QCOMPARE(errors_.size(), answer == 3 ? 1 : 0);
  }

  void aDroppedRosterOpensAfterTheQuestion() {
    const QString other = WriteRoster(dir_, gen::GenerateRoster({.players = 7}), "Other.ROS");
    QStringList asked;
    form_->askSaveChanges = [&](const QString& text) {
      asked << text;
      return TForm1::SaveAnswer::Discard;
    };
    P().moveTo(30, 2);
    P().setFocus();
    Type("7");
    Key(Qt::Key_Down);
    QMimeData data;
    // The list puts a non-roster file first; the drag is still accepted because the other URL is a
    // roster.
    data.setUrls({QUrl::fromLocalFile(dir_.filePath("notes.txt")), QUrl::fromLocalFile(other)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(form_.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(form_.get(), &drop);
    QCOMPARE(asked, QStringList{"Save changes to Test.ROS?"});
    QCOMPARE(form_->rosterPath(), other);
    // The 7-player roster shows as 8 rows.
    QCOMPARE(P().rowCount(), 8);
    QCOMPARE(form_->windowTitle(), QString("Orrimax v. %1 - Other.ROS").arg(orrimax::kVersion));
    QVERIFY(!form_->Undo1->isEnabled());  // a new roster, a new history
    // Anything but a roster is not taken.
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(dir_.filePath("notes.txt"))});
    QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(form_.get(), &refused);
    QVERIFY(!refused.isAccepted());
  }

  // Both question boxes: the application's title, Return for the default
  // (Save; Cancel where overwriting is asked), Escape for Cancel.
  void theQuestionBoxesAnswerByDefaultAndCancelOnEscape_data() {
    QTest::addColumn<bool>("saveChanges");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("answer");  // SaveAnswer, or 1 for a true Ask
    QTest::newRow("save changes, Return") << true << false << int(TForm1::SaveAnswer::Save);
    QTest::newRow("save changes, Escape") << true << true << int(TForm1::SaveAnswer::Cancel);
    QTest::newRow("overwrite, Return") << false << false << 0;
    QTest::newRow("overwrite, Escape") << false << true << 0;
  }

  void theQuestionBoxesAnswerByDefaultAndCancelOnEscape() {
    QFETCH(bool, saveChanges);
    QFETCH(bool, escape);
    QFETCH(int, answer);
    QString caption;
    // The zero-delay timer fires inside the modal box's own event loop, so it finds the box,
    // records its title and presses the key.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      caption = box->windowTitle();
      QTest::keyClick(box, escape ? Qt::Key_Escape : Qt::Key_Return);
    });
    const int got = saveChanges ? int(form_->AskSaveChanges("Save changes to Test.ROS?"))
                                : int(form_->Ask("Overwrite it?", "Overwrite"));
    QCOMPARE(got, answer);
    QCOMPARE(caption, QApplication::applicationName());
  }
};

QTEST_MAIN(UndoTest)
#include "UndoTest.moc"
