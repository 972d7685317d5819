#pragma once
// The system's own modal message box.
#include <optional>
#include <string>

#include "common/picture.h"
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

// The module state the box's handlers read and write, one per layer instance.
struct NoticeState {
  std::optional<std::string> title, confirm_text, cancel_text, content;
  int alignment = 0;
  int buttons = 0;
  std::optional<PictureBytes> icon;
  int result = 0;  // NoticeResult
};

// Shows the box modal and returns only when it has closed: 0 confirm, 1 cancel, 2 close button.
int show_notice_box(ui::Ui& ui, const NoticeRequest& request);
// Shows a notice with content and button mode 0 and writes its result into an edit box.
void show_notice_into(ui::Ui& ui, const std::string& content, const std::string& window,
                      const std::string& edit_box);

NoticeState& notice_state(ui::Ui& ui);
// The exit routine: frees the stored request.
void release_globals(ui::Ui& ui);
void register_notice_box(ui::Ui& ui);
PictureBytes default_notice_icon();

}  // namespace shell
