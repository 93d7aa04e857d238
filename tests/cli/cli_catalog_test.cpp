#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "catalog/catalog_test_disc.hpp"
#include "support/cli_run.hpp"
#include "support/disc_fixture.hpp"
#include "support/status_assert.hpp"

namespace quarnex::test {
namespace {

class CliCatalog : public DiscFixture {
 protected:
  CliRun Cli(const std::vector<std::string>& args) { return RunCliArgs(args); }
  std::vector<std::string> OnDisc(std::vector<std::string> args) {
    args.insert(args.begin(), {"--disc", disc.path().string()});
    return args;
  }
};

TEST_F(CliCatalog, InfoPrintsExactlyFiveLines) {
  WriteTestDisc(SmallDisc(22));
  const CliRun r = Cli(OnDisc({"info"}));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "directories: 2\nfiles: 3\nwords: " + std::to_string(built.Header.WordCount) +
                       "\nfeatures: HyperSearch Zipview Read Descriptions\nhypercache: yes\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(CliCatalog, InfoWithNoFeatures) {
  DiscDescription d = SmallDisc();
  d.Attrib = std::nullopt;
  d.OmitFiles = {"0CDDESC.DAT"};
  WriteTestDisc(d);
  const CliRun r = Cli(OnDisc({"info"}));
  EXPECT_NE(r.out.find("features: none\nhypercache: no\n"), std::string::npos) << r.out;
}

TEST_F(CliCatalog, CategoriesListMainsAndSubs) {
  DiscDescription d = SmallDisc();
  d.AddSubCategory(0, "Caf\x82 games");  // CP437 e-acute becomes UTF-8
  WriteTestDisc(d);
  const CliRun r = Cli(OnDisc({"categories"}));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "GAMES\n  0 Arcade\nUTILITIES\n  1 Disk tools\n  0 Caf\xC3\xA9 games\n");
}

TEST_F(CliCatalog, PathJoinsLetterDirectoryAndName) {
  WriteTestDisc(SmallDisc());
  EXPECT_EQ(Cli(OnDisc({"path", "2"})).out, "D:\\UTILS\\DISK\\DEFRAG.EXE\n");
  std::vector<std::string> args = OnDisc({"path", "0"});
  args.insert(args.begin(), {"--letter", "r"});
  EXPECT_EQ(Cli(args).out, "R:\\GAMES\\PLAY.ZIP\n");
  // C: is the host root's letter until a disc asks for it.
  args[1] = "C";
  const CliRun onC = Cli(args);
  EXPECT_EQ(onC.code, 0) << onC.err;
  EXPECT_EQ(onC.out, "C:\\GAMES\\PLAY.ZIP\n");
}

TEST_F(CliCatalog, LowerCaseDiscOnTheHost) {
  WriteTestDisc(SmallDisc());
  ASSERT_TRUE(Succeeded(LowerCaseTree(disc.path())));
  const CliRun r = Cli(OnDisc({"path", "1"}));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "D:\\GAMES\\BLOCKS.ZIP\n");
}

TEST_F(CliCatalog, FailuresAndUsage) {
  WriteTestDisc(SmallDisc());
  // Every run of the CLI has a context of its own, as a fresh process: only --disc maps the drive.
  const struct {
    std::vector<std::string> args;
    int code;
    const char* errPart;
  } cases[] = {
      {{"info"}, 1, "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.\n"},
      // A folder that is not there is a disc that cannot be opened.
      {{"--disc", "/nonexistent/folder", "info"}, 1,
       "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.\n"},
      {{"--disc", "/nonexistent/folder", "categories"}, 1, "Unable to open CD-ROM files."},
      {{}, 2, "no command given"},
      {{"bogus"}, 2, "unknown command bogus"},
      {{"--letter", "B", "info"}, 2, "--letter"},
      {{"--disc"}, 2, "--disc needs a value"},
      {{"--frobnicate"}, 2, "unknown option"},
      {OnDisc({"path"}), 2, "Usage:"},
      {OnDisc({"path", "x1"}), 2, "not a file record number"},
      {OnDisc({"path", "3"}), 1, "No file record 3"},
      {OnDisc({"info", "extra"}), 2, "Usage:"},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Usage: quarnex-cli"), std::string::npos);
}

TEST_F(CliCatalog, EmptyDiscFolderAndMissingGroupFile) {
  const CliRun empty = Cli(OnDisc({"info"}));
  EXPECT_EQ(empty.code, 1);
  EXPECT_EQ(empty.err, "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.\n"
                       "quarnex-cli: " + disc.path().string() + ": has no 00INDEX folder; 'mkindex " + disc.path().string() +
                           "' makes one\n");

  DiscDescription d = SmallDisc();
  d.OmitFiles = {"0CDDIR.GRP"};
  WriteTestDisc(d);
  const CliRun r = Cli(OnDisc({"info"}));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "Group file (0CDDIR.GRP) missing. Wrong CD-ROM letter is set or a required archive (i.e. QUARNCD1.ZIP, "
            "RAV1.ARO, VI1.REZ, etc) is missing.\n"
            "quarnex-cli: " + (disc.path() / "00INDEX" / "0CDDIR.GRP").string() + ": no such file\n");
}

