/*
 * Turns the alignment's figures into named text rows, then renders those rows in two forms.
 * FigureRows fixes the order and wording once, and FiguresTable and FiguresLines walk its result,
 * so the table and the plain lines agree. A row that carries a mark kind has its name styled in
 * the table from that mark's character format.
 */
#include "FiguresText.h"

#include <QBrush>

#include "MarksView.h"

namespace varnock::ui {
namespace {

QString Count(std::size_t n) { return QString::number(n); }

// "1 bit: 8, 2 bits: 3" for the non-zero entries of a histogram from index 1 on.
template <typename Histogram>
QString NonZero(const Histogram& histogram, const QString& one, const QString& many) {
  // Index 0 is skipped and an empty list reads "none": {0, 0, 5} gives "2 bits: 5".
  QStringList parts;
  for (std::size_t k = 1; k < histogram.size(); ++k)
    if (histogram[k] > 0) parts << QStringLiteral("%1 %2: %3").arg(k).arg(k == 1 ? one : many).arg(histogram[k]);
  return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

// Inline CSS giving a name the look of its mark in the boxes.
QString MarkStyle(TMarkKind kind) {
  // Taking the look from MarkFormat rather than repeating the colours keeps the table in step with
  // it; name() yields the #rrggbb form that CSS accepts.
  const QTextCharFormat format = MarkFormat(kind);
  QString style = QStringLiteral("background-color:%1;color:%2;")
                      .arg(format.background().color().name(), format.foreground().color().name());
  if (format.fontStrikeOut()) style += QStringLiteral("text-decoration:line-through;");
  if (format.fontUnderline()) style += QStringLiteral("text-decoration:underline;");
  return style;
}

}  // namespace

std::vector<TFigureRow> FigureRows(const TAlignmentFigures& f, const QLocale& locale) {
  // Four fixed decimals: 0.01234 reads "0.0123", or "0,0123" where the locale has a decimal comma.
  const auto rate = [&](double r) { return locale.toString(r, 'f', 4); };
  std::vector<TFigureRow> rows;
  rows.push_back({QStringLiteral("Missed"), Count(f.missed), TMarkKind::Missed});
  rows.push_back({QStringLiteral("Garbled"), Count(f.garbled), TMarkKind::Garbled});
  rows.push_back({QStringLiteral("Garbled by differing bits"),
                  NonZero(f.garbledByBits, QStringLiteral("bit"), QStringLiteral("bits")), {}});
  // With nothing garbled, words replace the rate, so it cannot be read as a measured zero.
  rows.push_back({QStringLiteral("BER on garbled"),
                  f.garbled > 0 ? rate(f.garbledBitErrorRate) : QStringLiteral("none garbled"), {}});
  rows.push_back({QStringLiteral("Error bursts"),
                  f.bursts > 0 ? QStringLiteral("%1, longest %2").arg(f.bursts).arg(f.longestBurst)
                               : QStringLiteral("0"),
                  {}});
  rows.push_back({QStringLiteral("Bursts by length"),
                  NonZero(f.burstLengths, QStringLiteral("char"), QStringLiteral("chars")), {}});
  rows.push_back({QStringLiteral("Extra (not counted)"), Count(f.extra), TMarkKind::Extra});
  rows.push_back({QStringLiteral("Wrong shift (not counted)"), Count(f.wrongShift), TMarkKind::WrongShift});
  rows.push_back({QStringLiteral("CER, 95 % interval"),
                  QStringLiteral("%1 to %2").arg(rate(f.cer95.low), rate(f.cer95.high)), {}});
  return rows;
}

QString FiguresTable(const std::vector<TFigureRow>& rows) {
  QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
  for (const TFigureRow& row : rows) {
    // Escaping comes before wrapping, or the span's own tags would be escaped too.
    QString name = row.name.toHtmlEscaped();
    if (row.mark) name = QStringLiteral("<span style=\"%1\">%2</span>").arg(MarkStyle(*row.mark), name);
    // The two-argument arg() substitutes in one pass, so a percent sign inside a name or value is
    // not taken for a placeholder.
    html += QStringLiteral("<tr><td>%1</td><td>&nbsp;&nbsp;%2</td></tr>").arg(name, row.value.toHtmlEscaped());
  }
  return html + QStringLiteral("</table>");
}

QString FiguresLines(const std::vector<TFigureRow>& rows) {
  QStringList lines;
  for (const TFigureRow& row : rows) lines << row.name + QStringLiteral(": ") + row.value;
  return lines.join(u'\n');
}

}  // namespace varnock::ui
