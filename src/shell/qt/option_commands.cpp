#include "shell/qt/option_commands.hpp"

#include "options/preferences.hpp"
#include "options/qt/viewer_options_dialog.hpp"
#include "shell/main_menu.hpp"

namespace quarnex::qt {

OptionCommands::OptionCommands(ShellContext& ctx, QWidget* mainWindow, WidgetLookup widgetOf)
    : ctx_(ctx),
      mainWindow_(mainWindow),
      standard_(std::move(widgetOf)),
      fonts_(ctx.run.Settings, ctx.ui, standard_, source_) {}

void OptionCommands::Install(MainFrame& frame) {
  frame.SetCommandHandler(kCmdPreferences, [this] { RunPreferences(ctx_.run.Settings, ctx_.run.Dos, ctx_.ui, kMainWindow); });
  for (const int command : {kCmdGraphicsViewers, kCmdSoundPlayers1, kCmdSoundPlayers2}) {
    frame.SetCommandHandler(command, [this, command] {
      ShowViewerOptions(command, ctx_.run.Settings, ctx_.ui, ctx_.run.Dos, mainWindow_, kMainWindow);
    });
  }
  frame.SetCommandHandler(kCmdBrowseFont, [this] { fonts_.ChooseBrowseFont(kMainWindow); });
  frame.SetCommandHandler(kCmdTextReaderFont, [this] { fonts_.ChooseTextReaderFont(kMainWindow); });
}

}  // namespace quarnex::qt
