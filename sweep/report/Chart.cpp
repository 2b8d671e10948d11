#include "report/Chart.h"

#include <algorithm>
#include <cmath>

#include "html/Escape.h"
#include "report/Format.h"

namespace varnock::sweep::report {
namespace {

// The Okabe-Ito colours, told apart with the common colour vision deficiencies; the
// markers and dash patterns tell the lines apart without colour at all.
constexpr const char* kColours[] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7", "#E69F00", "#56B4E9", "#000000"};
constexpr const char* kDashes[] = {"", "9 4", "2 3", "10 3 2 3", "5 2", "16 4"};
enum class TMarker { Circle, Square, Triangle, Diamond, TriangleDown, Cross };
constexpr TMarker kMarkers[] = {TMarker::Circle, TMarker::Square, TMarker::Triangle,
                                TMarker::Diamond, TMarker::TriangleDown, TMarker::Cross};

constexpr double kPlotWidth = 720, kLeft = 76, kTop = 42, kBottom = 60;
// With an Eb/N0 scale over the plot, room for its numbers and its title.
constexpr double kTopWithScale = 74;
// The closed-form limits: thin and dark, told apart from each other by their dashes.
constexpr const char* kReferenceColour = "#444444";
constexpr double kMarkerSize = 4.5;
constexpr double kLabelGap = 17;  // between the names at the lines' ends

struct TStyle {
  std::string colour;
  std::string dash;
  TMarker marker;
  bool filled;
};

TStyle StyleOf(std::size_t k) {
  return {kColours[k % std::size(kColours)], kDashes[k % std::size(kDashes)], kMarkers[k % std::size(kMarkers)],
          k % 2 == 0};
}

std::string N(double v) { return Fixed(v, 1); }

// "x,y" added to a list of SVG points.
void AppendPoint(std::string& points, double x, double y) {
  if (!points.empty()) points += ' ';
  points += N(x);
  points += ',';
  points += N(y);
}

std::string Marker(const TStyle& s, double x, double y) {
  const double r = kMarkerSize;
  const std::string paint = "fill=\"" + (s.filled ? s.colour : std::string("#fff")) + "\" stroke=\"" + s.colour +
                            "\" stroke-width=\"1.6\"";
  const auto polygon = [&](std::initializer_list<std::pair<double, double>> corners) {
    std::string points;
    for (const auto& [dx, dy] : corners) AppendPoint(points, x + dx, y + dy);
    return "<polygon points=\"" + points + "\" " + paint + "/>";
  };
  switch (s.marker) {
    case TMarker::Circle:
      return "<circle cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" r=\"" + N(r) + "\" " + paint + "/>";
    case TMarker::Square:
      return "<rect x=\"" + N(x - r) + "\" y=\"" + N(y - r) + "\" width=\"" + N(2 * r) + "\" height=\"" +
             N(2 * r) + "\" " + paint + "/>";
    case TMarker::Triangle: return polygon({{0, -1.3 * r}, {1.2 * r, 0.9 * r}, {-1.2 * r, 0.9 * r}});
    case TMarker::Diamond: return polygon({{0, -1.4 * r}, {1.4 * r, 0}, {0, 1.4 * r}, {-1.4 * r, 0}});
    case TMarker::TriangleDown: return polygon({{0, 1.3 * r}, {1.2 * r, -0.9 * r}, {-1.2 * r, -0.9 * r}});
    case TMarker::Cross:
      return "<path d=\"M" + N(x - r) + " " + N(y - r) + "L" + N(x + r) + " " + N(y + r) + "M" + N(x - r) + " " +
             N(y + r) + "L" + N(x + r) + " " + N(y - r) + "\" stroke=\"" + s.colour +
             "\" stroke-width=\"2.2\" fill=\"none\"/>";
  }
  return {};
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& attributes) {
  return "<line x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" + N(x2) + "\" y2=\"" + N(y2) + "\" " + attributes +
         "/>";
}

std::string Text(double x, double y, const std::string& anchor, const std::string& escaped,
                 const std::string& extra = "") {
  return "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" + escaped +
         "</text>";
}

// A decade's label: 1, 0.1, 0.01, 0.001, 0.0001, then 1e-5 and so on; above 1, 10, 100 ...
std::string DecadeLabel(int decade) {
  if (decade >= 0) return Fixed(std::pow(10.0, decade), 0);
  if (decade >= -4) return Fixed(std::pow(10.0, decade), -decade);
  return "1e" + std::to_string(decade);
}

// The step between SNR ticks: the smallest of 1, 2, 5, 10 ... (or 0.5) that gives at most
// twelve ticks.
double TickStep(double span) {
  for (const double step : {0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0})
    if (span / step <= 12) return step;
  return 100;
}

// Characters, not bytes, for the width of a name.
std::size_t Length(const std::string& s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

class TChart {
 public:
  TChart(std::string_view title, std::string_view snrLabel, const std::vector<TChartSeries>& series,
         const TChartOptions& options)
      : title_(title), snrLabel_(snrLabel), series_(series), options_(options),
        plotHeight_(options.plotHeight), top_(options.ebN0MinusSnrDb ? kTopWithScale : kTop) {}

  std::string Svg() {
    if (!Scale()) return {};
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(width_) + "\" height=\"" +
                      N(height_) + "\" viewBox=\"0 0 " + N(width_) + " " + N(height_) +
                      "\" role=\"img\" class=\"chart cer-chart\" aria-label=\"" + html::Escaped(title_) + "\">";
    svg += "<title>" + html::Escaped(title_) + "</title>";
    svg += Text(kLeft, 22, "start", html::Escaped(title_), " class=\"chart-title\"");
    Grid(svg);
    for (std::size_t k = 0; k < options_.references.size(); ++k) Reference(svg, k);
    for (std::size_t k = 0; k < series_.size(); ++k) Series(svg, k);
    Labels(svg);
    svg += "</svg>";
    return svg;
  }

 private:
  // Sets the axes from the data; false when there is nothing to draw.
  bool Scale() {
    double smallest = 1;  // the smallest rate above 0 to show
    double largest = 1;   // and the largest: a rate never lies above 1, other values may
    std::size_t longestName = 0;
    bool any = false;
    for (const TChartReference& r : options_.references) longestName = std::max(longestName, Length(r.name));
    for (const TChartSeries& s : series_) {
      longestName = std::max(longestName, Length(s.name));
      for (const TChartPoint& p : s.points) {
        any = true;
        const std::vector<double> values =
            options_.bars ? std::vector<double>{p.cer, p.cer95.low, p.cer95.high} : std::vector<double>{p.cer};
        for (const double v : values) {
          if (v > 0) smallest = std::min(smallest, v);
          else hasZero_ = true;
          largest = std::max(largest, v);
        }
        if (p.snrDb) {
          snrMin_ = std::min(snrMin_, *p.snrDb);
          snrMax_ = std::max(snrMax_, *p.snrDb);
          hasSnr_ = true;
        } else {
          hasClean_ = true;
        }
      }
    }
    if (!any) return false;
    topDecade_ = static_cast<int>(std::ceil(std::log10(largest) - 1e-9));
    lowestDecade_ = std::clamp(static_cast<int>(std::floor(std::log10(smallest) + 1e-9)), -8, topDecade_ - 3);
    xLeft_ = kLeft;
    xRight_ = kLeft + kPlotWidth;
    noisyRight_ = hasClean_ ? xRight_ - (hasSnr_ ? 64 : kPlotWidth - 40) : xRight_;
    cleanX_ = xRight_ - 26;
    yTop_ = top_;
    zeroY_ = top_ + plotHeight_ - 10;
    logBottom_ = hasZero_ ? top_ + plotHeight_ - 36 : top_ + plotHeight_;
    width_ = kLeft + kPlotWidth + std::clamp(60.0 + 8.0 * static_cast<double>(longestName), 130.0, 300.0);
    height_ = top_ + plotHeight_ + kBottom;
    return true;
  }

  double X(const TChartPoint& p, std::size_t k) const {
    // Each series a little aside, so that interval bars at one SNR do not hide each other.
    const double dodge = (static_cast<double>(k) - (static_cast<double>(series_.size()) - 1) / 2) * 5;
    if (!p.snrDb) return cleanX_ + dodge;
    return SnrX(*p.snrDb) + dodge;
  }
  double SnrX(double snr) const {
    if (snrMax_ == snrMin_) return (xLeft_ + noisyRight_) / 2;
    return xLeft_ + 16 + (snr - snrMin_) / (snrMax_ - snrMin_) * (noisyRight_ - xLeft_ - 32);
  }
  double Y(double cer) const {
    if (cer <= 0) return zeroY_;
    const double depth = std::min((topDecade_ - std::log10(cer)) / (topDecade_ - lowestDecade_), 1.0);
    return yTop_ + std::max(depth, 0.0) * (logBottom_ - yTop_);
  }

  void Grid(std::string& svg) const {
    const std::string grid = "stroke=\"#dddddd\" stroke-width=\"1\"";
    for (int d = topDecade_; d >= lowestDecade_; --d) {
      const double y = Y(std::pow(10.0, d));
      svg += Line(xLeft_, y, xRight_, y, grid);
      svg += Text(xLeft_ - 6, y + 4, "end", DecadeLabel(d));
    }
    if (hasZero_) {
      svg += Line(xLeft_, zeroY_, xRight_, zeroY_, grid);
      svg += Text(xLeft_ - 6, zeroY_ + 4, "end", "0");
    }
    if (hasSnr_) {
      const double step = TickStep(snrMax_ - snrMin_);
      for (double s = std::ceil(snrMin_ / step - 1e-9) * step; s <= snrMax_ + 1e-9; s += step) {
        svg += Line(SnrX(s), yTop_, SnrX(s), top_ + plotHeight_, "stroke=\"#eeeeee\" stroke-width=\"1\"");
        svg += Text(SnrX(s), top_ + plotHeight_ + 17, "middle", ShortNumber(s));
      }
      if (options_.ebN0MinusSnrDb) EbN0Scale(svg, step);
    }
    if (hasClean_) {
      const double x = (noisyRight_ + cleanX_) / 2 - 6;
      if (hasSnr_) svg += Line(x, yTop_, x, top_ + plotHeight_, "stroke=\"#999999\" stroke-dasharray=\"2 3\"");
      svg += Text(cleanX_, top_ + plotHeight_ + 17, "middle", "clean");
    }
    // The frame, and a break in the CER axis above the row of zeros.
    svg += "<rect x=\"" + N(xLeft_) + "\" y=\"" + N(yTop_) + "\" width=\"" + N(kPlotWidth) + "\" height=\"" +
           N(plotHeight_) + "\" fill=\"none\" stroke=\"#444444\"/>";
    if (hasZero_) {
      const double y = (logBottom_ + zeroY_) / 2;
      svg += "<rect x=\"" + N(xLeft_ - 6) + "\" y=\"" + N(y - 4) + "\" width=\"12\" height=\"8\" fill=\"#fff\"/>";
      for (const double dy : {-4.0, 4.0})
        svg += Line(xLeft_ - 6, y + dy + 2, xLeft_ + 6, y + dy - 2, "stroke=\"#444444\"");
    }
    // The 1 % level.
    if (options_.levelLine) {
      const double y1 = Y(0.01);
      svg += Line(xLeft_, y1, xRight_, y1, "stroke=\"#444444\" stroke-width=\"1.5\" stroke-dasharray=\"14 5\"");
      svg += Text(xLeft_ + 6, y1 - 5, "start", "CER 1 %", " class=\"level\"");
    }
    svg += Text(xLeft_ + kPlotWidth / 2, height_ - 12, "middle", html::Escaped(snrLabel_));
    svg += Text(18, yTop_ + plotHeight_ / 2, "middle", html::Escaped(options_.valueLabel),
                " transform=\"rotate(-90 18 " + N(yTop_ + plotHeight_ / 2) + ")\"");
  }

  // Eb/N0 along the top edge, at the SNR axis's step: the same positions shifted by the
  // constant that converts one into the other.
  void EbN0Scale(std::string& svg, double step) const {
    const double offset = *options_.ebN0MinusSnrDb;
    for (double e = std::ceil((snrMin_ + offset) / step - 1e-9) * step; e <= snrMax_ + offset + 1e-9; e += step) {
      const double x = SnrX(e - offset);
      svg += Line(x, yTop_, x, yTop_ - 5, "stroke=\"#444444\"");
      svg += Text(x, yTop_ - 9, "middle", ShortNumber(e));
    }
    svg += Text(xRight_, yTop_ - 30, "end", html::Escaped(options_.ebN0Label));
  }

  // A closed-form curve, down to where it leaves the plot at the lowest decade.
  void Reference(std::string& svg, std::size_t k) {
    const TChartReference& r = options_.references[k];
    const double floor = std::pow(10.0, lowestDecade_);
    std::string points;
    double lastX = 0, lastY = 0;
    for (std::size_t i = 0; i < r.points.size(); ++i) {
      const auto [snr, value] = r.points[i];
      if (snr < snrMin_ - 1e-9 || snr > snrMax_ + 1e-9) continue;
      if (value < floor) {
        // Where it crosses the lowest decade, log-linearly between this point and the last.
        if (i > 0 && r.points[i - 1].second >= floor && r.points[i - 1].first >= snrMin_ - 1e-9) {
          const auto [s0, v0] = r.points[i - 1];
          const double share = (std::log10(v0) - lowestDecade_) / (std::log10(v0) - std::log10(value));
          lastX = SnrX(s0 + share * (snr - s0));
          lastY = Y(floor);
          AppendPoint(points, lastX, lastY);
        }
        break;
      }
      lastX = SnrX(snr);
      lastY = Y(value);
      AppendPoint(points, lastX, lastY);
    }
    if (points.empty()) {
      // Below the lowest decade at every SNR shown: named all the same, so it is not missed.
      labels_.push_back({k, true, xRight_, logBottom_, logBottom_, " (below the chart)"});
      return;
    }
    svg += "<polyline class=\"limit\" points=\"" + points + "\" fill=\"none\" stroke=\"" + kReferenceColour +
           "\" stroke-width=\"1.4\"" + (r.dash.empty() ? "" : " stroke-dasharray=\"" + r.dash + "\"") + "/>";
    labels_.push_back({k, true, lastX, lastY, lastY, ""});
  }

  void Series(std::string& svg, std::size_t k) {
    const TChartSeries& s = series_[k];
    if (s.points.empty()) return;
    const TStyle style = StyleOf(k);
    std::string points;
    for (const TChartPoint& p : s.points)
      if (p.snrDb) AppendPoint(points, X(p, k), Y(p.cer));
    svg += "<g class=\"series\">";
    if (!points.empty())
      svg += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + style.colour +
             "\" stroke-width=\"2\"" + (style.dash.empty() ? "" : " stroke-dasharray=\"" + style.dash + "\"") + "/>";
    for (const TChartPoint& p : s.points) {
      const double x = X(p, k), low = Y(p.cer95.low), high = Y(p.cer95.high);
      const std::string bar = "stroke=\"" + style.colour + "\" stroke-width=\"1.3\"";
      if (options_.bars)
        svg += Line(x, low, x, high, bar) + Line(x - 4, low, x + 4, low, bar) + Line(x - 4, high, x + 4, high, bar);
      svg += "<g><title>" + html::Escaped(p.tip) + "</title>" + Marker(style, x, Y(p.cer)) + "</g>";
    }
    svg += "</g>";
    // Its name goes at the end of the line: beside the last point.
    const TChartPoint& last = s.points.back();
    labels_.push_back({k, false, X(last, k), Y(last.cer), Y(last.cer), ""});
  }

  // The names at the lines' ends, pushed apart so they do not overlap, each with a sample
  // of its line and marker, and a thin leader to its point when pushed far.
  void Labels(std::string& svg) {
    std::sort(labels_.begin(), labels_.end(), [](const TLabel& a, const TLabel& b) { return a.y < b.y; });
    for (std::size_t i = 1; i < labels_.size(); ++i)
      labels_[i].y = std::max(labels_[i].y, labels_[i - 1].y + kLabelGap);
    const double bottom = top_ + plotHeight_;
    if (!labels_.empty() && labels_.back().y > bottom) {
      labels_.back().y = bottom;
      for (std::size_t i = labels_.size() - 1; i-- > 0;)
        labels_[i].y = std::min(labels_[i].y, labels_[i + 1].y - kLabelGap);
    }
    const double x = xRight_ + 12;
    for (const TLabel& label : labels_) {
      const TStyle style = label.reference ? TStyle{kReferenceColour, options_.references[label.series].dash,
                                                     TMarker::Circle, false}
                                           : StyleOf(label.series);
      // A limit is told by its dash alone: a leader across the plot would read as a curve.
      if (!label.reference && (std::abs(label.y - label.pointY) > 3 || label.pointX < xRight_ - 30))
        svg += Line(label.pointX + 6, label.pointY, x - 2, label.y,
                    "stroke=\"" + style.colour + "\" stroke-width=\"0.8\" stroke-opacity=\"0.6\"");
      svg += Line(x, label.y, x + 28, label.y,
                  "stroke=\"" + style.colour + "\" stroke-width=\"" + (label.reference ? "1.4" : "2") + "\"" +
                      (style.dash.empty() ? "" : " stroke-dasharray=\"" + style.dash + "\""));
      if (!label.reference) svg += Marker(style, x + 14, label.y);
      const std::string& name = label.reference ? options_.references[label.series].name : series_[label.series].name;
      svg += Text(x + 34, label.y + 4, "start", html::Escaped(name + label.note),
                  label.reference ? " class=\"name limit-name\"" : " class=\"name\"");
    }
  }

  struct TLabel {
    std::size_t series;     // index into the series, or into the references
    bool reference;
    double pointX, pointY;  // the line's end
    double y;               // where its name goes
    std::string note;       // after the name
  };

  std::string title_, snrLabel_;
  const std::vector<TChartSeries>& series_;
  const TChartOptions& options_;
  double plotHeight_, top_;
  std::vector<TLabel> labels_;
  double snrMin_ = 1e300, snrMax_ = -1e300;
  bool hasSnr_ = false, hasClean_ = false, hasZero_ = false;
  int topDecade_ = 0, lowestDecade_ = -3;
  double xLeft_ = 0, xRight_ = 0, noisyRight_ = 0, cleanX_ = 0;
  double yTop_ = 0, zeroY_ = 0, logBottom_ = 0;
  double width_ = 0, height_ = 0;
};

}  // namespace

std::string CerChartSvg(std::string_view title, std::string_view snrLabel, const std::vector<TChartSeries>& series) {
  return ChartSvg(title, snrLabel, series, {});
}

std::string ChartSvg(std::string_view title, std::string_view snrLabel, const std::vector<TChartSeries>& series,
                     const TChartOptions& options) {
  return TChart(title, snrLabel, series, options).Svg();
}

}  // namespace varnock::sweep::report
