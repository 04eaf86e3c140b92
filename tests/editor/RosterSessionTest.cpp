// The roster's session behind a fake window: Open, Save with its questions
// and backup, Close and Quit with the save-changes question, the caption and
// the undo labels.
#include "RosterSession.h"

#include <gtest/gtest.h>

#include "../core/TestSupport.h"
#include "FindCRC.h"
#include "Functions.h"
#include "SessionFakes.h"
#include "SessionText.h"
#include "Version.h"

namespace orrimax::editor {
namespace {

using orrimax::test::TempDir;
using test::FakeView;

// Byte offset of player 3's Height: past the file header and three records, then 14 bytes in.
// Player 3 is grid row 4, whose column 7 the tests edit; a value is stored as itself minus 128, so
// 200 is written as 72.
constexpr std::size_t kHeightByte = kFirstRecordOffset + 3 * kRecordSize + 14;  // player 3's Height

// Generated once and shared by every test through a function-local static; 60 players with
// realistic field values.
const gen::GeneratedRoster& Roster() {
  static const gen::GeneratedRoster roster = [] {
    gen::RosterShape shape;
    shape.players = 60;
    shape.values = gen::FieldValues::Realistic;
    return gen::GenerateRoster(shape);
  }();
  return roster;
}

class RosterSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts from a fresh copy of the same roster file.
    gen::WriteBytes(path_, Roster().file);
    session_.Publish();  // as a window does once it is built
  }

  void Open(const std::filesystem::path& path) {
    // The path stands for the file dialog's answer; an empty path acts as a cancelled dialog.
    view_.chosen = path;
    session_.OpenCommand();
  }
  // Typing in a player cell; the step stays open until the selection moves.
  void Type(int col, int row, std::u16string_view text) {
    // Opens or continues a typing step before the cell changes, so the edit is recorded in the
    // history.
    session_.ContinueTyping(players_, col, row);
    players_.setCell(col, row, text);
  }
  // The caption is the program title, " - ", the file name, then "*" while there are unsaved
  // changes.
  std::u16string Caption(std::u16string_view file, bool dirty) {
    return ProgramTitle() + u" - " + std::u16string(file) + (dirty ? u"*" : u"");
  }
  std::u16string Shown(const std::filesystem::path& path) { return ShownPath(path); }
  int HeightOnDisk() { return gen::ReadBytes(path_)[kHeightByte]; }

  TempDir dir_;
  std::filesystem::path path_ = dir_ / "Test.ROS";
  std::filesystem::path backup_ = dir_ / "Test.ROS.bak";
  FakeView view_;
  RosterSession session_{view_, view_};
  GridModel& players_ = session_.playersGrid();
  GridModel& names_ = session_.namesGrid();
};

// Opening shows 61 player rows (60 players plus the header), numbered from 0 so row 60 shows 59,
// and one names row per pool entry plus the header. Both grids start at their first data cells,
// and focus goes to the page that was showing.
TEST_F(RosterSessionTest, OpenShowsTheRosterAtItsFirstCells) {
  EXPECT_EQ(view_.state.caption, u"Orrimax v. " + Ascii(kVersion));
  EXPECT_FALSE(view_.state.rosterShown);
  view_.page = Page::Names;
  Open(path_);
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_EQ(view_.replaced, (std::vector<bool>{false, true}));
  EXPECT_TRUE(view_.state.rosterShown);
  EXPECT_TRUE(view_.state.saveEnabled);
  EXPECT_EQ(view_.state.caption, Caption(u"Test.ROS", false));
  EXPECT_EQ(view_.state.undoLabel, u"Undo");
  EXPECT_FALSE(view_.state.undoEnabled);
  EXPECT_EQ(view_.state.balanceText, u"0");
  EXPECT_EQ(view_.state.balanceColour, (Rgb{0, 128, 0}));
  EXPECT_EQ(view_.busy, 0);
  EXPECT_EQ(view_.focused, std::vector<Page>{Page::Names});
  EXPECT_EQ(players_.rowCount(), 61);
  EXPECT_EQ(players_.cell(kMarkerColumn, 1), kMarker);
  EXPECT_EQ(players_.cell(1, 60), u"59");
  EXPECT_EQ(players_.current(), (GridCoord{kFirstDataColumn, 1}));
  EXPECT_EQ(names_.rowCount(), static_cast<int>(Roster().entryCount) + 1);
  EXPECT_EQ(names_.cell(kNamesLengthColumn, 0), u"Length");
  EXPECT_EQ(names_.cell(kNamesDataColumn, 1), Roster().names[0]);
  EXPECT_EQ(names_.current(), (GridCoord{kNamesDataColumn, 1}));

  // A cancelled dialog changes nothing.
  players_.setCell(10, 3, u"edited");
  Open({});
  EXPECT_EQ(players_.cell(10, 3), u"edited");
  EXPECT_TRUE(view_.state.rosterShown);
}

