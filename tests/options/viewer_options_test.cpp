// The viewer option dialogs: their groups and ids, the values they open with,
// and OK's group-by-group validation.
#include <gtest/gtest.h>

#include "options/viewer_options.hpp"
#include "platform/drive_map.hpp"
#include "support/scripted_ui.hpp"

namespace quarnex::test {
namespace {

// Finds programs whose name starts with "good" and writes them out in full.
bool FakeLocate(std::string& text) {
  if (text.rfind("good", 0) != 0) return false;
  const auto blank = text.find(' ');
  text = "C:\\BIN\\" + std::string("GOOD") + text.substr(4, blank == std::string::npos ? std::string::npos : blank - 4) +
         ".EXE " + (blank == std::string::npos ? "" : text.substr(blank + 1));
  return true;
}

TEST(ViewerOptionsDialogs, GroupsIdsAndTexts) {
  struct Row {
    const ViewerOptionsDialog& dialog;
    const char* resource;
    const char* caption;
    int command;
    std::vector<int> bases;
    std::vector<std::string> offTexts;
  } rows[] = {
      {PlayerBoxDialog(), "PLAYERBOX", "Graphics Viewers", 404, {370, 375, 515}, {"Internal", "[Disabled]", "[Disabled]"}},
      {Pbox2Dialog(), "PBOX2", "Sound Players", 405, {390, 396, 510}, {"[Disabled]", "Internal", "Internal"}},
      {Pbox3Dialog(), "PBOX3", "Sound Players (2 of 2)", 406, {500, 506}, {"[Disabled]", "[Disabled]"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.resource);
    EXPECT_EQ(ResourceName(r.dialog.resource), r.resource);
    EXPECT_EQ(r.dialog.caption, r.caption);
    EXPECT_EQ(ViewerOptionsForCommand(r.command), &r.dialog);
    ASSERT_EQ(r.dialog.groups.size(), r.bases.size());
    for (std::size_t i = 0; i < r.bases.size(); ++i) {
      EXPECT_EQ(r.dialog.groups[i].baseId, r.bases[i]);
      EXPECT_EQ(r.dialog.groups[i].EditId(), r.bases[i] + 4);
      EXPECT_EQ(r.dialog.groups[i].OffText(), r.offTexts[i]);
    }
  }
  EXPECT_EQ(ViewerOptionsForCommand(403), nullptr);
  EXPECT_EQ(PlayerBoxDialog().groups[1].notFound, "Cannot locate specified external FLI player!");
  EXPECT_EQ(Pbox2Dialog().groups[0].notFound, "Cannot locate specified external MOD player!");
  EXPECT_EQ(Pbox3Dialog().groups[1].notFound, "Cannot locate specified external CMF player!");
}

TEST(ViewerOptionsDialogs, TheDialogOpensWithTheEntries) {
  Settings s;
  s.GifViewer.External = 1;
  s.GifViewer.Command.Assign("C:\\XV.EXE ");
  s.FliViewer.Command.Assign("kept while off");
  ScriptedUi ui;
  ViewerOptionsPresenter p(PlayerBoxDialog(), s, ui, FakeLocate);
  const auto f = p.InitialFields();
  EXPECT_EQ(f.at(371), "0");
  EXPECT_EQ(f.at(372), "1");
  EXPECT_EQ(f.at(374), "C:\\XV.EXE ");
  EXPECT_EQ(f.at(376), "1");
  EXPECT_EQ(f.at(377), "0");
  EXPECT_EQ(f.at(379), "kept while off");
  EXPECT_EQ(f.at(516), "1");
  EXPECT_EQ(f.at(519), "");
}

std::map<int, std::string> Group(std::map<int, std::string> f, int base, bool external, const std::string& text) {
  f[base + 1] = external ? "0" : "1";
  f[base + 2] = external ? "1" : "0";
  f[base + 4] = text;
  return f;
}

TEST(ViewerOptionsDialogs, OkStoresGroupsInOrderUntilTheFirstFailure) {
  Settings s;
  ScriptedUi ui;
  ViewerOptionsPresenter p(PlayerBoxDialog(), s, ui, FakeLocate);
  auto f = Group({}, 370, true, "  good -v  ");
  f = Group(f, 375, true, "missing");
  f = Group(f, 515, true, "gooddl");
  EXPECT_FALSE(p.OnOk(f, 3));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Cannot locate specified external FLI player!");
  EXPECT_EQ(ui.messages[0].caption, "Error");
  EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(ui.messages[0].owner, 3);
  // The GIF group before it is stored (and stays so if the dialog is cancelled); DL after it is not.
  EXPECT_EQ(s.GifViewer.External, 1);
  EXPECT_EQ(s.GifViewer.Command.Text(), "C:\\BIN\\GOOD.EXE -v");
  EXPECT_EQ(s.FliViewer.External, 0);
  EXPECT_EQ(s.FliViewer.Command.Text(), "");
  EXPECT_EQ(s.DlViewer.Command.Text(), "");

  f = Group(f, 375, false, "missing");  // off: the text is kept unchecked
  EXPECT_TRUE(p.OnOk(f, 3));
  EXPECT_EQ(s.FliViewer.External, 0);
  EXPECT_EQ(s.FliViewer.Command.Text(), "missing");
  EXPECT_EQ(s.DlViewer.External, 1);
  EXPECT_EQ(s.DlViewer.Command.Text(), "C:\\BIN\\GOODdl.EXE ");
  EXPECT_EQ(ui.messages.size(), 1u);
}

TEST(ViewerOptionsDialogs, BlanksAreTrimmedAndAnEmptyTextTurnsTheEntryOff) {
  Settings s;
  s.ModPlayer.External = 1;
  s.ModPlayer.Command.Assign("C:\\OLD.EXE ");
  ScriptedUi ui;
  ViewerOptionsPresenter p(Pbox2Dialog(), s, ui, FakeLocate);
  auto f = Group({}, 390, true, "    ");
  f = Group(f, 396, true, "");
  f = Group(f, 510, false, "  notchecked  ");
  EXPECT_TRUE(p.OnOk(f, 3));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(s.ModPlayer.External, 0);
  EXPECT_EQ(s.ModPlayer.Command.Text(), "");
  EXPECT_EQ(s.VocPlayer.External, 0);
  EXPECT_EQ(s.WavPlayer.External, 0);
  EXPECT_EQ(s.WavPlayer.Command.Text(), "notchecked");
}

TEST(ViewerOptionsDialogs, CommandsAreCutTo128Characters) {
  Settings s;
  ScriptedUi ui;
  ViewerOptionsPresenter p(Pbox3Dialog(), s, ui, FakeLocate);
  auto f = Group({}, 500, true, "good " + std::string(300, 'a'));
  f = Group(f, 506, false, "");
  EXPECT_TRUE(p.OnOk(f, 3));
  EXPECT_EQ(s.RolPlayer.Command.Text().size(), 128u);
  EXPECT_EQ(s.RolPlayer.Command.Text().substr(0, 20), "C:\\BIN\\GOOD.EXE aaaa");
}

// The dialog through the seam: it opens with the entries in its controls,
// a failed OK keeps it open with its message over the dialog, and Cancel
// after it keeps the groups an earlier OK stored. Programs are looked for
// along the run's PATH, which holds none of this name.
TEST(ViewerOptionsDialogs, TheDialogRunsThroughTheSeamAndStaysOpenOnAFailedGroup) {
  Settings s;
  s.GifViewer.External = 1;
  s.GifViewer.Command.Assign("C:\\XV.EXE ");
  DosSystem dos;
  ScriptedUi ui;
  ui.modalScripts[ResourceId::PlayerBox].push_back([](ScriptedWindow& w) {
    EXPECT_TRUE(w.CheckedOf(372));
    EXPECT_FALSE(w.CheckedOf(371));
    EXPECT_EQ(w.TextOf(374), "C:\\XV.EXE ");
    EXPECT_TRUE(w.CheckedOf(376));
    EXPECT_FALSE(w.CheckedOf(377));
    w.Type(374, "   ");  // no text: the viewer is the internal one
    w.ChooseRadio(377, 376, 377);
    w.Type(379, "NOPLAYQX");
    w.Press(kOptionsOk);
    EXPECT_TRUE(w.open);
    EXPECT_EQ(w.TextOf(379), "NOPLAYQX");
    w.Press(kOptionsCancel);
  });
  EXPECT_EQ(RunViewerOptions(404, s, dos, ui, kMainWindow), kOptionsCancel);
  EXPECT_TRUE(ui.leftOpen.empty());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Cannot locate specified external FLI player!");
  ASSERT_EQ(ui.windows.size(), 1u);
  EXPECT_EQ(ui.windows[0]->request.resource, ResourceId::PlayerBox);
  EXPECT_EQ(ui.windows[0]->request.owner, kMainWindow);
  EXPECT_EQ(ui.messages[0].owner, ui.windows[0]->Id());
  // The GIF group before the failed one was stored; the FLI group was not.
  EXPECT_EQ(s.GifViewer.External, 0);
  EXPECT_EQ(s.GifViewer.Command.Text(), "");
  EXPECT_EQ(s.FliViewer.External, 0);
  EXPECT_EQ(s.FliViewer.Command.Text(), "");
}

TEST(ViewerOptionsDialogs, OkAndEnterCloseTheDialogWhenEveryGroupIsStored) {
  for (const int press : {kOptionsOk, kIdOk}) {
    SCOPED_TRACE(press);
    Settings s;
    DosSystem dos;
    ScriptedUi ui;
    ui.modalScripts[ResourceId::Pbox3].push_back([press](ScriptedWindow& w) {
      w.ChooseRadio(501, 501, 502);
      w.Type(504, "  kept while off  ");
      w.Press(press);
      EXPECT_FALSE(w.open);
    });
    EXPECT_EQ(RunViewerOptions(406, s, dos, ui, kMainWindow), kOptionsOk);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(s.RolPlayer.External, 0);
    EXPECT_EQ(s.RolPlayer.Command.Text(), "kept while off");
  }
  // A command of no option dialog opens nothing.
  Settings s;
  DosSystem dos;
  ScriptedUi ui;
  EXPECT_EQ(RunViewerOptions(403, s, dos, ui, kMainWindow), kOptionsCancel);
  EXPECT_TRUE(ui.windows.empty());
}

}  // namespace
}  // namespace quarnex::test
