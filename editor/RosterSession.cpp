// The roster's session: Open, Close, the unsaved-changes question, undo and
// redo with their step boundaries, and the state the window shows.
#include "RosterSession.h"

#include <cassert>

#include "Catalogue.h"
#include "Errors.h"
#include "PlayersPage.h"
#include "SessionText.h"
#include "Text.h"
#include "Version.h"

namespace orrimax::editor {

std::u16string ProgramTitle() {
  return u"Orrimax v. " + Ascii(kVersion);
}

std::u16string ErrorText(std::string_view utf8Message) {
  return Utf16(WithFullStop(std::string(utf8Message)));
}

RosterSession::RosterSession(ShellView& view, SessionObserver& observer)
    : view_(view),
      observer_(observer),
      names_(std::make_unique<NamesBankEditor>(namesGrid_, players_)) {
  players_.setColCount(kColumnCount);
  namesGrid_.setColCount(kNamesLengthColumn + 1);
  // The marker and the entry numbers follow from the rows: no steps of their own.
  history_.Ignore(players_, kMarkerColumn);
  history_.Ignore(namesGrid_, kNamesIdColumn);
  players_.observer = &history_;
  namesGrid_.observer = &history_;
  history_.onChanged = [this] { Publish(); };
}

RosterSession::~RosterSession() = default;

PlayersPage& RosterSession::AttachPlayersPage(PlayersPageView& view) {
  playersPage_ = std::make_unique<PlayersPage>(*this, players_, namesGrid_, view_, view);
  return *playersPage_;
}

void RosterSession::Publish() {
  SessionState s;
  s.rosterShown = shown_;
  const std::int64_t balance = names_->Balance();
  s.saveEnabled = shown_ && balance == 0;
  s.caption = ProgramTitle();
  if (shown_) s.caption += u" - " + rosterPath_.filename().u16string() + (Dirty() ? u"*" : u"");
  const std::string undo = history_.NextUndoName();
  s.undoEnabled = shown_ && !undo.empty();
  s.undoLabel = undo.empty() ? u"Undo" : u"Undo " + Utf16(undo);
  s.redoEnabled = shown_ && history_.CanRedo();
  s.redoLabel = history_.CanRedo() ? u"Redo " + Utf16(history_.RedoName()) : u"Redo";
  s.balanceText = Decimal(balance);
  s.balanceColour = balance == 0 ? Rgb{0, 128, 0} : Rgb{255, 0, 0};
  s.foundId = namesPage_.foundId();
  state_ = std::move(s);
  observer_.SessionStateChanged(state_);
}

bool RosterSession::Guard(const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const RosterError& e) {
    view_.ShowError(ErrorText(e.message()));
  } catch (const std::exception& e) {
    view_.ShowError(ErrorText(e.what()));
  }
  return false;
}

void RosterSession::OpenCommand() {
  const std::filesystem::path path = view_.ChooseRosterFile();
  if (!path.empty()) OpenFile(path);
}

void RosterSession::OpenFile(const std::filesystem::path& path) {
  if (!ConfirmDiscard()) return;
  Guard([&] { OpenRoster(path); });
  Publish();  // also after a failed Open: no roster's name stays in the caption
}

void RosterSession::ClearGrids() {
  players_.clearCells();
  namesGrid_.clearCells();
  players_.setCell(kMarkerColumn, 1, kMarker);
  pendingRegroup.Row = 0;
  CellStore& bank = namesGrid_;
  bank.setCell(kNamesIdColumn, 0, kNamesHeaders[kNamesIdColumn]);
  bank.setCell(kNamesDataColumn, 0, kNamesHeaders[kNamesDataColumn]);
  bank.setCell(kNamesLengthColumn, 0, kNamesHeaders[kNamesLengthColumn]);
  namesGrid_.setColWidth(kNamesIdColumn, 35);
  namesGrid_.setColWidth(kNamesDataColumn, 300);
  namesGrid_.setColWidth(kNamesLengthColumn, 80);
  names_->Reset();
}

