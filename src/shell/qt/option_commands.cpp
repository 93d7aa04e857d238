#include "shell/qt/option_commands.hpp"

#include "options/preferences.hpp"
#include "options/viewer_options.hpp"
#include "shell/main_menu.hpp"

namespace quarnex::qt {

OptionCommands::OptionCommands(ShellContext& ctx, QtUi& ui)
    : ctx_(ctx),
      standard_(ui),
      fonts_(ctx.run.Settings, ctx.ui, standard_, source_) {}

void OptionCommands::Install(MainFrame& frame) {
  frame.SetCommandHandler(kCmdPreferences, [this] { RunPreferences(ctx_.run.Settings, ctx_.run.Dos, ctx_.ui, kMainWindow); });
  for (const int command : {kCmdGraphicsViewers, kCmdSoundPlayers1, kCmdSoundPlayers2}) {
    frame.SetCommandHandler(command, [this, command] {
      RunViewerOptions(command, ctx_.run.Settings, ctx_.run.Dos, ctx_.ui, kMainWindow);
    });
  }
  frame.SetCommandHandler(kCmdBrowseFont, [this] { fonts_.ChooseBrowseFont(kMainWindow); });
  frame.SetCommandHandler(kCmdTextReaderFont, [this] { fonts_.ChooseTextReaderFont(kMainWindow); });
}

}  // namespace quarnex::qt
