// The FeedbackWindow on the headless backend, sending to a scripted guestbook on 127.0.0.1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/assets.h"
#include "common/window_template.h"
#include "feedback/feedback_window.h"
#include "support/app_fixture.h"
#include "support/http_test_server.h"
#include "support/layer.h"
#include "ui/headless/headless_backend.h"

using namespace common;

using feedback::FeedbackConfig;
using test_http::HttpTestServer;
using test_http::Reply;
using test_http::response;

namespace {

// Control names exactly as the template spells them; every lookup through the headless layer goes
// by these names.
constexpr const char* kWindow = "FeedbackWindow";
constexpr const char* kContent = "编辑框EX1";
constexpr const char* kContact = "编辑框EX3";
constexpr const char* kSubmit = "按钮1";
// The guestbook path that the submit handler puts on the request line, checked against the start
// of the raw request.
constexpr const char* kPath = "/f_ht/ajcx/lyd.aspx";

// Builds a server script that ignores the request and answers each one with the same status,
// reason and small HTML body.
HttpTestServer::Script answer(int status, const std::string& reason) {
  return [=](const std::string&) { return Reply{response(status, reason, "<html>ok</html>")}; };
}

// Takes the request-target from a raw request: the text between the first and the second space, so
// "GET /p?a=1 HTTP/1.1" gives "/p?a=1".
std::string target_of(const std::string& raw) {
  const std::size_t from = raw.find(' ') + 1;
  return raw.substr(from, raw.find(' ', from) - from);
}

// The query's keys and values, in order, as sent.
std::vector<std::pair<std::string, std::string>> query_of(const std::string& target) {
  std::vector<std::pair<std::string, std::string>> out;
  // With no '?', find returns npos and npos + 1 wraps to 0, so the whole target is read as the
  // query.
  std::string query = target.substr(target.find('?') + 1);
  std::size_t pos = 0;
  // The `<=` lets a trailing empty item through, so "a=1&" gives ("a","1") then ("",""). For
  // "cz=lytj&pdgk=1": item "cz=lytj", pos 8, then end becomes 14, item "pdgk=1", pos 15 > 14 and
  // the loop stops.
  while (pos <= query.size()) {
    std::size_t end = query.find('&', pos);
    if (end == std::string::npos) end = query.size();
    const std::string item = query.substr(pos, end - pos);
    const std::size_t eq = item.find('=');
    // An item without '=' keeps a key with an empty value; values stay percent-encoded, so tests
    // compare the encoded form.
    out.emplace_back(item.substr(0, eq), eq == std::string::npos ? "" : item.substr(eq + 1));
    pos = end + 1;
  }
  return out;
}

// The template is registered once per fixture, while the handlers are registered in open() so each
// test can choose the host that submissions go to.
class FeedbackWindowTest : public test_support::HeadlessLayerTest {
 protected:
  FeedbackWindowTest() {
    // Recording must be on before any window loads, or the calls made while the window is created
    // and placed would not be logged.
    ui.record_native_calls(true);
    ui.register_template(parse_window_template(assets::text("templates/FeedbackWindow.json"), "FeedbackWindow.json"));
  }

  void open(const HttpTestServer& server) { open("127.0.0.1:" + std::to_string(server.port())); }
  void open(const std::string& host) {
    // The handlers must exist before load_window, since the template's events name them
    // (feedback_created, clear_on_focus, submit_feedback).
    feedback::register_handlers(ui, FeedbackConfig{host, "owner"});
    ASSERT_TRUE(ui.load_window(kWindow));
  }
  // Focusing first runs the box's got_focus handler, as a mouse click would, before the typed text
  // arrives.
  void type(const char* box, const std::string& text) {
    ui.focus(kWindow, box);
    ui.user_typed(kWindow, box, text);
  }
  // Processing events after the click lets the request and its message box finish before the test
  // looks at them.
  void press() {
    ui.click(kWindow, kSubmit);
    ui.process_events();
  }
  // Gives an empty MessageBox when none was shown, so a missing message fails the comparison
  // instead of reading past an empty vector.
  ui::HeadlessBackend::MessageBox last_message() const {
    return backend.message_boxes.empty() ? ui::HeadlessBackend::MessageBox{} : backend.message_boxes.back();
  }
};

}  // namespace

