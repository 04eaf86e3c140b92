// What the user waits for in the real window: from the Open command
// receiving a path to the first paint of the player grid, and the paint of
// one screen while scrolling. With --memory the process only opens the
// roster, paints and scrolls it, so that its peak resident memory is the
// window's own.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppSetup.h"
#include "BenchRosters.h"
#include "QuietQt.h"
#include "Unit1.h"

using namespace orrimax;
using orrimax::ui::TForm1;

namespace {

// Counts the paints of the player grid's viewport.
class PaintProbe : public QObject {
 public:
  // Reset to 0 before each open, so the first Paint event of the viewport after OpenFile makes it
  // nonzero.
  int paints = 0;

 protected:
  // Returning false lets every event go on to the viewport; the probe only counts.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Defaults: three opens and 200 scrolled screens at the window's own size. Width and height change
// only with --window.
struct Options {
  QString roster;
  int opens = 3;
  int screens = 200;
  int width = 0;  // 0: the window's own size
  int height = 0;
  bool memory = false;
};

void Usage() {
  std::fprintf(stderr,
               "Usage: orrimax_gui_timing [--opens K] [--screens S] [--window WxH] ROSTER\n"
               "       orrimax_gui_timing --memory ROSTER\n");
}

// A valued option without a following argument falls through to the last branch and fails. --opens
// or --screens below 1, or not a number (atoi gives 0), becomes 1. The first argument not starting
// with '-' is the roster and a second one fails, and without a roster the result is false.
bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--opens" && hasValue) {
      o.opens = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--screens" && hasValue) {
      o.screens = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--window" && hasValue) {
      // Both numbers must be read: "1280x720" gives 1280 and 720, while "1280" alone fails.
      if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2) return false;
    } else if (arg == "--memory") {
      o.memory = true;
    } else if (!arg.empty() && arg[0] != '-' && o.roster.isEmpty()) {
      o.roster = QString::fromLocal8Bit(argv[i]);
    } else {
      return false;
    }
  }
  return !o.roster.isEmpty();
}

// Nanoseconds over 1e6: 2,500,000 ns is 2.5 ms, finer than elapsed()'s whole milliseconds.
double Milliseconds(const QElapsedTimer& timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Sorts its own copy and rounds p·(n−1) to the nearest index. With 3 opens, p 0.5 gives 1.5, so
// index 1, the middle one. With 200 screens, p 0.95 gives 189.55, so index 189.
double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[k];
}

