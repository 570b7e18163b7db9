// The Settings tab against a real configuration file in a private APPDATA
// folder and the real credential store (the throw-away keyring of
// scripts/test-session.sh).
#include "ui/tabs/settings_tab.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "app/settings_state.h"
#include "config/app_config.h"
#include "platform/credentials.h"
#include "support/locked_keyring.h"
#include "support/temp_appdata.h"
#include "support/ui_harness.h"
#include "ui/draw_record.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// These are the service and account of the one credential entry that the tests write and that
// TearDown deletes.
const std::string kTokenService = "korvendale-desktop";
const std::string kTokenAccount = "hf_token";

// The file is read whole in binary, so its bytes and line ends compare exactly. It gives nullopt
// when the file cannot be opened, as when no save has written it yet.
std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tab as the application builds it: `config` as loaded with the Settings
// tab chosen, the buffers filled from it, the body drawn by a headless harness.
// APPDATA points to a private folder for the test's lifetime.
class SettingsTab : public ::testing::Test {
  protected:
    // The skip comes before the private folder is set up. That leaves appdata_ empty, so TearDown
    // returns early and a skipped test never touches the keyring.
    void SetUp() override {
        // The tests write the one fixed credential entry: only in the
        // throw-away keyring of the test session, never a user's own.
        if (std::getenv("KV_IN_TEST_SESSION") == nullptr) {
            GTEST_SKIP() << "run inside scripts/test-session.sh (private keyring)";
        }
        appdata_.emplace();

        // config is default-built, not loaded, so the buffers start from the defaults, as the form
        // test shows.
        config.selected_tab = "Settings";
        state.core_url = config.core_url;
        state.site_url = config.site_url;
        state.models_dir = config.models_dir;
        state.hf_token = config.hf_token.value_or("");
        state.launch_mode = config.launch_mode;
        // The harness draws by calling draw_settings_tab on the fixture's own state, config and
        // actions, so a test may change them directly between frames.
        ui.emplace([this] { ui::draw_settings_tab(state, config, actions); });
    }

    // The harness goes first so nothing draws once the folder is gone. The delete's result is
    // ignored because many tests never write an entry.
    void TearDown() override {
        ui.reset();
        if (!appdata_) {
            return;
        }
        appdata_.reset();
        (void)platform::delete_credential(kTokenService, kTokenAccount);
    }

    fs::path file() const { return appdata_->file(); }

    const ui::FrameRecord& save() { return ui->click("💾 Save Settings"); }

    // This returns every colored label's text and checks that "✅ Saved!" is green and every other
    // colored label is red.
    static std::vector<std::string> colored_labels(const ui::FrameRecord& record) {
        std::vector<std::string> lines;
        for (const auto& item : record.items) {
            if (item.kind == ui::ItemKind::Label && item.color) {
                lines.push_back(item.text);
                EXPECT_TRUE(*item.color == ui::kGreen || *item.color == ui::kRed);
                if (item.text == "✅ Saved!") {
                    EXPECT_EQ(*item.color, ui::kGreen);
                } else {
                    EXPECT_EQ(*item.color, ui::kRed) << item.text;
                }
            }
        }
        return lines;
    }

    config::AppConfig config;
    app::SettingsState state;
    app::Actions actions;
    std::optional<test::UiHarness> ui;

  private:
    std::optional<test::TempAppData> appdata_;
};

TEST_F(SettingsTab, DrawsTheFormWithTheBuffers) {
    // Set before the first frame, so the Cloud radio is drawn selected; the empty token shows as
    // "masked " with no bullets.
    state.launch_mode = config::LaunchMode::Cloud;
    EXPECT_EQ(test::describe(ui->frame()), (std::vector<std::string>{
                                               "heading ⚙️ Settings",
                                               "separator",
                                               "row{",
                                               "label Core URL:",
                                               "field http://127.0.0.1:7799",
                                               "}row",
                                               "row{",
                                               "label Site URL:",
                                               "field https://korvendale.ai",
                                               "}row",
                                               "row{",
                                               "label Models directory:",
                                               "field ./models",
                                               "}row",
                                               "row{",
                                               "label HuggingFace token:",
                                               "masked ",
                                               "}row",
                                               "separator",
                                               "label Launch Mode:",
                                               "row{",
                                               "radio Local (no auth)",
                                               "radio* Cloud (auth required)",
                                               "radio Mixed",
                                               "}row",
                                               "separator",
                                               "button 💾 Save Settings",
                                           }));
}

