// The yardstick of the start-up benchmark: a bare Qt Widgets program of the
// same build, which shows a main window and ends, reporting when the window
// was shown as quarnex --startup-report does.
#include <QApplication>
#include <QMainWindow>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(640, 480);
  window.show();
  const double shownMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  std::printf("window-shown-ms %.1f\n", shownMs);
  return 0;
}