TEST_F(CliCatalog, ADamagedFileTableGivesTheRunTimeReport) {
  // (the report's host line and the info warning: see HostTerms below)
  WriteTestDisc(SmallDisc());
  // Record 2 cut in half: reading it is the fatal read error.
  std::filesystem::resize_file(disc.path() / "00INDEX" / "0CDINDEX.DAT", 83 * 2 + 40);
  const CliRun r = Cli(OnDisc({"info"}));
  EXPECT_EQ(r.out.substr(0, 14), "directories: 2");
  const CliRun p = Cli(OnDisc({"path", "1"}));
  EXPECT_EQ(p.code, 0);
  // The record count says 2 whole records, so 2 is refused before any read.
  EXPECT_EQ(Cli(OnDisc({"path", "2"})).code, 1);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

const std::string kUnable = "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.\n";

TEST_F(CliCatalog, FailuresSayInHostTermsWhatWentWrong) {
  WriteTestDisc(SmallDisc());
  const std::filesystem::path index = disc.path() / "00INDEX";
  const std::string aFile = work.Write("plain.txt", "x").string();
  const struct {
    std::vector<std::string> args;
    std::string second;
  } cases[] = {
      {{"--disc", "/nonexistent/folder", "info"}, "/nonexistent/folder: no such file or directory"},
      {{"--disc", aFile, "info"}, aFile + ": is neither a folder nor an ISO 9660 image (no volume descriptor at sector 16)"},
      {{"--disc", index.string(), "info"},
       index.string() + " is the index folder itself; name the folder that holds it: --disc " + disc.path().string()},
      {{"--disc", index.string() + "/", "categories"},
       index.string() + "/ is the index folder itself; name the folder that holds it: --disc " + disc.path().string()},
      {{"--disc", work.path().string(), "check"},
       work.path().string() + ": has no 00INDEX folder; 'mkindex " + work.path().string() + "' makes one"},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kUnable + "quarnex-cli: " + c.second + "\n") << c.args[1];
  }
  // Every run of the CLI has a context of its own, as a fresh process: only --disc maps the drive.
  EXPECT_EQ(Cli({"info"}).err,
            kUnable + "quarnex-cli: no disc was given: name the folder that holds its 00INDEX folder with --disc DIR\n");
}

TEST_F(CliCatalog, AMissingOrUnreadableIndexFileIsNamed) {
  const std::filesystem::path index = disc.path() / "00INDEX";
  const struct {
    const char* file;
    const char* damage;  // "gone", "folder" or "locked"
    const char* problem;
  } cases[] = {
      {"0CDINDEX.DAT", "gone", "no such file"},
      {"0HYPERIN.DEX", "gone", "no such file"},
      {"0CDSORT.DAT", "folder", "is a directory"},
      {"0CDDIR.DAT", "locked", "permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (std::string(c.damage) == "locked" && ::geteuid() == 0) continue;  // root reads every file
    std::filesystem::remove_all(index);
    WriteTestDisc(SmallDisc());
    const std::filesystem::path file = index / c.file;
    if (std::string(c.damage) != "locked") std::filesystem::remove(file);
    if (std::string(c.damage) == "folder") std::filesystem::create_directory(file);
    if (std::string(c.damage) == "locked") std::filesystem::permissions(file, std::filesystem::perms::none);
    const CliRun r = Cli(OnDisc({"info"}));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, kUnable + "quarnex-cli: " + file.string() + ": " + c.problem + "\n");
  }
  // On a disc with lower-case names the host path is the one on the host.
  std::filesystem::remove_all(index);
  WriteTestDisc(SmallDisc());
  ASSERT_TRUE(Succeeded(LowerCaseTree(disc.path())));
  std::filesystem::remove(disc.path() / "00index" / "0cdindex.dat");
  EXPECT_EQ(Cli(OnDisc({"path", "0"})).err,
            kUnable + "quarnex-cli: " + (disc.path() / "00index" / "0CDINDEX.DAT").string() + ": no such file\n");
}

