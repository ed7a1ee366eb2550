/*
 * Checks how environment variables become settings and how those settings are then matched to the
 * terminal. Variables come from a map through a lookup function, so the process's own environment
 * plays no part. ReadSettings parses them and records whether an adapter was asked for.
 * FitAdapterToTerminal uses that flag to decide if it may switch to monochrome, and
 * CheckRowsFitAdapter uses it to word its refusal.
 */
#include "platform/machine/settings.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/machine/notice_text.h"

namespace vpc {
namespace {

struct Env {
  std::map<std::string, std::string> vars;
  // The returned function keeps a pointer to this Env and hands out pointers into its strings, so
  // the Env must outlive every use. A temporary works for Env{}.Lookup() inside a call because it
  // lives until the full expression ends.
  Environment Lookup() const {
    return [this](const char* name) -> const char* {
      auto it = vars.find(name);
      return it == vars.end() ? nullptr : it->second.c_str();
    };
  }
};

TEST(Settings, DefaultsWhenNothingIsSet) {
  Settings s;
  std::string error;
  ASSERT_TRUE(ReadSettings(Env{}.Lookup(), false, s, error));
  EXPECT_EQ(s.adapter, Adapter::kVga);
  EXPECT_FALSE(s.adapter_chosen);
  EXPECT_EQ(s.rows, 25);
  EXPECT_TRUE(s.mouse);
  EXPECT_EQ(s.esc_delay_ms, 20);
  EXPECT_TRUE(s.blink);
  EXPECT_EQ(s.lpt1_timeout_s, 30);
  EXPECT_EQ(s.trace_path, "") << "no trace unless asked for";
}

TEST(Settings, ReadsEveryVariable) {
  Env env{{{"VPC_ADAPTER", "ega"},
           {"VPC_ROWS", "43"},
           {"VPC_MOUSE", "off"},
           {"VPC_ESC_DELAY", "0"},
           {"VPC_BLINK", "off"},
           {"VPC_LPT1_TIMEOUT", "0"},
           {"VPC_TRACE", "in put.trace"}}};
  Settings s;
  std::string error;
  ASSERT_TRUE(ReadSettings(env.Lookup(), false, s, error)) << error;
  EXPECT_EQ(s.adapter, Adapter::kEga);
  EXPECT_TRUE(s.adapter_chosen);
  EXPECT_EQ(s.rows, 43);
  EXPECT_FALSE(s.mouse);
  EXPECT_EQ(s.esc_delay_ms, 0);
  EXPECT_FALSE(s.blink);
  EXPECT_EQ(s.lpt1_timeout_s, 0);
  EXPECT_EQ(s.trace_path, "in put.trace");
}

// One bad variable per round, so the message can only be about that one. Several values would pass
// a lenient number parser such as strtol: "25x" by its leading digits, " 5" and "+5" by their
// prefix. 86401 is one past the longest timeout accepted below.
TEST(Settings, RefusesValuesItDoesNotKnowAndNamesThem) {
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
    EXPECT_FALSE(ReadSettings(env.Lookup(), false, s, error)) << name << "=" << value;
    // Named as every outside text is shown (the tab as \t).
    EXPECT_NE(error.find(std::string(name) + "=" + NoticeText(value, false)), std::string::npos)
        << error;
  }
}

TEST(Settings, MonochromeWhenTheTerminalShowsNoColourUnlessAnAdapterWasChosen) {
  Settings s;
  FitAdapterToTerminal(s, 0, false);
  EXPECT_EQ(s.adapter, Adapter::kMono);
  // The fit changes the adapter in place, so each case starts from fresh defaults.
  s = Settings{};
  // Even 256 colours give monochrome when the last argument is true.
  FitAdapterToTerminal(s, 256, true);
  EXPECT_EQ(s.adapter, Adapter::kMono);
  s = Settings{};
  FitAdapterToTerminal(s, 8, false);
  EXPECT_EQ(s.adapter, Adapter::kVga);
  s = Settings{};
  s.adapter = Adapter::kCga;
  s.adapter_chosen = true;
  FitAdapterToTerminal(s, 0, false);
  EXPECT_EQ(s.adapter, Adapter::kCga);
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
    s.adapter_chosen = c.chosen;
    s.rows = c.rows;
    std::string error;
    // The expected text also gives the expected result: EGA with 50 rows has a message, so the
    // check must return false, while EGA with 43 has none and must return true.
    EXPECT_EQ(CheckRowsFitAdapter(s, error), *c.error == '\0') << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(Settings, Lpt1TimeoutInSeconds) {
  // The first element is spelled std::pair to give the list its type; the bare braces after it
  // could not be deduced alone.
  for (const auto& [text, seconds] : {std::pair{"1", 1}, {"30", 30}, {"86400", 86400}}) {
    Env env{{{"VPC_LPT1_TIMEOUT", text}}};
    Settings s;
    std::string error;
    ASSERT_TRUE(ReadSettings(env.Lookup(), false, s, error)) << error;
    EXPECT_EQ(s.lpt1_timeout_s, seconds);
  }
}

}  // namespace
}  // namespace vpc
