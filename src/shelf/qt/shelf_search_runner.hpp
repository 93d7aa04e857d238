#pragma once
// Runs the shelf's work off the GUI thread: a search over every disc, one
// disc after the other, each disc's answer handed to the GUI thread as soon
// as it is done; and the reading of every disc's names for find as you
// type. Cancel takes effect between two discs.
#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

#include "shelf/shelf_name_index.hpp"
#include "shelf/shelf_search.hpp"
#include "shelf/shelf_window_presenter.hpp"

namespace quarnex::qt {

class ShelfSearchRunner : public QObject, public ShelfWork {
  Q_OBJECT

 public:
  explicit ShelfSearchRunner(QObject* parent = nullptr);
  ~ShelfSearchRunner() override;

  // ShelfWork: the listener hears of the work on the GUI thread.
  void SetListener(ShelfWorkListener* listener) override { listener_ = listener; }
  void Search(std::vector<ShelfDisc> discs, ShelfSearchKind kind, std::string text) override;
  void Cancel() override;
  bool IsSearching() const override;
  void ReadNames(std::vector<ShelfDisc> discs) override;

 signals:
  // disc is the place in the list given to Search.
  void DiscAnswered(int disc, int discs, const quarnex::ShelfDiscAnswer& answer);
  void SearchFinished(bool cancelled);
  // The names of one more disc are in, to be merged into the window's
  // index; reading is the ReadNames call they belong to.
  void NamesRead(int reading, int done, int discs, std::shared_ptr<quarnex::ShelfNameIndex> names);

 private:
  void Join();
  void StopNames();

  ShelfWorkListener* listener_ = nullptr;
  std::unique_ptr<QThread> search_;
  std::unique_ptr<QThread> names_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> stopNames_{false};
  // Names of a reading given up are dropped when they come in late.
  int reading_ = 0;
  // Owned by the search thread while one runs; discs stay open for the next.
  ShelfSessions sessions_;
};

}  // namespace quarnex::qt
