#pragma once
// The contract of http_request over the platform's production client (libcurl on Linux, WinHTTP on
// Windows), written once as rows: what a server on loopback does, what the caller asks, and what
// must come back. Every row is its own test, so CTest runs the slow ones side by side.
//
// A row that fails today because of a fault in our code names the fault for that platform and is
// skipped with that text until the fault is fixed (QINGWU_KNOWN_FAULTS=run runs it anyway). A row
// where a platform answers differently for a reason we cannot change says so where its expectation
// differs.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "feedback/net/http_request.h"
#include "support/http_test_server.h"
#include "support/platform.h"

namespace contract {

using test_http::Reply;

// A text per platform; null where there is nothing to say.
struct PerPlatform {
  const char* linux_text = nullptr;
  const char* windows_text = nullptr;
  const char* here() const { return test_platform::kWindows ? windows_text : linux_text; }
};

// The two servers a row may use: `here` on 127.0.0.1, where every request starts, and `other` on
// 127.0.0.2, another host for redirects to go to.
struct Hosts {
  std::string here, other;  // base URLs, "http://127.0.0.N:port"
};

using Serve = std::function<Reply(const std::string& raw_request, const Hosts& hosts)>;

struct Outcome {
  feedback::HttpRequest request;  // as the call left it
  std::string result;
  std::vector<std::string> here, other;  // the raw requests each server took in
  std::size_t pumps = 0;                 // how often the call let pending messages through
  std::chrono::milliseconds took{0};     // how long the call ran
};

enum class Body {
  Exact,   // the result is `body`
  Prefix,  // the result is a non-empty beginning of `body`, shorter than it
};

struct Row {
  const char* name;
  Serve here;
  // The request; before this runs it is a GET of here + "/a" with timeout_seconds = 2.
  std::function<void(feedback::HttpRequest&, const Hosts&)> ask = {};
  std::string status = "200 OK";
  std::string body = {};
  Body body_is = Body::Exact;
  // response_bytes: the result itself unless given (a page decoded from its charset differs).
  std::optional<std::string> bytes = {};
  std::function<void(const Outcome&)> check = {};  // what else must hold
  Serve other = {};                                // another host's server, when the row needs one
  PerPlatform known_fault = {};
  int deadline_seconds = 30;  // a hang ends the row as failed after this long
};

inline void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// Runs each row; a file of rows instantiates it with INSTANTIATE_CONTRACT(Group, rows).
class ContractRow : public ::testing::TestWithParam<Row> {};

inline std::string row_name(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

#define INSTANTIATE_CONTRACT(group, rows) \
  INSTANTIATE_TEST_SUITE_P(group, ContractRow, ::testing::ValuesIn(rows), ::contract::row_name)

// Helpers for writing rows.

// Every request gets the same bytes; `close` ends the connection after them.
Serve always(std::string bytes, bool close = false);
// The target of a raw request's request line ("/a?b").
std::string target_of(const std::string& raw);
// The value of a raw request's header (name matched ignoring case), or "" when it has none.
std::string header_of(const std::string& raw, const std::string& name);
bool has_header(const std::string& raw, const std::string& name);
std::string body_of(const std::string& raw);
// `text` with every %XX replaced by its byte.
std::string percent_decoded(const std::string& text);
// A chunked reply: status line and headers (each followed by CRLF), then `body` as framed.
std::string chunked(const std::string& headers, const std::string& framed_body);
// A reply of `plain` gzip-compressed under a chunked gzip transfer coding, then `trailers` (lines
// each followed by CRLF).
std::string gzip_chunked(const std::string& plain, const std::string& trailers = "");

}  // namespace contract
