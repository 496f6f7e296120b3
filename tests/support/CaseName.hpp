#pragma once

#include <gtest/gtest.h>

#include <string>

namespace TestSupport {

// Names each case of a parameterised suite after its `name` member:
//   INSTANTIATE_TEST_SUITE_P(Table, Suite, testing::ValuesIn(cases), TestSupport::CaseName{});
struct CaseName {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& param) const {
        return std::string(param.param.name);
    }
};

}  // namespace TestSupport
