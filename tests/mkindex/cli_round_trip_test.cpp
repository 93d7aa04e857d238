// mkindex and quarnex-cli together: a generated tree with lower-case host
// names is indexed, then every file, archive member and word is looked up
// through the reader's commands and compared with what this test knows of
// the tree from its own walk and from the archives it made.
#include <gtest/gtest.h>

#include "platform/host_aliases.hpp"
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "support/cli_run.hpp"
#include "index_fixture.hpp"
#include "mkindex/mkindex_cli.hpp"
#include "platform/drive_map.hpp"

namespace quarnex {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::RunCliOnDisc;

// A member of a generated archive; a non-empty inner makes it an archive.
struct Entry {
  std::string name;
  std::string data;
  std::vector<Entry> inner;
};

// A member as a listing must show it, in reference order (depth first).
struct Member {
  std::string name;  // upper case, without the folder
  std::size_t size = 0;
  std::time_t when = 0;
};

struct HostFile {
  fs::path path;
  std::string dosPath;  // \GAMES\ARCADE\ROCKETS.ZIP
  std::string name;     // ROCKETS.ZIP
  bool fits = false;    // an 8.3 name: indexed
  bool listable = false;
  std::string desc;     // as the description list gives it, lines joined by a blank
  std::vector<Member> members;
};

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Runs of A-Z, 0-9 and '-' of four or more, upper-cased, cut to 12.
std::set<std::string> WordsOf(const std::string& text) {
  std::set<std::string> words;
  std::string run;
  for (const char c0 : text + " ") {
    const char c = Upper(std::string(1, c0))[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
      run.push_back(c);
      continue;
    }
    if (run.size() >= 4) words.insert(run.substr(0, 12));
    run.clear();
  }
  return words;
}

// The tree uses only letters, digits, '-' and '_' in names that are meant
// to fit, so this is all of DOS 8.3 that matters here.
bool Fits83(const std::string& upper) {
  const std::size_t dot = upper.find('.');
  const std::string base = upper.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : upper.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || (dot != std::string::npos && ext.empty())) return false;
  auto plain = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
  return std::all_of(base.begin(), base.end(), plain) && std::all_of(ext.begin(), ext.end(), plain);
}

