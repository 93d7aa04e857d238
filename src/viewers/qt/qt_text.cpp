/*
 * Turns caption bytes into window titles and finds a widget by its control number, testing the
 * root before its descendants.
 */
#include "viewers/qt/qt_text.hpp"

#include <QVariant>

#include "settings/qt/code_page_text.hpp"

namespace quarnex {

QString CaptionText(std::string_view bytes) {
  return qt::EscapeWindowTitle(qt::FromWindows1252(bytes));
}

QWidget* FindControl(QWidget* root, int id) {
  if (root == nullptr) return nullptr;
  // An unset property also converts to 0, so isValid keeps id 0 from matching unnumbered widgets.
  if (root->property("controlId").toInt() == id && root->property("controlId").isValid()) return root;
  const auto children = root->findChildren<QWidget*>();
  for (QWidget* w : children) {
    const QVariant v = w->property("controlId");
    if (v.isValid() && v.toInt() == id) return w;
  }
  return nullptr;
}

}  // namespace quarnex
