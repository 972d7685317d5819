#pragma once
// The Guide shell's module state: the NoticeBox's stored request and its result, and nothing else
// (every window keeps its own state in its controls).
#include <optional>
#include <string>

#include "common/picture.h"

namespace shell {

using common::PictureBytes;

// What show_notice_box stores for the box's "created" handler, and what the box's buttons answer.
struct NoticeState {
  std::optional<std::string> title, confirm_text, cancel_text, content;
  int alignment = 0;
  int buttons = 0;
  std::optional<PictureBytes> icon;
  int result = 0;  // NoticeResult
};

// One per layer instance: register_handlers creates it and every shell handler and the exit routine
// hold it, so it lives as long as the layer's handlers; the exit routine frees the stored request.
struct State {
  NoticeState notice;
};

}  // namespace shell