TEST_F(RosterSessionTest, AFailedOpenLeavesNoRosterShown) {
  Open(path_);
  const auto bad = dir_ / "Short.ROS";
  // The file is cut short at 30000 bytes, so reading it runs past its end.
  gen::WriteBytes(bad,
                  std::vector<std::uint8_t>(Roster().file.begin(), Roster().file.begin() + 30000));
  const auto readOnly = dir_ / "ReadOnly.ROS";
  gen::WriteBytes(readOnly, Roster().file);
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // Each failure is reported once and leaves the grids cleared to their headers and marker, the
  // caption bare and the busy count back at 0. The read-only case is left out on Windows.
  for (const auto& [path, message] : std::vector<std::pair<std::filesystem::path, std::u16string>>{
           {bad, u"Read beyond end of file."},
           {dir_ / "Nope.ROS", u"File not found."},
#ifndef _WIN32
           {readOnly, u"File access denied."},
#endif
       }) {
    view_.errors.clear();
    Open(path);
    EXPECT_EQ(view_.errors, std::vector<std::u16string>{message});
    EXPECT_FALSE(view_.state.rosterShown);
    EXPECT_FALSE(view_.state.saveEnabled);
    EXPECT_EQ(view_.state.caption, ProgramTitle());
    EXPECT_EQ(view_.busy, 0);
    EXPECT_EQ(players_.cell(kMarkerColumn, 1), kMarker);
    EXPECT_EQ(players_.cell(2, 1), u"");
    EXPECT_EQ(names_.cell(kNamesLengthColumn, 0), u"Length");
  }
  // The previous roster's path is still the session's, but nothing is saved.
  EXPECT_EQ(session_.rosterPath(), path_);
  // A failed open leaves nothing shown, so Save refuses and the earlier file stays untouched.
  EXPECT_FALSE(session_.Save());
  EXPECT_EQ(gen::ReadBytes(path_), Roster().file);
  Open(path_);
  EXPECT_TRUE(view_.state.rosterShown);
  EXPECT_EQ(players_.cell(1, 60), u"59");
}

// Saving an unchanged roster writes back identical bytes. The first four bytes hold the
// little-endian CRC-32 of everything after them. The text "2OO" is refused before anything is
// written, and its cell becomes current on the Players page.
TEST_F(RosterSessionTest, SaveWritesTheFileAndAReportedErrorKeepsIt) {
  Open(path_);
  EXPECT_TRUE(session_.Save());
  EXPECT_EQ(gen::ReadBytes(path_), Roster().file);

  players_.setCell(7, 4, u"200");
  EXPECT_TRUE(session_.Save());
  const auto saved = gen::ReadBytes(path_);
  EXPECT_EQ(saved[kHeightByte], 200 - 128);
  EXPECT_EQ(ReadU32LE(saved.data()), Crc32(std::span(saved).subspan(4)));

  players_.setCell(7, 4, u"2OO");
  players_.moveTo(8, 2);
  EXPECT_FALSE(session_.Save());
  EXPECT_EQ(view_.errors,
            std::vector<std::u16string>{u"''2OO'' is not a valid integer value. The roster " +
                                        Shown(path_) + u" was not changed."});
  EXPECT_EQ(gen::ReadBytes(path_), saved);
  // The refused cell became current, on its page, with the keys.
  EXPECT_EQ(players_.current(), (GridCoord{7, 4}));
  EXPECT_EQ(view_.focused.back(), Page::Players);
  players_.setCell(7, 4, u"201");
  EXPECT_TRUE(session_.Save());
  EXPECT_EQ(HeightOnDisk(), 73);
}

// The backup is written only by the first save after each Open and holds the file as that Open
// found it; later saves leave it alone.
TEST_F(RosterSessionTest, TheFirstSaveAfterEachOpenKeepsTheRosterAsItWas) {
  Open(path_);
  players_.setCell(7, 4, u"200");
  session_.Save();
  EXPECT_EQ(gen::ReadBytes(backup_), Roster().file);
  const auto firstSave = gen::ReadBytes(path_);
  players_.setCell(7, 4, u"201");
  session_.Save();
  EXPECT_EQ(gen::ReadBytes(backup_), Roster().file);  // left alone
  Open(path_);
  players_.setCell(7, 4, u"202");
  session_.Save();
  // The next session's first save keeps the roster as that session found it.
  EXPECT_NE(gen::ReadBytes(backup_), Roster().file);
  EXPECT_NE(gen::ReadBytes(backup_), firstSave);
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_TRUE(view_.warnings.empty());

  // A backup that cannot be written is said after the save, which happens.
  std::filesystem::remove(backup_);
  std::filesystem::create_directory(backup_);
  Open(path_);
  players_.setCell(7, 4, u"203");
  EXPECT_TRUE(session_.Save());
  EXPECT_EQ(view_.warnings,
            std::vector<std::u16string>{u"The roster was saved, but its backup " + Shown(backup_) +
                                        u" could not be written: File access denied."});
  EXPECT_EQ(HeightOnDisk(), 203 - 128);
}

