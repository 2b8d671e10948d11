/*
 * Shows a message in an application-modal critical box titled with the application's display name;
 * exec() returns once the user closes it.
 */
#include "ErrorBox.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace varnock::ui {

QString WithFullStop(const QString& message) {
  // Empty text leaves here, since back() needs a character.
  if (message.isEmpty()) return message;
  const QChar last = message.back();
  if (last == u'.' || last == u'!' || last == u'?') return message;
  return message + u'.';
}

void ShowErrorBox(QWidget* parent, const QString& message) {
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                  WithFullStop(message), QMessageBox::Ok, parent);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace varnock::ui
