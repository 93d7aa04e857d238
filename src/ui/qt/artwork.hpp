#pragma once
// The program's own icons and cursor, drawn as SVG and kept in the
// resources under /icons: 0CDROM (the main window), BROWSER (browse
// windows), TEXTVIEW (the text reader), quarnex (the program) and the
// context-help cursor HELPCURSOR.
#include <QCursor>
#include <QIcon>
#include <QPoint>
#include <QString>

namespace quarnex::qt {

// ":/icons/<name>.svg".
QString ArtworkPath(const QString& name);

// The icon of that name, drawn at each size when first shown; a null icon
// when there is no such artwork. It offers kArtworkIconSizes (what a window
// hands the window manager) and draws any other size asked for.
inline constexpr int kArtworkIconSizes[] = {16, 32, 48, 64};
QIcon ArtworkIcon(const QString& name);
// The same for an SVG file anywhere: read when the icon is first drawn, not
// when it is made or set on a window; a null icon when there is no file.
QIcon ArtworkIconOfFile(const QString& path);

// The pointer with a question mark that help mode shows. Its picture is
// 32 x 32 pixels with the hotspot at the arrow's tip.
inline constexpr int kHelpCursorSize = 32;
inline constexpr QPoint kHelpCursorHotspot{1, 1};
QCursor HelpModeCursor();

}  // namespace quarnex::qt
