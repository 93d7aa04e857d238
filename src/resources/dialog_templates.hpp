#pragma once
// The program's dialog templates, compiled in by uic: one per resource name
// (the .ui files of src/resources). Each control carries its id in the
// dynamic property "controlId".
#include <QWidget>
#include <memory>
#include <span>
#include <string_view>

namespace quarnex::qt {

struct DialogTemplate {
  std::string_view resource;
  // A new widget tree of the template, its root a child of parent (a
  // window of its own when the root is a dialog).
  std::unique_ptr<QWidget> (*build)(QWidget* parent);
};

// Every template, sorted by resource name.
std::span<const DialogTemplate> DialogTemplates();

// The template of that resource name, or nullptr when there is none.
const DialogTemplate* FindDialogTemplate(std::string_view resource);

}  // namespace quarnex::qt
