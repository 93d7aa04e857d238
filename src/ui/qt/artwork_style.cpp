#include "ui/qt/artwork_style.hpp"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>

namespace quarnex::qt {
namespace {

// Asks the base style for its icon at the first use of any kind; the copies
// Qt makes of the icon share what was made.
class DeferredStandardIconEngine : public QIconEngine {
 public:
  struct Source {
    QPointer<QStyle> style;
    QStyle::StandardPixmap which;
    QPointer<QWidget> widget;
    std::optional<QIcon> icon;

    const QIcon& Icon() {
      if (!icon) {
        const QStyle* from = style ? style.data() : QApplication::style();
        icon = from->standardIcon(which, nullptr, widget.data());
      }
      return *icon;
    }
  };

  explicit DeferredStandardIconEngine(std::shared_ptr<Source> source) : source_(std::move(source)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    source_->Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return source_->Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return source_->Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return source_->Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return source_->Icon().availableSizes(mode, state);
  }
  bool isNull() override { return source_->Icon().isNull(); }
  QString iconName() override { return source_->Icon().name(); }
  QIconEngine* clone() const override { return new DeferredStandardIconEngine(source_); }
  QString key() const override { return QStringLiteral("QuarnexDeferredStandardIcon"); }

 private:
  std::shared_ptr<Source> source_;
};

}  // namespace

DeferredIconStyle::DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  // With an option the icon depends on more than its kind: asked for at once.
  if (option != nullptr) return QProxyStyle::standardIcon(icon, option, widget);
  auto source = std::make_shared<DeferredStandardIconEngine::Source>(DeferredStandardIconEngine::Source{
      QPointer<QStyle>(baseStyle()), icon, QPointer<QWidget>(const_cast<QWidget*>(widget)), std::nullopt});
  return QIcon(new DeferredStandardIconEngine(std::move(source)));
}

void UseDeferredIconStyle() {
  // The style Qt chose (the desktop's, or -style / QT_STYLE_OVERRIDE) becomes
  // the base; QApplication does not delete a style that another one owns.
  QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
}

}  // namespace quarnex::qt