// A stored CRC that does not match opens with a warning, and the next save keeps the existing
// backup as it is, with a second warning.
TEST_F(RosterSessionTest, ARosterWhoseCrcDoesNotMatchOpensWithAWarningAndKeepsTheBackup) {
  gen::WriteBytes(backup_, Roster().file);
  auto damaged = Roster().file;
  damaged[kHeightByte] ^= 1;
  gen::WriteBytes(path_, damaged);
  Open(path_);
  EXPECT_EQ(view_.warnings,
            std::vector<std::u16string>{
                u"The stored CRC-32 of the roster " + Shown(path_) +
                u" does not match its content: it was changed by hand, or a save of it was cut "
                u"short. It is opened all the same; its backup " +
                Shown(backup_) + u" is kept as it is when it is saved."});
  EXPECT_TRUE(view_.state.rosterShown);
  players_.setCell(7, 4, u"200");
  EXPECT_TRUE(session_.Save());
  ASSERT_EQ(view_.warnings.size(), 2u);
  EXPECT_EQ(view_.warnings[1],
            u"The roster was saved. Its CRC-32 did not match its content, so its backup " +
                Shown(backup_) + u" was kept as it was: it holds an older roster.");
  EXPECT_EQ(gen::ReadBytes(backup_), Roster().file);
}

class OutsideChange : public RosterSessionTest,
                      public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

