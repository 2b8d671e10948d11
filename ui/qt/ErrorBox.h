#pragma once
// The message box in which a failed command tells the user why.

#include <QString>

class QWidget;

namespace varnock::ui {

// The message as shown (see common/ErrorMessage.h): "... 0xE9" becomes "... 0xE9.".
QString WithFullStop(const QString& message);

// Shows `message` (with its full stop) in a modal box with a critical icon, an OK
// button and the application's title as caption; returns when the user closes it.
void ShowErrorBox(QWidget* parent, const QString& message);

}  // namespace varnock::ui
