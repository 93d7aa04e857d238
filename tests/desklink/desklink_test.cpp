// DESKLINK: the LOAD= line cleaning, the rewrite of WIN.INI, the command
// texts and their transactions, and the PROGMAN service's menu entries.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desklink/dde.hpp"
#include "desklink/desklink.hpp"
#include "desklink/progman.hpp"
#include "desklink/win_ini.hpp"
#include "platform/drive_map.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {
namespace fs = std::filesystem;
using namespace quarnex::desklink;

// A DESKLINK entry is known by its file name in any case, with or without folder and extension.
// The separator behind it goes with it and the one before it stays: "a.exe desklink.exe b.exe"
// keeps one space, while "nwpopup.exe,c:\quarnex\desklink.exe" keeps its comma.
TEST(DesklinkWinIni, LoadLineCleaning) {
  // Long enough that a line buffer of 255 characters would cut or split the line.
  const std::string longName(300, 'X');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"LOAD=C:\\QUARNEX\\DESKLINK.EXE NWPOPUP.EXE", "LOAD=NWPOPUP.EXE"},
      {"load=nwpopup.exe,c:\\quarnex\\desklink.exe", "load=nwpopup.exe,"},
      {"load=a.exe desklink.exe b.exe", "load=a.exe b.exe"},
      {"LOAD=DESKLINK", "LOAD="},
      {"Load=C:\\Q\\DeskLink.exe,other.exe", "Load=other.exe"},
      {"run=c:\\quarnex\\desklink.exe", "run=c:\\quarnex\\desklink.exe"},   // no LOAD=
      {"; DESKLINK was here", "; DESKLINK was here"},
      {"LOAD=NWPOPUP.EXE", "LOAD=NWPOPUP.EXE"},                             // no DESKLINK
      {"", ""},
      {"LOAD=" + longName + " C:\\Q\\DESKLINK.EXE " + longName, "LOAD=" + longName + " " + longName},
      {"device=" + longName, "device=" + longName},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CleanLoadLine(in), out) << in;
}

TEST(DesklinkWinIni, RewritesTheFileKeepingEveryLineWhole) {
  TempDir dir;
  // This line is not a LOAD= line, yet it passes through the same copy loop and must come out in
  // one piece.
  const std::string longLine = "device=" + std::string(400, 'd');
  const std::string before = "[windows]\r\nload=nwpopup.exe,c:\\quarnex\\desklink.exe\r\nrun=\r\n" + longLine +
                             "\r\n\r\n[Desktop]\r\nWallpaper=(None)";
  dir.Write("Win.INI", before);
  ASSERT_TRUE(CleanWinIni(dir.path()));
  // The last line had no line end and gets one. The CR LF pairs survive here, and the plain LF
  // files in the next test keep their LF.
  EXPECT_EQ(ReadHostFile(dir.path() / "Win.INI"),
            "[windows]\r\nload=nwpopup.exe,\r\nrun=\r\n" + longLine + "\r\n\r\n[Desktop]\r\nWallpaper=(None)\r\n");
  EXPECT_FALSE(fs::exists(dir.path() / "WIN$TEMP.INI"));
}

TEST(DesklinkWinIni, FindsItUnderAnyCaseKeepsThatNameAndLeavesItAloneWhenTheCopyCannotBeMade) {
  for (const char* name : {"win.ini", "WIN.INI", "Win.INI", "wIn.InI"}) {
    // A fresh folder for each spelling, so that exactly one name can match on a host that tells
    // case apart.
    TempDir dir;
    dir.Write(name, "LOAD=DESKLINK.EXE\n");
    dir.Write("other.ini", "LOAD=DESKLINK.EXE\n");
    ASSERT_TRUE(CleanWinIni(dir.path())) << name;
    // Comparing the whole folder shows three things at once: the file kept its spelling, no second
    // WIN.INI or temporary file appeared, and the other .ini file was left alone.
    EXPECT_EQ(FolderContents(dir.path()),
              (std::map<std::string, std::string>{{name, "file:LOAD=\n"}, {"other.ini", "file:LOAD=DESKLINK.EXE\n"}}))
        << name;

    // WIN$TEMP.INI cannot be created (a folder holds the name): WIN.INI stays as it was.
    fs::create_directory(dir.path() / "WIN$TEMP.INI");
    EXPECT_FALSE(CleanWinIni(dir.path())) << name;
    EXPECT_EQ(ReadHostFile(dir.path() / name), "LOAD=\n") << name;
  }

  // Without a WIN.INI the call reports failure and must not create one.
  TempDir empty;
  EXPECT_FALSE(CleanWinIni(empty.path()));
  EXPECT_TRUE(fs::is_empty(empty.path()));
}

