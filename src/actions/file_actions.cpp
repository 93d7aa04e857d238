#include "actions/file_actions.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <unordered_set>

#include "actions/action_table.hpp"
#include "actions/archive_dialogs.hpp"
#include "actions/catalog_file_path.hpp"
#include "common/text.hpp"
#include "platform/drive_map.hpp"
#include "platform/host_copy.hpp"
#include "platform/host_resources.hpp"

namespace quarnex {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWorkFolderName = "0ZIPTEMP";
constexpr std::string_view kGlPlayer = "GRASPRT.EXE";
constexpr std::string_view kUnableToUncompress = "Unable to uncompress or read file";
constexpr std::string_view kSorryZipOnly = "Sorry, can only perform action on .ZIP files!";
constexpr std::string_view kNoArchiveDescription = "Cannot read an archive description!";
constexpr std::string_view kUnzipping = "Unzipping archive.";
// The lines of the "Please Wait" window below its text.
constexpr int kUnzipMemberField = 1;
constexpr int kUnzipBytesField = 2;
// Deeper nesting than this is taken for a damaged tree.
constexpr std::size_t kMaxNesting = 14;

const std::string_view kDisabledMod =
    "The MOD player is disabled. You may enable an external player using the Options:Sound Players pull down menu.";
const std::string_view kDisabledFli =
    "The FLI viewer is disabled. You may enable an external viewer using the Options:Viewers pull down menu.";
const std::string_view kDisabledRol =
    "The ROL player is disabled. You may enable an external player using the Options:Sound Players pull down menu.";
const std::string_view kDisabledCmf =
    "The CMF player is disabled. You may enable an external player using the Options:Sound Players pull down menu.";
const std::string_view kDisabledEps =
    "The EPS/PS viewer is disabled. You may enable an external viewer using the Options:Viewers pull down menu.";
const std::string_view kDisabledDl =
    "The DL viewer is disabled. You may enable an external viewer using the Options:Viewers pull down menu.";

bool IsRealFolder(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes every entry of the folder named `name` in any case (files and
// links only, never what a link points at).
void RemoveStale(const fs::path& folder, std::string_view name) {
  const std::string upper = UpperCase(name);
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (UpperCase(it->path().filename().string()) != upper) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(it->path().c_str());
  }
}

}  // namespace

const std::vector<HandlerEntry>& HandlerTable() {
  static const std::vector<HandlerEntry> table = {
      {ActionKind::ViewGif, &Settings::GifViewer, {}},
      {ActionKind::PlayVoc, &Settings::VocPlayer, {}},
      {ActionKind::PlayFli, &Settings::FliViewer, kDisabledFli},
      {ActionKind::PlayMod, &Settings::ModPlayer, kDisabledMod},
      {ActionKind::PlayRol, &Settings::RolPlayer, kDisabledRol},
      {ActionKind::PlayCmf, &Settings::CmfPlayer, kDisabledCmf},
      {ActionKind::ViewEps, &Settings::EpsViewer, kDisabledEps},
      {ActionKind::PlayWav, &Settings::WavPlayer, {}},
      {ActionKind::ViewBmp, &Settings::BmpViewer, {}},
      {ActionKind::PlayDL, &Settings::DlViewer, kDisabledDl},
      {ActionKind::PlayGL, nullptr, {}},
  };
  return table;
}

const HandlerEntry* HandlerOf(ActionKind code) {
  for (const HandlerEntry& e : HandlerTable()) {
    if (e.code == code) return &e;
  }
  return nullptr;
}

// What one member action extracted, so that all of it goes afterwards.
struct FileActions::Extraction {
  std::vector<RefRecord> chain;   // the archives from the disc's down to the member's
  FileRecord disc;                // the disc file the top archive is
  fs::path work;                  // host path of 0ZIPTEMP
  ExtractionList list;
  std::vector<fs::path> written;  // every file UNZIP wrote, in order
  bool cancelled = false;         // the person stopped it (or the program is ending)
};

FileActions::FileActions(ActionServices services) : s_(std::move(services)) {
  if (!s_.freeSpace) s_.freeSpace = HostFolderFreeSpace;
}

FileActions::~FileActions() = default;

void FileActions::Say(std::string_view text, std::string_view caption, MessageIcon icon, WindowId owner) {
  ShowMessage(s_.ui, std::string(text), std::string(caption), icon, MessageButtons::Ok, owner);
}

std::string FileActions::FullPath(const FileRecord& rec) const {
  return CatalogFilePath(s_.store, s_.store.DiscLetter(), rec);
}

std::string FileActions::WorkFolder() const { return s_.settings.CopyPath.Text() + std::string(kWorkFolderName); }

bool FileActions::CopyPathExists() const {
  std::string path = s_.settings.CopyPath.Text();
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
  if (path.empty()) return false;
  const auto host = s_.dos.ResolveExisting(path);
  std::error_code ec;
  return host && fs::is_directory(*host, ec);
}

void FileActions::PerformBrowseAction(const BrowseOrigin& origin, std::uint16_t recNo, const FileRecord& rec) {
  const ActionKind code = ActionCode(rec.Name, true);
  if (code == ActionKind::None) {
    Say(kNoActionMessage, kNoActionCaption, MessageIcon::None, origin.window);
    return;
  }
  const CatalogFeatures& features = s_.store.Features();
  if (code == ActionKind::ZipView) {
    if (!features.Zipview) {
      Say(kNoZipviewMessage, kZipviewErrorCaption, MessageIcon::None, origin.window);
      return;
    }
    // The file's RefRecord must name this file as a root archive.
    bool paired = rec.RefNo >= 1;
    if (paired) {
      RefRecord top;
      s_.store.ReadRefRecord(rec.RefNo, top);
      paired = top.FileNo == recNo && top.ParentRef == 0;
    }
    if (!paired) {
      Say(kNoZipviewForFile, kZipviewErrorCaption, MessageIcon::None, origin.window);
      return;
    }
    ShowArchiveContents(rec.RefNo, origin.hits);
    return;
  }
  if (code == ActionKind::Read) {
    if (!features.Read) {
      Say(kNoReadMessage, kReadErrorCaption, MessageIcon::None, origin.window);
      return;
    }
    ReadCatalogFile(rec);
    return;
  }
  DispatchActionCode(code, FullPath(rec), false);
}

void FileActions::DispatchActionCode(ActionKind code, std::string_view fullPath, bool wait) {
  const HandlerEntry* entry = HandlerOf(code);
  if (entry == nullptr) return;
  if (entry->code == ActionKind::PlayGL) {
    s_.programs.PlayGlFile(fullPath, wait);
    return;
  }
  const ViewerEntry& viewer = s_.settings.*(entry->entry);
  if (viewer.IsExternal()) {
    s_.programs.RunExternal(viewer.Command.Text(), fullPath, wait);
    return;
  }
  if (!entry->disabledText.empty()) {
    Say(entry->disabledText, kDisabledCaption, MessageIcon::Exclamation, kMainWindow);
    return;
  }
  switch (entry->code) {
    case ActionKind::ViewGif: s_.viewers.ViewGif(fullPath); return;
    case ActionKind::PlayVoc: s_.viewers.PlayVoc(fullPath); return;
    case ActionKind::PlayWav: s_.viewers.PlayWav(fullPath); return;
    case ActionKind::ViewBmp: s_.viewers.ViewBmp(fullPath); return;
    default: return;
  }
}

void FileActions::ReadCatalogFile(const FileRecord& rec) {
  if (!CopyPathExists()) {
    Say(kCopyPathInvalid, kCopyPathCaption, MessageIcon::Exclamation);
    return;
  }
  const std::string path = FullPath(rec);
  if (!IsReadableDiscFile(path)) {
    Say(kCannotOpenArchive, kReadErrorCaption);
    return;
  }
  s_.viewers.OpenTextReader(path);
}

bool FileActions::IsReadableDiscFile(const std::string& path) const {
  if (const auto onImage = s_.dos.ResolveOnImage(path)) return onImage->node != nullptr && !onImage->node->isDirectory;
  const auto host = s_.dos.ResolveExisting(path);
  std::error_code ec;
  return host && fs::is_regular_file(*host, ec) && ::access(host->c_str(), R_OK) == 0;
}

void FileActions::Prune() {
  std::erase_if(contents_, [](const auto& p) { return !p->IsOpen() && !p->Busy(); });
  std::erase_if(infos_, [](const auto& p) { return !p->IsOpen(); });
}

ArchiveContentsPresenter* FileActions::ShowArchiveContents(std::int32_t rootRef, std::span<const std::int32_t> hits) {
  Prune();
  auto presenter = std::make_unique<ArchiveContentsPresenter>(*this, s_.store, s_.ui, rootRef, hits);
  ArchiveContentsPresenter* raw = presenter.get();
  contents_.push_back(std::move(presenter));
  s_.ui.OpenWindow(WindowRequest{kArchiveContentsResource, kMainWindow, {}}, *raw);
  return raw->IsOpen() ? raw : nullptr;
}

ArchiveInfoPresenter* FileActions::ShowArchiveInfo(WindowId owner, std::uint16_t recNo) {
  Prune();
  auto presenter = std::make_unique<ArchiveInfoPresenter>(s_.store, recNo);
  ArchiveInfoPresenter* raw = presenter.get();
  infos_.push_back(std::move(presenter));
  s_.ui.OpenWindow(WindowRequest{kArchiveInfoResource, owner, {}}, *raw);
  return raw->IsOpen() ? raw : nullptr;
}

std::vector<ArchiveContentsPresenter*> FileActions::OpenContents() const {
  std::vector<ArchiveContentsPresenter*> out;
  for (const auto& p : contents_) {
    if (p->IsOpen()) out.push_back(p.get());
  }
  return out;
}

std::vector<ArchiveInfoPresenter*> FileActions::OpenInfos() const {
  std::vector<ArchiveInfoPresenter*> out;
  for (const auto& p : infos_) {
    if (p->IsOpen()) out.push_back(p.get());
  }
  return out;
}

void FileActions::ActOnMember(WindowId dialog, std::int32_t memberRef) {
  if (!CopyPathExists()) {
    Say(kCopyPathInvalid, kCopyPathCaption, MessageIcon::Exclamation);
    return;
  }
  RefRecord member;
  s_.store.ReadRefRecord(memberRef, member);
  if (member.ParentRef == 0) {
    Say(kNoArchiveDescription, kReadErrorCaption);
    return;
  }
  FileRecord archive;
  bool archiveFound = member.FileNo >= 0 && member.FileNo < s_.store.FileRecordCount();
  if (archiveFound) {
    s_.store.ReadFileRecord(member.FileNo, archive);
    archiveFound = IsReadableDiscFile(FullPath(archive));
  }
  if (!archiveFound) {
    Say(kCannotOpenArchive, kReadErrorCaption);
    return;
  }
  // ZIP and the era's archives are unpacked; an SDN tree is listed only.
  if (archive.Name.find(".ZIP") == std::string::npos && !IsEraArchiveName(archive.Name)) {
    Say(kSorryZipOnly, kReadErrorCaption);
    return;
  }
  // A name from the disc becomes a file name in the work folder only when
  // it is a plain DOS file name.
  if (!IsPlainDosFileName(member.Name)) {
    Say(kInvalidFileName, kProblemCaption, MessageIcon::None, dialog);
    return;
  }
  if (extracting_) {
    Say(kExtractionBusy, kProblemCaption, MessageIcon::None, dialog);
    return;
  }
  if (!CopyPathExists()) {
    Say(kCopyPathInvalid, kCopyPathCaption, MessageIcon::Exclamation);
    return;
  }

  extracting_ = true;
  Extraction run;
  bool extracted = false;
  // Everything the extraction reads of the catalog is read before the work
  // folder is made: a read error there ends the program, and would leave
  // the folder behind.
  if (!ReadArchiveChain(run, member.ParentRef)) {
    // A damaged chain: nothing to extract.
  } else if (const auto work = s_.dos.ResolveForCreate(WorkFolder())) {
    run.work = *work;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(run.work, ec))) fs::create_directory(run.work, ec);
    // A link named 0ZIPTEMP would carry the files somewhere else.
    if (IsRealFolder(run.work)) {
      ZipInfoPresenter info;
      const WindowId infoWindow = s_.ui.OpenWindow(WindowRequest{kZipInfoResource, dialog, {}}, info);
      extracted = ExtractMember(run, member.Name);
      if (infoWindow != kNoWindow) s_.ui.CloseWindow(infoWindow);
    }
  }

  const std::string tmp = WorkFolder() + "\\" + member.Name;
  std::error_code ec;
  const fs::path tmpHost = run.work / UpperCase(member.Name);
  if (run.cancelled) {
    // Stopped on purpose: nothing to act on, and nothing went wrong.
  } else if (!extracted || run.work.empty() || !fs::is_regular_file(fs::symlink_status(tmpHost, ec))) {
    Say(kUnableToUncompress, kReadErrorCaption);
  } else {
    // The code comes from the member's own name, not from the work path.
    const ActionKind code = ActionCode(member.Name, false);
    if (code == ActionKind::None) {
      Say(kNoActionMessage, kNoActionCaption);
    } else if (code == ActionKind::Read) {
      s_.viewers.OpenTextReader(tmp);
    } else {
      DispatchActionCode(code, tmp, true);
    }
  }

  // Everything this action put into the work folder goes, GRASPRT.EXE too;
  // the folder itself goes when nothing else is left in it.
  for (const fs::path& file : run.written) ::unlink(file.c_str());
  if (!run.work.empty()) ::rmdir(run.work.c_str());
  extracting_ = false;
}

