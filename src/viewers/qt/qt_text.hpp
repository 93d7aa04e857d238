#pragma once
// Texts at the Qt edge: window captions made from disc text, and the
// control ids that dialog templates carry.
#include <QString>
#include <QWidget>
#include <string_view>

namespace quarnex {

// A caption from bytes (Windows-1252); "[*]" in it stays visible instead of
// being taken as Qt's modified-marker placeholder.
QString CaptionText(std::string_view bytes);

// The control of a dialog template whose "controlId" property is id.
QWidget* FindControl(QWidget* root, int id);

}  // namespace quarnex
