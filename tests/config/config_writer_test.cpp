/*
 * Checks write_config_text against exact expected text. The default record must match the shared
 * default file byte for byte, and each member is written in a fixed order, with the token always
 * written as null. Control characters are escaped with lower-case hex, and the written text must
 * read back through read_config_text as the same record minus its token.
 */
#include "config/config_writer.h"

#include <gtest/gtest.h>

#include "config/config_reader.h"
#include "support/default_settings_file.h"

namespace kv {
namespace {

TEST(ConfigWriter, DefaultRecordGivesTheFixedLayout) {
    config::AppConfig config;
    // kDefaultSettingsFile is the text for a save from the Settings tab, so the record's tab is
    // set to match it.
    config.selected_tab = "Settings";
    EXPECT_EQ(config::write_config_text(config), test::kDefaultSettingsFile);
}

TEST(ConfigWriter, TokenIsNullAndEveryMemberIsWritten) {
    config::AppConfig config;
    // Surrounding spaces are kept as given, an empty string stays empty, and non-ASCII text is
    // written raw rather than as escapes.
    config.core_url = " http://10.0.0.2:1 ";
    config.site_url = "";
    config.models_dir = "/data/modèles/模型 🚀";
    // A token is set, yet the expected text holds null: the writer never puts the token into the
    // file.
    config.hf_token = "hf_secret";
    config.launch_mode = config::LaunchMode::Mixed;
    config.selected_tab = "Cloud";
    config.dark_theme = false;
    EXPECT_EQ(config::write_config_text(config),
              "{\n"
              "  \"core_url\": \" http://10.0.0.2:1 \",\n"
              "  \"site_url\": \"\",\n"
              "  \"models_dir\": \"/data/modèles/模型 🚀\",\n"
              "  \"hf_token\": null,\n"
              "  \"launch_mode\": \"mixed\",\n"
              "  \"selected_tab\": \"Cloud\",\n"
              "  \"dark_theme\": false\n"
              "}");
    config.launch_mode = config::LaunchMode::Cloud;
    EXPECT_NE(config::write_config_text(config).find("\"launch_mode\": \"cloud\""),
              std::string::npos);
}

TEST(ConfigWriter, StandardEscapingWithLowerCaseHex) {
    config::AppConfig config;
    config.selected_tab = std::string("q\"b\\s/\b\t\n\f\r\x01\x1b\x1f\x7f") + '\0' + "é";
    const std::string text = config::write_config_text(config);
    EXPECT_NE(text.find(R"("selected_tab": "q\"b\\s/\b\t\n\f\r\u0001\u001b\u001f)"
                        "\x7f"
                        R"(\u0000é",)"),
              std::string::npos)
        << text;
}

TEST(ConfigWriter, WrittenTextReadsBackAsTheSameRecordWithoutToken) {
    config::AppConfig config;
    config.core_url = "c\"\\\n";
    config.models_dir = "D:\\Modèles\t\x02";
    config.hf_token = "kept elsewhere";
    config.launch_mode = config::LaunchMode::Cloud;
    config.selected_tab = "";
    config.dark_theme = false;
    auto read = config::read_config_text(config::write_config_text(config));
    ASSERT_TRUE(read);
    // The token is dropped before comparing, since the written text holds null and so the record
    // read back has none.
    config.hf_token.reset();
    EXPECT_EQ(*read, config);
}

}  // namespace
}  // namespace kv
