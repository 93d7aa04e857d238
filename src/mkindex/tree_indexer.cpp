#include "mkindex/tree_indexer.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <optional>
#include <span>
#include <map>
#include <set>
#include <tuple>

#include "catalog/catalog_store.hpp"
#include "catalog/group_file.hpp"
#include "common/dos_datetime.hpp"
#include "common/cp437.hpp"
#include "common/text.hpp"
#include "mkindex/member_listing.hpp"
#include "mkindex/scan_command.hpp"
#include "mkindex/source_file.hpp"
#include "mkindex/stop_cleanup.hpp"
#include "platform/host_aliases.hpp"
#include "platform/iso_image.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex {

namespace fs = std::filesystem;

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool IsArchiveName(const std::string& upper) {
  for (const char* ext : {".ZIP", ".SDN", ".ARJ", ".LZH", ".ZOO", ".ARC"}) {
    if (EndsWith(upper, ext)) return true;
  }
  return false;
}

std::int32_t DosTimeOf(std::time_t t) {
  std::tm tm{};
  if (::localtime_r(&t, &tm) == nullptr || tm.tm_year + 1900 < 1980) return PackDosDateTime({1980, 1, 1, 0, 0, 0});
  if (tm.tm_year + 1900 > 2107) return PackDosDateTime({2107, 12, 31, 23, 59, 58});
  return PackDosDateTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

// Blanks for control characters, runs of blanks made one, no blanks at the ends.
std::string TidyText(std::string_view s) {
  std::string out;
  for (const char ch0 : s) {
    const auto c = static_cast<unsigned char>(ch0);
    const char ch = c < 32 ? ' ' : static_cast<char>(c);
    if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(ch);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Text from a description list or a scanner in the disc's code page: valid
// UTF-8 with characters beyond ASCII is converted (what code page 437 lacks
// becomes "?", counted in *missing); any other text is CP437 already.
std::string InDiscCodePage(std::string_view text, std::size_t* missing) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii || !IsValidUtf8(text)) return std::string(text);
  return Utf8ToCp437Replacing(text, missing);
}

std::string Lacking(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " character" : " characters") + " that code page 437 lacks, stored as \"?\"";
}

struct HostFile {
  SourceFile Source;  // its path a plain string: a path keeps every component as well, costly over 65,536 files
  std::string Name;   // upper case: the 8.3 name, or the alias of a longer one
  std::int32_t Size = 0;
  std::int32_t DateTime = 0;
  std::string LongName;  // a name that is no 8.3 name, as the folder holds it; "" for an 8.3 name
};

struct HostDir {
  fs::path Host;
  std::string Path;  // DOS form
  std::vector<HostFile> Files;
  std::map<std::string, SourceFile> Lists;  // FILES.BBS / DESCRIPT.ION present here
  bool HoldsOutput = false;               // the index is written here
  bool Unreadable = false;                // reported as such
  std::pair<dev_t, ino_t> Id{};           // of the folder when it was listed
};

class Indexer {
 public:
  Indexer(const fs::path& source, const IsoImage* image, const TreeIndexOptions& options, DiscDescription& disc,
          TreeIndexReport& report)
      : source_(source), image_(image), options_(options), disc_(disc), report_(report) {}

  ~Indexer() {
    if (scratch_.empty()) return;
    ::rmdir(scratch_.c_str());
    DropStopPath(scratchSlot_);
  }

