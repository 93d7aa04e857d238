#include "mkindex/index_publish.hpp"

#include "common/text.hpp"
#include "mkindex/index_ownership.hpp"
#include "mkindex/stop_cleanup.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace quarnex {

namespace fs = std::filesystem;

fs::path IndexFolderOf(const fs::path& discRoot) {
  std::error_code ec;
  for (auto it = fs::directory_iterator(discRoot, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (UpperCase(it->path().filename().string()) == kIndexFolderName) return it->path();
  }
  return discRoot / kIndexFolderName;
}

namespace {

// A run killed while writing leaves its ".00INDEX.new-PID" (and, between the
// two renames of the fallback, ".00INDEX.old-PID", then the only copy of the
// older index). Those of runs no longer going are cleared away here.
void RemoveLeftovers(const fs::path& discRoot) {
  std::error_code ec;
  std::vector<std::pair<fs::path, bool>> stale;  // folder, holds the older index
  for (auto it = fs::directory_iterator(discRoot, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    bool old = false;
    std::string pid;
    if (name.rfind(".00INDEX.new-", 0) == 0) {
      pid = name.substr(13);
    } else if (name.rfind(".00INDEX.old-", 0) == 0) {
      pid = name.substr(13);
      old = true;
    } else {
      continue;
    }
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const long n = std::stol(pid);
    if (n == ::getpid() || ::kill(static_cast<pid_t>(n), 0) == 0 || errno != ESRCH) continue;
    stale.emplace_back(it->path(), old);
  }
  for (const auto& [folder, old] : stale) {
    if (old && !fs::exists(fs::symlink_status(IndexFolderOf(discRoot), ec)) &&
        ::rename(folder.c_str(), (discRoot / kIndexFolderName).c_str()) == 0)
      continue;
    RemoveOwnIndexFolder(folder);
  }
}

}  // namespace

Status PublishIndex(const BuiltIndex& built, const fs::path& discRoot) {
  std::error_code ec;
  fs::create_directories(discRoot, ec);
  if (ec) return Status::Failed("cannot create " + discRoot.string() + ": " + ec.message());
  RemoveLeftovers(discRoot);
  if (Status s = CheckIndexPlace(discRoot); !s.Ok()) return s;
  const fs::path target = IndexFolderOf(discRoot);
  const std::string suffix = std::to_string(::getpid());
  const fs::path fresh = discRoot / (".00INDEX.new-" + suffix);
  fs::remove_all(fresh, ec);
  // The list goes in last, beside the files it names (no copy of their bytes).
  BuiltIndex list;
  list.Files[kIndexListName] = IndexListText(built.Files);
  // A stop signal while the files are written takes them away again.
  const StopCleanup stop;
  std::vector<int> slots = {AddStopPath(fresh.string(), true)};
  for (const auto& [name, bytes] : built.Files) slots.push_back(AddStopPath((fresh / name).string(), false));
  slots.push_back(AddStopPath((fresh / kIndexListName).string(), false));
  struct Release {
    std::vector<int>& slots;
    ~Release() {
      for (const int slot : slots) DropStopPath(slot);
    }
  } release{slots};
  Status written = WriteIndexFiles(built, fresh);
  if (written.Ok()) written = WriteIndexFiles(list, fresh);
  if (Status s = written; !s.Ok()) {
    fs::remove_all(fresh, ec);
    return s;
  }
  // Once more, right before the swap: the run may have taken hours.
  if (Status s = CheckIndexPlace(discRoot); !s.Ok()) {
    fs::remove_all(fresh, ec);
    return s;
  }
  if (!fs::exists(fs::symlink_status(target, ec))) {
    // Never over something that appeared there meanwhile.
    int moved = ::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS) && !fs::exists(fs::symlink_status(target, ec)))
      moved = ::rename(fresh.c_str(), target.c_str());
    if (moved != 0) {
      const std::string e = std::strerror(errno);
      fs::remove_all(fresh, ec);
      return Status::Failed("cannot rename " + fresh.string() + " to " + target.string() + ": " + e);
    }
    return Status::Done();
  }
  // Swap the two folders in one step, then remove the old one.
  if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    if (errno == EINVAL || errno == ENOSYS) {
      // No exchange on this file system: two renames, the old folder kept until the new one is in.
      const fs::path old = discRoot / (".00INDEX.old-" + suffix);
      fs::remove_all(old, ec);
      if (::rename(target.c_str(), old.c_str()) == 0) {
        if (::rename(fresh.c_str(), target.c_str()) == 0) {
          RemoveOwnIndexFolder(old);
          return Status::Done();
        }
        ::rename(old.c_str(), target.c_str());
      }
    }
    const std::string e = std::strerror(errno);
    fs::remove_all(fresh, ec);
    return Status::Failed("cannot replace " + target.string() + ": " + e);
  }
  RemoveOwnIndexFolder(fresh);  // now the older index
  return Status::Done();
}

}  // namespace quarnex
