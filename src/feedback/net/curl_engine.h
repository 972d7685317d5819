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
  explicit CurlEngine(std::string library = "libcurl.so.4") : library_(std::move(library)) {}

  bool available(std::string& why) override;
  Reply exchange(const Exchange& exchange) override;
  // Why the library could not be loaded, once available() said so.
  const std::string& load_error() const { return load_error_; }

 private:
  struct Api;
  std::string library_;
  const Api* api_ = nullptr;
  std::string load_error_;
};

}  // namespace feedback::net