bool FileActions::ReadArchiveChain(Extraction& run, std::int32_t archiveRef) {
  // The archives from the one on the disc down to the one holding the
  // member, walked up along ParentRef; a loop or a damaged chain ends the walk.
  std::vector<RefRecord>& chain = run.chain;
  std::unordered_set<std::int32_t> seen;
  std::int32_t ref = archiveRef;
  for (;;) {
    if (ref < 1 || !seen.insert(ref).second || chain.size() > kMaxNesting) return false;
    RefRecord r;
    s_.store.ReadRefRecord(ref, r);
    chain.push_back(r);
    if (r.ParentRef == 0) break;
    if (!IsPlainDosFileName(r.Name)) return false;
    ref = r.ParentRef;
  }
  std::reverse(chain.begin(), chain.end());

  const RefRecord& top = chain.front();
  if (top.FileNo < 0 || top.FileNo >= s_.store.FileRecordCount()) return false;
  s_.store.ReadFileRecord(top.FileNo, run.disc);
  return true;
}

bool FileActions::ExtractMember(Extraction& run, const std::string& name) {
  const std::vector<RefRecord>& chain = run.chain;
  const FileRecord& disc = run.disc;
  // UNZIP reads a host file: an archive on a disc image is copied out for
  // the extraction and the copy goes with it. A large one shows the wait
  // window with its bytes, and Cancel stops the copy.
  const std::string discPath = FullPath(disc);
  std::optional<ProgressId> copying;
  HostCopy::Progress shown;
  if (s_.dos.ResolveOnImage(discPath)) {
    copying = s_.ui.OpenCancellableProgress(
        {ResourceId::PleaseWait, kPleaseWaitCaption, std::string(kUnzipping), kMainWindow, true});
    shown = [&](std::uint64_t done, std::uint64_t size) {
      s_.ui.SetProgressText(*copying, kUnzipMemberField, UpperCase(disc.Name));
      s_.ui.SetProgressText(*copying, kUnzipBytesField, std::to_string(done) + " of " + std::to_string(size) + " bytes");
      return !s_.ui.ProgressCancelled(*copying);
    };
  }
  const auto discCopy = HostCopy::Make(s_.dos, discPath, shown);
  if (copying) s_.ui.CloseProgress(*copying);
  if (!discCopy) {
    run.cancelled = discCopy.Error().message == kHostCopyStopped;
    return false;
  }
  const fs::path& discHost = discCopy->Path();

  // What the disc archive gives: the first nested archive, or the member.
  const std::string& first = chain.size() > 1 ? chain[1].Name : name;
  if ((first + " ").find(".GL ") != std::string::npos) {
    // The GL player beside the file, in a run of its own: an archive
    // without it still gives the file, and the player's absence is told
    // when it is started.
    run.list.Append(std::string(kGlPlayer));
    UnzipWithProgram(run, discHost);
    if (run.cancelled) return false;
  }
  run.list.Append(first);
  if (!UnzipWithProgram(run, discHost)) return false;

  for (std::size_t level = 1; level < chain.size(); ++level) {
    const fs::path inner = run.work / UpperCase(chain[level].Name);
    run.list.Append(level + 1 < chain.size() ? chain[level + 1].Name : name);
    const bool ok = UnzipWithProgram(run, inner);
    ::unlink(inner.c_str());
    if (!ok) return false;
  }
  return true;
}

