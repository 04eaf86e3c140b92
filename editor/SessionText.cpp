/*
 * Builds the texts the file commands show: each question or warning is put together from fixed
 * wording and the roster's or backup's path as ShownPath gives it, and UTF-8 messages reach these
 * UTF-16 texts through Utf16.
 */
#include "SessionText.h"

#include "Errors.h"
#include "Text.h"

namespace orrimax::editor {

std::u16string Utf16(std::string_view utf8) {
  // The whole string is tried as WTF-8 first; only if that fails is every byte taken alone, so
  // then even well-formed multibyte characters elsewhere become one U+FFFD per byte.
  std::u16string out;
  if (FromWtf8(utf8, out)) return out;
  // Drops whatever the failed conversion left in `out`.
  out.clear();
  for (const char c : utf8) out += static_cast<unsigned char>(c) < 0x80 ? char16_t(c) : u'\uFFFD';
  return out;
}

std::u16string ShownPath(const std::filesystem::path& path) {
  // A copy, because make_preferred changes the path in place and `path` is const.
  std::filesystem::path shown = path;
  return shown.make_preferred().u16string();
}

std::u16string SaveChangesQuestion(const std::filesystem::path& roster) {
  return u"Save changes to " + roster.filename().u16string() + u"?";
}

std::u16string OutsideChangeQuestion(const std::filesystem::path& roster, DiskChange change) {
  // Any change other than Deleted gets the "changed" wording, here and in OutsideChangeGoAhead's
  // button.
  const bool deleted = change == DiskChange::Deleted;
  return u"The roster " + ShownPath(roster) + (deleted ? u" was deleted" : u" was changed") +
         u" by another program since it was opened or last saved.\n\n" +
         (deleted ? u"Save the roster shown here under its name again?"
                  : u"Overwrite it with the roster shown here?");
}

std::u16string OutsideChangeGoAhead(DiskChange change) {
  return change == DiskChange::Deleted ? u"Save" : u"Overwrite";
}

std::u16string CrcMismatchWarning(const std::filesystem::path& roster, bool backupExists) {
  return u"The stored CRC-32 of the roster " + ShownPath(roster) +
         u" does not match its content: it was changed by hand, or a save of it was cut "
         u"short. It is opened all the same" +
         (backupExists ? u"; its backup " + ShownPath(BackupPathOf(roster)) +
                             u" is kept as it is when it is saved."
                       : u".");
}

std::u16string OlderBackupKeptWarning(const std::filesystem::path& backup) {
  return u"The roster was saved. Its CRC-32 did not match its content, so its backup " +
         ShownPath(backup) + u" was kept as it was: it holds an older roster.";
}

std::u16string BackupFailedWarning(const std::filesystem::path& backup,
                                   std::string_view utf8Problem) {
  // WithFullStop gives the problem the same ending as the error boxes' texts.
  return u"The roster was saved, but its backup " + ShownPath(backup) + u" could not be written: " +
         Utf16(WithFullStop(std::string(utf8Problem)));
}

}  // namespace orrimax::editor
