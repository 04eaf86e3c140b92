// File commands handed to the roster's session, the Open dialog, a dropped
// roster, About and the page switch.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>

#include "AboutBx.h"
#include "Unit1.h"

namespace orrimax::ui {

// Starts in openFolder, shows only .ROS/.ros files, and allows only an existing file to be picked;
// a cancelled dialog gives an empty string.
QString TForm1::askForRosterFile() {
  QFileDialog dialog(this, "Open...", openFolder, "NBA 2K10 Roster Files (*.ROS *.ros)");
  dialog.setObjectName("OpD");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setSizeGripEnabled(true);
  // Also returns empty if the dialog was accepted with nothing selected, so first() is never
  // called on an empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void TForm1::OpenRClick() {
  session_->OpenCommand();
}

void TForm1::OpenFile(const QString& path) {
  session_->OpenFile(std::filesystem::path(path.toStdU16String()));
}

namespace {

// The first local file of a drop that is a roster, or nothing.
QString DroppedRoster(const QMimeData* data) {
  // URLs that are not local files are skipped; the .ros suffix is matched without regard to case,
  // so "A.ROS" qualifies.
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && url.toLocalFile().endsWith(".ros", Qt::CaseInsensitive))
      return url.toLocalFile();
  return {};
}

}  // namespace

// The drag is accepted only when a roster is among the dropped items, so Qt shows any other drag
// as refused.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedRoster(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString path = DroppedRoster(event->mimeData());
  if (path.isEmpty()) return;
  // The drop is accepted before opening, because OpenFile may show the save-changes box first.
  event->acceptProposedAction();
  OpenFile(path);
}

void TForm1::SaveRClick() {
  session_->Save();
}

void TForm1::Close1Click() {
  session_->Close();
}

void TForm1::QuitClick() {
  close();
}

void TForm1::About1Click() {
  AboutBox->exec();
}

// Any tab other than the players sheet is reported to the names page as the Names page.
void TForm1::PageControl1Change(int index) {
  session_->namesPage().PageChanged(
      index == PageControl1->indexOf(PlayersSht) ? editor::Page::Players : editor::Page::Names);
}

}  // namespace orrimax::ui
