// The Credential Manager through the platform layer, on an entry of the
// tests' own so that a user's real token is never touched.

#include <gtest/gtest.h>

#include <string>

#include "platform/credentials.h"

namespace kv::platform {
namespace {

// The tests read, write and delete only under this service name, so the fixture's clean-up can
// never reach a real entry.
const std::string kService = "korvendale-desktop-test";
const std::string kAccount = "hf_token";

class Credentials : public ::testing::Test {
  protected:
    // Each test starts with no entry: SetUp asserts that a delete succeeds, which holds whether or
    // not an entry was there before.
    void SetUp() override { ASSERT_TRUE(delete_credential(kService, kAccount)); }
    // The result is ignored so that a failed clean-up cannot turn a passing test into a failure.
    void TearDown() override { (void)delete_credential(kService, kAccount); }
};

TEST_F(Credentials, WriteReadOverwriteDelete) {
    EXPECT_EQ(read_credential(kService, kAccount), std::nullopt);
    ASSERT_TRUE(write_credential(kService, kAccount, "hf_first"));
    EXPECT_EQ(read_credential(kService, kAccount), "hf_first");
    ASSERT_TRUE(write_credential(kService, kAccount, "hf_second"));
    EXPECT_EQ(read_credential(kService, kAccount), "hf_second");
    // A lookup must match both the service and the account; a different value for either one finds
    // nothing.
    EXPECT_EQ(read_credential(kService, "other_account"), std::nullopt);
    EXPECT_EQ(read_credential("other-service", kAccount), std::nullopt);
    ASSERT_TRUE(delete_credential(kService, kAccount));
    EXPECT_EQ(read_credential(kService, kAccount), std::nullopt);
}

TEST_F(Credentials, DeletingAMissingEntryIsSuccess) {
    EXPECT_TRUE(delete_credential(kService, kAccount));
    EXPECT_TRUE(delete_credential(kService, kAccount));
}

TEST_F(Credentials, SecretsKeepTheirExactBytes) {
    for (const std::string& secret : {std::string("hf_ünïcødé ✅ 日本語"), std::string(""),
                                      std::string("a b\tc\nd"), std::string(512, 'x')}) {
        // The size is streamed, not the secret, because a secret with control characters or 512
        // bytes would make a poor failure message.
        ASSERT_TRUE(write_credential(kService, kAccount, secret)) << secret.size();
        EXPECT_EQ(read_credential(kService, kAccount), secret);
    }
}

TEST_F(Credentials, ASecretTooLongForTheStoreIsAnError) {
    ASSERT_TRUE(write_credential(kService, kAccount, "kept"));
    const auto written = write_credential(kService, kAccount, std::string(3000, 'x'));
    ASSERT_FALSE(written);
    // rfind with position 0 can match only at the start, so this checks that the error text begins
    // with the prefix.
    EXPECT_EQ(written.error().text.rfind(
                  "the credential store (Windows Credential Manager) takes secrets of at most ", 0),
              0u)
        << written.error().text;
    // A write that is refused leaves the earlier secret in place.
    EXPECT_EQ(read_credential(kService, kAccount), "kept");
}

}  // namespace
}  // namespace kv::platform
