// The main window's construction: pages, bars, grids, menus and actions.
#include "Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <map>
#include <utility>

#include "AboutBx.h"
#include "AppSetup.h"
#include "Version.h"

namespace orrimax::ui {
namespace {

const QColor kCream(255, 251, 240);

// A fixed-height frame painted in cream. Without autoFillBackground the palette's Window colour
// would not be painted behind the children.
QFrame* CreamPanel(QWidget* parent, const char* name, int height) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFixedHeight(height);
  panel->setAutoFillBackground(true);
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, kCream);
  panel->setPalette(p);
  return panel;
}

template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// Pixel sizes stay the same at any screen resolution, unlike the point sizes of PointFont.
QFont PixelFont(const QFont& base, int pixels, bool bold = false) {
  QFont f = base;
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

QFont PointFont(const QFont& base, int points, bool bold) {
  QFont f = base;
  f.setPointSize(points);
  f.setBold(bold);
  return f;
}

// Styles that drop a combo box's list as a menu over it ignore how many items
// it may show; a plain list below the box shows as many as it is told.
class ListPopupStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Returning 0 asks for a plain list below the box instead of a menu over it, which is what
    // lets setMaxVisibleItems(20) take effect.
    if (hint == QStyle::SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// Table codes from kKeyF1 upward are function keys counted from F1, and lower codes are letters
// counted from 'A'. For example, kKeyF1 + 2 gives Qt::Key_F3 and U'C' gives Qt::Key_C.
QKeySequence KeysOf(const editor::Shortcut& shortcut) {
  using editor::kKeyF1;
  const int key = shortcut.key >= kKeyF1 ? Qt::Key_F1 + static_cast<int>(shortcut.key - kKeyF1)
                                         : Qt::Key_A + static_cast<int>(shortcut.key - U'A');
  Qt::KeyboardModifiers modifiers;
  if (shortcut.modifiers & editor::Ctrl) modifiers |= Qt::ControlModifier;
  if (shortcut.modifiers & editor::Shift) modifiers |= Qt::ShiftModifier;
  if (shortcut.modifiers & editor::Alt) modifiers |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

// The key as the command table writes it; key 0 for any other.
editor::Shortcut ShortcutOf(QKeyCombination combination) {
  // The inverse of KeysOf for letters and F1 to F35. For example, Ctrl+Shift+F5 becomes {kKeyF1 +
  // 4, Ctrl | Shift}, while a digit or arrow key gives code 0, which matches no table key.
  const int key = combination.key();
  editor::KeyCode code = 0;
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    code = U'A' + static_cast<editor::KeyCode>(key - Qt::Key_A);
  else if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
    code = editor::kKeyF1 + static_cast<editor::KeyCode>(key - Qt::Key_F1);
  const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
  unsigned modifiers = editor::NoModifier;
  if (mods & Qt::ControlModifier) modifiers |= editor::Ctrl;
  if (mods & Qt::ShiftModifier) modifiers |= editor::Shift;
  if (mods & Qt::AltModifier) modifiers |= editor::Alt;
  return {code, modifiers};
}

QString Text(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The message goes to the editor as its 8-bit text through toStdString, and the UTF-16 result
// comes back as a QString.
QString ErrorText(const QString& message) {
  return QString::fromStdU16String(editor::ErrorText(message.toStdString()));
}

// With no file given, the settings file is searched for. A given path serves as both paths of the
// location.
TForm1::TForm1(QWidget* parent, const QString& settingsFile)
    : TForm1(parent, settingsFile.isEmpty() ? FindSettingsFile()
                                            : SettingsLocation{settingsFile.toStdU16String(),
                                                               settingsFile.toStdU16String()}) {}

TForm1::TForm1(QWidget* parent, SettingsLocation settingsFile)
    : QMainWindow(parent), settings(std::move(settingsFile)) {
  setObjectName("Form1");
  setAcceptDrops(true);
  // The window's 11-pixel Tahoma is inherited by every child. The grids and labels below derive
  // their sizes from font().
  QFont tahoma("Tahoma");
  setFont(PixelFont(tahoma, 11));

  PageControl1 = Named(new QTabWidget(this), "PageControl1");
  PageControl1->setUsesScrollButtons(false);
  PlayersSht = Named(new QWidget, "PlayersSht");
  NamesSht = Named(new QWidget, "NamesSht");
  PageControl1->addTab(PlayersSht, "Players");
  PageControl1->addTab(NamesSht, "Bank Of Names");
  setCentralWidget(PageControl1);
  PageControl1->hide();

  // setStyle does not take ownership, so parenting the style to the window deletes it with the
  // window. Both combo boxes share this one object.
  listPopupStyle_ = new ListPopupStyle;
  listPopupStyle_->setParent(this);
  // The session owns the grids' models; the grid widgets show them.
  session_ = std::make_unique<editor::RosterSession>(*this, *this);
  // The session exists before the pages because the grids are built on its models. It attaches to
  // the players page only after both pages and the actions exist, and it publishes only after the
  // page is bound.
  buildPlayersPage();
  buildNamesPage();
  buildMenusAndActions();
  session_->AttachPlayersPage(*this);
  bindPlayersPage();
  session_->Publish();
  connect(PageControl1, &QTabWidget::currentChanged, this,
          [this](int i) { PageControl1Change(i); });

  // An application-wide filter, so that ShortcutOverride events from every widget pass through
  // eventFilter. It is removed first thing in the destructor.
  qApp->installEventFilter(this);
  connect(GetID, &QPushButton::clicked, this, [this] { Guard([this] { GetIDClick(); }); });
  // Lets eventFilter lay out the search controls whenever the search panel is resized.
  Panel2->installEventFilter(this);

  // Creation: fixed column widths (above), then the settings, if any.
  LoadSettings();

  AboutBox = new TAboutBox(this);
  chooseRosterFile = [this] { return askForRosterFile(); };
  // Modal boxes parented to the window, so they appear over it. exec() blocks until OK is pressed.
  showError = [this](const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                    this);
    box.exec();
  };
  showWarning = [this](const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                    this);
    box.exec();
  };
  askQuestion = [this](const QString& text, const QString& goAhead) { return Ask(text, goAhead); };
  askSaveChanges = [this](const QString& text) { return AskSaveChanges(text); };

  // The client area is 884 x 704 below the menu bar, centred on the screen.
  resize(884, 704 + menuBar()->sizeHint().height());
  // Centres the client rectangle on the primary screen's available area. With no primary screen
  // the window stays where it is.
  if (const QScreen* screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// The destructor body runs before members are destroyed. The filter is removed and the tab signal
// disconnected so nothing reaches the half-destroyed window. The central widget is then deleted
// explicitly, taking the grids with it before session_ and its models go.
TForm1::~TForm1() {
  // The grid widgets go before the session whose models they show, and
  // nothing of the window answers their going.
  qApp->removeEventFilter(this);
  PageControl1->disconnect(this);
  delete takeCentralWidget();
}

void TForm1::buildPlayersPage() {
  auto* layout = new QVBoxLayout(PlayersSht);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The page is three rows: the group filter strip, the players grid taking all spare height, and
  // the search panel.
  Panel3 = CreamPanel(PlayersSht, "Panel3", 75);
  // Panel4 sits inside Panel3 at its full height. The caption covers it, and FilterB, created
  // later, stacks above the caption's top-left corner.
  Panel4 = CreamPanel(Panel3, "Panel4", 75);
  Panel4->setFixedWidth(185);
  Panel4->setFrameShape(QFrame::StyledPanel);
  auto* caption = Named(new QLabel("Group Filter", Panel4), "Panel4Caption");
  caption->setAlignment(Qt::AlignCenter);
  caption->setFont(PointFont(font(), 12, true));
  caption->setGeometry(0, 0, 185, 75);
  FilterB = Named(new QPushButton("-", Panel4), "FilterB");
  FilterB->setGeometry(0, 0, 29, 15);
  // Items run top to bottom and wrap into a new column once the strip's height is used. Adjust
  // reflows them whenever the list is resized.
  GroupFilter = Named(new QListWidget(Panel3), "GroupFilter");
  GroupFilter->setFlow(QListView::TopToBottom);
  GroupFilter->setWrapping(true);
  GroupFilter->setResizeMode(QListView::Adjust);
  // One checkable item per column group, all checked to start with.
  for (const ColumnGroup& g : kColumnGroups) {
    auto* item =
        new QListWidgetItem(QString::fromStdU16String(std::u16string(g.Name)), GroupFilter);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setSizeHint(QSize(180, 13));
  }
  auto* strip = new QHBoxLayout(Panel3);
  strip->setContentsMargins(0, 0, 0, 0);
  strip->setSpacing(0);
  // Folded, the caption panel stays at the left edge, not centred in the strip.
  strip->addWidget(Panel4, 0, Qt::AlignLeft | Qt::AlignTop);
  strip->addWidget(GroupFilter, 1);

  // The widget shows the model the session owns. Shape and sizes are applied through the widget
  // after it is constructed.
  Players = Named(new Grid(session_->playersGrid(), PlayersSht), "Players");
  Players->setFont(PixelFont(font(), 12));
  Players->setColCount(kColumnCount);
  Players->setRowCount(2);
  Players->setFixedCols(kFixedColumns);
  Players->setFixedRows(1);
  Players->setDefaultColWidth(70);
  Players->setRowHeight(24);
  Players->model().colSizing = true;
  const int widths[kFixedColumns] = {10, 35, 150, 150};
  // Only the fixed columns get their own widths. Every other column keeps the default of 70.
  for (int c = 0; c < kFixedColumns; ++c) Players->setColWidth(c, widths[c]);
  // With a draw handler set, the grid paints only the grid lines and the focus frame.
  // PlayersDrawCell must fill and write the whole cell, taking the painter and colours from the
  // grid.
  Players->onDrawCell = [this](int col, int row, const QRect& rect, Grid::CellState) {
    PlayersDrawCell(col, row, rect);
  };
  // Needed for customContextMenuRequested, which pops up PlayersPM further down.
  Players->setContextMenuPolicy(Qt::CustomContextMenu);

  Panel2 = CreamPanel(PlayersSht, "Panel2", 36);
  LName = Named(new QLineEdit(Panel2), "LName");
  LName->setGeometry(6, 6, 113, 21);
  // Every combo box is 145 by 21 at y 6, lists up to 20 items, and uses the shared list style.
  const auto chooser = [&](const char* name, int left) {
    auto* box = Named(new QComboBox(Panel2), name);
    box->setGeometry(left, 6, 145, 21);
    box->setMaxVisibleItems(20);
    box->setStyle(listPopupStyle_);
    return box;
  };
  ComboBox1 = chooser("ComboBox1", 125);
  FName = Named(new QLineEdit(Panel2), "FName");
  FName->setGeometry(306, 6, 113, 21);
  ComboBox2 = chooser("ComboBox2", 425);
  RevSrch = Named(new QCheckBox("Search Up", Panel2), "RevSrch");
  RevSrch->setGeometry(622, 6, 97, 17);
  Find = Named(new QPushButton("Find Next", Panel2), "Find");
  Find->setGeometry(758, 6, 99, 21);

  layout->addWidget(Panel3);
  layout->addWidget(Players, 1);
  layout->addWidget(Panel2);
}

void TForm1::buildNamesPage() {
  auto* layout = new QVBoxLayout(NamesSht);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel5 = CreamPanel(NamesSht, "Panel5", 29);
  Label1 = Named(new QLabel("Resources:", Panel5), "Label1");
  Label1->setFont(PixelFont(font(), 16, true));
  Label1->setGeometry(8, 4, 100, 21);
  ResC = Named(new QLabel("0", Panel5), "ResC");
  ResC->setFont(PixelFont(font(), 16, true));
  ResC->setGeometry(112, 4, 200, 21);

  NamesB = Named(new Grid(session_->namesGrid(), NamesSht), "NamesB");
  NamesB->setFont(PixelFont(font(), 12));
  // Columns run up to kNamesLengthColumn inclusive, hence the + 1. The kNamesDataColumn columns in
  // front are fixed.
  NamesB->setColCount(kNamesLengthColumn + 1);
  NamesB->setRowCount(2);
  NamesB->setFixedCols(kNamesDataColumn);
  NamesB->setFixedRows(1);
  NamesB->setRowHeight(24);
  // All three handlers run through Guard. For select-cell, Guard's result is the answer itself, so
  // false vetoes the move and keeps the current cell.
  NamesB->onGetEditText = [this](int col, int row) { Guard([&] { NamesBGetEditText(col, row); }); };
  NamesB->onSetEditText = [this](int col, int row, const QString& text) {
    Guard([&] { NamesBSetEditText(col, row, text); });
  };
  NamesB->onSelectCell = [this](int col, int row) {
    return Guard([&] { NamesBSelectCell(col, row); });
  };
  NamesB->setContextMenuPolicy(Qt::CustomContextMenu);

  Panel1 = CreamPanel(NamesSht, "Panel1", 35);
  GetIDE = Named(new QLineEdit(Panel1), "GetIDE");
  GetIDE->setGeometry(40, 8, 247, 21);
  GetID = Named(new QPushButton("Get ID by Name", Panel1), "GetID");
  GetID->setGeometry(308, 8, 99, 21);
  IDD = Named(new QLineEdit(Panel1), "IDD");
  IDD->setGeometry(430, 8, 61, 21);
  // Read-only because it only shows the ID that Get ID by Name finds.
  IDD->setReadOnly(true);

  layout->addWidget(Panel5);
  layout->addWidget(NamesB, 1);
  layout->addWidget(Panel1);
}

// Builds the menu bar from the menu table, then one QAction per command in table order. Each
// action goes into its menu, or onto a widget when it has none, and into a context menu if the
// table names one. Its shortcuts and scope are set, it is connected to RunCommand, and it is
// stored in commands_ under its id.
void TForm1::buildMenusAndActions() {
  using editor::CommandId;
  std::map<editor::MenuId, QMenu*> menus;
  for (const editor::MenuInfo& m : editor::Menus())
    menus[m.id] = Named(menuBar()->addMenu(Text(m.caption)), m.name.data());
  PlayersPM = Named(new QMenu(this), "PlayersPM");
  NamesPM = Named(new QMenu(this), "NamesPM");
  for (const editor::CommandInfo& c : editor::Commands()) {
    QAction* a = nullptr;
    if (c.menu != editor::MenuId::None) {
      // at() throws if a command names a menu the menu table does not list.
      QMenu* menu = menus.at(c.menu);
      if (c.separatorBefore) menu->addSeparator();
      a = menu->addAction(Text(c.caption));
    } else {
      a = new QAction(Text(c.caption), this);
    }
    Named(a, c.name.data());
    QList<QKeySequence> keys;
    for (const editor::Shortcut& s : c.shortcuts)
      if (s.key) keys << KeysOf(s);
    a->setShortcuts(keys);
    // Window-wide shortcuts, or those of a grid (its cell editor included).
    QWidget* grid = c.grid == editor::GridId::Players  ? static_cast<QWidget*>(Players)
                    : c.grid == editor::GridId::NamesB ? static_cast<QWidget*>(NamesB)
                                                       : nullptr;
    // Grid-scoped shortcuts fire while the grid or any of its children, its cell editor included,
    // has focus. The others fire anywhere in the window.
    a->setShortcutContext(c.scope == editor::Scope::Grid ? Qt::WidgetWithChildrenShortcut
                                                         : Qt::WindowShortcut);
    // An action in no menu must be added to some widget, or Qt never fires its shortcuts.
    if (c.menu == editor::MenuId::None) (grid ? grid : static_cast<QWidget*>(this))->addAction(a);
    if (c.contextMenu == editor::GridId::Players) PlayersPM->addAction(a);
    if (c.contextMenu == editor::GridId::NamesB) NamesPM->addAction(a);
    connect(a, &QAction::triggered, this, [this, id = c.id] { RunCommand(id); });
    // Indexed by id, so the named pointers below and ApplyCommandStates find every action by its
    // CommandId.
    commands_[static_cast<std::size_t>(c.id)] = a;
  }
  const auto action = [this](CommandId id) { return commands_[static_cast<std::size_t>(id)]; };
  OpenR = action(CommandId::OpenR);
  SaveR = action(CommandId::SaveR);
  Close1 = action(CommandId::Close1);
  Quit = action(CommandId::Quit);
  Undo1 = action(CommandId::Undo1);
  Redo1 = action(CommandId::Redo1);
  About1 = action(CommandId::About1);
  FindNext = action(CommandId::FindNext);
  SelectAll = action(CommandId::SelectAll);
  CopyToClipboard = action(CommandId::CopyToClipboard);
  PasteFromClipboard = action(CommandId::PasteFromClipboard);
  Merge = action(CommandId::Merge);
  Create = action(CommandId::Create);
  // Nothing of a roster can be saved or closed before one is open.
  SaveR->setEnabled(false);
  Close1->setEnabled(false);
  // The button triggers the same action as the Find Next command, so both take the same path
  // through RunCommand.
  connect(Find, &QPushButton::clicked, FindNext, &QAction::trigger);
  connect(Players, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PlayersPM->popup(Players->mapToGlobal(pos)); });
  connect(NamesB, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { NamesPM->popup(NamesB->mapToGlobal(pos)); });
}

// Runs a command by id. The handler array must list the handlers in the command table's id order.
// The static_assert checks only the count, so a reordered table would call the wrong handler.
void TForm1::RunCommand(editor::CommandId id) {
  using enum editor::CommandId;
  // By the table's ids.
  static constexpr void (TForm1::*kHandlers[])() = {&TForm1::OpenRClick,
                                                    &TForm1::SaveRClick,
                                                    &TForm1::Close1Click,
                                                    &TForm1::QuitClick,
                                                    &TForm1::UndoExecute,
                                                    &TForm1::RedoExecute,
                                                    &TForm1::About1Click,
                                                    &TForm1::FindNextExecute,
                                                    &TForm1::SelectAllExecute,
                                                    &TForm1::CopyToClipboardExecute,
                                                    &TForm1::PasteFromClipboardExecute,
                                                    &TForm1::MergeExecute,
                                                    &TForm1::CreateExecute};
  static_assert(std::size(kHandlers) == editor::kCommandCount);
  const auto handler = kHandlers[static_cast<std::size_t>(id)];
  // The file commands and About show their own errors.
  if (id == OpenR || id == SaveR || id == Close1 || id == Quit || id == About1)
    (this->*handler)();
  else
    Guard([&] { (this->*handler)(); });
}

void TForm1::ApplyCommandStates(const editor::CommandState& state) {
  // Every action is enabled or disabled from the same state snapshot, using its table condition.
  for (const editor::CommandInfo& c : editor::Commands())
    commands_[static_cast<std::size_t>(c.id)]->setEnabled(editor::IsEnabled(c.enabledWhen, state));
}

void TForm1::closeEvent(QCloseEvent* event) {
  // MayQuit false keeps the window open. Ignoring the event cancels the close.
  if (!session_->MayQuit()) {
    event->ignore();
    return;
  }
  // The window closes even when its settings cannot be written; the user
  // is told while it is still there (a Windows program has no console).
  try {
    // A settings write failure only warns. The close is accepted either way.
    SaveSettings();
  } catch (const std::exception& e) {
    showWarning(QString::fromStdU16String(editor::SettingsNotWrittenText(settings, e.what())));
  }
  event->accept();
}

void TForm1::showEvent(QShowEvent* event) {
  // The base handler runs first, so the window is already shown.
  QMainWindow::showEvent(event);
  // Said over the shown window, once, when its creation is over.
  if (!settingsProblem_.isEmpty())
    QTimer::singleShot(
        0, this, [this, text = std::exchange(settingsProblem_, QString())] { showWarning(text); });
}

// Swallowing a ShortcutOverride before the line edit sees it leaves the event unaccepted, so Qt
// fires the window's shortcut instead of giving the key to the edit.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Line edits claim some Ctrl keys for themselves: the command table says
  // which of the window's keys it takes back, and from where.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Tells the table whether the key comes from one of the grids' cell editors, since it decides
    // per key and per source.
    const editor::GridId editorOf = watched == Players->editor()  ? editor::GridId::Players
                                    : watched == NamesB->editor() ? editor::GridId::NamesB
                                                                  : editor::GridId::None;
    // The filter sees every window's events, so only widgets of this window have their keys taken
    // back.
    if (widget && widget->window() == this &&
        editor::WindowTakesKey(ShortcutOf(static_cast<QKeyEvent*>(event)->keyCombination()),
                               editorOf))
      return true;
  }
  // Repositions the search controls on each resize of their panel. The event still goes on to the
  // panel.
  if (watched == Panel2 && event->type() == QEvent::Resize) PlaceSearchControls();
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace orrimax::ui
