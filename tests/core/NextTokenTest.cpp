// The token splitter: one shared cursor, delimiters not merged, and the
// E0005 message when asked to go on past the last token.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/core/EnhString.h"

namespace suite {
namespace {

struct Case {
    std::string text;
    char delim;
    std::vector<std::string> tokens;  // then one more call fails
};

TEST(NextToken, SplitsAndReportsTheEnd) {
    const Case cases[] = {
        {"a,b,c", ',', {"a", "b", "c"}},
        {"a,,b", ',', {"a", "", "b"}},
        {"abc", ',', {"abc"}},
        {"", ',', {""}},
        {",", ',', {"", ""}},
        {"x y", ' ', {"x", "y"}},
    };
    for (const Case& c : cases) {
        ScriptedUiServices ui;
        ScopedUi scope(ui);
        std::vector<char> buffer(c.text.begin(), c.text.end());
        buffer.push_back('\0');
        std::vector<std::string> got;
        char* token = NextToken(buffer.data(), c.delim);
        while (token != nullptr && got.size() < 10) {
            got.emplace_back(token);
            if (!ui.Messages().empty()) break;
            token = NextToken(nullptr, c.delim);
        }
        EXPECT_EQ(got, c.tokens) << c.text;
        EXPECT_EQ(token, nullptr) << c.text;
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{"E0005 Error parsing string"}) << c.text;
    }
}

TEST(NextToken, ChangesTheTextInPlace) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    char text[] = "12;34";
    char* first = NextToken(text, ';');
    EXPECT_EQ(first, text);
    EXPECT_EQ(text[2], '\0');
    EXPECT_EQ(NextToken(nullptr, ';'), text + 3);
    // A new text restarts the cursor even when the last one was not used up.
    char again[] = "p;q";
    EXPECT_STREQ(NextToken(again, ';'), "p");
    char other[] = "r";
    EXPECT_STREQ(NextToken(other, ';'), "r");
    EXPECT_EQ(NextToken(nullptr, ';'), nullptr);
    EXPECT_EQ(ui.Messages().size(), 1u);
}

}  // namespace
}  // namespace suite
