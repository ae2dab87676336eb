// The runtime's error classes. Thrown by value, caught by reference; what()
// gives the message. Messages are the exact texts of the callers; the
// runtime's own texts are in RuntimeErrors.h.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace host {

class Error : public std::exception {
 public:
  explicit Error(std::string message = {}, int id = 0);

  const std::string& message() const noexcept { return message_; }
  int errorID() const noexcept { return id_; }
  // The class name without package: "Error", "ArgumentError", ...
  virtual std::string_view name() const noexcept;
  // "Name: message" (just "Name" for an empty message).
  std::string toString() const;
  // The host records no call stacks: the text form followed by nothing.
  std::string getStackTrace() const;
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
  int id_;
};

class ArgumentError : public Error {
 public:
  using Error::Error;
  std::string_view name() const noexcept override;
};

class RangeError : public Error {
 public:
  using Error::Error;
  std::string_view name() const noexcept override;
};

class TypeError : public Error {
 public:
  using Error::Error;
  std::string_view name() const noexcept override;
};

class ReferenceError : public Error {
 public:
  using Error::Error;
  std::string_view name() const noexcept override;
};

}  // namespace host
