/*
 * Checks the mail code at two levels. The first three tests call its free functions on plain
 * values: the pending marker, the reading of a JSON reply into entries, the detail title and the
 * shortened coin text. The last two build the real layouts through the PanelTest fixture, which
 * registers the behaviours beforehand and runs a frame after adding the tree, then drive the panel
 * or row and read back what its widgets show.
 */
#include "lobby/mail_panel.h"

#include <gtest/gtest.h>

#include "lobby/panel_testing.h"

namespace game {
namespace {

// Builds entries that differ only in their status, one per argument and in the same order, so that
// nothing else can decide the marker.
std::vector<MailEntry> Mails(std::initializer_list<const char*> statuses) {
    std::vector<MailEntry> out;
    for (const char* s : statuses) out.push_back({"id", "nick", "5000", s, "admin", ""});
    return out;
}

TEST(MailMarker, ShowsWhileSomeMailIsPending) {
    struct Case {
        std::vector<MailEntry> mails;
        bool marker;
    };
    const Case cases[] = {
        {Mails({}), false},
        {Mails({"accepted", "accepted"}), false},
        {Mails({"accepted", "pending", "accepted"}), true},
        {Mails({"pending"}), true},
        {Mails({"Pending"}), false},  // the status is compared exactly
    };
    for (const Case& c : cases) EXPECT_EQ(HasPendingMail(c.mails), c.marker) << c.mails.size();
}

TEST(MailList, ReadsEveryElementInOrderWithMissingMembersEmpty) {
    auto reply = net::json::JsonValue::Parse(
        R"({"message":[{"_id":"m1","sender_id_nickname":"Admin","coin":5000,"status":"pending","sender_type":"admin",)"
        R"("created_at":"2026-03-05T13:05:00Z"},{"_id":"m2","coin":"1,000","status":"accepted"}]})");
    ASSERT_TRUE(reply);
    std::vector<MailEntry> mails = ReadMailList(*reply);
    // Stops the test on a wrong count, since the checks below index both entries.
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].id, "m1");
    EXPECT_EQ(mails[0].coin, "5000") << "a number is shown as its text";
    EXPECT_EQ(MailDetailTitle(mails[0]), "Admin (admin)");
    EXPECT_EQ(mails[1].senderNickname, "");
    EXPECT_EQ(mails[1].coin, "1,000");
    // The second entry has neither nickname nor sender type, so only the fixed characters of the
    // title remain: a space and the empty brackets.
    EXPECT_EQ(MailDetailTitle(mails[1]), " ()");
}

TEST(MailList, LongCoinTextsAreCutAtTwentyCharacters) {
    struct Case {
        std::string coin, shown;
    };
    const Case cases[] = {
        {"", ""},
        {"12345678901234567890", "12345678901234567890"},      // 20: whole
        {"123456789012345678901", "12345678901234567890..."},  // 21: cut
    };
    for (const Case& c : cases) EXPECT_EQ(MailDescription(c.coin), c.shown) << c.coin;
    // Characters, not bytes: 21 Burmese letters (three bytes each) keep 20 of them.
    std::string burmese;
    // The 21 letters take 63 bytes; a cut at 20 bytes would keep six whole letters and two bytes
    // of the seventh.
    for (int i = 0; i < 21; ++i) burmese += "က";
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "က";
    EXPECT_EQ(MailDescription(burmese), twenty + "...");
}

class MailPanelTest : public testing::PanelTest {};

TEST_F(MailPanelTest, OnlyAPendingMailOffersTheAcceptButton) {
    engine::Node* panel = Show("panel_mail");
    auto* mail = panel->GetComponent<MailPanelController>();
    ASSERT_NE(mail, nullptr);
    EXPECT_FALSE(panel->Find("mailOpenPanel")->activeSelf()) << "each show starts with the detail closed";
    auto* accept = Find<engine::Button>(panel, "mailOpenPanel/MailPanel/BtnAccept");

    mail->ShowMailPanel("Admin (admin)", "5000", "m1", "pending");
    EXPECT_TRUE(panel->Find("mailOpenPanel")->activeSelf());
    EXPECT_TRUE(accept->node()->activeSelf());
    // Exactly one handler, the one for the mail being shown; with two, a single press would run
    // both.
    EXPECT_EQ(accept->onClick.Count(), 1u);
    EXPECT_EQ(Find<engine::Text>(panel, "mailOpenPanel/MailPanel/TmpDesc")->text(), "5000");

    // A collected one afterwards: hidden, and no handler of the previous mail is left on it.
    mail->ShowMailPanel("Admin (admin)", "5000", "m2", "accepted");
    EXPECT_FALSE(accept->node()->activeSelf());
    EXPECT_EQ(accept->onClick.Count(), 0u);
}

TEST_F(MailPanelTest, RowsShowTheirStateAndOpenWhenClicked) {
    engine::Node* row = Show("row_mail");
    auto* item = row->GetComponent<MailItem>();
    ASSERT_NE(item, nullptr);
    // The coin text has 21 characters, so the row must shorten it as MailDescription does; the
    // date is passed as ready display text.
    item->SetUp("Admin", "123456789012345678901", "pending", "2026-3-5 01:05");
    EXPECT_EQ(item->imgMail->spritePath(), item->mailUnOpen);
    EXPECT_EQ(item->tmpDesc->text(), "12345678901234567890...");
    item->MarkOpened();
    EXPECT_EQ(item->imgMail->spritePath(), item->mailOpen);
    item->SetUp("Admin", "5000", "accepted", "d");
    EXPECT_EQ(item->imgMail->spritePath(), item->mailOpen);
}

}  // namespace
}  // namespace game
