#pragma once
// The one base of every exception the suite raises. Each class keeps the name
// the programs give it; the message is what the user is shown.
#include <stdexcept>
#include <string>

namespace suite {

class ESuiteError : public std::runtime_error {
public:
    explicit ESuiteError(const std::string& message) : std::runtime_error(message) {}
};

#define SUITE_DECLARE_ERROR(Name)                                              \
    class Name : public ::suite::ESuiteError {                                 \
    public:                                                                    \
        explicit Name(const std::string& message) : ESuiteError(message) {}    \
    }

// Stream failures: a read that comes short, a write that does not complete,
// a file that cannot be opened or created.
SUITE_DECLARE_ERROR(EReadError);
SUITE_DECLARE_ERROR(EWriteError);
SUITE_DECLARE_ERROR(EFOpenError);
SUITE_DECLARE_ERROR(EFCreateError);
// A number that does not fit the field it is stored in.
SUITE_DECLARE_ERROR(ERangeError);
SUITE_DECLARE_ERROR(EOutOfRange);
SUITE_DECLARE_ERROR(EFileInvalid);

}  // namespace suite
