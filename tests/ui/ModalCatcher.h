#pragma once
// Stands in for the user in front of a modal box: records what the box showed and
// presses OK, so that a test never waits on a box nobody will close.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

// What a caught box showed.
struct TCaughtBox {
  bool seen = false;
  bool isMessageBox = false;
  bool modal = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QString note;  // whatever the onShown callback noted while the box was up
};

class TModalCatcher : public QObject {
 public:
  // Starts watching at once. `onShown` runs while the box is up, before OK is
  // pressed (for a look at the window behind it, or a picture of the box).
  explicit TModalCatcher(std::function<QString(QWidget* box)> onShown = {});

  // The first modal box seen; later ones are closed too, but not recorded.
  const TCaughtBox& caught() const { return caught_; }

 private:
  void Poll();

  std::function<QString(QWidget*)> onShown_;
  TCaughtBox caught_;
  QPointer<QWidget> pressed_;
  QTimer timer_;
};
