#include "actions/qt/threaded_unzip.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <thread>

namespace quarnex::qt {
namespace {

// How often the waiting window hears how far the command got.
constexpr int kPollMs = 100;

}  // namespace

UnzipResult ThreadedUnzip::Run(const UnzipRequest& request) {
  std::atomic<bool> cancel{false};
  // What the worker last reported, read by the loop's timer.
  std::atomic<std::size_t> member{0};
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> size{0};
  UnzipRequest job = request;
  job.cancel = &cancel;
  job.progress = [&](const UnzipProgress& p) {
    member = p.member;
    done = p.done;
    size = p.size;
    return !cancel.load();
  };
  UnzipResult result;
  QEventLoop loop;
  QPointer<QEventLoop> waiting(&loop);
  running_ = true;
  std::thread worker([&] {
    result = UnzipMembers(job);
    // Wakes the loop from the worker's side; a queued call is safe across threads.
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  const auto quitting = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, [&] {
    cancel = true;
  });
  QTimer poll;
  if (request.progress) {
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (!request.progress(UnzipProgress{member.load(), done.load(), size.load()})) cancel = true;
    });
    poll.start(kPollMs);
  }
  // Always entered, also when the worker is done already: its queued quit
  // ends the loop, and what the windows queued meanwhile is handled first.
  loop.exec();
  poll.stop();
  worker.join();
  QObject::disconnect(quitting);
  running_ = false;
  return result;
}

}  // namespace quarnex::qt
