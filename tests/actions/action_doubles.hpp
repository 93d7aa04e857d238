#pragma once
// Recording doubles of the viewers, the external programs and the wait
// window, and a disc fixture with a settings record for the file actions.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actions/file_actions.hpp"
#include "actions/ref_tree_disc.hpp"
#include "support/era_archives.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {

struct Call {
  std::string what;  // "ViewGif", "RunExternal", ...
  std::string path;
  std::string command;  // RunExternal's command
  bool wait = false;
  std::string content;  // the file's bytes when the call came (it is deleted afterwards)
  bool operator==(const Call&) const = default;
};

class RecordingActions : public ActionViewers, public ExternalPrograms {
 public:
  explicit RecordingActions(DosSystem& dos) : dos_(dos) {}
  std::vector<Call> calls;

  void ViewGif(std::string_view p) override { Record("ViewGif", p); }
  void ViewBmp(std::string_view p) override { Record("ViewBmp", p); }
  void PlayWav(std::string_view p) override { Record("PlayWav", p); }
  void PlayVoc(std::string_view p) override { Record("PlayVoc", p); }
  void OpenTextReader(std::string_view p) override { Record("OpenTextReader", p); }
  void RunExternal(std::string_view command, std::string_view p, bool wait) override {
    Record("RunExternal", p, std::string(command), wait);
  }
  void PlayGlFile(std::string_view p, bool wait) override { Record("PlayGlFile", p, {}, wait); }

  // What lay beside the file when it was handed over (GRASPRT.EXE next to a GL file).
  std::vector<std::string> besides;

 private:
  void Record(const char* what, std::string_view p, std::string command = {}, bool wait = false) {
    Call c{what, std::string(p), std::move(command), wait, {}};
    besides.clear();
    if (const auto host = dos_.ResolveExisting(p)) {
      c.content = ReadHostFile(*host);
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(host->parent_path(), ec)) {
        besides.push_back(e.path().filename().string());
      }
    }
    calls.push_back(std::move(c));
  }
  DosSystem& dos_;
};

// An UNZIP that counts its runs and hands each to the real one.
class CountingUnzip : public UnzipRunner {
 public:
  std::vector<UnzipRequest> runs;
  std::function<void()> during;  // what the person does while it runs
  UnzipResult Run(const UnzipRequest& request) override {
    runs.push_back(request);
    if (during) during();
    return UnzipMembers(request);
  }
};

class FileActionsDisc : public RefTreeDisc {
 protected:
  void SetUp() override {
    RefTreeDisc::SetUp();
    settings.DriveIndex = 1;  // D:
    settings.CopyPath.Assign("E:\\COPY\\");
    std::filesystem::create_directory(work.path() / "COPY");
  }

  ActionServices Services() {
    return ActionServices{ui, run.Dos, settings, store, recorder, recorder, unzip, freeSpace};
  }
  FileActions& Actions() {
    if (!actions_) actions_ = std::make_unique<FileActions>(Services());
    return *actions_;
  }
  FileRecord Rec(std::uint16_t n) {
    FileRecord r;
    store.ReadFileRecord(n, r);
    return r;
  }

  Settings settings;
  RecordingActions recorder{run.Dos};
  CountingUnzip unzip;
  std::function<std::int64_t(const std::filesystem::path&)> freeSpace;

 private:
  std::unique_ptr<FileActions> actions_;
};

// A ZIP made by Info-ZIP's zip from files written into a scratch folder;
// its bytes. Members are given as name -> bytes; names keep their case.
inline std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& members) {
  TempDir scratch;
  std::vector<std::string> argv = {"zip", "-q", "-X", "out.zip"};
  for (const auto& [name, bytes] : members) {
    scratch.Write(name, bytes);
    argv.push_back(name);
  }
  if (RunInFolder(argv, scratch.path()) != 0) return {};
  return ReadHostFile(scratch.path() / "out.zip");
}

inline bool HaveZip() { return RunInFolder({"zip", "-v"}, "/") == 0; }

}  // namespace quarnex::test
