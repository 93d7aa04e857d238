#pragma once
// The Program Manager's part on a freedesktop desktop: the PROGMAN service
// of our DDE layer turns CreateGroup into a menu directory entry and AddItem
// into a .desktop entry under the XDG data folder. With a config folder it
// also merges a submenu for the group into the applications menu, without
// which desktops file the item under "Other".
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desklink/dde.hpp"

#include "platform/drive_map.hpp"

namespace quarnex::desklink {

// "[Name(a,b,c)]" into its name and arguments; nothing for other texts.
struct ProgmanCommand {
  std::string name;
  std::vector<std::string> args;
};
std::optional<ProgmanCommand> ParseProgmanCommand(const std::string& text);

class ProgmanService : public dde::Service {
 public:
  explicit ProgmanService(std::filesystem::path dataHome, std::filesystem::path configHome = {})
      : dataHome_(std::move(dataHome)), configHome_(std::move(configHome)) {}
  bool HasTopic(const std::string& topic) const override { return topic == "PROGMAN"; }
  bool Execute(const std::string& topic, std::span<const std::uint8_t> data, unsigned format) override;

  // Where the entries go.
  std::filesystem::path DirectoryEntry(const std::string& group) const;
  std::filesystem::path DesktopEntry(const std::string& group, const std::string& item) const;
  std::filesystem::path MenuFile(const std::string& group) const;

 private:
  bool CreateGroup(const std::string& name);
  bool AddItem(const std::string& commandLine, const std::string& name);

  // The DOS view of the host that the program's command lines are read in.
  DosSystem dos_;
  std::filesystem::path dataHome_;
  std::filesystem::path configHome_;
  std::string currentGroup_;
};

// The host program of a DOS program path (names matched case-insensitively):
// for X.EXE the host program x beside it, else the file itself when it is a
// host program, else the program of that name (without ".EXE", lower case
// first) along the host's PATH, else that bare name.
std::string HostProgramPath(const DosSystem& dos, const std::string& dosPath);

}  // namespace quarnex::desklink
