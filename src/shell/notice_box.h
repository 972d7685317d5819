#pragma once
// The system's own modal message box.
#include <memory>
#include <string>

#include "common/picture.h"
#include "shell/state.h"
#include "ui/ui.h"

namespace shell {

// Every input is optional; empty texts take their defaults.
struct NoticeRequest {
  std::string title;
  std::string content;
  int alignment = 0;  // ContentAlignment code
  std::string confirm_text;
  std::string cancel_text;
  int buttons = 0;    // 0 confirm, 1 cancel, 2 both, other: none
  PictureBytes icon;
};

// Shows the box modal and returns only when it has closed: 0 confirm, 1 cancel, 2 close button.
// The request is stored in state, where the box's handlers find it.
int show_notice_box(ui::Ui& ui, NoticeState& state, const NoticeRequest& request);
// Shows a notice with content and button mode 0 and writes its result into an edit box.
void show_notice_into(ui::Ui& ui, NoticeState& state, const std::string& content, const std::string& window,
                      const std::string& edit_box);

// The exit routine's work: frees the stored request.
void release_globals(NoticeState& state);
// The box's handlers, each holding the shell's state.
void register_notice_box(ui::Ui& ui, const std::shared_ptr<State>& state);
PictureBytes default_notice_icon();

}  // namespace shell
