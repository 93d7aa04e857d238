#pragma once
// What happens when the person acts on a file: the browse window's Action
// command, the dispatch of an action code to a viewer, a player, an external
// program or a "disabled" message, the text reader for a file of the disc,
// the archive contents and information dialogs, and acting on an archive
// member, which is extracted into 0ZIPTEMP below the copy path first.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "actions/action_ports.hpp"
#include "catalog/catalog_store.hpp"
#include "common/ui_seam.hpp"
#include "settings/settings.hpp"

namespace quarnex {

class DosSystem;
class ArchiveContentsPresenter;
class ArchiveInfoPresenter;

// Messages of the dispatch.
inline constexpr std::string_view kNoActionMessage = "I don't know what to do!";
inline constexpr std::string_view kNoActionCaption = "I'm confused!";
inline constexpr std::string_view kNoZipviewMessage = "This CD-ROM does not support Zipview.";
inline constexpr std::string_view kZipviewErrorCaption = "Zipview Error";
inline constexpr std::string_view kNoZipviewForFile = "Error! A zipview is not present for this file!";
inline constexpr std::string_view kNoReadMessage = "This CD-ROM does not support Read.";
inline constexpr std::string_view kReadErrorCaption = "Read Error";
inline constexpr std::string_view kCopyPathInvalid = "Copy path is invalid.";
inline constexpr std::string_view kCopyPathCaption = "Error.";
inline constexpr std::string_view kCannotOpenArchive = "Cannot open archive file!";
inline constexpr std::string_view kDisabledCaption = "Error";

// The handlers of the action codes, in the order of their codes.
enum class ActionHandler { ViewGif, PlayVoc, PlayFli, PlayMod, PlayRol, PlayCmf, ViewEps, PlayWav, ViewBmp, PlayDL, PlayGL };

struct HandlerEntry {
  std::string_view code;
  ActionHandler handler;
  ViewerEntry Settings::*entry;    // nullptr: PlayGL, always external
  std::string_view disabledText;   // empty: an internal viewer or player serves
};

// "1" ViewGif ... "C" PlayGL; "5" and "!!" belong to the callers.
const std::vector<HandlerEntry>& HandlerTable();
const HandlerEntry* HandlerOf(std::string_view code);

struct ActionServices {
  UiSeam& ui;
  DosSystem& dos;
  Settings& settings;
  CatalogStore& store;
  ActionViewers& viewers;
  ExternalPrograms& programs;
  UnzipRunner& unzip;
  // Free bytes of a host folder's file system; unset: the host's answer.
  std::function<std::int64_t(const std::filesystem::path&)> freeSpace;
};

// The browse window that asks: the owner of its messages and the hit list
// that the archive contents mark.
struct BrowseOrigin {
  WindowId window = kMainWindow;
  std::span<const std::int32_t> hits;
};

class FileActions {
 public:
  explicit FileActions(ActionServices services);
  ~FileActions();
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;

  // The Action command of a browse window for the selected FileRecord.
  void PerformBrowseAction(const BrowseOrigin& origin, std::uint16_t recNo, const FileRecord& rec);
  // The handler of a code for a file on a readable DOS path.
  void DispatchActionCode(std::string_view code, std::string_view fullPath, bool wait);
  // The text reader on the FileRecord's own file.
  void ReadCatalogFile(const FileRecord& rec);

  // RWZIPVIEW for the tree below rootRef, a modeless window of the main frame.
  ArchiveContentsPresenter* ShowArchiveContents(std::int32_t rootRef, std::span<const std::int32_t> hits);
  // ARCINFO for FileRecord recNo, owned by the browse window.
  ArchiveInfoPresenter* ShowArchiveInfo(WindowId owner, std::uint16_t recNo);

  // Extracts the member into 0ZIPTEMP and acts on it; the work folder is
  // cleared afterwards. One extraction runs at a time: a second request
  // meanwhile is refused with kExtractionBusy.
  void ActOnMember(WindowId dialog, std::int32_t memberRef);
  bool ExtractionRunning() const { return extracting_; }

  // The full DOS path of a file on the disc.
  std::string FullPath(const FileRecord& rec) const;
  // CopyPath + "0ZIPTEMP".
  std::string WorkFolder() const;

  // The dialogs still open (several may be).
  std::vector<ArchiveContentsPresenter*> OpenContents() const;
  std::vector<ArchiveInfoPresenter*> OpenInfos() const;

 private:
  struct Extraction;
  void Prune();
  bool CopyPathExists() const;
  // A regular, readable file on a folder drive or a disc image.
  bool IsReadableDiscFile(const std::string& path) const;
  void Say(std::string_view text, std::string_view caption, MessageIcon icon = MessageIcon::None,
           WindowId owner = kMainWindow);
  // Reads the member's archive chain and the disc file into run; false for a damaged chain.
  bool ReadArchiveChain(Extraction& run, std::int32_t archiveRef);
  bool ExtractMember(Extraction& run, const std::string& name);
  bool UnzipWithProgram(Extraction& run, const std::filesystem::path& archive);

  ActionServices s_;
  bool extracting_ = false;
  std::vector<std::unique_ptr<ArchiveContentsPresenter>> contents_;
  std::vector<std::unique_ptr<ArchiveInfoPresenter>> infos_;
};

inline constexpr std::string_view kExtractionBusy =
    "Another file is being unpacked. Please try again when it is done.";

}  // namespace quarnex