TEST_F(CliCatalog, TheRunTimeReportNamesTheHostFileAndInfoWarnsOfCutFiles) {
  WriteTestDisc(SmallDisc());
  const std::filesystem::path index = disc.path() / "00INDEX";
  std::filesystem::resize_file(index / "0CDINDEX.DAT", 83 * 2 + 40);
  const CliRun info = Cli(OnDisc({"info"}));
  EXPECT_EQ(info.code, 0);
  EXPECT_EQ(info.err,
            "quarnex-cli: warning: 0CDINDEX.DAT: 206 bytes are not a whole number of 83-byte FileRecords (2 and 40 "
            "bytes over)\n");

  std::filesystem::resize_file(index / "0CDDIR.DAT", 200);
  const CliRun r = Cli(OnDisc({"categories"}));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Runtime error 100: disk read error on D:\\00INDEX\\0CDDIR.DAT\n"
                   "quarnex-cli: " + (index / "0CDDIR.DAT").string() +
                       ": a read failed or ran past the end of the file (200 bytes, not a whole number of 119-byte "
                       "DirRecords); 'quarnex-cli check' lists what is damaged\n");
}

TEST_F(CliCatalog, UsageErrorsNameTheArgumentAndShowTheCommandsUsage) {
  WriteTestDisc(SmallDisc());
  const std::string disced = "Usage: quarnex-cli [--disc DIR] [--index DIR] [--letter L] ";
  const struct {
    std::vector<std::string> args;
    std::string problem;
    std::string usage;
  } cases[] = {
      {{"list"}, "list: missing DIRNO", "list DIRNO [--sort 1|2|3]"},
      {{"list", "x"}, "list: DIRNO must be a directory number, not x", "list DIRNO"},
      {{"list", "0", "--sort", "4"}, "list: --sort takes 1 (by name), 2 (by size) or 3 (by date), not 4", "list DIRNO"},
      {{"list", "0", "--chars"}, "list: --chars needs a value", "list DIRNO"},
      {{"list", "0", "--columns", "-1"},
       "list: --columns takes a number from 0 to 65535 (1 size, 2 date, 4 path, added up), not -1", "list DIRNO"},
      {{"list", "0", "--first50"}, "list: unknown option --first50", "list DIRNO"},
      {{"find", "*.*", "extra"}, "find: unexpected argument extra", "find PATTERN [--columns BITS]"},
      {{"find", ""}, "find: PATTERN is empty", "find PATTERN"},
      {{"hyper"}, "hyper: missing QUERY", "hyper QUERY [--refs] [--first50]"},
      {{"info", "extra"}, "info: takes no arguments, not extra", "info"},
      {{"path", "x1"}, "path: not a file record number: x1", "path RECNO"},
      {{"zipview", "0", "--hits", "1,x"}, "zipview: --hits takes RefRecord numbers R1,R2,..., not 1,x",
       "zipview RECNO [--hits R1,R2,...]"},
      {{"zipview", "0", "--hits", "1", "--hits", "2"}, "zipview: --hits given twice", "zipview RECNO"},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli(OnDisc(c.args));
    EXPECT_EQ(r.code, 2) << c.problem;
    EXPECT_EQ(r.out, "");
    const std::string command = c.args[0];
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "quarnex-cli " + c.problem);
    EXPECT_NE(r.err.find("\n" + disced + c.usage), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nTry 'quarnex-cli " + command + " --help' for more.\n"), std::string::npos) << r.err;
  }
  // The file-format commands need no disc, and their usage says so.
  const CliRun voc = Cli({"voc2wav", "a.voc"});
  EXPECT_EQ(voc.code, 2);
  EXPECT_EQ(voc.err,
            "quarnex-cli voc2wav: missing WAVFILE\nUsage: quarnex-cli voc2wav VOCFILE WAVFILE\n"
            "Try 'quarnex-cli voc2wav --help' for more.\n");
}

