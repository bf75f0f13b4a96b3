#pragma once

#include <QStringList>

namespace corvane::test {

// The names this process asks a name server for (through the C library's
// getaddrinfo, as Qt's QHostInfo does, on any thread) while the object
// lives: the test program's own getaddrinfo stands before the library's,
// notes the name and asks the library.
class NameLookups {
public:
    NameLookups();
    ~NameLookups();
    NameLookups(const NameLookups &) = delete;
    NameLookups &operator=(const NameLookups &) = delete;

    // In the order they were asked.
    QStringList asked() const;
};

}
