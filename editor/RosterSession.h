// The roster being edited and the file and edit commands on it, free of any
// toolkit: Open, Save, Close, Quit with their questions, undo and redo with
// their step boundaries, and what the window shows of all that. It owns the
// two grids' models, which the window's grids show; the window hands it a
// ShellView, and shows what it publishes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "DB.h"
#include "EditHistory.h"
#include "FileIO.h"
#include "GridModel.h"
#include "NamesBank.h"
#include "NamesPage.h"
#include "ShellView.h"

namespace orrimax::editor {

class GridModel;
class PlayersPage;
class PlayersPageView;

// The window's caption without a roster: "Orrimax v. 0.6".
std::u16string ProgramTitle();
// The marker of the current row: U+2588 FULL BLOCK.
inline constexpr std::u16string_view kMarker = u"\u2588";
// An error box's text: the message with a full stop, unless it already ends
// with "." or a character below it.
std::u16string ErrorText(std::string_view utf8Message);

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Everything of the session that the window shows.
struct SessionState {
  bool rosterShown = false;             // the pages, Close and the roster's commands
  bool saveEnabled = false;             // a roster shown, and its names balance at 0
  std::u16string caption;               // "Orrimax v. 0.6 - NAME.ROS*"
  std::u16string undoLabel, redoLabel;  // "Undo Typing", or "Undo" alone
  bool undoEnabled = false, redoEnabled = false;
  std::u16string balanceText;
  Rgb balanceColour;       // green at 0, red otherwise
  std::u16string foundId;  // Get ID by Name's last answer
  bool operator==(const SessionState&) const = default;
};

class SessionObserver {
 public:
  virtual void SessionStateChanged(const SessionState& state) = 0;
  // A roster's cells were put in the grids (`loaded`), or the previous
  // roster's cleared from them before a new one is read.
  virtual void RosterReplaced(bool loaded) = 0;

 protected:
  ~SessionObserver() = default;
};

class RosterSession {
 public:
  // `view` and `observer` outlive it. Nothing is published until the
  // window asks (Publish), once it can show the state.
  RosterSession(ShellView& view, SessionObserver& observer);
  ~RosterSession();
  RosterSession(const RosterSession&) = delete;
  RosterSession& operator=(const RosterSession&) = delete;

  // ---- File commands ----
  // File > Open: the dialog, then OpenFile.
  void OpenCommand();
  // Opens `path` as File > Open does, asking first about unsaved changes.
  void OpenFile(const std::filesystem::path& path);
  // File > Save; false when it failed or was cancelled.
  bool Save();
  // File > Close: the roster is no longer shown, after the question.
  void Close();
  // Whether the window may close (Quit, its close button): the question.
  bool MayQuit() { return ConfirmDiscard(); }
  // Asks to save unsaved changes; false when the command that asked is to
  // be cancelled (the user cancelled, or the save failed).
  bool ConfirmDiscard();

  // ---- Edit menu ----
  void Undo();
  void Redo();

  // ---- Steps of the history ----
  // A command's step: opened here, closed when it goes out of scope, also
  // when the command fails part-way (what changed stays, and can be undone).
  class Step {
   public:
    Step(RosterSession& session, const char* name, GridModel& grid);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    RosterSession& session_;
  };
  // A cell edit opens a "Typing" step, or goes on with the one open.
  void ContinueTyping(GridModel& grid, int col, int row);
  // Closes the open step, if any.
  void EndStep();
  // Closes either grid's cell editor, keeping what was typed, commits the
  // names bank's pending edit and ends the step: a command that changes
  // cells then changes them alone.
  void EndEditing();
  // The names bank's editor closes and its pending edit is committed.
  void CommitNameEdit();
  // The pending names-bank edit is committed (the selection moved).
  void CommitPendingName();

  // Runs a command; an error ends it and is shown in the error box.
  bool Guard(const std::function<void()>& command);
  // Publishes the state again (after a change to the balance).
  void Publish();

  bool RosterShown() const { return shown_; }
  bool Dirty() const { return history_.Dirty(); }
  const EditHistory& history() const { return history_; }
  NamesBankEditor& names() { return *names_; }
  NamesPage& namesPage() { return namesPage_; }
  GridModel& playersGrid() { return players_; }
  GridModel& namesGrid() { return namesGrid_; }
  const RosterDocument* document() const { return document_.get(); }
  const std::filesystem::path& rosterPath() const { return rosterPath_; }
  const SessionState& state() const { return state_; }
  // The player page's rules over the player grid, showing its state in `view`.
  PlayersPage& AttachPlayersPage(PlayersPageView& view);
  PlayersPage& playersPage() { return *playersPage_; }
  // A salary cell whose digits are regrouped when the selection moves on;
  // row 0: none.
  GridCoord pendingRegroup{0, 0};

 private:
  void OpenRoster(const std::filesystem::path& path);
  void ClearGrids();
  void SaveToDisk(bool& saved);
  void ShowFailedCell(const RosterError& error);
  void ApplyStep(const EditHistory::Step& step, bool undone);

  ShellView& view_;
  SessionObserver& observer_;
  GridModel players_, namesGrid_;
  std::unique_ptr<RosterDocument> document_;
  std::filesystem::path rosterPath_;
  EditHistory history_;
  std::unique_ptr<NamesBankEditor> names_;
  FileStamp diskStamp_;       // the roster on disk as last opened or saved
  bool backupTaken_ = false;  // this session's first save has kept NAME.bak
  bool shown_ = false;
  NamesPage namesPage_{*this, namesGrid_};
  SessionState state_;
  std::unique_ptr<PlayersPage> playersPage_;
};

}  // namespace orrimax::editor