TEST(DesklinkWinIni, AnOldTempFileLinkedElsewhereIsNotWrittenThrough) {
  // Both kinds of link matter: opening a symbolic link for writing follows it to the outside file,
  // and a hard link shares that file's contents. Either way the old name has to be removed before
  // the new temporary file is made, or keep.txt would be overwritten.
  for (const bool symbolic : {true, false}) {
    TempDir dir;
    const fs::path outside = dir.Write("elsewhere/keep.txt", "not yours\n");
    fs::create_directory(dir.path() / "windows");
    dir.Write("windows/Win.INI", "LOAD=DESKLINK.EXE clock.exe\n");
    const fs::path temp = dir.path() / "windows" / "WIN$TEMP.INI";
    if (symbolic) fs::create_symlink(outside, temp);
    else fs::create_hard_link(outside, temp);
    EXPECT_TRUE(CleanWinIni(dir.path() / "windows")) << symbolic;
    EXPECT_EQ(ReadHostFile(outside), "not yours\n") << symbolic;
    EXPECT_EQ(ReadHostFile(dir.path() / "windows" / "Win.INI"), "LOAD=clock.exe\n") << symbolic;
    // If the old link itself were renamed over WIN.INI, the name would now be a link to the
    // outside file.
    EXPECT_FALSE(fs::is_symlink(dir.path() / "windows" / "Win.INI")) << symbolic;
  }
}

TEST(DesklinkCommands, TemplatesExpandAndAreCut) {
  // Both folders are passed with their closing backslash, and the file names follow directly;
  // without it the result would read C:\WINDOWSQUARNEX.GRP.
  EXPECT_EQ(ExpandCommand(kCreateGroupTemplate, "C:\\WINDOWS\\", "C:\\QUARNEX\\"),
            "[CreateGroup(QUARNEX,C:\\WINDOWS\\QUARNEX.GRP)]");
  EXPECT_EQ(ExpandCommand(kAddItemTemplate, "C:\\WINDOWS\\", "C:\\QUARNEX\\"),
            "[AddItem(C:\\QUARNEX\\QUARNEX.EXE,QUARNEX,C:\\QUARNEX\\QUARNEX.EXE)]");
  // $W first, then $D: a Windows directory holding "$D" gets it replaced too.
  EXPECT_EQ(ExpandCommand("$W|$D", "C:\\$D\\", "E:\\"), "C:\\E:\\\\|E:\\");
  // The program folder is over 300 characters and goes into the text twice, so the result is cut
  // at 255 characters, even though this loses the closing ")]".
  EXPECT_EQ(ExpandCommand(kAddItemTemplate, "C:\\W\\", "C:\\" + std::string(300, 'P') + "\\").size(), 255u);
}

