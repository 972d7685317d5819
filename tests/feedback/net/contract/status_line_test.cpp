// What a reply's first line must be for the reply to be a response: "HTTP/1.x", a space, three
// digits, then a space and the reason or nothing. Anything else is a response that never came,
// and the status text never comes from a line that is none.
#include "feedback/net/contract/contract.h"

namespace contract {
namespace {

using feedback::http_status::receive;

// `first_line` and a short whole response behind it, on a connection kept open.
Serve first_line(const std::string& line) { return always(line + "\r\nContent-Length: 2\r\n\r\nok"); }

const Row kRows[] = {
    {.name = "Http10", .here = first_line("HTTP/1.0 200 OK"), .body = "ok"},
    {.name = "ReasonWithSpaces", .here = first_line("HTTP/1.1 404 Not Found Here"), .status = "404 Not Found Here",
     .body = "ok"},
    // WinHTTP (as Wine has it) fails a status line without a space after its code (12152) and
    // hands out nothing of it.
    {.name = "NoReason", .here = first_line("HTTP/1.1 200"), .status = test_platform::kWindows ? receive() : "200",
     .body = test_platform::kWindows ? "" : "ok"},
    {.name = "EmptyReason", .here = first_line("HTTP/1.1 200 "), .status = "200 ", .body = "ok"},
    // Taken for a status line by a fixed column, this one once gave the status text "K".
    {.name = "GarbageWithSpaces", .here = first_line("FOO 200 OK"), .status = receive()},
    {.name = "GarbageWithoutSpaces", .here = first_line("garbage"), .status = receive()},
    {.name = "NoStatusLineAtAll", .here = always("hello world", true), .status = receive()},
    {.name = "TwoDigitStatus", .here = first_line("HTTP/1.1 20 OK"), .status = receive()},
    {.name = "FourDigitStatus", .here = first_line("HTTP/1.1 2000 OK"), .status = receive()},
    {.name = "StatusNotDigits", .here = first_line("HTTP/1.1 2x0 OK"), .status = receive()},
    {.name = "Http2", .here = first_line("HTTP/2 200 OK"), .status = receive()},
    {.name = "Http2WithoutReason", .here = first_line("HTTP/2 200"), .status = receive()},
    {.name = "Http11WithTwoDigitMinor", .here = first_line("HTTP/1.10 200 OK"), .status = receive()},
    {.name = "LowerCaseName", .here = first_line("http/1.1 200 OK"), .status = receive()},
    {.name = "TwoSpacesBeforeTheStatus", .here = first_line("HTTP/1.1  200 OK"), .status = receive()},
    {.name = "TabBeforeTheReason", .here = first_line("HTTP/1.1 200\tOK"), .status = receive()},
    // An interim response's line is held to the same rule.
    {.name = "InterimThenGarbage",
     .here = always("HTTP/1.1 103 Early Hints\r\n\r\nFOO 200 OK\r\nContent-Length: 2\r\n\r\nok"),
     .status = receive()},
};

INSTANTIATE_CONTRACT(StatusLines, kRows);

}  // namespace
}  // namespace contract