TEST_F(FeedbackWindowTest, TemplateHasEveryControlInItsPlace) {
  const WindowTemplate& t = *ui.find_template(kWindow);
  EXPECT_EQ(t.width, 367);
  EXPECT_EQ(t.height, 560);
  EXPECT_EQ(t.background, 0x000000u);
  EXPECT_EQ(t.skin_title, "青梧棋鉴反馈界面");
  EXPECT_TRUE(t.skin_close);
  EXPECT_FALSE(t.min_box);
  EXPECT_TRUE(t.movable);
  EXPECT_FALSE(t.esc_closes);
  EXPECT_TRUE(t.taskbar);
  EXPECT_FALSE(t.topmost);
  EXPECT_EQ(t.start, StartPosition::Centred);
  struct Row {
    const char* name;
    ControlKind kind;
    const char* parent;
    int x, y, w, h;
    const char* text;
  } rows[] = {
      {"编辑框EX1", ControlKind::Edit, "分组框EX4", 8, 8, 320, 144, "请在这里输入您所遇到的问题"},
      {"分组框EX4", ControlKind::Group, "", 16, 312, 339, 160, ""},
      {"编辑框EX3", ControlKind::Edit, "分组框EX2", 8, 8, 320, 32, "请在这里输入您的联系方式"},
      {"分组框EX2", ControlKind::Group, "分组框EX3", 5, 184, 339, 48, ""},
      {"标签EX3", ControlKind::Label, "分组框EX3", 16, 240, 311, 24, "描述您在使用过程中所遇到的问题"},
      {"标签EX2", ControlKind::Label, "分组框EX3", 16, 152, 311, 24, "请输入您的联系方式,方便反馈联系"},
      {"分组框EX3", ControlKind::Group, "", 8, 40, 352, 512, ""},
      {"标签EX6", ControlKind::Label, "分组框EX3", 17, 8, 311, 56, nullptr},
      {"编辑框EX5", ControlKind::Edit, "分组框EX1", 16, 34, 310, 26, nullptr},
      {"标签EX1", ControlKind::Label, "分组框EX1", 16, 11, 68, 20, "下载地址"},
      {"分组框EX1", ControlKind::Group, "分组框EX3", 5, 75, 339, 69, ""},
      {"按钮1", ControlKind::Button, "分组框EX3", 81, 453, 177, 43, "反 馈"},
      {"图片框EX5", ControlKind::Picture, "分组框EX3", 45, 448, 249, 52, ""},
      {"图片框EX1", ControlKind::Picture, "", 20, 18, 20, 20, ""},
      {"窗口EX1", ControlKind::Inert, "", 8, 8, 60, 60, ""},
  };
  // An equal count together with every row being found means the template holds no control beyond
  // these.
  EXPECT_EQ(t.controls.size(), std::size(rows));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const ControlTemplate* c = t.control(r.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, r.kind);
    EXPECT_EQ(c->parent, r.parent);
    // The four numbers are compared as vectors so that a mismatch prints the whole rectangle at
    // once.
    EXPECT_EQ((std::vector<int>{c->x, c->y, c->width, c->height}), (std::vector<int>{r.x, r.y, r.w, r.h}));
    if (r.text) {
      EXPECT_EQ(c->text, r.text);
    }
    EXPECT_EQ(c->font.family, "微软雅黑");
  }
  EXPECT_EQ(t.control(kContent)->events.at("got_focus"), "clear_on_focus");
  EXPECT_EQ(t.control(kContact)->events.at("got_focus"), "clear_on_focus");
  EXPECT_EQ(t.control(kSubmit)->events.at("click"), "submit_feedback");
  EXPECT_FALSE(t.control("图片框EX5")->picture.empty());
  EXPECT_FALSE(t.control("编辑框EX5")->text.empty());
  EXPECT_EQ(t.events.at("created"), "feedback_created");
}

