// Acting on members of the era's archives: an LZH made by lha gives the
// member's exact bytes, a member of an LZH inside a TGZ comes out through
// both, damage is "Unable to uncompress or read file" with nothing left
// behind; and the action table gives these names the archive action.
#include <gtest/gtest.h>

#include "actions/action_doubles.hpp"
#include "actions/action_table.hpp"
#include "actions/archive_dialogs.hpp"
#include "support/era_archives.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

// The fixture relies on a fixed order: BuildArchives first, then the check of skip_, then Open.
// When an archive could not be made, BuildArchives returns before Build(d), so there is no disc
// for Open to read.
class EraExtractionTest : public FileActionsDisc {
 protected:
  // \ARC\PICS.LZH: CAT.BMP (bytes of every value), NOTE.TXT;
  // \ARC\OUTER.TGZ > INNER.LZH > DEEP.TXT; \ARC\BROKEN.LZH cut short.
  void BuildArchives() {
    std::string picture = "BM";
    // Since 7 and 256 share no factor, each run of 256 steps yields every byte value once, and
    // 4096 steps yield each value 16 times. With "BM" in front the member has 4098 bytes.
    for (int i = 0; i < 4096; ++i) picture.push_back(static_cast<char>(i * 7 % 256));
    picture_ = picture;
    TempDir scratch;
    // MakeEraArchive answers with an empty string on success and with a reason otherwise. The
    // later calls run only while why is empty, so the first reason is the one reported.
    std::string why = MakeEraArchive(EraKind::Lzh, scratch.path() / "PICS.LZH",
                                     {{"CAT.BMP", picture}, {"NOTE.TXT", "a note\r\n"}});
    if (why.empty()) why = MakeEraArchive(EraKind::Lzh, scratch.path() / "INNER.LZH", {{"DEEP.TXT", "deep inside\r\n"}});
    const std::string inner = ReadHostFile(scratch.path() / "INNER.LZH");
    if (why.empty()) why = MakeEraArchive(EraKind::Tgz, scratch.path() / "OUTER.TGZ", {{"INNER.LZH", inner}});
    if (!why.empty()) {
      // GTEST_SKIP returns only from the function it stands in. The reason is therefore kept here,
      // and each test skips itself.
      skip_ = why;
      return;
    }
    const std::string pics = ReadHostFile(scratch.path() / "PICS.LZH");
    const std::string outer = ReadHostFile(scratch.path() / "OUTER.TGZ");
    DiscDescription d;
    const auto dir = d.AddDirectory("\\ARC\\");
    FileSpec& p = d.AddFile(dir, "PICS.LZH", static_cast<std::int32_t>(pics.size()));
    p.Content = pics;
    p.Members = {Member("CAT.BMP", static_cast<std::int32_t>(picture.size())), Member("NOTE.TXT", 8)};
    FileSpec& o = d.AddFile(dir, "OUTER.TGZ", static_cast<std::int32_t>(outer.size()));
    o.Content = outer;
    // The catalog lists the inner archive as a member with members of its own. The 13 is the
    // length of "deep inside" plus CR and LF.
    o.Members = {Member("INNER.LZH", static_cast<std::int32_t>(inner.size()), {Member("DEEP.TXT", 13)})};
    FileSpec& b = d.AddFile(dir, "BROKEN.LZH", 40);
    b.Content = pics.substr(0, pics.size() / 2);
    b.Members = {Member("CAT.BMP", static_cast<std::int32_t>(picture.size()))};
    Build(d);
  }

  void ExpectCleanWork() {
    EXPECT_FALSE(fs::exists(work.path() / "COPY" / "0ZIPTEMP"));
    EXPECT_TRUE(FolderContents(work.path() / "COPY").empty());
  }

  std::string skip_;
  std::string picture_;
};

TEST_F(EraExtractionTest, LzhMemberComesOutByteForByte) {
  BuildArchives();
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  Open();
  Actions().ActOnMember(9, built.RefOf({"PICS.LZH", "CAT.BMP"}));
  EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts()[0];
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].what, "ViewBmp");
  EXPECT_EQ(recorder.calls[0].path, "E:\\COPY\\0ZIPTEMP\\CAT.BMP");
  // Compared through EXPECT_TRUE so that a failure prints the length and not some 4000 binary
  // bytes.
  EXPECT_TRUE(recorder.calls[0].content == picture_) << recorder.calls[0].content.size() << " bytes";
  ASSERT_EQ(unzip.runs.size(), 1u);
  EXPECT_EQ(unzip.runs[0].archive.filename(), "PICS.LZH");
  ExpectCleanWork();
}

TEST_F(EraExtractionTest, MemberOfAnLzhInsideATgzComesOutThroughBoth) {
  BuildArchives();
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  Open();
  Actions().ActOnMember(9, built.RefOf({"OUTER.TGZ", "INNER.LZH", "DEEP.TXT"}));
  ASSERT_EQ(recorder.calls.size(), 1u) << (ui.messages.empty() ? "" : ui.messages[0].text);
  EXPECT_EQ(recorder.calls[0].content, "deep inside\r\n");
  // One run takes INNER.LZH out of OUTER.TGZ, the next takes DEEP.TXT out of that INNER.LZH.
  ASSERT_EQ(unzip.runs.size(), 2u);
  EXPECT_EQ(unzip.runs[1].archive.filename(), "INNER.LZH");
  ExpectCleanWork();
}

TEST_F(EraExtractionTest, DamagedArchiveLeavesNothing) {
  BuildArchives();
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  Open();
  Actions().ActOnMember(9, built.RefOf({"BROKEN.LZH", "CAT.BMP"}));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Unable to uncompress or read file");
  EXPECT_TRUE(recorder.calls.empty());
  ExpectCleanWork();
}

// Each name is looked up twice, with true for browsing and false for a member in an archive
// listing. The action name must be the same both times, but an archive's code is "!!" when
// browsing and empty inside a listing. GAME.GZX shows that the whole extension counts: it must not
// match the GZ row.
TEST(EraActionTable, TheEraArchivesTakeTheArchiveRow) {
  const struct {
    const char* name;
    const char* browseName;
    const char* browseCode;
    const char* memberCode;  // inside an archive listing
  } cases[] = {
      {"GAME.LZH", "ZipView", "!!", ""}, {"GAME.LHA", "ZipView", "!!", ""}, {"GAME.ARJ", "ZipView", "!!", ""},
      {"GAME.ARC", "ZipView", "!!", ""}, {"GAME.RAR", "ZipView", "!!", ""}, {"GAME.7Z", "ZipView", "!!", ""},
      {"GAME.CAB", "ZipView", "!!", ""}, {"GAME.TAR", "ZipView", "!!", ""}, {"GAME.TGZ", "ZipView", "!!", ""},
      {"GAME.GZ", "ZipView", "!!", ""},  {"GAME.ZIP", "ZipView", "!!", ""}, {"GAME.GZX", "Read", "5", "5"},
      {"GAME.ZOO", "<None> ", "", ""},   {"PUSS.GIF", "View", "1", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ActionName(c.name, true), c.browseName);
    EXPECT_EQ(ActionName(c.name, false), c.browseName);
    EXPECT_EQ(ActionCodeText(ActionCode(c.name, true)), c.browseCode);
    EXPECT_EQ(ActionCodeText(ActionCode(c.name, false)), c.memberCode);
  }
}

}  // namespace
}  // namespace quarnex::test
