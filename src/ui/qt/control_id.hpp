#pragma once
// Dialog templates keep each control's id as its "controlId" property.
#include <QWidget>

namespace quarnex::qt {

// The control of a dialog template whose "controlId" property is id.
QWidget* FindControl(QWidget* root, int id);

}  // namespace quarnex::qt
