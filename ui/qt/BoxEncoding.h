#pragma once
// Reading a text box and turning its text into the codes that are compared.

#include <QString>

#include "common/BoxText.h"

class QPlainTextEdit;

namespace varnock::ui {

// The box's whole text exactly as typed or pasted, lines joined by "\n". A no-break
// space stays what it is (it has no Baudot code), unlike in QPlainTextEdit::toPlainText.
QString BoxText(const QPlainTextEdit& box);

// Encodes the box's text (ReadBoxText). Throws TBoxEncodingError<QPlainTextEdit> naming the first
// character without a code.
TBoxText ReadBox(QPlainTextEdit& box);

}  // namespace varnock::ui
