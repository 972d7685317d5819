// The FeedbackWindow on the Win32 backend (under Wine in the suite): what the guestbook gets from
// the EDIT boxes the user filled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/assets.h"
#include "common/window_template.h"
#include "feedback/feedback_window.h"
#include "support/end_hook.h"
// The system's headers after the layer's: the sockets before <windows.h>, which the backend's
// header brings whole.
#include <winsock2.h>

#include "support/http_test_server.h"
#include "ui/win32/backend.h"

using namespace common;

namespace {

constexpr const char* kWindow = "FeedbackWindow";

// The message box that shows the guestbook's answer: its text, and OK clicked from its own loop.
std::wstring told;

BOOL CALLBACK close_if_box(HWND h, LPARAM) {
  wchar_t cls[16] = {};
  GetClassNameW(h, cls, 16);
  if (std::wstring(cls) != L"#32770" || !IsWindowVisible(h)) return TRUE;
  wchar_t text[256] = {};
  GetDlgItemTextW(h, 0xFFFF, text, 256);  // the static control that holds a message box's text
  told = text;
  PostMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return FALSE;
}

void CALLBACK look_for_box(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), close_if_box, 0); }

// Boxes filled to their bound and an emoji pasted on: what the guestbook gets holds each emoji
// whole or not at all, never the "?" of half of one.
TEST(FeedbackWindowWin32, AnEmojiAtTheBoundIsSentWholeOrNotAtAll) {
  test_http::HttpTestServer server(
      [](const std::string&) { return test_http::Reply{test_http::response(200, "OK", "<html>ok</html>")}; });
  ui::win32::Win32Backend backend{GetModuleHandleW(nullptr)};
  ui::Ui ui{backend};
  test_support::throw_on_exit(ui);
  ui.register_template(parse_window_template(assets::text("templates/FeedbackWindow.json"), "FeedbackWindow.json"));
  feedback::register_handlers(ui, feedback::FeedbackConfig{"127.0.0.1:" + std::to_string(server.port()), "owner"});
  ASSERT_TRUE(ui.load_window(kWindow));
  std::vector<HWND> edits;  // in template order: the content, the contact, the last
  for (HWND e = FindWindowExW(backend.hwnd(kWindow), nullptr, L"EDIT", nullptr); e;
       e = FindWindowExW(backend.hwnd(kWindow), e, L"EDIT", nullptr))
    edits.push_back(e);
  ASSERT_EQ(edits.size(), 3u);
  const HWND content = edits[0], contact = edits[1];
  ASSERT_TRUE(GetWindowLongW(content, GWL_STYLE) & ES_MULTILINE);

  const std::wstring emoji = L"\U0001F600";
  SetWindowTextW(content, std::wstring(499, L'a').c_str());  // one unit of room: no emoji fits
  SendMessageW(content, EM_SETSEL, 499, 499);
  SendMessageW(content, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(emoji.c_str()));
  SetWindowTextW(contact, std::wstring(497, L'b').c_str());  // three units: one of two emoji fits
  SendMessageW(contact, EM_SETSEL, 497, 497);
  SendMessageW(contact, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>((emoji + emoji).c_str()));

  told.clear();
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, look_for_box);
  ui.click(kWindow, "按钮1");
  ui.process_events();
  KillTimer(nullptr, timer);
  EXPECT_TRUE(told == L"反馈成功！");

  const std::string raw = server.last_request();
  EXPECT_EQ(raw.find("%3F"), std::string::npos) << "half an emoji sent as \"?\"";
  const std::string query = "&sm=" + std::string(497, 'b') + "%F0%9F%98%80&nr=" + std::string(499, 'a') + " ";
  EXPECT_NE(raw.find(query), std::string::npos) << raw.substr(0, raw.find("\r\n"));
}

}  // namespace
