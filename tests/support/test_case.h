// The shape of a table test: one row per case, named, with what goes in and
// what should come out; a name generator that names a parameterised test
// after its case; and the check of a whole table of cases.
//
//   const TestCase<const char*, int> kCases[] = {{"", 0}, {"x", 1}};
//   ExpectEach(kCases, [](const char* in) { return Length(in); });
//
//   INSTANTIATE_TEST_SUITE_P(All, SomeTest, testing::ValuesIn(kParams), CaseName());
//
// CaseName takes any parameter with a `name` member, not only a TestCase.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace tests {

template <typename In, typename Out>
struct TestCase {
  In in;
  Out out;
  // Letters, digits and '_': it names the test when the table is a list of
  // parameters. Without one a failure shows the input.
  const char* name = nullptr;
};

// The name of a case: its `name`; for a tuple of cases (testing::Combine)
// their names joined by '_'.
template <typename Case>
std::string NameOf(const Case& c) {
  return c.name;
}
template <typename... Cases>
std::string NameOf(const std::tuple<Cases...>& cases) {
  return std::apply(
      [](const auto&... c) {
        std::string joined;
        ((joined += (joined.empty() ? "" : "_") + NameOf(c)), ...);
        return joined;
      },
      cases);
}

// For INSTANTIATE_TEST_SUITE_P: each test named after its case.
struct CaseName {
  template <typename Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return NameOf(info.param);
  }
};

// Each case's `fn(in)` against its `out`; a failure names its case.
template <typename Cases, typename Fn>
void ExpectEach(const Cases& cases, Fn&& fn) {
  for (const auto& c : cases) {
    EXPECT_EQ(fn(c.in), c.out) << "case " << (c.name ? c.name : testing::PrintToString(c.in));
  }
}

}  // namespace tests
