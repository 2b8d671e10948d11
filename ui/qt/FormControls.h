#pragma once
// The window's controls for tests and benchmarks, found by the names the layout gives
// them (each control is the Qt object of its name). Not used by the program itself.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>

#include "Main.h"

inline QLabel* Panel1(const TForm1& form) { return form.findChild<QLabel*>("Panel1"); }
inline QPlainTextEdit* RichEdit1(const TForm1& form) { return form.findChild<QPlainTextEdit*>("RichEdit1"); }
inline QLabel* Panel2(const TForm1& form) { return form.findChild<QLabel*>("Panel2"); }
inline QWidget* Panel3(const TForm1& form) { return form.findChild<QWidget*>("Panel3"); }
inline QPlainTextEdit* RichEdit2(const TForm1& form) { return form.findChild<QPlainTextEdit*>("RichEdit2"); }
inline QSplitter* Splitter1(const TForm1& form) { return form.findChild<QSplitter*>("Splitter1"); }
inline QPushButton* Button1(const TForm1& form) { return form.findChild<QPushButton*>("Button1"); }
inline QLabel* Label1(const TForm1& form) { return form.findChild<QLabel*>("Label1"); }
