#pragma once
// An environment variable set or removed for the life of the object, and
// given back its old value (or its absence) afterwards.

#include <stdlib.h>

#include <optional>
#include <string>

namespace korvelin::testing {

class EnvironmentVariable {
 public:
  // `value` null: the variable is removed.
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) saved_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentVariable() {
    if (saved_) {
      ::setenv(name_.c_str(), saved_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace korvelin::testing
