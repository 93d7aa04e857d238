#pragma once
// A window's context help mode: Shift+F1, or F1 on a highlighted menu item,
// turns it on (the cursor shows a question mark); then the next command, or
// a press on the window's frame, shows that thing's help topic instead of
// doing it. Escape turns it off. Every window with a help mode keeps one of
// these; what a command shows in help mode is the window's own affair.
#include <functional>
#include <optional>
#include <utility>

#include "common/frame_help.hpp"

namespace quarnex {

enum class HelpKey { F1, Escape, Other };

// What a key did to the help mode.
enum class HelpKeyOutcome {
  NotTaken,      // not a help key here: the window handles it as usual
  Started,       // Shift+F1: help mode is on
  WindowHelp,    // F1 alone: the window shows its own help
  Ended,         // Escape in help mode: help mode is off
};

class ContextHelpMode {
 public:
  // changed: called with the new state each time it changes (the view's cursor).
  explicit ContextHelpMode(std::function<void(bool on)> changed = {}) : changed_(std::move(changed)) {}

  bool IsOn() const { return on_; }
  void Start() { Set(true); }
  void End() { Set(false); }

  HelpKeyOutcome OnKey(HelpKey key, bool shift) {
    if (key == HelpKey::F1) {
      if (!shift) return HelpKeyOutcome::WindowHelp;
      Start();
      return HelpKeyOutcome::Started;
    }
    if (key == HelpKey::Escape && on_) {
      End();
      return HelpKeyOutcome::Ended;
    }
    return HelpKeyOutcome::NotTaken;
  }

  // F1 while a menu item is highlighted: help mode on; true when the view
  // must then choose the item (post an Enter), so that its topic shows.
  bool OnMenuHelpKey(bool shift) {
    Start();
    return !shift;
  }

  // A left press outside the client area: in help mode, the area's topic,
  // and help mode ends; nothing (and no change) otherwise.
  std::optional<int> OnNonClientClick(NonClientArea area) {
    if (!on_) return std::nullopt;
    const auto topic = FrameHelpTopic(area);
    if (topic) End();
    return topic;
  }

 private:
  void Set(bool on) {
    on_ = on;
    if (changed_) changed_(on);
  }

  bool on_ = false;
  std::function<void(bool)> changed_;
};

}  // namespace quarnex
