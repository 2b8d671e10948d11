/*
 * Makes an XML-RPC call over a new HTTP connection to a loopback port and turns the answer into a
 * TXmlRpcValue. Call builds the request with XmlRpcRequest, sends it, collects the answer and
 * passes its body to ParseXmlRpcResponse, which finds the value by searching for tags and builds
 * no XML tree. Parameters go out through Value and Escape; results come back through ParseValue,
 * with Unescape and Base64Decode for their contents. Failures of a call are thrown as
 * TXmlRpcError, and all its waits share one deadline. FreePort stands apart and only asks the
 * kernel for a port number.
 */
#include "run/fldigi/XmlRpc.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "platform/Platform.h"

namespace varnock::sweep::run::fldigi {
namespace {

using Clock = std::chrono::steady_clock;

// Enough for text between tags, the only place it is used; quotes pass unchanged, which would not
// do inside an attribute.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

// Goes through the text once and does not look at its own output again, so "&amp;lt;" becomes
// "&lt;" and not "<".
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t semi = text.find(';', i);
    if (semi == std::string_view::npos) throw TXmlRpcError("a bad entity in the response");
    const std::string_view name = text.substr(i + 1, semi - i - 1);
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
      // The digits must be used up to the last one, so "&#12z;" and "&#x;" are refused. "&#233;"
      // gives code 0xE9, below 0x800, and so two bytes: 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
      unsigned code = 0;
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      if (ec != std::errc() || end != digits.data() + digits.size() || code > 0x10FFFF)
        throw TXmlRpcError("a bad character reference in the response");
      // UTF-8
      if (code < 0x80) out += static_cast<char>(code);
      else if (code < 0x800) { out += static_cast<char>(0xC0 | (code >> 6)); out += static_cast<char>(0x80 | (code & 0x3F)); }
      else if (code < 0x10000) { out += static_cast<char>(0xE0 | (code >> 12)); out += static_cast<char>(0x80 | ((code >> 6) & 0x3F)); out += static_cast<char>(0x80 | (code & 0x3F)); }
      else { out += static_cast<char>(0xF0 | (code >> 18)); out += static_cast<char>(0x80 | ((code >> 12) & 0x3F)); out += static_cast<char>(0x80 | ((code >> 6) & 0x3F)); out += static_cast<char>(0x80 | (code & 0x3F)); }
    } else {
      throw TXmlRpcError("an unknown entity &" + std::string(name) + "; in the response");
    }
    i = semi;
  }
  return out;
}