void RosterSession::OpenRoster(const std::filesystem::path& path) {
  BusyScope busy(view_);
  history_.Clear();
  // Nothing of a roster stays savable until this one has loaded.
  shown_ = false;
  ClearGrids();
  if (playersPage_) playersPage_->RosterCleared();
  observer_.RosterReplaced(false);
  Publish();
  // The previous roster can no longer be shown or saved: its buffers go
  // before the new file is read, so that opening never holds two rosters.
  document_.reset();

  LoadedRoster roster = LoadRoster(path);
  document_ = std::make_unique<RosterDocument>(std::move(roster.Document));
  rosterPath_ = path;
  diskStamp_ = roster.Stamp;
  backupTaken_ = false;
  players_.setRowCount(static_cast<int>(document_->PlayerCount) + 1);
  // The marker column keeps its marker; its header is the catalogue's.
  for (int c = kRowNumberColumn; c < kColumnCount; ++c)
    players_.setColumn(c, std::move(roster.Table[c]));
  players_.setCell(kMarkerColumn, 0, ColumnHeader(kMarkerColumn));
  namesGrid_.setRowCount(static_cast<int>(roster.Names.Id.size()));
  namesGrid_.setColumn(kNamesIdColumn, std::move(roster.Names.Id));
  namesGrid_.setColumn(kNamesDataColumn, std::move(roster.Names.Data));
  namesGrid_.setColumn(kNamesLengthColumn, std::move(roster.Names.Length));

  shown_ = true;
  // Both grids start at their first cell, and the page shown takes the keys
  // at once: arrows, Ctrl+Home and typing work without a click.
  players_.setSelection(MakeGridRect(kFirstDataColumn, kFirstDataColumn, 1, 1));
  players_.setTopRow(1);
  players_.setLeftCol(kFirstDataColumn);
  namesGrid_.setSelection(MakeGridRect(kNamesDataColumn, kNamesDataColumn, 1, 1));
  namesGrid_.setTopRow(1);
  observer_.RosterReplaced(true);
  Publish();
  view_.FocusGrid(view_.CurrentPage());
  // Hand-patched rosters are common, so such a roster opens; but a save cut
  // short looks the same, and the user should know where the last good copy is.
  if (!roster.CrcMatches) view_.ShowWarning(CrcMismatchWarning(path, BackupExists(path)));
}

void RosterSession::Close() {
  if (!ConfirmDiscard()) return;
  // The roster stays in memory, but can only be shown again by opening it.
  shown_ = false;
  history_.Clear();
  Publish();
}

bool RosterSession::ConfirmDiscard() {
  // Typing still open is a change too.
  players_.hideEditor();
  Guard([this] { CommitNameEdit(); });
  EndStep();
  if (!shown_ || !Dirty()) return true;
  switch (view_.AskSaveChanges(SaveChangesQuestion(rosterPath_))) {
    case ShellView::SaveAnswer::Save:
      return Save();
    case ShellView::SaveAnswer::Discard:
      return true;
    case ShellView::SaveAnswer::Cancel:
      return false;
  }
  return false;
}

// ---- Steps ----

RosterSession::Step::Step(RosterSession& session, const char* name, GridModel& grid)
    : session_(session) {
  // A command's step begins where no other is open: the command ends any
  // editing first.
  assert(!session.history_.StepOpen());
  const GridCoord at = grid.current();
  session.history_.Begin(name, {&grid, at.Col, at.Row}, session.names_->Balance());
}

RosterSession::Step::~Step() {
  session_.EndStep();
}

void RosterSession::ContinueTyping(GridModel& grid, int col, int row) {
  if (!history_.StepOpen()) history_.Begin("Typing", {&grid, col, row}, names_->Balance());
}

void RosterSession::EndStep() {
  history_.End(names_->Balance());
}

void RosterSession::CommitPendingName() {
  if (names_->Commit()) Publish();
  EndStep();
}

void RosterSession::CommitNameEdit() {
  // The editor closes with the commit: typing on in it after the commit
  // would be an edit that nothing began, and that no move would commit.
  namesGrid_.hideEditor();
  CommitPendingName();
}

void RosterSession::EndEditing() {
  players_.hideEditor();
  CommitNameEdit();
  EndStep();
}

void RosterSession::Undo() {
  // An edit still open becomes the step to take back.
  EndEditing();
  if (history_.CanUndo()) ApplyStep(history_.Undo(), true);
}

void RosterSession::Redo() {
  EndEditing();
  if (history_.CanRedo()) ApplyStep(history_.Redo(), false);
}

void RosterSession::ApplyStep(const EditHistory::Step& step, bool undone) {
  names_->RestoreBalance(undone ? step.balanceBefore : step.balanceAfter);
  if (step.rowsChanged) names_->RenumberIds();
  pendingRegroup.Row = 0;
  Publish();
  // The step's own cell becomes current again, through select-cell, so
  // that the marker follows.
  const bool inNames = step.where.store == &namesGrid_;
  view_.ShowPage(inNames ? Page::Names : Page::Players);
  (inNames ? namesGrid_ : players_).moveTo(step.where.col, step.where.row);
  Publish();
}

}  // namespace orrimax::editor
