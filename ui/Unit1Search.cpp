// The search bar (Find Next), the column group filter and the settings file.
#include <QDir>
#include <QProcessEnvironment>

#include "Unit1.h"

namespace orrimax::ui {
namespace {

// Only A to Z fold; every other character must be identical.
bool SameText(std::u16string_view a, const QString& b) {
  if (a.size() != static_cast<std::size_t>(b.size())) return false;
  const auto fold = [](char16_t c) -> char16_t { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[static_cast<qsizetype>(i)].unicode())) return false;
  return true;
}

}  // namespace

void TForm1::FindNextExecute() {
  const int col1 = ComboBox1->currentIndex();
  const int col2 = ComboBox2->currentIndex();
  const QString text1 = LName->text();
  const QString text2 = FName->text();
  const bool first = !text1.isEmpty() && col1 > 0;
  const bool second = !text2.isEmpty() && col2 > 0;
  if (!first && !second) return;
  const int step = RevSrch->isChecked() ? -1 : 1;
  for (int r = Players->row() + step; r >= 1 && r < Players->rowCount(); r += step) {
    if (first && !SameText(Players->cell(col1, r), text1)) continue;
    if (second && !SameText(Players->cell(col2, r), text2)) continue;
    Players->setTopRow(r);
    Players->setRow(r);
    return;
  }
}

void TForm1::FNameChange(const QString& text) {
  // The chooser's item k names column k.
  if (!text.isEmpty() && ComboBox2->currentIndex() == -1 && ComboBox2->count() > kLastNameColumn)
    ComboBox2->setCurrentIndex(kLastNameColumn);
}

void TForm1::PlaceSearchControls() {
  Find->move(Panel2->width() - Find->width() - 15, Find->y());
  RevSrch->move(Find->x() - 100, RevSrch->y());
}

void TForm1::ShowHideColumnGroups(int index) {
  const ColumnGroup& group = kColumnGroups[index];
  const bool shown = GroupFilter->item(index)->checkState() == Qt::Checked;
  for (int c = group.First; c <= group.Last; ++c)
    Players->setColWidth(c, shown ? Players->defaultColWidth() : -1);
}

void TForm1::GroupFilterClickCheck(int index) {
  ShowHideColumnGroups(index);
}

void TForm1::FilterBClick() {
  auto* label = Panel4->findChild<QLabel*>("Panel4Caption");
  QFont caption = label->font();
  const bool fold = FilterB->text() == "-";
  Panel3->setFixedHeight(fold ? 18 : 75);
  Panel4->setFixedHeight(fold ? 18 : 75);
  caption.setPointSize(fold ? 10 : 12);
  caption.setBold(!fold);
  label->setFont(caption);
  label->setGeometry(0, 0, Panel4->width(), Panel4->height());
  GroupFilter->setVisible(!fold);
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
  for (int i = 0; i < kGroupCount; ++i) {
    GroupFilter->item(i)->setCheckState(s.groupShown[static_cast<std::size_t>(i)] ? Qt::Checked
                                                                                  : Qt::Unchecked);
    ShowHideColumnGroups(i);
  }
  LName->setText(QString::fromStdU16String(s.searchText1));
  FName->setText(QString::fromStdU16String(s.searchText2));
  searchCol1 = s.searchCol1;
  searchCol2 = s.searchCol2;
  openFolder = QString::fromStdU16String(s.openFolder);
}

void TForm1::SaveSettings() {
  editor::WindowSettings s;
  for (int i = 0; i < kGroupCount; ++i)
    s.groupShown[static_cast<std::size_t>(i)] = GroupFilter->item(i)->checkState() == Qt::Checked;
  s.searchText1 = LName->text().toStdU16String();
  s.searchText2 = FName->text().toStdU16String();
  s.searchCol1 = ComboBox1->currentIndex();
  s.searchCol2 = ComboBox2->currentIndex();
  s.openFolder = openFolder.toStdU16String();
  editor::WriteSettings(settings, s);
}

}  // namespace orrimax::ui
