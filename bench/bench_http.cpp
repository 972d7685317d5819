// http_request on loopback beside a bare libcurl GET of the same URL: what the routine's steps,
// header walk, charset sniff and GBK conversions cost on top of the transfer itself. Both open a
// fresh connection per request, as http_request does.
//
// BM_HttpRequestPeakMemory: the peak resident memory one request adds, against the body size,
// plain and with a declared charset that is converted, below and past the body limit. The server
// makes its body as it sends it, so only the client's memory is counted.
//
// BM_HttpRequestTrailerFloodPeakMemory: the same for a reply whose trailers go on and on.
//
// BM_ChunkedBodyDecode: the core's framing alone, a 1 MiB chunked body fed as it would arrive, in
// chunks of the given size (1 byte chunks are the worst a server can send).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "feedback/net/framing.h"
#include "feedback/net/http_request.h"
#include "support/http_test_server.h"

namespace {

// "/<n>" answers with an HTML page of n bytes.
test_http::HttpTestServer& server() {
  static test_http::HttpTestServer s([](const std::string& raw) {
    const std::size_t from = raw.find('/') + 1;
    const std::size_t size = std::stoul(raw.substr(from, raw.find(' ', from) - from));
    std::string body = "<html><head><title>guestbook</title></head><body>";
    while (body.size() < size) body += "<p>feedback received</p>";
    body.resize(size);
    return test_http::Reply{test_http::response(200, "OK", body, {"Content-Type: text/html", "Set-Cookie: s=1; path=/"})};
  });
  return s;
}

std::string url(const benchmark::State& state) { return server().base_url() + "/" + std::to_string(state.range(0)); }

void BM_HttpRequest(benchmark::State& state) {
  const std::string target = url(state);
  for (auto _ : state) {
    feedback::HttpRequest r;
    r.url = target;
    std::string body = feedback::http_request(r);
    benchmark::DoNotOptimize(body);
    if (r.status_text != "200 OK") {
      state.SkipWithError("request failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

std::size_t append(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

void BM_BareCurlGet(benchmark::State& state) {
  const std::string target = url(state);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  for (auto _ : state) {
    std::string body;
    CURL* e = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, target.c_str());
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &append);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(e);
    curl_easy_cleanup(e);
    benchmark::DoNotOptimize(body);
    if (rc != CURLE_OK) {
      state.SkipWithError("request failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Resident and peak resident bytes of this process (VmRSS, VmHWM).
std::size_t status_kib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with(field)) return std::stoul(line.substr(line.find(':') + 1));
  return 0;
}

// Starts a new peak at the present resident size; false where the kernel does not allow it.
bool reset_peak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

constexpr std::size_t kMiB = 1 << 20;

// One request to `url` and the resident memory it added at its peak, in MiB; nothing when the peak
// cannot be measured here.
std::optional<double> request_peak_mib(const std::string& url, feedback::HttpRequest& r) {
  r = feedback::HttpRequest{};
  r.url = url;
  if (!reset_peak()) return std::nullopt;
  const std::size_t before = status_kib("VmRSS:");
  std::string result = feedback::http_request(r);
  const std::size_t peak = status_kib("VmHWM:");
  benchmark::DoNotOptimize(result);
  return static_cast<double>(peak - before) / 1024;
}

// Arguments: body size in MiB; 1 when the page declares a charset that is converted (UTF-8).
void BM_HttpRequestPeakMemory(benchmark::State& state) {
  // Large blocks come from and go back to the system at once, as a process's first large
  // allocations do; so one request's peak is not hidden in memory a previous one left behind.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  const std::size_t body_size = static_cast<std::size_t>(state.range(0)) * kMiB;
  const bool charset = state.range(1) != 0;
  static test_http::HttpTestServer big([](const std::string& raw) {
    const std::size_t from = raw.find('/') + 1;
    const std::size_t size = std::stoul(raw.substr(from, raw.find('?', from) - from));
    const bool utf8 = raw.find("?utf8") != std::string::npos;
    const std::string head = utf8 ? "<html><meta charset=utf-8><body>" : "<html><body>";
    test_http::Reply reply{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n" + head};
    reply.filler_bytes = size - head.size();
    reply.filler_pattern = utf8 ? "\xE4\xB8\xAD\xE6\x96\x87 " : "feedback ";  // 中文
    return reply;
  });
  const std::string target = big.base_url() + "/" + std::to_string(body_size) + (charset ? "?utf8" : "?plain");
  double peak_mib = 0, got_mib = 0;
  for (auto _ : state) {
    feedback::HttpRequest r;
    const auto peak = request_peak_mib(target, r);
    if (!peak) {
      state.SkipWithError("no /proc/self/clear_refs");
      break;
    }
    if (r.status_text != "200 OK") {
      state.SkipWithError("request failed");
      break;
    }
    peak_mib = *peak;
    got_mib = static_cast<double>(r.response_bytes.size()) / kMiB;
  }
  state.counters["body_MiB"] = static_cast<double>(body_size) / kMiB;
  state.counters["kept_MiB"] = got_mib;
  state.counters["peak_MiB"] = peak_mib;
  state.counters["peak_per_kept"] = got_mib > 0 ? peak_mib / got_mib : 0;
}

// Arguments: trailer lines of 1 KiB behind a chunked body of two bytes. The reply ends the
// exchange at the header limit ("712"); the peak stays a small multiple of that limit however many
// lines the server has in store.
void BM_HttpRequestTrailerFloodPeakMemory(benchmark::State& state) {
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  static test_http::HttpTestServer flood([](const std::string& raw) {
    const std::size_t from = raw.find('/') + 1;
    const std::size_t lines = std::stoul(raw.substr(from, raw.find(' ', from) - from));
    test_http::Reply reply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n", true};
    reply.filler_pattern = "X-Trailer: " + std::string(1024 - 13, 't') + "\r\n";
    reply.filler_bytes = lines * reply.filler_pattern.size();
    reply.after_filler = "\r\n";
    return reply;
  });
  const std::string target = flood.base_url() + "/" + std::to_string(state.range(0));
  double peak_mib = 0;
  for (auto _ : state) {
    feedback::HttpRequest r;
    const auto peak = request_peak_mib(target, r);
    if (!peak) {
      state.SkipWithError("no /proc/self/clear_refs");
      break;
    }
    if (r.status_text != feedback::http_status::receive()) {
      state.SkipWithError("the flood was taken in");
      break;
    }
    peak_mib = *peak;
  }
  state.counters["trailer_MiB"] = static_cast<double>(state.range(0)) / 1024;
  state.counters["limit_KiB"] = static_cast<double>(feedback::kDefaultHeaderLimit) / 1024;
  state.counters["peak_MiB"] = peak_mib;
}

void BM_ChunkedBodyDecode(benchmark::State& state) {
  const std::size_t chunk = static_cast<std::size_t>(state.range(0));
  std::string raw;
  char size_line[32];
  std::snprintf(size_line, sizeof size_line, "%zx\r\n", chunk);
  for (std::size_t body = 0; body < kMiB; body += chunk) raw += size_line + std::string(chunk, 'x') + "\r\n";
  raw += "0\r\n\r\n";
  const feedback::net::TransferPlan plan =
      feedback::net::plan_transfer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n", "GET");
  for (auto _ : state) {
    feedback::net::BodyDecoder decoder(plan, feedback::kDefaultBodyLimit, feedback::kDefaultHeaderLimit);
    for (std::size_t at = 0; at < raw.size(); at += 16 * 1024)
      decoder.feed(std::string_view(raw).substr(at, 16 * 1024));
    benchmark::DoNotOptimize(decoder.body());
    if (!decoder.whole()) {
      state.SkipWithError("the body did not end whole");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(raw.size()));
}

}  // namespace

BENCHMARK(BM_ChunkedBodyDecode)->Arg(1)->Arg(64)->Arg(16 * 1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HttpRequest)->Arg(1024)->Arg(256 * 1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCurlGet)->Arg(1024)->Arg(256 * 1024)->Unit(benchmark::kMicrosecond);
// 4 to 48 MiB lie below the 64 MiB default limit, 96 and 300 MiB past it.
BENCHMARK(BM_HttpRequestPeakMemory)
    ->ArgsProduct({{4, 16, 48, 96, 300}, {0, 1}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HttpRequestTrailerFloodPeakMemory)->Arg(1000)->Arg(100000)->Arg(400000)->Iterations(2)->Unit(benchmark::kMillisecond);
