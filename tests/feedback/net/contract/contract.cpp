/*
 * Implements the helpers that rows use to read raw requests and build reply bytes, and the
 * parameterized test that runs each row. For a row, the test starts the optional `other` server
 * and then `here`, and fills the shared Hosts with their URLs; the servers' scripts read Hosts
 * only when a request arrives. It then lets the row adjust the request and runs http_request on
 * its own thread under the row's deadline. Last it compares status, body and response_bytes, then
 * runs the row's own check.
 */
#include "feedback/net/contract/contract.h"

#include <zlib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

namespace contract {

Serve always(std::string bytes, bool close) {
  return [bytes = std::move(bytes), close](const std::string&, const Hosts&) { return Reply{bytes, close}; };
}

// For "GET /a?b HTTP/1.1", from is 4 and the next space is at 8, giving "/a?b"; with no space at
// all, npos + 1 wraps to 0 and the whole text comes back.
std::string target_of(const std::string& raw) {
  const std::size_t from = raw.find(' ') + 1;
  return raw.substr(from, raw.find(' ', from) - from);
}

namespace {
std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::size_t header_line(const std::string& raw, const std::string& name) {
  // The head is cut two bytes into the blank line so the last header keeps its CRLF; requiring a
  // CRLF before the name skips the request line and names that merely end in `name`.
  const std::string head = lower(raw.substr(0, raw.find("\r\n\r\n") + 2));
  return head.find("\r\n" + lower(name) + ":");
}
}  // namespace

bool has_header(const std::string& raw, const std::string& name) {
  return header_line(raw, name) != std::string::npos;
}

std::string header_of(const std::string& raw, const std::string& name) {
  const std::size_t at = header_line(raw, name);
  if (at == std::string::npos) return "";
  // Lowercasing keeps lengths, so positions in head hold in raw: a match at 10 for "Host" puts the
  // value at 10 + 2 + 4 + 1 = 17 before spaces are skipped.
  std::size_t from = at + 2 + name.size() + 1;
  while (from < raw.size() && raw[from] == ' ') ++from;
  return raw.substr(from, raw.find("\r\n", from) - from);
}

std::string body_of(const std::string& raw) { return raw.substr(raw.find("\r\n\r\n") + 4); }

std::string percent_decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits after it, such as a trailing "%4", is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string chunked(const std::string& headers, const std::string& framed_body) {
  return "HTTP/1.1 200 OK\r\n" + headers + "\r\n" + framed_body;
}

// `plain` gzip-compressed, sent with a chunked gzip transfer coding and the given trailer lines.
std::string gzip_chunked(const std::string& plain, const std::string& trailers) {
  z_stream z{};
  // Window bits of 15 + 16 make zlib write a gzip wrapper rather than a zlib one.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  // deflateBound sizes the buffer for the worst case, so one Z_FINISH call finishes the stream,
  // and the resize keeps only what was written.
  std::string packed(deflateBound(&z, plain.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  char size[32];
  // The whole compressed body goes out as one chunk whose size is in hex, 255 bytes as "ff",
  // followed by the zero chunk and the trailers.
  std::snprintf(size, sizeof size, "%zx", packed.size());
  return "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + std::string(size) + "\r\n" + packed +
         "\r\n0\r\n" + trailers + "\r\n";
}

TEST_P(ContractRow, Holds) {
  const Row& row = GetParam();
  // QINGWU_KNOWN_FAULTS=run runs the rows of known faults too, to see which still fail.
  const char* run_faults = std::getenv("QINGWU_KNOWN_FAULTS");
  const char* fault = row.known_fault.here();
  // Known faults run only when the variable is exactly "run".
  if (fault && !(run_faults && std::string(run_faults) == "run")) GTEST_SKIP() << "known fault: " << fault;

  // The scripts read the hosts only when a request comes, after both servers listen.
  auto hosts = std::make_shared<Hosts>();
  // Every server stops by itself well after the row's deadline, whatever the row does.
  const std::chrono::seconds lifetime(row.deadline_seconds + 60);
  std::unique_ptr<test_http::HttpTestServer> other;
  if (row.other) {
    // `other` starts first so its URL exists before any request to `here` can ask for a redirect
    // to it.
    other = std::make_unique<test_http::HttpTestServer>(
        [serve = row.other, hosts](const std::string& raw) { return serve(raw, *hosts); }, 2, lifetime);
    hosts->other = "http://" + other->authority();
  }
  auto here = std::make_unique<test_http::HttpTestServer>(
      [serve = row.here, hosts](const std::string& raw) { return serve(raw, *hosts); }, 1, lifetime);
  hosts->here = "http://" + here->authority();

  auto outcome = std::make_shared<Outcome>();
  outcome->request.url = hosts->here + "/a";
  outcome->request.timeout_seconds = 2;
  // The row's ask runs after both URLs are set, so it can point the request at either server.
  if (row.ask) row.ask(outcome->request, *hosts);

  // The call runs on a thread of its own, so a hang ends the row instead of the whole program.
  std::packaged_task<void()> call([outcome] {
    const auto start = std::chrono::steady_clock::now();
    outcome->result = feedback::http_request(outcome->request, [outcome] { ++outcome->pumps; });
    outcome->took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  });
  std::future<void> done = call.get_future();
  std::thread caller(std::move(call));
  if (done.wait_for(std::chrono::seconds(row.deadline_seconds)) != std::future_status::ready) {
    ADD_FAILURE() << "http_request did not end within " << row.deadline_seconds << " s";
    // Closing every connection ends any wait on the servers.
    here.reset();
    other.reset();
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      std::fprintf(stderr, "%s: http_request did not end after its servers closed\n", row.name);
      std::fflush(stderr);
      std::_Exit(1);
    }
    caller.join();
    return;
  }
  caller.join();

  // The servers' request logs are read only after the call has ended.
  outcome->here = here->requests();
  if (other) outcome->other = other->requests();
  const feedback::HttpRequest& r = outcome->request;
  EXPECT_EQ(r.status_text, row.status);
  if (row.body_is == Body::Prefix) {
    EXPECT_FALSE(outcome->result.empty());
    EXPECT_LT(outcome->result.size(), row.body.size());
    EXPECT_TRUE(row.body.starts_with(outcome->result)) << outcome->result.substr(0, 200);
  } else if (outcome->result.size() > 4096 || row.body.size() > 4096) {
    // Large bodies are compared without printing them.
    EXPECT_EQ(outcome->result.size(), row.body.size());
    EXPECT_TRUE(outcome->result == row.body);
  } else {
    EXPECT_EQ(outcome->result, row.body);
  }
  // response_bytes is compared with row.bytes when the row gives it, otherwise with the result.
  const std::string& bytes = row.bytes ? *row.bytes : outcome->result;
  if (bytes.size() > 4096)
    EXPECT_TRUE(r.response_bytes == bytes) << "response_bytes differ";
  else
    EXPECT_EQ(r.response_bytes, bytes);
  if (row.check) row.check(*outcome);
}

}  // namespace contract
