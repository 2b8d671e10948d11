// --html FILE: one self-contained page with the texts side by side and their marks.
// (html_screenshot_test.py looks at the page in a browser.)

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <varnock/MarkStyle.h>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

// The contents of every <pre class="NAME"> of the page, in order.
std::vector<std::string> Pres(const std::string& page, const std::string& name) {
  std::vector<std::string> pres;
  const std::string open = "<pre class=\"" + name + "\">";
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
    at += open.size();
    const std::size_t end = page.find("</pre>", at);
    if (end == std::string::npos) break;
    pres.push_back(page.substr(at, end - at));
  }
  return pres;
}

// What a browser shows of an element's content: tags dropped, references resolved.
std::string Shown(const std::string& html) {
  std::string text = std::regex_replace(html, std::regex("<[^>]*>"), "");
  EXPECT_EQ(text.find_first_of("<>\""), std::string::npos) << "unescaped in " << html;
  const std::pair<const char*, const char*> refs[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [ref, ch] : refs) text = std::regex_replace(text, std::regex(ref), ch);
  return text;
}

std::string WithoutCr(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

// Every kind of mark, and & ' " in the texts, which HTML must escape.
const std::string kExpected = "RYRY THE QUICK BROWN FOX\r\nQSL & 73 'OK' \"TU\"\r\n";
const std::string kReceived = "ee tt\nRYRY 5#3 QUICK BRWN FIX\nQSL ? 73 'OK' eee \"TU\"\n";

class CliHtml : public testing::Test {
 protected:
  void SetUp() override {
    dir.Write("expected.txt", kExpected);
    dir.Write("received.txt", kReceived);
  }
  std::string Page(const std::vector<std::string>& files) {
    std::vector<std::string> args = {"--html", "report.html"};
    args.insert(args.end(), files.begin(), files.end());
    const CliResult r = dir.Run(args);
    EXPECT_EQ(r.err, "");
    // The page is an addition: standard output is what it is without it.
    EXPECT_EQ(r.out, dir.Run(files).out);
    return ReadFile(dir.path() / "report.html");
  }
  Scratch dir;
};

TEST_F(CliHtml, ShowsBothTextsWholeAndEscaped) {
  const std::string page = Page({"expected.txt", "received.txt"});
  ASSERT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">")) << page.substr(0, 200);
  EXPECT_TRUE(page.ends_with("</body>\n</html>\n"));
  EXPECT_EQ(Occurrences(page, "<span"), Occurrences(page, "</span>"));
  EXPECT_EQ(Occurrences(page, "<section"), 1u);

  const std::vector<std::string> sent = Pres(page, "sent");
  const std::vector<std::string> received = Pres(page, "received");
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(Shown(sent[0]), WithoutCr(kExpected));
  EXPECT_EQ(Shown(received[0]), kReceived);
  EXPECT_NE(sent[0].find("QSL <span class=\"g\" title=\"sent &quot;&amp;&quot;, received &quot;?&quot;, 2 bits\">&amp;"),
            std::string::npos)
      << sent[0];
  EXPECT_NE(sent[0].find("&#39;OK&#39; &quot;TU&quot;"), std::string::npos) << sent[0];
}

TEST_F(CliHtml, MarksEachKindWithATitleSayingWhatHappened) {
  const std::string page = Page({"expected.txt", "received.txt"});
  const std::string sent = Pres(page, "sent").at(0);
  const std::string received = Pres(page, "received").at(0);
  const struct {
    const std::string& side;
    const char* html;
  } marks[] = {
      {sent, "<span class=\"w\" title=\"printed in the other shift as 5#3 (no error)\">THE</span>"},
      {received,
       "<span class=\"w\" title=\"sent as THE, printed in the other shift (no error)\">5#3</span>"},
      {sent, "BR<span class=\"m\" title=\"sent, not received\">O</span>WN"},
      {received, "BR<span class=\"mi\" title=\"missing here: O\"></span>WN"},
      {sent, "F<span class=\"g\" title=\"sent O, received I, 4 bits\">O</span>X"},
      {received, "F<span class=\"g\" title=\"sent O, received I, 4 bits\">I</span>X"},
      {received, "<span class=\"x\" title=\"received in excess (no error)\">ee tt</span>\nRYRY"},
      {received, "<span class=\"x\" title=\"received in excess (no error)\">eee</span> &quot;TU"},
  };
  for (const auto& mark : marks)
    EXPECT_NE(mark.side.find(mark.html), std::string::npos) << mark.html;
  // Nothing else is marked. Sent: THE, the missed O, the garbled O and &. Received: 5#3,
  // the bar where O is missing, the garbled I and ?, two extra runs.
  EXPECT_EQ(Occurrences(sent, "<span"), 4u) << sent;
  EXPECT_EQ(Occurrences(received, "<span"), 6u) << received;
  EXPECT_EQ(Occurrences(page, "<span class=\"x\""), 2u + 2u);  // the legend and the figures
}