// Each character adds 6 bits at the low end of the buffer, and a byte is taken off as soon as 8
// are waiting. "TQ==" brings 19 and 16, 12 bits in all: the upper 8 are 0x4D, "M", and the 4 left
// over are dropped. Padding and line breaks add no bits.
std::string Base64Decode(std::string_view text) {
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=' || c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    else throw TXmlRpcError("bad base64 in the response");
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

std::string Value(const TXmlRpcValue& value) {
  struct TVisitor {
    std::string operator()(std::monostate) const { return "<nil/>"; }
    std::string operator()(bool b) const { return std::string("<boolean>") + (b ? "1" : "0") + "</boolean>"; }
    std::string operator()(int i) const { return "<int>" + std::to_string(i) + "</int>"; }
    std::string operator()(double d) const {
      // 17 significant digits are enough for a double to be read back as exactly the same value.
      char text[64];
      std::snprintf(text, sizeof text, "%.17g", d);
      return std::string("<double>") + text + "</double>";
    }
    std::string operator()(const std::string& s) const { return "<string>" + Escape(s) + "</string>"; }
    // The visitor has to accept every type of the variant; bytes occur only in answers.
    std::string operator()(const TBytes&) const { throw TXmlRpcError("base64 parameters are not sent"); }
  };
  return "<value>" + std::visit(TVisitor{}, value) + "</value>";
}

// The text between <tag> and </tag> from `from` on, or nothing.
std::optional<std::string_view> Between(std::string_view body, std::string_view tag, size_t from = 0) {
  std::string open("<"), close("</");  // (not "<" + ..., which g++ 12 warns about wrongly)
  open.append(tag) += '>';
  close.append(tag) += '>';
  // The ">" is part of what is searched for, so "param" does not stop at "<params>". The first
  // closing tag ends the text, so this suits only elements that do not contain one of their own
  // name.
  const size_t start = body.find(open, from);
  if (start == std::string_view::npos) return std::nullopt;
  const size_t end = body.find(close, start + open.size());
  if (end == std::string_view::npos) return std::nullopt;
  return body.substr(start + open.size(), end - start - open.size());
}

std::string_view Trim(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

TXmlRpcValue ParseValue(std::string_view inner) {
  const std::string_view t = Trim(inner);
  // XML-RPC takes a value without a type tag as a string. The trimmed text only decides the case;
  // the string keeps its outer white space.
  if (t.empty() || t.front() != '<') return Unescape(inner);  // a bare string
  if (t == "<nil/>") return std::monostate{};
  const size_t close = t.find('>');
  std::string tag(t.substr(1, close - 1));
  if (!tag.empty() && tag.back() == '/') {  // <string/>, <base64/>
    tag.pop_back();
    if (tag == "string") return std::string();
    if (tag == "base64") return TBytes{};
    throw TXmlRpcError("an empty <" + tag + "/> in the response");
  }
  const std::optional<std::string_view> text = Between(t, tag);
  if (!text) throw TXmlRpcError("an unclosed <" + tag + "> in the response");
  if (tag == "string") return Unescape(*text);
  if (tag == "base64") return TBytes{Base64Decode(*text)};
  if (tag == "boolean") return Trim(*text) == "1";
  if (tag == "int" || tag == "i4") {
    int i = 0;
    const std::string_view digits = Trim(*text);
    // Both checks are needed: from_chars reports a number too large for int through ec, but stops
    // without an error at the "x" of "12x".
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
    if (ec != std::errc() || end != digits.data() + digits.size()) throw TXmlRpcError("a bad <int> in the response");
    return i;
  }
  if (tag == "double") return std::strtod(std::string(Trim(*text)).c_str(), nullptr);
  throw TXmlRpcError("a <" + tag + "> in the response, which is not read");
}

// Owns one descriptor and is not copyable, as a second owner would close it again. Non-blocking,
// so that connect, send and recv return at once and the waiting is left to WaitFor with its
// deadline; close-on-exec, so that programs started meanwhile do not inherit it.
class TSocket {
 public:
  TSocket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
    if (fd_ < 0) throw TXmlRpcError(std::string("socket: ") + std::strerror(errno));
  }
  ~TSocket() { ::close(fd_); }
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Waits until `fd` is ready for `events` or the deadline passes.
void WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // Worked out anew in each round, so a signal that interrupts poll does not extend the wait.
    // Less than a whole millisecond left counts as too late.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) throw TXmlRpcError("no answer in time");
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    // An error or a hang-up on the socket also makes poll return above 0; the caller's next socket
    // call then reports it.
    if (ready > 0) return;
    if (ready < 0 && errno != EINTR) throw TXmlRpcError(std::string("poll: ") + std::strerror(errno));
  }
}

}  // namespace

std::string XmlRpcRequest(std::string_view method, const std::vector<TXmlRpcValue>& params) {
  std::string body = "<?xml version=\"1.0\"?><methodCall><methodName>" + Escape(method) + "</methodName><params>";
  for (const TXmlRpcValue& p : params) body += "<param>" + Value(p) + "</param>";
  return body + "</params></methodCall>";
}

TXmlRpcValue ParseXmlRpcResponse(std::string_view body) {
  if (body.find("<methodResponse>") == std::string_view::npos) throw TXmlRpcError("not an XML-RPC response");
  // Looked for first, since a fault takes the place of the params and would otherwise be reported
  // as a missing <param>.
  if (const auto fault = Between(body, "fault")) {
    std::string text = "a fault";
    // A fault also carries a faultCode with a <value> of its own; starting the search at the name
    // picks the value that belongs to faultString.
    if (const size_t at = fault->find("<name>faultString</name>"); at != std::string_view::npos)
      if (const auto value = Between(*fault, "value", at)) text = AsText(ParseValue(*value));
    throw TXmlRpcError("fault: " + text);
  }
  const auto param = Between(body, "param");
  if (!param) throw TXmlRpcError("a response without a whole <param>");
  const auto value = Between(*param, "value");
  if (!value) throw TXmlRpcError("a <param> without <value> in the response");
  return ParseValue(*value);
}

