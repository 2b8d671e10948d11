#pragma once
// What the tooltip on a marked character says.

#include <QString>

#include "CharacterMarks.h"

// "sent R, received T, 2 bits", "missed R", "extra T", "sent R, received 4 (wrong shift)".
// Letters read in upper case, as the teleprinter prints them; a character that is not
// a letter or digit stands in quotes so that it does not read as punctuation.
QString MarkToolTip(const TCharacterMark& mark);