// Sets environment variables for one test and puts the old values back.
class EnvOverride {
 public:
  void Set(const char* name, const char* value) {
    // getenv returns a pointer into the environment, which setenv may invalidate, so the old value
    // is copied into saved_ before anything changes.
    const char* old = std::getenv(name);
    // nullopt stands for a variable that was not set, which must be unset again later and is not
    // the same as one set to empty text.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvOverride() {
    // Newest first, so that a name set twice ends with its first value: with A=1, then Set 2 and
    // Set 3, the list holds 1 and 2, and going backwards restores 2, then 1.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DesklinkFolders, WindowsDirectoryAndDataHomeFromTheEnvironment) {
  // A null pointer removes the variable for that case. The third case sets WINDIR to empty text,
  // which must count as not set and lead to the configuration folder.
  struct Case {
    const char* windir;
    const char* config;
    const char* data;
    fs::path windows;
    fs::path dataHome;
  };
  // Relative XDG folders are not valid and fall back to the defaults.
  const std::vector<Case> cases = {
      {"/w/WINDOWS", "/c", "/d", "/w/WINDOWS", "/d"},
      {nullptr, "/c", "/d", "/c/quarnex", "/d"},
      {"", nullptr, nullptr, "/h/.config/quarnex", "/h/.local/share"},
      {nullptr, "rel/config", "rel/data", "/h/.config/quarnex", "/h/.local/share"},
  };
  for (const Case& c : cases) {
    EnvOverride env;
    // HOME is set in every case because the default folders are built from it, and the real home
    // of the user running the tests must not show through.
    env.Set("HOME", "/h");
    env.Set("WINDIR", c.windir);
    env.Set("XDG_CONFIG_HOME", c.config);
    env.Set("XDG_DATA_HOME", c.data);
    EXPECT_EQ(HostWindowsDirectory(), c.windows) << (c.config ? c.config : "-");
    EXPECT_EQ(HostDataHome(), c.dataHome) << (c.data ? c.data : "-");
  }
}

TEST(DesklinkCommands, NotificationAnswers) {
  struct Case {
    dde::Transaction type;
    std::uint32_t answer;
    bool quit;
  };
  // The answer and the quit flag are separate results: Request and AdviseData answer 0x8000
  // without ending anything, while Disconnect answers 0 like the plain notifications and is the
  // one that asks to quit.
  for (const Case c : {Case{dde::Transaction::Register, 0, false}, Case{dde::Transaction::Unregister, 0, false},
                       Case{dde::Transaction::TransactionComplete, 0, false},
                       Case{dde::Transaction::Request, 0x8000, false}, Case{dde::Transaction::AdviseData, 0x8000, false},
                       Case{dde::Transaction::Disconnect, 0, true}, Case{dde::Transaction::Other, 0, false}}) {
    // Reset for each case, so that the true left by Disconnect cannot pass for the answer of a
    // later one.
    bool quit = false;
    EXPECT_EQ(DesklinkCallback(c.type, quit), c.answer);
    EXPECT_EQ(quit, c.quit);
  }
}

// A program file that the host may run.
fs::path WriteProgram(const fs::path& path) {
  // Callers count on this to make missing folders: several pass a path whose folder they have not
  // created.
  WriteHostFile(path, "#!/bin/sh\n");
  // The execute bits are what makes the file count as a program; the search for quarnex passes
  // over a file without them.
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  return path;
}

// A temporary tree with a Windows folder and a program folder that holds a runnable quarnex. The
// member order matters: dir comes first because the other paths are built from it. The data folder
// is named but not created, so a test can tell whether anything was written there.
struct Env {
  TempDir dir;
  fs::path windows = dir.path() / "windows";
  fs::path program = dir.path() / "quarnex";
  fs::path data = dir.path() / "share";
  Env() {
    fs::create_directories(windows);
    fs::create_directories(program);
    WriteProgram(program / "quarnex");
  }
};

TEST(DesklinkRun, SendsBothCommandsAndMakesTheMenuEntries) {
  Env env;
  // The entry is a host path with forward slashes in front of DESKLINK.EXE, so the cleaning must
  // find the file name behind those as well as behind backslashes.
  env.dir.Write("windows/WIN.INI", "[windows]\nLOAD=" + (env.program / "DESKLINK.EXE").string() + " clock.exe\n");
  dde::System system;
  auto progman = std::make_shared<ProgmanService>(env.data, env.dir.path() / "config");
  system.RegisterService("PROGMAN", progman);
  // One call does all the work: it cleans WIN.INI and sends both commands, which the registered
  // service turns into files under the data and config folders.
  EXPECT_EQ(RunDesklink({env.windows, env.program}, system), 0);

  // Both commands, in order, as text plus its zero, format 1004, 4 seconds.
  ASSERT_EQ(system.Executed().size(), 2u);
  const DosSystem dos;
  // The temporary folder differs on each run, so the expected DOS paths come from the same drive
  // mapping and not from literals.
  const std::string w = dos.ToDosPath(env.windows) + "\\", d = dos.ToDosPath(env.program) + "\\";
  const std::vector<std::string> texts = {"[CreateGroup(QUARNEX," + w + "QUARNEX.GRP)]",
                                          "[AddItem(" + d + "QUARNEX.EXE,QUARNEX," + d + "QUARNEX.EXE)]"};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& e = system.Executed()[i];
    // The closing zero is counted in the data length, so comparing the printable text alone would
    // miss its loss.
    EXPECT_EQ(std::string(e.data.begin(), e.data.end()), texts[i] + std::string(1, '\0'));
    EXPECT_EQ(e.format, 1004u);
    EXPECT_EQ(e.timeoutMs, 4000u);
  }
  EXPECT_EQ(ReadHostFile(env.windows / "WIN.INI"), "[windows]\nLOAD=clock.exe\n");
  EXPECT_EQ(ReadHostFile(progman->DirectoryEntry("QUARNEX")), "[Desktop Entry]\nType=Directory\nName=QUARNEX\n");
  const std::string entry = ReadHostFile(progman->DesktopEntry("QUARNEX", "QUARNEX"));
  EXPECT_NE(entry.find("Type=Application\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Name=QUARNEX\n"), std::string::npos) << entry;
  // The command names QUARNEX.EXE by its DOS path, but the menu entry must start the host program,
  // written in lower case as it is on disk.
  EXPECT_NE(entry.find("Exec=\"" + (env.program / "quarnex").string() + "\"\n"), std::string::npos) << entry;
  // This text has to be identical in the desktop entry and in the menu file checked below; if one
  // is changed alone, the entry no longer lands in the submenu.
  EXPECT_NE(entry.find("Categories=X-Quarnex-quarnex;\n"), std::string::npos) << entry;
  // The merged submenu gathers that category under the group's directory entry.
  const fs::path menu = env.dir.path() / "config" / "menus" / "applications-merged" / "quarnex-quarnex.menu";
  EXPECT_EQ(progman->MenuFile("QUARNEX"), menu);
  const std::string xml = ReadHostFile(menu);
  EXPECT_NE(xml.find("<Name>Applications</Name>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Name>QUARNEX</Name>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Directory>quarnex-quarnex.directory</Directory>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Category>X-Quarnex-quarnex</Category>"), std::string::npos) << xml;
}

