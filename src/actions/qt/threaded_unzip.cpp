#include "actions/qt/threaded_unzip.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <thread>

namespace quarnex::qt {

UnzipResult ThreadedUnzip::Run(const UnzipRequest& request) {
  std::atomic<bool> cancel{false};
  UnzipRequest job = request;
  job.cancel = &cancel;
  UnzipResult result;
  QEventLoop loop;
  QPointer<QEventLoop> waiting(&loop);
  std::atomic<bool> done{false};
  running_ = true;
  std::thread worker([&] {
    result = UnzipMembers(job);
    done = true;
    // Wakes the loop from the worker's side; a queued call is safe across threads.
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  const auto quitting = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, [&] {
    cancel = true;
  });
  if (!done) loop.exec();
  worker.join();
  QObject::disconnect(quitting);
  running_ = false;
  return result;
}

}  // namespace quarnex::qt
