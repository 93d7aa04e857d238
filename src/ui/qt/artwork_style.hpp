#pragma once
// The application's style with its standard icons (the menu bar's extension
// arrow, the message boxes' icons) made when they are first drawn. The style
// reads each from image files whose reading loads every image-format plugin,
// and the menu bar asks for its arrow when it is built: at every start, for
// an arrow shown only when the menus do not fit.
#include <QProxyStyle>

namespace quarnex::qt {

class DeferredIconStyle : public QProxyStyle {
  Q_OBJECT
 public:
  // Takes `base` over (QProxyStyle's rule).
  explicit DeferredIconStyle(QStyle* base);

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// The application's style wrapped in a DeferredIconStyle; the same look.
void UseDeferredIconStyle();

}  // namespace quarnex::qt
