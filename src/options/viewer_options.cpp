#include "options/viewer_options.hpp"

#include <array>

#include "options/locate_program.hpp"
#include "platform/dos_environment.hpp"

namespace quarnex {
namespace {

constexpr std::array<ViewerGroup, 3> kPlayerBox = {{
    {370, "GIF Viewer", &Settings::GifViewer, true, "Cannot locate specified external GIF viewer!"},
    {375, "FLI Viewer", &Settings::FliViewer, false, "Cannot locate specified external FLI player!"},
    {515, "DL Viewer", &Settings::DlViewer, false, "Cannot locate specified external DL player!"},
}};
constexpr std::array<ViewerGroup, 3> kPbox2 = {{
    {390, "MOD Player", &Settings::ModPlayer, false, "Cannot locate specified external MOD player!"},
    {396, "VOC Player", &Settings::VocPlayer, true, "Cannot locate specified external VOC player!"},
    {510, "WAV Player", &Settings::WavPlayer, true, "Cannot locate specified external WAV player!"},
}};
constexpr std::array<ViewerGroup, 2> kPbox3 = {{
    {500, "ROL Player", &Settings::RolPlayer, false, "Cannot locate specified external ROL player!"},
    {506, "CMF Player", &Settings::CmfPlayer, false, "Cannot locate specified external CMF player!"},
}};

const ViewerOptionsDialog kDialogs[] = {
    {ResourceId::PlayerBox, "Graphics Viewers", 404, kPlayerBox},
    {ResourceId::Pbox2, "Sound Players", 405, kPbox2},
    {ResourceId::Pbox3, "Sound Players (2 of 2)", 406, kPbox3},
};

// A radio button's state as the dialog's fields carry it.
std::string Flag(bool on) { return on ? "1" : "0"; }

void TrimBlanks(std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) {
    s.clear();
    return;
  }
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, first);
}

}  // namespace

const ViewerOptionsDialog& PlayerBoxDialog() { return kDialogs[0]; }
const ViewerOptionsDialog& Pbox2Dialog() { return kDialogs[1]; }
const ViewerOptionsDialog& Pbox3Dialog() { return kDialogs[2]; }

const ViewerOptionsDialog* ViewerOptionsForCommand(int menuCommand) {
  for (const auto& d : kDialogs)
    if (d.menuCommand == menuCommand) return &d;
  return nullptr;
}

ViewerOptionsPresenter::ViewerOptionsPresenter(const ViewerOptionsDialog& dialog, Settings& settings, UiSeam& ui,
                                               ProgramLocator locate)
    : dialog_(dialog), settings_(settings), ui_(ui), locate_(std::move(locate)) {}

std::map<int, std::string> ViewerOptionsPresenter::InitialFields() const {
  std::map<int, std::string> fields;
  for (const ViewerGroup& g : dialog_.groups) {
    const ViewerEntry& entry = settings_.*g.entry;
    fields[g.OffId()] = Flag(!entry.IsExternal());
    fields[g.ExternalId()] = Flag(entry.IsExternal());
    fields[g.EditId()] = entry.Command.Text();
  }
  return fields;
}

bool ViewerOptionsPresenter::OnOk(const std::map<int, std::string>& fields, WindowId owner) {
  for (const ViewerGroup& g : dialog_.groups) {
    const auto off = fields.find(g.OffId());
    bool external = off == fields.end() || off->second != "1";
    const auto edit = fields.find(g.EditId());
    std::string text = edit == fields.end() ? std::string() : edit->second.substr(0, kOptionsEditLength);
    TrimBlanks(text);
    if (text.empty()) {
      external = false;
    } else if (external && !(locate_ && locate_(text))) {
      ShowMessage(ui_, std::string(g.notFound), std::string(kOptionsErrorCaption), MessageIcon::None,
                  MessageButtons::Ok, owner);
      return false;
    }
    ViewerEntry& entry = settings_.*g.entry;
    entry.Command.Assign(text);
    entry.External = external ? 1 : 0;
  }
  return true;
}

void ViewerOptionsPresenter::OnOpen(WindowView& view) {
  for (const ViewerGroup& g : dialog_.groups) {
    const ViewerEntry& entry = settings_.*g.entry;
    // Checking one radio button of the group unchecks the other.
    view.SetChecked(entry.IsExternal() ? g.ExternalId() : g.OffId(), true);
    view.SetText(g.EditId(), entry.Command.Text());
  }
}

std::map<int, std::string> ViewerOptionsPresenter::FieldsOf(const WindowView& view) const {
  std::map<int, std::string> fields;
  for (const ViewerGroup& g : dialog_.groups) {
    fields[g.OffId()] = Flag(view.IsChecked(g.OffId()));
    fields[g.ExternalId()] = Flag(view.IsChecked(g.ExternalId()));
    fields[g.EditId()] = view.Text(g.EditId());
  }
  return fields;
}

void ViewerOptionsPresenter::OnCommand(WindowView& view, int id) {
  switch (id) {
    case kOptionsOk:
    case kIdOk:
      if (OnOk(FieldsOf(view), view.Id())) view.Close(kOptionsOk);
      return;
    case kOptionsCancel:
    case kIdCancel: view.Close(kOptionsCancel); return;
    default: return;
  }
}

int RunViewerOptions(int menuCommand, Settings& settings, DosSystem& dos, UiSeam& ui, WindowId owner) {
  const ViewerOptionsDialog* dialog = ViewerOptionsForCommand(menuCommand);
  if (dialog == nullptr) return kOptionsCancel;
  ViewerOptionsPresenter presenter(*dialog, settings, ui, [&dos](std::string& text) {
    return LocateProgram(dos, DosGetEnv(dos, "PATH"), text);
  });
  const int result = ui.RunModal(WindowRequest{dialog->resource, owner, {}}, presenter);
  return result == kOptionsOk ? kOptionsOk : kOptionsCancel;
}

}  // namespace quarnex
