/*
 * Gives the commands their disc, their messages and their checked arguments. PrepareDisc maps the
 * disc and its index once; OpenDisc then opens the catalog, while LocateCatalog only works out the
 * paths of its files. When either finds nothing to use, ExplainUnopenedDisc adds a note on the
 * likely cause and CliExit ends the command. Argument helpers instead return no value and leave
 * the exit code in *exitCode, so a caller must test the result before using it.
 */
#include "cli/cli_context.hpp"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli/host_terms.hpp"
#include "common/cp437.hpp"
#include "common/text.hpp"
#include "platform/drive_map.hpp"
#include "platform/dos_files.hpp"
#include "platform/disc_index_cache.hpp"
#include "platform/index_folder.hpp"
#include "platform/program_directory.hpp"

namespace quarnex::cli {
namespace fs = std::filesystem;

namespace {

constexpr const char* kUnableToOpen =
    "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.";

// Compares every name in the folder, because the host's file system may tell upper and lower case
// apart. A folder that cannot be listed counts as not having the entry.
bool HasEntryNoCase(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (EqualsNoCase(it->path().filename().string(), name)) return true;
  }
  return false;
}

// "/media/cd/00INDEX/" names the index folder itself.
bool IsIndexFolder(const fs::path& folder) {
  // A trailing slash leaves an empty last component, so the name is then taken from the parent
  // path.
  fs::path p = folder.lexically_normal();
  if (p.filename().empty()) p = p.parent_path();
  if (EqualsNoCase(p.filename().string(), "00INDEX")) return true;
  // A folder under another name also counts when it holds index files directly and has no 00INDEX
  // of its own.
  return !HasEntryNoCase(folder, "00INDEX") &&
         (HasEntryNoCase(folder, "0CDDIR.DAT") || HasEntryNoCase(folder, "0CDINDEX.DAT") ||
          HasEntryNoCase(folder, "0HYPERIN.DEX"));
}

bool IsAsciiCodeset(const std::string& codeset) {
  return codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII" ||
         codeset == "646";
}

bool IsUtf8Codeset(const std::string& codeset) {
  return EqualsNoCase(codeset, "UTF-8") || EqualsNoCase(codeset, "UTF8");
}

// Text in another 8-bit character set of the locale, as UTF-8.
std::optional<std::string> ToUtf8(const std::string& text, const std::string& codeset) {
  iconv_t cd = ::iconv_open("UTF-8", codeset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // A UTF-8 character takes at most 4 bytes, so this leaves room for 4 per input byte; the unused
  // rest is cut off below.
  std::string out(text.size() * 4 + 4, '\0');
  std::string in = text;
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(cd);
  // An invalid sequence gives -1; both that and input left over reject the whole text, never
  // returning a part.
  if (done == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

// "U+20AC", "U+1F600": at least four hex digits.
std::string CodePoint(char32_t c) {
  std::string hex;
  // Puts the lowest hex digit in front each round. 0x20AC gives C, AC, 0AC, 20AC; 0x41 runs on
  // until it is 0041.
  for (char32_t v = c; v != 0 || hex.size() < 4; v >>= 4) hex.insert(hex.begin(), "0123456789ABCDEF"[v & 15]);
  return "U+" + hex;
}

}  // namespace

// Accepts decimal digits with an optional leading minus, so "+5", " 5" and "-" are refused. The
// limit of 18 characters keeps the value within long long, so strtoll cannot overflow.
std::optional<long long> ParseNumber(const std::string& text, long long min, long long max) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool sign = i == 0 && text[i] == '-' && text.size() > 1;
    if (!sign && (text[i] < '0' || text[i] > '9')) return std::nullopt;
  }
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value < min || value > max) return std::nullopt;
  return value;
}

void CliContext::PrepareDisc() {
  if (prepared_) return;
  // Set before the work, so the mapping and its messages happen at most once, even when a step
  // below throws.
  prepared_ = true;
  if (discFolder) {
    // The disc wants the host root's letter: the host root makes room.
    if (letter == run.Dos.HostRootLetter()) run.Dos.MoveHostRoot(letter == 'Z' ? 'Y' : 'Z');
    if (const DosStatus mapped = run.Dos.MapDrive(letter, *discFolder); !mapped) {
      Fail(kUnableToOpen, mapped.Message());  // an image file that cannot be read as one
      throw CliExit{kExitFailure};
    }
    // The index made apart from the disc is the disc's 00INDEX; the rest of
    // the disc is read as it is.
    if (const DosStatus used = indexFolder ? UseIndexFolder(run.Dos, letter, *indexFolder) : DosStatus(); !used) {
      Fail(kUnableToOpen, *indexFolder + ": " + used.Message());
      throw CliExit{kExitFailure};
    }
    // A disc without an index of its own uses the one mkindex (or the
    // desktop program) made for it in the cache.
    if (!indexFolder && !DirExists(run.Dos, std::string(1, letter) + ":\\00INDEX")) {
      // Unlike a folder given as indexFolder, a cached index that cannot be used is not an error
      // here: the disc simply stays without one and opening it reports that.
      if (const auto cached = CachedIndexOf(*discFolder);
          cached && UseIndexFolder(run.Dos, letter, cached->parent_path())) {
        Note("using the index made for this disc in " + cached->string());
      }
    }
  }
  // Local copies come from the program directory, as for the desktop
  // program, and never from wherever the command happens to be run.
  std::error_code ec;
  const fs::path home = fs::absolute(ProgramDirectory(), ec);
  // Local copies count only if the program directory resolves, exists and becomes the current DOS
  // directory. Later steps rely on this, as they look for the copies in CurrentDirectory().
  localCopies_ = !ec && fs::is_directory(home, ec) && run.Dos.ChangeDirectory(run.Dos.ToDosPath(home));
}

