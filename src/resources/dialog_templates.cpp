#include "resources/dialog_templates.hpp"

#include <algorithm>

namespace quarnex::qt {

const DialogTemplate* FindDialogTemplate(std::string_view resource) {
  const auto templates = DialogTemplates();
  const auto it = std::lower_bound(templates.begin(), templates.end(), resource,
                                   [](const DialogTemplate& t, std::string_view name) { return t.resource < name; });
  return it != templates.end() && it->resource == resource ? &*it : nullptr;
}

}  // namespace quarnex::qt