// The arguments of an Exec value as a desktop environment reads them: the
// string escapes first, then the quoting of arguments and the %% escape.
// Field codes come back as "%X" so that a test sees them.
std::vector<std::string> ExecArguments(const std::string& value) {
  std::string s;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash that begins none of the five known escapes is kept for the second pass, as is
    // one at the very end. A dollar sign in a quoted argument is stored as \\$: this pass makes it
    // \$, and the next makes it $.
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char c = value[i + 1];
      const char* plain = c == 's'    ? " "
                          : c == 'n'  ? "\n"
                          : c == 't'  ? "\t"
                          : c == 'r'  ? "\r"
                          : c == '\\' ? "\\"
                                      : nullptr;
      if (plain != nullptr) {
        s += plain;
        ++i;
        continue;
      }
    }
    s += value[i];
  }
  std::vector<std::string> args;
  std::string arg;
  // inArg is kept apart from arg being empty, so that "" still counts as an argument while several
  // spaces in a row produce none.
  bool inArg = false, quoted = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quoted) {
      // Inside quotes a backslash escapes just these four characters; before any other it is an
      // ordinary character and stays.
      if (c == '\\' && i + 1 < s.size() && std::string("\"`$\\").find(s[i + 1]) != std::string::npos) {
        arg += s[++i];
      } else if (c == '"') {
        quoted = false;
      } else if (c == '%' && i + 1 < s.size()) {
        arg += s[i + 1] == '%' ? std::string("%") : std::string("%") + s[i + 1];
        ++i;
      } else {
        arg += c;
      }
    } else if (c == ' ') {
      if (inArg) args.push_back(arg);
      arg.clear();
      inArg = false;
    } else if (c == '"') {
      // A quote may open in the middle of an argument: ab"c d" is read as the single argument abc
      // d.
      quoted = inArg = true;
    } else if (c == '%' && i + 1 < s.size()) {
      arg += s[i + 1] == '%' ? std::string("%") : std::string("%") + s[i + 1];
      ++i;
      inArg = true;
    } else {
      arg += c;
      inArg = true;
    }
  }
  // The last argument has no space behind it to push it.
  if (inArg) args.push_back(arg);
  return args;
}

