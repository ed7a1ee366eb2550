#include "platform/machine/settings.h"

#include <gtest/gtest.h>

#include <map>

namespace vpc {
namespace {

struct Env {
  std::map<std::string, std::string> vars;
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
  ASSERT_TRUE(ReadSettings(Env{}.Lookup(), s, error));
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
  ASSERT_TRUE(ReadSettings(env.Lookup(), s, error)) << error;
  EXPECT_EQ(s.adapter, Adapter::kEga);
  EXPECT_TRUE(s.adapter_chosen);
  EXPECT_EQ(s.rows, 43);
  EXPECT_FALSE(s.mouse);
  EXPECT_EQ(s.esc_delay_ms, 0);
  EXPECT_FALSE(s.blink);
  EXPECT_EQ(s.lpt1_timeout_s, 0);
  EXPECT_EQ(s.trace_path, "in put.trace");
}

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
    EXPECT_FALSE(ReadSettings(env.Lookup(), s, error)) << name << "=" << value;
    EXPECT_NE(error.find(std::string(name) + "=" + value), std::string::npos) << error;
  }
}

TEST(Settings, MonochromeWhenTheTerminalShowsNoColourUnlessAnAdapterWasChosen) {
  Settings s;
  FitAdapterToTerminal(s, 0, false);
  EXPECT_EQ(s.adapter, Adapter::kMono);
  s = Settings{};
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

TEST(Settings, RowsTheAdapterCannotShowBecome25WithANotice) {
  struct Case {
    Adapter adapter;
    int rows, shown;
    const char* notice;
  } cases[] = {
      {Adapter::kVga, 50, 50, ""},
      {Adapter::kVga, 43, 43, ""},
      {Adapter::kEga, 43, 43, ""},
      {Adapter::kEga, 50, 25, "an EGA adapter cannot show 50 rows; 25 rows were shown"},
      {Adapter::kCga, 43, 25, "a CGA adapter cannot show 43 rows; 25 rows were shown"},
      {Adapter::kMono, 50, 25, "a monochrome adapter cannot show 50 rows; 25 rows were shown"},
  };
  for (const Case& c : cases) {
    Settings s;
    s.adapter = c.adapter;
    s.rows = c.rows;
    std::string notice;
    FitRowsToAdapter(s, notice);
    EXPECT_EQ(s.rows, c.shown);
    EXPECT_EQ(notice, c.notice);
  }
}

TEST(Settings, Lpt1TimeoutInSeconds) {
  for (const auto& [text, seconds] : {std::pair{"1", 1}, {"30", 30}, {"86400", 86400}}) {
    Env env{{{"VPC_LPT1_TIMEOUT", text}}};
    Settings s;
    std::string error;
    ASSERT_TRUE(ReadSettings(env.Lookup(), s, error)) << error;
    EXPECT_EQ(s.lpt1_timeout_s, seconds);
  }
}

}  // namespace
}  // namespace vpc
