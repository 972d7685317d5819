// http_request on loopback beside a bare libcurl GET of the same URL: what the routine's steps,
// header walk, charset sniff and GBK conversions cost on top of the transfer itself. Both open a
// fresh connection per request, as http_request does.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

#include "feedback/http_request.h"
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

}  // namespace

BENCHMARK(BM_HttpRequest)->Arg(1024)->Arg(256 * 1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCurlGet)->Arg(1024)->Arg(256 * 1024)->Unit(benchmark::kMicrosecond);
