#include "browse/browse_list.hpp"

#include <algorithm>
#include <limits>

#include "common/dos_datetime.hpp"
#include "common/text.hpp"
#include "platform/host_resources.hpp"
#include "settings/settings.hpp"

namespace quarnex {
namespace {

constexpr std::int64_t kMemoryReserve = 8192;
constexpr const char* kStandbyCaption = "StandBy";
constexpr const char* kStandbyText = "Standby, Loading Index Data...";

// The name column is this wide; the path column 19, or 15 for longer paths.
constexpr std::size_t kNameField = 13;
constexpr std::size_t kSizeField = 8;
constexpr std::size_t kPathField = 19;
constexpr std::size_t kLongPathCut = 15;

void Cut(std::string& line) {
  if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
}

void Append(std::string& line, std::string_view text) {
  line.append(text);
  Cut(line);
}

// What one read of the descriptions takes while a listing is rebuilt.
constexpr std::size_t kWrapBlockSize = 8192;

std::int16_t ClampToInt16(long value) {
  return static_cast<std::int16_t>(std::clamp<long>(value, std::numeric_limits<std::int16_t>::min(),
                                                    std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

BrowseList::BrowseList(RunContext& run, UiSeam& ui, ListControl& control, WindowId owner)
    : run_(run), store_(run.Catalog), ui_(ui), control_(control), cache_(run.DescLines), owner_(owner) {}

void BrowseList::FreeListing() {
  recNos_.clear();
  marks_.clear();
  hyperHits_.clear();
}

std::size_t BrowseList::FitInMemory(std::size_t n, std::int64_t bytesPerRecord, const char* caption) {
  const std::int64_t room = run_.Memory.freeMemory - kMemoryReserve;
  if (static_cast<std::int64_t>(n) * bytesPerRecord <= room) return n;
  ShowMessage(ui_, kPartialLoadMessage, caption, MessageIcon::None, MessageButtons::Ok, owner_);
  return room <= 0 ? 0 : std::min(n, static_cast<std::size_t>(room / bytesPerRecord));
}

void BrowseList::LoadDirectory(int method, int dir, bool ascending) {
  FreeListing();
  const std::size_t n = FitInMemory(store_.SortListLength(dir, method), 5, "Browse Error");
  const ProgressId standby = ui_.OpenProgress(ResourceId::RwStandGeni, kStandbyCaption, kStandbyText, owner_);
  std::vector<std::uint16_t> stored;
  if (n > 0) store_.ReadSortList(dir, method, stored);
  stored.resize(std::min(n, stored.size()));
  if (!ascending) std::reverse(stored.begin(), stored.end());
  recNos_ = std::move(stored);
  marks_.assign(recNos_.size(), 0);
  RebuildLines();
  SetSelection(0);
  ui_.CloseProgress(standby);
}

void BrowseList::LoadRecordSet(std::span<const std::uint16_t> recNos) {
  FreeListing();
  const std::size_t n = FitInMemory(recNos.size(), 3, "Error");
  const ProgressId standby = ui_.OpenProgress(ResourceId::RwStandSeti, kStandbyCaption, kStandbyText, owner_);
  recNos_.assign(recNos.begin(), recNos.begin() + static_cast<std::ptrdiff_t>(n));
  marks_.assign(recNos_.size(), 0);
  RebuildLines();
  SetSelection(0);
  ui_.CloseProgress(standby);
}

// Reads descriptions through a block of its own while it lives.
class BrowseList::WrapReads {
 public:
  explicit WrapReads(BrowseList& list) : list_(list), outer_(list.wrapBlock_) {
    block_.Capacity = kWrapBlockSize;
    if (outer_ == nullptr) list_.wrapBlock_ = &block_;
  }
  ~WrapReads() { list_.wrapBlock_ = outer_; }
  WrapReads(const WrapReads&) = delete;
  WrapReads& operator=(const WrapReads&) = delete;

 private:
  BrowseList& list_;
  DescriptionBlock* outer_;
  DescriptionBlock block_;
};

int BrowseList::ListChars() const {
  // A font reporting no width would divide by zero; one pixel per character is the sane reading.
  const int average = std::max(1, control_.AverageCharWidth());
  return control_.ClientWidth() / average - 2;
}

bool BrowseList::WrapWidthChanged() const { return !builtChars_ || *builtChars_ != ListChars(); }

void BrowseList::ExpandLines() { ExpandLines(nullptr); }

bool BrowseList::ExpandLines(std::vector<std::string>* lineTexts) {
  const WrapReads reads(*this);
  if (lineTexts != nullptr) lineTexts->clear();
  std::vector<std::string>* built = lineTexts;
  const int chars = ListChars();
  builtChars_ = chars;
  linesLeftOut_ = 0;
  filesLeftOut_ = 0;
  if (recNos_.empty()) return built != nullptr;

  FileRecord rec;
  descIndent_ = ClampToInt16(static_cast<long>(FormatLine(1, rec, true, false).size()) - 3);

  // Files past the 2000th line are read and wrapped all the same, so the
  // cache counters of the status window count every file of the listing.
  struct Listed {
    std::size_t at;
    FileRecord rec;
    std::size_t columns;  // the width of its name and columns
  };
  std::vector<Listed> listed;
  std::size_t widestColumns = 0;
  for (std::size_t j = 0; j < recNos_.size(); ++j) {
    if (j > 0 && recNos_[j - 1] == recNos_[j]) continue;
    store_.ReadFileRecord(recNos_[j], rec);
    if (!IsListable(rec)) continue;
    const std::size_t columns = FileColumns(rec).size();
    widestColumns = std::max(widestColumns, columns);
    listed.push_back({j, rec, columns});
  }

  // Descriptions are wrapped to the width less 3, the first line to the
  // room beside the first file's columns. Lines are cut at 100 characters:
  // only when that wrap would give a line past the cut (a continuation line
  // is "  |" and its text, a file line its columns, a blank and its text) is
  // the width held down so that no line reaches it.
  descWidth_ = ClampToInt16(static_cast<long>(chars) - 3);
  const long room = static_cast<long>(descWidth_) - descIndent_;
  const bool mayPassCut = 3 + static_cast<long>(std::min<std::size_t>(static_cast<std::size_t>(std::max<int>(descWidth_, 0)),
                                                                       DescLines::kMaxLineLength)) >
                              static_cast<long>(kMaxLineLength) ||
                          room <= 0 || static_cast<long>(widestColumns) + 1 + room > static_cast<long>(kMaxLineLength);
  const auto passesCut = [&](const Listed& file) {
    const DescLines& lines = DescriptionLines(recNos_[file.at], descWidth_, descIndent_, file.rec);
    for (std::size_t k = 1; k <= lines.Count(); ++k) {
      const std::size_t length = (k == 1 ? file.columns + 1 : 3) + lines.Line(k).size();
      if (length > kMaxLineLength) return true;
    }
    return false;
  };
  if (mayPassCut && std::any_of(listed.begin(), listed.end(), passesCut)) {
    const long fitting = std::min<long>(static_cast<long>(kMaxLineLength) - 3,
                                        static_cast<long>(kMaxLineLength) - 1 + descIndent_ -
                                            static_cast<long>(widestColumns));
    descWidth_ = ClampToInt16(std::min(static_cast<long>(chars) - 3, fitting));
  }

  std::vector<std::uint16_t> newRecNos;
  std::vector<std::uint8_t> newMarks;
  newRecNos.reserve(std::min(recNos_.size(), kMaxDisplayLines));
  newMarks.reserve(newRecNos.capacity());
  for (const Listed& file : listed) {
    const std::uint16_t recNo = recNos_[file.at];
    const DescLines& lines = DescriptionLines(recNo, descWidth_, descIndent_, file.rec);
    if (newRecNos.size() >= kMaxDisplayLines && lines.Count() > 0) ++filesLeftOut_;
    for (std::size_t k = 1; k <= lines.Count(); ++k) {
      if (newRecNos.size() >= kMaxDisplayLines) {
        linesLeftOut_ += lines.Count() - k + 1;
        break;
      }
      // Each line's text as FormatLine gives it, made while its file's lines
      // are at hand. A file that follows another listing of itself would
      // read as that one's continuation: such a listing is formatted line
      // by line afterwards.
      const bool mark = k == 1 && marks_[file.at] != 0;
      if (built != nullptr && k == 1 && !newRecNos.empty() && newRecNos.back() == recNo) built = nullptr;
      if (built != nullptr) {
        std::string line;
        if (k == 1) {
          line = FileColumns(file.rec);
          Append(line, " ");
          Append(line, lines.Line(1));
        } else {
          line = "  |";
          Append(line, lines.Line(k));
        }
        if (mark && !line.empty()) line[0] = '*';
        built->push_back(std::move(line));
      }
      newRecNos.push_back(recNo);
      newMarks.push_back(mark ? 1 : 0);
    }
  }
  recNos_ = std::move(newRecNos);
  marks_ = std::move(newMarks);
  return built != nullptr;
}

void BrowseList::HoldLines(bool on) {
  holdLines_ = on;
  if (on || !linesPending_) return;
  linesPending_ = false;
  RebuildLines();
  SetSelection(0);
}

void BrowseList::RebuildLines() {
  if (holdLines_) {
    linesPending_ = true;
    return;
  }
  const WrapReads reads(*this);
  std::vector<std::string> built;
  const bool prebuilt = ExpandLines(&built);
  control_.SetRedraw(false);
  control_.Clear();
  FileRecord rec;
  const int count = LineCount();
  for (int i = 1; i <= count; ++i) {
    if (i == count) control_.SetRedraw(true);
    if (prebuilt) {
      // The record is read all the same: the cache counters count every line shown.
      store_.ReadFileRecord(RecNo(i), rec);
      control_.AddLine(built[static_cast<std::size_t>(i - 1)]);
    } else {
      control_.AddLine(FormatLine(i, rec, true, true));
    }
  }
  if (count == 0) control_.SetRedraw(true);
}

int BrowseList::RunStart(int index) const {
  int first = index;
  while (first > 1 && RecNo(first - 1) == RecNo(index)) --first;
  return first;
}

std::string BrowseList::FormatLine(int index, FileRecord& rec, bool readRecord, bool withDescription) {
  if (index < 1 || index > LineCount()) return {};
  const std::uint16_t recNo = RecNo(index);
  if (readRecord) store_.ReadFileRecord(recNo, rec);
  const int first = RunStart(index);

  std::string line;
  if (index > first) {
    const DescLines& lines = DescriptionLines(recNo, descWidth_, descIndent_, rec);
    const auto k = static_cast<std::size_t>(index - first + 1);
    if (k <= lines.Count()) {
      line = "  |";
      Append(line, lines.Line(k));
    }
  } else {
    line = FileColumns(rec);
    if (withDescription) {
      const DescLines& lines = DescriptionLines(recNo, descWidth_, descIndent_, rec);
      Append(line, " ");
      Append(line, lines.Line(1));
    }
  }
  if (!line.empty() && Mark(index) == 1) line[0] = '*';
  return line;
}

std::string BrowseList::FileColumns(const FileRecord& rec) const {
  const std::size_t dot = rec.Name.find('.');
  const std::string base = CutText(rec.Name.substr(0, dot), 8);
  const std::string ext = dot == std::string::npos ? std::string() : CutText(rec.Name.substr(dot + 1), 8);
  std::string line = " " + base + "." + ext;
  if (line.size() < kNameField) line.resize(kNameField, ' ');
  Cut(line);

  const std::uint16_t columns = run_.Settings.BrowseColumns;
  if ((columns & kColumnSize) != 0) {
    const std::string size = LongToStr(rec.Size);
    Append(line, std::string(size.size() < kSizeField ? kSizeField - size.size() : 0, ' ') + size);
  }
  if ((columns & kColumnDate) != 0) {
    const DosDateTime dt = UnpackDosDateTime(rec.DateTime);
    Append(line, " ");
    Append(line, FormatDate(dt.year, dt.month, dt.day));
  }
  if ((columns & kColumnPath) != 0) {
    std::string path = store_.Directory(rec.DirNo).Path;
    if (path.size() > kPathField) {
      path.resize(kLongPathCut);
    } else {
      path.resize(kPathField, ' ');
    }
    Append(line, " " + path);
  }
  return line;
}

const DescLines& BrowseList::DescriptionLines(std::uint16_t recNo, std::int16_t width, std::int16_t indent,
                                       const FileRecord& rec) {
  cache_.FollowDisc(store_.DiscGeneration());
  if (const DescLines* cached = cache_.Find(recNo, width, indent)) return *cached;

  // The first line gets the room beside the columns, the others the full
  // width. Widths go to the reader as unsigned 16-bit numbers, so a width
  // of 0 or less means no wrap at all.
  auto readerWidth = [](long w) { return w == 0 ? std::numeric_limits<std::uint16_t>::max() : static_cast<std::uint16_t>(w); };
  DescLines result;
  if (wrapBlock_ != nullptr) {
    store_.LoadDescription(rec, *wrapBlock_);
  } else {
    store_.LoadDescription(rec);
  }
  const long room = static_cast<long>(width) - indent;
  std::string_view s;
  // A first word that does not fit beside the columns is not split, and
  // columns wider than the list leave no room at all: the file line shows
  // no text, and the text starts on the next line, wrapped to the width
  // (unwrapped, it would be cut at the 100-character line limit).
  if (width > 0 && (room <= 0 || store_.NextDescriptionLineCutsWord(static_cast<std::uint16_t>(room)))) {
    result.Lines.emplace_back();
    s = store_.NextDescriptionLineView(static_cast<std::uint16_t>(width));
  } else {
    s = store_.NextDescriptionLineView(readerWidth(room));
  }
  // Past 50 lines the rest of the description is left out.
  while (!s.empty() && result.Lines.size() < DescLines::kMaxLines) {
    const std::size_t start = s.find_first_not_of(' ');
    s.remove_prefix(start == std::string_view::npos ? s.size() : start);
    result.Lines.emplace_back(s.substr(0, std::min(s.size(), DescLines::kMaxLineLength)));
    s = store_.NextDescriptionLineView(static_cast<std::uint16_t>(width));
  }
  return cache_.Store(recNo, width, indent, std::move(result));
}

void BrowseList::SetSelection(int index0) {
  control_.SetSelection(index0);
  if (selectionChanged_) selectionChanged_(control_.Selection());
}

void BrowseList::ClearMarks() { std::fill(marks_.begin(), marks_.end(), std::uint8_t{0}); }

}  // namespace quarnex