std::string EntryField(const std::string& entry, const std::string& key) {
  // The newline in front ties the key to the start of a line, so that Exec does not match inside
  // TryExec. A key on the very first line would therefore not be found.
  const auto at = entry.find("\n" + key + "=");
  if (at == std::string::npos) return "<none>";
  // Skips the newline, the key and the equals sign: for Exec that is 6 characters. A value without
  // a newline behind it runs to the end of the text.
  const auto from = at + key.size() + 2;
  return entry.substr(from, entry.find('\n', from) - from);
}

TEST(DesklinkRun, ExecNamesTheProgramWhateverItsFolderHolds) {
  // Folder names that a desktop's Exec rules or the command's commas could misread.
  for (const std::string folder :
       {"my apps", "a,b", "two, three", "q\"uote", "d$ollar", "per%ucent", "tick`x", "semi;colon (x86)", "tab\tx"}) {
    Env env;
    // A second program folder beside the one Env made. Both hold a quarnex, so the right answer
    // can come only from the folder passed to RunDesklink.
    const fs::path program = env.dir.path() / folder;
    WriteProgram(program / "quarnex");
    dde::System system;
    auto progman = std::make_shared<ProgmanService>(env.data);
    system.RegisterService("PROGMAN", progman);
    EXPECT_EQ(RunDesklink({env.windows, program}, system), 0);
    const std::string entry = ReadHostFile(progman->DesktopEntry("QUARNEX", "QUARNEX"));
    // A comma in the folder can shift the AddItem fields: split at every comma, "a,b" would put
    // the rest of the path where the name QUARNEX belongs.
    EXPECT_EQ(EntryField(entry, "Name"), "QUARNEX") << folder << "\n" << entry;
    // Exactly one argument is expected, so a space in the folder that splits the path fails as
    // surely as a wrong character.
    EXPECT_EQ(ExecArguments(EntryField(entry, "Exec")), std::vector<std::string>{(program / "quarnex").string()})
        << folder << "\n" << entry;
  }
}

