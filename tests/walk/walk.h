#pragma once
// A seeded random walk over the whole program on the headless backend: clicks on whatever the user
// could click, Esc, close boxes, hovers, typing, feedback sent to a loopback guestbook, and time
// passing; after every event the rules that hold between the bar, its panels and the windows are
// checked. The same seed gives the same walk.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace walk {

struct Report {
  long events = 0;
  long restarts = 0;          // the program was ended (its close button) and started again
  long feedback_sent = 0;
  std::size_t most_loaded = 0;  // the most windows loaded at one time
  std::map<std::string, long> loads;  // windows built, by name
  std::vector<std::string> faults;    // the first few, each with the events that led to it
  long fault_count = 0;
};

// Walks `events` events from `seed`; feedback goes to the guestbook at `guestbook_host`
// (host:port of a loopback test server).
Report run(std::uint64_t seed, long events, const std::string& guestbook_host);

}  // namespace walk
