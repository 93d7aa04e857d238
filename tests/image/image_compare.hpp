#pragma once
// Runs quarnex-cli commands on a disc folder and on an image of it and
// compares what each printed, exit code included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_run.hpp"
#include "support/iso_discs.hpp"

namespace quarnex::test {

using Command = std::vector<std::string>;

inline std::string KindName(const ::testing::TestParamInfo<IsoKind>& info) {
  return info.param == IsoKind::PlainLevel1 ? "Plain" : "JolietRockRidge";
}

inline std::string Shown(const Command& c) {
  std::string s;
  for (const auto& a : c) s += (s.empty() ? "" : " ") + a;
  return s;
}

// The count of lines of a command's stdout (for choosing further commands).
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Every command gives the same exit code, stdout and stderr on both; returns
// how many of them succeeded (so that a comparison of failures only shows).
// The first line of a text.
inline std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

inline int ExpectSameAnswers(const std::filesystem::path& folder, const std::filesystem::path& image,
                             const std::vector<Command>& commands, bool sameHostLine = true) {
  int succeeded = 0;
  for (const Command& c : commands) {
    const CliRun onFolder = RunCliOnDisc(folder, c);
    const CliRun onImage = RunCliOnDisc(image, c);
    EXPECT_EQ(onImage.code, onFolder.code) << Shown(c) << "\n" << onImage.err;
    EXPECT_EQ(onImage.out, onFolder.out) << Shown(c);
    if (sameHostLine) {
      EXPECT_EQ(onImage.err, onFolder.err) << Shown(c);
    } else {
      EXPECT_EQ(FirstLine(onImage.err), FirstLine(onFolder.err)) << Shown(c);
      EXPECT_EQ(Lines(onImage.err).size(), Lines(onFolder.err).size()) << Shown(c);
    }
    if (onFolder.code == 0) ++succeeded;
  }
  return succeeded;
}

// The commands that read the disc, over every `dirStride`-th directory and
// every `fileStride`-th file record (one past the last too).
inline std::vector<Command> DiscCommands(const std::filesystem::path& folder, int dirStride, int fileStride,
                                         const std::vector<std::string>& queries,
                                         const std::vector<std::string>& patterns,
                                         const std::vector<std::string>& texts) {
  std::vector<Command> cmds = {{"info"}, {"categories"}};
  // The catalog check, where this quarnex-cli has it.
  if (RunCliOnDisc(folder, {"check"}).code != 2) cmds.push_back({"check"});
  const CliRun info = RunCliOnDisc(folder, {"info"});
  int dirs = 0, files = 0;
  for (const auto& line : Lines(info.out)) {
    if (line.rfind("directories: ", 0) == 0) dirs = std::stoi(line.substr(13));
    if (line.rfind("files: ", 0) == 0) files = std::stoi(line.substr(7));
  }
  EXPECT_GT(dirs, 0) << info.err;
  for (int d = 0; d < dirs; d += dirStride) {
    const std::string n = std::to_string(d);
    cmds.push_back({"list", n});
    for (const char* sort : {"2", "3"}) cmds.push_back({"list", n, "--sort", sort, "--descending"});
    cmds.push_back({"list", n, "--columns", "7", "--chars", "60"});
    cmds.push_back({"list", n, "--recnos"});
  }
  for (const auto& p : patterns) {
    cmds.push_back({"find", p});
    cmds.push_back({"find", p, "--recnos"});
  }
  for (const auto& t : texts) cmds.push_back({"descsearch", t, "--columns", "7"});
  for (const auto& q : queries) {
    cmds.push_back({"hyper", q});
    cmds.push_back({"hyper", q, "--refs"});
    cmds.push_back({"hyper", q, "--first50", "--columns", "3"});
  }
  for (int f = 0; f < files + fileStride; f += fileStride) {
    if (f > files) f = files;  // one past the end
    const std::string n = std::to_string(f);
    cmds.push_back({"path", n});
    cmds.push_back({"zipview", n});
    cmds.push_back({"virus", n});
  }
  return cmds;
}

}  // namespace quarnex::test