TEST_F(CliHtml, HasTheFiguresTheConfusionTableAndTheBurstChart) {
  const std::string page = Page({"expected.txt", "received.txt"});
  const char* const pieces[] = {
      "<p class=\"summary\">Chars: 34     Errs: 3     CER: 0.0882     BER: 0.0183</p>",
      "<th class=\"l\">Errors (garbled + missed)</th><td>3</td>",
      "<th class=\"l\"><span class=\"w\">Wrong shift (no error)</span></th><td>3</td>",
      "<th class=\"l\">Garbled, by differing bits</th><td>1:&nbsp;0 &middot; 2:&nbsp;1 &middot; "
      "3:&nbsp;0 &middot; 4:&nbsp;1 &middot; 5:&nbsp;0</td>",
      // Sent codes with a garble or a miss in rows, what they became in columns.
      "<tr><th class=\"l\">sent \\ received</th><th>I/8</th><th>B/?</th><th>missed</th></tr>",
      "<tr><th class=\"l\">O/9</th><td title=\"O/9 received as I/8, 4 bits\">1</td><td></td>"
      "<td>1</td></tr>",
      "<tr><th class=\"l\">G/&amp;</th><td></td><td title=\"G/&amp; received as B/?, 2 bits\">1"
      "</td><td></td></tr>",
      // Three single errors: one bar.
      "<rect x=\"44\" y=\"22\" width=\"26\" height=\"120\" fill=\"#5567a8\"><title>3 runs of 1 "
      "error</title></rect>",
  };
  for (const char* piece : pieces) EXPECT_NE(page.find(piece), std::string::npos) << piece;
  EXPECT_EQ(Occurrences(page, "<rect"), 1u);
  EXPECT_EQ(Occurrences(page, "<svg"), Occurrences(page, "</svg>"));
}

// The page paints and names the marks as the windows do: each class's rule holds the
// palette's colours and lines, and the legend and the figures use the palette's names.
TEST_F(CliHtml, MarksLookAndAreNamedAsInTheWindows) {
  const std::string page = Page({"expected.txt", "received.txt"});
  const auto hex = [](TRgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return std::string(text);
  };
  const std::pair<TMarkKind, const char*> classes[] = {
      {TMarkKind::Missed, "m"}, {TMarkKind::Garbled, "g"}, {TMarkKind::Extra, "x"}, {TMarkKind::WrongShift, "w"}};
  for (const auto& [kind, name] : classes) {
    const TMarkStyle style = MarkStyle(kind);
    const std::string rule = "." + std::string(name) + "{background:" + hex(style.background) +
                             ";color:" + hex(style.foreground) +
                             (style.strikeOut ? ";text-decoration:line-through" : "") +
                             (style.underline ? ";text-decoration:underline" : "") + "}\n";
    EXPECT_EQ(Occurrences(page, rule), 1u) << rule;
    EXPECT_EQ(Occurrences(page, "\n." + std::string(name) + "{"), 1u) << "one rule for ." << name;
    // Named in the figures as in the window's status line, and in the legend, lower case.
    std::string named(MarkName(kind));
    EXPECT_NE(page.find("<th class=\"l\"><span class=\"" + std::string(name) + "\">" + named + "</span></th>"),
              std::string::npos)
        << named;
    named[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(named[0])));
    const std::string legend = page.substr(page.find("<p class=\"legend\">"));
    EXPECT_NE(legend.substr(0, legend.find("</p>")).find("<span class=\"" + std::string(name) + "\">" + named + "</span>"),
              std::string::npos)
        << named;
  }
}

