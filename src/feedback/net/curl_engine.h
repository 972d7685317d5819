#pragma once
// The production HttpEngine on libcurl, loaded when the first exchange is made: HTTP/1.1,
// certificates always verified, no cookie store, no redirects followed, no proxy but the one
// named, only http and https. The bytes it receives go to a ReplyReader untouched: libcurl takes
// no framing or coding off.
#include <string>

#include "feedback/net/http_engine.h"

namespace feedback::net {

class CurlEngine : public HttpEngine {
 public:
  // `roots`: certificates (PEM) trusted in place of the system's. Only tests give them, so the
  // contract can reach the checks a trusted certificate passes through; the program never does.
  explicit CurlEngine(std::string library = "libcurl.so.4", std::string roots = {})
      : library_(std::move(library)), roots_(std::move(roots)) {}

  bool available(std::string& why) override;
  Reply exchange(const Exchange& exchange) override;
  // Why the library could not be loaded, once available() said so.
  const std::string& load_error() const { return load_error_; }

 private:
  struct Api;
  std::string library_;
  std::string roots_;
  const Api* api_ = nullptr;
  std::string load_error_;
};

}  // namespace feedback::net
