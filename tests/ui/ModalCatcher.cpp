/*
 * A 10 ms timer looks for an active modal widget, and it fires inside the box's own event loop
 * while the click that opened the box has yet to return. The first box found is recorded before it
 * is dismissed, since its texts and the window behind it must be read while it is up.
 */
#include "ModalCatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

TModalCatcher::TModalCatcher(std::function<QString(QWidget*)> onShown)
    : onShown_(std::move(onShown)) {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &TModalCatcher::Poll);
  timer_.start();
}

void TModalCatcher::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return;
  if (modal == pressed_) {
    // OK did not close it (no such button?): close it the hard way rather than hang.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
    return;
  }
  auto* box = qobject_cast<QMessageBox*>(modal);
  if (!caught_.seen) {
    caught_.seen = true;
    caught_.isMessageBox = box != nullptr;
    caught_.modal = modal->isModal();
    caught_.title = modal->windowTitle();
    if (box != nullptr) {
      caught_.text = box->text();
      caught_.icon = box->icon();
      caught_.buttons = box->standardButtons();
    }
    if (onShown_) caught_.note = onShown_(modal);
  }
  // Set before the click, so a poll that runs while the click is still being handled sees this box
  // as already answered. Being a QPointer, it turns null once the box is destroyed, so a later box
  // at the same address still gets its own OK.
  pressed_ = modal;
  QAbstractButton* ok = box != nullptr ? box->button(QMessageBox::Ok) : nullptr;
  if (ok != nullptr)
    ok->click();
  else if (auto* dialog = qobject_cast<QDialog*>(modal))
    dialog->reject();
  else
    modal->close();
}
