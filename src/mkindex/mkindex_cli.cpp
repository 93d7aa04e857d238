#include "mkindex/mkindex_cli.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "mkindex/index_ownership.hpp"
#include "mkindex/index_publish.hpp"
#include "platform/disc_index_cache.hpp"
#include "platform/iso_image.hpp"
#include "mkindex/scan_command.hpp"
#include "mkindex/tree_indexer.hpp"
#include "writer/catalog_writer.hpp"
#include "writer/description_text.hpp"

namespace quarnex {

namespace {

const char kUsage[] =
    "Usage: mkindex SOURCE [--out DIR] [options]\n"
    "       mkindex IMAGE.iso [--out DIR] [options]\n"
    "       mkindex --from-description FILE --out DIR\n"
    "\n"
    "Builds the index files of a disc (DIR/00INDEX, by default SOURCE/00INDEX) for the\n"
    "folder tree SOURCE, so that quarnex and quarnex-cli --disc can open it. SOURCE may\n"
    "also be an image of a disc (ISO 9660 .iso, BIN/CUE or .nrg), read in place. An image,\n"
    "or a disc folder that takes no new files, gets its index in your cache\n"
    "($XDG_CACHE_HOME/quarnex/discs, else ~/.cache/quarnex/discs), where quarnex and\n"
    "quarnex-cli find it; --out DIR puts it elsewhere. With --scan-command, each archive on\n"
    "an image is copied in turn into a private folder in $TMPDIR (else /tmp) for the scanner\n"
    "and removed after its scan: that folder needs room for the largest archive. A stopped\n"
    "run leaves no copy behind.\n"
    "\n"
    "Options:\n"
    "  --out DIR               write the index into DIR/00INDEX instead of SOURCE/00INDEX\n"
    "  --attrib N              the feature value of the group file (default: the value in\n"
    "                          SOURCE/0CDDIR.GRP, else 23 = virus info, HyperSearch, Zipview, Read)\n"
    "  --scan-command 'CMD {}' run CMD on every archive ({} is its path) and keep its output\n"
    "                          as the archive's virus report; without it, no reports\n"
    "  --scan-timeout S        stop CMD when it runs longer than S seconds on one archive\n"
    "                          (default 300); after 3 time-outs in a row, or when CMD cannot\n"
    "                          be started, the other archives are not scanned\n"
    "  --stop-share F          a word found in more than the share F (0 to 1) of all files\n"
    "                          is stored as not searchable (default 0: no limit)\n"
    "  --from-description FILE build the disc described by FILE (see data/demo-disc.txt)\n"
    "  --no-progress           no progress bar\n"
    "  --quiet                 no summary, no list of skipped names\n"
    "  --help                  show this text\n"
    "  --version               show the version\n"
    "\n"
    "Only names that fit DOS 8.3 are indexed; others are listed as skipped, as are folders\n"
    "without files and folders named 00INDEX. Descriptions come from FILES.BBS (also in the\n"
    "PCBoard layout: name, size, date, description) and DESCRIPT.ION; the index keeps 1024\n"
    "characters of each. Categories come from SOURCE/0CDDIR.GRP (sub category lines may\n"
    "name a folder path) or from the folder layout.\n"
    "\n"
    "An existing 00INDEX is replaced only when mkindex wrote it (its list MKINDEX.LST\n"
    "names every file in it, unchanged); anything else named 00INDEX, in any case, stops\n"
    "the run with a message naming it, and nothing is written.\n"
    "\n"
    "Exit status: 0 index written, 1 failure (no index written; an older one is kept),\n"
    "2 bad usage, 3 index written from a tree that changed while it was read (folders or\n"
    "files gone): it may lack or list what changed.\n";

struct Options {
  std::string Source;
  std::string Out;
  std::string Description;
  std::optional<int> Attrib;
  std::string ScanCommand;
  int ScanTimeout = 300;
  double StopShare = 0.0;
  bool Progress = true;
  bool Quiet = false;
};

int Usage(std::ostream& err, const std::string& problem) {
  err << "mkindex: " << problem << "\n" << "Try 'mkindex --help' for more information.\n";
  return 2;
}

// A failure's message, each of its lines after "mkindex: ", then what it means.
int Failure(std::ostream& err, const std::string& message) {
  std::size_t pos = 0;
  while (pos <= message.size()) {
    std::size_t end = message.find('\n', pos);
    if (end == std::string::npos) end = message.size();
    err << "mkindex: " << message.substr(pos, end - pos) << "\n";
    pos = end + 1;
  }
  err << "mkindex: no index written\n";
  return 1;
}

bool ParseNumber(const std::string& s, double& v) {
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return !s.empty() && *end == '\0';
}

class ProgressBar {
 public:
  explicit ProgressBar(bool on) : on_(on) {}
  ~ProgressBar() { Clear(); }
  void Update(std::size_t done, std::size_t total) {
    if (!on_ || total == 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (done != total && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    const std::size_t width = 40;
    const std::size_t filled = done * width / total;
    std::fprintf(stderr, "\r[%s%s] %3zu%%  %zu/%zu files", std::string(filled, '#').c_str(),
                 std::string(width - filled, ' ').c_str(), done * 100 / total, done, total);
    std::fflush(stderr);
    shown_ = true;
  }
  void Clear() {
    if (!shown_) return;
    std::fprintf(stderr, "\r%70s\r", "");
    std::fflush(stderr);
    shown_ = false;
  }

 private:
  bool on_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

int FromDescription(const Options& o, std::ostream& out, std::ostream& err) {
  std::ifstream in(o.Description, std::ios::binary);
  if (!in) {
    err << "mkindex: cannot read " << o.Description << "\n";
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DiscDescription disc;
  if (Status s = ParseDescriptionText(text, disc); !s.Ok()) {
    err << "mkindex: " << o.Description << ": " << s.Message() << "\n";
    return 1;
  }
  BuiltIndex built;
  if (Status s = BuildIndexFiles(disc, built); !s.Ok()) {
    err << "mkindex: " << s.Message() << "\n";
    return 1;
  }
  if (Status s = PublishIndex(built, o.Out); !s.Ok()) return Failure(err, s.Message());
  if (Status s = WriteContents(disc, o.Out); !s.Ok()) {
    err << "mkindex: " << s.Message() << "\n";
    return 1;
  }
  if (!o.Quiet) {
    out << "directories: " << disc.Directories.size() << "\nfiles: " << disc.Files.size()
        << "\nwords: " << built.Header.WordCount << "\n";
  }
  return 0;
}

// Indexes the folder tree at source, or the disc image when one is given.
int Index(const Options& o, const std::string& source, const IsoImage* image, std::ostream& out, std::ostream& err);

// An image is read in place: nothing of it is copied but, for a scanner, one
// archive at a time.
int FromImage(const Options& o, std::ostream& out, std::ostream& err) {
  const auto image = IsoImage::Open(o.Source);
  if (!image) return Failure(err, image.Message());
  return Index(o, o.Source, image->get(), out, err);
}

int Index(const Options& o, const std::string& source, const IsoImage* image, std::ostream& out, std::ostream& err) {
  const auto start = std::chrono::steady_clock::now();
  TreeIndexOptions options;
  options.Attrib = o.Attrib;
  options.ScanCommand = o.ScanCommand;
  options.ScanTimeoutSeconds = o.ScanTimeout;
  const std::string target = o.Out.empty() ? source : o.Out;
  options.OutputRoot = target;
  options.StopWordShare = o.StopShare;
  ProgressBar bar(o.Progress && &err == &std::cerr && ::isatty(2) == 1);
  options.Progress = [&bar](std::size_t done, std::size_t total) { bar.Update(done, total); };

  // Before the work, not after it: what stands in the way is known now.
  if (Status s = CheckIndexPlace(target); !s.Ok()) return Failure(err, s.Message());
  DiscDescription disc;
  TreeIndexReport report;
  Status e = image != nullptr ? IndexImage(*image, options, disc, report) : IndexTree(source, options, disc, report);
  BuiltIndex built;
  if (e.Ok()) {
    disc.StopWordShare = o.StopShare;
    e = BuildIndexFiles(disc, built);
  }
  if (e.Ok()) e = PublishIndex(built, target);
  bar.Clear();
  if (!o.Quiet) {
    for (const auto& s : report.Skipped) err << "mkindex: skipped " << s << "\n";
    for (const auto& w : report.Warnings) err << "mkindex: warning: " << w << "\n";
    if (!report.Skipped.empty()) err << "mkindex: " << report.Skipped.size() << " names skipped\n";
  }
  // Said even with --quiet: it is why the exit status is not 0.
  for (const auto& c : report.Changed) err << "mkindex: changed: " << c << "\n";
  if (!e.Ok()) return Failure(err, e.Message());
  if (!o.Quiet) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    out << "index: " << IndexFolderOf(target).string() << "\n"
        << "directories: " << report.Directories << "\nfiles: " << report.Files << "\narchives: " << report.Archives
        << "\nmembers: " << report.Members << "\nwords: " << built.Header.WordCount << "\ntime: " << time << "\n";
  }
  if (!report.Changed.empty()) {
    err << "mkindex: the tree changed while it was read; the index may lack or list what changed: run mkindex again\n";
    return 3;
  }
  return 0;
}

}  // namespace

int RunMkindex(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else if (a == "--version") {
      out << "mkindex (Quarnex) " QUARNEX_VERSION "\n";
      return 0;
    } else if (a == "--out") {
      if (!value(o.Out)) return Usage(err, "--out needs a folder");
    } else if (a == "--from-description") {
      if (!value(o.Description)) return Usage(err, "--from-description needs a file");
    } else if (a == "--attrib") {
      double n = 0;
      if (!value(v) || !ParseNumber(v, n) || n != static_cast<int>(n) || n < 0 || n > 255)
        return Usage(err, "--attrib needs a number from 0 to 255");
      o.Attrib = static_cast<int>(n);
    } else if (a == "--scan-command") {
      std::vector<std::string> words;
      if (!value(o.ScanCommand) || o.ScanCommand.empty()) return Usage(err, "--scan-command needs a command");
      if (!SplitCommand(o.ScanCommand, words)) return Usage(err, "--scan-command has a quote that is not closed");
      if (words.empty()) return Usage(err, "--scan-command needs a command");
    } else if (a == "--scan-timeout") {
      double n = 0;
      if (!value(v) || !ParseNumber(v, n) || !(n >= 1 && n <= 86400) || n != static_cast<int>(n))
        return Usage(err, "--scan-timeout needs a number of seconds from 1 to 86400");
      o.ScanTimeout = static_cast<int>(n);
    } else if (a == "--stop-share") {
      if (!value(v) || !ParseNumber(v, o.StopShare) || o.StopShare < 0 || o.StopShare > 1)
        return Usage(err, "--stop-share needs a number from 0 to 1");
    } else if (a == "--no-progress") {
      o.Progress = false;
    } else if (a == "--quiet") {
      o.Quiet = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(err, "unknown option " + a);
    } else if (o.Source.empty()) {
      o.Source = a;
    } else {
      return Usage(err, "more than one SOURCE");
    }
  }
  if (!o.Description.empty()) {
    if (!o.Source.empty()) return Usage(err, "--from-description takes no SOURCE");
    if (o.Out.empty()) return Usage(err, "--from-description needs --out DIR");
    return FromDescription(o, out, err);
  }
  if (o.Source.empty()) return Usage(err, "no SOURCE folder given");
  std::error_code ec;
  // An image, or a disc folder that takes no new files, gets its index in
  // the user's cache of indexes, where quarnex and quarnex-cli find it.
  const bool image = std::filesystem::is_regular_file(o.Source, ec);
  if (o.Out.empty() && (image || ::access(o.Source.c_str(), W_OK) != 0) && std::filesystem::exists(o.Source, ec)) {
    const auto cache = DiscCacheFolder(o.Source);
    if (!cache) return Failure(err, cache.Message());
    std::filesystem::create_directories(*cache, ec);
    if (ec) return Failure(err, cache->string() + ": the cache folder cannot be made (" + ec.message() + ")");
    o.Out = cache->string();
  }
  if (image) return FromImage(o, out, err);
  return Index(o, o.Source, nullptr, out, err);
}

}  // namespace quarnex
