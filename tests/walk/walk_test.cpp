// The random walk: a short run of every seed here, and a long run on request (scripts/walk.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "support/http_test_server.h"
#include "walk/walk.h"

namespace {

// A guestbook that answers in turn: accepted, a server error, a redirect, a page in another
// charset, and a broken reply that closes the connection.
class Guestbook {
 public:
  Guestbook()
      : server_([this](const std::string&) {
          switch (next_++ % 5) {
            case 0: return test_http::Reply{test_http::response(200, "OK", "ok")};
            case 1: return test_http::Reply{test_http::response(500, "Internal Server Error", "")};
            case 2: return test_http::Reply{test_http::response(302, "Found", "", {"Location: /ok"})};
            case 3:
              return test_http::Reply{test_http::response(
                  200, "OK", "<meta charset=big5>\xA4\xA4\xA4\xE5", {"Set-Cookie: s=1; path=/"})};
            default: return test_http::Reply{"HTTP/1.1 2", true};
          }
        }) {}
  std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

 private:
  std::atomic<int> next_{0};
  test_http::HttpTestServer server_;
};

std::string faults_of(const walk::Report& r) {
  std::string out;
  for (const auto& f : r.faults) out += f + "\n";
  return out;
}

TEST(RandomWalk, EverySeedKeepsTheRulesAndReachesEveryWindow) {
  Guestbook guestbook;
  std::map<std::string, long> loads;
  long feedback = 0;
  for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    const walk::Report r = walk::run(seed, 5000, guestbook.host());
    EXPECT_EQ(r.fault_count, 0) << faults_of(r);
    EXPECT_GE(r.events, 5000);
    for (const auto& [window, n] : r.loads) loads[window] += n;
    feedback += r.feedback_sent;
  }
  // The walk goes everywhere a user can: every window of the program was opened along the way.
  for (const char* window : {"MainBar", "NoticeBox", "ItemChart", "ShopOddsPanel", "DonationPanel", "DonationAppeal",
                             "InstructionsWindow", "FeedbackWindow", "LineupCatalogue1", "LineupCatalogue2"})
    EXPECT_GT(loads[window], 0) << window;
  for (int page = 1; page <= 19; ++page) EXPECT_GT(loads["LineupPage" + std::to_string(page)], 0) << page;
  EXPECT_GT(feedback, 0);
}

// QINGWU_WALK_EVENTS events (10^6 unless set) from QINGWU_WALK_SEED (1 unless set).
TEST(RandomWalk, DISABLED_LongRun) {
  const char* events_env = std::getenv("QINGWU_WALK_EVENTS");
  const char* seed_env = std::getenv("QINGWU_WALK_SEED");
  const long events = events_env ? std::atol(events_env) : 1'000'000;
  const std::uint64_t seed = seed_env ? std::strtoull(seed_env, nullptr, 10) : 1;
  Guestbook guestbook;
  const auto began = std::chrono::steady_clock::now();
  const walk::Report r = walk::run(seed, events, guestbook.host());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  long loads = 0;
  for (const auto& [window, n] : r.loads) loads += n;
  std::cout << "seed " << seed << ": " << r.events << " events in " << seconds << " s, " << r.fault_count
            << " faults, " << r.restarts << " restarts, " << loads << " windows loaded, " << r.feedback_sent
            << " feedback sent, at most " << r.most_loaded << " windows at once\n";
  EXPECT_EQ(r.fault_count, 0) << faults_of(r);
}

}  // namespace