TEST_F(SettingsTab, SaveWritesTheExactFileAndShowsSaved) {
    // No file exists before the first save. Saving the defaults writes the expected default
    // content byte for byte.
    EXPECT_FALSE(fs::exists(file()));
    const auto& record = save();
    EXPECT_EQ(colored_labels(record), std::vector<std::string>{"✅ Saved!"});
    EXPECT_EQ(read_file(file()), test::kDefaultSettingsFile);
    EXPECT_TRUE(state.saved);
    EXPECT_FALSE(state.message);
}

TEST_F(SettingsTab, BuffersAreStoredAsTypedAndKept) {
    // Leading and trailing blanks, an empty value, a tab and non-ASCII letters must be kept as
    // typed. The tab appears as \t in the JSON.
    state.core_url = "  http://10.0.0.5:7799 ";
    state.site_url = "";
    state.models_dir = "\t/srv/modèles/ü ";
    ui->frame();
    ui->click("Mixed");
    EXPECT_EQ(state.launch_mode, config::LaunchMode::Mixed);
    // type_into appends to the end of the buffer, giving "... 7799 /x".
    ui->type_into("core_url", "/x");
    save();

    EXPECT_EQ(read_file(file()),
              "{\n"
              "  \"core_url\": \"  http://10.0.0.5:7799 /x\",\n"
              "  \"site_url\": \"\",\n"
              "  \"models_dir\": \"\\t/srv/modèles/ü \",\n"
              "  \"hf_token\": null,\n"
              "  \"launch_mode\": \"mixed\",\n"
              "  \"selected_tab\": \"Settings\",\n"
              "  \"dark_theme\": true\n"
              "}");
    EXPECT_EQ(config.core_url, "  http://10.0.0.5:7799 /x");
    EXPECT_EQ(config.launch_mode, config::LaunchMode::Mixed);
    EXPECT_EQ(state.core_url, "  http://10.0.0.5:7799 /x") << "buffers are not reloaded";
    // Loading again must give back the same config, so nothing is trimmed or lost on the way
    // through the file.
    EXPECT_EQ(config::AppConfig::load(), config) << "what was saved is what the next start reads";
}

TEST_F(SettingsTab, TokenGoesToTheCredentialStoreAndAnEmptyFieldRemovesIt) {
    // Quotes in the token check that it reaches the credential store unchanged, while the file
    // still holds null for it.
    state.hf_token = "hf_Token with \"quotes\"";
    save();
    EXPECT_EQ(platform::read_credential(kTokenService, kTokenAccount), state.hf_token);
    EXPECT_EQ(config.hf_token, state.hf_token);
    EXPECT_EQ(read_file(file()), test::kDefaultSettingsFile) << "the token is never in the file";

    // An empty field on save deletes the entry instead of writing an empty token.
    state.hf_token.clear();
    const auto& record = save();
    EXPECT_EQ(colored_labels(record), std::vector<std::string>{"✅ Saved!"});
    EXPECT_EQ(platform::read_credential(kTokenService, kTokenAccount), std::nullopt);
    EXPECT_EQ(config.hf_token, std::nullopt);
}

