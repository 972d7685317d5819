#pragma once
#include <string>
#include <string_view>

#include "ui/ui.h"

namespace feedback {

// Where feedback goes: the guestbook's host (or host:port) and the owner's account on it.
struct FeedbackConfig {
  std::string host;
  std::string account;
};

// The guestbook of this build (GUESTBOOK_HOST, GUESTBOOK_ACCOUNT).
FeedbackConfig built_in_config();

// The FeedbackWindow's handlers, sending to the built-in guestbook.
void register_handlers(ui::Ui& ui);
// The same, sending to another guestbook (tests point this at their own server).
void register_handlers(ui::Ui& ui, FeedbackConfig config);

// The guestbook request for a contact and a content text (UTF-8): both are percent-encoded as
// UTF-8, so whatever the user typed stays inside its own query value.
std::string feedback_url(const FeedbackConfig& config, std::string_view contact, std::string_view content);

}  // namespace feedback
