/*
 * Tests the command table: that each entry can be found again by its id, that names and key
 * bindings are unique, which keys the window takes from a focused widget, and which commands a
 * CommandState enables. Commands() yields the whole table and Command(id) looks up one entry. The
 * first test compares addresses, so Command must return a reference into the same table that
 * Commands() walks.
 */
#include "Commands.h"

#include <gtest/gtest.h>

#include <set>

namespace orrimax::editor {
namespace {

TEST(Commands, EachIdNameAndShortcutIsOnce) {
  std::set<std::string_view> names;
  std::set<std::pair<KeyCode, unsigned>> keys;
  for (const CommandInfo& c : Commands()) {
    // Comparing addresses rather than values holds the lookup to the table entry itself.
    EXPECT_EQ(&Command(c.id), &c);
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    for (const Shortcut& s : c.shortcuts)
      if (s.key) {
        EXPECT_TRUE(keys.insert({s.key, s.modifiers}).second) << c.name;
      }
  }
  // Ctrl+Shift+Z is Redo's second binding, so the uniqueness check above also keeps it off every
  // other command.
  EXPECT_EQ(Command(CommandId::Redo1).shortcuts[1], (Shortcut{'Z', Ctrl | Shift}));
}

struct KeyCase {
  Shortcut key;
  // The grid whose cell editor has the focus; GridId::None for a plain line edit.
  GridId cellEditorOf;
  bool taken;
};

class WindowKeys : public testing::TestWithParam<KeyCase> {};

// Line edits keep their own keys but for those the window's commands need
// wherever the focus is (Select All, the names commands), and a cell editor
// gives up Undo and Redo, and in the player grid Copy and Paste.
TEST_P(WindowKeys, AreTakenFromTheFocusedWidgetWhereTheyMustWork) {
  const KeyCase& k = GetParam();
  EXPECT_EQ(WindowTakesKey(k.key, k.cellEditorOf), k.taken);
}

// Ctrl+Z stays with a plain line edit but is taken from a cell editor. Ctrl+C and Ctrl+V are taken
// only from the player grid's editor. Ctrl+A and Ctrl+N are taken everywhere, but Ctrl+Shift+A is
// not.
INSTANTIATE_TEST_SUITE_P(Table, WindowKeys,
                         testing::Values(KeyCase{{'A', Ctrl}, GridId::None, true},
                                         KeyCase{{'N', Ctrl}, GridId::None, true},
                                         KeyCase{{'D', Ctrl}, GridId::NamesB, true},
                                         KeyCase{{'Z', Ctrl}, GridId::None, false},
                                         KeyCase{{'Z', Ctrl}, GridId::NamesB, true},
                                         KeyCase{{'Y', Ctrl}, GridId::Players, true},
                                         KeyCase{{'Z', Ctrl | Shift}, GridId::Players, true},
                                         KeyCase{{'C', Ctrl}, GridId::Players, true},
                                         KeyCase{{'V', Ctrl}, GridId::Players, true},
                                         KeyCase{{'C', Ctrl}, GridId::NamesB, false},
                                         KeyCase{{'V', Ctrl}, GridId::None, false},
                                         KeyCase{{kKeyF1 + 2, NoModifier}, GridId::None, false},
                                         KeyCase{{'A', Ctrl | Shift}, GridId::None, false},
                                         KeyCase{{'X', Ctrl}, GridId::Players, false}));

TEST(Commands, WithoutARosterOnlyOpenQuitAndAboutRun) {
  std::set<CommandId> enabled;
  // canUndo and canRedo are true, so only the missing roster rules the others out, leaving exactly
  // Open, Quit and About.
  const CommandState none{.rosterShown = false, .balanced = true, .canUndo = true, .canRedo = true};
  for (const CommandInfo& c : Commands())
    if (IsEnabled(c.enabledWhen, none)) enabled.insert(c.id);
  EXPECT_EQ(enabled, (std::set{CommandId::OpenR, CommandId::Quit, CommandId::About1}));

  // With the roster shown but not balanced, saving is refused, while Undo and Merge stay enabled.
  // Redo is off because canRedo keeps its default here.
  const CommandState shown{.rosterShown = true, .balanced = false, .canUndo = true};
  EXPECT_FALSE(IsEnabled(Command(CommandId::SaveR).enabledWhen, shown));
  EXPECT_TRUE(IsEnabled(Command(CommandId::Undo1).enabledWhen, shown));
  EXPECT_FALSE(IsEnabled(Command(CommandId::Redo1).enabledWhen, shown));
  EXPECT_TRUE(IsEnabled(Command(CommandId::Merge).enabledWhen, shown));
}

}  // namespace
}  // namespace orrimax::editor