TEST_F(FeedbackWindowTest, PlacesItselfTopMost) {
  // Port 1 is never contacted here; only the placement made on load is checked.
  open("127.0.0.1:1");
  const std::vector<ui::NativeCall> expected = {
      {"MoveWindow", kWindow, 1423, 0, 367, 560},
      {"SetWindowPos", kWindow, 0, 0, 0, 0, ui::InsertAfter::TopMost, ui::SWP_NOMOVE | ui::SWP_NOSIZE}};
  // The whole log is compared, so any extra native call fails the test; the second call passes
  // NOMOVE|NOSIZE, so it changes only the z-order.
  EXPECT_EQ(ui.native_calls(), expected);
  const ui::WindowState* w = ui.window(kWindow);
  EXPECT_EQ(w->x, 1423);
  EXPECT_EQ(w->y, 0);
  EXPECT_TRUE(w->topmost);
  EXPECT_TRUE(w->visible);
}

TEST_F(FeedbackWindowTest, MissingInputIsAskedForAndNothingIsSent) {
  HttpTestServer server(answer(200, "OK"));
  struct Case {
    const char* contact;  // nullptr: the box is only clicked into
    const char* content;
    const char* message;
  } cases[] = {
      {nullptr, nullptr, "请输入反馈内容和联系方式哦"},
      {"qq 12345", nullptr, "您还没输入反馈内容哦！"},
      {nullptr, "打不开", "您还没输入联系方式哦！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case after the first closes the previous window and lets the close finish, so the boxes
    // start again from their prompts.
    if (ui.is_window_loaded(kWindow)) {
      ui.close_box(kWindow);
      ui.process_events();
    }
    open(server);
    // The contact box is focused even when nothing is typed into it, so its prompt is cleared and
    // the box is left empty.
    ui.focus(kWindow, kContact);
    if (c.contact) ui.user_typed(kWindow, kContact, c.contact);
    ui.focus(kWindow, kContent);
    if (c.content) ui.user_typed(kWindow, kContent, c.content);
    press();
    EXPECT_EQ(last_message().text, c.message);
    EXPECT_EQ(last_message().title, "反馈提示");
  }
  // One message per case and no request at all: a missing input stops the submission before
  // anything is sent.
  EXPECT_EQ(backend.message_boxes.size(), 3u);
  EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(FeedbackWindowTest, UntouchedBoxesSendTheirPrompts) {
  HttpTestServer server(answer(200, "OK"));
  open(server);
  // Neither box is focused, so no handler clears the prompts and they are sent as the texts.
  press();
  ASSERT_EQ(server.request_count(), 1u);
  const std::string raw = server.requests()[0];
  EXPECT_TRUE(raw.starts_with("GET " + std::string(kPath) + "?")) << raw;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"cz", "lytj"}, {"pdgk", "1"}, {"pdgly", "0"}, {"pdzd", "0"}, {"tou", "1"}, {"yzm", "undefined"},
      {"_dlmc", "owner"},
      // 请在这里输入您的联系方式 and 请在这里输入您所遇到的问题, UTF-8
      {"sm", "%E8%AF%B7%E5%9C%A8%E8%BF%99%E9%87%8C%E8%BE%93%E5%85%A5%E6%82%A8%E7%9A%84%E8%81%94%E7%B3%BB%E6%96%B9%E5%BC%8F"},
      {"nr", "%E8%AF%B7%E5%9C%A8%E8%BF%99%E9%87%8C%E8%BE%93%E5%85%A5%E6%82%A8%E6%89%80%E9%81%87%E5%88%B0%E7%9A%84%E9%97%AE%E9%A2%98"},
  };
  // The whole parameter list is compared in order: seven fixed parameters, then sm (contact) and
  // nr (content).
  EXPECT_EQ(query_of(target_of(raw)), expected);
  EXPECT_EQ(last_message().text, "反馈成功！");
  EXPECT_EQ(last_message().title, "信息：");
}

