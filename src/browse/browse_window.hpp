#pragma once
// BrowseWindow: one browsing window of the program, a pop-up of the main
// window with the menu BROWSEMENU, its listing (control 220) and a row of
// six push buttons. The presenter turns commands into the listing's
// operations, lays the controls out on every resize, keeps the action
// button's caption and runs context help. The Qt view draws and forwards.
//
// Other subsystems are reached through hooks the program fills in: the
// Pick Directory dialog, the file action and the archive information.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/browse_list.hpp"
#include "browse/browse_window_state.hpp"
#include "browse/memory_list_control.hpp"
#include "browse/virus_info_presenter.hpp"
#include "catalog/catalog_store.hpp"
#include "common/frame_help.hpp"
#include "common/help_mode.hpp"
#include "common/menu_table.hpp"
#include "common/ui_seam.hpp"
#include "context/run_context.hpp"
#include "settings/settings.hpp"

namespace quarnex {

// The view a front end registers for browse windows.
inline constexpr ResourceId kBrowseWindowView = ResourceId::BrowseWindow;
inline constexpr const char* kBrowseCaption = "Browse Catalog";

// BROWSEMENU.
inline constexpr int kCmdHyperSearch = 301;
inline constexpr int kCmdFileFind = 302;
inline constexpr int kCmdDescriptionSearch = 303;
inline constexpr int kCmdExport = 311;
inline constexpr int kCmdSort = 312;
inline constexpr int kCmdMarkAll = 313;
inline constexpr int kCmdVirusScan = 314;
const std::vector<MenuPopup>& BrowseMenu();

// The list and the buttons, in creation order.
inline constexpr int kBrowseListId = 220;
inline constexpr int kChdirButton = 224;
inline constexpr int kInfoButton = 226;
inline constexpr int kDateButton = 227;
inline constexpr int kActionButton = 230;
inline constexpr int kMarkButton = 222;
inline constexpr int kCopyButton = 228;
struct BrowseButton {
  int id;
  const char* text;
};
inline constexpr BrowseButton kBrowseButtons[] = {{kChdirButton, "Chdir"}, {kInfoButton, "Info"},
                                                  {kDateButton, "Date"},   {kActionButton, "Actionn"},
                                                  {kMarkButton, "Mark"},   {kCopyButton, "Copy"}};
inline constexpr int kBrowseButtonCount = 6;
// The smallest client area that still shows the whole row of buttons (six
// of 70 pixels, 100 apart, with the list's margin of 10 on each side) and
// a few lines of the list above them.
inline constexpr int kMinimumBrowseClientWidth = 10 + (kBrowseButtonCount - 1) * 100 + 70 + 10;
inline constexpr int kMinimumBrowseClientHeight = 120;
// The action caption is cut to this many characters.
inline constexpr std::size_t kActionCaptionLength = 10;

inline constexpr int kBrowseHelpTopic = 24;
inline constexpr const char* kNoHelpMessage = "Help not available for Help Menu Item";
inline constexpr const char* kNoHelpCaption = "Help Example";

// The kind of the selected file, as the action table tells it (actions/action_table.hpp).
enum class ActionKind;

// The help topic of a command or button in help mode; the action button's
// depends on the kind of file its caption offers. Nothing for "Read" and
// every other kind.
std::optional<int> BrowseHelpTopic(int command, ActionKind action);

// Pixels; the window's own rectangle is in screen coordinates, the
// controls' in the window's client area.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};
struct ClientRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
struct ScreenSize {
  int width = 0;
  int height = 0;
};

// Where the window goes after its set-up: 20, 70, 615 x 275 on a screen of
// at most 730 x 390, else 30, 70, 700 x 320.
Rect PlacementForScreen(ScreenSize screen);
// The n-th window open at once is moved down and right by n steps, so it
// does not cover the ones before it; the steps start again where the next
// one would leave the screen.
inline constexpr int kCascadeStep = 24;
Rect CascadedPlacement(ScreenSize screen, int n);
// The control ids 220 and the buttons' -> their rectangles for a client area.
std::map<int, Rect> BrowseLayout(const ClientRect& client, int buttonCount = kBrowseButtonCount);

// The geometry of the window itself in SetGeometry.
inline constexpr int kWindowGeometry = 0;

// What a browse window's own view offers beyond WindowView. A view that is
// not one (the scripted seam's) leaves the presenter with a list in memory.
class BrowseView {
 public:
  virtual ~BrowseView() = default;
  virtual ListControl& List() = 0;
  // The list's font, created from the settings' LOGFONT.
  virtual void SetListFont(const LogFont& font) = 0;
  // kWindowGeometry or a control id.
  virtual void SetGeometry(int control, const Rect& rect) = 0;
  virtual void ShowHelpCursor(bool on) = 0;
  virtual void ShowRestored() = 0;
};

class BrowseWindow;

// PICKDIR: lets the person choose a category; returns the directory number
// chosen (a number without category, -1 included, comes back as the first
// category's directory, also after Cancel).
using DirectoryPicker = std::function<std::int16_t(WindowId owner, std::int16_t currentDir)>;
// The file action of the selected line, and the archive information of Info.
using BrowseActionHandler = std::function<void(BrowseWindow& window, std::uint16_t recNo, const FileRecord& rec)>;
using ArchiveInfoHandler = std::function<void(BrowseWindow& window, std::uint16_t recNo)>;

struct BrowseEnvironment {
  RunContext& run;  // the catalog, the settings and the shared description lines
  UiSeam& ui;
  DirectoryPicker pickDirectory;  // unset: Chdir reloads as with SkipPickDirectory
  BrowseActionHandler performAction;
  ArchiveInfoHandler showArchiveInfo;
  std::function<ScreenSize()> screenSize;
  // The name of the window's disc (CP437) that every caption begins with
  // when several discs may be open ("SHAREWARE 95 - Browse: Games"); unset
  // or empty: the caption alone.
  std::function<std::string()> discLabel;
};

// A disc's label in front of a caption; a long label is cut so that the
// caption still shows in a title bar.
inline constexpr std::size_t kCaptionLabelLength = 32;
std::string CaptionWithDisc(const std::string& label, const std::string& caption);

class BrowseWindows;

class BrowseWindow : public WindowPresenter {
 public:
  BrowseWindow(BrowseEnvironment& env, BrowseWindows* registry = nullptr);
  ~BrowseWindow() override;

