/*
 * Opening records the call, path and bytes even when set to fail.
 */
#include "viewer_fakes.hpp"

#include "support/temp_dir.hpp"

namespace quarnex::test {

bool FakeAudio::Open(const std::filesystem::path& hostPath) {
  calls.push_back("open");
  opened = hostPath;
  openedBytes = ReadHostFile(hostPath);
  return !openFails;
}

}  // namespace quarnex::test
