#include "Main.h"

#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "Application.h"
#include "BoxEncoding.h"
#include "ErrorBox.h"
#include "FiguresText.h"
#include "MarksView.h"
#include "TextBoxLayout.h"
#include "common/BoxComparison.h"

namespace {

using namespace varnock::ui;

// The form's sizes, in pixels at 96 dots per inch.
// An outer 432 x 332 window on a classic frame (4-pixel borders, 19-pixel caption)
// has a 424 x 305 client area. The client area is what is fixed here, so the boxes
// keep their sizes whatever frame the window manager draws around it.
constexpr QPoint kWindowPos(423, 115);
constexpr QSize kClientSize(424, 305);
constexpr int kStripHeight = 14;      // Panel1, Panel2
constexpr int kExpectedHeight = 89;   // RichEdit1
constexpr int kSplitterWidth = 3;     // Splitter1's handle
constexpr int kBottomHeight = 37;     // Panel3
constexpr QRect kButtonRect(8, 8, 75, 25);
constexpr QPoint kLabelPos(100, 16);

// A font list: the first installed family wins, then the style hint decides.
QFont MakeFont(const QStringList& families, QFont::StyleHint hint, int pixelSize) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(hint);
  font.setPixelSize(pixelSize);
  return font;
}

// "MS Sans Serif" at 8 points, or a face of the same widths where it is missing, so
// that the summary line fits the status strip.
QFont WindowFont() {
  return MakeFont({"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans"},
                  QFont::SansSerif, 11);
}

// "Courier" at 9 points; Linux has Liberation Mono in its place, any monospace otherwise.
QFont BoxFont() {
  QFont font = MakeFont({"Courier", "Courier New", "Liberation Mono"}, QFont::TypeWriter, 12);
  font.setFixedPitch(true);
  return font;
}

QLabel* MakeStrip(const QString& caption, const QString& name, QWidget* parent) {
  auto* strip = new QLabel(caption, parent);
  strip->setObjectName(name);
  strip->setTextFormat(Qt::PlainText);
  strip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  strip->setFixedHeight(kStripHeight);
  return strip;
}

QPlainTextEdit* MakeBox(const QString& name, QWidget* parent) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(name);
  // A document of its own whose layout stays quick on lines without a break.
  auto* document = new QTextDocument(box);
  document->setDocumentLayout(new TTextBoxLayout(document));
  box->setDocument(document);
  box->setFont(BoxFont());
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A tab has no Baudot code: Tab moves on to the next control instead of typing one.
  box->setTabChangesFocus(true);
  return box;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(ApplicationTitle));
  setFont(WindowFont());
  CreateBoxes();
  CreateStatusStrip();
  CreateLayout();
  CreateMarks();
  CreateActions();
}

void TForm1::CreateBoxes() {
  Panel1 = MakeStrip(QStringLiteral("  Expected"), QStringLiteral("Panel1"), this);

  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(kSplitterWidth);
  Splitter1->setChildrenCollapsible(false);

  RichEdit1 = MakeBox(QStringLiteral("RichEdit1"), Splitter1);
  RichEdit1->setPlainText(QString::fromLatin1(varnock::DefaultExpectedText.data(),
                                              static_cast<qsizetype>(varnock::DefaultExpectedText.size())));
  Splitter1->addWidget(RichEdit1);

  // Below the handle: the received strip and box, which take up any extra height.
  auto* receivedPane = new QWidget(Splitter1);
  receivedPane->setObjectName(QStringLiteral("ReceivedPane"));
  auto* receivedLayout = new QVBoxLayout(receivedPane);
  receivedLayout->setContentsMargins(0, 0, 0, 0);
  receivedLayout->setSpacing(0);
  Panel2 = MakeStrip(QStringLiteral("  Received"), QStringLiteral("Panel2"), receivedPane);
  RichEdit2 = MakeBox(QStringLiteral("RichEdit2"), receivedPane);
  receivedLayout->addWidget(Panel2);
  receivedLayout->addWidget(RichEdit2);
  Splitter1->addWidget(receivedPane);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
}

void TForm1::CreateStatusStrip() {
  Panel3 = new QWidget(this);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setFixedHeight(kBottomHeight);
  Button1 = new QPushButton(QStringLiteral("Compare"), Panel3);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(kButtonRect);
  Label1 = new QLabel(Panel3);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->move(kLabelPos);
  SetStatus(QStringLiteral("Ready"));
}

void TForm1::CreateLayout() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addWidget(Splitter1, 1);
  layout->addWidget(Panel3);

  move(kWindowPos);
  resize(kClientSize);
  layout->activate();
  const int splitterHeight = kClientSize.height() - kStripHeight - kBottomHeight;
  Splitter1->setSizes({kExpectedHeight, splitterHeight - kSplitterWidth - kExpectedHeight});
}

void TForm1::CreateMarks() {
  ExpectedMarks = new TMarksView(RichEdit1);
  ExpectedMarks->setObjectName(QStringLiteral("ExpectedMarks"));
  ReceivedMarks = new TMarksView(RichEdit2);
  ReceivedMarks->setObjectName(QStringLiteral("ReceivedMarks"));
}

void TForm1::CreateActions() {
  // Expected box, then Compare, then received box.
  setTabOrder(RichEdit1, Button1);
  setTabOrder(Button1, RichEdit2);
  RichEdit1->setFocus();
  connect(Button1, &QPushButton::clicked, this, [this] { Run([this] { Button1Click(); }); });
}

void TForm1::Button1Click() {
  // The work below blocks the event loop; clear the old result on screen first.
  // Old marks go too: after a failure they would point at errors of another text.
  Label1->clear();
  ClearErrorMarks();
  Label1->repaint();

  const TBoxText expected = ReadBox(*RichEdit1);
  ExpectedCodes = expected.text.codes;
  const TBoxText received = ReadBox(*RichEdit2);
  ReceivedCodes = received.text.codes;
  const TBoxComparison comparison = CompareBoxes(expected, received, QLocale().decimalPoint().toStdString());
  Errs = comparison.errs;
  CER = comparison.rates.cer;
  BER = comparison.rates.ber;
  SetStatus(QString::fromStdString(comparison.summary));
  ShowErrorMarks(comparison);
}

void TForm1::ShowErrorMarks(const TBoxComparison& comparison) {
  ExpectedMarks->Show(comparison.expectedMarks);
  ReceivedMarks->Show(comparison.receivedMarks);
  Label1->setToolTip(FiguresTable(comparison.figures));
  Label1->setAccessibleDescription(QString::fromStdString(FiguresLines(comparison.figures)));
}

void TForm1::ClearErrorMarks() {
  ExpectedMarks->Clear();
  ReceivedMarks->Clear();
  Label1->setToolTip(QString());
  Label1->setAccessibleDescription(QString());
}

void TForm1::SetStatus(const QString& text) {
  Label1->setText(text);
  Label1->adjustSize();
}

template <typename Command>
void TForm1::Run(Command command) {
  try {
    command();
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

void TForm1::ShowException(const std::exception& error) {
  ShowErrorBox(this, QString::fromUtf8(error.what()));
  if (const auto* boxError = dynamic_cast<const TBoxEncodingError<QPlainTextEdit>*>(&error)) {
    // Point at the culprit: select it, scroll to it and put the caret there.
    QPlainTextEdit* box = &boxError->box();
    QTextCursor cursor(box->document());
    cursor.setPosition(static_cast<int>(boxError->start()));
    cursor.setPosition(static_cast<int>(boxError->end()), QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    box->ensureCursorVisible();
    box->setFocus();
  }
}
