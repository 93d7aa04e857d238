#include "shell/open_discs.hpp"

#include <system_error>

#include "settings/settings.hpp"
#include "shelf/disc_label.hpp"

namespace quarnex {

namespace fs = std::filesystem;

char ContextDiscLetter(const ShellContext& ctx) {
  return ctx.run.Catalog.IsCatalogOpen() ? ctx.run.Catalog.DiscLetter() : DriveLetterOf(ctx.run.Settings.DriveIndex);
}

std::optional<fs::path> ContextDiscPath(const ShellContext& ctx) {
  if (ctx.disc) return ctx.disc;
  const char letter = ContextDiscLetter(ctx);
  if (letter == ctx.run.Dos.HostRootLetter()) return std::nullopt;
  return ctx.run.Dos.DriveFolder(letter);
}

std::string ContextDiscLabel(const ShellContext& ctx) {
  const auto disc = ContextDiscPath(ctx);
  return disc ? DiscLabel(*disc) : std::string();
}

bool SameDisc(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  auto normal = [&ec](const fs::path& p) {
    fs::path n = fs::weakly_canonical(p, ec);
    if (ec) n = fs::absolute(p, ec).lexically_normal();
    if (!n.has_filename() && n.has_parent_path()) n = n.parent_path();
    return n;
  };
  return normal(a) == normal(b);
}

OpenDiscs::~OpenDiscs() {
  // The windows go before the contexts they show.
  for (Beside& b : beside_) b.windows.reset();
  primaryWindows_.reset();
}

void OpenDiscs::SetWindowsFactory(DiscWindowsFactory factory) {
  factory_ = std::move(factory);
  primaryWindows_ = factory_ ? factory_(primary_) : nullptr;
}

std::vector<ShellContext*> OpenDiscs::All() {
  std::vector<ShellContext*> all{&primary_};
  for (Beside& b : beside_) all.push_back(b.shell.get());
  return all;
}

ShellContext* OpenDiscs::Find(const fs::path& disc) {
  for (ShellContext* ctx : All()) {
    if (!ctx->run.Catalog.IsCatalogOpen()) continue;
    if (const auto shown = ContextDiscPath(*ctx); shown && SameDisc(*shown, disc)) return ctx;
  }
  return nullptr;
}

ShellContext* OpenDiscs::OpenBeside(const fs::path& disc, const DosSystem& mapped) {
  if (!factory_) return nullptr;
  Beside b;
  b.run = std::make_unique<RunContext>(primary_.ui, primary_.run.Settings);
  // The machine of the run (its memory budget, clock, fatal-I/O handler),
  // with this disc on the letter.
  static_cast<DosMachine&>(*b.run) = static_cast<const DosMachine&>(primary_.run);
  b.run->Dos = mapped;
  b.shell = std::make_unique<ShellContext>(
      ShellContext{*b.run, primary_.ui, primary_.programFolder, disc, primary_.driveMap, {}, std::nullopt});
  b.run->Catalog.OpenCatalog(DriveLetterOf(b.run->Settings.DriveIndex));
  if (!b.run->Catalog.IsCatalogOpen()) return nullptr;
  b.windows = factory_(*b.shell);
  beside_.push_back(std::move(b));
  return beside_.back().shell.get();
}

DiscWindows* OpenDiscs::WindowsOf(const ShellContext& ctx) {
  if (&ctx == &primary_) return primaryWindows_.get();
  for (Beside& b : beside_) {
    if (b.shell.get() == &ctx) return b.windows.get();
  }
  return nullptr;
}

std::size_t OpenDiscs::ReleaseUnused() {
  if (opening_ > 0) return 0;
  const std::size_t before = beside_.size();
  std::erase_if(beside_, [](const Beside& b) { return !b.windows || !b.windows->AnyOpen(); });
  return before - beside_.size();
}

}  // namespace quarnex
