/*
 * Sets Qt's application name and, from ApplicationTitle, its display name.
 */
#include "Application.h"

#include <QApplication>

void InitApplication(QApplication& app) {
  app.setApplicationName(QStringLiteral("varnock"));
  app.setApplicationDisplayName(QString::fromLatin1(ApplicationTitle));
}