  Status Run() {
    if (image_ != nullptr) {
      // What the image itself left out (damaged folders, links) is skipped as in a folder.
      for (const auto& p : image_->Problems()) report_.Skipped.push_back(Printable(p.starts_with("/") ? p.substr(1) : p));
      dirs_.push_back(HostDir{source_, "\\", {}, {}});
      WalkImage(0, image_->Root(), source_, "\\");
    } else {
      struct stat st{};
      if (::stat(source_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Status::Failed("cannot read folder " + source_.string() + ": " + std::strerror(errno));
      dirs_.push_back(HostDir{source_, "\\", {}, {}});
      visited_.emplace(std::pair{st.st_dev, st.st_ino}, "./");
      std::error_code ec;
      sourceCanonical_ = fs::canonical(source_, ec);
      struct stat out{};
      if (!options_.OutputRoot.empty() && ::stat(options_.OutputRoot.c_str(), &out) == 0) output_ = {out.st_dev, out.st_ino};
      Walk(0, source_, "\\", true);
    }

    std::size_t total = 0;
    for (const auto& d : dirs_) total += d.Files.size();
    std::size_t withFiles = 1;  // the root always has record 0
    for (std::size_t i = 1; i < dirs_.size(); ++i) withFiles += dirs_[i].Files.empty() ? 0u : 1u;
    if (withFiles > kMaxDiscDirectories)
      return Status::Failed("the tree has " + std::to_string(withFiles) + " folders with files; a disc index holds at most 256");
    if (total > kMaxDiscFiles)
      return Status::Failed("the tree has " + std::to_string(total) + " files; a disc index holds at most 65536");

    ReportEmptyFolders();
    disc_.Files.reserve(disc_.Files.size() + total);  // no doubling slack on a large tree
    std::size_t done = 0;
    for (const auto& d : dirs_) {
      if (&d != &dirs_.front() && d.Files.empty()) continue;
      const std::uint16_t dirNo = disc_.AddDirectory(d.Path);
      dirHosts_.push_back(&d.Host);
      const auto descriptions = ReadDescriptions(d);
      for (const auto& f : d.Files) {
        FileSpec& spec = disc_.AddFile(dirNo, f.Name, f.Size, f.DateTime);
        auto it = descriptions.find(f.Name);
        if (it == descriptions.end() && !f.LongName.empty()) it = descriptions.find(UpperCase(f.LongName));
        // A long name starts the stored description, so that a search finds
        // the file by it and the listing shows it beside the alias.
        std::string described = it != descriptions.end() ? it->second : std::string();
        if (!f.LongName.empty()) {
          std::size_t lacking = 0;
          described = InDiscCodePage(f.LongName, &lacking) + (described.empty() ? "" : " " + described);
        }
        if (!described.empty()) {
          const std::string text = Stored(described, f);
          spec.ShortDesc = text.substr(0, std::min<std::size_t>(text.size(), kShortDescLength));
          if (text.size() > kShortDescLength) spec.LongDesc = text;
        }
        // A description that yields no line drops the file from every
        // listing; one blank gives it an empty line and no words.
        if (spec.ShortDesc.empty()) spec.ShortDesc = " ";
        if (IsListedArchiveName(f.Name)) ListMembers(f, spec);
        if ((IsArchiveName(f.Name) || IsListedArchiveName(f.Name)) && !options_.ScanCommand.empty()) Scan(f, spec);
        if (options_.Progress) options_.Progress(++done, total);
      }
    }
    if (!scanStop_.empty()) {
      // One line, however many archives were left: they all lack a report for the same reason.
      report_.Warnings.push_back(scanStop_ + "; scanning stopped" +
                                 (unscanned_ == 0 ? "" : ", " + std::to_string(unscanned_) + " more archives not scanned"));
    }
    if (image_ == nullptr) CheckTreeStillThere();
    if (reportMissing_ > 0) report_.Warnings.push_back("scanner reports: UTF-8 text with " + Lacking(reportMissing_));
    report_.Directories = disc_.Directories.size();
    report_.Files = disc_.Files.size();
    return Categories();
  }

 private:
  void Skip(const std::string& what, const std::string& why) { report_.Skipped.push_back(what + ": " + why); }
  void Warn(const std::string& what, const std::string& why) { report_.Warnings.push_back(what + ": " + why); }

  std::string Shown(const fs::path& p) const { return Printable(p.lexically_relative(source_).string()); }

  // A link whose target is not below the source folder.
  bool LeadsOut(const fs::path& link) const {
    std::error_code ec;
    const fs::path target = fs::canonical(link, ec);
    if (ec) return true;
    const fs::path rel = target.lexically_relative(sourceCanonical_);
    return rel.empty() || *rel.begin() == "..";
  }

  void Walk(std::size_t dirIndex, const fs::path& host, const std::string& dosPath, bool atRoot) {
    std::error_code ec;
    // Links after everything else, so that a folder of the tree is indexed
    // where it lies rather than where a link to it happens to come first.
    std::vector<std::tuple<bool, std::string, fs::path>> entries;
    for (auto it = fs::directory_iterator(host, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::error_code linkEc;
      entries.emplace_back(it->is_symlink(linkEc), UpperCase(it->path().filename().string()), it->path());
    }
    if (ec) {
      if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
        report_.Changed.push_back(Shown(host) + "/: gone while the tree was read");
      } else {
        Skip(Shown(host) + "/", "cannot read folder (" + ec.message() + ")");
      }
      dirs_[dirIndex].Unreadable = true;  // said once; not "no files" as well
      return;
    }
    std::sort(entries.begin(), entries.end());
    struct stat self{};
    const bool outputHere = (options_.OutputRoot.empty() && atRoot) ||
                            (::stat(host.c_str(), &self) == 0 && output_ == std::pair{self.st_dev, self.st_ino});
    dirs_[dirIndex].HoldsOutput = outputHere;
    NameSpace names;
    auto taken = [&names](const std::string& upper, bool folder) { return names.Take(upper, folder); };
    std::vector<std::pair<std::string, fs::path>> subfolders;
    // Names that are no 8.3 names get the aliases DOS programs see, which
    // the drive map resolves back to them.
    std::map<std::string, std::string> aliases;
    for (auto& [name, alias] : HostFolderAliases(host)) {
      if (!alias.empty()) aliases.emplace(std::move(name), std::move(alias));
    }
    for (const auto& [link, upperName, path] : entries) {
      const std::string raw = path.filename().string();
      std::string upper = upperName;
      std::string longName;
      if (!IsDosName(upper) && upper != kIndexFolderName) {
        if (const auto alias = aliases.find(raw); alias != aliases.end() && IsDosName(alias->second)) {
          longName = raw;
          upper = alias->second;
        }
      }
      if (outputHere && (upper == kIndexFolderName || raw.rfind(".00INDEX.", 0) == 0)) continue;  // our own output
      struct stat st{};
      if (::stat(path.c_str(), &st) != 0) {
        if (!link && errno == ENOENT) {
          report_.Changed.push_back(Shown(path) + ": gone while the tree was read");
        } else {
          Skip(Shown(path), link ? "broken symbolic link" : std::string("cannot read (") + std::strerror(errno) + ")");
        }
        continue;
      }
      if (link && LeadsOut(path)) {
        Skip(Shown(path) + (S_ISDIR(st.st_mode) ? "/" : ""), "symbolic link leads out of the tree");
        continue;
      }
      if (S_ISDIR(st.st_mode)) {
        std::optional<std::string> clash;
        if (upper == kIndexFolderName) {
          // The reader takes \00INDEX\ for the disc's own index; another disc's
          // index files are no shareware either.
          Skip(Shown(path) + "/", "a folder named 00INDEX holds index files; left out");
        } else if (!IsDosName(upper)) {
          Skip(Shown(path) + "/", "folder name is not a DOS 8.3 name");
        } else if (clash = taken(upper, true); clash) {
          Skip(Shown(path) + "/", *clash);
        } else if (const auto [seen, fresh] = visited_.emplace(std::pair{st.st_dev, st.st_ino}, Shown(path) + "/");
                   !fresh) {
          // A loop only when the link leads to a folder that holds it.
          const std::string& first = seen->second;
          const bool loop = first == "./" || (Shown(path) + "/").starts_with(first);
          Skip(Shown(path) + "/", !link  ? "folder already indexed through the symbolic link " + first
                                  : loop ? "folder already indexed (symbolic link loop)"
                                         : "symbolic link to a folder indexed already as " + first);
        } else if (dosPath.size() + upper.size() + 1 > kPathLength) {
          Skip(Shown(path) + "/", "path longer than 100 characters");
        } else {
          subfolders.emplace_back(upper, path);
          ids_[path.string()] = {st.st_dev, st.st_ino};
        }
        continue;
      }
      if (!S_ISREG(st.st_mode)) {
        Skip(Shown(path), "not a regular file");
        continue;
      }
      if (!IsDosName(upper)) {
        Skip(Shown(path), "not a DOS 8.3 name");
        continue;
      }
      if (const auto clash = taken(upper, false)) {
        Skip(Shown(path), *clash);
        continue;
      }
      if (st.st_size > 0x7FFFFFFF) {
        Skip(Shown(path), "larger than 2 GB");
        continue;
      }
      HostFile file{SourceFile{path.string()}, upper, static_cast<std::int32_t>(st.st_size), DosTimeOf(st.st_mtime),
                    longName};
      if (upper == "FILES.BBS" || upper == "DESCRIPT.ION") dirs_[dirIndex].Lists[upper] = file.Source;
      dirs_[dirIndex].Files.push_back(std::move(file));
    }
    for (const auto& [upper, path] : subfolders) {
      const std::string sub = dosPath + upper + "\\";
      dirs_.push_back(HostDir{path, sub, {}, {}});
      dirs_.back().Id = ids_[path.string()];
      Walk(dirs_.size() - 1, path, sub, false);
    }
  }

  // After the reading: every folder and file still where it was. One that is
  // gone (or a folder replaced by another) makes the index one of a tree that
  // no longer is.
  void CheckTreeStillThere() {
    for (std::size_t i = 0; i < dirs_.size(); ++i) {
      const HostDir& d = dirs_[i];
      if (d.Unreadable) continue;
      struct stat st{};
      if (::stat(d.Host.c_str(), &st) != 0 || (i > 0 && std::pair{st.st_dev, st.st_ino} != d.Id)) {
        report_.Changed.push_back(Shown(d.Host) + "/: gone while the tree was read");
        continue;  // its files with it
      }
      for (const HostFile& f : d.Files) {
        if (::stat(f.Source.Path.c_str(), &st) != 0 && errno == ENOENT)
          report_.Changed.push_back(Shown(f.Source.Path) + ": gone while the tree was read");
      }
    }
  }

  // A folder of a disc image, read in place. The image has no links (its
  // reader leaves them out) and no loops, and the index never goes into it.
  void WalkImage(std::size_t dirIndex, const IsoNode& dir, const fs::path& host, const std::string& dosPath) {
    NameSpace names;
    std::vector<std::pair<std::string, const IsoNode*>> subfolders;
    for (const IsoNode& child : image_->Children(dir)) {
      const fs::path path = host / child.name;
      std::string upper = UpperCase(child.name);
      std::string longName;
      if (!IsDosName(upper) && !child.alias.empty() && IsDosName(child.alias)) {
        longName = child.name;
        upper = child.alias;
      }
      if (child.isDirectory) {
        std::optional<std::string> clash;
        if (upper == kIndexFolderName) {
          Skip(Shown(path) + "/", "a folder named 00INDEX holds index files; left out");
        } else if (!IsDosName(upper)) {
          Skip(Shown(path) + "/", "folder name is not a DOS 8.3 name");
        } else if (clash = names.Take(upper, true); clash) {
          Skip(Shown(path) + "/", *clash);
        } else if (dosPath.size() + upper.size() + 1 > kPathLength) {
          Skip(Shown(path) + "/", "path longer than 100 characters");
        } else {
          subfolders.emplace_back(upper, &child);
        }
        continue;
      }
      if (!IsDosName(upper)) {
        Skip(Shown(path), "not a DOS 8.3 name");
        continue;
      }
      if (const auto clash = names.Take(upper, false)) {
        Skip(Shown(path), *clash);
        continue;
      }
      if (child.size > 0x7FFFFFFF) {
        Skip(Shown(path), "larger than 2 GB");
        continue;
      }
      SourceFile source{path.string(), image_, &child};
      std::uint8_t last = 0;
      const std::int64_t got = child.size == 0 ? 1 : ReadSourceAt(source, child.size - 1, std::span(&last, 1));
      if (got != 1) {
        Skip(Shown(path), got < 0 ? "cannot be read from the image (read error)"
                                  : "cannot be read from the image (it lies past the image's end)");
        continue;
      }
      HostFile file{std::move(source), upper, static_cast<std::int32_t>(child.size), DosTimeOf(child.modified),
                    longName};
      if (upper == "FILES.BBS" || upper == "DESCRIPT.ION") dirs_[dirIndex].Lists[upper] = file.Source;
      dirs_[dirIndex].Files.push_back(std::move(file));
    }
    for (const auto& [upper, node] : subfolders) {
      const std::string sub = dosPath + upper + "\\";
      const fs::path path = host / node->name;
      dirs_.push_back(HostDir{path, sub, {}, {}});
      WalkImage(dirs_.size() - 1, *node, path, sub);
    }
  }

  std::map<std::string, std::string> ReadDescriptions(const HostDir& d) {
    std::map<std::string, std::string> result;
    const std::pair<const char*, DescriptionList> lists[] = {{"FILES.BBS", DescriptionList::FilesBbs},
                                                             {"DESCRIPT.ION", DescriptionList::DescriptIon}};
    for (const auto& [list, kind] : lists) {  // FILES.BBS wins
      auto it = d.Lists.find(list);
      if (it == d.Lists.end()) continue;
      std::string text;
      if (!ReadSourceFile(it->second, text, 16u << 20)) {
        Warn(Shown(it->second.Path), "cannot be read; its descriptions are left out");
        continue;
      }
      std::size_t missing = 0;
      text = InDiscCodePage(text, &missing);
      if (missing > 0) Warn(Shown(it->second.Path), "UTF-8 text with " + Lacking(missing));
      for (auto& [name, desc] : ParseDescriptionList(text, kind)) result.emplace(name, desc);
    }
    return result;
  }

  // An archive's members; a file on an image is read there, in place.
  void ListMembers(const HostFile& f, FileSpec& spec) {
    const std::string where = Shown(f.Source.Path);
    if (!f.Source.OnImage()) {
      ListArchiveMembers(f.Source.Path, f.Name, where, options_, spec.Members, report_);
      return;
    }
    ArchiveByteSource source;
    source.size = f.Source.Node->size;
    source.readAt = [file = f.Source](std::uint64_t at, std::span<std::uint8_t> out) { return ReadSourceAt(file, at, out); };
    ListArchiveMembers(std::move(source), f.Name, where, options_, spec.Members, report_);
  }

  // A scanner that cannot be started will not start for the next archive
  // either, and one that hangs on three archives in a row most likely hangs
  // on all: scanning stops then instead of costing the time-out each time.
  void Scan(const HostFile& f, FileSpec& spec) {
    if (!scanStop_.empty()) {
      ++unscanned_;
      return;
    }
    std::string output, error;
    std::string path = f.Source.Path;
    HostCopy copy;
    if (f.Source.OnImage()) {
      // A scanner wants a host file: a copy of this one archive, gone again after the scan.
      std::string problem;
      bool full = false;
      if (!CopyForScanner(f, copy, problem, full)) {
        if (full) {
          scanStop_ = "no room in the temporary folder for a copy of " + Shown(f.Source.Path) + " to scan (" + problem + ")";
        } else {
          Warn(Shown(f.Source.Path), "not scanned: " + problem);
        }
        return;
      }
      path = copy.Path;
    }
    const ScanOutcome outcome = RunScanCommand(options_.ScanCommand, path, output, error, options_.ScanTimeoutSeconds);
    if (f.Source.OnImage()) {
      // The report names the archive as the disc has it, not its passing copy.
      for (std::string* text : {&output, &error}) {
        for (std::size_t at = text->find(copy.Path); at != std::string::npos; at = text->find(copy.Path, at))
          text->replace(at, copy.Path.size(), f.Source.Path), at += f.Source.Path.size();
      }
    }
    switch (outcome) {
      case ScanOutcome::Done: {
        lateInARow_ = 0;
        bool cut = false;
        spec.Report = ReportText(InDiscCodePage(output, &reportMissing_), &cut);
        if (cut) {
          Warn(Shown(f.Source.Path), "the scanner's report is longer than the 65535 bytes an archive's report holds; cut after " +
                                         std::to_string(spec.Report.size()));
        }
        return;
      }
      case ScanOutcome::CannotStart:
        scanStop_ = Shown(f.Source.Path) + ": scan command failed: " + error;
        return;
      case ScanOutcome::TimedOut:
        Warn(Shown(f.Source.Path), "scan command failed: " + error);
        if (++lateInARow_ == kMaxTimeOutsInARow)
          scanStop_ = "scan command: no end on " + std::to_string(kMaxTimeOutsInARow) + " archives in a row";
        return;
      case ScanOutcome::Failed:
        lateInARow_ = 0;
        Warn(Shown(f.Source.Path), "scan command failed: " + error);
        return;
    }
  }

  // The stored text of a description: what the program reads of it. A
  // longer one is cut at the last blank before the limit, so that no
  // fragment of a word is left at its end.
  std::string Stored(const std::string& text, const HostFile& f) {
    if (text.size() <= kDescriptionBufferSize) return text;
    std::size_t cut = kDescriptionBufferSize;
    if (text[cut] != ' ') {
      const std::size_t blank = text.rfind(' ', cut - 1);
      if (blank != std::string::npos && blank > 0) cut = blank;
    }
    while (cut > 0 && text[cut - 1] == ' ') --cut;
    Warn(Shown(f.Source.Path), "description of " + std::to_string(text.size()) + " characters is longer than the " +
                            std::to_string(kDescriptionBufferSize) + " stored; cut after " + std::to_string(cut));
    return text.substr(0, cut);
  }

  // Folders with nothing in them, and nothing below, get no DirRecord.
  // The tree is walked depth first, so a folder's subtree follows it.
  void ReportEmptyFolders() {
    for (std::size_t i = 1; i < dirs_.size(); ++i) {
      if (!dirs_[i].Files.empty() || dirs_[i].HoldsOutput || dirs_[i].Unreadable) continue;
      bool below = false;
      for (std::size_t j = i + 1; j < dirs_.size() && !below && dirs_[j].Path.starts_with(dirs_[i].Path); ++j)
        below = !dirs_[j].Files.empty();
      if (!below) Skip(Shown(dirs_[i].Host) + "/", "no files; not in the catalog");
    }
  }

  Status Categories() {
    if (!options_.Attrib) disc_.Attrib = 23;
    // A group file in the root, in any case, is the input.
    for (const auto& f : dirs_.front().Files) {
      if (f.Name != kGroupFileName) continue;
      std::string text;
      if (!ReadSourceFile(f.Source, text, 4u << 20)) return Status::Failed("cannot read " + f.Source.Path);
      ReadInputGroupFile(text);
      if (options_.Attrib) disc_.Attrib = *options_.Attrib;
      return Status::Done();
    }
    if (options_.Attrib) disc_.Attrib = *options_.Attrib;
    DeriveCategories();
    return Status::Done();
  }

  // What the reader takes as a number: an optional sign, then decimal digits
  // or "$" and hexadecimal digits.
  static bool IsDosNumber(std::string_view t) {
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    const bool hex = !t.empty() && t[0] == '$';
    if (hex) t.remove_prefix(1);
    return !t.empty() && t.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") == std::string_view::npos;
  }

  int DirOfPath(std::string path) const {
    path = UpperCase(path);
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.empty() || path.front() != '\\') path.insert(path.begin(), '\\');
    if (path.back() != '\\') path.push_back('\\');
    for (std::size_t d = 0; d < disc_.Directories.size(); ++d) {
      if (disc_.Directories[d].Path == path) return static_cast<int>(d);
    }
    return -1;
  }

  void ReadInputGroupFile(const std::string& text) {
    // The lines as the catalog reader will read them from the index written here.
    for (const GroupLine& line : TokenizeGroupFile(text)) {
      const std::string where = std::string(kGroupFileName) + " line " + std::to_string(line.LineNumber);
      if (line.Kind == GroupLineKind::Feature) {
        // Blanks and tabs after the value are no part of it.
        std::string_view value = line.Text;
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        if (!IsDosNumber(value))
          Warn(where, "ATTRIB " + Printable(line.Text) + " is no number; written as ATTRIB 0 (every feature off)");
        disc_.Attrib = ParseDosInteger(value);
        continue;
      }
      if (line.Kind == GroupLineKind::MainCategory) {
        disc_.AddMainCategory(line.Text);
        continue;
      }
      if (disc_.Categories.empty()) {
        Warn(where, "sub category before any main category; left out");
        continue;
      }
      const std::string& number = line.Number;
      const std::string& name = line.Text;
      if (number.find_first_of("\\/") != std::string::npos) {
        const int d = DirOfPath(number);
        if (d < 0) {
          Warn(where, "no indexed folder " + Printable(number) + "; left out");
          continue;
        }
        disc_.Categories.back().Subs.push_back(SubCategorySpec{d, name});
      } else if (const int d = IsDosNumber(number) ? -1 : DirOfPath(number); d >= 0) {
        disc_.Categories.back().Subs.push_back(SubCategorySpec{d, name});  // a top-level folder by its name
      } else if (!IsDosNumber(number)) {
        Warn(where, Printable(number) + " is neither a number nor an indexed folder; directory 0");
        disc_.Categories.back().Subs.push_back(SubCategorySpec{0, name});
      } else if (const std::int32_t n = ParseDosInteger(number);
                 n < 0 || static_cast<std::size_t>(n) >= disc_.Directories.size()) {
        // The reader keeps the low eight bits, which would name some other folder.
        Warn(where, "no directory " + std::to_string(n) + " (the index has " +
                        std::to_string(disc_.Directories.size()) + ", numbered from 0); left out");
      } else {
        disc_.Categories.back().Subs.push_back(SubCategorySpec{n, name});
      }
    }
    ReportUnreachableFolders();
  }

  // A folder that no sub category names cannot be browsed; its files are
  // found only by searching.
  void ReportUnreachableFolders() {
    std::vector<bool> named(disc_.Directories.size(), false);
    for (const auto& main : disc_.Categories) {
      for (const auto& sub : main.Subs) named.at(static_cast<std::size_t>(sub.DirNo)) = true;
    }
    // The group file itself is no reason to browse the root.
    const auto& rootFiles = dirs_.front().Files;
    const bool rootHasFiles = std::any_of(rootFiles.begin(), rootFiles.end(),
                                          [](const HostFile& f) { return f.Name != kGroupFileName; });
    for (std::size_t d = rootHasFiles ? 0 : 1; d < named.size(); ++d) {
      if (named[d]) continue;
      Warn(Shown(*dirHosts_[d]) + "/", std::string("in no category of ") + kGroupFileName +
                                           "; its files can be found but not browsed");
    }
  }

  // Each top-level folder a main category, each folder with files below it a
  // sub category; files in the root get a category of their own.
  void DeriveCategories() {
    std::map<std::string, std::size_t> mains;
    if (!disc_.Files.empty() && disc_.Files.front().DirNo == 0) {
      disc_.AddMainCategory("ROOT").Subs.push_back(SubCategorySpec{0, "Files in the root folder"});
    }
    for (std::size_t d = 1; d < disc_.Directories.size(); ++d) {
      const std::string& path = disc_.Directories[d].Path;  // \TOP\SUB\...\  .
      const std::size_t second = path.find('\\', 1);
      const std::string top = path.substr(1, second - 1);
      std::string below = path.substr(second + 1);
      if (!below.empty()) below.pop_back();
      auto it = mains.find(top);
      if (it == mains.end()) {
        disc_.AddMainCategory(top);
        it = mains.emplace(top, disc_.Categories.size() - 1).first;
      }
      disc_.Categories[it->second].Subs.push_back(SubCategorySpec{static_cast<int>(d), below.empty() ? top : below});
    }
  }

  // A private copy of a file on an image, for a program that wants a host
  // path; removed when it goes, and by a stop signal meanwhile.
  struct HostCopy {
    std::string Path;
    int Slot = -1;
    HostCopy() = default;
    HostCopy(const HostCopy&) = delete;
    HostCopy& operator=(const HostCopy&) = delete;
    ~HostCopy() {
      if (Path.empty()) return;
      ::unlink(Path.c_str());
      DropStopPath(Slot);
    }
  };

  bool CopyForScanner(const HostFile& f, HostCopy& copy, std::string& problem, bool& full) {
    if (scratch_.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/mkindex-XXXXXX";
      stopCleanup_.emplace();
      if (::mkdtemp(pattern.data()) == nullptr) {
        problem = "cannot create a folder in " + pattern.substr(0, pattern.rfind('/')) + ": " + std::strerror(errno);
        full = true;
        return false;
      }
      scratch_ = pattern;
      scratchSlot_ = AddStopPath(scratch_, true);
    }
    copy.Path = scratch_ + "/" + f.Name;
    copy.Slot = AddStopPath(copy.Path, false);
    if (Status s = CopyToHost(f.Source, copy.Path, &full); !s.Ok()) {
      problem = s.Message();
      DropStopPath(copy.Slot);
      copy.Path.clear();
      return false;
    }
    return true;
  }

  // One name space for files and folders, as DOS has it.
  class NameSpace {
   public:
    // Why the name cannot be taken, when another entry has it already.
    std::optional<std::string> Take(const std::string& upper, bool folder) {
      auto [it, fresh] = names_.emplace(upper, folder);
      if (fresh) return std::nullopt;
      if (it->second) return folder ? "another folder has the same name in upper case" : "a folder has the same name in upper case";
      return folder ? "a file has the same name in upper case" : "another file has the same name in upper case";
    }

   private:
    std::map<std::string, bool> names_;  // upper-case name -> taken by a folder
  };

  const fs::path& source_;
  const IsoImage* image_;  // the image the tree is on; null for a host folder
  std::string scratch_;    // the private folder of host copies, once made
  int scratchSlot_ = -1;
  std::optional<StopCleanup> stopCleanup_;
  const TreeIndexOptions& options_;
  DiscDescription& disc_;
  TreeIndexReport& report_;
  std::vector<HostDir> dirs_;
  std::vector<const fs::path*> dirHosts_;  // per DirRecord, its folder
  std::string scanStop_;                   // why scanning stopped; "" while it goes on
  std::size_t unscanned_ = 0;              // archives not scanned since
  int lateInARow_ = 0;
  std::size_t reportMissing_ = 0;          // characters of scanner reports stored as "?"                     // time-outs since the last scan that ended
  std::map<std::pair<dev_t, ino_t>, std::string> visited_;  // folders indexed, and where first
  std::map<std::string, std::pair<dev_t, ino_t>> ids_;      // of the folders to walk, by host path
  std::pair<dev_t, ino_t> output_{};
  fs::path sourceCanonical_;
};

// A size column: digits, or digits in groups of three between commas.
bool IsSizeColumn(std::string_view t) {
  if (t.empty() || t.size() > 13 || t.front() == ',') return false;
  std::size_t group = 0;
  bool commas = false;
  for (std::size_t i = t.size(); i-- > 0;) {
    if (t[i] == ',') {
      if (group != 3) return false;
      commas = true;
      group = 0;
    } else if (t[i] >= '0' && t[i] <= '9') {
      ++group;
      if (commas && group > 3) return false;
    } else {
      return false;
    }
  }
  return group > 0;
}

// MM-DD-YY or MM/DD/YY (a four-digit year too), with a month and a day that exist.
bool IsDateColumn(std::string_view t) {
  if (t.size() != 8 && t.size() != 10) return false;
  const char sep = t[2];
  if ((sep != '-' && sep != '/') || t[5] != sep) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (i != 2 && i != 5 && (t[i] < '0' || t[i] > '9')) return false;
  }
  const int month = (t[0] - '0') * 10 + (t[1] - '0');
  const int day = (t[3] - '0') * 10 + (t[4] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The PCBoard layout puts a size and a date between the name and the
// description; both are the file's, not part of what it is about. A text
// that merely begins with a number keeps it.
void DropPcBoardColumns(std::string& rest) {
  auto word = [&rest](std::size_t from, std::size_t& end) {
    const std::size_t start = std::min(rest.find_first_not_of(" \t", from), rest.size());
    end = std::min(rest.find_first_of(" \t", start), rest.size());
    return std::string_view(rest).substr(start, end - start);
  };
  std::size_t sizeEnd = 0, dateEnd = 0;
  if (!IsSizeColumn(word(0, sizeEnd)) || !IsDateColumn(word(sizeEnd, dateEnd))) return;
  rest.erase(0, dateEnd);
}

bool IsDosNameChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

}  // namespace

std::string PrintableName(std::string_view name) { return Printable(name); }
std::int32_t DosTimeOfHost(std::time_t t) { return DosTimeOf(t); }

bool IsDosName(const std::string& name) {
  const std::size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  for (char c : base) if (!IsDosNameChar(c)) return false;
  for (char c : ext) if (!IsDosNameChar(c)) return false;
  return true;
}

std::vector<std::pair<std::string, std::string>> ParseDescriptionList(const std::string& text,
                                                                     DescriptionList kind) {
  std::vector<std::pair<std::string, std::string>> out;
  std::map<std::string, std::size_t> seen;
  std::size_t current = std::string::npos;
  std::size_t pos = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;  // a mark of UTF-8, not of the first name
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (kind == DescriptionList::DescriptIon) line.erase(std::min(line.find('\x04'), line.size()));
    if (line.empty() || line == "\x1A") continue;
    if (line.front() == ' ' || line.front() == '\t' || line.front() == '|') {
      std::size_t i = line.find_first_not_of(" \t");
      if (i != std::string::npos && line[i] == '|') ++i;
      const std::string more = TidyText(i == std::string::npos ? "" : line.substr(i));
      if (current != std::string::npos && !more.empty()) {
        std::string& desc = out[current].second;
        if (!desc.empty()) desc += ' ';
        desc += more;
      }
      continue;
    }
    std::string name;
    std::string rest;
    if (line.front() == '"') {
      const std::size_t close = line.find('"', 1);
      name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      rest = close == std::string::npos ? "" : line.substr(close + 1);
    } else {
      const std::size_t blank = line.find_first_of(" \t");
      name = line.substr(0, blank);
      rest = blank == std::string::npos ? "" : line.substr(blank);
    }
    name = UpperCase(name);
    if (kind == DescriptionList::FilesBbs) DropPcBoardColumns(rest);
    auto [it, fresh] = seen.emplace(name, out.size());
    if (!fresh) {
      current = std::string::npos;  // a second entry for a name is ignored, with its continuations
      continue;
    }
    out.emplace_back(name, TidyText(rest));
    current = it->second;
  }
  return out;
}

Status IndexTree(const fs::path& source, const TreeIndexOptions& options, DiscDescription& disc,
                      TreeIndexReport& report) {
  Indexer indexer(source, nullptr, options, disc, report);
  return indexer.Run();
}

Status IndexImage(const IsoImage& image, const TreeIndexOptions& options, DiscDescription& disc,
                  TreeIndexReport& report) {
  static const fs::path root = "/";
  Indexer indexer(root, &image, options, disc, report);
  return indexer.Run();
}

}  // namespace quarnex
