#include "actions/action_table.hpp"

#include <gtest/gtest.h>

namespace quarnex {
namespace {

struct ActionCase {
  const char* name;
  const char* browseName;    // ActionName(name, allowSdn = true)
  const char* browseCode;    // ActionCode(name, allowArchive = true)
  const char* archiveName;   // ActionName(name, false), as the archive listing asks
  const char* archiveCode;   // ActionCode(name, false)
};

// One row per kind of the table, and the names that sit on its edges.
const ActionCase kActionCases[] = {
    {"README", "Read", "5", "Read", "5"},
    {".PROFILE", "Read", "5", "Read", "5"},        // a leading dot is no extension
    {"MY .EXE", "Read", "5", "Read", "5"},         // nor is a dot after a blank
    {"PUSS.GIF", "View", "1", "View", "1"},
    {"SONG.MOD", "PlayMod", "4", "PlayMod", "4"},
    {"ANIM.FLI", "PlayFli", "3", "PlayFli", "3"},
    {"BARK.VOC", "PlayVoc", "2", "PlayVoc", "2"},
    {"TUNE.ROL", "PlayRol", "6", "PlayRol", "6"},
    {"TUNE.CMF", "PlayCmf", "7", "PlayCmf", "7"},
    {"PAGE.PS", "ViewEps", "8", "ViewEps", "8"},
    {"PAGE.EPS", "ViewEps", "8", "ViewEps", "8"},
    {"PLAY.ZIP", "ZipView", "!!", "ZipView", ""},   // inside a listing: caption but no code
    {"PLAY.SDN", "ZipView", "!!", "Read", "5"},
    {"BEEP.WAV", "PlayWav", "9", "PlayWav", "9"},
    {"LOGO.BMP", "View", "A", "View", "A"},
    {"SHOW.DL", "PlayDL", "B", "PlayDL", "B"},
    {"SHOW.GL", "PlayGL", "C", "PlayGL", "C"},
    {"NOTES.TXT", "Read", "5", "Read", "5"},
    {"PROG.PAS", "<None> ", "", "<None> ", ""},     // ".PA" matches
    {"LIB.DLL", "<None> ", "", "<None> ", ""},      // ".DL" matches, ".DL " does not
    {"SHOW.GLX", "<None> ", "", "<None> ", ""},
    {"PIC.PSD", "<None> ", "", "<None> ", ""},      // ".PS" unreadable, not PostScript
    {"BACKUP.TX~", "<None> ", "", "<None> ", ""},
    {"GAME.EXE", "<None> ", "", "<None> ", ""},
    {"puss.gif", "View", "1", "View", "1"},         // names from this host may be lower case
};

TEST(ActionTable, NameAndCodeOfEveryKind) {
  for (const ActionCase& c : kActionCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ActionName(c.name, true), c.browseName);
    EXPECT_EQ(ActionCodeText(ActionCode(c.name, true)), c.browseCode);
    EXPECT_EQ(ActionName(c.name, false), c.archiveName);
    EXPECT_EQ(ActionCodeText(ActionCode(c.name, false)), c.archiveCode);
  }
}

// Each kind is one code of the system and one caption; the kinds a name can
// only show on its button (an archive inside a listing) still have their code.
TEST(ActionTable, EveryKindHasItsCodeAndCaption) {
  const struct {
    ActionKind kind;
    const char* code;
    const char* caption;
  } kinds[] = {{ActionKind::None, "", "<None> "},      {ActionKind::ViewGif, "1", "View"},
               {ActionKind::PlayVoc, "2", "PlayVoc"},  {ActionKind::PlayFli, "3", "PlayFli"},
               {ActionKind::PlayMod, "4", "PlayMod"},  {ActionKind::Read, "5", "Read"},
               {ActionKind::PlayRol, "6", "PlayRol"},  {ActionKind::PlayCmf, "7", "PlayCmf"},
               {ActionKind::ViewEps, "8", "ViewEps"},  {ActionKind::PlayWav, "9", "PlayWav"},
               {ActionKind::ViewBmp, "A", "View"},     {ActionKind::PlayDL, "B", "PlayDL"},
               {ActionKind::PlayGL, "C", "PlayGL"},    {ActionKind::ZipView, "!!", "ZipView"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.code);
    EXPECT_EQ(ActionCodeText(k.kind), k.code);
    EXPECT_EQ(ActionCaption(k.kind), k.caption);
  }
  // The row that names the button and the code agree wherever archives count.
  for (const ActionCase& c : kActionCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ActionNameKind(c.name, true), ActionCode(c.name, true));
  }
}

// The two operations walk the kinds in different orders; a text that holds
// two extensions (a full path, a listing line) shows which.
TEST(ActionTable, NameAndCodeTestInTheirOwnOrders) {
  EXPECT_EQ(ActionName("C:\\X.VOC\\Y.MOD", true), "PlayMod");
  EXPECT_EQ(ActionCode("C:\\X.VOC\\Y.MOD", true), ActionKind::PlayVoc);
  EXPECT_EQ(ActionName("C:\\X.FLI\\Y.MOD", true), "PlayMod");
  EXPECT_EQ(ActionCode("C:\\X.FLI\\Y.MOD", true), ActionKind::PlayFli);
  // The GIF test comes first in both.
  EXPECT_EQ(ActionName("A.ZIP.GIF", true), "View");
  EXPECT_EQ(ActionCode("A.ZIP.GIF", true), ActionKind::ViewGif);
}

TEST(ActionTable, ListingLinesOfTheArchiveDialog) {
  // The archive dialog names its button from the whole line text.
  EXPECT_EQ(ActionName("  README.TXT           1234  01/15/93 12:05:30", false), "Read");
  EXPECT_EQ(ActionName(" * INNER.ZIP            500  01/15/93 12:05:30", false), "ZipView");
  EXPECT_EQ(ActionName("  File Name     Orig  Size  Modification Date", false), "Read");
  EXPECT_EQ(ActionName("  No files....", false), "Read");
  EXPECT_EQ(ActionName("", false), "Read");
}

TEST(ActionTable, NameTests) {
  struct {
    const char* name;
    bool readable, gif, postScript;
  } const cases[] = {
      {"README", true, false, false},     {"NOTES.TXT", true, false, false}, {"PUSS.GIF", false, true, false},
      {"PAGE.PS", false, false, true},    {"PAGE.EPS", true, false, true},   {"PIC.PSD", false, false, false},
      {"SHEET.PSX", false, false, false}, {"PROG.PAS", false, false, false}, {"X~.TXT", false, false, false},
      {"NOTES.CMF", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsReadable(c.name), c.readable);
    EXPECT_EQ(IsGifName(c.name), c.gif);
    EXPECT_EQ(IsPostScriptName(c.name), c.postScript);
  }
}

TEST(ActionTable, EveryUnreadableExtensionMakesANameUnreadable) {
  ASSERT_EQ(UnreadableExtensions.size(), 41u);
  for (std::string_view ext : UnreadableExtensions) {
    const std::string name = "FILE" + std::string(ext == "~" ? "~.TXT" : std::string(ext) + "X");
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsReadable(name));
  }
}

}  // namespace
}  // namespace quarnex
