#include "shell/disc_history.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "common/text.hpp"
#include "platform/file_replacement.hpp"

namespace quarnex {
namespace fs = std::filesystem;
namespace {

// Only absolute host paths are kept: a relative one would name another
// place from each folder the program is started in, and a line break would
// split its line.
bool IsKept(std::string_view value) {
  return !value.empty() && value.front() == '/' && value.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

void DiscHistory::Remember(const fs::path& disc) {
  if (!IsKept(disc.native())) return;
  Forget(disc);
  recentDiscs.insert(recentDiscs.begin(), disc.lexically_normal());
  if (recentDiscs.size() > kRecentDiscCount) recentDiscs.resize(kRecentDiscCount);
}

void DiscHistory::Forget(const fs::path& disc) {
  const fs::path normal = disc.lexically_normal();
  std::erase_if(recentDiscs, [&normal](const fs::path& p) { return p.lexically_normal() == normal; });
}

DiscHistory ParseDiscHistory(std::string_view text) {
  DiscHistory history;
  std::vector<fs::path> discs;
  for (const auto& [key, value] : KeyValueLines(text)) {
    if (!IsKept(value)) continue;
    if (key == "folder") history.lastFolder = fs::path(std::string(value)).lexically_normal();
    if (key == "disc") discs.emplace_back(std::string(value));
  }
  // Remembered from the oldest on, so duplicates fold and the order stays.
  for (auto it = discs.rbegin(); it != discs.rend(); ++it) history.Remember(*it);
  return history;
}

DiscHistory LoadDiscHistory(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return {};
  return ParseDiscHistory(text.str());
}

bool SaveDiscHistory(const fs::path& file, const DiscHistory& history) {
  std::string out = "# The folder Open Disc showed last, and the discs opened lately (the last first).\n";
  if (IsKept(history.lastFolder.native())) out += "folder=" + history.lastFolder.string() + "\n";
  for (const fs::path& disc : history.recentDiscs) {
    if (IsKept(disc.native())) out += "disc=" + disc.string() + "\n";
  }

  auto replacement = FileReplacement::Begin(file);
  if (!replacement) return false;
  {
    std::ofstream stream(replacement->TempPath(), std::ios::binary | std::ios::trunc);
    stream << out;
    stream.flush();
    if (!stream) return false;
  }
  return replacement->Commit();
}

}  // namespace quarnex
