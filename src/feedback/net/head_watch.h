#pragma once
// What the bytes a client has not yet taken in tell about the response head it is reading: a
// watcher that can see them, but not what the client already took, can still prove a head too
// long without ever holding it.
#include <cstddef>
#include <string_view>

namespace feedback::net {

// Whether `waiting`, the bytes that follow what a client took in so far of a response head, prove
// the head past `limit` bytes: they hold more than `limit` bytes before the earliest place the
// head could end, and each whole line among them is a header line. The client may have stopped
// anywhere, even between the two line ends of the blank line, so every place a blank line could
// be counts as an end. It may also have read ahead past the head's end already, so that the bytes
// waiting are the body: a body (a page, a picture, compressed bytes, one long line) is not made of
// header lines, and is never taken for a head.
bool head_past_limit(std::string_view waiting, std::size_t limit);

}  // namespace feedback::net
