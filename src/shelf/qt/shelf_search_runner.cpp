/*
 * Runs searches and name readings on two separate worker threads and hands their results to the
 * listener on the thread this object lives in. The workers only emit signals; queued connections
 * back to the object itself make the change of thread. A new request of either kind first stops
 * and waits out the previous one of its kind.
 */
#include "shelf/qt/shelf_search_runner.hpp"

namespace quarnex::qt {

ShelfSearchRunner::ShelfSearchRunner(QObject* parent) : QObject(parent) {
  // Queued connections copy their arguments into events, for which Qt must know these types by
  // name.
  qRegisterMetaType<quarnex::ShelfDiscAnswer>("quarnex::ShelfDiscAnswer");
  qRegisterMetaType<std::shared_ptr<quarnex::ShelfNameIndex>>("std::shared_ptr<quarnex::ShelfNameIndex>");
  connect(
      this, &ShelfSearchRunner::DiscAnswered, this,
      [this](int disc, int discs, const ShelfDiscAnswer& answer) {
        if (listener_ != nullptr) listener_->OnDiscAnswered(disc, discs, answer);
      },
      Qt::QueuedConnection);
  connect(
      this, &ShelfSearchRunner::SearchFinished, this,
      [this](bool cancelled) {
        if (listener_ != nullptr) listener_->OnSearchFinished(cancelled);
      },
      Qt::QueuedConnection);
  connect(
      this, &ShelfSearchRunner::NamesRead, this,
      [this](int reading, int done, int discs, std::shared_ptr<ShelfNameIndex> names) {
        // The index is moved out of the shared pointer, so this must remain the one receiver that
        // uses it.
        if (reading == reading_ && listener_ != nullptr) listener_->OnNamesRead(done, discs, std::move(*names));
      },
      Qt::QueuedConnection);
}

ShelfSearchRunner::~ShelfSearchRunner() {
  // Both threads use members of this object, so they must have ended before those are destroyed.
  cancel_ = true;
  Join();
  StopNames();
}

void ShelfSearchRunner::Join() {
  if (search_) {
    search_->wait();
    search_.reset();
  }
}

void ShelfSearchRunner::StopNames() {
  if (!names_) return;
  stopNames_ = true;
  // Blocks until the disc in hand is done; the flag is cleared only afterwards, or the old loop
  // could miss it and run on.
  names_->wait();
  names_.reset();
  stopNames_ = false;
}

bool ShelfSearchRunner::IsSearching() const { return search_ && search_->isRunning(); }

void ShelfSearchRunner::Cancel() { cancel_ = true; }

void ShelfSearchRunner::Search(std::vector<ShelfDisc> discs, ShelfSearchKind kind, std::string text) {
  cancel_ = true;
  Join();
  cancel_ = false;
  search_.reset(QThread::create([this, discs = std::move(discs), kind, text = std::move(text)] {
    const int count = static_cast<int>(discs.size());
    for (int i = 0; i < count; ++i) {
      if (cancel_) break;
      ShelfDiscAnswer answer;
      // Without a session, the answer goes out as sessions_.For left it, so the disc is still
      // reported.
      if (ShelfDiscSession* session = sessions_.For(discs[static_cast<std::size_t>(i)], &answer)) {
        answer = session->Search(kind, text);
        // A disc whose read failed is opened afresh next time.
        if (answer.Status == ShelfDiscStatus::Failed) sessions_.Forget(discs[static_cast<std::size_t>(i)].Location);
      }
      emit DiscAnswered(i, count, answer);
    }
    emit SearchFinished(cancel_.load());
  }));
  search_->start();
}

void ShelfSearchRunner::ReadNames(std::vector<ShelfDisc> discs) {
  StopNames();
  const int reading = ++reading_;
  names_.reset(QThread::create([this, reading, discs = std::move(discs)] {
    auto one = std::make_shared<ShelfNameIndex>();
    const int count = static_cast<int>(discs.size());
    for (int i = 0; i < count && !stopNames_; ++i) {
      // Each disc is opened for its names and closed again: the searches
      // keep discs of their own.
      std::string problem;
      if (auto session = ShelfDiscSession::Open(discs[static_cast<std::size_t>(i)], &problem)) {
        try {
          one->AddDisc(static_cast<std::size_t>(i), session->Run().Catalog);
        } catch (...) {
          // A disc whose file table cannot be read has no names to offer.
        }
      }
      // The finished index is given away and a fresh one takes its place, so the threads do not
      // share one. An unreadable disc sends an empty index, which keeps the count moving.
      emit NamesRead(reading, i + 1, count, std::exchange(one, std::make_shared<ShelfNameIndex>()));
    }
  }));
  names_->start();
}

}  // namespace quarnex::qt
