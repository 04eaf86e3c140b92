// The search bar and the group filter strip as the players page says, and
// the settings file.
#include <QDir>
#include <QProcessEnvironment>

#include "Unit1.h"

namespace orrimax::ui {

// Copies the two search edits, both column combo boxes and the reverse-search check box into the
// players page; SearchChanged is the reverse path, writing the page's search state back into the
// same widgets.
void TForm1::ReportSearch() {
  playersPage().SetSearch({.text1 = LName->text().toStdU16String(),
                           .text2 = FName->text().toStdU16String(),
                           .col1 = ComboBox1->currentIndex(),
                           .col2 = ComboBox2->currentIndex(),
                           .up = RevSrch->isChecked()});
}

void TForm1::SearchChanged(const editor::SearchState& search) {
  LName->setText(QString::fromStdU16String(search.text1));
  FName->setText(QString::fromStdU16String(search.text2));
  ComboBox1->setCurrentIndex(search.col1);
  ComboBox2->setCurrentIndex(search.col2);
  RevSrch->setChecked(search.up);
}

void TForm1::PlaceSearchControls() {
  // Right-aligns Find 15 px inside Panel2, then places RevSrch 100 px left of Find's new x, so
  // Find must move first; e.g. width 600 and Find width 80 give Find x 505 and RevSrch x 405.
  Find->move(Panel2->width() - Find->width() - 15, Find->y());
  RevSrch->move(Find->x() - 100, RevSrch->y());
}

void TForm1::FilterChanged(const editor::FilterState& filter) {
  // Indexes the first kGroupCount items of GroupFilter, so the list must hold at least that many.
  for (int i = 0; i < kGroupCount; ++i)
    GroupFilter->item(i)->setCheckState(filter.shown[static_cast<std::size_t>(i)] ? Qt::Checked
                                                                                  : Qt::Unchecked);
  auto* label = Panel4->findChild<QLabel*>("Panel4Caption");
  QFont caption = label->font();
  const bool fold = filter.folded;
  Panel3->setFixedHeight(fold ? 18 : 75);
  Panel4->setFixedHeight(fold ? 18 : 75);
  caption.setPointSize(fold ? 10 : 12);
  caption.setBold(!fold);
  label->setFont(caption);
  // Runs after the height change so the caption fills the panel at its new 18 or 75 px height.
  label->setGeometry(0, 0, Panel4->width(), Panel4->height());
  GroupFilter->setVisible(!fold);
  // The button shows "|" while folded and "-" while expanded.
  FilterB->setText(fold ? "|" : "-");
}

void TForm1::LoadSettings() {
  // Without APPDATA (not on Windows) the user's home folder stands in.
  const QString appData = QProcessEnvironment::systemEnvironment().value("APPDATA");
  const QString openDefault =
      appData.isEmpty() ? QDir::homePath() : QDir::toNativeSeparators(appData + "/2K Sports/Saves");
  const editor::ReadSettingsResult read =
      editor::ReadSettings(settings, openDefault.toStdU16String());
  settingsProblem_ = QString::fromStdU16String(read.problem);
  const editor::WindowSettings& s = read.settings;
  // Group visibility goes through the page, but the search columns only land in fields here, not
  // in the combo boxes.
  playersPage().SetGroupsShown(s.groupShown);
  LName->setText(QString::fromStdU16String(s.searchText1));
  FName->setText(QString::fromStdU16String(s.searchText2));
  searchCol1 = s.searchCol1;
  searchCol2 = s.searchCol2;
  openFolder = QString::fromStdU16String(s.openFolder);
}

void TForm1::SaveSettings() {
  editor::WindowSettings s;
  // Reads search and filter from the page, not from the widgets, so unreported edits are not
  // saved.
  const editor::SearchState& search = playersPage().search();
  s.groupShown = playersPage().filter().shown;
  s.searchText1 = search.text1;
  s.searchText2 = search.text2;
  s.searchCol1 = search.col1;
  s.searchCol2 = search.col2;
  s.openFolder = openFolder.toStdU16String();
  editor::WriteSettings(settings, s);
}

}  // namespace orrimax::ui