bool FileActions::UnzipWithProgram(Extraction& run, const fs::path& archive) {
  // A file left by an earlier run must not pass for this one's result.
  for (const std::string& n : run.list.Names()) {
    if (IsPlainDosFileName(n)) RemoveStale(run.work, n);
  }
  UnzipRequest request;
  request.archive = archive;
  request.names = run.list.Names();
  request.destination = run.work;
  request.freeSpace = s_.freeSpace;
  // The "Please Wait" window of the main frame, with the member and its
  // bytes once the extraction takes long enough to show it, and a Cancel.
  const bool inThisThread = !s_.unzip.KeepsWindowsWorking();
  const ProgressId wait = s_.ui.OpenCancellableProgress(
      {ResourceId::PleaseWait, kPleaseWaitCaption, std::string(kUnzipping), kMainWindow, inThisThread});
  request.progress = [this, wait, &request](const UnzipProgress& p) {
    if (p.member < request.names.size()) {
      s_.ui.SetProgressText(wait, kUnzipMemberField, UpperCase(request.names[p.member]));
    }
    std::string bytes = std::to_string(p.done);
    if (p.size > 0) bytes += " of " + std::to_string(p.size);
    s_.ui.SetProgressText(wait, kUnzipBytesField, bytes + " bytes");
    return !s_.ui.ProgressCancelled(wait);
  };
  const UnzipResult result = s_.unzip.Run(request);
  s_.ui.CloseProgress(wait);
  run.list.Clear();
  run.written.insert(run.written.end(), result.written.begin(), result.written.end());
  if (result.outcome == UnzipOutcome::Cancelled) run.cancelled = true;
  return result.outcome == UnzipOutcome::Extracted;
}

}  // namespace quarnex
