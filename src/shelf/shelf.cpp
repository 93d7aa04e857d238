#include "shelf/shelf.hpp"

#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>

#include "common/cp437.hpp"
#include "platform/file_replacement.hpp"

namespace quarnex {
namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "# Quarnex shelf: location, label, files, last opened, description (tab-separated)";

// Tabs and line ends would break the line apart: they become blanks.
std::string Field(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  return fields;
}

std::optional<std::int64_t> ParseCount(const std::string& text) {
  if (text.empty()) return -1;
  if (text.size() > 12) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

ShelfDisc* Shelf::Find(const std::string& location) {
  const std::string key = ShelfKey(location);
  for (ShelfDisc& d : Discs) {
    if (ShelfKey(d.Location) == key) return &d;
  }
  return nullptr;
}

const ShelfDisc* Shelf::Find(const std::string& location) const {
  return const_cast<Shelf*>(this)->Find(location);
}

ShelfDisc& Shelf::AddOrUpdate(const ShelfDisc& disc) {
  if (ShelfDisc* known = Find(disc.Location)) {
    const std::string location = known->Location;
    *known = disc;
    known->Location = location;
    return *known;
  }
  Discs.push_back(disc);
  return Discs.back();
}

bool Shelf::Remove(const std::string& location) {
  const std::string key = ShelfKey(location);
  for (auto it = Discs.begin(); it != Discs.end(); ++it) {
    if (ShelfKey(it->Location) == key) {
      Discs.erase(it);
      return true;
    }
  }
  return false;
}

fs::path ShelfFile(const fs::path& programDirectory) { return programDirectory / "QRNSHELF.TXT"; }

ShelfRead ParseShelf(const std::string& text) {
  ShelfRead read;
  read.Status = ShelfReadStatus::Read;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  std::set<std::string> keys;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto problem = [&](const std::string& what) {
      read.Problems.push_back({number, what});
      read.Contents.KeptLines.push_back(line);
    };
    if (!IsValidUtf8(line)) {
      problem("the line is not UTF-8 text");
      continue;
    }
    const std::vector<std::string> fields = SplitTabs(line);
    ShelfDisc disc;
    disc.Location = fields[0];
    if (disc.Location.empty() || disc.Location[0] != '/') {
      problem(disc.Location.empty() ? "the line names no disc" : "\"" + disc.Location + "\" is not an absolute path");
      continue;
    }
    if (fields.size() > 1) disc.Label = fields[1];
    if (fields.size() > 2) {
      const auto count = ParseCount(fields[2]);
      if (!count) {
        problem("the file count \"" + fields[2] + "\" is not a number");
        continue;
      }
      disc.FileCount = *count;
    }
    if (fields.size() > 3) disc.LastOpened = fields[3];
    if (fields.size() > 4) disc.Description = fields[4];
    if (!keys.insert(ShelfKey(disc.Location)).second) {
      // The second entry for one disc goes: the first one stands.
      read.Problems.push_back({number, disc.Location + " is on the shelf twice; the first entry is kept"});
      continue;
    }
    read.Contents.Discs.push_back(std::move(disc));
  }
  return read;
}

ShelfRead ReadShelf(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(fs::symlink_status(file, ec))) return {};
  ShelfRead failed;
  failed.Status = ShelfReadStatus::Unreadable;
  if (!fs::is_regular_file(status)) {
    failed.Error = file.string() + ": is not a file";
    return failed;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    failed.Error = file.string() + ": cannot be read";
    return failed;
  }
  return ParseShelf(text);
}

std::string FormatShelf(const Shelf& shelf) {
  std::string text = std::string(kHeader) + '\n';
  for (const ShelfDisc& d : shelf.Discs) {
    text += Field(d.Location) + '\t' + Field(d.Label) + '\t' + (d.FileCount < 0 ? "" : std::to_string(d.FileCount)) +
            '\t' + Field(d.LastOpened) + '\t' + Field(d.Description) + '\n';
  }
  for (const std::string& kept : shelf.KeptLines) text += kept + '\n';
  return text;
}

bool WriteShelf(const fs::path& file, const Shelf& shelf, std::string* error) {
  auto replacement = FileReplacement::Begin(file);
  if (!replacement) {
    if (error) *error = file.string() + ": cannot be written";
    return false;
  }
  {
    std::ofstream out(replacement->TempPath(), std::ios::binary | std::ios::trunc);
    out << FormatShelf(shelf);
    out.flush();
    if (!out) {
      if (error) *error = file.string() + ": cannot be written (is the disc full?)";
      return false;
    }
  }
  if (!replacement->Commit()) {
    if (error) *error = file.string() + ": cannot be replaced";
    return false;
  }
  return true;
}

std::string ShelfKey(const std::string& location) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(location), ec);
  if (ec) p = fs::path(location).lexically_normal();
  std::string key = p.string();
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

bool IsReachable(const ShelfDisc& disc) {
  std::error_code ec;
  return fs::exists(fs::path(disc.Location), ec);
}

std::string ShelfTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace quarnex
