#pragma once
// Bounded waits for the Qt widget tests: a test that waits for a window or
// a child process gives up after a while and fails, instead of hanging
// until CTest kills it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace quarnex::test {

inline constexpr int kModalWaitMs = 10000;

// Runs `act` on the next visible modal widget other than `except`, from the
// event loop. When none comes within timeoutMs, the test fails and the modal
// widget that is open (if any) is rejected, so that its exec() returns.
inline void OnNextModal(std::function<void(QWidget*)> act, QWidget* except = nullptr, int timeoutMs = kModalWaitMs) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act, except, timeoutMs] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool found = modal != nullptr && modal != except && modal->isVisible();
    if (!found && clock->elapsed() < timeoutMs) return;
    timer->stop();
    timer->deleteLater();
    delete clock;
    if (found) {
      act(modal);
      return;
    }
    ADD_FAILURE() << "no modal window appeared within " << timeoutMs << " ms";
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  timer->start(10);
}

}  // namespace quarnex::test
