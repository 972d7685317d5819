/*
 * Shows a modal notice box and returns which button closed it. show_notice_box first copies the
 * request into the shared NoticeState, filling empty texts with defaults, and then loads the
 * window. The window's "created" handler reads that state to set the texts, the alignment, the
 * buttons and the icon. Each button handler stores its result code and destroys the window, and
 * show_notice_box then returns the stored code. release_globals empties the stored texts and icon
 * at exit.
 */
#include "shell/notice_box.h"

#include "common/assets.h"

namespace shell {

namespace {

constexpr const char* kBox = "NoticeBox";
constexpr const char* kPlaceholder = "这里是提示内容。";

// An empty string counts as "not given", so a caller cannot ask for an empty title or button text.
std::string or_default(const std::string& given, const char* fallback) {
  return given.empty() ? std::string(fallback) : given;
}

// ContentAlignment code -> the label's alignment value; other codes keep the template's.
std::optional<int> label_alignment(int code) {
  static constexpr int values[] = {1, 4, 7, 0, 3, 6};
  // Codes outside 0..5 give nullopt, and the caller then leaves the template's alignment in place.
  // For example, code 3 gives values[3] = 0.
  if (code < 0 || code > 5) return std::nullopt;
  return values[code];
}

// Runs while the window is being created, so show_notice_box must have filled the state by then.
// value_or("") lets it run after release_globals without throwing.
void notice_box_created(ui::Ui& ui, const NoticeState& s) {
  ui.write_text(kBox, "标签EX_窗口标题", s.title.value_or(""));
  ui.write_text(kBox, "标签EX_提示内容", s.content.value_or(""));
  ui.write_text(kBox, "按钮EX_取消", s.cancel_text.value_or(""));
  ui.write_text(kBox, "按钮EX_确认", s.confirm_text.value_or(""));
  if (auto align = label_alignment(s.alignment)) ui.write_property(kBox, "标签EX_提示内容", ui::Prop::Align, *align);
  // Shown is set only for the buttons named here. A mode other than 0, 1 or 2 sets it for none.
  switch (s.buttons) {
    case 0:
      ui.write_property(kBox, "按钮EX_确认", ui::Prop::Shown, 1);
      break;
    case 1:
      ui.write_property(kBox, "按钮EX_取消", ui::Prop::Shown, 1);
      // With only cancel shown, cancel is moved to the confirm button's left position, so the
      // single button takes confirm's place.
      ui.write_property(kBox, "按钮EX_取消", ui::Prop::Left, ui.read_property(kBox, "按钮EX_确认", ui::Prop::Left));
      break;
    case 2:
      ui.write_property(kBox, "按钮EX_确认", ui::Prop::Shown, 1);
      ui.write_property(kBox, "按钮EX_取消", ui::Prop::Shown, 1);
      break;
    default:
      break;
  }
  // An icon that is present but empty gets the default icon, the same as an absent one.
  const bool has_icon = s.icon && !s.icon->empty();
  ui.write_picture(kBox, "图片框EX_提示图标", has_icon ? *s.icon : default_notice_icon());
}

// The code is stored before the window is destroyed, so show_notice_box reads it once load_window
// returns.
void set_result_and_close(ui::Ui& ui, NoticeState& s, int result) {
  s.result = result;
  ui.destroy_window(kBox);
}

}  // namespace

PictureBytes default_notice_icon() {
  auto bytes = assets::find("pictures/shell/notice_icon.png");
  // A missing asset yields an empty PictureBytes rather than failing.
  return bytes ? PictureBytes::constant(*bytes) : PictureBytes{};
}

int show_notice_box(ui::Ui& ui, NoticeState& s, const NoticeRequest& r) {
  s.title = or_default(r.title, "提示:");
  s.confirm_text = or_default(r.confirm_text, "确定");
  s.cancel_text = or_default(r.cancel_text, "取消");
  s.content = or_default(r.content, kPlaceholder);
  s.buttons = r.buttons;
  s.alignment = r.alignment;
  s.icon = r.icon;
  // The state above must be complete before this call, because the created handler reads it during
  // the load. The result is read only after this call returns.
  ui.load_window(kBox, {}, true);
  return s.result;
}

void show_notice_into(ui::Ui& ui, NoticeState& state, const std::string& content, const std::string& window,
                      const std::string& edit_box) {
  NoticeRequest request;
  request.content = content;
  request.buttons = 0;
  // Mode 0 shows only the confirm button. The code written to the edit box comes from whichever
  // handler set s.result, turned into text by ui::to_text.
  const int result = show_notice_box(ui, state, request);
  // The window that asked may have gone while the box was open (the bar is closed only by ending).
  if (ui.is_window_loaded(window)) ui.write_text(window, edit_box, ui::to_text(result));
}

// Only the texts and the icon are freed. The alignment, buttons and result keep their last values.
void release_globals(NoticeState& s) {
  s.title.reset();
  s.confirm_text.reset();
  s.cancel_text.reset();
  s.content.reset();
  s.icon.reset();
}

void register_notice_box(ui::Ui& ui, const std::shared_ptr<State>& state) {
  // Each handler captures ui by reference and state by shared_ptr. The Ui must therefore outlive
  // its handlers, while the state lives as long as any handler holds it.
  ui.register_handler("notice_box_created", [&ui, state](const ui::Event&) { notice_box_created(ui, state->notice); });
  // The codes 0, 1 and 2 are the results show_notice_box returns for confirm, cancel and the close
  // button.
  ui.register_handler("notice_confirm", [&ui, state](const ui::Event&) { set_result_and_close(ui, state->notice, 0); });
  ui.register_handler("notice_cancel", [&ui, state](const ui::Event&) { set_result_and_close(ui, state->notice, 1); });
  ui.register_handler("notice_close", [&ui, state](const ui::Event&) { set_result_and_close(ui, state->notice, 2); });
}

}  // namespace shell
