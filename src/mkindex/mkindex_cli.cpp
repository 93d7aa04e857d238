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

#include "mkindex/index_publish.hpp"
#include "platform/iso_image.hpp"
#include "mkindex/scan_command.hpp"
#include "mkindex/tree_indexer.hpp"
#include "writer/catalog_writer.hpp"
#include "writer/description_text.hpp"

namespace quarnex {

namespace {

const char kUsage[] =
    "Usage: mkindex SOURCE [--out DIR] [options]\n"
    "       mkindex IMAGE.iso --out DIR [options]\n"
    "       mkindex --from-description FILE --out DIR\n"
    "\n"
    "Builds the index files of a disc (DIR/00INDEX, by default SOURCE/00INDEX) for the\n"
    "folder tree SOURCE, so that quarnex and quarnex-cli --disc can open it. SOURCE may\n"
    "also be an image of a disc (ISO 9660 .iso, BIN/CUE or .nrg); an image is read-only, so\n"
    "its index goes to --out.\n"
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
    "Exit status: 0 index written, 1 failure (no index written; an older one is kept),\n"
    "2 bad usage.\n";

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
  if (Status s = PublishIndex(built, o.Out); !s.Ok()) {
    err << "mkindex: " << s.Message() << "\n";
    return 1;
  }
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

// A private folder that goes away with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/mkindex-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

int FromTree(const Options& o, const std::string& source, std::ostream& out, std::ostream& err);

// An image is indexed from a copy of its tree: the indexer, ZIP reader and
// scanner all want host files, and the copy keeps the image's names and times.
int FromImage(const Options& o, std::ostream& out, std::ostream& err) {
  std::string problem;
  const auto image = IsoImage::Open(o.Source, &problem);
  if (!image) {
    err << "mkindex: " << problem << "\nmkindex: no index written\n";
    return 1;
  }
  if (!o.Quiet) {
    for (const auto& p : image->Problems()) err << "mkindex: warning: " << p << "\n";
  }
  ScratchFolder scratch;
  if (scratch.Path().empty()) {
    err << "mkindex: cannot create a temporary folder: " << std::strerror(errno) << "\nmkindex: no index written\n";
    return 1;
  }
  const std::filesystem::path tree = scratch.Path() / "disc";
  if (Status s = ExtractImage(*image, tree); !s.Ok()) {
    err << "mkindex: " << s.Message() << "\nmkindex: no index written\n";
    return 1;
  }
  return FromTree(o, tree.string(), out, err);
}

int FromTree(const Options& o, const std::string& source, std::ostream& out, std::ostream& err) {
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

  DiscDescription disc;
  TreeIndexReport report;
  Status e = IndexTree(source, options, disc, report);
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
  if (!e.Ok()) {
    err << "mkindex: " << e.Message() << "\nmkindex: no index written\n";
    return 1;
  }
  if (!o.Quiet) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    out << "index: " << IndexFolderOf(target).string() << "\n"
        << "directories: " << report.Directories << "\nfiles: " << report.Files << "\narchives: " << report.Archives
        << "\nmembers: " << report.Members << "\nwords: " << built.Header.WordCount << "\ntime: " << time << "\n";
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
  if (std::filesystem::is_regular_file(o.Source, ec)) {
    if (o.Out.empty()) return Usage(err, "SOURCE " + o.Source + " is a disc image, which is read-only: give --out DIR for its index");
    return FromImage(o, out, err);
  }
  return FromTree(o, o.Source, out, err);
}

}  // namespace quarnex
