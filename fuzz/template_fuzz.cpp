// Window templates from any JSON text: a clear error or a template, nothing else.
#include <stdexcept>

#include "common/window_template.h"
#include "fuzz_input.h"

using common::parse_window_template;
using common::WindowTemplate;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  try {
    const WindowTemplate t = parse_window_template(json, "fuzz.json");
    for (const auto& c : t.controls) FUZZ_CHECK(t.control(c.name) != nullptr);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
