/*
 * Shows a failed command's message in a modal box, after adding its full stop.
 */
#include "ErrorBox.h"

#include <QGuiApplication>
#include <QMessageBox>

#include "common/ErrorMessage.h"

namespace varnock::ui {

QString WithFullStop(const QString& message) {
  // The std::string argument picks the overload from common/ErrorMessage.h, so this does not call
  // itself.
  return QString::fromStdString(WithFullStop(message.toStdString()));
}

void ShowErrorBox(QWidget* parent, const QString& message) {
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                  WithFullStop(message), QMessageBox::Ok, parent);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace varnock::ui