CatalogStore& CliContext::OpenDisc() {
  CatalogStore& store = run.Catalog;
  // An open catalog is returned at once, so the notes about local copies are not repeated.
  if (store.IsCatalogOpen()) return store;
  // Finding the disc, its index and the local copies asks for the same few
  // folders again and again: each is listed once.
  const DosSystem::LookupBatch lookups(run.Dos);
  PrepareDisc();
  // Must follow PrepareDisc, which sets localCopies_, and come before OpenCatalog, which is to use
  // the answer.
  store.LookForLocalCopies(localCopies_);
  try {
    if (run.Dos.DriveFolder(letter)) store.OpenCatalog(letter);
  } catch (const CliExit&) {
    // The missing group file's message is out; where it was looked for follows.
    const std::string& group = store.Paths().GroupFile;
    if (!FileExists(run.Dos, group)) {
      const std::string host = HostPathText(run.Dos, group);
      const std::string problem = ReadProblem(host);
      Note(host + ": " + (problem.empty() ? "cannot be opened" : problem));
    }
    throw;
  }
  // Opening can also end without an exception and without a catalog, for instance when the letter
  // has no drive.
  if (!store.IsCatalogOpen()) {
    Fail(kUnableToOpen);
    ExplainUnopenedDisc(store.Paths());
    throw CliExit{kExitFailure};
  }
  NameLocalCopies(store.LocalCopiesInUse(), store.Paths());
  return store;
}

// Finds the catalog's files without opening them, so it also serves a disc whose index is
// incomplete.
CatalogPaths CliContext::LocateCatalog() {
  PrepareDisc();
  CatalogPaths paths;
  paths.BuildFor(letter);
  bool present = run.Dos.DriveFolder(letter).has_value();
  // Has to come before the test below, so that a local copy counts as present even if the disc
  // lacks the file.
  if (present && localCopies_) ApplyLocalCopies(run.Dos, paths, run.Dos.CurrentDirectory());
  if (present) {
    present = false;
    for (const std::string* required : {&paths.HyperIndex, &paths.FileTable, &paths.SortIndex, &paths.DirectoryTable,
                                        &paths.GroupFile}) {
      // One of the five files is enough; only a disc with none of them is refused.
      present = present || FileExists(run.Dos, *required);
    }
  }
  if (!present) {
    Fail(kUnableToOpen);
    ExplainUnopenedDisc(paths);
    throw CliExit{kExitFailure};
  }
  NameLocalCopies(LocalCopyPaths(paths), paths);
  return paths;
}

void CliContext::NameLocalCopies(const std::vector<std::string>& dosPaths, const CatalogPaths& paths) {
  for (const std::string& path : dosPaths) Note("using the local copy " + HostPathText(run.Dos, path));
  // A local description file whose DOS path is too long for the catalog's
  // paths is found but cannot be opened: the descriptions are then off.
  if (!localCopies_) return;
  const std::string local = run.Dos.CurrentDirectory() + "\\0CDDESC.DAT";
  // The path in use is compared as well, so the note appears only when the local file exists but
  // was passed over.
  if (local.size() > CatalogPaths::kMaxLength && paths.Descriptions != local && FileExists(run.Dos, local)) {
    Note("the local copy " + HostPathText(run.Dos, local) + " is not used: its DOS path " + local + " is longer than " +
         std::to_string(CatalogPaths::kMaxLength) + " characters, so no descriptions are read");
  }
}