TEST_F(CliCatalog, HelpForEachCommandAndTheVersion) {
  // No disc is needed for either (the CLI's run maps none without --disc).
  for (const char* command : {"info", "categories", "path", "list", "find", "descsearch", "hyper", "zipview", "virus",
                              "check", "voc2wav", "bmpinfo"}) {
    const CliRun r = Cli({command, "--help"});
    EXPECT_EQ(r.code, 0) << command;
    EXPECT_EQ(r.err, "") << command;
    EXPECT_NE(r.out.find(std::string(" ") + command), std::string::npos) << command;
    EXPECT_EQ(r.out.rfind("Usage: quarnex-cli ", 0), 0u) << command;
  }
  EXPECT_EQ(Cli({"list", "0", "--sort", "9", "--help"}).code, 0);

  const CliRun version = Cli({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("quarnex-cli ", 0), 0u);
  EXPECT_NE(version.out.find('.'), std::string::npos);
  EXPECT_EQ(version.out.back(), '\n');

  // What the help explains: the sort methods, HyperSearch's words and
  // operators, and the DOS wildcard rules.
  const std::string help = Cli({"--help"}).out;
  for (const char* part : {"--sort 1 by name (default), 2 by size, 3 by date", "compares the first 12 letters",
                           "AND and OR have the same rank", "A OR B AND C means (A OR B) AND C",
                           "D* is read as D*. and matches only names without an extension", "D*.* matches every",
                           "$QUARNEX_HOME"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  const std::string list = Cli({"list", "--help"}).out;
  EXPECT_NE(list.find("--sort 1|2|3    the stored order: 1 by name (the default), 2 by size, 3 by date"),
            std::string::npos);
  const std::string hyper = Cli({"hyper", "--help"}).out;
  EXPECT_NE(hyper.find("A AND B OR C means (A AND B) OR C"), std::string::npos);
  EXPECT_NE(hyper.find("254"), std::string::npos);
  const std::string find = Cli({"find", "--help"}).out;
  EXPECT_NE(find.find("D* matches only names without an"), std::string::npos);
}

TEST_F(CliCatalog, FileCommandsNameTheHostFile) {
  const std::string missing = (work.path() / "missing.voc").string();
  const std::string folder = work.path().string();
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"voc2wav", missing, (work.path() / "out.wav").string()},
       "Sorry, Quarnex is only capable of playing 8-bit soundblaster .VOC files.\nquarnex-cli: " + missing +
           ": no such file\n"},
      {{"voc2wav", folder, (work.path() / "out.wav").string()},
       "Sorry, Quarnex is only capable of playing 8-bit soundblaster .VOC files.\nquarnex-cli: " + folder +
           ": is a directory\n"},
      {{"bmpinfo", missing, "--ppm", (work.path() / "x.ppm").string()},
       "Cannot open bitmap file\nquarnex-cli: " + missing + ": no such file\n"},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_FALSE(std::filesystem::exists(work.path() / "out.wav"));
}

// A refused conversion says in host terms why, and every file involved keeps its bytes.
TEST_F(CliCatalog, Voc2WavSaysWhyItWroteNothing) {
  namespace fs = std::filesystem;
  const std::string sound = std::string("Creative Voice File\x1A\x1A\x00\x0A\x01\x29\x11", 26) +
                            std::string("\x01\x06\x00\x00\x83\x00\x80\x81\x82\x83\x00", 11);
  const std::string program = "\x7F" "ELF and the rest of a program";
  const fs::path voc = work.path() / "A.VOC";
  const fs::path link = work.path() / "L.WAV";
  const fs::path ls = work.path() / "LS.VOC";
  const fs::path wav = work.path() / "LS.WAV";
  WriteHostFile(voc, sound);
  WriteHostFile(ls, program);
  WriteHostFile(wav, "the user's own sound");
  fs::create_symlink("A.VOC", link);
  const std::string notVoc = "Sorry, Quarnex is only capable of playing 8-bit soundblaster .VOC files.\n";
  const std::string notWritten = "Cannot write the WAV file.\n";
  const struct {
    std::vector<std::string> args;
    std::string first;
    std::string second;
  } cases[] = {
      {{voc.string(), voc.string()}, notWritten, voc.string() + ": is the file " + voc.string() + " itself; nothing was written"},
      {{voc.string(), link.string()}, notWritten,
       link.string() + ": is the file " + voc.string() + " itself; nothing was written"},
      {{ls.string(), wav.string()}, notVoc,
       ls.string() + ": not a Creative Voice File with 8-bit sound in it; nothing was written to " + wav.string()},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"voc2wav"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun r = Cli(args);
    EXPECT_EQ(r.code, 1) << c.second;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.first + "quarnex-cli: " + c.second + "\n");
    EXPECT_EQ(ReadHostFile(voc), sound);
    EXPECT_EQ(fs::read_symlink(link), "A.VOC");
    EXPECT_EQ(ReadHostFile(ls), program);
    EXPECT_EQ(ReadHostFile(wav), "the user's own sound");
  }
  for (const auto& e : fs::directory_iterator(work.path())) {
    EXPECT_NE(e.path().filename().string()[0], '.') << "a fresh file is left behind: " << e.path();
  }

  // The same VOC converts, so the refusals above are for the reasons they name.
  const CliRun good = Cli({"voc2wav", voc.string(), (work.path() / "A.WAV").string()});
  EXPECT_EQ(good.code, 0) << good.err;
  EXPECT_EQ(ReadHostFile(work.path() / "A.WAV").size(), 44u + 4);
}

