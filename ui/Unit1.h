// The main window: pages, menus, actions and every handler of the editor.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <functional>
#include <memory>

#include "AppSetup.h"
#include "Commands.h"
#include "DB.h"
#include "DrawGrids.h"
#include "Grid.h"
#include "NamesBank.h"
#include "PlayersPage.h"
#include "RosterSession.h"

namespace orrimax::ui {

class TAboutBox;

using editor::kMarker;

// The error box text: the message with a full stop, unless it already ends
// with "." or a character below it.
QString ErrorText(const QString& message);

// The window: its widgets, and the roster's session shown in them.
class TForm1 : public QMainWindow,
               public editor::ShellView,
               public editor::SessionObserver,
               public editor::PlayersPageView {
 public:
  // `settingsFile` replaces Config.ini beside the executable (for tests),
  // or `settings` gives both where it is read from and where written to.
  explicit TForm1(QWidget* parent = nullptr, const QString& settingsFile = QString());
  TForm1(QWidget* parent, SettingsLocation settings);
  ~TForm1() override;

  // ---- Controls, named as the window's parts are known ----
  QTabWidget* PageControl1;
  QWidget* PlayersSht;
  QWidget* NamesSht;
  QFrame* Panel3;
  QFrame* Panel4;
  QPushButton* FilterB;
  QListWidget* GroupFilter;
  Grid* Players;
  QFrame* Panel2;
  QLineEdit* LName;
  QComboBox* ComboBox1;
  QLineEdit* FName;
  QComboBox* ComboBox2;
  QCheckBox* RevSrch;
  QPushButton* Find;
  QFrame* Panel5;
  QLabel* Label1;
  QLabel* ResC;
  Grid* NamesB;
  QFrame* Panel1;
  QLineEdit* GetIDE;
  QPushButton* GetID;
  QLineEdit* IDD;
  QMenu* PlayersPM;
  QMenu* NamesPM;
  QAction* OpenR;
  QAction* SaveR;
  QAction* Close1;
  QAction* Quit;
  QAction* About1;
  QAction* Undo1;
  QAction* Redo1;
  // ActionList1
  QAction* FindNext;
  QAction* SelectAll;
  QAction* CopyToClipboard;
  QAction* PasteFromClipboard;
  QAction* Merge;
  QAction* Create;
  TAboutBox* AboutBox;

  // ---- File commands ----
  void OpenRClick();
  void SaveRClick();
  void Close1Click();
  void QuitClick();
  void About1Click();
  void PageControl1Change(int index);
  // A roster given on the command line or dropped on the window: opened as
  // File > Open opens the one chosen, asking first about unsaved changes.
  void OpenFile(const QString& path);

  // ---- Player grid: drawing here, its rules in the session's players page ----
  void PlayersDrawCell(int col, int row, const QRect& rect);
  editor::PlayersPage& playersPage() { return session_->playersPage(); }

  // ---- Names bank ----
  void NamesBGetEditText(int col, int row);
  void NamesBSetEditText(int col, int row, const QString& text);
  bool NamesBSelectCell(int col, int row);
  void GetIDClick();

  // ---- Search bar, group filter, settings ----
  void PlaceSearchControls();
  void LoadSettings();
  void SaveSettings();
  SettingsLocation settings;  // Config.ini, beside the executable or the user's

  // ---- Actions (their behaviour comes with the grid, clipboard and names commands) ----
  void FindNextExecute();
  void SelectAllExecute();
  void CopyToClipboardExecute();
  void PasteFromClipboardExecute();
  void MergeExecute();
  void CreateExecute();

  // ---- Edit menu, unsaved changes ----
  void UndoExecute();
  void RedoExecute();
  // Runs a command of the table, as its menu item, key or button does.
  void RunCommand(editor::CommandId id);
  bool Dirty() const { return session_->Dirty(); }
  // The save-changes box: Save (the default), Discard or Cancel (Escape).
  SaveAnswer AskSaveChanges(const QString& text);
  std::function<SaveAnswer(const QString& text)> askSaveChanges;
  const EditHistory& history() const { return session_->history(); }

  // Runs a command; an error ends it and is shown in the error box.
  bool Guard(const std::function<void()>& command) { return session_->Guard(command); }

  GridCoord selectedCell() const { return session_->playersPage().selectedCell(); }

  // Seams for tests: how the Open dialog is asked, how an error, a warning
  // and a question are shown (a question answered true goes ahead).
  std::function<QString()> chooseRosterFile;
  std::function<void(const QString& text)> showError;
  std::function<void(const QString& text)> showWarning;
  std::function<bool(const QString& text, const QString& goAhead)> askQuestion;
  // The question box: the application's title, `goAhead` or Cancel (the
  // default, and what Escape gives).
  bool Ask(const QString& text, const QString& goAhead);

  const RosterDocument* document() const { return session_->document(); }
  QString rosterPath() const {
    return QString::fromStdU16String(session_->rosterPath().u16string());
  }
  int searchCol1 = 0;  // stored search column numbers (chooser item indexes)
  int searchCol2 = 0;
  QString openFolder;  // the Open dialog's starting folder

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildPlayersPage();
  void buildNamesPage();
  void buildMenusAndActions();
  // Each command's action enabled as the table says for `state`.
  void ApplyCommandStates(const editor::CommandState& state);
  std::array<QAction*, editor::kCommandCount> commands_{};
  QString askForRosterFile();

  // ---- ShellView: Qt's dialogs, cursor, pages and clipboard ----
  std::filesystem::path ChooseRosterFile() override;
  void ShowError(std::u16string_view text) override;
  void ShowWarning(std::u16string_view text) override;
  bool AskQuestion(std::u16string_view text, std::u16string_view goAhead) override;
  SaveAnswer AskSaveChanges(std::u16string_view text) override;
  void SetBusy(bool busy) override;
  editor::Page CurrentPage() const override;
  void ShowPage(editor::Page page) override;
  void FocusGrid(editor::Page page) override;
  std::u16string ClipboardText() const override;
  void SetClipboardText(std::u16string_view text) override;
  // ---- SessionObserver: the session's state in the widgets ----
  void SessionStateChanged(const editor::SessionState& state) override;
  void RosterReplaced(bool loaded) override;
  // ---- PlayersPageView: the page's state in the widgets ----
  void SetDrawFocusSelected(bool on) override;
  void SearchChanged(const editor::SearchState& search) override;
  void FilterChanged(const editor::FilterState& filter) override;
  void bindPlayersPage();
  void ReportSearch();

  std::unique_ptr<editor::RosterSession> session_;

  QStyle* listPopupStyle_ = nullptr;  // the column choosers' drop-down lists
  QString settingsProblem_;           // why the settings file was not read, said once shown
};

}  // namespace orrimax::ui
