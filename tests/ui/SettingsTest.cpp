// The column group filter and Config.ini: read at start-up, written when the
// window closes, with the defaults of a missing file, section or key.
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTextStream>

#include "AppSetup.h"
#include "ProfileFile.h"
#include "UiTestSupport.h"

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace orrimax;
using namespace orrimax::ui;
using namespace orrimax::ui::test;

// Each test function gets a fresh folder holding a 10-player roster at path_ and, unless the test
// writes one with WriteIni, no Config.ini. Tests that write Ini() before NewForm(*dir_) expect the
// new form to show that file's values.
class SettingsTest : public QObject {
  Q_OBJECT

 private:
  // Replaced in init, which destroys the previous QTemporaryDir and so removes its folder; no test
  // sees a Config.ini left by another.
  std::unique_ptr<QTemporaryDir> dir_;
  QString path_;

  QString Ini() { return dir_->filePath("Config.ini"); }
  // Truncate matters when a test writes twice: a shorter second text would otherwise keep the tail
  // of the first.
  void WriteIni(const QByteArray& text) {
    QFile f(Ini());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  // An unreadable or missing file gives an empty string, so text comparisons fail instead of the
  // test stopping.
  QString ReadIni() {
    QFile f(Ini());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
  }

 private slots:
  void initTestCase() { SetUpApplication(); }
  // path_ is the roster that Open(*form, path_) loads; the search combo boxes are checked only
  // after such an Open.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    gen::RosterShape shape;
    shape.players = 10;
    path_ = WriteRoster(*dir_, gen::GenerateRoster(shape));
  }

  // Unchecking group item 6 hides columns 179 to 188 (width -1) and leaves 178 and 189 at 70.
  // Column 180 was widened to 120 first, yet it comes back at 70 when the item is checked again,
  // so showing a group resets its widths.
  void groupsShowAndHide() {
    auto form = NewForm(*dir_);
    form->Players->setColWidth(180, 120);
    form->GroupFilter->item(6)->setCheckState(Qt::Unchecked);  // Contract
    for (int c = 179; c <= 188; ++c) QCOMPARE(form->Players->colWidth(c), -1);
    QCOMPARE(form->Players->colWidth(178), 70);
    QCOMPARE(form->Players->colWidth(189), 70);
    form->GroupFilter->item(6)->setCheckState(Qt::Checked);
    for (int c = 179; c <= 188; ++c) QCOMPARE(form->Players->colWidth(c), 70);
    QCOMPARE(form->GroupFilter->count(), 11);
    QCOMPARE(form->GroupFilter->item(10)->text(), QString("Body Tweaks"));
  }

  // FilterB toggles the strip: folded, Panel3 is 18 high, the button reads "|" and the list is
  // hidden; unfolded, 75 high and "-".
  void filterStripFolds() {
    auto form = NewForm(*dir_);
    QVERIFY(ShowActive(*form));
    form->FilterB->click();
    QCOMPARE(form->Panel3->height(), 18);
    QCOMPARE(form->FilterB->text(), QString("|"));
    QVERIFY(form->GroupFilter->isHidden());
    form->FilterB->click();
    QCOMPARE(form->Panel3->height(), 75);
    QCOMPARE(form->FilterB->text(), QString("-"));
    QVERIFY(!form->GroupFilter->isHidden());
    QVERIFY(form->findChild<QLabel*>("Panel4Caption")->font().bold());
  }

  void theFoldedStripKeepsItsCaptionAtTheLeft() {
    auto form = NewForm(*dir_);
    QVERIFY(ShowActive(*form));
    auto* caption = form->findChild<QLabel*>("Panel4Caption");
    // The first click folds and the second unfolds. In both states the panel and button stay at
    // the top-left and the button is 29 by 15; the caption is 10 pt plain when folded and 12 pt
    // bold when open.
    for (bool folded : {true, false}) {
      form->FilterB->click();
      QCOMPARE(form->Panel4->geometry().topLeft(), QPoint(0, 0));
      QCOMPARE(form->FilterB->mapTo(form->Panel3, QPoint(0, 0)), QPoint(0, 0));
      QCOMPARE(form->FilterB->size(), QSize(29, 15));
      QCOMPARE(caption->font().pointSize(), folded ? 10 : 12);
      QCOMPARE(caption->font().bold(), !folded);
    }
  }

