// What the fldigi decoder sets fldigi to: the options and the recording's signal, resolved
// into fldigi's lists, and the configuration file; and the XML-RPC answers it reads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "run/fldigi/FldigiSettings.h"
#include "run/fldigi/XmlRpc.h"

namespace varnock::sweep::run::fldigi {
namespace {

// Checks the path from a recording's signal and the user's options to what fldigi is told. Signal
// builds a description whose sent tones equal the nominal ones, and Resolved passes it with the
// options through ParseFldigiOptions and ResolveSettings, which returns either settings or a text
// saying why the signal cannot be had. The settings then feed FldigiDefXml and SettingsJson. The
// XML-RPC test stands apart and checks requests and answers as plain text, with no server.
TSignalDescription Signal(double mark, double space, double baud = 500.0 / 11, double stop = 1.5) {
  TSignalDescription s;
  s.markHz = s.sentMarkHz = mark;
  s.spaceHz = s.sentSpaceHz = space;
  // To a thousandth of a baud, as exact as the rates fldigi offers need.
  s.baudNumerator = static_cast<std::uint64_t>(std::llround(baud * 1000));
  // The default 500/11 Bd becomes 45455/1000, that is 45.455, while 45.45 becomes 45450/1000. Both
  // must find the same fldigi rate.
  s.baudDenominator = 1000;
  s.stopBits = stop;
  s.sampleRate = 8000;
  return s;
}

TFldigiSettings Resolved(const TBuiltinOptions& given, const TSignalDescription& signal) {
  const auto r = ResolveSettings(ParseFldigiOptions(given), signal);
  // Adds the reason to the test's output first, because the std::get below then throws and ends
  // the test without saying why.
  if (const auto* problem = std::get_if<std::string>(&r)) ADD_FAILURE() << *problem;
  return std::get<TFldigiSettings>(r);
}

TEST(FldigiSettings, FollowTheRecordingAndFldigisDefaults) {
  // mark 2125, space 2295: fldigi takes the higher tone as mark, so reverse.
  const TFldigiSettings s = Resolved({}, Signal(2125, 2295));
  // The carrier is the middle of the two tones, (2125 + 2295) / 2 = 2210, and the shift is their
  // distance, 170.
  EXPECT_EQ(s.carrierHz, 2210);
  EXPECT_EQ(s.shiftHz, 170);
  EXPECT_EQ(s.shiftIndex, 3);
  EXPECT_TRUE(s.reverse);
  EXPECT_EQ(s.baudIndex, 1);  // 500/11 Bd is fldigi's 45.45
  EXPECT_EQ(s.stopIndex, 1);
  EXPECT_FALSE(s.unshiftOnSpace);
  EXPECT_TRUE(s.afc);  // fldigi's defaults: AFC on, squelch on at 5, so real time
  EXPECT_TRUE(s.squelch);
  EXPECT_EQ(s.squelchLevel, 5);
  EXPECT_FALSE(s.fast);

  // Options win over the recording: tones 1000 and 1200 give carrier 1100 and shift 200, and
  // baud=50 replaces 45.45. Stop bits are not given, so the recording's 2 stays.
  const TFldigiSettings t = Resolved({{"afc", "off"}, {"squelch", "off"}, {"reverse", "off"}, {"unshift", "on"},
                                      {"mark", "1000"}, {"space", "1200"}, {"baud", "50"}},
                                     Signal(2125, 2295, 45.45, 2));
  EXPECT_EQ(t.carrierHz, 1100);
  EXPECT_EQ(t.shiftIndex, 5);  // 200 Hz
  // The mark is the lower tone here too, which alone would mean reverse; the explicit reverse=off
  // overrules that.
  EXPECT_FALSE(t.reverse);
  EXPECT_TRUE(t.unshiftOnSpace);
  EXPECT_EQ(t.baudIndex, 2);
  EXPECT_EQ(t.stopIndex, 2);
  // No speed option is given: with AFC and squelch both off, fast is chosen by itself.
  EXPECT_TRUE(t.fast);
}

TEST(FldigiSettings, ShiftsAndRatesFldigiHasNotAreCustomOrRefused) {
  struct Case {
    double mark, space, baud, stop;
    int shiftIndex;           // -1: refused
    const char* problem;
  };
  // A shift missing from fldigi's list, such as 250 Hz, gets the custom index 10, whereas a
  // missing rate such as 47 Bd is refused. Tones 3830 and 4000 centre on 3915 with 85 Hz on each
  // side, which ends exactly at 4000 and is still accepted.
  for (const Case c : {Case{2125, 2295, 45.45, 1.5, 3, ""}, Case{1000, 1200, 45.45, 1.5, 5, ""},
                       Case{1000, 1250, 45.45, 1.5, 10, ""}, Case{2295, 2125, 75, 1, 3, ""},
                       Case{2125, 2295, 47, 1.5, -1, "fldigi has no 47 Bd setting"},
                       Case{2125, 2295, 45.45, 1.25, -1, "1.5 or 2 stop bits, not 1.25"},
                       Case{2125, 2130, 45.45, 1.5, -1, "a shift from 10 to 1000 Hz, not 5 Hz"},
                       // fldigi's range ends at 4000 Hz, and it keeps the carrier half the shift inside.
                       Case{3830, 4000, 45.45, 1.5, 3, ""},
                       Case{10000, 10170, 45.45, 1.5, -1, "fldigi hears from 0 to 4000 Hz"},
                       Case{3829.2, 4000, 45.45, 1.5, -1, "tunes to tones from 0 to 4000 Hz, not 3829.2 and 4000 Hz"}}) {
    const auto r = ResolveSettings(ParseFldigiOptions({}), Signal(c.mark, c.space, c.baud, c.stop));
    if (c.shiftIndex < 0) {
      // ASSERT rather than EXPECT, because the std::get that follows would throw on the wrong
      // alternative.
      ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.baud;
      EXPECT_NE(std::get<std::string>(r).find(c.problem), std::string::npos) << std::get<std::string>(r);
    } else {
      ASSERT_TRUE(std::holds_alternative<TFldigiSettings>(r)) << std::get<std::string>(r);
      EXPECT_EQ(std::get<TFldigiSettings>(r).shiftIndex, c.shiftIndex) << c.mark << " " << c.space;
      EXPECT_EQ(std::get<TFldigiSettings>(r).reverse, c.mark < c.space);
    }
  }
}

TEST(FldigiSettings, TheConfigurationFileHoldsWhatStaysFixedWhileFldigiRuns) {
  // A shift of 250 Hz needs two elements that agree: RTTYSHIFT 10 selects the custom shift and
  // RTTYCUSTOMSHIFT holds its size.
  TFldigiSettings s = Resolved({{"decode", "mark"}, {"afcspeed", "slow"}}, Signal(1000, 1250));
  const std::string xml = FldigiDefXml(s);
  for (const char* element : {"<AUDIOIO>3</AUDIOIO>", "<RECEIVERSID>0</RECEIVERSID>", "<RTTYSHIFT>10</RTTYSHIFT>",
                              "<RTTYCUSTOMSHIFT>250</RTTYCUSTOMSHIFT>", "<RTTYBAUD>1</RTTYBAUD>",
                              "<RTTYSTOP>1</RTTYSTOP>", "<UOSRX>0</UOSRX>", "<RTTYCWI>1</RTTYCWI>",
                              "<RTTYAFCSPEED>0</RTTYAFCSPEED>", "<HIGHFREQCUTOFF>4000</HIGHFREQCUTOFF>"})
    EXPECT_NE(xml.find(element), std::string::npos) << element;
  // What is set through XML-RPC for each recording does not make another configuration.
  TFldigiSettings t = s;
  t.carrierHz += 50;
  t.afc = !t.afc;
  t.squelchLevel = 30;
  // Compares the whole text, so a carrier, AFC or squelch level that found its way into the file
  // would show as a difference.
  EXPECT_EQ(FldigiDefXml(t), xml);
  const nlohmann::json j = nlohmann::json::parse(SettingsJson(s, "4.1.23"));
  EXPECT_EQ(j["version"], "4.1.23");
  EXPECT_EQ(j["decode"], "mark");
  // AFC and squelch were left at their defaults, which are on, so the speed is real time.
  EXPECT_EQ(j["speed"], "realtime");
}

TEST(XmlRpc, RequestsAndAnswersAsFldigiWritesThem) {
  EXPECT_EQ(XmlRpcRequest("modem.set_carrier", {2210}),
            "<?xml version=\"1.0\"?><methodCall><methodName>modem.set_carrier</methodName><params>"
            "<param><value><int>2210</int></value></param></params></methodCall>");
  // A bool must be sent as a boolean, not as an int. The '&' has to be escaped before or together
  // with '<', or "&lt;" would turn into "&amp;lt;".
  EXPECT_NE(XmlRpcRequest("m", {true, std::string("a<&b")}).find("<boolean>1</boolean></value></param><param>"
                                                                 "<value><string>a&lt;&amp;b</string>"),
            std::string::npos);
  // Puts line ends and a tab around the value, so the reader must skip white space between tags.
  const auto answer = [](const std::string& value) {
    return "<?xml version=\"1.0\"?>\r\n<methodResponse><params><param>\r\n\t" + value +
           "\r\n</param></params></methodResponse>\r\n";
  };
  // XML-RPC takes a value without a type element as a string.
  EXPECT_EQ(std::get<std::string>(ParseXmlRpcResponse(answer("<value>4.1.23</value>"))), "4.1.23");
  // The numeric reference &#169; comes out as UTF-8, the two bytes C2 A9.
  EXPECT_EQ(std::get<std::string>(ParseXmlRpcResponse(answer("<value><string>R&amp;D &#169;</string></value>"))),
            "R&D \xC2\xA9");
  // Decoded base64 has its own type, TBytes, so callers can tell it from a string; the CR LF at
  // its end is kept.
  EXPECT_EQ(std::get<TBytes>(ParseXmlRpcResponse(answer("<value><base64>VEhFIFFVSUNLDQo=</base64></value>"))).bytes,
            "THE QUICK\r\n");
  // An empty element is a valid answer of no bytes, not an error.
  EXPECT_EQ(std::get<TBytes>(ParseXmlRpcResponse(answer("<value><base64/></value>"))).bytes, "");
  EXPECT_EQ(std::get<int>(ParseXmlRpcResponse(answer("<value><i4>-3</i4></value>"))), -3);
  EXPECT_EQ(std::get<bool>(ParseXmlRpcResponse(answer("<value><boolean>1</boolean></value>"))), true);
  EXPECT_EQ(std::get<double>(ParseXmlRpcResponse(answer("<value><double>5.5</double></value>"))), 5.5);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(ParseXmlRpcResponse(answer("<value><nil/></value>"))));
  try {
    ParseXmlRpcResponse("<?xml version=\"1.0\"?><methodResponse><fault><value><struct><member><name>faultCode</name>"
                        "<value><i4>-1</i4></value></member><member><name>faultString</name><value>No such method"
                        "</value></member></struct></value></fault></methodResponse>");
    ADD_FAILURE() << "a fault was taken";
  } catch (const TXmlRpcError& e) {
    // Only faultString reaches the message; the code -1 is left out.
    EXPECT_STREQ(e.what(), "fault: No such method");
  }
  // Malformed answers throw the same type as a fault, so one handler covers both.
  for (const char* bad : {"HTTP/1.1 200 OK", "<methodResponse><params><param><value><int>x</int></value>",
                          "<methodResponse><params><param><value><array><data/></array></value>"})
    EXPECT_THROW(ParseXmlRpcResponse(bad), TXmlRpcError) << bad;
}

}  // namespace
}  // namespace varnock::sweep::run::fldigi
