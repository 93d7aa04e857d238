#include "shell/qt/shelf_host.hpp"

#include "shell/shelf_discs.hpp"

namespace quarnex::qt {

ShelfHost::ShelfHost(ShellContext& ctx, MainFrame& frame, OpenDiscs& discs)
    : ctx_(ctx),
      frame_(frame),
      discs_(discs),
      presenter_(ctx.ui, work_, RunShelfFile(ctx),
                 ShelfActions{[this](const ShelfDisc& disc) { frame_.OpenDisc(disc.Location); },
                              [this](const ShelfDisc& disc, ShelfSearchKind, const std::string&, int recNo) {
                                OpenResult(disc, recNo);
                              },
                              [this](const std::vector<std::string>& paths) {
                                return AddDiscsToShelf(ctx_, paths, kMainWindow);
                              }}) {}

void ShelfHost::OpenResult(const ShelfDisc& disc, int recNo) {
  if (discs_.Find(disc.Location) == nullptr && frame_.OpenDisc(disc.Location, false) != DiscOpening::Opened) return;
  ShellContext* open = discs_.Find(disc.Location);
  DiscWindows* windows = open != nullptr ? discs_.WindowsOf(*open) : nullptr;
  if (windows == nullptr) return;
  windows->AddBrowseWindow(recNo >= 0 ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(recNo)) : std::nullopt);
}

}  // namespace quarnex::qt
