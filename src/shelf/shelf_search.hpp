#pragma once
// One search over the discs of the shelf: each disc is opened in a run
// context of its own (its own DOS machine with the disc on D:, its own
// catalog), and File Find, Description Search or HyperSearch runs there as
// in that disc's browse window, so that each disc's answer is the one its
// own window would list. A front end runs the discs one after the other,
// off its GUI thread, and shows each disc's answer as it comes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/silent_ui.hpp"
#include "context/run_context.hpp"
#include "shelf/shelf.hpp"

namespace quarnex {

enum class ShelfSearchKind { FileFind, DescriptionSearch, HyperSearch };

struct ShelfHitLine {
  std::string Text;          // the browse listing's line (CP437)
  std::int32_t RecNo = -1;   // the FileRecord of a file line; -1 for the others
};

enum class ShelfDiscStatus {
  Listed,       // hits, in Lines
  NoHits,       // the search found nothing (its message is in Messages)
  Unreachable,  // the disc is not there now
  NotOpened,    // the disc is there but its catalog cannot be opened
  Failed,       // the search ended in a read error or was refused
};

struct ShelfDiscAnswer {
  ShelfDiscStatus Status = ShelfDiscStatus::Failed;
  std::vector<ShelfHitLine> Lines;
  std::vector<std::string> Messages;  // what the search told the person (CP437)
};

// The seam of a disc opened for the shelf: the search text answers the
// search's input line and dialogs, messages are kept, nothing is shown.
class ShelfSearchUi : public SilentUi {
 public:
  void Answer(std::string text) { answer_ = std::move(text); }
  std::vector<std::string> TakeMessages() { return std::exchange(messages_, {}); }

  int ShowMessage(const MessageRequest& request) override;
  std::optional<std::string> InputLine(const std::string&, const std::string&, const std::string&,
                                       WindowId) override;
  DialogResponse RunDialog(const DialogRequest& request) override;
  [[noreturn]] void EndProgram(int exitCode) override;

 private:
  std::string answer_;
  std::vector<std::string> messages_;
};

// A disc of the shelf, open for searching.
class ShelfDiscSession {
 public:
  // Maps the disc and opens its catalog; nothing, with the reason (UTF-8)
  // in *problem and the status in *status, when that fails.
  static std::unique_ptr<ShelfDiscSession> Open(const ShelfDisc& disc, std::string* problem,
                                                ShelfDiscStatus* status = nullptr);

  RunContext& Run() { return run_; }
  ShelfSearchUi& Ui() { return ui_; }
  const std::string& Location() const { return location_; }

  // The search on this disc; text is the search's own (CP437), as typed in
  // the browse window's field. chars and columns shape the lines as a
  // window of that width with those columns would.
  ShelfDiscAnswer Search(ShelfSearchKind kind, const std::string& text, int chars = 80,
                         std::uint16_t columns = 3);

 private:
  ShelfDiscSession() = default;
  ShelfSearchUi ui_;
  RunContext run_{ui_};
  std::string location_;
};

// The sessions of the discs on a shelf, opened when first searched and kept
// open for the next search.
class ShelfSessions {
 public:
  // The disc's session, or null with the answer to give instead.
  ShelfDiscSession* For(const ShelfDisc& disc, ShelfDiscAnswer* instead);
  void Forget(const std::string& location);

 private:
  std::vector<std::unique_ptr<ShelfDiscSession>> open_;
};

}  // namespace quarnex
