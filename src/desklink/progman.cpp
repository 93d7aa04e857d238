#include "desklink/progman.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "platform/drive_map.hpp"
#include "platform/host_environment.hpp"
#include "common/text.hpp"

namespace quarnex::desklink {
namespace fs = std::filesystem;
namespace {

// A file name part made of what names safely allow.
std::string Slug(const std::string& s) {
  std::string out;
  for (const char c : LowerCase(s)) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  return out.empty() ? "_" : out;
}

// A value of a desktop entry: no line breaks.
std::string EntryValue(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

// Exec quotes the program when it holds anything beyond plain characters.
std::string ExecValue(const std::string& path) {
  std::string quoted = "\"";
  for (const char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return EntryValue(quoted);
}

std::string JoinWithCommas(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += (i > from ? "," : "") + parts[i];
  return out;
}

// AddItem's command line and name. The paths are not quoted, so commas in
// their folder names split them too; when the icon path repeats the command
// line, as DESKLINK sends it, the name is the piece between the two.
std::pair<std::string, std::string> AddItemFields(const std::vector<std::string>& args) {
  const std::size_t n = args.size();
  if (n >= 3 && n % 2 == 1) {
    const std::size_t half = n / 2;
    const std::string commandLine = JoinWithCommas(args, 0, half);
    if (commandLine == JoinWithCommas(args, half + 1, n)) return {commandLine, args[half]};
  }
  return {args[0], n > 1 ? args[1] : ""};
}

// Text for an XML element of a menu file.
std::string XmlText(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

std::optional<ProgmanCommand> ParseProgmanCommand(const std::string& text) {
  if (text.size() < 4 || text.front() != '[' || text.back() != ']') return std::nullopt;
  const std::string body = text.substr(1, text.size() - 2);
  const auto open = body.find('(');
  if (open == std::string::npos || body.back() != ')') return std::nullopt;
  ProgmanCommand cmd;
  cmd.name = body.substr(0, open);
  const std::string inner = body.substr(open + 1, body.size() - open - 2);
  std::size_t at = 0;
  for (;;) {
    const auto comma = inner.find(',', at);
    cmd.args.push_back(inner.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return cmd;
}

namespace {

bool IsHostProgram(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}


}  // namespace

std::string HostProgramPath(const DosSystem& dos, const std::string& dosPath) {
  const std::string upper = UpperCase(dosPath);
  const bool exe = upper.size() > 4 && upper.ends_with(".EXE");
  // X.EXE is the host program x beside it, else the file itself when it runs here.
  if (exe) {
    if (const auto host = dos.ResolveExisting(dosPath.substr(0, dosPath.size() - 4)); host && IsHostProgram(*host))
      return host->string();
  }
  if (const auto host = dos.ResolveExisting(dosPath); host && IsHostProgram(*host)) return host->string();
  // Not there: the program of that name that the host has installed.
  const std::size_t cut = dosPath.find_last_of("\\:");
  std::string name = cut == std::string::npos ? dosPath : dosPath.substr(cut + 1);
  if (exe) name.resize(name.size() - 4);
  for (const std::string& candidate : {LowerCase(name), name}) {
    if (const auto found = FindOnHostPath(candidate)) return found->string();
  }
  // Nowhere yet: the bare name, which the desktop looks up when it starts the entry.
  return LowerCase(name);
}

fs::path ProgmanService::DirectoryEntry(const std::string& group) const {
  return dataHome_ / "desktop-directories" / ("quarnex-" + Slug(group) + ".directory");
}

fs::path ProgmanService::DesktopEntry(const std::string& group, const std::string& item) const {
  return dataHome_ / "applications" / ("quarnex-" + Slug(group) + "-" + Slug(item) + ".desktop");
}

fs::path ProgmanService::MenuFile(const std::string& group) const {
  return configHome_ / "menus" / "applications-merged" / ("quarnex-" + Slug(group) + ".menu");
}

bool ProgmanService::Execute(const std::string& topic, std::span<const std::uint8_t> data, unsigned /*format*/) {
  if (!HasTopic(topic)) return false;
  std::string text(data.begin(), data.end());
  if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  const auto cmd = ParseProgmanCommand(text);
  if (!cmd) return false;
  if (cmd->name == "CreateGroup" && !cmd->args.empty()) return CreateGroup(cmd->args[0]);
  if (cmd->name == "AddItem" && !cmd->args.empty()) {
    const auto [commandLine, name] = AddItemFields(cmd->args);
    return AddItem(commandLine, name);
  }
  return false;
}

bool ProgmanService::CreateGroup(const std::string& name) {
  currentGroup_ = name;
  const std::string slug = Slug(name);
  if (!WriteFile(DirectoryEntry(name), "[Desktop Entry]\nType=Directory\nName=" + EntryValue(name) + "\n")) {
    return false;
  }
  if (configHome_.empty()) return true;
  // The group's items carry the category X-Quarnex-<group>; this submenu
  // gathers them under the group's directory entry.
  std::string menu = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                     "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>";
  menu += XmlText(name);
  menu += "</Name>\n    <Directory>";
  menu += DirectoryEntry(name).filename().string();
  menu += "</Directory>\n    <Include>\n      <Category>X-Quarnex-";
  menu += slug;
  menu += "</Category>\n    </Include>\n  </Menu>\n</Menu>\n";
  return WriteFile(MenuFile(name), menu);
}

bool ProgmanService::AddItem(const std::string& commandLine, const std::string& name) {
  // The whole command line is the program: folder names here may hold blanks,
  // and splitting at one would let a folder name pick another program.
  const std::string exec = ExecValue(HostProgramPath(dos_, commandLine));
  const std::string title = name.empty() ? commandLine : name;
  const std::string group = currentGroup_.empty() ? "Programs" : currentGroup_;
  return WriteFile(DesktopEntry(group, title), "[Desktop Entry]\nType=Application\nName=" + EntryValue(title) +
                                                   "\nExec=" + exec + "\nCategories=X-Quarnex-" + Slug(group) +
                                                   ";\nTerminal=false\n");
}

}  // namespace quarnex::desklink