  // WindowPresenter: OnOpen is the set-up (the first directory is picked
  // and loaded before the window shows); OnCommand takes menu commands and
  // buttons; OnControl the list's selection and double-click.
  void OnOpen(WindowView& view) override;
  void OnCommand(WindowView& view, int id) override;
  void OnControl(WindowView& view, int control, ControlEvent event) override;
  void OnClosed(int result) override;

  // Every resize of the window: the controls laid out, the lines re-wrapped.
  void OnResize(const ClientRect& client);

  // Context help. OnKey takes F1 and Escape of the window, its list and its
  // buttons; true when the key goes no further.
  using Key = HelpKey;
  bool OnKey(Key key, bool shift);
  // F1 while a menu of the window is open: help mode on; true when the view
  // must then choose the highlighted item (post an Enter).
  bool OnMenuHelpKey(bool shift);
  // A left press on the window's frame: in help mode the area's topic
  // (500 to 504) ends help mode; true when help took the press. Elsewhere,
  // or outside help mode, the window handles it as usual.
  bool OnNonClientClick(NonClientArea area);
  bool HelpMode() const { return helpMode_.IsOn(); }

  // The operations behind the buttons. The Date column is the program's
  // option: every open window of the registry shows its change at once.
  void ChangeDirectory(bool force);
  void ToggleDateColumn();
  // The lines laid out anew after a change of the columns; the selection stays.
  void ShowColumnChange();
  void RunAction();
  void ShowInfo();

