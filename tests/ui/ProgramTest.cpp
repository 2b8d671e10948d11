// The program started as a user starts it: its version, and what it says without a display.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class ProgramTest : public QObject {
  Q_OBJECT

  struct TRun {
    int status = -1;
    bool crashed = false;
    QString out, err;
  };

  // Runs the window program with `args` in an environment without any display, and
  // `display` as DISPLAY when it is not empty.
  static TRun Start(const QStringList& args, const QString& display = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    if (!display.isEmpty()) env.insert("DISPLAY", display);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(VARNOCK_PATH, args);
    TRun run;
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished();
      run.err = "(did not end)";
      return run;
    }
    run.crashed = p.exitStatus() == QProcess::CrashExit;
    run.status = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
  }

 private slots:
  void version() {
    const TRun r = Start({"--version"});
    QCOMPARE(r.out, QStringLiteral("varnock " VARNOCK_VERSION "\n"));
    QCOMPARE(r.status, 0);
    QVERIFY(!r.crashed);
  }

  void noDisplaySaysSoPlainly() {
    const TRun r = Start({});
    QVERIFY2(!r.crashed, qPrintable(r.err));
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith("varnock: no display found"), qPrintable(r.err));
    QVERIFY2(r.err.contains("xvfb-run"), qPrintable(r.err));
  }

  void displayThatCannotBeOpenedSaysSoPlainly() {
    const TRun r = Start({}, ":9997");  // no X server there
    QVERIFY2(!r.crashed, qPrintable(r.err));
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("varnock: no display could be opened"), qPrintable(r.err));
  }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "ProgramTest.moc"