class CliLocalCopies : public CliCatalog {
 protected:
  void SetUp() override {
    CliCatalog::SetUp();
    WriteTestDisc(SmallDisc());
  }
  static constexpr const char* kOtherGroupFile = "ATTRIB 23\r\nELSEWHERE\r\n  1 Another disc\r\n";
  static constexpr const char* kDiscCategories = "GAMES\n  0 Arcade\nUTILITIES\n  1 Disk tools\n";
};

TEST_F(CliLocalCopies, ComeFromTheProgramDirectoryAndAreNamed) {
  TempDir home;
  const std::string local = home.Write("0CDDIR.GRP", kOtherGroupFile).string();
  {
    ScopedEnv quarnexHome("QUARNEX_HOME", home.path().c_str());
    const CliRun r = Cli(OnDisc({"categories"}));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "ELSEWHERE\n  1 Another disc\n");
    EXPECT_EQ(r.err, "quarnex-cli: using the local copy " + local + "\n");
  }
  {
    // Without QUARNEX_HOME, the quarnex folder of the configuration home.
    TempDir config;
    const std::string copy = config.Write("quarnex/0CDDIR.GRP", kOtherGroupFile).string();
    ScopedEnv quarnexHome("QUARNEX_HOME", nullptr);
    ScopedEnv configHome("XDG_CONFIG_HOME", config.path().c_str());
    const CliRun r = Cli(OnDisc({"categories"}));
    EXPECT_EQ(r.out, "ELSEWHERE\n  1 Another disc\n");
    EXPECT_EQ(r.err, "quarnex-cli: using the local copy " + copy + "\n");
    // check reads the same files and says so too.
    const CliRun check = Cli(OnDisc({"check"}));
    EXPECT_EQ(check.err, "quarnex-cli: using the local copy " + copy + "\n");
  }
  ScopedEnv quarnexHome("QUARNEX_HOME", (home.path() / "not-there").c_str());
  const CliRun none = Cli(OnDisc({"categories"}));
  EXPECT_EQ(none.out, kDiscCategories);
  EXPECT_EQ(none.err, "");
}

TEST_F(CliLocalCopies, NeverComeFromTheWorkingDirectory) {
  // Run from inside another disc's 00INDEX, as a person browsing it in a shell would.
  TempDir other;
  DiscDescription d = SmallDisc();
  d.Categories = {{"ELSEWHERE", {{1, "Another disc"}}}};
  ASSERT_TRUE(Succeeded(WriteDisc(d, other.path())));
  TempDir home;
  ScopedEnv quarnexHome("QUARNEX_HOME", home.path().c_str());
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(other.path() / "00INDEX");
  // The CLI's run starts as a process does: its current directory is the host's.
  const CliRun r = Cli(OnDisc({"categories"}));
  std::filesystem::current_path(before);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, kDiscCategories);
  EXPECT_EQ(r.err, "");
}

TEST_F(CliLocalCopies, ADescriptionFileTheCatalogPathsCannotHoldIsNamed) {
  TempDir home;
  const std::filesystem::path deep = home.path() / "a-program-directory-deep-enough";
  const std::string local = home.Write("a-program-directory-deep-enough/0CDDESC.DAT", "").string();
  const std::string dosPath = DosSystem().ToDosPath(deep) + "\\0CDDESC.DAT";
  ASSERT_GT(dosPath.size(), 40u);
  ScopedEnv quarnexHome("QUARNEX_HOME", deep.c_str());
  const CliRun r = Cli(OnDisc({"info"}));
  EXPECT_NE(r.out.find("features: VirusInfo HyperSearch Zipview Read\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "quarnex-cli: the local copy " + local + " is not used: its DOS path " + dosPath +
                       " is longer than 40 characters, so no descriptions are read\n");
}

}  // namespace
}  // namespace quarnex::test
