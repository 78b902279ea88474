// The program's flags: what they set, and the errors that name the bad flag.

#include "app/options.h"

#include <gtest/gtest.h>

namespace {

using app::parseOptions;

// Values are given both as a separate argument and after an equals sign, so both spellings stay
// covered.
TEST(Options, EveryFlagSetsItsField) {
    auto r =
        parseOptions({"--scene", "Savana", "--data-dir=/tmp/x", "--fixed-dt", "0.02", "--frames",
                      "600", "--screenshot", "out.png", "--autoplay", "--script", "s.txt"});
    // Fatal, because the fields below mean nothing after a parse error.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.scene, "Savana");
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_DOUBLE_EQ(*r.options.fixedDt, 0.02);
    EXPECT_EQ(r.options.frames, 600);
    EXPECT_EQ(r.options.screenshot, "out.png");
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.script, "s.txt");
    // No flag is mandatory: an empty command line parses without error.
    EXPECT_TRUE(parseOptions({}).ok());
}

TEST(Options, BadCommandLinesNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // The rows sit on the edges of each rule. The twenty-digit frame count is too large for 64
    // bits, so it must be caught as an overflow and not wrap. 0.0009 and 2 lie just outside the
    // range 0.001 to 1, and nan compares false with everything, so a check that only asks "too
    // small or too large" would let it through.
    const Case cases[] = {
        {{"--level", "3"}, "unknown flag --level"},
        {{"Savana"}, "unexpected argument 'Savana'"},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", ""}, "--scene needs a non-empty value"},
        {{"--frames", "0"}, "--frames wants a positive whole number"},
        {{"--frames", "-5"}, "--frames wants a positive whole number"},
        {{"--frames", "10x"}, "--frames wants a positive whole number"},
        {{"--frames", "99999999999999999999"}, "--frames wants a positive whole number"},
        {{"--fixed-dt", "0"}, "--fixed-dt wants seconds"},
        {{"--fixed-dt", "nan"}, "--fixed-dt wants seconds"},
        {{"--fixed-dt", "2"}, "--fixed-dt wants seconds"},
        {{"--fixed-dt", "1e-300"}, "--fixed-dt wants seconds from 0.001 to 1"},
        {{"--fixed-dt", "0.0009"}, "--fixed-dt wants seconds from 0.001 to 1"},
        {{"--screenshot", "shot.jpg"}, "--screenshot wants a .png file"},
        {{"--autoplay=yes"}, "--autoplay takes no value"},
        {{"--frames", "5", "--frames", "6"}, "--frames given twice"},
    };
    for (const Case& c : cases) {
        auto r = parseOptions(c.args);
        EXPECT_FALSE(r.ok()) << c.mentions;
        // Matches a part of the message, so wording around the expected text may change freely.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos)
            << "got '" << r.error << "', wanted '" << c.mentions << "'";
    }
}

} // namespace