TEST_F(CliHtml, NeedsNothingFromOutside) {
  const std::string page = Page({"expected.txt", "received.txt"});
  for (const char* piece : {"<script", "<link", "<img", "src=", "url(", "@import"})
    EXPECT_EQ(page.find(piece), std::string::npos) << piece;
  // The one address is the SVG namespace, which is a name, not something fetched.
  EXPECT_EQ(Occurrences(page, "http"), Occurrences(page, "xmlns=\"http://www.w3.org/2000/svg\""));
}

TEST_F(CliHtml, OneSectionPerFileWithAnOverviewAndEscapedNames) {
  const std::string odd = "r<b>&\"'.txt";  // a file name is user text too
  dir.Write(odd, kReceived);
  dir.Write("clean.txt", kExpected);
  dir.Write("bad.txt", "RY@\n");
  const CliResult r =
      dir.Run({"--html", "report.html", "expected.txt", odd, "bad.txt", "clean.txt"});
  EXPECT_EQ(r.status, 1);
  const std::string page = ReadFile(dir.path() / "report.html");

  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("<h2>r&lt;b&gt;&amp;&quot;&#39;.txt</h2>"), std::string::npos);
  EXPECT_EQ(Occurrences(page, "<section"), 3u);
  EXPECT_EQ(Pres(page, "sent").size(), 2u);  // not for the file that was not scored
  EXPECT_NE(page.find("<section id=\"file-2\">\n<h2>bad.txt</h2>\n<p class=\"error\">Not scored: "
                      "bad.txt:1:3: Character not in Baudot table: 0x40</p>"),
            std::string::npos);
  EXPECT_NE(page.find("<td class=\"l\"><a href=\"#file-3\">clean.txt</a></td><td>34</td><td>0"
                      "</td><td>0.0000</td><td>0.0000</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<th class=\"l\">Total (2 files)</th><td>68</td><td>3</td>"),
            std::string::npos);
  // A clean copy has no marks and says so.
  const std::string clean = Pres(page, "received").at(1);
  EXPECT_EQ(clean.find("<span"), std::string::npos) << clean;
  EXPECT_NE(page.find("<p>No garbled or missed characters.</p>"), std::string::npos);
  EXPECT_NE(page.find("<p>No errors.</p>"), std::string::npos);
}

TEST_F(CliHtml, RatesFollowTheRegionalDecimalSeparator) {
  const CliResult r = dir.Run({"--html", "report.html", "expected.txt", "received.txt"}, {},
                              {{"LC_ALL", "de_DE.UTF-8"}});
  ASSERT_EQ(r.status, 0) << r.err;
  if (r.out.find("0,0882") == std::string::npos) GTEST_SKIP() << "no de_DE locale: " << r.out;
  const std::string page = ReadFile(dir.path() / "report.html");
  EXPECT_NE(page.find("CER: 0,0882"), std::string::npos);
  EXPECT_NE(page.find("<th class=\"l\">Character error rate</th><td>0,0882</td>"),
            std::string::npos);
}

TEST_F(CliHtml, WritesExactlyThePathGivenOrFailsWithOneLine) {
  std::filesystem::create_directory(dir.path() / "sub dir");
  const CliResult written =
      dir.Run({"--html", "sub dir/Bericht \xC3\xA4.html", "expected.txt", "received.txt"});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "sub dir" / "Bericht \xC3\xA4.html"));

  const struct {
    const char* path;
    const char* message;
  } cases[] = {
      {"missing/report.html",
       "varnock-cli: missing/report.html: cannot write: No such file or directory\n"},
      {"sub dir", "varnock-cli: sub dir: cannot write: is a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const CliResult r =
        dir.Run({"--html", c.path, "--max-cer", "0.01", "expected.txt", "received.txt"});
    EXPECT_EQ(r.status, 2);  // over the 3 of --max-cer
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "Chars: 34     Errs: 3     CER: 0.0882     BER: 0.0183\n");
  }

  // Nothing is scored without the expected codes, and no page is written.
  dir.Write("bad.txt", "RY@\n");
  const CliResult badExpected = dir.Run({"--html", "never.html", "bad.txt", "received.txt"});
  EXPECT_EQ(badExpected.status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "never.html"));
}

}  // namespace
}  // namespace varnock::cli::test
