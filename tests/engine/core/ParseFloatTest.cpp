/*
 * Runs Engine::ParseFloat over a table of accepted and refused texts, checking both the returned
 * flag and the out value, then over a view that ends inside a longer string.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ParseFloat.h"

namespace {

TEST(ParseFloatTest, ReadsWholeDecimalTextOnly) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // "1e-50" is refused because it is not zero yet too small for a float, while "0e-50" really is
    // zero; "1e39" is above the largest float, about 3.4e38.
    const Case cases[] = {
        {"0", true, 0.f},      {"2", true, 2.f},           {"-1.5", true, -1.5f},
        {".5", true, 0.5f},    {"5.", true, 5.f},          {"3e-2", true, 0.03f},
        {"1E3", true, 1000.f}, {"12.25e+1", true, 122.5f}, {"1e-50", false, 0.f},
        {"0e-50", true, 0.f},  {"", false, 0.f},           {"-", false, 0.f},
        {".", false, 0.f},     {"+1", false, 0.f},         {" 1", false, 0.f},
        {"1 ", false, 0.f},    {"1e", false, 0.f},         {"1e+", false, 0.f},
        {"0x10", false, 0.f},  {"inf", false, 0.f},        {"nan", false, 0.f},
        {"1e39", false, 0.f},  {"1,5", false, 0.f},        {"--1", false, 0.f},
    };
    for (const Case& c : cases) {
        // No row holds 42, so a refused text must leave out untouched.
        float out = 42.f;
        EXPECT_EQ(Engine::ParseFloat(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(out, c.ok ? c.value : 42.f) << '"' << c.text << '"';
    }
}

TEST(ParseFloatTest, ReadsOnlyTheViewNotWhatFollowsIt) {
    // No terminator follows the three viewed characters, so a parser that ran on past the view
    // would meet "xyz".
    const std::string text = "2.5xyz";
    float out = 0.f;
    EXPECT_TRUE(Engine::ParseFloat(std::string_view(text).substr(0, 3), out));
    EXPECT_FLOAT_EQ(out, 2.5f);
}

}  // namespace
