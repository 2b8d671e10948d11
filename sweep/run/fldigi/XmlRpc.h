#pragma once
// The few XML-RPC calls the fldigi decoder makes, over HTTP to a port on this machine, each
// with a time limit: a hung fldigi must not hang the run. Values are nil, booleans, integers,
// doubles, strings and base64 (bytes); arrays and structs are not needed and not read.

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnock::sweep::run::fldigi {

struct TBytes {
  std::string bytes;
};
using TXmlRpcValue = std::variant<std::monostate, bool, int, double, std::string, TBytes>;

// The call failed: no answer in time, no server, or a fault. what() says which.
class TXmlRpcError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The request body of a call.
std::string XmlRpcRequest(std::string_view method, const std::vector<TXmlRpcValue>& params);

// The value in a response body. Throws TXmlRpcError for a fault ("fault N: text") or a body
// that is not a response with one value.
TXmlRpcValue ParseXmlRpcResponse(std::string_view body);

// The value as text: a string, or base64 bytes. Throws TXmlRpcError for other types.
std::string AsText(const TXmlRpcValue& value);

class TXmlRpcClient {
 public:
  TXmlRpcClient(std::uint16_t port, std::chrono::milliseconds limit) : port_(port), limit_(limit) {}
  // Throws TXmlRpcError.
  TXmlRpcValue Call(std::string_view method, const std::vector<TXmlRpcValue>& params = {}) const;
  std::uint16_t port() const { return port_; }

 private:
  std::uint16_t port_;
  std::chrono::milliseconds limit_;
};

// A TCP port on 127.0.0.1 that nothing listens on now (the kernel's choice).
std::uint16_t FreePort();

}  // namespace varnock::sweep::run::fldigi