  BrowseList& List() { return list_; }
  const BrowseWindowState& State() const { return state_; }
  BrowseWindowState& State() { return state_; }
  const std::string& ActionCaption() const { return actionCaption_; }
  bool IsOpen() const { return view_ != nullptr; }
  WindowId Window() const { return state_.Window; }
  // What was last laid out and placed (also without a browse view).
  // How many windows were open before this one (BrowseWindows sets it).
  void SetCascade(int n) { cascade_ = n; }
  // The window opens on the directory of this file, its line chosen,
  // instead of asking for a directory (a result of a search over the shelf).
  void StartAtFile(std::uint16_t recNo) { startFile_ = recNo; }
  const std::map<int, Rect>& Geometry() const { return geometry_; }

 private:
  void Carry(int id);
  void OnSelectionChanged(int index0);
  // The selected line's record number; nothing when no line is selected.
  std::optional<std::uint16_t> SelectedRecNo() const;
  void Apply(int control, const Rect& rect);
  void ShowTitle();
  // What the title bar shows: the disc's label, then the title.
  std::string Caption() const;
  std::int16_t UsableDirectory(std::int16_t dir) const;

  // Forwards to the view's list once there is one.
  class ListProxy : public ListControl {
   public:
    ListControl* target = nullptr;
    MemoryListControl memory{80};
    ListControl& To() { return target != nullptr ? *target : static_cast<ListControl&>(memory); }
    const ListControl& To() const {
      return target != nullptr ? *target : static_cast<const ListControl&>(memory);
    }
    int ClientWidth() const override { return To().ClientWidth(); }
    int AverageCharWidth() const override { return To().AverageCharWidth(); }
    void SetRedraw(bool on) override { To().SetRedraw(on); }
    void Clear() override { To().Clear(); }
    void AddLine(const std::string& text) override { To().AddLine(text); }
    void DeleteLine(int index0) override { To().DeleteLine(index0); }
    void InsertLine(int index0, const std::string& text) override { To().InsertLine(index0, text); }
    int LineCount() const override { return To().LineCount(); }
    int Selection() const override { return To().Selection(); }
    void SetSelection(int index0) override { To().SetSelection(index0); }
  };

  BrowseEnvironment& env_;
  BrowseWindows* registry_;
  WindowView* view_ = nullptr;
  BrowseView* browseView_ = nullptr;
  ContextHelpMode helpMode_;
  BrowseWindowState state_;
  std::string actionCaption_;
  ActionKind actionKind_{};  // None until a line is selected
  std::string shownTitle_;
  ListProxy proxy_;
  BrowseList list_;
  std::map<int, Rect> geometry_;
  int cascade_ = 0;
  std::optional<std::uint16_t> startFile_;
};

// The program's browse windows, and the virus information windows they
// open for the main window. Closed windows are dropped at the next Add.
class BrowseWindows {
 public:
  explicit BrowseWindows(BrowseEnvironment env) : env_(std::move(env)) {}
  BrowseWindows(const BrowseWindows&) = delete;
  BrowseWindows& operator=(const BrowseWindows&) = delete;

  // AddBrowseWindow: creates, sets up and shows a new window owned by owner.
  BrowseWindow* Add(WindowId owner = kMainWindow);
  // A new window on the directory of a file, its line chosen.
  BrowseWindow* AddAtFile(std::uint16_t recNo, WindowId owner = kMainWindow);
  // A virus information window; the main window owns it.
  void OpenVirusInfo(VirusInfoWindow window);

  std::vector<BrowseWindow*> Open() const;
  // A browse window or a virus information window of theirs is open.
  bool AnyOpen() const;
  BrowseEnvironment& Environment() { return env_; }
  // BrowseColumns changed (Preferences, a Date button): every open window
  // shows the new columns at once.
  void ShowColumnChange();
  // A Date button changed them: what shows it in every browse window of the
  // program (those of other discs too); unset: this registry's windows.
  void SetColumnsChanged(std::function<void()> everyWindow) { columnsChanged_ = std::move(everyWindow); }
  void ColumnsToggled() { columnsChanged_ ? columnsChanged_() : ShowColumnChange(); }

 private:
  void Prune();
  BrowseEnvironment env_;
  std::vector<std::unique_ptr<BrowseWindow>> windows_;
  std::vector<std::unique_ptr<VirusInfoPresenter>> virusWindows_;
  std::function<void()> columnsChanged_;
};

}  // namespace quarnex
