// Opening and closing the catalog.
#include <algorithm>

#include "catalog/catalog_store.hpp"
#include "common/index_files.hpp"
#include "common/text.hpp"
#include "platform/drive_map.hpp"

namespace quarnex {
namespace {

constexpr const char* kGroupFileMissing =
    "Group file (0CDDIR.GRP) missing. Wrong CD-ROM letter is set or a required archive (i.e. QUARNCD1.ZIP, "
    "RAV1.ARO, VI1.REZ, etc) is missing.";

DosFile OpenRequired(const DosMachine& machine, const std::string& path) {
  auto file = DosFile::Open(machine.Dos, path, DosFile::Mode::Read);
  if (!file) machine.RaiseFatalIo(file.Code(), path);
  return std::move(*file);
}

}  // namespace

CatalogStore::CatalogStore(UiSeam& ui, DosMachine& machine, int requestedCacheSlots)
    : ui_(ui),
      machine_(machine),
      fileCache_(kFileRecordSize, requestedCacheSlots),
      refCache_(kRefRecordSize, requestedCacheSlots) {
  paths_.BuildFor('C');
}

bool CatalogStore::IsDiscPresent() const {
  const std::string letter(1, paths_.BuiltFor);
  return FileExists(machine_.Dos, paths_.HyperIndex) || FileExists(machine_.Dos, letter + ":\\viewers\\dosview\\vpic46.exe") ||
         FileExists(machine_.Dos, letter + ":\\slide\\ppds0004\\7.pic");
}

std::vector<std::string> CatalogStore::LocalCopiesInUse() const {
  std::vector<std::string> inUse;
  if (!open_) return inUse;
  for (const std::string& path : LocalCopyPaths(paths_)) {
    if (path == paths_.HyperCache && !HasHyperCache()) continue;
    if (path == paths_.Descriptions && !features_.Descriptions) continue;
    inUse.push_back(path);
  }
  return inUse;
}

void CatalogStore::OpenCatalog(char driveLetter) {
  // Every switch starts on and then follows the group file. An open catalog
  // keeps the switches it was opened with: turning them all on again for a
  // second browse window would offer commands the disc does not support.
  const CatalogFeatures openedWith = features_;
  // The index files are looked for and opened within a moment: their
  // folders are listed once for all of them.
  const DosSystem::LookupBatch lookups(machine_.Dos);
  features_ = CatalogFeatures{true, true, true, true, true};
  std::int32_t featureValue = 0;
  const std::string currentDir = machine_.Dos.CurrentDirectory();

  if (driveLetter != paths_.BuiltFor) {
    // Another letter may hold another disc: its records must be read anew.
    ForgetDisc();
    paths_.BuildFor(driveLetter);
  }
  if (open_) {
    features_ = openedWith;
    return;
  }
  if (!IsDiscPresent()) return;

  if (lookForLocalCopies_) ApplyLocalCopies(machine_.Dos, paths_, currentDir);

  for (const std::string* required : {&paths_.HyperIndex, &paths_.FileTable, &paths_.SortIndex, &paths_.DirectoryTable}) {
    if (!FileExists(machine_.Dos, *required)) return;
  }
  if (!FileExists(machine_.Dos, paths_.GroupFile)) {
    ShowMessage(ui_, kGroupFileMissing, "File Error");
    ui_.EndProgram(0);
  }

  const ProgressId standBy = ui_.OpenProgress(ResourceId::RwStandLoad, "StandBy", "Standby, Opening CD-ROM files...", kMainWindow);
  hyperMap_.reset();
  hyperMapTried_ = false;
  hyperIndex_ = OpenRequired(machine_, paths_.HyperIndex);
  fileTable_ = OpenRequired(machine_, paths_.FileTable);
  fileRunFirst_ = -1;
  sortIndex_ = OpenRequired(machine_, paths_.SortIndex);
  std::array<std::uint8_t, kHyperIndexHeaderSize> headerBytes{};
  ReadAt(*hyperIndex_, 0, headerBytes);
  header_ = DecodeHyperIndexHeader(headerBytes);
  LoadDirectoryTable();
  ui_.CloseProgress(standBy);

  GroupFileContents group = ReadGroupFile(machine_, paths_.GroupFile);
  categories_ = std::move(group.Tree);
  featureValue = group.FeatureValue;
  features_.VirusInfo = (featureValue & kFeatureVirusInfo) != 0;
  features_.HyperSearch = (featureValue & kFeatureHyperSearch) != 0;
  features_.Zipview = (featureValue & kFeatureZipview) != 0;
  features_.Read = (featureValue & kFeatureRead) != 0;

  hyperCache_.clear();
  if (features_.HyperSearch && FileExists(machine_.Dos, paths_.HyperCache)) {
    const DosFile cache = OpenRequired(machine_, paths_.HyperCache);
    std::vector<std::uint8_t> bytes(kHyperCacheSize);
    ReadAt(cache, 0, bytes);
    hyperCache_ = std::move(bytes);
  }

  descriptions_.reset();
  if (features_.Descriptions) {
    descriptions_ = DosFile::Open(machine_.Dos, paths_.Descriptions, DosFile::Mode::Read).TakeValue();
    if (!descriptions_) features_.Descriptions = false;
  }
  open_ = true;
}

void CatalogStore::LoadDirectoryTable() {
  const DosFile table = OpenRequired(machine_, paths_.DirectoryTable);
  const std::int64_t size = table.Size();
  // Record 0 must be there; then records follow while the file has bytes
  // left. A record cut short by the end of the file is a read error. The
  // table holds 256 directories; records behind them are not loaded. The
  // records are read in one piece.
  const std::uint64_t stored =
      size <= 0 ? 1 : (static_cast<std::uint64_t>(size) + kDirRecordSize - 1) / kDirRecordSize;
  const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(stored, kMaxDirectories));
  std::vector<std::uint8_t> bytes(count * kDirRecordSize);
  ReadAt(table, 0, bytes);
  std::vector<DirRecord> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    records.push_back(DecodeDirRecord(std::span<const std::uint8_t>(bytes).subspan(i * kDirRecordSize).first<kDirRecordSize>()));
  }
  directories_ = std::move(records);
}

void CatalogStore::ForgetDisc() {
  CloseCatalog();
  // The counters run on for the whole program.
  fileCache_.Invalidate();
  refCache_.Invalidate();
  ++discGeneration_;
}

void CatalogStore::CloseCatalog() {
  if (!open_) return;
  hyperMap_.reset();
  hyperMapTried_ = false;
  hyperIndex_.reset();
  hyperCache_.clear();
  fileTable_.reset();
  fileRunFirst_ = -1;
  sortIndex_.reset();
  descriptions_.reset();
  open_ = false;
}

}  // namespace quarnex
