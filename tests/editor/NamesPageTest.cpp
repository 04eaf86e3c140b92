// The names bank page behind a fake window: the Length input rule, the
// balance and Save, commits cutting texts and refreshing player names,
// Create New and Get ID by Name.
#include "NamesPage.h"

#include <gtest/gtest.h>

#include "../core/TestSupport.h"
#include "RosterSession.h"
#include "SessionFakes.h"

namespace orrimax::editor {
namespace {

using orrimax::test::TempDir;
using test::FakeView;

class NamesPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Entries: 0 Smith, 1 Jones, 2 empty, 3 Brown, 4 Garza, 5 Kovačen, 6 Li,
    // 7 Black, 8 Gray.
    const std::vector<std::u16string> names = {u"Smith",   u"Jones", u"",      u"Brown", u"Garza",
                                               u"Kovačen", u"Li",    u"Black", u"Gray"};
    gen::WriteBytes(path_,
                    gen::RosterWithNames(names, {{0, 1}, {3, 4}, {4, 1}, {5, 6}, {8, 4}}).file);
    view_.chosen = path_;
    session_.OpenCommand();
    ASSERT_TRUE(view_.errors.empty());
  }

  // Types `text` into a names-bank cell (row = entry + 1), keystroke by
  // keystroke, as the grid's cell editor reports it.
  void Type(int col, int row, std::u16string_view text) {
    names_.moveTo(col, row);
    page().GetEditText(col, row);
    std::u16string typed;
    for (char16_t c : text) {
      typed += c;
      names_.setCell(col, row, typed);
      page().SetEditText(col, row, typed);
      typed = names_.cell(col, row);
    }
  }
  // The selection moves, unless the commit refuses it.
  bool MoveTo(int col, int row) {
    bool allowed = false;
    if (session_.Guard([&] { allowed = page().SelectCell(col, row); }) && allowed)
      names_.moveTo(col, row);
    return allowed;
  }
  NamesPage& page() { return session_.namesPage(); }

  TempDir dir_;
  std::filesystem::path path_ = dir_ / "Names.ROS";
  FakeView view_;
  RosterSession session_{view_, view_};
  GridModel& players_ = session_.playersGrid();
  GridModel& names_ = session_.namesGrid();
};

TEST_F(NamesPageTest, ShrinkingAndGrowingLengthsMoveTheBalanceAndSave) {
  Type(kNamesLengthColumn, 1, u"3");
  MoveTo(kNamesDataColumn, 9);
  EXPECT_EQ(names_.cell(kNamesDataColumn, 1), u"Smi");
  EXPECT_EQ(view_.state.balanceText, u"2");
  EXPECT_EQ(view_.state.balanceColour, (Rgb{255, 0, 0}));
  EXPECT_FALSE(view_.state.saveEnabled);
  // A change of Length does not touch the player grid.
  EXPECT_EQ(players_.cell(2, 1), u"Smith");

  Type(kNamesLengthColumn, 3, u"2");
  MoveTo(kNamesDataColumn, 9);
  EXPECT_EQ(view_.state.balanceText, u"0");
  EXPECT_EQ(view_.state.balanceColour, (Rgb{0, 128, 0}));
  ASSERT_TRUE(view_.state.saveEnabled);
  ASSERT_TRUE(session_.Save());
  const LoadedRoster reopened = LoadRoster(path_);
  EXPECT_EQ(reopened.Names.Data[1], u"Smi");
  EXPECT_EQ(reopened.Names.Length[3], u"0");
}

TEST_F(NamesPageTest, OnlyDigitsEndALength) {
  Type(kNamesLengthColumn, 2, u"1a");
  EXPECT_EQ(names_.cell(kNamesLengthColumn, 2), u"1");
  Type(kNamesDataColumn, 2, u"a1");  // any text in Data
  EXPECT_EQ(names_.cell(kNamesDataColumn, 2), u"a1");
}

TEST_F(NamesPageTest, LeavingThePageCommitsAPendingEdit) {
  Type(kNamesDataColumn, 7, u"Lu");
  page().PageChanged(Page::Names);
  EXPECT_EQ(players_.cell(3, 4), u"Li");
  page().PageChanged(Page::Players);
  EXPECT_EQ(players_.cell(3, 4), u"Lu");
}

TEST_F(NamesPageTest, ABadLengthStopsTheMoveAndKeepsTheEditPending) {
  page().GetEditText(kNamesLengthColumn, 2);
  names_.setCell(kNamesLengthColumn, 2, u"5x");  // only a program could put this here
  EXPECT_FALSE(MoveTo(kNamesDataColumn, 6));
  EXPECT_EQ(view_.errors, std::vector<std::u16string>{u"''5x'' is not a valid integer value."});
  names_.setCell(kNamesLengthColumn, 2, u"5");
  EXPECT_TRUE(MoveTo(kNamesDataColumn, 6));
  EXPECT_EQ(view_.errors.size(), 1u);
}

// A Length typed and not yet committed is committed by Save, so that the
// balance shown is the one the save is held to.
TEST_F(NamesPageTest, SaveCommitsAPendingLength) {
  Type(kNamesLengthColumn, 2, u"3");  // Jones 5 -> 3
  EXPECT_FALSE(session_.Save());
  EXPECT_EQ(view_.state.balanceText, u"2");
  EXPECT_FALSE(view_.state.saveEnabled);
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_TRUE(
      view_.errors[0].starts_with(u"The Lengths do not keep the name pool's size: the "
                                  u"balance is 2, and it must be 0. The roster "));
  EXPECT_TRUE(view_.errors[0].ends_with(u" was not changed."));
}

TEST_F(NamesPageTest, CreateNewShiftsTheReferencesAndIsOneStep) {
  names_.moveTo(kNamesDataColumn, 8);  // entry 7, Black
  page().CreateNew();
  // The shifts are the core's; here, what the page shows.
  EXPECT_EQ(names_.cell(kNamesLengthColumn, 9), u"0");
  EXPECT_EQ(names_.cell(kNamesDataColumn, 10), u"Gray");
  EXPECT_EQ(view_.state.balanceText, u"-1");
  EXPECT_FALSE(view_.state.saveEnabled);
  EXPECT_EQ(view_.state.undoLabel, u"Undo Create New");
  session_.Undo();
  EXPECT_EQ(names_.cell(kNamesDataColumn, 9), u"Gray");
  EXPECT_EQ(view_.state.balanceText, u"0");
}

TEST_F(NamesPageTest, GetIdByNameMatchesCaseAndMovesToTheEntry) {
  page().GetIdByName(u"Jones");
  EXPECT_EQ(view_.state.foundId, u"1");
  EXPECT_EQ(names_.current().Row, 2);
  page().GetIdByName(u"gray");  // no such entry: nothing changes
  EXPECT_EQ(view_.state.foundId, u"1");
  page().GetIdByName(u"Gray");
  EXPECT_EQ(view_.state.foundId, u"8");
  EXPECT_EQ(names_.current().Row, 9);
}

}  // namespace
}  // namespace orrimax::editor
