/*
 * Builds the tooltip's HTML table from the figure rows, styling a name that has a mark with that
 * mark's look.
 */
#include "FiguresText.h"

#include <QBrush>

#include "MarksView.h"

namespace varnock::ui {
namespace {

// Inline CSS giving a name the look of its mark in the boxes.
QString MarkStyleCss(TMarkKind kind) {
  // Taken from the format used in the boxes, so the key cannot drift from the marks.
  const QTextCharFormat format = MarkFormat(kind);
  QString style = QStringLiteral("background-color:%1;color:%2;")
                      .arg(format.background().color().name(), format.foreground().color().name());
  if (format.fontStrikeOut()) style += QStringLiteral("text-decoration:line-through;");
  if (format.fontUnderline()) style += QStringLiteral("text-decoration:underline;");
  return style;
}

}  // namespace

QString FiguresTable(const std::vector<TFigureRow>& rows) {
  QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
  for (const TFigureRow& row : rows) {
    // Escaped before the span is wrapped round it; escaping later would show the tags as text.
    QString name = QString::fromStdString(row.name).toHtmlEscaped();
    if (row.mark) name = QStringLiteral("<span style=\"%1\">%2</span>").arg(MarkStyleCss(*row.mark), name);
    // Both values go in through one arg call, so a "%2" inside a name is not taken for a
    // placeholder.
    html += QStringLiteral("<tr><td>%1</td><td>&nbsp;&nbsp;%2</td></tr>")
                .arg(name, QString::fromStdString(row.value).toHtmlEscaped());
  }
  return html + QStringLiteral("</table>");
}

}  // namespace varnock::ui
