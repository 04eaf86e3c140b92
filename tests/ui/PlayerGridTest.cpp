// The player grid of the real window, driven with real keys and mouse
// events: drawing, a drag beyond the cells, Select All from
// anywhere, the keys through the marker, and Escape in every column (the
// page's rules are tested in tests/editor).
#include <QFontDatabase>

#include "AppSetup.h"
#include "Functions.h"
#include "UiTestSupport.h"

using namespace orrimax;
using namespace orrimax::ui;
using namespace orrimax::ui::test;

class PlayerGridTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString path_;
  gen::GeneratedRoster roster_;
  std::unique_ptr<TForm1> form_;
  QStringList errors_;

  Grid& P() { return *form_->Players; }
  QString Marker() { return QString::fromUtf16(u"\u2588"); }
  int MarkedRow() {
    for (int r = 1; r < P().rowCount(); ++r)
      if (P().cellText(0, r) == Marker()) return r;
    return -1;
  }
  // Starts the editor on a cell by typing, as a user does.
  void TypeInto(int col, int row, const QString& text) {
    P().moveTo(col, row);
    P().setFocus();
    QTest::keyClick(&P(), text[0].toLatin1());
    Type(text.mid(1));
  }
  QString EditorText() { return P().editor()->text(); }

 private slots:
  void initTestCase() {
    SetUpApplication();
    gen::RosterShape shape;
    shape.players = 40;
    shape.values = gen::FieldValues::Realistic;
    roster_ = gen::GenerateRoster(shape);
    path_ = WriteRoster(dir_, roster_);
  }

  void init() {
    gen::WriteBytes(path_.toStdString(), roster_.file);
    form_ = OpenedForm(dir_, path_, errors_);
    QVERIFY(form_);
    P().setFocus();
  }
  void cleanup() { form_.reset(); }

  // The row-number header keeps the numero sign in its cell; it is drawn as
  // an N and a raised, underlined o, which reads at the grid's size where
  // the font's own narrow glyph reads as "N'"; a font without it says "No.".
  void theNumeroHeaderReads() {
    QCOMPARE(Cell(P(), 1, 0), QString::fromUtf16(u"\u2116"));
    QCOMPARE(NumeroShown(P().font()), QString::fromUtf16(u"\u2116"));
    const int symbolFont = QFontDatabase::addApplicationFont("/usr/share/wine/fonts/marlett.ttf");
    if (symbolFont >= 0)
      QCOMPARE(NumeroShown(QFont(QFontDatabase::applicationFontFamilies(symbolFont).value(0))),
               QString("No."));

    const QImage shown = P().viewport()->grab(P().cellRect(1, 0)).toImage();
    // Ink columns: the N and, apart from it, the o with its underline.
    int first = shown.width(), last = -1;
    for (int x = 0; x < shown.width(); ++x)
      for (int y = 0; y < shown.height(); ++y)
        if (qGray(shown.pixel(x, y)) < 128) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    const QFontMetrics metrics(P().font());
    QVERIFY2(last - first + 1 > metrics.horizontalAdvance(u'N'),
             qPrintable(QString("ink %1 to %2").arg(first).arg(last)));
  }

  void aDragBeyondTheCellsStaysInTheGrid() {
    QTest::mousePress(P().viewport(), Qt::LeftButton, {}, CellCentre(P(), 10, 3));
    const QPoint below(CellCentre(P(), 10, 3).x(), P().viewport()->height() + 500);
    QMouseEvent move(QEvent::MouseMove, QPointF(below), QPointF(), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(P().viewport(), &move);
    QVERIFY(P().drawFocusSelected());  // as the page said, while the range is dragged
    QTest::mouseRelease(P().viewport(), Qt::LeftButton, {}, below);
    QVERIFY(!P().drawFocusSelected());
    const GridRect sel = P().selection();
    QVERIFY(sel.Bottom <= 40 && sel.Bottom >= 3);
    QCOMPARE(P().mouseToCell(QPoint(-4, -4)), (GridCoord{-1, -1}));
    QCOMPARE(P().nearestCell(QPoint(-4, 100000)).Row, 40);
  }

  void selectAllFromAnywhereInTheWindow() {
    form_->LName->setFocus();
    QTest::keyClick(form_->LName, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(P().selection(), (GridRect{4, 1, 234, 40}));
    QCOMPARE(MarkedRow(), 1);
  }

  void keyboardMovesPassThroughTheMarker() {
    ClickCell(P(), 6, 2);
    Key(Qt::Key_PageDown);
    QCOMPARE(MarkedRow(), P().row());
    QVERIFY(P().row() > 2);
    Key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(MarkedRow(), 40);
    QCOMPARE(P().col(), 234);
    Key(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE((GridCoord{P().col(), P().row()}), (GridCoord{4, 1}));
    Key(Qt::Key_Return);
    QVERIFY(P().editorVisible());
    Key(Qt::Key_Escape);
    QVERIFY(!P().editorVisible());
  }

  void anUngroupedSalarySavesCorrectly() {
    TypeInto(184, 3, "1500000");
    form_->SaveR->trigger();
    QVERIFY(errors_.isEmpty());
    const auto saved = gen::ReadBytes(path_.toStdString());
    QCOMPARE(ReadU32LE(saved.data() + kFirstRecordOffset + 2 * kRecordSize + 336 + 8), 1500000u);
  }

  void fixedColumnsRejectEveryCharacter() {
    P().setSelection(MakeGridRect(2, 2, 4, 4));
    Key(Qt::Key_F2);
    const QString name = Cell(P(), 2, 4);
    Type("z");
    QCOMPARE(Cell(P(), 2, 4), name);
  }

  // Escape puts back exactly what the editor opened with: typed-over and
  // appended edits alike, in every column, with its longest value.
  void escapeRestoresTheOpeningText_data() {
    QTest::addColumn<bool>("appending");  // F2 and a digit after the text, or a digit over it
    QTest::newRow("appended") << true;
    QTest::newRow("typed over") << false;
  }

  void escapeRestoresTheOpeningText() {
    QFETCH(bool, appending);
    P().setCell(223, 7, u"18253");
    P().setCell(184, 8, u"1 397 299 791");
    for (int c = 4; c < kColumnCount; ++c) {
      int row = 1;
      for (int r = 2; r < P().rowCount(); ++r)
        if (P().cell(c, r).size() > P().cell(c, row).size()) row = r;
      const QString text = Cell(P(), c, row);
      const QString last = Cell(P(), 2, row), first = Cell(P(), 3, row);
      P().moveTo(c, row);
      if (appending) Key(Qt::Key_F2);
      Type("7");
      Key(Qt::Key_Escape);
      QVERIFY2(Cell(P(), c, row) == text, qPrintable(QString("column %1").arg(c)));
      QVERIFY(!P().editorVisible());
      Key(Qt::Key_Down);  // a pending salary regroup runs here
      QVERIFY2(Cell(P(), c, row) == text, qPrintable(QString("column %1").arg(c)));
      QCOMPARE(Cell(P(), 2, row), last);
      QCOMPARE(Cell(P(), 3, row), first);
    }
    QVERIFY(errors_.isEmpty());
  }
};

QTEST_MAIN(PlayerGridTest)
#include "PlayerGridTest.moc"
