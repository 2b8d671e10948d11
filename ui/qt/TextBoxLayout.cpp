#include "TextBoxLayout.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextOption>

namespace varnock::ui {
namespace {

// Per block, in its user state: whether it holds a run without a break opportunity.
constexpr int kHasLongRun = 1, kNoLongRun = 0;

bool HasLongRun(const QString& text) {
  if (text.size() < TTextBoxLayout::kLongRun) return false;
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  qsizetype last = 0;
  for (qsizetype at = breaks.toNextBoundary(); at != -1; at = breaks.toNextBoundary()) {
    if (at - last >= TTextBoxLayout::kLongRun) return true;
    last = at;
  }
  return text.size() - last >= TTextBoxLayout::kLongRun;
}

}  // namespace

TTextBoxLayout::TTextBoxLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

void TTextBoxLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
  if (changingOption_) return QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
  QTextDocument* doc = document();
  // The blocks the change touched, looked at again; every other block keeps its state.
  const QTextBlock last = doc->findBlock(from + charsAdded);
  for (QTextBlock b = doc->findBlock(from); b.isValid(); b = b.next()) {
    b.setUserState(HasLongRun(b.text()) ? kHasLongRun : kNoLongRun);
    if (b == last) break;
  }
  bool anyLongRun = false;
  for (QTextBlock b = doc->begin(); b.isValid() && !anyLongRun; b = b.next())
    anyLongRun = b.userState() == kHasLongRun;

  QTextOption option = doc->defaultTextOption();
  const auto wanted = anyLongRun ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
  const bool wraps = option.wrapMode() == QTextOption::WrapAnywhere ||
                     option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
  if (wraps && option.wrapMode() != wanted) {
    // Before Qt lays anything out: the new option lays out the whole document once.
    option.setWrapMode(wanted);
    changingOption_ = true;
    doc->setDefaultTextOption(option);
    changingOption_ = false;
    return;
  }
  QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}

}  // namespace varnock::ui