TEST(DesklinkRun, ExecNamesTheQuarnexProgramBesideDesklinkElseOnPath) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& program, const fs::path& bin)> setUp;
    const char* exec;  // "program/..." or "bin/..." for those folders, else as it is
  };
  const std::vector<Case> cases = {
      {"beside desklink", [](const fs::path& p, const fs::path& b) {
         // With a runnable program in both places, the one beside desklink wins over PATH.
         WriteProgram(p / "quarnex");
         WriteProgram(b / "quarnex");
       }, "program/quarnex"},
      {"beside desklink in upper case", [](const fs::path& p, const fs::path&) { WriteProgram(p / "QUARNEX"); },
       "program/QUARNEX"},
      {"only on PATH", [](const fs::path&, const fs::path& b) { WriteProgram(b / "quarnex"); }, "bin/quarnex"},
      {"beside desklink but not runnable",
       [](const fs::path& p, const fs::path& b) {
         // Written without execute bits, so the search must go on to PATH although the name fits.
         WriteHostFile(p / "quarnex", "not a program");
         WriteProgram(b / "quarnex");
       },
       "bin/quarnex"},
      {"only the DOS program beside desklink",
       [](const fs::path& p, const fs::path& b) {
         WriteHostFile(p / "QUARNEX.EXE", "MZ");
         WriteProgram(b / "quarnex");
       },
       "bin/quarnex"},
      {"a folder of that name on PATH", [](const fs::path&, const fs::path& b) { fs::create_directories(b / "quarnex"); },
       "quarnex"},
      {"nowhere", [](const fs::path&, const fs::path&) {}, "quarnex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path windows = dir.path() / "windows", program = dir.path() / "opt", bin = dir.path() / "bin";
    fs::create_directories(windows);
    fs::create_directories(program);
    fs::create_directories(bin);
    c.setUp(program, bin);
    EnvOverride env;
    // The folder with the program comes last. A relative entry and a folder that does not exist
    // stand before it, and neither may end the search.
    env.Set("PATH", ("relative:" + (dir.path() / "empty").string() + ":" + bin.string()).c_str());
    dde::System system;
    auto progman = std::make_shared<ProgmanService>(dir.path() / "share");
    system.RegisterService("PROGMAN", progman);
    EXPECT_EQ(RunDesklink({windows, program}, system), 0);
    const std::string exec = c.exec;
    // The folder mark is replaced by the real temporary path: 8 characters for "program/" and 4
    // for "bin/". A plain "quarnex" stays as it is, the result when no runnable file was found.
    const std::string expected = exec.starts_with("program/") ? (program / exec.substr(8)).string()
                                 : exec.starts_with("bin/")   ? (bin / exec.substr(4)).string()
                                                              : exec;
    const std::string entry = ReadHostFile(progman->DesktopEntry("QUARNEX", "QUARNEX"));
    EXPECT_EQ(ExecArguments(EntryField(entry, "Exec")), std::vector<std::string>{expected}) << entry;
  }
}

TEST(DesklinkRun, WithoutProgramManagerOrWinIniItStillEndsWithZero) {
  Env env;
  env.dir.Write("windows/WIN.INI", "LOAD=DESKLINK\n");
  dde::System nobody;  // no PROGMAN service
  EXPECT_EQ(RunDesklink({env.windows, env.program}, nobody), 0);
  // Executed() lists commands that were sent, even with no service to take them. The second is
  // sent although the first found no one.
  EXPECT_EQ(nobody.Executed().size(), 2u);
  EXPECT_EQ(ReadHostFile(env.windows / "WIN.INI"), "LOAD=\n");
  EXPECT_FALSE(fs::exists(env.data));

  Env bare;  // no WIN.INI: nothing is written there, the commands still go out
  dde::System system;
  auto progman = std::make_shared<ProgmanService>(bare.data);
  system.RegisterService("PROGMAN", progman);
  EXPECT_EQ(RunDesklink({bare.windows, bare.program}, system), 0);
  // Neither WIN.INI nor its temporary file may be created when there was nothing to clean.
  EXPECT_TRUE(fs::is_empty(bare.windows));
  EXPECT_TRUE(fs::exists(progman->DesktopEntry("QUARNEX", "QUARNEX")));
}

TEST(DesklinkProgman, CommandParsingAndRefusals) {
  const auto c = ParseProgmanCommand("[AddItem(a,b,c)]");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->name, "AddItem");
  EXPECT_EQ(c->args, (std::vector<std::string>{"a", "b", "c"}));
  // The brackets and the parentheses are all required; a text lacking either gives no command at
  // all.
  for (const char* bad : {"", "AddItem(a)", "[AddItem a]", "[x]"}) EXPECT_FALSE(ParseProgmanCommand(bad)) << bad;
  TempDir dir;
  ProgmanService svc(dir.path());
  const std::string unknown = "[DeleteGroup(QUARNEX)]";
  // This command has the same form as a known one, so it is the name that Execute must refuse, and
  // before it creates any folder.
  EXPECT_FALSE(svc.Execute("PROGMAN", std::span(reinterpret_cast<const std::uint8_t*>(unknown.data()), unknown.size()), 1004));
  EXPECT_TRUE(fs::is_empty(dir.path()));
  // Names cannot leave the menu folders.
  EXPECT_EQ(svc.DirectoryEntry("../../etc/x").parent_path(), dir.path() / "desktop-directories");
}

// Single quotes for the shell.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct ProgramRun {
  // Stays -1 when the program did not end by itself, for example through a signal, so that no
  // expected exit code matches.
  int code = -1;
  std::string out, err;
};

