/*
 * Words one mark as a short phrase chosen by its kind, passing each character through Shown first.
 */
#include "MarkTooltips.h"

namespace {

QString Shown(char16_t c) {
  // Only a to z are shifted, so 'r' becomes 'R' and other characters keep their code.
  if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  const QChar ch(c);
  if (ch.isLetterOrNumber()) return QString(ch);
  return u'"' + QString(ch) + u'"';
}

}  // namespace

QString MarkToolTip(const TCharacterMark& mark) {
  switch (mark.kind) {
    case TMarkKind::Missed:
      return QStringLiteral("missed %1").arg(Shown(mark.sent));
    case TMarkKind::Extra:
      return QStringLiteral("extra %1").arg(Shown(mark.received));
    case TMarkKind::Garbled:
      // The multi-argument arg() fills its places in one pass, so a shown '%' is not read as a
      // placeholder.
      return QStringLiteral("sent %1, received %2, %3 %4")
          .arg(Shown(mark.sent), Shown(mark.received), QString::number(mark.bits),
               mark.bits == 1 ? QStringLiteral("bit") : QStringLiteral("bits"));
    case TMarkKind::WrongShift:
      return QStringLiteral("sent %1, received %2 (wrong shift)").arg(Shown(mark.sent), Shown(mark.received));
  }
  return {};
}