std::tm Local(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// Builds the archive bottom up; flat receives its members depth first.
std::string BuildZip(const fs::path& scratch, const std::vector<Entry>& entries, std::time_t when,
                     std::vector<Member>& flat) {
  std::vector<test::ZipMember> members;
  for (const Entry& e : entries) {
    std::vector<Member> below;
    const std::string data = e.inner.empty() ? e.data : BuildZip(scratch, e.inner, when + 40 * 86400, below);
    members.push_back({e.name, data});
    if (e.name.back() == '/') continue;  // a folder entry is no member
    flat.push_back({Upper(e.name.substr(e.name.rfind('/') + 1)), data.size(), when});
    flat.insert(flat.end(), below.begin(), below.end());
  }
  return test::MakeZip(scratch, members, when);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CliRoundTrip : public ::testing::Test {
 protected:
  CliRun Cli(std::vector<std::string> args) { return RunCliOnDisc(src, std::move(args)); }

  void Put(const std::string& rel, const std::string& data, std::time_t when) {
    tmp.Write("src/" + rel, data);
    quarnex::SetFileTime(src / rel, when);
  }

  // A FILES.BBS with continuation lines of both kinds, or a DESCRIPT.ION.
  void DescriptionList(const std::string& dir, const std::string& listName,
                       const std::vector<std::pair<std::string, std::vector<std::string>>>& entries) {
    std::string text;
    for (const auto& [name, lines] : entries) {
      text += name + std::string(name.size() < 13 ? 13 - name.size() : 1, ' ') + lines[0] + "\r\n";
      for (std::size_t i = 1; i < lines.size(); ++i) text += (i % 2 ? "             " : "  | ") + lines[i] + "\r\n";
      std::string joined;
      for (const auto& l : lines) joined += (joined.empty() ? "" : " ") + l;
      descs[Upper(dir + "/" + name)] = joined;
    }
    Put(dir + "/" + listName, text, when0 + 3 * 86400);
  }

  void Archive(const std::string& rel, const std::vector<Entry>& entries, std::time_t when) {
    std::vector<Member> flat;
    Put(rel, BuildZip(tmp.path() / "scratch.zip", entries, when, flat), when);
    members[Upper(rel)] = flat;
  }

  test::TempDir tmp;
  fs::path src = tmp.path() / "src";
  std::time_t when0 = quarnex::LocalTime(1994, 3, 7, 12, 30, 10);
  std::map<std::string, std::string> descs;                // by upper-case relative path
  std::map<std::string, std::vector<Member>> members;      // by upper-case relative path
};

TEST_F(CliRoundTrip, EveryFileMemberAndWordIsFoundThroughTheCli) {
  // The tree: lower-case host names, a few that do not fit 8.3, a name
  // that listings hide, archives three deep with a folder inside.
  Put("readme", "Quarnex round trip tree\r\n", quarnex::LocalTime(1993, 6, 1, 10, 0, 0));
  Put("games/tanks.com", std::string(1234, 't'), quarnex::LocalTime(1995, 11, 2, 8, 0, 0));
  Put("games/jeopardy.exe", "quiz", quarnex::LocalTime(1995, 1, 9, 9, 9, 10));
  Put("games/arcade/setupwizard.exe", "not 8.3", when0);
  Put("games/arcade/read me.txt", "not 8.3 either", when0);
  Archive("games/arcade/rockets.zip",
          {{"rockets.exe", std::string(3000, 'x'), {}},
           {"levels.zip",
            "",
            {{"bonus.txt", "bonus", {}},
             {"deep/maps.dat", std::string(700, 'm'), {}},
             {"extras.zip", "", {{"secret.txt", "hidden level", {}}}}}},
           {"docs/", "", {}},
           {"docs/manual.txt", "manual text", {}}},
          quarnex::LocalTime(1994, 8, 14, 16, 20, 44));
  Archive("games/arcade/pinball.zip", {{"flipper.exe", std::string(4321, 'f'), {}}, {"x-ray.doc", "xr", {}}},
          quarnex::LocalTime(1996, 2, 29, 23, 59, 58));
  Archive("tools/packer.zip", {{"packer.exe", std::string(999, 'p'), {}}, {"whatsnew.txt", "new", {}}},
          quarnex::LocalTime(2003, 7, 4, 6, 30, 0));
  Put("text/notes.txt", "notes", quarnex::LocalTime(1997, 12, 31, 23, 0, 0));
  Put("text/faq.txt", "faq", quarnex::LocalTime(2001, 1, 1, 0, 0, 2));
  Put("text/vendorlist.html", "not 8.3", when0);
  DescriptionList("games/arcade", "files.bbs",
                  {{"rockets.zip",
                    {"Rockets: a fast shooter with thirty levels; configurations",
                     "for every joystick, multiplayer-compatible", "network mode and a level editor"}},
                   {"PINBALL.ZIP", {"Pinball with flippers"}},
                   {"setupwizard.exe", {"Installer wizard for the arcade pack"}}});
  DescriptionList("games", "files.bbs",
                  {{"tanks.com", {"Tank battle for two players"}}, {"jeopardy.exe", {"Quiz show clone"}}});
  DescriptionList("text", "descript.ion", {{"notes.txt", {"Release notes for version 2-beta"}}});

  std::string mkErr;
  {
    std::ostringstream out, err;
    ASSERT_EQ(RunMkindex({src.string(), "--no-progress"}, out, err), 0) << err.str();
    mkErr = err.str();
  }

  // The independent walk.
  std::vector<HostFile> host;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    const std::string rel = e.path().lexically_relative(src).generic_string();
    if (!e.is_regular_file() || rel.rfind("00INDEX/", 0) == 0) continue;
    HostFile f;
    f.path = e.path();
    f.name = Upper(e.path().filename().string());
    f.dosPath = "\\" + Upper(rel);
    std::replace(f.dosPath.begin(), f.dosPath.end(), '/', '\\');
    f.fits = Fits83(f.name);
    std::string longName;
    if (!f.fits) {
      // A name that does not fit is indexed under the alias DOS programs see,
      // its long name first in its description.
      for (const auto& [name, alias] : HostFolderAliases(e.path().parent_path())) {
        if (name == e.path().filename().string() && !alias.empty()) f.name = alias;
      }
      longName = e.path().filename().string();
      f.dosPath = f.dosPath.substr(0, f.dosPath.rfind('\\') + 1) + f.name;
      f.fits = f.name.find('~') != std::string::npos;
    }
    f.listable = f.fits && f.name.find("JEOPARDY.") == std::string::npos;
    if (auto d = descs.find(Upper(rel)); d != descs.end()) f.desc = d->second;
    if (!longName.empty()) f.desc = longName + (f.desc.empty() ? "" : " " + f.desc);
    if (auto m = members.find(Upper(rel)); m != members.end()) f.members = m->second;
    host.push_back(f);
  }
  const std::size_t indexed = static_cast<std::size_t>(
      std::count_if(host.begin(), host.end(), [](const HostFile& f) { return f.fits; }));
  for (const auto& f : host) {
    if (!f.fits) {
      EXPECT_NE(mkErr.find(f.path.filename().string()), std::string::npos) << "not reported: " << f.dosPath;
    }
  }

  const CliRun info = Cli({"info"});
  ASSERT_EQ(info.code, 0) << info.err;
  const auto infoLines = Lines(info.out);
  ASSERT_EQ(infoLines.size(), 5u) << info.out;
  ASSERT_EQ(infoLines[1], "files: " + std::to_string(indexed));

  // Each FileRecord back to its host file through its path.
  std::vector<const HostFile*> byRec;
  std::set<const HostFile*> claimed;
  for (std::size_t r = 0; r < indexed; ++r) {
    const CliRun p = Cli({"path", std::to_string(r)});
    ASSERT_EQ(p.code, 0) << p.err;
    auto it = std::find_if(host.begin(), host.end(),
                           [&](const HostFile& f) { return f.fits && p.out == "D:" + f.dosPath + "\n"; });
    ASSERT_NE(it, host.end()) << "record " << r << " is " << p.out;
    ASSERT_TRUE(claimed.insert(&*it).second) << p.out;
    byRec.push_back(&*it);
  }

  // Every listable file through File Find, with its size and date.
  const CliRun recs = Cli({"find", "*.*", "--recnos"});
  ASSERT_EQ(recs.code, 0) << recs.err;
  std::vector<std::size_t> found;
  for (const auto& l : Lines(recs.out)) found.push_back(static_cast<std::size_t>(std::stoul(l)));
  std::set<std::size_t> expectedFound;
  for (std::size_t r = 0; r < indexed; ++r) {
    if (byRec[r]->listable) expectedFound.insert(r);
  }
  EXPECT_EQ(std::set<std::size_t>(found.begin(), found.end()), expectedFound);
  ASSERT_EQ(found.size(), expectedFound.size());

  const CliRun listing = Cli({"find", "*.*"});
  ASSERT_EQ(listing.code, 0) << listing.err;
  std::vector<std::string> fileLines;
  for (const auto& l : Lines(listing.out)) {
    if (l.rfind("  |", 0) != 0) fileLines.push_back(l);
  }
  ASSERT_EQ(fileLines.size(), found.size()) << listing.out;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const HostFile& f = *byRec[found[i]];
    struct stat st{};
    ASSERT_EQ(::stat(f.path.c_str(), &st), 0);
    const std::tm tm = Local(st.st_mtime);
    const std::size_t dot = f.name.find('.');
    std::string expected = " " + f.name.substr(0, dot) + "." + (dot == std::string::npos ? "" : f.name.substr(dot + 1));
    expected.resize(13, ' ');
    char columns[64];
    std::snprintf(columns, sizeof columns, "%8lld %02d-%02d-%02d", static_cast<long long>(st.st_size), tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_year % 100);  // two year digits, also from 2000 on
    expected += columns;
    const std::string& line = fileLines[i];
    ASSERT_EQ(line.substr(0, expected.size()), expected) << f.dosPath;
    std::string rest = line.substr(expected.size());
    rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    if (f.desc.empty()) {
      EXPECT_EQ(rest, "") << f.dosPath;
    } else {
      EXPECT_FALSE(rest.empty()) << f.dosPath;
      EXPECT_EQ(f.desc.substr(0, rest.size()), rest) << f.dosPath;
    }
  }

  // References: a file's top one, then its members depth first; files in
  // record order. Every member's line is in its zipview, and marking the
  // reference computed for a member marks exactly that member's line.
  auto memberLine = [](const Member& m, bool hits, bool hit) {
    std::string line = hits ? (hit ? " * " : "   ") : "  ";
    line += m.name;
    line.resize(hits ? 17 : 16, ' ');
    const std::tm tm = Local(m.when);
    char rest[64];
    std::snprintf(rest, sizeof rest, "%10zu  %02d/%02d/%02d %02d:%02d:%02d", m.size, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_year % 100, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return line + rest;
  };
  auto isMemberLine = [](const std::string& l) {
    return !l.empty() && l.find("File Name") == std::string::npos && l.find("====") == std::string::npos &&
           l != "  No files....";
  };
  std::vector<std::int32_t> top(indexed);
  std::int32_t next = 1;
  std::size_t archives = 0;
  for (std::size_t r = 0; r < indexed; ++r) {
    top[r] = next;
    next += 1 + static_cast<std::int32_t>(byRec[r]->members.size());
    const auto& ms = byRec[r]->members;
    archives += ms.empty() ? 0u : 1u;
    const CliRun z = Cli({"zipview", std::to_string(r)});
    ASSERT_EQ(z.code, 0) << z.err;
    const auto lines = Lines(z.out);
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), isMemberLine)), ms.size())
        << byRec[r]->dosPath << "\n" << z.out;
    for (std::size_t k = 0; k < ms.size(); ++k) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), memberLine(ms[k], false, false)), lines.end())
          << byRec[r]->dosPath << " " << ms[k].name << "\n" << z.out;
      const std::int32_t ref = top[r] + 1 + static_cast<std::int32_t>(k);
      const CliRun h = Cli({"zipview", std::to_string(r), "--hits", std::to_string(ref)});
      std::vector<std::string> marked;
      for (const auto& l : Lines(h.out)) {
        if (l.rfind(" * ", 0) == 0) marked.push_back(l);
      }
      EXPECT_EQ(marked, std::vector<std::string>{memberLine(ms[k], true, true)}) << byRec[r]->dosPath << "\n" << h.out;
    }
  }
  EXPECT_EQ(archives, 3u);

  // Words: from names and descriptions to the file's top reference, from
  // member names to the member's.
  std::map<std::string, std::set<std::int32_t>> refsOf;
  std::map<std::string, std::set<std::size_t>> filesOf;
  for (std::size_t r = 0; r < indexed; ++r) {
    const HostFile& f = *byRec[r];
    auto post = [&](const std::string& text, std::int32_t ref) {
      for (const auto& w : WordsOf(text)) {
        refsOf[w].insert(ref);
        if (f.listable) filesOf[w].insert(r);
      }
    };
    post(f.name + " " + f.desc, top[r]);
    for (std::size_t k = 0; k < f.members.size(); ++k) {
      post(f.members[k].name, top[r] + 1 + static_cast<std::int32_t>(k));
    }
  }
  ASSERT_TRUE(refsOf.count("CONFIGURATIO") && refsOf.count("MULTIPLAYER-") && refsOf.count("X-RAY") &&
              refsOf.count("SECRET") && refsOf.count("JEOPARDY"));
  EXPECT_EQ(infoLines[2], "words: " + std::to_string(refsOf.size())) << "the index holds other words than the tree";
  for (const auto& [word, refs] : refsOf) {
    const CliRun h = Cli({"hyper", word, "--refs"});
    ASSERT_EQ(h.code, 0) << word << ": " << h.err;
    std::vector<std::int32_t> got;
    for (const auto& l : Lines(h.out)) got.push_back(std::stoi(l));
    EXPECT_EQ(got, std::vector<std::int32_t>(refs.begin(), refs.end())) << word;

    const CliRun l = Cli({"hyper", word, "--recnos"});
    std::set<std::size_t> listed;
    for (const auto& n : Lines(l.out)) listed.insert(static_cast<std::size_t>(std::stoul(n)));
    EXPECT_EQ(listed, filesOf[word]) << word << ": " << l.err;
  }

  // Long names are found by their words.
  for (const char* word : {"SETUPWIZARD", "VENDORLIST"}) EXPECT_EQ(Cli({"hyper", word, "--refs"}).code, 0) << word;
}

}  // namespace
}  // namespace quarnex
