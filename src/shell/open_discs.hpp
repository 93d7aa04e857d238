#pragma once
// The discs open at once. The program's own context (the one its start
// built, whose disc the main window's commands reach) comes first; every
// other disc opened while that one shows windows gets a run context of its
// own beside it: its DOS machine with the disc on the CD-ROM letter, its
// catalog and description lines, over the program's one settings record.
// Each disc's windows (browse windows and what they open) are the front
// end's; once none of them is open, a disc beside the first is freed.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/shell_context.hpp"

namespace quarnex {

// What the front end shows of one open disc.
class DiscWindows {
 public:
  virtual ~DiscWindows() = default;
  // A new browse window on the disc: on the directory of a file with its
  // line chosen, else on the directory the person picks.
  virtual void AddBrowseWindow(std::optional<std::uint16_t> atFile) = 0;
  // Whether a browse window of the disc, or a window opened from one, is open.
  virtual bool AnyOpen() const = 0;
  virtual void CloseAll() = 0;
  // The browse columns changed (Preferences): its windows show them at once.
  virtual void ShowColumnChange() {}
};
using DiscWindowsFactory = std::function<std::unique_ptr<DiscWindows>(ShellContext& disc)>;

// The CD-ROM letter of a context's disc: the one its catalog was opened on
// (a disc keeps its letter when the program's letter is set to another while
// it is open), else the program's letter.
char ContextDiscLetter(const ShellContext& ctx);
// The host path of the disc a context shows: its DISC, else the folder the
// drive map or the settings put on its CD-ROM letter; nothing without one.
std::optional<std::filesystem::path> ContextDiscPath(const ShellContext& ctx);
// The label that disc goes by in captions (UTF-8): its image's volume name
// or its folder's name; empty when the CD-ROM letter shows no disc.
std::string ContextDiscLabel(const ShellContext& ctx);

// The same disc whatever way its path is written (a final slash, "..", a link).
bool SameDisc(const std::filesystem::path& a, const std::filesystem::path& b);

class OpenDiscs {
 public:
  explicit OpenDiscs(ShellContext& primary) : primary_(primary) {}
  ~OpenDiscs();
  OpenDiscs(const OpenDiscs&) = delete;
  OpenDiscs& operator=(const OpenDiscs&) = delete;

  // From now on discs open beside each other; the first context's windows
  // are built at once.
  void SetWindowsFactory(DiscWindowsFactory factory);
  bool SeveralAtOnce() const { return static_cast<bool>(factory_); }

  ShellContext& Primary() { return primary_; }
  // Every open context, the first one first.
  std::vector<ShellContext*> All();
  std::size_t Count() const { return 1 + beside_.size(); }

  // The context whose catalog is open on this disc; nullptr.
  ShellContext* Find(const std::filesystem::path& disc);
  // A context beside the others for the disc, which `mapped` (a copy of the
  // first context's DOS layer) has on the CD-ROM letter already; its catalog
  // open. nullptr, with nothing kept, when the catalog does not open.
  ShellContext* OpenBeside(const std::filesystem::path& disc, const DosSystem& mapped);
  DiscWindows* WindowsOf(const ShellContext& ctx);

  // Frees every context beside the first none of whose windows is open;
  // how many went. While a disc is being opened nothing goes.
  std::size_t ReleaseUnused();
  // Held while a disc opens and gets its first window.
  class Opening {
   public:
    explicit Opening(OpenDiscs& discs) : discs_(discs) { ++discs_.opening_; }
    ~Opening() { --discs_.opening_; }
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;

   private:
    OpenDiscs& discs_;
  };

 private:
  struct Beside {
    std::unique_ptr<RunContext> run;
    std::unique_ptr<ShellContext> shell;
    std::unique_ptr<DiscWindows> windows;  // last: it goes first
  };

  ShellContext& primary_;
  DiscWindowsFactory factory_;
  std::unique_ptr<DiscWindows> primaryWindows_;
  std::vector<Beside> beside_;
  int opening_ = 0;
};

}  // namespace quarnex
