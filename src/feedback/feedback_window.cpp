/*
 * Handles the feedback window. When the window is created it is placed topmost at the shared
 * right-side spot. When a box gets focus, its template prompt is cleared. Submitting sends the
 * content and contact to a guestbook as one GET request. register_handlers binds these actions to
 * the handler names the template uses: the config is moved into the submit closure, while ui is
 * captured by reference and must outlive the handlers.
 */
#include "feedback/feedback_window.h"

#include "common/gbk.h"
#include "common/shared_windows.h"
#include "feedback/net/http_request.h"

namespace feedback {

using common::ControlTemplate;

namespace {

constexpr const char* kContentBox = "编辑框EX1";
constexpr const char* kContactBox = "编辑框EX3";
constexpr const char* kNoticeTitle = "反馈提示";
constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";  // U+3000, GBK A1 A1

// Removes ASCII and full-width spaces at both ends. Working on UTF-8 keeps characters that GBK
// cannot hold (emoji, rare ideographs) instead of turning them into "?".
std::string trim_spaces(std::string_view s) {
  // Repeats until a pass removes nothing, so mixed runs such as a full-width space followed by an
  // ASCII space are stripped completely.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::string_view space : {std::string_view(" "), kFullWidthSpace}) {
      if (s.starts_with(space)) {
        s.remove_prefix(space.size());
        changed = true;
      }
      if (s.ends_with(space)) {
        s.remove_suffix(space.size());
        changed = true;
      }
    }
  }
  return std::string(s);
}

std::string percent_encode(std::string_view s) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    // Only RFC 3986 unreserved characters pass as they are; every other byte, including each UTF-8
    // byte, becomes %XX in uppercase hex, so "a b&" gives "a%20b%26".
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

// A status line with a 2xx or 3xx code: the guestbook took the message.
bool accepted(const std::string& status) {
  // Needs three digits, either alone or followed by a space: "200 OK" and "302" pass, while "404
  // Not Found", "20" and "2000" fail.
  if (status.size() < 3 || (status.size() > 3 && status[3] != ' ')) return false;
  for (int i = 0; i < 3; ++i)
    if (status[i] < '0' || status[i] > '9') return false;
  return status[0] == '2' || status[0] == '3';
}

void place(ui::Ui& ui, const ui::Event& e) {
  ui::place_topmost(ui, e.window, shared::kRightSideX, shared::kRightSideY);
}

// Clears the template's prompt when the user enters a box; what the user typed stays.
void clear_on_focus(ui::Ui& ui, const ui::Event& e) {
  const ControlTemplate* c = ui.find_template(e.window)->control(e.control);
  // The box is cleared only while its text still equals the template's text for that control.
  if (c && ui.read_text(e.window, e.control) == c->text) ui.write_text(e.window, e.control, "");
}

void submit(ui::Ui& ui, const FeedbackConfig& config, const ui::Event& e) {
  const std::string content = ui.read_text(e.window, kContentBox);
  const std::string contact = ui.read_text(e.window, kContactBox);
  // The emptiness checks run before trimming, so a box holding only spaces passes them and is sent
  // with an empty value.
  if (content.empty() && contact.empty()) {
    ui.message_box("请输入反馈内容和联系方式哦", ui::mb::OK, kNoticeTitle);
    return;
  }
  if (content.empty()) {
    ui.message_box("您还没输入反馈内容哦！", ui::mb::OK, kNoticeTitle);
    return;
  }
  if (contact.empty()) {
    ui.message_box("您还没输入联系方式哦！", ui::mb::OK, kNoticeTitle);
    return;
  }
  HttpRequest request;
  // The values are already percent-encoded ASCII, so converting the URL to GBK cannot change them.
  request.url = gbk::from_utf8(feedback_url(config, trim_spaces(contact), trim_spaces(content)));
  http_request(request, [&ui] { ui.process_events(); });
  // Success is judged by the status line alone.
  if (accepted(request.status_text))
    ui.message_box("反馈成功！");
  else
    ui.message_box("反馈失败，请检查网络后重试！\r\n" + gbk::to_utf8(request.status_text), ui::mb::OK, kNoticeTitle);
}

}  // namespace

FeedbackConfig built_in_config() { return {QINGWU_GUESTBOOK_HOST, QINGWU_GUESTBOOK_ACCOUNT}; }

std::string feedback_url(const FeedbackConfig& config, std::string_view contact, std::string_view content) {
  // The account, contact and content are each percent-encoded, so an '&' or '=' inside them cannot
  // start another parameter; the host is inserted as it stands.
  return "http://" + config.host + "/f_ht/ajcx/lyd.aspx?cz=lytj&pdgk=1&pdgly=0&pdzd=0&tou=1&yzm=undefined&_dlmc=" +
         percent_encode(config.account) + "&sm=" + percent_encode(contact) + "&nr=" + percent_encode(content);
}

void register_handlers(ui::Ui& ui) { register_handlers(ui, built_in_config()); }

void register_handlers(ui::Ui& ui, FeedbackConfig config) {
  ui.register_handler("feedback_created", [&ui](const ui::Event& e) { place(ui, e); });
  ui.register_handler("clear_on_focus", [&ui](const ui::Event& e) { clear_on_focus(ui, e); });
  ui.register_handler("submit_feedback",
                      [&ui, config = std::move(config)](const ui::Event& e) { submit(ui, config, e); });
}

}  // namespace feedback
