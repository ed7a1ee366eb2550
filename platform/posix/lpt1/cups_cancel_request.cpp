#include "platform/posix/lpt1/cups_cancel_request.h"

#include <cstdint>

namespace vpc {
namespace {

// IPP's encoding (RFC 8010): a version, an operation, a request id, then
// attributes, each a value tag, its name and its value, lengths before both.
constexpr uint8_t kOperationAttributes = 0x01;
constexpr uint8_t kEndOfAttributes = 0x03;
constexpr uint8_t kName = 0x42;
constexpr uint8_t kUri = 0x45;
constexpr uint8_t kCharset = 0x47;
constexpr uint8_t kLanguage = 0x48;
constexpr uint16_t kCancelJob = 0x0008;

void Two(std::string& out, size_t n) {
  out += static_cast<char>((n >> 8) & 0xFF);
  out += static_cast<char>(n & 0xFF);
}

void Attribute(std::string& out, uint8_t tag, const std::string& name, const std::string& value) {
  out += static_cast<char>(tag);
  Two(out, name.size());
  out += name;
  Two(out, value.size());
  out += value;
}

}  // namespace

std::string CancelRequest(int job, const std::string& user, bool local) {
  std::string ipp = {2, 0};  // IPP 2.0
  Two(ipp, kCancelJob);
  ipp += std::string{0, 0, 0, 1};  // the request id
  ipp += static_cast<char>(kOperationAttributes);
  Attribute(ipp, kCharset, "attributes-charset", "utf-8");
  Attribute(ipp, kLanguage, "attributes-natural-language", "en");
  Attribute(ipp, kUri, "job-uri", "ipp://localhost/jobs/" + std::to_string(job));
  Attribute(ipp, kName, "requesting-user-name", user);
  ipp += static_cast<char>(kEndOfAttributes);
  std::string http = "POST /jobs/ HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/ipp\r\n";
  if (local) http += "Authorization: PeerCred " + user + "\r\n";
  http += "Content-Length: " + std::to_string(ipp.size()) + "\r\nConnection: close\r\n\r\n";
  return http + ipp;
}

}  // namespace vpc
