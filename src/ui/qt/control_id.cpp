/*
 * Searches a widget, then all its descendants, for a control id; the first match wins.
 */
#include "ui/qt/control_id.hpp"

#include <QVariant>

namespace quarnex::qt {

QWidget* FindControl(QWidget* root, int id) {
  if (root == nullptr) return nullptr;
  if (root->property("controlId").isValid() && root->property("controlId").toInt() == id) return root;
  const auto children = root->findChildren<QWidget*>();
  for (QWidget* w : children) {
    const QVariant v = w->property("controlId");
    // A missing property would convert to 0, so isValid() keeps it from matching id 0.
    if (v.isValid() && v.toInt() == id) return w;
  }
  return nullptr;
}

}  // namespace quarnex::qt
