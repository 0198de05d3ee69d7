// Sets an environment variable for as long as the object lives and then puts back what was
// there, set or unset. Several of them undo in reverse order of making, as destructors run, so
// one variable set twice ends as it was before the first.
#pragma once

#include <cstdlib>
#include <string>

class ScopedEnv {
 public:
  // A null value unsets the variable.
  ScopedEnv(const char* name, const char* value) : key(name) {
    if (const char* old = std::getenv(name)) previous = old, had = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv() {
    if (had)
      setenv(key.c_str(), previous.c_str(), 1);
    else
      unsetenv(key.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string key, previous;
  bool had = false;
};
