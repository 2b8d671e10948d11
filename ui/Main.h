#pragma once
// The main window: the expected and received boxes, the Compare command and its
// status line. The window also holds the measurement state between comparisons.

#include <QWidget>
#include <cstdint>
#include <exception>

#include <varnock/Varnock.h>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class TBoxMarker;
struct TBoxCharacters;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Builds the window as laid out at start: the default test text in the expected
  // box, an empty received box, "Ready" in the status line.
  explicit TForm1(QWidget* parent = nullptr);

  // The Compare command: encodes both boxes, counts the errors and shows the summary
  // line in Label1, with the decimal separator of QLocale(). Throws TBoxEncodingError
  // when a box holds a character without a Baudot code; the status line is left empty.
  // After the summary line it marks where the errors are in both boxes and puts the
  // further figures in the status line's tooltip; a failure leaves no marks.
  void Button1Click();

  // Controls, in the order of the form. Each is also the Qt object name. Owned by the window.
  QLabel* Panel1;             // header strip "  Expected"
  QPlainTextEdit* RichEdit1;  // the text that was sent
  QLabel* Panel2;             // header strip "  Received"
  QWidget* Panel3;            // bottom strip holding Button1 and Label1
  QPlainTextEdit* RichEdit2;  // the text the receiver printed
  QSplitter* Splitter1;       // its handle sets the height of RichEdit1
  QPushButton* Button1;       // "Compare"
  QLabel* Label1;             // status line

  // State of the last comparison. A failed comparison leaves each field as the
  // failure found it: the codes of a box that failed are not replaced.
  varnock::TBaudotLookup BaudotLookup{};
  varnock::TByteArray ExpectedCodes;
  varnock::TByteArray ReceivedCodes;
  std::int32_t Errs = 0;
  float CER = 0;
  float BER = 0;

 private:
  void CreateControls();
  void FormCreate();
  void ComputeRates();
  void SetStatus(const QString& text);
  void ShowErrorMarks(const TBoxCharacters& expected, const TBoxCharacters& received);
  void ClearErrorMarks();
  // Runs a command; an exception it throws is shown to the user, and the window goes on.
  template <typename Command>
  void Run(Command command);
  void ShowException(const std::exception& error);

  TBoxMarker* ExpectedMarker = nullptr;  // marks on RichEdit1, owned by it
  TBoxMarker* ReceivedMarker = nullptr;  // marks on RichEdit2, owned by it
};
