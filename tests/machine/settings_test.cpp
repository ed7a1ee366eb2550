/*
 * Checks how environment variables become machine settings, and how those settings are then fitted
 * to the terminal and the adapter. A map stands in for the process environment, so no test reads
 * or changes the real one. The parameterised test feeds ReadSettings good values and compares the
 * outcome field by field, while a table of bad values must be refused with an error quoting the
 * variable. The last two tests skip the reading and fill Settings by hand, to try the adapter
 * fallback and the check of rows against the adapter separately.
 */
#include "platform/machine/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/machine/notice_text.h"
#include "tests/support/test_case.h"

namespace vpc {
namespace {

struct Env {
  std::map<std::string, std::string> vars;
  // The returned function keeps a pointer to this Env and hands out pointers into its map, so the
  // Env must outlive every use of both.
  Environment Lookup() const {
    return [this](const char* name) -> const char* {
      auto it = vars.find(name);
      // A variable not in the map gives null, as getenv does, which keeps unset apart from set but
      // empty.
      return it == vars.end() ? nullptr : it->second.c_str();
    };
  }
};

// What the variables (none, each, some) make of the settings.
struct ReadCase {
  const char* name;
  std::map<std::string, std::string> vars;
  Settings want;
};

// Sets the fields one by one, so an expected value does not lean on the defaults of Settings,
// which the first case is there to check.
Settings With(Adapter adapter, bool chosen, int rows, bool mouse, int esc_delay_ms, bool blink,
              int lpt1_timeout_s, const std::string& trace_path = "") {
  Settings s;
  s.adapter = adapter;
  s.adapter_chosen = chosen;
  s.rows = rows;
  s.mouse = mouse;
  s.esc_delay_ms = esc_delay_ms;
  s.blink = blink;
  s.lpt1_timeout_s = lpt1_timeout_s;
  s.trace_path = trace_path;  // empty: no trace unless asked for
  return s;
}

const ReadCase kReadCases[] = {
    {"DefaultsWhenNothingIsSet", {}, With(Adapter::kVga, false, 25, true, 20, true, 30)},
    {"ReadsEveryVariable",
     {{"VPC_ADAPTER", "ega"},
      {"VPC_ROWS", "43"},
      {"VPC_MOUSE", "off"},
      {"VPC_ESC_DELAY", "0"},
      {"VPC_BLINK", "off"},
      {"VPC_LPT1_TIMEOUT", "0"},
      {"VPC_TRACE", "in put.trace"}},
     With(Adapter::kEga, true, 43, false, 0, false, 0, "in put.trace")},
    // The LPT1 timeout in seconds, up to a day.
    {"Lpt1TimeoutOneSecond",
     {{"VPC_LPT1_TIMEOUT", "1"}},
     With(Adapter::kVga, false, 25, true, 20, true, 1)},
    {"Lpt1TimeoutThirtySeconds",
     {{"VPC_LPT1_TIMEOUT", "30"}},
     With(Adapter::kVga, false, 25, true, 20, true, 30)},
    {"Lpt1TimeoutADay",
     {{"VPC_LPT1_TIMEOUT", "86400"}},
     With(Adapter::kVga, false, 25, true, 20, true, 86400)},
};

class SettingsRead : public testing::TestWithParam<ReadCase> {};

TEST_P(SettingsRead, FromTheEnvironment) {
  const ReadCase& c = GetParam();
  Settings s;
  std::string error;
  // The temporary Env lives until the end of this full expression, so the lookup stays valid for
  // the whole call.
  ASSERT_TRUE(ReadSettings(Env{c.vars}.Lookup(), {}, s, error)) << error;
  // A field added to Settings needs its own line here and in With, or its value goes unchecked.
  EXPECT_EQ(s.adapter, c.want.adapter);
  EXPECT_EQ(s.adapter_chosen, c.want.adapter_chosen);
  EXPECT_EQ(s.rows, c.want.rows);
  EXPECT_EQ(s.mouse, c.want.mouse);
  EXPECT_EQ(s.esc_delay_ms, c.want.esc_delay_ms);
  EXPECT_EQ(s.blink, c.want.blink);
  EXPECT_EQ(s.lpt1_timeout_s, c.want.lpt1_timeout_s);
  EXPECT_EQ(s.trace_path, c.want.trace_path);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsRead, testing::ValuesIn(kReadCases), tests::CaseName());

TEST(Settings, RefusesValuesItDoesNotKnowAndNamesThem) {
  // Several values sit right beside accepted ones: 86401 is one second over the day that is read
  // above, and 42 is one row short of 43. Others have a good number with something around it, such
  // as "25x", " 5" and "+5".
  const std::pair<const char*, const char*> bad[] = {
      {"VPC_ADAPTER", "hercules"},  {"VPC_ROWS", "42"},
      {"VPC_ROWS", "25x"},          {"VPC_MOUSE", "yes"},
      {"VPC_ESC_DELAY", "51"},      {"VPC_ESC_DELAY", "-1"},
      {"VPC_BLINK", "1"},           {"VPC_LPT1_TIMEOUT", "-1"},
      {"VPC_LPT1_TIMEOUT", "30s"},  {"VPC_LPT1_TIMEOUT", "86401"},
      {"VPC_LPT1_TIMEOUT", "soon"}, {"VPC_LPT1_TIMEOUT", " 5"},
      {"VPC_LPT1_TIMEOUT", "+5"},   {"VPC_ESC_DELAY", "\t10"}};
  for (const auto& [name, value] : bad) {
    Env env{{{name, value}}};
    Settings s;
    std::string error;
    EXPECT_FALSE(ReadSettings(env.Lookup(), {}, s, error)) << name << "=" << value;
    // Named as every outside text is shown (the tab as \t).
    EXPECT_NE(error.find(std::string(name) + "=" + NoticeText(value, false)), std::string::npos)
        << error;
  }
}

TEST(Settings, MonochromeWhenTheTerminalShowsNoColourUnlessAnAdapterWasChosen) {
  const struct {
    bool cga_chosen;
    int colours;
    bool no_color;
    Adapter shown;
  } cases[] = {
      {false, 0, false, Adapter::kMono},   // no colours
      {false, 256, true, Adapter::kMono},  // NO_COLOR
      {false, 8, false, Adapter::kVga},
      {true, 0, false, Adapter::kCga},  // the user's choice stands
  };
  for (const auto& c : cases) {
    Settings s;
    // Otherwise the adapter keeps its default, which the 8-colour case expects to come through as
    // VGA.
    if (c.cga_chosen) {
      s.adapter = Adapter::kCga;
      s.adapter_chosen = true;
    }
    FitAdapterToTerminal(s, c.colours, c.no_color);
    EXPECT_EQ(s.adapter, c.shown) << c.colours << " colours, NO_COLOR " << c.no_color;
  }
}

TEST(Settings, RowsTheAdapterCannotShowAreRefused) {
  struct Case {
    Adapter adapter;
    bool chosen;  // VPC_ADAPTER given, else picked for a terminal without colour
    int rows;
    const char* error;  // empty: shown
  } cases[] = {
      {Adapter::kVga, true, 50, ""},
      {Adapter::kVga, false, 43, ""},
      {Adapter::kEga, true, 43, ""},
      {Adapter::kCga, true, 25, ""},
      {Adapter::kMono, false, 25, ""},
      {Adapter::kEga, true, 50,
       "VPC_ROWS=50 cannot be shown on an EGA adapter (VPC_ADAPTER=ega); use 25 or 43"},
      {Adapter::kCga, true, 43,
       "VPC_ROWS=43 cannot be shown on a CGA adapter (VPC_ADAPTER=cga); use 25"},
      {Adapter::kMono, true, 50,
       "VPC_ROWS=50 cannot be shown on a monochrome adapter (VPC_ADAPTER=mono); use 25"},
      {Adapter::kMono, false, 43,
       "VPC_ROWS=43 cannot be shown on a monochrome adapter, chosen as the terminal shows no "
       "colour or NO_COLOR is set; use 25, or VPC_ADAPTER=vga"},
  };
  for (const Case& c : cases) {
    Settings s;
    s.adapter = c.adapter;
    // This changes the wording expected for the same adapter: a chosen monochrome one is named
    // with its VPC_ADAPTER setting, a picked one with the reason it was picked.
    s.adapter_chosen = c.chosen;
    s.rows = c.rows;
    std::string error;
    // An empty expected text also means the check must succeed, so one column gives both the
    // result and the message; on success the error has to stay empty.
    EXPECT_EQ(CheckRowsFitAdapter(s, error), *c.error == '\0') << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace vpc