// Checks causes from the outermost inwards and stops at the first that fits: no disc, an image
// without an index, an unusable folder, the index folder itself, no 00INDEX, and last a single
// file.
void CliContext::ExplainUnopenedDisc(const CatalogPaths& paths) {
  if (!discFolder && !run.Dos.DriveFolder(letter)) {
    Note("no disc was given: name the folder that holds its 00INDEX folder with --disc DIR");
    return;
  }
  if (discFolder && run.Dos.DriveImage(letter)) {
    if (!DirExists(run.Dos, std::string(1, letter) + ":\\00INDEX")) {
      Note(*discFolder + ": the image has no 00INDEX folder; 'mkindex " + *discFolder +
           "' makes one in your cache, or an index made for it apart (mkindex IMAGE --out DIR) is given with --index DIR");
      return;
    }
  } else if (discFolder) {
    const fs::path folder(*discFolder);
    if (const std::string problem = FolderProblem(folder); !problem.empty()) {
      Note(folder.string() + ": " + problem);
      return;
    }
    if (IsIndexFolder(folder)) {
      std::error_code ec;
      fs::path parent = fs::absolute(folder, ec).lexically_normal();
      // Two steps up may be needed: "/media/cd/00INDEX/" first loses its slash here, and the
      // parent_path() below then gives "/media/cd".
      if (parent.filename().empty()) parent = parent.parent_path();
      Note(folder.string() + " is the index folder itself; name the folder that holds it: --disc " +
           parent.parent_path().string());
      return;
    }
    if (!HasEntryNoCase(folder, "00INDEX")) {
      Note(folder.string() + ": has no 00INDEX folder; 'mkindex " + folder.string() + "' makes one");
      return;
    }
  }
  // Names only the first file that is not there. The group file is left out of this list; OpenDisc
  // explains that one itself.
  for (const std::string* required : {&paths.HyperIndex, &paths.FileTable, &paths.SortIndex, &paths.DirectoryTable}) {
    if (FileExists(run.Dos, *required)) continue;
    const std::string host = HostPathText(run.Dos, *required);
    const std::string problem = ReadProblem(host);
    Note(host + ": " + (problem.empty() ? "cannot be opened" : problem));
    return;
  }
}

// Returns the exit code so that a command can report and return in one statement.
int CliContext::Fail(const std::string& message) {
  err << TerminalText(message) << '\n';
  return kExitFailure;
}

int CliContext::Fail(const std::string& message, const std::string& hostLine) {
  Fail(message);
  Note(hostLine);
  return kExitFailure;
}

void CliContext::Note(const std::string& text) { err << OwnLine(text) << '\n'; }

int CliContext::Usage(const std::string& problem) {
  err << "quarnex-cli " << commandName << ": " << problem << '\n'
      << "Usage: " << commandUsage << '\n'
      << "Try 'quarnex-cli " << commandName << " --help' for more.\n";
  return kExitUsage;
}

// Turns an argument into the disc's code page 437 bytes. The locale's codeset decides the route:
// UTF-8 is converted directly, another character set goes through UTF-8 first, and a plain ASCII
// locale converts only when the bytes form valid UTF-8. On failure *exitCode is set; on success it
// is left untouched.
std::optional<std::string> CliContext::TypedText(const std::string& argument, const std::string& what,
                                                 std::size_t maxLength, const std::string& field, int* exitCode) {
  std::string utf8 = argument;
  const std::string& codeset = options.Codeset;
  bool convert = true;
  if (IsAsciiCodeset(codeset)) {
    // Without a locale, UTF-8 is what a terminal sends; other bytes are
    // taken as the disc's own.
    bool ascii = true;
    for (const char c : argument) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Pure ASCII needs no conversion, and bytes that are not valid UTF-8 stay as typed.
    convert = !ascii && IsValidUtf8(argument);
  } else if (!IsUtf8Codeset(codeset)) {
    const auto converted = ToUtf8(argument, codeset);
    if (!converted) {
      *exitCode = Usage(what + " \"" + argument + "\" is not valid in the locale's character set " + codeset);
      return std::nullopt;
    }
    utf8 = *converted;
  }
  std::string bytes = argument;
  if (convert) {
    const Cp437Text text = Utf8ToCp437(utf8);
    if (text.Error == Cp437Error::InvalidUtf8) {
      *exitCode = Usage(what + " is not valid UTF-8 (at byte " + std::to_string(text.ErrorOffset + 1) + ")");
      return std::nullopt;
    }
    if (text.Error == Cp437Error::NoCp437Form) {
      *exitCode = Usage(what + " \"" + utf8 + "\" holds \"" + text.CharacterText + "\" (" + CodePoint(text.Character) +
                        "), which the disc's character set (code page 437) does not have");
      return std::nullopt;
    }
    bytes = text.Bytes;
  }
  // Measured after conversion, so the limit counts the disc's characters: "é" is two bytes in
  // UTF-8 but one here.
  if (bytes.size() > maxLength) {
    *exitCode = Usage(what + " has " + std::to_string(bytes.size()) + " characters; " + field + " takes at most " +
                      std::to_string(maxLength));
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::int32_t> FileRecordArgument(CliContext& ctx, const std::string& text, int* exitCode) {
  // Checked before the disc is opened, so a mistyped number gets the usage message even when no
  // disc is there.
  const auto number = ParseNumber(text, 0, 65535);
  if (!number) {
    *exitCode = ctx.Usage("not a file record number: " + text);
    return std::nullopt;
  }
  CatalogStore& store = ctx.OpenDisc();
  // Records count from 0: with 100 records, 99 is the last and 100 is refused.
  if (*number >= store.FileRecordCount()) {
    *exitCode = ctx.Fail("No file record " + text + " on this CD-ROM (it holds " +
                         std::to_string(store.FileRecordCount()) + ").");
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*number);
}

}  // namespace quarnex::cli
