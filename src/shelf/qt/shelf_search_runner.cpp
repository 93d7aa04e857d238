#include "shelf/qt/shelf_search_runner.hpp"

namespace quarnex::qt {

ShelfSearchRunner::ShelfSearchRunner(QObject* parent) : QObject(parent) {
  qRegisterMetaType<quarnex::ShelfDiscAnswer>("quarnex::ShelfDiscAnswer");
  qRegisterMetaType<std::shared_ptr<quarnex::ShelfNameIndex>>("std::shared_ptr<quarnex::ShelfNameIndex>");
}

ShelfSearchRunner::~ShelfSearchRunner() {
  cancel_ = true;
  stopNames_ = true;
  Join();
  if (names_) names_->wait();
}

void ShelfSearchRunner::Join() {
  if (search_) {
    search_->wait();
    search_.reset();
  }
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
  if (names_) return;  // read once a window
  names_.reset(QThread::create([this, discs = std::move(discs)] {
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
      emit NamesRead(i + 1, count, std::exchange(one, std::make_shared<ShelfNameIndex>()));
    }
  }));
  names_->start();
}

}  // namespace quarnex::qt
