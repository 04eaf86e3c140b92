// File > Save: the outside-change question, the backup once per Open, the
// warnings after a save, and the cell a failed save names made current.
#include "Errors.h"
#include "RosterSession.h"
#include "SessionText.h"
#include "Text.h"

namespace orrimax::editor {

bool RosterSession::Save() {
  if (!document_) return false;
  // A cell edit ends with the save, so that what is saved is a point of the
  // history; a names-bank edit is committed, so that the balance shown is
  // the one the save is held to.
  players_.hideEditor();
  if (!Guard([this] { CommitNameEdit(); })) return false;
  EndStep();
  bool saved = false;
  Guard([&] { SaveToDisk(saved); });
  return saved;
}

void RosterSession::SaveToDisk(bool& saved) {
  const std::filesystem::path& path = rosterPath_;
  try {
    // Another program's changes are not overwritten unasked.
    const DiskChange change = CompareWithDisk(path, diskStamp_);
    if (change != DiskChange::None &&
        !view_.AskQuestion(OutsideChangeQuestion(path, change), OutsideChangeGoAhead(change)))
      return;
    BusyScope busy(view_);
    const std::span<const ColumnList> bank = namesGrid_.columns();
    const SaveOutcome outcome =
        SaveRoster(*document_, path, players_.columns(), bank[kNamesDataColumn],
                   bank[kNamesLengthColumn], {.backup = !backupTaken_});
    diskStamp_ = outcome.stamp;
    backupTaken_ = true;
    saved = true;
    history_.MarkSaved();
    if (outcome.olderBackupKept) view_.ShowWarning(OlderBackupKeptWarning(outcome.backup));
    if (!outcome.backupProblem.empty())
      view_.ShowWarning(BackupFailedWarning(outcome.backup, outcome.backupProblem));
  } catch (const RosterError& e) {
    ShowFailedCell(e);
    const std::string backup = BackupExists(path) ? ToUtf8(ShownPath(BackupPathOf(path))) : "";
    throw RosterError(FailedSaveMessage(e, ToUtf8(ShownPath(path)), backup));
  }
}

void RosterSession::ShowFailedCell(const RosterError& error) {
  const auto* cell = dynamic_cast<const CellConvertError*>(&error);
  if (!cell) return;
  // Through select-cell, so that the marker follows; a pending regroup of
  // another cell is done on the way, as any move does.
  const bool players = cell->table == CellConvertError::Table::Players;
  view_.ShowPage(players ? Page::Players : Page::Names);
  (players ? players_ : namesGrid_).moveTo(cell->column, cell->row);
  view_.FocusGrid(players ? Page::Players : Page::Names);
}

}  // namespace orrimax::editor