// The real desklink with a home of its own under root.
ProgramRun RunDesklinkProgram(const fs::path& root, const std::string& args) {
  // The assignments stand before the program name and so hold for this one run, not for the test
  // process. args is left unquoted on purpose: the shell must split "--help now" into two
  // parameters.
  const std::string cmd = "HOME=" + Quoted((root / "home").string()) +
                          " XDG_DATA_HOME=" + Quoted((root / "share").string()) +
                          " XDG_CONFIG_HOME=" + Quoted((root / "config").string()) +
                          " WINDIR=" + Quoted((root / "windows").string()) +
                          " PATH=" + Quoted((root / "bin").string() + ":/usr/bin:/bin") + " " + DESKLINK_EXE + " " +
                          args + " >" + Quoted((root / "out.txt").string()) + " 2>" + Quoted((root / "err.txt").string());
  ProgramRun r;
  const int status = std::system(cmd.c_str());
  if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
  r.out = ReadHostFile(root / "out.txt");
  r.err = ReadHostFile(root / "err.txt");
  // The captured output lies inside root, so it is removed before the caller compares the folder
  // with its earlier contents.
  fs::remove(root / "out.txt");
  fs::remove(root / "err.txt");
  return r;
}

TEST(DesklinkProgram, HelpAndVersionPrintAndChangeNothing) {
  TempDir dir;
  dir.Write("windows/win.ini", "[windows]\nload=desklink.exe clock.exe\n");
  WriteProgram(dir.path() / "bin" / "quarnex");
  fs::create_directories(dir.path() / "home");
  // Taken after the last setup step, so that any later difference comes from the program.
  const auto before = FolderContents(dir.path());
  struct Case {
    const char* args;
    int code;
    const char* out;  // how stdout begins
    const char* err;  // a text that stderr holds
  };
  // "--help now" must fail and name 'now': every parameter is checked before the help text is
  // printed.
  for (const Case c : {Case{"--help", 0, "Usage: desklink\n", ""}, Case{"-h", 0, "Usage: desklink\n", ""},
                       Case{"--version", 0, "desklink (Quarnex) ", ""},
                       Case{"--hlep", 2, "", "unexpected parameter '--hlep'"},
                       Case{"--help now", 2, "", "unexpected parameter 'now'"},
                       Case{"install", 2, "", "unexpected parameter 'install'"}}) {
    const ProgramRun r = RunDesklinkProgram(dir.path(), c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    // For the refused parameters c.out is empty and this check always holds; the comparison with
    // "" below does the work there.
    EXPECT_TRUE(r.out.starts_with(c.out)) << c.args << ": " << r.out;
    if (c.code == 0) {
      EXPECT_EQ(r.err, "") << c.args;
      EXPECT_EQ(r.out.back(), '\n') << c.args;
    } else {
      EXPECT_EQ(r.out, "") << c.args;
      EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    }
    EXPECT_EQ(FolderContents(dir.path()), before) << c.args;
  }

  // Without parameters it does its work: WIN.INI keeps its name, the entry names quarnex.
  const ProgramRun r = RunDesklinkProgram(dir.path(), "");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(ReadHostFile(dir.path() / "windows" / "win.ini"), "[windows]\nload=clock.exe\n");
  EXPECT_EQ(FolderContents(dir.path() / "windows").size(), 1u);
  const fs::path beside = fs::path(DESKLINK_EXE).parent_path() / "quarnex";
  // The real program looks beside its own file first, and the build folder may or may not hold a
  // quarnex. The test applies the same rule, so it passes in both situations.
  const fs::path program = ::access(beside.c_str(), X_OK) == 0 ? beside : dir.path() / "bin" / "quarnex";
  const std::string entry =
      ReadHostFile(dir.path() / "share" / "applications" / "quarnex-quarnex-quarnex.desktop");
  EXPECT_EQ(ExecArguments(EntryField(entry, "Exec")), std::vector<std::string>{program.string()}) << entry;
}

}  // namespace
}  // namespace quarnex::test
