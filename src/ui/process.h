#pragma once
// What the program's start and end ask of the operating system, in one place. Each platform gives
// its own file (process_linux.cpp, process_win32.cpp), chosen by the build; the program's start
// and the layer's end call only these.
namespace ui::process {

// The program's start: it works from the folder that holds it, wherever it was started from, and
// its heap is tuned for a long-lived overlay whose windows come and go.
void start();

// Ends the process at once with `code`: buffered output is written out, but no exit routines,
// static destructors or atexit handlers run (the windows go with the process).
[[noreturn]] void end_now(int code);

}  // namespace ui::process
