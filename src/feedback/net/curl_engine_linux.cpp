#include "feedback/net/curl_engine.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <type_traits>
#include <vector>

#include "feedback/net/header_lines.h"
#include "feedback/net/loaded_once.h"
#include "feedback/net/reply_reader.h"

namespace feedback::net {

using Clock = std::chrono::steady_clock;

// The few libcurl functions used, found in the library when the first request is made, so a run
// that sends nothing never maps libcurl and the libraries it pulls in.
struct CurlEngine::Api {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_version_info) version_info = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;

  static std::unique_ptr<Api> open(const std::string& library, std::string& error) {
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      error = why ? why : "cannot load " + library;
      return nullptr;
    }
    auto api = std::make_unique<Api>();
    bool complete = true;
    auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
      if (!function) {
        complete = false;
        error = library + " has no " + name;
      }
    };
    find(api->global_init, "curl_global_init");
    find(api->version_info, "curl_version_info");
    find(api->easy_init, "curl_easy_init");
    find(api->easy_cleanup, "curl_easy_cleanup");
    find(api->easy_setopt, "curl_easy_setopt");
    find(api->easy_perform, "curl_easy_perform");
    find(api->easy_getinfo, "curl_easy_getinfo");
    find(api->easy_strerror, "curl_easy_strerror");
    find(api->slist_append, "curl_slist_append");
    find(api->slist_free_all, "curl_slist_free_all");
    if (!complete || api->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      if (complete) error = library + " did not start";
      ::dlclose(handle);
      return nullptr;
    }
    return api;
  }
};

namespace {

// What libcurl's callbacks reach while one exchange runs. libcurl is C: nothing may be thrown
// through it, so a callback that cannot go on fails the transfer instead.
struct Transfer {
  ReplyReader reader;
  bool connected = false;  // a connection stood and the request was about to go out
  bool stopped = false;    // the reader had all it takes
  std::chrono::milliseconds idle_limit;
  Clock::time_point last_progress = Clock::now();
  curl_off_t last_down = 0, last_up = 0;

  explicit Transfer(const Exchange& ex) : reader(ex), idle_limit(std::max(ex.send_ms, ex.receive_ms)) {}

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self) noexcept {
    try {
      return static_cast<Transfer*>(self)->reader.head_line(std::string_view(data, size * count)) ? size * count : 0;
    } catch (...) {
      return 0;
    }
  }
  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) noexcept {
    auto* t = static_cast<Transfer*>(self);
    try {
      if (t->reader.body(std::string_view(data, size * count))) return size * count;
    } catch (...) {
    }
    t->stopped = true;  // a short count ends the transfer
    return 0;
  }
  // No byte moving either way for the receive timeout ends the exchange.
  static int on_progress(void* self, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) noexcept {
    auto* t = static_cast<Transfer*>(self);
    const auto now = Clock::now();
    if (down != t->last_down || up != t->last_up) {
      t->last_down = down;
      t->last_up = up;
      t->last_progress = now;
      return 0;
    }
    return now - t->last_progress >= t->idle_limit ? 1 : 0;
  }
  static int on_prereq(void* self, char*, char*, int, int) noexcept {
    static_cast<Transfer*>(self)->connected = true;
    return CURL_PREREQFUNC_OK;
  }
};

}  // namespace

bool CurlEngine::available(std::string& why) {
  if (!api_) api_ = loaded_once<Api>(library_, load_error_, &Api::open);
  why = load_error_;
  if (!api_) return false;
  const curl_version_info_data* info = api_->version_info(CURLVERSION_NOW);
  if (info && info->protocols)
    for (const char* const* p = info->protocols; *p; ++p)
      if (std::string_view(*p) == "http") return true;
  why = "libcurl without http";
  return false;
}

