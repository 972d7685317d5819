#pragma once
// A client library's functions, bound once per library name and kept for the life of the process
// (the library's own global state lives in it), with what went wrong when it could not be.
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace feedback {

// `open(library, error)` binds the functions into a new Api, or gives nothing and says why.
template <class Api, class Name, class Open>
const Api* loaded_once(const Name& library, std::string& error, Open open) {
  struct Loaded {
    std::unique_ptr<Api> api;
    std::string error;
  };
  static std::mutex mutex;
  static std::map<Name, Loaded> loaded;
  std::lock_guard lock(mutex);
  auto [it, fresh] = loaded.try_emplace(library);
  if (fresh) it->second.api = open(library, it->second.error);
  error = it->second.error;
  return it->second.api.get();
}

}  // namespace feedback
