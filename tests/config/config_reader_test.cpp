/*
 * Tests read_config_text, which turns JSON text into a configuration or fails. The five keys in
 * kRequired must each appear exactly once as top-level strings, and launch_mode must be one of
 * three lowercase words. hf_token may be a string or null and dark_theme a boolean, each at most
 * once. Unknown keys may hold anything, even numbers beyond double range, and may repeat. Up to
 * 127 levels of nesting are accepted, and the text must be strict JSON: one object, JSON blanks
 * only, valid UTF-8 and no raw control characters in strings.
 */
#include "config/config_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

// No braces and no trailing comma, so object_with can append members that begin with a comma, and
// an empty extra gives the smallest accepted object.
const std::string kRequired =
    R"("core_url": "http://core:1", "site_url": "https://site", "models_dir": "/m",)"
    R"( "launch_mode": "cloud", "selected_tab": "Models")";

std::string object_with(const std::string& extra) {
    return "{" + kRequired + extra + "}";
}

// An array nested so that, with the outer object, `levels` levels are open.
std::string nested_arrays(int levels) {
    // For 3 levels: the outer object plus two arrays, giving "deep": [[]].
    return object_with(R"(, "deep": )" + std::string(static_cast<std::size_t>(levels - 1), '[') +
                       std::string(static_cast<std::size_t>(levels - 1), ']'));
}
std::string nested_objects(int levels) {
    // Each pass wraps the value in one more object, so 3 levels yields "deep": {"o": {"o": 1}}
    // inside the outer object.
    std::string value = "1";
    for (int i = 1; i < levels; ++i) {
        value = R"({"o": )" + value + "}";
    }
    return object_with(R"(, "deep": )" + value);
}

// Absent hf_token and dark_theme are not errors; the reader fills in no token and true.
TEST(ConfigReader, RequiredKeysAloneGiveNoTokenAndDarkTheme) {
    const auto config = config::read_config_text(object_with(""));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->core_url, "http://core:1");
    EXPECT_EQ(config->site_url, "https://site");
    EXPECT_EQ(config->models_dir, "/m");
    EXPECT_EQ(config->launch_mode, config::LaunchMode::Cloud);
    EXPECT_EQ(config->selected_tab, "Models");
    EXPECT_EQ(config->hf_token, std::nullopt);
    EXPECT_TRUE(config->dark_theme);
}

TEST(ConfigReader, OptionalMembersAndDecodedText) {
    const struct {
        const char* name;
        std::string text;
        std::optional<std::string> token;
        bool dark_theme;
    } cases[] = {
        {"token null", object_with(R"(, "hf_token": null)"), std::nullopt, true},
        {"token empty string is present", object_with(R"(, "hf_token": "")"), "", true},
        {"token text", object_with(R"(, "hf_token": "hf_abc")"), "hf_abc", true},
        {"escapes decoded", object_with(R"(, "hf_token": "a\"\\\/\u00e9\ud83d\ude80\n")"),
         "a\"\\/\u00e9\U0001F680\n", true},
        {"dark theme false", object_with(R"(, "dark_theme": false)"), std::nullopt, false},
    };
    // Each case checks both optional members, so a wrong default for one shows up beside the case
    // that sets the other.
    for (const auto& c : cases) {
        const auto config = config::read_config_text(c.text);
        ASSERT_TRUE(config) << c.name;
        EXPECT_EQ(config->hf_token, c.token) << c.name;
        EXPECT_EQ(config->dark_theme, c.dark_theme) << c.name;
    }
}

TEST(ConfigReader, KeysInAnyOrderAndEveryLaunchMode) {
    const struct {
        const char* word;
        config::LaunchMode mode;
    } modes[] = {{"local", config::LaunchMode::Local},
                 {"cloud", config::LaunchMode::Cloud},
                 {"mixed", config::LaunchMode::Mixed}};
    for (const auto& m : modes) {
        const auto config = config::read_config_text(
            std::string(R"({"dark_theme": false, "selected_tab": "any text at all", )") +
            R"("launch_mode": ")" + m.word +
            R"(", "hf_token": "t", "models_dir": "D:\\Modèles 模型", "site_url": "s",)"
            R"( "core_url": "c"})");
        ASSERT_TRUE(config) << m.word;
        EXPECT_EQ(config->launch_mode, m.mode);
        EXPECT_EQ(config->selected_tab, "any text at all");
        EXPECT_EQ(config->models_dir, "D:\\Modèles 模型");
        EXPECT_EQ(config->core_url, "c");
    }
}

