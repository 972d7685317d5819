// One hostile reply, one request over the production WinHTTP engine, on a loopback server of its
// own: prints how long the request took, what it ended with, and the process's peak memory as
// Windows reports it. bench/http_win/run.sh runs each case in a process of its own under Wine and
// holds the figures to their goals.
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "common/gbk.h"
#include "feedback/net/http_request.h"
#include "support/http_test_server.h"

using namespace feedback;
using test_http::Reply;

namespace {

std::string short_lines(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "X-" + std::to_string(i) + ": y\r\n";
  return out;
}

std::string path_of(const std::string& raw) {
  const std::size_t from = raw.find(' ') + 1;
  return raw.substr(from, raw.find(' ', from) - from);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = argc > 1 ? argv[1] : "";
  HttpRequest r;
  r.timeout_seconds = 30;
  test_http::HttpTestServer::Script script;
  if (name == "slow-head") {
    r.timeout_seconds = 5;
    script = [](const std::string&) {
      Reply reply{"HTTP/1.1 200 OK\r\n"};
      for (int i = 0; i < 600; ++i) reply.trickle += "X-S: y\r\n";  // a line a second
      reply.bytes_per_second = 8;
      return reply;
    };
  } else if (name == "header-flood") {
    script = [](const std::string&) {
      Reply reply{"HTTP/1.1 200 OK\r\n"};
      reply.filler_bytes = std::size_t{100} << 20;
      reply.filler_pattern = "X-Flood: " + std::string(1000, 'h') + "\r\n";
      reply.after_filler = "Content-Length: 2\r\n\r\nok";
      return reply;
    };
  } else if (name == "short-lines") {
    script = [](const std::string&) {
      return Reply{"HTTP/1.1 200 OK\r\n" + short_lines(20000) + "Content-Length: 2\r\n\r\nok"};
    };
  } else if (name == "body-past-length") {
    script = [](const std::string&) { return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", true}; };
  } else if (name == "gbk-before-crlf") {
    r.no_redirect = true;
    script = [](const std::string&) {
      return Reply{"HTTP/1.1 302 Found\r\nX-Name: \xC7\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n"};
    };
  } else if (name == "dot-segments") {
    script = [](const std::string& raw) {
      if (path_of(raw).starts_with("/echo/")) return Reply{test_http::response(200, "OK", path_of(raw))};
      return Reply{test_http::response(302, "Found", "", {"Location: ../../../echo/x"})};
    };
  } else if (name == "url" && argc > 2) {
    // A server of the caller's (bench/http_win/run.sh starts the ones this program cannot be).
  } else {
    std::fprintf(stderr,
                 "cases: slow-head header-flood short-lines body-past-length gbk-before-crlf dot-segments, url URL\n");
    return 2;
  }
  std::optional<test_http::HttpTestServer> server;
  if (script) {
    server.emplace(script);
    r.url = server->base_url() + (name == "dot-segments" ? "/a/b" : "/");
  } else {
    r.url = argv[2];
  }
  const auto start = std::chrono::steady_clock::now();
  const std::string body = http_request(r);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  std::printf("case=%s seconds=%.2f status=\"%s\" body_bytes=%zu body=\"%s\" location=\"%s\" peak_mb=%zu\n", name.c_str(),
              seconds, gbk::to_utf8(r.status_text).c_str(), body.size(), body.substr(0, 40).c_str(),
              gbk::to_utf8(r.location).c_str(), static_cast<std::size_t>(counters.PeakPagefileUsage >> 20));
  return 0;
}