double Megabytes(std::uint64_t bytes) {
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Open's steps after the dialog, until the player grid has painted once.
double OpenToFirstPaint(TForm1& form, PaintProbe& probe, const QString& path) {
  // Pending events are handled before the count is reset, so a paint left over from before is not
  // taken as this open's.
  QApplication::processEvents();
  probe.paints = 0;
  QElapsedTimer timer;
  timer.start();
  form.OpenFile(path);
  // The paint arrives through the event loop, so the loop is run until it does. After 60 seconds
  // the process ends with status 1.
  while (probe.paints == 0) {
    QApplication::processEvents();
    if (timer.elapsed() > 60000) {
      std::fprintf(stderr, "orrimax_gui_timing: the player grid never painted\n");
      std::exit(1);
    }
  }
  return Milliseconds(timer);
}

// One screen down (back to the top at the end), painted at once.
std::vector<double> ScrollScreens(ui::Grid& grid, int screens) {
  std::vector<double> times;
  const int screen = grid.visibleRowCount();
  for (int s = 0; s < screens; ++s) {
    // Moves down one screen, or goes back to row 1 when the next top would reach the row count.
    // Example: 30 visible rows in 100 rows, top 61 goes to 91, then 91 + 30 ≥ 100 goes to 1.
    const int next = grid.topRow() + screen >= grid.rowCount() ? 1 : grid.topRow() + screen;
    QElapsedTimer timer;
    timer.start();
    grid.setTopRow(next);
    // repaint() paints at once, so the timer covers the paint itself.
    grid.viewport()->repaint();
    times.push_back(Milliseconds(timer));
  }
  return times;
}

int VisibleColumns(const ui::Grid& grid) {
  int shown = 0;
  for (int c = 0; c < grid.colCount(); ++c)
    if (!grid.cellRect(c, 0).isEmpty()) ++shown;
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen only when the caller chose no platform, so the timing runs without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bench::QuietOffscreenNotes();
  QApplication app(argc, argv);
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage();
    return 2;
  }
  ui::SetUpApplication();
  // The form's settings file lives in the scratch folder.
  const bench::ScratchFolder folder;
  const QString settings = QString::fromStdString((folder.path() / "Config.ini").string());

  TForm1 form(nullptr, settings);
  if (options.width > 0) form.resize(options.width, options.height);
  form.show();
  // Without exposure no paint would come, and OpenToFirstPaint would wait out its limit.
  if (!QTest::qWaitForWindowExposed(&form)) {
    std::fprintf(stderr, "orrimax_gui_timing: the window was never shown\n");
    return 1;
  }
  PaintProbe probe;
  form.Players->viewport()->installEventFilter(&probe);
  // Memory before any roster, the reference for what opening adds.
  const bench::Memory empty = bench::ProcessMemory();

  // Opens and scrolls twice, reading memory after each, so the second reading shows what a reopen
  // adds to the peak.
  if (options.memory) {
    OpenToFirstPaint(form, probe, options.roster);
    ScrollScreens(*form.Players, 50);
    const bench::Memory opened = bench::ProcessMemory();
    OpenToFirstPaint(form, probe, options.roster);
    ScrollScreens(*form.Players, 50);
    const bench::Memory reopened = bench::ProcessMemory();
    std::printf("Players: %d\n", form.Players->rowCount() - 1);
    std::printf("Resident before opening: %.1f MB\n", Megabytes(empty.current));
    std::printf("Peak resident, opened and painted: %.1f MB (%.1f MB resident after)\n",
                Megabytes(opened.peak), Megabytes(opened.current));
    std::printf("Peak resident, opened a second time: %.1f MB (%.1f MB resident after)\n",
                Megabytes(reopened.peak), Megabytes(reopened.current));
    // The undo history of a large paste costs what it changed.
    QString block;
    for (int r = 0; r < 1000; ++r) {
      // 1,000 lines of 20 tab-ended cells, each (r·20+c) mod 100: row 1, column 3 holds 23.
      for (int c = 0; c < 20; ++c) block += QString::number((r * 20 + c) % 100) + '\t';
      block += "\r\n";
    }
    QGuiApplication::clipboard()->setText(block);
    // Column 60, row 100 is the paste's top-left cell.
    form.Players->moveTo(60, 100);
    form.PasteFromClipboard->trigger();
    // The history is measured after an undo and a redo of the paste.
    form.Undo1->trigger();
    form.Redo1->trigger();
    std::printf("Undo history of a paste of 1,000 x 20 cells, undone and redone: %.2f MB\n",
                Megabytes(form.history().MemoryBytes()));
    return 0;
  }

  // The same roster is opened into the same window each time.
  std::vector<double> opens;
  for (int k = 0; k < options.opens; ++k)
    opens.push_back(OpenToFirstPaint(form, probe, options.roster));
  const ui::Grid& grid = *form.Players;
  const std::vector<double> screens = ScrollScreens(*form.Players, options.screens);
  // The player count leaves out row 0.
  std::printf("Players: %d; grid viewport %dx%d, %d rows x %d columns per screen\n",
              grid.rowCount() - 1, grid.viewport()->width(), grid.viewport()->height(),
              grid.visibleRowCount(), VisibleColumns(grid));
  std::printf("Open to first paint: %.1f ms (median of %d; min %.1f, max %.1f)\n",
              Percentile(opens, 0.5), options.opens, Percentile(opens, 0), Percentile(opens, 1));
  std::printf(
      "One scrolled screen painted: %.2f ms (median of %d; 95th percentile %.2f, max %.2f)\n",
      Percentile(screens, 0.5), options.screens, Percentile(screens, 0.95), Percentile(screens, 1));
  return 0;
}
