#pragma once
// What the host's environment says about where things are: the folders of
// PATH, where temporary files go. One reading of each, for every part of the
// program that starts a host program or makes a temporary folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnex {

// $PATH, or "/usr/bin:/bin" when it is not set.
std::string HostPathList();

// The folders of a colon-separated PATH list, in order. Only absolute ones:
// an empty or relative entry names the working directory, which means
// nothing to a program that never changes it.
std::vector<std::filesystem::path> HostPathFolders(std::string_view pathList);

// The first executable regular file of that name in the list's folders;
// nothing for a name with a slash in it.
std::optional<std::filesystem::path> FindOnHostPath(std::string_view name, std::string_view pathList);
std::optional<std::filesystem::path> FindOnHostPath(std::string_view name);

// An XDG base folder (XDG_CONFIG_HOME, XDG_CACHE_HOME): the variable's
// value when it is absolute (the XDG rules ignore a relative one), else
// underHome (".config", ".cache") in $HOME, else in the temporary folder.
std::filesystem::path XdgBaseFolder(const char* variable, std::string_view underHome);

// Where temporary folders are made: $TMPDIR when it is an absolute path,
// else /tmp.
std::filesystem::path HostTempRoot();

}  // namespace quarnex
