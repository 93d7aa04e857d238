#pragma once
// The archive dialogs: "Archive Contents" (RWZIPVIEW) lists an archive's
// RefRecord tree and acts on a chosen member; "Archive Information"
// (ARCINFO) shows a catalog file and the count and size of its members;
// "UnZipping File" (ZIPINFO) shows while a member is extracted.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "actions/archive_listing.hpp"
#include "catalog/catalog_store.hpp"
#include "common/ui_seam.hpp"

namespace quarnex {

class FileActions;

inline constexpr ResourceId kArchiveContentsResource = ResourceId::RwZipView;
inline constexpr std::string_view kArchiveContentsCaption = "Archive Contents: ";
inline constexpr int kArchiveList = 230;
inline constexpr int kArchiveExit = 232;
inline constexpr int kArchiveAct = 233;
inline constexpr std::string_view kArchiveActStart = "<None>";
inline constexpr std::size_t kArchiveActCaptionLength = 10;

inline constexpr std::string_view kNothingSelected = "Nothing is selected!";
inline constexpr std::string_view kNothingSelectedCaption = "Error";
inline constexpr std::string_view kInvalidFileName = "Please only select valid filenames!";
inline constexpr std::string_view kProblemCaption = "Problem";
inline constexpr std::string_view kBinaryMember = "This file is most likely binary and not displayable.";

// Members whose names contain one of these are not acted on; the fifth and
// sixth have no dot, so they match anywhere in a name.
inline constexpr std::array<std::string_view, 7> UndisplayableMemberExtensions = {".EXE", ".COM", ".ZIP", ".ARC",
                                                                                 "ARJ",  "LZW",  ".OVR"};
bool IsUndisplayableMember(std::string_view name);

// What button 233 reads for a list line: the first 10 characters of its
// action name (members of an archive: no SDN archives).
std::string ArchiveActCaption(std::string_view lineText);

class ArchiveContentsPresenter : public WindowPresenter {
 public:
  ArchiveContentsPresenter(FileActions& actions, CatalogStore& store, UiSeam& ui, std::int32_t rootRef,
                           std::span<const std::int32_t> hits);

  void OnOpen(WindowView& view) override;
  void OnCommand(WindowView& view, int id) override;
  void OnControl(WindowView& view, int control, ControlEvent event) override;
  void OnClosed(int result) override;

  const ArchiveListing& Listing() const { return listing_; }
  std::int32_t RootRef() const { return rootRef_; }
  WindowId Window() const { return window_; }
  bool IsOpen() const { return view_ != nullptr; }
  // An action on a member is running: the presenter stays until it ends.
  bool Busy() const { return busy_ > 0; }

 private:
  void Act(WindowView& view);

  FileActions& actions_;
  CatalogStore& store_;
  UiSeam& ui_;
  std::int32_t rootRef_;
  std::vector<std::int32_t> hits_;
  ArchiveListing listing_;
  WindowView* view_ = nullptr;
  WindowId window_ = kNoWindow;
  bool closed_ = false;
  int busy_ = 0;
};

inline constexpr ResourceId kArchiveInfoResource = ResourceId::ArcInfo;
inline constexpr int kInfoShortDesc = 281;
inline constexpr int kInfoPath = 282;
inline constexpr int kInfoMembers = 283;
inline constexpr int kInfoName = 284;
inline constexpr int kInfoSize = 285;
inline constexpr int kInfoDate = 286;
inline constexpr int kInfoDone = 287;

// The member count and total size of an archive's direct members (a loop in
// the chain ends the count where it closes).
struct MemberTotals {
  std::int64_t count = 0;
  std::int64_t total = 0;
};
MemberTotals CountDirectMembers(CatalogStore& store, std::uint16_t recNo, const FileRecord& rec);
// "n/a" for no members, else "count/total".
std::string MembersText(const MemberTotals& totals);

class ArchiveInfoPresenter : public WindowPresenter {
 public:
  ArchiveInfoPresenter(CatalogStore& store, std::uint16_t recNo) : store_(store), recNo_(recNo) {}

  void OnOpen(WindowView& view) override;
  void OnCommand(WindowView& view, int id) override;
  void OnClosed(int result) override;
  bool IsOpen() const { return open_; }
  std::uint16_t RecNo() const { return recNo_; }

 private:
  CatalogStore& store_;
  std::uint16_t recNo_;
  bool open_ = false;
  bool closed_ = false;
};

inline constexpr ResourceId kZipInfoResource = ResourceId::ZipInfo;
inline constexpr int kZipInfoText = 236;

// Shows "UnZipping File" and nothing more; its text line stays empty.
class ZipInfoPresenter : public WindowPresenter {
 public:
  void OnCommand(WindowView&, int) override {}  // closed by the extraction, not the person
};

// The member names of one UNZIP run, at most 15 of 12 characters.
class ExtractionList {
 public:
  static constexpr std::size_t kCapacity = 15;
  bool Append(std::string name);
  const std::vector<std::string>& Names() const { return names_; }
  bool Empty() const { return names_.empty(); }
  void Clear() { names_.clear(); }

 private:
  std::vector<std::string> names_;
};

}  // namespace quarnex
