#pragma once
// MainFrame, "QuarnScout": the small main window with MAINMENU. Its
// presenter carries out the menu commands, the retry loop that gets the
// catalog open, context-help mode, the once-a-second refresh of the status
// windows, and the close check. The Qt window only forwards events to it.
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/frame_help.hpp"
#include "common/help_mode.hpp"
#include "platform/fatal_io.hpp"
#include "shell/disc_history.hpp"
#include "shell/open_discs.hpp"
#include "shell/program_status.hpp"
#include "shell/shell_context.hpp"

namespace quarnex {

inline constexpr const char* kMainFrameCaption = "QuarnScout";
inline constexpr const char* kUnableToOpenCatalog =
    "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.";
inline constexpr const char* kInformationText =
    "Quarnex v. 4.00\r\r"
    "Browses and searches the catalog of a shareware CD-ROM.\r\r"
    "Free software for Linux with Qt 6.";

using FrameKey = HelpKey;

inline constexpr const char* kOpenDiscCaption = "Open Disc";
inline constexpr const char* kDiscWindowsBusyText =
    "Another disc can be opened once the dialogs are closed and the programs started from this disc have ended.";

// How OpenDisc ended.
enum class DiscOpening {
  Opened,     // the catalog of the new disc is open
  NotFound,   // no such folder or file
  Refused,    // the image could not be read
  NoIndex,    // no index files in its 00INDEX folder
  Busy,       // a dialog or a program of the present disc is still open
  NotOpened,  // mapped, but its catalog did not open (the retry was cancelled)
};

class MainFrame {
 public:
  // Builds the frame: the settings file and the DISC of the command line
  // are taken here, as the main window is constructed.
  explicit MainFrame(ShellContext& ctx);
  ~MainFrame();
  MainFrame(const MainFrame&) = delete;
  MainFrame& operator=(const MainFrame&) = delete;

  // After the main window is shown: the start report, if any, then command
  // 201 as if chosen from the menu.
  void Start();

  // A menu command; in help mode it shows help instead.
  void OnCommand(int command);
  // A key pressed while the main window has the focus; true when it goes no
  // further (Shift+F1 goes on to the default handling).
  bool OnKeyDown(FrameKey key, bool shift);
  // F1 while a menu is open and an item highlighted: help mode on; true when
  // the view must then choose the highlighted item (post an Enter key).
  bool OnMenuHelpKey(bool shift);
  // A left click outside the client area; true when help took it.
  bool OnNonClientClick(NonClientArea area);

  bool HelpMode() const { return helpMode_.IsOn(); }
  bool ShowsHelpCursor() const { return helpMode_.IsOn(); }

  // The close check: ConfirmSettingsOnExit.
  bool CanClose();
  // The main window goes: what must end before the program does (running
  // programs' waits, so their callers clean up), then the status windows and
  // the help viewer.
  void OnDestroy();

  // After each message the loop takes: refreshes every status window when
  // the clock's second has changed.
  void OnMessageTaken(std::time_t now);

  // OpenCatalogWithRetry: true when the catalog is open afterwards.
  bool OpenCatalogWithRetry(WindowId owner);

  // The one way another disc is opened (Open Disc..., a recent disc): the
  // disc at a host path (a folder or an image file) takes the CD-ROM letter
  // for this run, as a DISC on the command line does. It is checked first;
  // a disc that cannot be read, has no index, or comes while the present
  // disc's dialogs or programs are busy is told, and nothing changes. Then
  // the present disc's windows close, the catalog opens on the new disc and
  // a browse window shows it (command 201) unless addBrowseWindow is false.
  // With the open discs given (UseOpenDiscs), a disc opened while the
  // present one shows windows opens beside it in a context of its own, and
  // nothing of the present disc closes; a disc open already gets another
  // browse window.
  DiscOpening OpenDisc(const std::filesystem::path& disc, bool addBrowseWindow = true);
  // The discs open at once (the program's); without them one disc is open at a time.
  void UseOpenDiscs(OpenDiscs* discs) { discs_ = discs; }
  OpenDiscs* Discs() const { return discs_; }
  // The discs opened lately, the last first: command kCmdRecentDiscFirst + i
  // opens entry i.
  const std::vector<std::filesystem::path>& RecentDiscs() const { return history_.recentDiscs; }
  // Where the Open Disc chooser starts: the folder it showed last, else the home folder.
  std::filesystem::path OpenDiscStartFolder() const;

  // Commands that other windows of the program bring (the option and font
  // dialogs), the browse window that 201 creates once the catalog is open,
  // and what must stop before the program ends.
  void SetCommandHandler(int command, std::function<void()> handler);
  void SetBrowseWindowFactory(std::function<void()> factory) { addBrowseWindow_ = std::move(factory); }
  void AddQuitHook(std::function<void()> hook) { quitHooks_.push_back(std::move(hook)); }
  // After a command that changed the browse columns (Preferences): the open
  // browse windows show them at once.
  void SetColumnsChanged(std::function<void()> follow) { columnsChanged_ = std::move(follow); }
  // The windows that show the present disc: whether one of them cannot go
  // now (a dialog is open, a program is waited for), and what closes them
  // all before another disc takes the letter.
  void SetDiscWindows(std::function<bool()> busy, std::function<void()> close) {
    discWindowsBusy_ = std::move(busy);
    closeDiscWindows_ = std::move(close);
  }

  std::vector<StatusWindow*> StatusWindows() const;
  ShellContext& Context() { return ctx_; }

 private:
  void Carry(int command);
  void OpenStatusWindow();
  void ShowHelpFor(int context);
  void ChooseDisc();
  void OpenRecentDisc(std::size_t index);
  // True (and told) while the present disc's windows cannot go.
  bool DiscWindowsBusy();
  // The disc now on the CD-ROM letter of the context goes to the top of the
  // recent discs, and on the shelf.
  void RememberOpenDisc(const ShellContext& disc);
  std::vector<std::filesystem::path> shelfRemembered_;  // the discs put on the shelf in this run
  bool SeveralAtOnce() const { return discs_ != nullptr && discs_->SeveralAtOnce(); }
  // The program's own context shows a disc in a window now.
  bool PrimaryShowsADisc() const;
  DiscOpening OpenBeside(const std::filesystem::path& disc, const DosSystem& mapped, bool addBrowseWindow);
  void SaveHistory();

  ShellContext& ctx_;
  ContextHelpMode helpMode_;
  int lastSecond_ = -1;
  bool destroyed_ = false;
  std::vector<std::unique_ptr<StatusWindow>> statusWindows_;
  std::map<int, std::function<void()>> handlers_;
  std::function<void()> addBrowseWindow_;
  std::vector<std::function<void()>> quitHooks_;
  std::function<void()> columnsChanged_;
  std::function<bool()> discWindowsBusy_;
  std::function<void()> closeDiscWindows_;
  DiscHistory history_;
  OpenDiscs* discs_ = nullptr;
};

// The front end's fatal-I/O handler: the run-time report in a message box,
// then the program ends with the error code.
[[noreturn]] void ReportFatalIo(UiSeam& ui, const IoError& error);

}  // namespace quarnex
