// The yardstick of the start-up benchmark: a bare Qt Widgets program of the
// same build, which shows a main window and ends, reporting when the window
// was shown as quarnex --startup-report does. With --menu-bar the window has
// a menu bar of three menus, as quarnex's has: the first text shown costs the
// font set-up, which a window without text never pays.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  const bool menuBar = argc > 1 && std::strcmp(argv[1], "--menu-bar") == 0;
  QApplication app(argc, argv);
  QMainWindow window;
  if (menuBar) {
    for (const char* title : {"&Quarnex", "&Tools", "&Options"}) window.menuBar()->addMenu(QString::fromLatin1(title));
  }
  window.resize(640, 480);
  window.show();
  const double shownMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  std::printf("window-shown-ms %.1f\n", shownMs);
  return 0;
}