// A start with the keyring locked shows an empty token field although an
// entry exists; Save with that field must not claim "✅ Saved!" while the
// entry stays (the session's prompt to unlock is always dismissed).
TEST_F(SettingsTab, ALockedKeyringFailsTheSaveInsteadOfKeepingTheEntryInSilence) {
    // The entry is written while the keyring is still unlocked, so it exists before the lock.
    ASSERT_TRUE(platform::write_credential(kTokenService, kTokenAccount, "hf_kept"));
    {
        test::LockedKeyring keyring;
        ASSERT_TRUE(keyring.locked());
        // Loading under the lock gives no token, so the buffer is empty. Saving it would delete
        // the entry, which the locked keyring refuses, and the save must report that.
        config = config::AppConfig::load();
        config.selected_tab = "Settings";
        state.hf_token = config.hf_token.value_or("");
        EXPECT_EQ(state.hf_token, "");

        const auto& failed = save();
        EXPECT_EQ(
            colored_labels(failed),
            std::vector<std::string>{"API error: the keyring that holds the entry is locked"});
        EXPECT_FALSE(state.saved);
        // Unlocking inside the block lets the final read see that "hf_kept" was never removed.
        ASSERT_TRUE(keyring.unlock());
    }
    EXPECT_EQ(platform::read_credential(kTokenService, kTokenAccount), "hf_kept");
}

TEST_F(SettingsTab, ReadOnlyFileShowsTheSystemErrorUntilALaterSaveSucceeds) {
    save();
    ASSERT_TRUE(state.saved);
    // Without owner write, opening the file for writing fails with EACCES, whose generic message
    // is expected after "API error: ".
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read);

    state.models_dir = "/elsewhere";
    const auto& failed = save();
    const std::string expected = "API error: " + std::generic_category().message(EACCES);
    EXPECT_EQ(colored_labels(failed), std::vector<std::string>{expected});
    EXPECT_FALSE(state.saved);
    EXPECT_EQ(config.models_dir, "/elsewhere") << "kept in memory all the same";
    EXPECT_EQ(read_file(file()), test::kDefaultSettingsFile) << "the old file is untouched";

    // With write restored, the same save succeeds and the earlier error message is cleared.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    const auto& recovered = save();
    EXPECT_EQ(colored_labels(recovered), std::vector<std::string>{"✅ Saved!"});
    EXPECT_FALSE(state.message);
    EXPECT_NE(read_file(file())->find("\"models_dir\": \"/elsewhere\""), std::string::npos);
}

TEST_F(SettingsTab, TypingKeepsSavedAndWritesNothing) {
    save();
    // Typing changes only the buffer; config and the file keep the saved values, and the earlier
    // "✅ Saved!" stays drawn.
    const auto& typed = ui->type_into("site_url", "/cloud");
    EXPECT_EQ(state.site_url, "https://korvendale.ai/cloud");
    EXPECT_EQ(colored_labels(typed), std::vector<std::string>{"✅ Saved!"});
    EXPECT_EQ(config.site_url, "https://korvendale.ai");
    EXPECT_EQ(read_file(file()), test::kDefaultSettingsFile);
}

TEST_F(SettingsTab, MaskedFieldNeverShowsTheToken) {
    // "hf_abcé" has 7 characters, though é takes two UTF-8 bytes, and the field shows one bullet
    // per character: 7, then 10 after "xyz".
    state.hf_token = "hf_abcé";
    auto drawn_text_holds = [](const ui::FrameRecord& record, const std::string& part) {
        for (const auto& item : record.items) {
            if (item.text.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    const auto& shown = ui->frame();
    EXPECT_EQ(test::texts_of(shown, ui::ItemKind::PasswordField),
              std::vector<std::string>{"•••••••"});
    EXPECT_FALSE(drawn_text_holds(shown, "hf_"));

    const auto& typed = ui->type_into("hf_token", "xyz");
    EXPECT_EQ(state.hf_token, "hf_abcéxyz");
    EXPECT_EQ(test::texts_of(typed, ui::ItemKind::PasswordField),
              std::vector<std::string>{"••••••••••"});
    EXPECT_FALSE(drawn_text_holds(typed, "xyz"));
}

}  // namespace
}  // namespace kv
