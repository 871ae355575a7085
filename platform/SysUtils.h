// Exceptions of the class layer: every error the layer reports is one of these.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
    std::string Message() const { return what(); }
};

// A stored form description that does not read.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// A colour the layer cannot show, given to a setter.
class EInvalidColor : public Exception {
public:
    using Exception::Exception;
};

// A checked conversion of an object to a class it is not.
class EInvalidCast : public Exception {
public:
    EInvalidCast() : Exception("Invalid class typecast") {}
};

// A resource the executable does not hold.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// The machine cannot give the program what it needs to run at all (a display, a font).
// The application reports it and ends with a non-zero exit code instead of carrying on.
class EPlatformError : public Exception {
public:
    using Exception::Exception;
};
