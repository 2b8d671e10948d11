#pragma once
// The main window: the expected and received boxes, the Compare command and its status
// line. The window also holds the measurement state between comparisons.

#include <QWidget>
#include <cstdint>
#include <exception>

#include <varnock/Varnock.h>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

namespace varnock::ui {
class TMarksView;
struct TBoxComparison;
}  // namespace varnock::ui

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Builds the window as laid out at start: the default test text in the expected box,
  // an empty received box, "Ready" in the status line.
  explicit TForm1(QWidget* parent = nullptr);

  // The Compare command: encodes both boxes, counts the errors and shows the summary line
  // in Label1, with the decimal separator of QLocale(). Throws TBoxEncodingError when a
  // box holds a character without a Baudot code; the status line is left empty. After the
  // summary line it marks where the errors are in both boxes and puts the further figures
  // in the status line's tooltip; a failure leaves no marks.
  void Button1Click();

  // The state of the last comparison. A failed comparison leaves each as the failure found
  // it: the codes of a box that failed are not replaced.
  const varnock::TByteArray& expectedCodes() const { return ExpectedCodes; }
  const varnock::TByteArray& receivedCodes() const { return ReceivedCodes; }
  std::int32_t errs() const { return Errs; }
  float cer() const { return CER; }
  float ber() const { return BER; }

 private:
  // One per concern; each control is also the Qt object of its name (findChild finds it).
  void CreateBoxes();
  void CreateStatusStrip();
  void CreateLayout();
  void CreateMarks();
  void CreateActions();

  void SetStatus(const QString& text);
  void ShowErrorMarks(const varnock::ui::TBoxComparison& comparison);
  void ClearErrorMarks();
  // Runs a command; an exception it throws is shown to the user, and the window goes on.
  template <typename Command>
  void Run(Command command);
  void ShowException(const std::exception& error);

  // Controls, in the order of the form. Owned by the window.
  QLabel* Panel1 = nullptr;             // header strip "  Expected"
  QPlainTextEdit* RichEdit1 = nullptr;  // the text that was sent
  QLabel* Panel2 = nullptr;             // header strip "  Received"
  QWidget* Panel3 = nullptr;            // bottom strip holding Button1 and Label1
  QPlainTextEdit* RichEdit2 = nullptr;  // the text the receiver printed
  QSplitter* Splitter1 = nullptr;       // its handle sets the height of RichEdit1
  QPushButton* Button1 = nullptr;       // "Compare"
  QLabel* Label1 = nullptr;             // status line

  // State of the last comparison.
  varnock::TByteArray ExpectedCodes;
  varnock::TByteArray ReceivedCodes;
  std::int32_t Errs = 0;
  float CER = 0;
  float BER = 0;

  varnock::ui::TMarksView* ExpectedMarks = nullptr;  // marks on RichEdit1, owned by it
  varnock::ui::TMarksView* ReceivedMarks = nullptr;  // marks on RichEdit2, owned by it
};
