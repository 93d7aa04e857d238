#include "viewers/qt/qt_text.hpp"

#include <QVariant>

#include "settings/settings_font.hpp"
#include "viewers/char_set.hpp"

namespace quarnex {

QString CaptionText(std::string_view bytes) {
  const std::u16string decoded = DecodeCharSet(bytes, kAnsiCharSet);
  QString text = QString::fromUtf16(decoded.data(), static_cast<qsizetype>(decoded.size()));
  text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return text;
}

QWidget* FindControl(QWidget* root, int id) {
  if (root == nullptr) return nullptr;
  if (root->property("controlId").toInt() == id && root->property("controlId").isValid()) return root;
  const auto children = root->findChildren<QWidget*>();
  for (QWidget* w : children) {
    const QVariant v = w->property("controlId");
    if (v.isValid() && v.toInt() == id) return w;
  }
  return nullptr;
}

}  // namespace quarnex