// Only space, tab, carriage return and line feed count as blanks; the rejected cases show that
// form feed, vertical tab and non-breaking space are refused. Unknown keys are skipped whatever
// their value, even when repeated. Known names nested below the top level are treated as ordinary
// data.
TEST(ConfigReader, AcceptsTheseTexts) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"blanks around and between",
         " \t\r\n{ \"core_url\"\t:\r\n\"c\" ,\"site_url\":\"s\","
         "\"models_dir\":\"m\",\"launch_mode\":\"local\","
         "\"selected_tab\":\"Status\"} \t\r\n"},
        {"unknown keys of every kind",
         object_with(R"(, "n": null, "b": true, "i": -12, "f": 1.5e3, "s": "x", "a": [1, [2]],)"
                     R"( "o": {"p": {"q": []}})")},
        {"numbers beyond double range under other keys",
         object_with(R"(, "big": 1e400, "small": -1e99999, "list": [1e309, 2E+400],)"
                     R"( "huge": 1)" +
                     std::string(400, '0'))},
        {"an unknown key twice", object_with(R"(, "x": 1, "x": 2)")},
        {"known names nested under other keys are not members",
         object_with(R"(, "other": {"core_url": 1, "core_url": [], "dark_theme": null})")},
        {"127 levels of arrays", nested_arrays(127)},
        {"127 levels of objects", nested_objects(127)},
    };
    for (const auto& c : cases) {
        // Texts are cut to 200 characters in the message because the nested and long-number cases
        // run to hundreds.
        EXPECT_TRUE(config::read_config_text(c.text)) << c.name << ": " << c.text.substr(0, 200);
    }
}

TEST(ConfigReader, RejectsTheseTexts) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"blanks only", " \n\t "},
        {"empty object", "{}"},
        {"missing core_url", R"({"site_url": "s", "models_dir": "m", "launch_mode": "local",)"
                             R"( "selected_tab": "Status"})"},
        {"missing site_url", R"({"core_url": "c", "models_dir": "m", "launch_mode": "local",)"
                             R"( "selected_tab": "Status"})"},
        {"missing models_dir", R"({"core_url": "c", "site_url": "s", "launch_mode": "local",)"
                               R"( "selected_tab": "Status"})"},
        {"missing launch_mode", R"({"core_url": "c", "site_url": "s", "models_dir": "m",)"
                                R"( "selected_tab": "Status"})"},
        {"missing selected_tab", R"({"core_url": "c", "site_url": "s", "models_dir": "m",)"
                                 R"( "launch_mode": "local"})"},
        {"dark_theme null", object_with(R"(, "dark_theme": null)")},
        {"dark_theme as text", object_with(R"(, "dark_theme": "true")")},
        {"dark_theme as number", object_with(R"(, "dark_theme": 1)")},
        {"token as number", object_with(R"(, "hf_token": 5)")},
        {"token as boolean", object_with(R"(, "hf_token": false)")},
        {"token as object", object_with(R"(, "hf_token": {})")},
        {"launch_mode capitalised", R"({"core_url": "c", "site_url": "s", "models_dir": "m",)"
                                    R"( "launch_mode": "Local", "selected_tab": "Status"})"},
        {"launch_mode other word", R"({"core_url": "c", "site_url": "s", "models_dir": "m",)"
                                   R"( "launch_mode": "remote", "selected_tab": "Status"})"},
        {"launch_mode null", R"({"core_url": "c", "site_url": "s", "models_dir": "m",)"
                             R"( "launch_mode": null, "selected_tab": "Status"})"},
        {"core_url as number", R"({"core_url": 7799, "site_url": "s", "models_dir": "m",)"
                               R"( "launch_mode": "local", "selected_tab": "Status"})"},
        {"core_url beyond double range", R"({"core_url": 1e400, "site_url": "s",)"
                                         R"( "models_dir": "m", "launch_mode": "local",)"
                                         R"( "selected_tab": "Status"})"},
        {"selected_tab null", R"({"core_url": "c", "site_url": "s", "models_dir": "m",)"
                              R"( "launch_mode": "local", "selected_tab": null})"},
        {"models_dir as array", R"({"core_url": "c", "site_url": "s", "models_dir": ["m"],)"
                                R"( "launch_mode": "local", "selected_tab": "Status"})"},
        {"site_url as object", R"({"core_url": "c", "site_url": {}, "models_dir": "m",)"
                               R"( "launch_mode": "local", "selected_tab": "Status"})"},
        {"core_url twice", object_with(R"(, "core_url": "again")")},
        {"token twice", object_with(R"(, "hf_token": null, "hf_token": null)")},
        {"dark_theme twice", object_with(R"(, "dark_theme": true, "dark_theme": true)")},
        {"selected_tab twice, escaped", object_with(R"(, "selected_t\u0061b": "Models")")},
        {"128 levels of arrays", nested_arrays(128)},
        {"128 levels of objects", nested_objects(128)},
        {"byte-order mark", "\xEF\xBB\xBF" + object_with("")},
        {"text after the object", object_with("") + "x"},
        {"second object", object_with("") + "{}"},
        {"form feed after the object", object_with("") + "\f"},
        {"vertical tab after the object", object_with("") + "\v"},
        {"NUL after the object", object_with("") + std::string(1, '\0')},
        {"NUL inside a string", object_with(", \"x\": \"a") + std::string(1, '\0') + "\"}"},
        {"non-breaking space after the object", object_with("") + "\xC2\xA0"},
        {"comment", object_with("") + " // note"},
        {"trailing comma", object_with(",")},
        {"top-level array", "[" + object_with("") + "]"},
        {"top-level string", R"("core_url")"},
        {"invalid UTF-8 in a value", object_with(", \"x\": \"\xFF\"")},
        {"overlong UTF-8 in a value", object_with(", \"x\": \"\xC0\xAF\"")},
        {"encoded surrogate in a value", object_with(", \"x\": \"\xED\xA0\x80\"")},
        {"cut-short UTF-8 in a member", R"({"core_url": "c)"
                                        "\xE6\x97"
                                        R"(", "site_url": "s",)"
                                        R"( "models_dir": "m", "launch_mode": "local",)"
                                        R"( "selected_tab": "Status"})"},
        {"lone escaped surrogate", object_with(R"(, "x": "\ud800")")},
        {"raw tab in a string", object_with(", \"x\": \"a\tb\"")},
        {"raw line feed in a string", object_with(", \"x\": \"a\nb\"")},
        {"raw control character in a member", R"({"core_url": "c)"
                                              "\x01"
                                              R"(", "site_url": "s",)"
                                              R"( "models_dir": "m", "launch_mode": "local",)"
                                              R"( "selected_tab": "Status"})"},
        {"NaN", object_with(", \"x\": NaN")},
        {"unterminated", "{" + kRequired},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(config::read_config_text(c.text)) << c.name;
    }
}