// Lets callers take text the same way whether it came as a string or as base64. Numbers, booleans
// and nil are refused, not converted.
std::string AsText(const TXmlRpcValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* b = std::get_if<TBytes>(&value)) return b->bytes;
  throw TXmlRpcError("the answer is not text");
}

TXmlRpcValue TXmlRpcClient::Call(std::string_view method, const std::vector<TXmlRpcValue>& params) const {
  // One deadline for connecting, sending and receiving together, so a server that answers in small
  // pieces cannot stretch the call beyond the limit.
  const auto deadline = Clock::now() + limit_;
  const std::string body = XmlRpcRequest(method, params);
  const std::string request = "POST /RPC2 HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
  const TSocket socket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On a non-blocking socket EINPROGRESS means that the connection is still being made. The socket
  // turns writable when that ends, well or badly, and SO_ERROR tells which.
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS) throw TXmlRpcError(std::string("connect: ") + std::strerror(errno));
    WaitFor(socket.get(), POLLOUT, deadline);
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) throw TXmlRpcError(std::string("connect: ") + std::strerror(error));
  }
  for (size_t sent = 0; sent < request.size();) {
    WaitFor(socket.get(), POLLOUT, deadline);
    // May take only part of the request, hence the loop. MSG_NOSIGNAL turns a connection closed by
    // the server into an EPIPE error; without it SIGPIPE would by default end the whole process.
    const ssize_t n = ::send(socket.get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) throw TXmlRpcError(std::string("send: ") + std::strerror(errno));
    sent += static_cast<size_t>(n);
  }
  // Read until the body is whole (Content-Length) or the server closes.
  std::string answer;
  // Length of the whole answer, headers included: with the blank line found at 100 and a
  // Content-Length of 250 it is 100 + 4 + 250 = 354. Unset until the headers are complete, and for
  // good when they give no length; then the server's close ends the reading.
  std::optional<size_t> whole;
  for (;;) {
    if (whole && answer.size() >= *whole) break;
    WaitFor(socket.get(), POLLIN, deadline);
    char buffer[8192];
    const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) throw TXmlRpcError(std::string("recv: ") + std::strerror(errno));
    if (n == 0) break;
    answer.append(buffer, static_cast<size_t>(n));
    if (!whole) {
      const size_t end = answer.find("\r\n\r\n");
      if (end == std::string::npos) continue;
      // Header names may come in any case, so they are compared in lower case; 15 is the length of
      // "content-length:".
      const std::string head = platform::LowerAscii(answer.substr(0, end));
      if (const size_t at = head.find("content-length:"); at != std::string::npos)
        whole = end + 4 + std::strtoul(head.c_str() + at + 15, nullptr, 10);
    }
  }
  const size_t end = answer.find("\r\n\r\n");
  if (end == std::string::npos) throw TXmlRpcError("no HTTP answer");
  if (answer.compare(0, 9, "HTTP/1.1 ") != 0 && answer.compare(0, 9, "HTTP/1.0 ") != 0)
    throw TXmlRpcError("not an HTTP answer");
  // Both accepted prefixes are 9 characters long, so the status starts at 9. The message takes the
  // rest of that line, as in "HTTP 404 Not Found".
  if (answer.compare(9, 3, "200") != 0) throw TXmlRpcError("HTTP " + answer.substr(9, answer.find('\r') - 9));
  return ParseXmlRpcResponse(std::string_view(answer).substr(end + 4));
}

// The port in the zeroed address is 0, which makes bind choose a free one; getsockname then tells
// which. The socket closes on return so that the caller's program can bind the port, and from then
// on nothing reserves it.
std::uint16_t FreePort() {
  const TSocket socket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error(std::string("no free port: ") + std::strerror(errno));
  return ntohs(address.sin_port);
}

}  // namespace varnock::sweep::run::fldigi