  // Bold must show: a face that draws no heavier than the regular one is
  // no bold at all.
  void boldCaptionsRenderBold_data() {
    QTest::addColumn<QString>("label");
    QTest::newRow("Group Filter") << "Panel4Caption";
    QTest::newRow("Resources:") << "Label1";
    QTest::newRow("balance") << "ResC";
  }

  // ink() adds up each pixel's darkness (255 minus its grey) for the same text drawn on white.
  // Bold must exceed regular by more than a quarter: a regular sum of 40000 needs a bold sum above
  // 50000. The two labels other than Panel4Caption must also be 16 px.
  void boldCaptionsRenderBold() {
    QFETCH(QString, label);
    auto form = NewForm(*dir_);
    const QLabel* shown = form->findChild<QLabel*>(label);
    QVERIFY(shown->font().bold());
    if (label != "Panel4Caption") QCOMPARE(shown->font().pixelSize(), 16);
    const auto ink = [](const QFont& font) {
      QImage image(300, 40, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      painter.setFont(font);
      painter.drawText(5, 30, "Resources: 0 Group Filter");
      painter.end();
      qint64 sum = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += 255 - qGray(image.pixel(x, y));
      return sum;
    };
    QFont regular = shown->font();
    regular.setBold(false);
    // On failure the message prints both sums.
    QVERIFY2(ink(shown->font()) > ink(regular) * 5 / 4,
             qPrintable(QString("%1 against %2").arg(ink(shown->font())).arg(ink(regular))));
  }

  // With no file at all, every one of the 11 groups is checked, both search columns are 0 and
  // openFolder stays empty. A file that lacks these keys gives other values (searchCol1 2, a
  // default folder), as the next tests show.
  void noSettingsFile() {
    auto form = NewForm(*dir_);
    for (int i = 0; i < 11; ++i) QCOMPARE(form->GroupFilter->item(i)->checkState(), Qt::Checked);
    QCOMPARE(form->searchCol1, 0);
    QCOMPARE(form->searchCol2, 0);
    QCOMPARE(form->openFolder, QString());
    Open(*form, path_);
    QCOMPARE(form->ComboBox1->currentIndex(), 0);
  }

  // "4=0" unchecks item 4, which hides columns 122 to 146 while 147 keeps 70. "5=7" still counts
  // as checked. An empty Field2 is taken as empty. Col1=2 and Col2=3 show as "Last Name" and
  // "First Name" once a roster fills the boxes. In C++ each "\\" writes a single backslash to the
  // file.
  void settingsAreRead() {
    WriteIni(
        "[GroupFilter]\r\n0=1\r\n4=0\r\n5=7\r\n[Search]\r\nField1=smith\r\nField2=\r\nCol1=2\r\n"
        "Col2=3\r\n[Dialogs]\r\nOpen=C:\\Users\\me\\Saves\r\n");
    auto form = NewForm(*dir_);
    QCOMPARE(form->GroupFilter->item(4)->checkState(), Qt::Unchecked);
    QCOMPARE(form->GroupFilter->item(5)->checkState(), Qt::Checked);  // any value but 0
    for (int c = 122; c <= 146; ++c) QCOMPARE(form->Players->colWidth(c), -1);
    QCOMPARE(form->Players->colWidth(147), 70);
    QCOMPARE(form->LName->text(), QString("smith"));
    QCOMPARE(form->FName->text(), QString());
    QCOMPARE(form->openFolder, QString("C:\\Users\\me\\Saves"));
    Open(*form, path_);
    QCOMPARE(form->ComboBox1->currentText(), QString("Last Name"));
    QCOMPARE(form->ComboBox2->currentText(), QString("First Name"));
  }

  // "3=abc" leaves item 3 checked, a missing Col1 gives 2, and "zz" for Col2 gives 0. Then a
  // 20-byte binary file, whose length is given so the leading NUL does not end it, still gives
  // searchCol1 2.
  void missingSectionsAndGarbageFallBack() {
    WriteIni("[GroupFilter]\r\n3=abc\r\n[Search]\r\nCol2=zz\r\n");
    auto form = NewForm(*dir_);
    QCOMPARE(form->GroupFilter->item(3)->checkState(), Qt::Checked);
    QCOMPARE(form->searchCol1, 2);
    QCOMPARE(form->searchCol2, 0);
    Open(*form, path_);
    QCOMPARE(form->ComboBox1->currentText(), QString("Last Name"));
    QCOMPARE(form->ComboBox2->currentIndex(), 0);

    WriteIni(QByteArray("\x00\xff\xfe garbage \x01\x02\n===\n[", 20));
    auto other = NewForm(*dir_);
    QCOMPARE(other->searchCol1, 2);
  }

  // Each NewForm reads the environment anew. Without a [Dialogs] key the folder is APPDATA plus
  // "/2K Sports/Saves", or home when APPDATA is unset. An explicit empty "Open=" is kept as empty.
  void openFolderDefault() {
    WriteIni("[Search]\r\nCol1=1\r\n");
    qputenv("APPDATA", "/home/me/AppData");
    QCOMPARE(NewForm(*dir_)->openFolder, QString("/home/me/AppData/2K Sports/Saves"));
    qunsetenv("APPDATA");
    QCOMPARE(NewForm(*dir_)->openFolder, QDir::homePath());
    WriteIni("[Dialogs]\r\nOpen=\r\n");
    QCOMPARE(NewForm(*dir_)->openFolder, QString());
  }

  // With no roster opened the combo boxes have no current item, so Col1 and Col2 are saved as -1;
  // sections are separated by a blank line. A form reading that file shows index -1 after Open,
  // where no file at all gives 0.
  void closingWritesTheFile() {
    auto form = NewForm(*dir_);
    QVERIFY(ShowActive(*form));
    form->close();
    QCOMPARE(ReadIni(),
             QString("[GroupFilter]\r\n0=1\r\n1=1\r\n2=1\r\n3=1\r\n4=1\r\n5=1\r\n6=1\r\n7=1\r\n"
                     "8=1\r\n9=1\r\n10=1\r\n\r\n[Search]\r\nField1=\r\nField2=\r\nCol1=-1\r\n"
                     "Col2=-1\r\n\r\n[Dialogs]\r\nOpen=\r\n"));
    auto next = NewForm(*dir_);
    Open(*next, path_);
    QCOMPARE(next->ComboBox1->currentIndex(), -1);
    QCOMPARE(next->ComboBox2->currentIndex(), -1);
  }

  // Quit writes the file just as closing does. The unknown [Mine] section survives, and unchecking
  // item 2 saves "2=0", which on reading hides column 30.
  void roundTripKeepsOtherKeys() {
    WriteIni("[Mine]\r\nkeep=this\r\n[Dialogs]\r\nOpen=D:\\Rosters\r\n");
    auto form = NewForm(*dir_);
    QVERIFY(ShowActive(*form));
    Open(*form, path_);
    form->GroupFilter->item(2)->setCheckState(Qt::Unchecked);
    form->LName->setText("Jo Ann");
    form->ComboBox1->setCurrentIndex(7);
    form->ComboBox2->setCurrentIndex(0);
    form->Quit->trigger();
    const QString ini = ReadIni();
    QVERIFY(ini.contains("[Mine]\r\nkeep=this\r\n"));
    QVERIFY(ini.contains("2=0\r\n"));
    QVERIFY(ini.contains("Field1=Jo Ann\r\n"));
    QVERIFY(ini.contains("Col1=7\r\nCol2=0\r\n"));
    QVERIFY(ini.contains("Open=D:\\Rosters\r\n"));
    auto next = NewForm(*dir_);
    QCOMPARE(next->LName->text(), QString("Jo Ann"));
    QCOMPARE(next->GroupFilter->item(2)->checkState(), Qt::Unchecked);
    QCOMPARE(next->Players->colWidth(30), -1);
  }

  // A settings file that cannot be written is said in the warning box, and
  // the window closes all the same.
  void aFailedWriteDoesNotStopClosing() {
    // A file where its folder should be: not even root can make the folder.
    const QString blocker = dir_->filePath("missing");
    // A plain file named "missing" stands where the settings folder would be, so the file beneath
    // it cannot be made.
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = blocker + "/Config.ini";
    // Built with an explicit settings path instead of NewForm, so the blocked path is the one
    // written on close.
    auto form = std::make_unique<TForm1>(nullptr, path);
    QStringList warnings;
    form->showWarning = [&](const QString& text) { warnings << text; };
    QVERIFY(ShowActive(*form));
    form->close();
    QVERIFY(!form->isVisible());
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0], "The settings could not be written to " + QDir::toNativeSeparators(path) +
                              ": Path not found.");
  }

  void anUnreadableFileIsSaidOnceTheWindowShows() {
    // A folder at Config.ini's path: reading fails, yet the defaults are used (searchCol1 2).
    QVERIFY(QDir().mkdir(Ini()));  // a folder: no file the reader takes
    auto form = NewForm(*dir_);
    QStringList warnings;
    form->showWarning = [&](const QString& text) { warnings << text; };
    QCOMPARE(form->searchCol1, 2);  // the defaults, as for a file without settings
    QVERIFY(warnings.isEmpty());    // not before the window is there
    QVERIFY(ShowActive(*form));
    // The warning comes only after the window is shown, through the event loop, so QTRY_COMPARE
    // waits for it.
    QTRY_COMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0],
             QDir::toNativeSeparators(Ini()) + ": File access denied; using the default settings.");
    // Hiding and showing again must not repeat it; closing adds a second warning, about the failed
    // write.
    form->hide();
    QVERIFY(ShowActive(*form));
    QTest::qWait(20);
    QCOMPARE(warnings.size(), 1);  // once
    form->close();
    QCOMPARE(warnings.size(), 2);
    QCOMPARE(warnings[1], "The settings could not be written to " +
                              QDir::toNativeSeparators(Ini()) + ": File access denied.");
  }

  // A file that is no settings file is said at start, read as none, and
  // kept aside at the end rather than written over.
  void aFileThatIsNoSettingsFileIsSaidAndKeptAside_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    // 18 bytes of text plus two NULs: the explicit length 20 keeps the NULs that a C string would
    // drop.
    QTest::newRow("NUL bytes") << QByteArray("[Search]\r\nCol1=7\r\n\0\0", 20)
                               << "not a settings file (it holds NUL bytes)";
    QTest::newRow("not UTF-8") << QByteArray("[Search]\r\nField1=\xff\xfe\r\n")
                               << "not a settings file (it is not UTF-8 text)";
    QTest::newRow("no INI line")
        << QByteArray(
               "\x7f"
               "ELF binary\r\n\x01\x02\x03 garbage")
        << "not a settings file (not one line of it is a section, a key or a comment)";
    // 1 << 20 is 1048576 'x's, so with the text before them the file exceeds 1 MB.
    QTest::newRow("too large") << "[Search]\r\nCol1=7\r\nField1=" + QByteArray(1 << 20, 'x')
                               << "larger than 1 MB (1048576 bytes), more than a settings file "
                                  "holds";
  }

  // Each bad file reads as no settings (searchCol1 2) and gives one warning once shown. Closing
  // adds no warning, keeps the original bytes unchanged in Config.ini.bad, and writes fresh
  // settings starting with [GroupFilter].
  void aFileThatIsNoSettingsFileIsSaidAndKeptAside() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    WriteIni(bytes);
    auto form = NewForm(*dir_);
    QStringList warnings;
    form->showWarning = [&](const QString& text) { warnings << text; };
    QCOMPARE(form->searchCol1, 2);
    QVERIFY(ShowActive(*form));
    QTRY_COMPARE(warnings.size(), 1);
    const QString ini = QDir::toNativeSeparators(Ini());
    QCOMPARE(warnings[0], ini + ": " + problem +
                              "; using the default settings. When the program ends, the file is "
                              "kept as " +
                              ini + ".bad and the settings are written beside it.");
    form->close();
    QCOMPARE(warnings.size(), 1);
    QFile bad(Ini() + ".bad");
    QVERIFY(bad.open(QIODevice::ReadOnly));
    QCOMPARE(bad.readAll(), bytes);
    QVERIFY(ReadIni().startsWith("[GroupFilter]\r\n0=1\r\n"));
  }

  // At exactly the limit a value is taken whole (Field2); one character more and it is ignored
  // (Field1 empty). A Col1 of longest+1 digits is likewise ignored, so the default 2 applies.
  void aValueLongerThanAnySettingIsIgnored() {
    constexpr auto longest = static_cast<qsizetype>(editor::kMaxSettingsValueLength);
    WriteIni("[Search]\r\nField1=" + QByteArray(longest + 1, 'x') + "\r\nField2=" +
             QByteArray(longest, 'y') + "\r\nCol1=" + QByteArray(longest + 1, '1') + "\r\n");
    auto form = NewForm(*dir_);
    QCOMPARE(form->LName->text(), QString());
    QCOMPARE(form->FName->text().size(), longest);
    QCOMPARE(form->searchCol1, 2);
  }

  // The settings left beside a program in a read-only folder are taken over
  // into the user's file, which keeps their other keys; the first stays.
  void aReadOnlyProgramFolderSavesIntoTheUsersFile() {
    const QByteArray left = "[Mine]\r\nkeep=this\r\n[Search]\r\nField1=smith\r\nCol1=3\r\n";
    WriteIni(left);
    const QString own = dir_->filePath("user/Orrimax/Config.ini");
    // The first path is the file beside the program and is read; the second is the user's file, in
    // folders not yet made. Closing must write only the second.
    auto form = std::make_unique<TForm1>(
        nullptr, SettingsLocation{Ini().toStdU16String(), own.toStdU16String()});
    QStringList warnings;
    form->showWarning = [&](const QString& text) { warnings << text; };
    QCOMPARE(form->LName->text(), QString("smith"));
    QCOMPARE(form->searchCol1, 3);
    form->FName->setText("Jo");
    QVERIFY(ShowActive(*form));
    form->close();
    QCOMPARE(warnings, QStringList());
    // The program-folder file stays byte for byte.
    QCOMPARE(ReadIni().toUtf8(), left);
    QFile saved(own);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    // Col1 is -1 because no roster was opened, and Field2 holds the "Jo" typed after reading.
    QVERIFY(text.startsWith("[Mine]\r\nkeep=this\r\n\r\n[Search]\r\nField1=smith\r\nCol1=-1\r\n"));
    QVERIFY(text.contains("Field2=Jo\r\n"));
  }

  // Tried on the disk: a file that is there must open for writing, a new one
  // must be made, and nothing is left behind.
  void canBeWrittenTriesTheDisk() {
    const QString folder = dir_->filePath("bin");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/Config.ini";
    // The probe for a new file leaves nothing in the folder.
    QVERIFY(CanBeWritten(file));
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("[S]\r\n");
    }
    QVERIFY(CanBeWritten(file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QVERIFY(!CanBeWritten(file));  // read-only, even for root
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    // Probing an existing file opens it without changing its bytes.
    QCOMPARE(gen::ReadBytes(file.toStdString()),
             (std::vector<std::uint8_t>{'[', 'S', ']', '\r', '\n'}));
    QVERIFY(QFile::remove(file));
    QVERIFY(!CanBeWritten(folder + "/none/Config.ini"));
#ifdef Q_OS_UNIX
    // A folder the user may not write (root may write any: an ordinary user
    // is forked off for it), as an installed program's folder is.
    if (::geteuid() != 0) {
      // The folder is restored before the QVERIFY, so a failure still leaves a folder the
      // temporary directory can delete.
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
      const bool writable = CanBeWritten(file);
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      QVERIFY(!writable);
      return;
    }
    // 0x7777 turns on every Qt permission flag, so the user in the child can reach the folder.
    QFile::setPermissions(dir_->path(), QFileDevice::Permissions(0x7777));
    const pid_t child = ::fork();
    if (child == 0) {
      // setgid must come before setuid, since a non-root process can no longer change its group.
      // Exit 100 marks a failed switch, and _exit keeps the child from running the parent's test
      // cleanup.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
      ::_exit(!CanBeWritten(file) && QDir(folder).isEmpty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
#endif
  }
};

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