// Parameters: whether the file was deleted rather than rewritten, and whether the user agrees to
// save anyway. Save asks once and succeeds only on agreement; the other program's file, or its
// absence, then stays as it was.
TEST_P(OutsideChange, IsNotOverwrittenUnasked) {
  const auto [deleted, overwrite] = GetParam();
  view_.goAhead = overwrite;
  Open(path_);
  players_.setCell(7, 4, u"200");
  auto theirs = Roster().file;
  theirs[100] ^= 0xFF;
  // The CRC is recomputed, so the change looks whole rather than damaged and tests only the
  // outside-change question.
  WriteU32LE(theirs.data(), Crc32(std::span(theirs).subspan(4)));  // whole, not damaged
  if (deleted)
    std::filesystem::remove(path_);
  else
    gen::WriteBytes(path_, theirs);
  EXPECT_EQ(session_.Save(), overwrite);
  ASSERT_EQ(view_.questions.size(), 1u);
  EXPECT_TRUE(view_.questions[0].starts_with(
      u"The roster " + Shown(path_) +
      (deleted ? u" was deleted by another program" : u" was changed by another program")));
  EXPECT_EQ(view_.goAheads[0], deleted ? u"Save" : u"Overwrite");
  if (overwrite) {
    EXPECT_EQ(HeightOnDisk(), 200 - 128);
    // What is on disk now is the session's own: the next save asks nothing.
    EXPECT_TRUE(session_.Save());
    EXPECT_EQ(view_.questions.size(), 1u);
  } else {
    EXPECT_EQ(std::filesystem::exists(path_), !deleted);
    if (!deleted) {
      EXPECT_EQ(gen::ReadBytes(path_), theirs);
    }
  }
  EXPECT_TRUE(view_.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(ChangedOrDeleted, OutsideChange,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// Every command that would drop unsaved changes asks; a save that fails
// cancels it; without changes nothing is asked.
class SaveChangesQuestion : public RosterSessionTest,
                            public ::testing::WithParamInterface<std::tuple<std::string, int>> {};

// Answer 0 saves, answer 1 goes on without saving, and answer 2 cancels; answer 3 chooses Save but
// plants a bad cell so the save fails, which also cancels and reports one error.
TEST_P(SaveChangesQuestion, IsAskedOnlyForUnsavedChanges) {
  const auto [command, answer] = GetParam();  // answer 3: Save, which fails
  view_.saveAnswer =
      answer == 3 ? ShellView::SaveAnswer::Save : static_cast<ShellView::SaveAnswer>(answer);
  const auto run = [&, command = command] {
    if (command == "Open") session_.OpenFile(path_);
    if (command == "Close") session_.Close();
    return command != "Quit" || session_.MayQuit();
  };
  Open(path_);
  // A change made outside any step leaves the roster clean, so the command runs without asking.
  players_.setCell(8, 2, u"x");  // a change outside any step asks nothing
  EXPECT_TRUE(run());
  EXPECT_TRUE(view_.saveQuestions.empty());
  if (!view_.state.rosterShown || command == "Quit") Open(path_);  // a window anew
  Type(7, 3, u"201");
  session_.EndStep();
  if (answer == 3) players_.setCell(7, 3, u"2OO");
  const bool quits = run();
  EXPECT_EQ(view_.saveQuestions, std::vector<std::u16string>{u"Save changes to Test.ROS?"});
  const bool cancelled = answer >= 2;
  // Only a successful save puts 201 on disk.
  EXPECT_EQ(LoadRoster(path_).Table[7][3] == u"201", answer == 0);
  EXPECT_EQ(quits, command != "Quit" || !cancelled);
  if (command == "Close") {
    EXPECT_EQ(view_.state.rosterShown, cancelled);
  }
  if (cancelled) {
    EXPECT_EQ(players_.cell(7, 3), answer == 3 ? u"2OO" : u"201");
  }
  EXPECT_EQ(view_.errors.size(), answer == 3 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(OpenCloseQuit, SaveChangesQuestion,
                         ::testing::Combine(::testing::Values("Open", "Close", "Quit"),
                                            ::testing::Range(0, 4)));

// Typing counts as a change at once. Undo back to the opened state makes the roster clean and
// returns to the step's cell. A save made during typing ends that step, so undoing it makes the
// roster dirty again, and so does Redo then Undo.
TEST_F(RosterSessionTest, TheCaptionAndTheEditMenuFollowTheHistory) {
  Open(path_);
  Type(30, 2, u"7");  // still typing: already a change
  EXPECT_EQ(view_.state.caption, Caption(u"Test.ROS", true));
  EXPECT_EQ(view_.state.undoLabel, u"Undo Typing");
  EXPECT_TRUE(view_.state.undoEnabled);
  session_.EndStep();
  players_.moveTo(9, 9);
  session_.Undo();  // back where it was opened: clean again, at the step's cell
  EXPECT_EQ(view_.state.caption, Caption(u"Test.ROS", false));
  EXPECT_EQ(players_.current(), (GridCoord{30, 2}));
  EXPECT_FALSE(view_.state.undoEnabled);
  EXPECT_EQ(view_.state.redoLabel, u"Redo Typing");
  EXPECT_TRUE(view_.state.redoEnabled);
  session_.Redo();
  EXPECT_EQ(players_.cell(30, 2), u"7");
  EXPECT_FALSE(view_.state.redoEnabled);
  EXPECT_EQ(view_.state.redoLabel, u"Redo");
  session_.Save();
  EXPECT_EQ(view_.state.caption, Caption(u"Test.ROS", false));
  // Saved while still typing: clean, and the edit is a step of its own.
  Type(31, 2, u"8");
  session_.Save();
  EXPECT_EQ(view_.state.caption, Caption(u"Test.ROS", false));
  session_.Undo();
  EXPECT_EQ(view_.state.caption, Caption(u"Test.ROS", true));
  session_.Redo();
  session_.Undo();
  EXPECT_EQ(view_.state.caption, Caption(u"Test.ROS", true));

  // Close hides the roster; opening it again shows what is on disk.
  const std::u16string height(players_.cell(7, 4));
  Type(7, 4, u"199");
  view_.saveAnswer = ShellView::SaveAnswer::Discard;
  session_.Close();
  EXPECT_FALSE(view_.state.rosterShown);
  EXPECT_FALSE(view_.state.saveEnabled);
  EXPECT_FALSE(view_.state.redoEnabled);
  EXPECT_EQ(view_.state.caption, ProgramTitle());
  Open(path_);
  EXPECT_EQ(players_.cell(7, 4), height);
}

#if !defined(NDEBUG) && !defined(_WIN32)
// A command ends any editing before its step: one opened inside another
// step is a fault of the caller.
TEST_F(RosterSessionTest, AStepOpenedInsideAnotherIsCaught) {
  Open(path_);
  Type(7, 4, u"1");
  // Opening a Paste step while the typing step is still open stops a debug build with a message
  // naming StepOpen.
  EXPECT_DEATH(RosterSession::Step(session_, "Paste", players_), "StepOpen");
}
#endif

// ErrorText converts UTF-8 to UTF-16 and adds a full stop unless the text is empty or ends with
// one or with a character below it: '-' (0x2D) and '\'' (0x27) are below '.' (0x2E), but '5'
// (0x35) is not.
TEST(ErrorText, GetsAFullStopUnlessItEndsWithOneOrACharacterBelowIt) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"Disk full", u"Disk full."},
      {"Done.", u"Done."},
      {"Ends with a hyphen-", u"Ends with a hyphen-"},
      {"''x'' is not a valid integer value'", u"''x'' is not a valid integer value'"},
      {"I/O error 5", u"I/O error 5."},
      {"Ya\xC4\x9F", u"Ya\u011F."},
      {"", u""},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorText(message), shown) << message;
}

}  // namespace
}  // namespace orrimax::editor