// A number beyond double range stops nlohmann's parser; the reader goes on
// after it in the same nesting, so every rule still holds for what follows.
TEST(ConfigReader, ReadingGoesOnAfterANumberBeyondDoubleRange) {
    // Ninety-nine arrays under the outer object put the number at 100 levels, deep but within the
    // 127 limit.
    const std::string deep_overflow = std::string(99, '[') + "1e400" + std::string(99, ']');
    auto skipped_then = [](int depth_of_number, int levels_after) {
        // The outer object, `depth_of_number - 1` arrays holding the number,
        // then `levels_after` more levels opened beside it.
        const auto arrays = static_cast<std::size_t>(depth_of_number - 1);
        const auto more = static_cast<std::size_t>(levels_after);
        return R"({"x": )" + std::string(arrays, '[') + "1e400, " + std::string(more, '[') +
               std::string(more, ']') + std::string(arrays, ']') + ", " + kRequired + "}";
    };

    // Overflowing numbers appear negative, inside objects and inside arrays, all before the
    // required members, so every later member must still be read and checked.
    const auto config = config::read_config_text(
        R"({"a": -1e999, "b": {"c": [2e400, {"d": 3e500}]},)"
        R"( "e": )" +
        deep_overflow + ", " + kRequired + R"(, "hf_token": "after", "dark_theme": false})");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->core_url, "http://core:1");
    EXPECT_EQ(config->selected_tab, "Models");
    EXPECT_EQ(config->hf_token, "after");
    EXPECT_FALSE(config->dark_theme);

    std::string many = R"({"list": [)";
    // The first entry is a bare overflow, and each of the 19,999 others sits inside an object and
    // an array, so reading resumes 20,000 times within one list.
    for (int i = 0; i < 20000; ++i) {
        many += i == 0 ? "1e999" : ",{\"k\": [1e999]}";
    }
    EXPECT_TRUE(config::read_config_text(many + "], " + kRequired + "}")) << "many such numbers";

    // With 100 and 27, the outer object and 99 arrays put the number at 100 levels, and 27 arrays
    // opened beside it reach 127. With 28 they reach 128 and the text is refused, so depth is
    // counted from where the number sat.
    EXPECT_TRUE(config::read_config_text(skipped_then(100, 27)));
    EXPECT_FALSE(config::read_config_text(skipped_then(100, 28))) << "128 levels after the number";
    // Keys met before the number are remembered after resuming, so core_url given again is still a
    // duplicate.
    EXPECT_FALSE(config::read_config_text(object_with(R"(, "x": 1e400, "core_url": "again")")))
        << "a key given twice, the second after the number";
    // Required keys are checked over the whole object, not only the part read after the number.
    EXPECT_FALSE(config::read_config_text(R"({"x": 1e400, "core_url": "c", "site_url": "s"})"))
        << "required keys missing after the number";
    // Overflow is accepted only under unknown keys; dark_theme with 1e400 is refused even when a
    // resumed number came first.
    EXPECT_FALSE(
        config::read_config_text(R"({"x": [1e400], "dark_theme": 1e400, )" + kRequired + "}"))
        << "a known key's value beyond range after a resumed one";
    // Trailing text is still refused after a resumed number.
    EXPECT_FALSE(config::read_config_text(object_with(R"(, "x": [1e400])") + " x"))
        << "text after the object";
    // The missing comma between 1e400 and 1 shows that syntax is still checked right after the
    // number.
    EXPECT_FALSE(config::read_config_text(object_with(R"(, "x": [1e400 1])")))
        << "broken JSON after the number";
}

}  // namespace
}  // namespace kv