TEST_F(FeedbackWindowTest, TextsAreTrimmedAndEncoded) {
  HttpTestServer server(answer(200, "OK"));
  struct Case {
    std::string contact, content, sm, nr;
  } cases[] = {
      {"\u3000 a&b=c #d \u3000", "x&y=1", "a%26b%3Dc%20%23d", "x%26y%3D1"},
      {"  abc  ", "中文 😀", "abc", "%E4%B8%AD%E6%96%87%20%F0%9F%98%80"},
      {"   ", "\t?+%", "", "%09%3F%2B%25"},  // spaces only pass the empty test and go as nothing
  };
  // One window serves all the cases; each press sends one request, and the last request is the one
  // that is checked.
  open(server);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contact + " / " + c.content);
    type(kContact, c.contact);
    type(kContent, c.content);
    press();
    const auto query = query_of(target_of(server.last_request()));
    ASSERT_EQ(query.size(), 9u);  // nothing the user typed adds a parameter
    // Indexes 7 and 8 are sm and nr, after the seven fixed parameters shown in
    // UntouchedBoxesSendTheirPrompts.
    EXPECT_EQ(query[7], (std::pair<std::string, std::string>{"sm", c.sm}));
    EXPECT_EQ(query[8], (std::pair<std::string, std::string>{"nr", c.nr}));
    EXPECT_EQ(last_message().text, "反馈成功！");
  }
  EXPECT_EQ(server.request_count(), std::size(cases));
}

TEST_F(FeedbackWindowTest, TypedTextSurvivesRefocus) {
  open("127.0.0.1:1");
  type(kContact, "qq 12345");
  ui.focus(kWindow, kContent);
  // The first focus on the content box clears its prompt, leaving it empty.
  EXPECT_EQ(ui.read_text(kWindow, kContent), "");
  ui.click(kWindow, kContact);  // a click into the box focuses it
  // Focusing a box that holds typed text leaves that text in place.
  EXPECT_EQ(ui.read_text(kWindow, kContact), "qq 12345");
  ui.focus(kWindow, kContent);
  EXPECT_EQ(ui.read_text(kWindow, kContent), "");

  // A window opened anew starts from the prompts.
  ui.close_box(kWindow);
  // The close is processed before the reload, so load_window builds a fresh window rather than
  // finding the old one.
  ui.process_events();
  ASSERT_TRUE(ui.load_window(kWindow));
  EXPECT_EQ(ui.read_text(kWindow, kContact), "请在这里输入您的联系方式");
}

