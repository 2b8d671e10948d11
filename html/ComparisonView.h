#pragma once
// One comparison as HTML: the two texts side by side with their marks, and the figures
// (the table, the confusion of codes and the burst lengths). The command line's report
// page and the browser page both show a comparison with these.

#include <string>
#include <string_view>

#include "varnock/AlignmentFigures.h"
#include "varnock/Rates.h"
#include "varnock/TextToBaudot.h"

namespace varnock::html {

// The style sheet of a page that shows comparisons, as a <style> element. The marks look
// as in the windows (varnock/MarkStyle.h): plain backgrounds, so that they show in any
// browser and in print.
extern const std::string kStyle;

// The legend of the marks, as a paragraph, named as in the windows.
extern const std::string kLegend;

// The sent and the received text side by side, each with its marks (a "texts" grid);
// `receivedName` is shown in the received text's heading (escaped here).
void AppendTexts(std::string& out, const TText& expected, const TText& received,
                 const TAlignment& alignment, std::string_view receivedName);

// The figures table, the confusion table and the burst chart in a "figures" block. The
// rates are those of the count (the summary line's), written with `decimalSeparator`.
void AppendFigures(std::string& out, const TAlignmentFigures& figures, const TRates& rates,
                   std::string_view decimalSeparator);

}  // namespace varnock::html
