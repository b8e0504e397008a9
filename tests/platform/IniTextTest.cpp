#include "platform/IniText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{

// "K12": built by appending, which GCC 12's -Wrestrict does not mistake for an overlapping copy
// as it does `"K" + std::to_string(i)` in optimised builds.
std::string NumberedKey(const char *prefix, std::size_t i)
{
    return std::string(prefix).append(std::to_string(i));
}

struct Write {
    const char *section;
    const char *key;
    const char *value;
};

struct SerialiseCase {
    const char *name;
    std::string file;
    std::vector<Write> writes;
    std::string expected;
};

// Every line stands where it stood; only the written key's line changes, new keys follow their
// section's last key, new sections come last after a blank line; line ends become LF.
TEST(IniTextTest, WritesChangeOnlyTheirLines)
{
    const SerialiseCase cases[] = {
        {"nothing written", "a\r\n[S]\rk = v \r\n; c", {}, "a\n[S]\nk = v \n; c\n"},
        {"a value replaced, the name as it stood",
         "[S]\n  Key \t= old\n",
         {{"s", "KEY", "new"}},
         "[S]\n  Key \t=new\n"},
        {"the last of a repeated key",
         "[S]\nk=1\n[T]\nx=0\n[s]\nK=2\nz=3\n",
         {{"S", "k", "9"}},
         "[S]\nk=1\n[T]\nx=0\n[s]\nK=9\nz=3\n"},
        {"a new key after its section's last key, before comments and blanks",
         "[S]\nk=1\nkeyonly\n; end of S\n\n[T]\n",
         {{"S", "n", "2"}, {"S", "m", "3"}},
         "[S]\nk=1\nn=2\nm=3\nkeyonly\n; end of S\n\n[T]\n"},
        {"a new key in a section without keys follows its header",
         "[S] trailing text\n; c\n",
         {{"S", "n", "2"}},
         "[S] trailing text\nn=2\n; c\n"},
        {"new sections at the end, each after a blank line, in the order first written",
         "x=1",
         {{"A", "a", "1"}, {"B", "b", "2"}, {"A", "c", "3"}},
         "x=1\n\n[A]\na=1\nc=3\n\n[B]\nb=2\n"},
        {"a file written from scratch", "", {{"A", "a", "1"}}, "[A]\na=1\n"},
        {"a broken header is no section: its keys stay in the section before",
         "[S]\n[half\nk=1\n",
         {{"S", "k", "2"}},
         "[S]\n[half\nk=2\n"},
        {"a leading byte order mark goes, NUL bytes read as U+FFFD",
         std::string("\xEF\xBB\xBF[S]\nk=1\0\n", 11),
         {},
         "[S]\nk=1\xEF\xBF\xBD\n"},
    };
    for (const SerialiseCase &c : cases) {
        SCOPED_TRACE(c.name);
        IniText text(c.file);
        for (const Write &w : c.writes)
            text.Set(w.section, w.key, w.value);
        EXPECT_EQ(text.Serialise(), c.expected);
        // What memory reads after the writes is what a reading of the written bytes gives.
        const IniText reread(c.expected);
        for (const Write &w : c.writes)
            EXPECT_EQ(text.Find(w.section, w.key), reread.Find(w.section, w.key)) << w.key;
    }
}

TEST(IniTextTest, ReadsKeysByCaseBlindNames)
{
    const IniText text(std::string_view("top=0\n[ A ]\nk = 1 \n=skip\nkeyonly\n; c=2\n"
                                        "[B\nq=3\n[a]\nK=4\n[C]\nempty=\nlone\rcr=5\n"));
    const std::pair<std::pair<const char *, const char *>, std::optional<std::string>> cases[] = {
        {{"", "top"}, "0"},  {{"A", "k"}, "4"}, {{"a", "q"}, "3"},    {{"A", "keyonly"}, {}},
        {{"A", ";c"}, {}},   {{"B", "q"}, {}},  {{"c", "EMPTY"}, ""}, {{"C", "cr"}, "5"},
        {{"C", "lone"}, {}}, {{"D", "k"}, {}},
    };
    for (const auto &[name, expected] : cases) {
        const auto got = text.Find(name.first, name.second);
        EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, expected)
            << name.first << "/" << name.second;
    }
}

// Many keys: every one found, in one pass and a table that the sections asked for fill.
TEST(IniTextTest, ManyKeysAreAllFound)
{
    std::string file = "[Mine]\n";
    for (int i = 0; i < 20000; ++i)
        file.append(NumberedKey("Klic", i)).append("=").append(std::to_string(i * 7)).append("\n");
    IniText text(file);
    for (int i = 0; i < 20000; i += 97)
        ASSERT_EQ(text.Find("MINE", NumberedKey("klic", i)), std::to_string(i * 7)) << i;
    text.Set("Mine", "Klic5", "x");
    EXPECT_EQ(text.Find("mine", "KLIC5"), "x");
    EXPECT_EQ(text.Find("Mine", "Klic20000"), std::nullopt);
}

} // namespace