TEST_F(FeedbackWindowTest, FailureIsReported) {
  struct Case {
    int status;  // 0: nothing listens
    const char* reason;
    const char* message;
    const char* title;
    bool cut_short = false;  // the answer's body stops early and the connection closes
  } cases[] = {
      {0, "", "反馈失败，请检查网络后重试！\r\n711 发送请求失败!", "反馈提示"},
      {500, "Internal Server Error", "反馈失败，请检查网络后重试！\r\n500 Internal Server Error", "反馈提示"},
      {404, "Not Found", "反馈失败，请检查网络后重试！\r\n404 Not Found", "反馈提示"},
      {302, "Found", "反馈成功！", "信息："},  // a redirect without a target still reached the guestbook
      {204, "No Content", "反馈成功！", "信息："},
      {200, "OK", "反馈成功！", "信息：", true},  // the guestbook took it; a short body changes nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    std::unique_ptr<HttpTestServer> server;
    // The cut-short case needs a reply of its own; a status of 0 builds no server at all.
    if (c.cut_short)
      server = std::make_unique<HttpTestServer>(
          [](const std::string&) { return Reply{test_http::cut_short("<html>ok</html>", 6), true}; });
    else if (c.status)
      server = std::make_unique<HttpTestServer>(answer(c.status, c.reason));
    // With no server, closed_port gives a port where the connection fails, which shows up as the
    // 711 send-failure text in the message.
    const int port = server ? server->port() : HttpTestServer::closed_port();
    if (ui.is_window_loaded(kWindow)) {
      ui.close_box(kWindow);
      ui.process_events();
    }
    open("127.0.0.1:" + std::to_string(port));
    type(kContact, "qq");
    type(kContent, "bug");
    press();
    // Failure messages carry the transport's status text after a CRLF, e.g. "500 Internal Server
    // Error".
    EXPECT_EQ(last_message().text, c.message);
    EXPECT_EQ(last_message().title, c.title);
    // The typed texts stay for another try.
    EXPECT_EQ(ui.read_text(kWindow, kContent), "bug");
  }
}

TEST(FeedbackUrl, BuiltFromTheConfiguration) {
  // The account and both texts are percent-encoded: "me&you" becomes me%26you and "a b" becomes
  // a%20b, after the seven fixed parameters.
  EXPECT_EQ(feedback::feedback_url({"gb.test:8080", "me&you"}, "a b", "c"),
            "http://gb.test:8080/f_ht/ajcx/lyd.aspx?cz=lytj&pdgk=1&pdgly=0&pdzd=0&tou=1&yzm=undefined"
            "&_dlmc=me%26you&sm=a%20b&nr=c");
  const FeedbackConfig built_in = feedback::built_in_config();
  // The built-in host and account are those the build defines through these macros.
  EXPECT_EQ(built_in.host, QINGWU_GUESTBOOK_HOST);
  EXPECT_EQ(built_in.account, QINGWU_GUESTBOOK_ACCOUNT);
}

// The whole program: the MainBar's "在线反馈" opens the window once and later only activates it.
class FeedbackFromMainBar : public AppFixture {};

TEST_F(FeedbackFromMainBar, OpensOnceThenActivates) {
  HttpTestServer server(answer(200, "OK"));
  // The handlers are registered before start(), so the window the MainBar opens sends to the local
  // server.
  feedback::register_handlers(ui, FeedbackConfig{"127.0.0.1:" + std::to_string(server.port()), "owner"});
  start();
  std::string button;
  // The button is found by its caption, so the test does not depend on the control's name in the
  // MainBar template.
  for (const auto& c : ui.find_template("MainBar")->controls)
    if (c.text == "在线反馈") button = c.name;
  ASSERT_FALSE(button.empty());

  click("MainBar", button);
  const ui::WindowState* w = ui.window(kWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->x, 1423);
  EXPECT_EQ(w->y, 0);
  EXPECT_TRUE(w->topmost);
  // No owner and not modal: the window stands on its own beside the MainBar.
  EXPECT_TRUE(w->owner.empty());
  EXPECT_FALSE(w->modal);

  ui.focus(kWindow, kContact);
  ui.user_typed(kWindow, kContact, "qq 1");
  // The count taken before the second click shows that the click reused the window; the typed text
  // surviving and the window coming to the foreground show that it was only activated.
  const int built = backend.windows_built;
  click("MainBar", button);
  EXPECT_EQ(backend.windows_built, built);
  EXPECT_EQ(ui.read_text(kWindow, kContact), "qq 1");
  EXPECT_EQ(ui.get_foreground_window(), ui.get_window_handle(kWindow));

  // The fixture's click is enough here; one request reaching the server and the success message
  // confirm the submission.
  click(kWindow, kSubmit);
  EXPECT_EQ(server.request_count(), 1u);
  EXPECT_EQ(backend.message_boxes.back().text, "反馈成功！");
}
