#pragma once
// How the marks look in a box: one character format per kind of mark, laid on the
// text as extra selections, so the document itself (and its undo history) stays untouched.

#include <QList>
#include <QTextEdit>
#include <QTextFormat>
#include <span>

#include "CharacterMarks.h"

class QTextDocument;

// Property of a mark's format holding its TMarkKind, so that a mark can be told by
// what it means rather than by its colour.
inline constexpr int MarkKindProperty = QTextFormat::UserProperty + 1;

// Light backgrounds under black text: readable on a white box, told apart from one
// another and from the blue of the real selection, which is painted over them.
QTextCharFormat MarkFormat(TMarkKind kind);

// The selections for a box's marks (in document order), built in one pass. Neighbouring
// characters with the same kind of mark share one selection.
QList<QTextEdit::ExtraSelection> MarkSelections(QTextDocument* document,
                                                std::span<const TCharacterMark> marks);
