#pragma once

#include "platform/HookRecord.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace corvane::test {

// Checks hook records after the libraries up to and including `installed`
// have been installed as the program installs them: every member of a
// record is listed by its visit() (a record holds only std::function
// members, all of one size), and every hook whose filler is installed is
// filled. The hooks whose filler is not installed are kept in `waiting`.
class WiringCheck {
public:
    explicit WiringCheck(HookFiller installed) : m_installed(installed) {}

    template <class Record>
    void record(const char *recordName, const Record &record)
    {
        std::size_t listed = 0;
        record.visit([&](const char *name, const auto &hook, HookFiller filler) {
            ++listed;
            const std::string full = std::string(recordName) + "." + name;
            if (filler > m_installed)
                waiting.push_back(full);
            else if (!hook)
                ADD_FAILURE() << full << " is not filled";
        });
        EXPECT_EQ(listed * sizeof(std::function<void()>), sizeof(Record))
            << recordName << ": a member is missing from its visit()";
    }

    std::vector<std::string> waiting;

private:
    HookFiller m_installed;
};

}
