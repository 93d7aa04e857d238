#pragma once
// The frame of a dialog, as on every desktop: a caption with a close box
// and no minimize or maximize box. Without the customize hint the window
// manager is free to add those boxes to a dialog, and openbox does.
#include <QWidget>

namespace quarnex::qt {

inline constexpr Qt::WindowFlags kDialogFrame =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// A progress display that the person cannot close: no close box either.
inline constexpr Qt::WindowFlags kProgressFrame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

}  // namespace quarnex::qt