Reply CurlEngine::exchange(const Exchange& ex) {
  std::string why;
  if (!available(why)) {
    Reply reply;
    reply.failure = Failure::Platform;
    reply.error = why;
    return reply;
  }
  const Api& api = *api_;
  std::unique_ptr<CURL, decltype(api.easy_cleanup)> easy(api.easy_init(), api.easy_cleanup);
  if (!easy) {
    Reply reply;
    reply.failure = Failure::Request;
    return reply;
  }
  CURL* e = easy.get();
  Transfer t(ex);

  const std::string url = std::string(ex.url.secure ? "https://" : "http://") +
                          (ex.url.host.find(':') != std::string::npos ? "[" + ex.url.host + "]" : ex.url.host) + ":" +
                          std::to_string(ex.url.port) + ex.url.target;
  api.easy_setopt(e, CURLOPT_URL, url.c_str());
  api.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  api.easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
  api.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  api.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  api.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!roots_.empty()) {
    // Roots given replace the system's; a libcurl that cannot take them makes no exchange rather
    // than trust the system's instead.
    curl_blob roots{const_cast<char*>(roots_.data()), roots_.size(), CURL_BLOB_NOCOPY};
    if (api.easy_setopt(e, CURLOPT_CAINFO_BLOB, &roots) != CURLE_OK ||
        api.easy_setopt(e, CURLOPT_CAPATH, static_cast<char*>(nullptr)) != CURLE_OK) {
      Reply reply;
      reply.failure = Failure::Certificates;
      reply.error = "libcurl did not take the roots given";
      return reply;
    }
  }
  // The bytes as they came: framing and codings are taken off by the reader.
  api.easy_setopt(e, CURLOPT_HTTP_TRANSFER_DECODING, 0L);
  api.easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  // An empty proxy also keeps proxies named in the environment out.
  const std::string proxy = ex.proxy.empty() || ex.proxy.find("://") != std::string::npos ? ex.proxy : "http://" + ex.proxy;
  api.easy_setopt(e, CURLOPT_PROXY, proxy.c_str());
  if (ex.proxy_credentials) {
    api.easy_setopt(e, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    api.easy_setopt(e, CURLOPT_PROXYUSERNAME, ex.proxy_credentials->user.c_str());
    api.easy_setopt(e, CURLOPT_PROXYPASSWORD, ex.proxy_credentials->password.c_str());
  }
  api.easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // Name lookup is part of connecting here; the whole exchange ends at the deadline.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(ex.deadline - Clock::now()).count();
  api.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(ex.resolve_ms, ex.connect_ms)));
  api.easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::clamp<long long>(left, 1, LONG_MAX)));
  api.easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  api.easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
  api.easy_setopt(e, CURLOPT_XFERINFODATA, &t);

  // The verb and body as given: libcurl's own choices (POST for a body) are overridden.
  if (!ex.body.empty() || ex.verb == "POST") {
    api.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ex.body.size()));
    api.easy_setopt(e, CURLOPT_POSTFIELDS, ex.body.data());
    if (ex.verb != "POST") api.easy_setopt(e, CURLOPT_CUSTOMREQUEST, ex.verb.c_str());
  } else if (ex.verb == "HEAD") {
    api.easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (ex.verb != "GET") {
    api.easy_setopt(e, CURLOPT_CUSTOMREQUEST, ex.verb.c_str());
  }

  // Only the caller's headers go out: libcurl's defaults the caller did not write are dropped.
  // libcurl takes "Name:" as "drop this header"; "Name;" sends it empty.
  curl_slist* list = nullptr;
  std::vector<std::string> names;
  for (std::size_t from = 0; from < ex.headers.size();) {
    const std::size_t end = std::min(ex.headers.find("\r\n", from), ex.headers.size());
    std::string line = ex.headers.substr(from, end - from);
    from = end + 2;
    const std::size_t colon = line.find(':');
    if (line.find_first_not_of(" \t", colon + 1) == std::string::npos) line = line.substr(0, colon) + ";";
    names.push_back(line.substr(0, colon));
    list = api.slist_append(list, line.c_str());
  }
  for (const char* name : {"Accept", "Expect", "Content-Type"})
    if (std::none_of(names.begin(), names.end(), [name](const std::string& n) { return names_header(n + ":", name); }))
      list = api.slist_append(list, (std::string(name) + ":").c_str());
  std::unique_ptr<curl_slist, decltype(api.slist_free_all)> header_list(list, api.slist_free_all);
  api.easy_setopt(e, CURLOPT_HTTPHEADER, list);

  api.easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
  api.easy_setopt(e, CURLOPT_HEADERDATA, &t);
  api.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
  api.easy_setopt(e, CURLOPT_WRITEDATA, &t);
  api.easy_setopt(e, CURLOPT_PREREQFUNCTION, &Transfer::on_prereq);
  api.easy_setopt(e, CURLOPT_PREREQDATA, &t);

  const CURLcode result = api.easy_perform(e);
  if (t.reader.has_head()) t.reader.end(result == CURLE_OK || (t.stopped && result == CURLE_WRITE_ERROR));
  // No response: whether the request went out decides which step failed. One the client would
  // not build (a request line past its size bound) never left.
  long request_bytes = 0;
  api.easy_getinfo(e, CURLINFO_REQUEST_SIZE, &request_bytes);
  const bool went_out = t.connected && request_bytes > 0 && result != CURLE_SEND_ERROR;
  Reply reply = t.reader.take(went_out ? Failure::Receive : Failure::Send);
  if (result != CURLE_OK) reply.error = api.easy_strerror(result);
  return reply;
}

}  // namespace feedback::net
