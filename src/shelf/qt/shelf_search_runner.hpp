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

namespace quarnex::qt {

class ShelfSearchRunner : public QObject {
  Q_OBJECT

 public:
  explicit ShelfSearchRunner(QObject* parent = nullptr);
  ~ShelfSearchRunner() override;

  // Starts a search over the discs (a running one is cancelled first).
  void Search(std::vector<ShelfDisc> discs, ShelfSearchKind kind, std::string text);
  void Cancel();
  bool IsSearching() const;

  // Reads the names of every disc into a fresh index in the background.
  void ReadNames(std::vector<ShelfDisc> discs);

 signals:
  // disc is the place in the list given to Search.
  void DiscAnswered(int disc, int discs, const quarnex::ShelfDiscAnswer& answer);
  void SearchFinished(bool cancelled);
  // The names of one more disc are in, to be merged into the window's index.
  void NamesRead(int done, int discs, std::shared_ptr<quarnex::ShelfNameIndex> names);

 private:
  void Join();

  std::unique_ptr<QThread> search_;
  std::unique_ptr<QThread> names_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> stopNames_{false};
  // Owned by the search thread while one runs; discs stay open for the next.
  ShelfSessions sessions_;
};

}  // namespace quarnex::qt
