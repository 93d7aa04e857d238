// The style whose standard icons are made when first drawn: nothing is asked
// of the base style before, the pictures are the base style's, and the menu
// bar that asks for its arrow at once asks the base style nothing.
#include "ui/qt/artwork_style.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyleFactory>

namespace quarnex::test {
namespace {

// The Fusion style, counting the standard icons it is asked for.
class CountingStyle : public QProxyStyle {
 public:
  CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  mutable int asked = 0;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    ++asked;
    return QProxyStyle::standardIcon(icon, option, widget);
  }
};

TEST(DeferredIconStyle, AsksTheBaseStyleOnlyWhenAnIconIsDrawnAndDrawsTheSamePicture) {
  auto* counting = new CountingStyle;
  qt::DeferredIconStyle style(counting);
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  for (const QStyle::StandardPixmap which :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxWarning,
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion, QStyle::SP_DialogOkButton}) {
    SCOPED_TRACE(static_cast<int>(which));
    counting->asked = 0;
    const QIcon icon = style.standardIcon(which);
    const QIcon copy = icon;
    EXPECT_EQ(counting->asked, 0);
    const QIcon expected = fusion->standardIcon(which);
    EXPECT_EQ(icon.isNull(), expected.isNull());
    EXPECT_EQ(copy.pixmap(32, 32).toImage(), expected.pixmap(32, 32).toImage());
    EXPECT_EQ(icon.pixmap(16, 16).toImage(), expected.pixmap(16, 16).toImage());
    EXPECT_EQ(icon.availableSizes(), expected.availableSizes());
    EXPECT_EQ(counting->asked, 1);  // made once, shared by the copies
  }
}

TEST(DeferredIconStyle, AMenuBarAsksForNoIconWhenItIsBuilt) {
  // With the base style alone the menu bar asks for its arrow at once.
  const QString chosen = QApplication::style()->name();
  for (const bool deferred : {false, true}) {
    SCOPED_TRACE(deferred);
    auto* counting = new CountingStyle;
    QApplication::setStyle(deferred ? static_cast<QStyle*>(new qt::DeferredIconStyle(counting)) : counting);
    {
      QMainWindow window;
      window.menuBar()->addMenu(QStringLiteral("&File"));
      window.menuBar()->sizeHint();
    }
    EXPECT_EQ(counting->asked == 0, deferred);
    QApplication::setStyle(QStyleFactory::create(chosen));  // deletes ours
  }
}

// The program's style keeps the one Qt chose as its base.
TEST(DeferredIconStyle, TheApplicationsStyleBecomesItsBase) {
  const QString chosen = QApplication::style()->name();
  qt::UseDeferredIconStyle();
  auto* style = qobject_cast<qt::DeferredIconStyle*>(QApplication::style());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->baseStyle()->name(), chosen);
  QApplication::setStyle(QStyleFactory::create(chosen));
}

}  // namespace
}  // namespace quarnex::test
