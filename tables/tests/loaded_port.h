// A state with a port of the tables' test data loaded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform.h"
#include "portfile.h"
#include "tide_state.h"

namespace varnokel::test {

inline TideState Loaded(const char* file) {
    TideState st;
    InitTideState(st);
    const std::filesystem::path path = JoinPath(PathFromUtf8(VARNOKEL_TABLES_TEST_DATA), file);
    st.DataDir = Utf8FromPath(path.parent_path());
    st.PortFile = Utf8FromPath(path.filename());
    EXPECT_EQ(LoadPortFileAt(st, path).status, PortLoadStatus::Loaded) << Utf8FromPath(path);
    return st;
}

}  // namespace varnokel::test
