#pragma once

#include "platform/HookRecord.h"

#include <algorithm>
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
//
// `unbuilt` names ("Record.Hook") the hooks whose windows are not built yet:
// such a hook must still be empty once its filler is installed, so that the
// list says truly what the program lacks; the one that gets filled must come
// off the list.
class WiringCheck {
public:
    explicit WiringCheck(HookFiller installed, std::vector<std::string> unbuilt = {})
        : m_installed(installed), m_unbuilt(std::move(unbuilt))
    {
    }

    template <class Record>
    void record(const char *recordName, const Record &record)
    {
        std::size_t listed = 0;
        record.visit([&](const char *name, const auto &hook, HookFiller filler) {
            ++listed;
            const std::string full = std::string(recordName) + "." + name;
            const bool unbuilt = std::find(m_unbuilt.begin(), m_unbuilt.end(), full) != m_unbuilt.end();
            if (unbuilt)
                m_unbuiltSeen.push_back(full);
            if (filler > m_installed)
                waiting.push_back(full);
            else if (unbuilt && hook)
                ADD_FAILURE() << full << " is filled now: take it off the list of hooks not built yet";
            else if (!unbuilt && !hook)
                ADD_FAILURE() << full << " is not filled";
        });
        EXPECT_EQ(listed * sizeof(std::function<void()>), sizeof(Record))
            << recordName << ": a member is missing from its visit()";
    }

    // The names of the unbuilt list that no checked record has.
    std::vector<std::string> unknownUnbuilt() const
    {
        std::vector<std::string> out;
        for (const std::string &name : m_unbuilt)
            if (std::find(m_unbuiltSeen.begin(), m_unbuiltSeen.end(), name) == m_unbuiltSeen.end())
                out.push_back(name);
        return out;
    }

    std::vector<std::string> waiting;

private:
    HookFiller m_installed;
    std::vector<std::string> m_unbuilt;
    std::vector<std::string> m_unbuiltSeen;
};

}
