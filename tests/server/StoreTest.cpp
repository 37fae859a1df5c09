// The SQLite store: accounts, the bank, cards, friends, blacklists, goods and results,
// and a store file that two stores hold at once.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "Linkhaven25/BaseUserData.h"
#include "TempFolder.h"
#include "Store.h"

namespace {

using platform_server::Store;

bool SamePassword(const std::string &hash, const std::string &password) { return hash == "hash:" + password; }

// Fixture giving each test a new folder and store, since googletest builds a new object per test.
// Alice starts with 100 coins and 50 in the bank, Bob with nothing; the sums expected below start
// from these figures.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_store.Open(Path(), error)) << error;
        ASSERT_TRUE(m_store.CreateAccount("alice", "h1", "Alice", 3, 0, 100, 50));
        ASSERT_TRUE(m_store.CreateAccount("bob", "h2", "Bob", 4, 1, 0, 0));
        m_alice = m_store.FindByName("alice")->id;
        m_bob = m_store.FindByName("bob")->id;
    }
    std::string Path() const { return m_dir.path + "/store.db"; }
    // Reads the record afresh from the store on each call. The id must belong to an account, as
    // the result of Load is not checked.
    std::int64_t Coins(std::uint32_t id) { return m_store.Load(id)->record.lMoney; }

    // Declared before m_store so that it is destroyed after it: the store goes before the folder
    // its file lies in.
    halltest::TempFolder m_dir{"server"};
    Store m_store;
    std::uint32_t m_alice = 0, m_bob = 0;
};

TEST_F(StoreTest, AnAccountReadsBackAsCreated)
{
    const auto a = m_store.FindByName("alice");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "alice");
    EXPECT_EQ(a->hash, "h1");
    // The bank balance belongs to the account, while the coins in hand are part of the record, in
    // lMoney.
    EXPECT_EQ(a->bank, 50);
    EXPECT_EQ(a->record.dwUserID, a->id);
    EXPECT_STREQ(a->record.szName, "alice");
    EXPECT_STREQ(a->record.szNickName, "Alice");
    EXPECT_EQ(a->record.bFace, 3);
    EXPECT_EQ(a->record.lMoney, 100);
    EXPECT_EQ(m_store.Load(a->id)->name, "alice");
    EXPECT_FALSE(m_store.FindByName("carol"));
    EXPECT_FALSE(m_store.Load(9999));
    // A name is taken once; the first account stays.
    EXPECT_TRUE(m_store.CreateAccount("alice", "other", "Other", 1, 1, 0, 0));
    // Creating a taken name returns true as well, so that result does not tell a new account from
    // an existing one; the unchanged hash and the count of two show that nothing was written.
    EXPECT_EQ(m_store.FindByName("alice")->hash, "h1");
    EXPECT_EQ(m_store.AccountCount(), 2);
    EXPECT_TRUE(m_store.SetRights("bob", 0x10));
    EXPECT_EQ(m_store.Load(m_bob)->record.dwRights, 0x10u);
    EXPECT_FALSE(m_store.SetRights("carol", 0x10));
}

TEST_F(StoreTest, TheBankMovesOnlyWhatIsThere)
{
    using R = Store::BankResult;
    // The rows build on one another, so their order matters. From 100 coins and 50 banked, moving
    // 30 gives 70 and 80; 71 is then one coin too many; taking 80 back gives 150 and 0. Coins and
    // bank add up to 150 after each row.
    const struct Case {
        std::uint8_t kind;  // 2 coins to the bank, 1 back
        std::int32_t amount;
        R result;
        std::int64_t coins, bank;  // after
    } cases[] = {
        {2, 30, R::kOk, 70, 80},       {2, 71, R::kNoCoins, 70, 80},  {1, 80, R::kOk, 150, 0},
        {1, 1, R::kNoBalance, 150, 0}, {2, 0, R::kBadAmount, 150, 0}, {1, -5, R::kBadAmount, 150, 0},
        {3, 5, R::kBadAmount, 150, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(m_store.Move(m_alice, c.kind, c.amount), c.result) << int(c.kind) << " " << c.amount;
        // Checked after refusals too, which must leave both amounts as they were.
        EXPECT_EQ(Coins(m_alice), c.coins) << int(c.kind) << " " << c.amount;
        EXPECT_EQ(m_store.Balance(m_alice), c.bank) << int(c.kind) << " " << c.amount;
    }
}

TEST_F(StoreTest, ACardIsUsedOnceWithItsPassword)
{
    ASSERT_TRUE(m_store.CreateCard("C1", "hash:pw", 25));
    std::int64_t value = 0;
    // An unknown card and a wrong password give the same result, and a failed try does not use the
    // card up: Bob still redeems C1 below.
    EXPECT_EQ(m_store.UseCard(m_bob, "C2", SamePassword, "pw", value), Store::CardResult::kBad);
    EXPECT_EQ(m_store.UseCard(m_bob, "C1", SamePassword, "wrong", value), Store::CardResult::kBad);
    EXPECT_EQ(Coins(m_bob), 0);
    EXPECT_EQ(m_store.UseCard(m_bob, "C1", SamePassword, "pw", value), Store::CardResult::kOk);
    EXPECT_EQ(value, 25);
    EXPECT_EQ(Coins(m_bob), 25);
    // Even with the right password a used card pays nobody again, so Alice stays at 100.
    EXPECT_EQ(m_store.UseCard(m_alice, "C1", SamePassword, "pw", value), Store::CardResult::kUsed);
    EXPECT_EQ(Coins(m_alice), 100);
}

// The card password's check runs outside the store's lock: while one is in
// progress another user logs in and uses the same card, and the card is
// still used only once.
TEST_F(StoreTest, ACardCheckHoldsUpNoOtherCallOfTheStore)
{
    ASSERT_TRUE(m_store.CreateCard("C1", "hash:pw", 25));
    // A promise carries Alice's result because waiting on its future can be given a time limit,
    // which joining a thread cannot.
    std::promise<Store::CardResult> alicePaid;
    std::future<Store::CardResult> aliceDone = alicePaid.get_future();
    std::thread alice;
    bool aliceLoggedIn = false;
    // Runs inside Bob's UseCard as the password check. Starting Alice's thread from here makes
    // sure that her login and her use of the card fall in the middle of his check, with no
    // reliance on timing.
    const auto checkWhileAliceLogsIn = [&](const std::string &hash, const std::string &password) {
        alice = std::thread([&] {
            const auto a = m_store.FindByName("alice");
            aliceLoggedIn = a && m_store.Load(a->id);
            std::int64_t value = 0;
            alicePaid.set_value(m_store.UseCard(m_alice, "C1", SamePassword, "pw", value));
        });
        // Bob's check stays in progress until Alice is through. Were it run
        // under the store's lock she would never be: the wait gives up then.
        EXPECT_EQ(aliceDone.wait_for(std::chrono::seconds(60)), std::future_status::ready)
            << "a login waited for the card check";
        return SamePassword(hash, password);
    };
    std::int64_t value = 0;
    // Bob's password is right, yet he gets kUsed: Alice redeemed the card during his check. The
    // store therefore has to look at the card's state again after the check, or both would be
    // paid.
    EXPECT_EQ(m_store.UseCard(m_bob, "C1", checkWhileAliceLogsIn, "pw", value), Store::CardResult::kUsed);
    // Joined before aliceLoggedIn is read, as that is a plain bool written by the other thread.
    alice.join();
    EXPECT_TRUE(aliceLoggedIn);
    EXPECT_EQ(aliceDone.get(), Store::CardResult::kOk);
    EXPECT_EQ(Coins(m_alice), 125);
    EXPECT_EQ(Coins(m_bob), 0);
}

TEST_F(StoreTest, FriendsAreKnownAccountsOnce)
{
    using R = Store::FriendResult;
    EXPECT_EQ(m_store.AddFriend(m_alice, m_alice), R::kSelf);
    EXPECT_EQ(m_store.AddFriend(m_alice, 9999), R::kUnknown);
    EXPECT_EQ(m_store.AddFriend(m_alice, m_bob), R::kOk);
    EXPECT_EQ(m_store.AddFriend(m_alice, m_bob), R::kAlready);
    const auto a = m_store.Load(m_alice);
    ASSERT_EQ(a->record.bFriendCount, 1);
    EXPECT_EQ(a->record.dwFriend[0], m_bob);
    // Friendship goes one way: adding Bob to Alice's list leaves his own empty.
    EXPECT_EQ(m_store.Load(m_bob)->record.bFriendCount, 0);
}

TEST_F(StoreTest, AFullFriendListTakesNoMore)
{
    // Every entry needs an account of its own, since unknown ids and repeats are refused and would
    // not fill the list.
    for (int i = 0; i < Wirefold2::kMaxFriends; ++i) {
        const std::string name = "f" + std::to_string(i);
        ASSERT_TRUE(m_store.CreateAccount(name, "h", name, 0, 0, 0, 0));
        ASSERT_EQ(m_store.AddFriend(m_bob, m_store.FindByName(name)->id), Store::FriendResult::kOk);
    }
    // Alice is a known account and not yet on the list, so only its length can be the reason for
    // the refusal.
    EXPECT_EQ(m_store.AddFriend(m_bob, m_alice), Store::FriendResult::kFull);
    EXPECT_EQ(m_store.Load(m_bob)->record.bFriendCount, Wirefold2::kMaxFriends);
}

TEST_F(StoreTest, ABlacklistHoldsTwelveKnownAccountsOnce)
{
    using R = Store::FriendResult;
    EXPECT_EQ(m_store.AddToBlacklist(m_alice, m_alice), R::kSelf);
    EXPECT_EQ(m_store.AddToBlacklist(m_alice, 9999), R::kUnknown);
    EXPECT_EQ(m_store.AddToBlacklist(m_alice, m_bob), R::kOk);
    EXPECT_EQ(m_store.AddToBlacklist(m_alice, m_bob), R::kAlready);
    // Starts at 1 because Bob already holds the first place; the loop fills the remaining
    // kMaxBlacklist - 1.
    for (int i = 1; i < Wirefold2::kMaxBlacklist; ++i) {
        const std::string name = "b" + std::to_string(i);
        ASSERT_TRUE(m_store.CreateAccount(name, "h", name, 0, 0, 0, 0));
        ASSERT_EQ(m_store.AddToBlacklist(m_alice, m_store.FindByName(name)->id), R::kOk);
    }
    ASSERT_TRUE(m_store.CreateAccount("one-more", "h", "x", 0, 0, 0, 0));
    EXPECT_EQ(m_store.AddToBlacklist(m_alice, m_store.FindByName("one-more")->id), R::kFull);
    const auto a = m_store.Load(m_alice);
    ASSERT_EQ(a->record.bBlackCount, Wirefold2::kMaxBlacklist);
    // Entries keep the order in which they were added, so Bob is still first.
    EXPECT_EQ(a->record.dwBlack[0], m_bob);
    EXPECT_EQ(a->record.bFriendCount, 0);  // a list of its own
    EXPECT_EQ(m_store.Load(m_bob)->record.bBlackCount, 0);
}

TEST_F(StoreTest, GoodsAreBoughtWithCoinsAndUsedFromStock)
{
    using R = Store::GoodsResult;
    // With true the giver pays count times price in coins: 3 at 30 cost 90, leaving Alice 10 of
    // her 100. One more at 30 is then refused and takes nothing.
    EXPECT_EQ(m_store.GiveGoods(m_alice, m_bob, 7, 3, 30, true), R::kOk);
    EXPECT_EQ(Coins(m_alice), 10);
    EXPECT_EQ(m_store.GiveGoods(m_alice, m_bob, 7, 1, 30, true), R::kNoCoins);
    EXPECT_EQ(Coins(m_alice), 10);
    EXPECT_EQ(m_store.GiveGoods(m_alice, m_bob, 7, 0, 1, true), R::kFailed);
    // A hundred at price 0 would cost nothing, so it is the count that is refused here, not the
    // lack of coins.
    EXPECT_EQ(m_store.GiveGoods(m_alice, m_bob, 7, 100, 0, true), R::kFailed);
    using Owned = std::vector<std::pair<std::uint16_t, std::uint32_t>>;
    EXPECT_EQ(m_store.Goods(m_bob), (Owned{{7, 3}}));
    // With false the goods come out of the giver's own stock and no coins are needed. Bob gives 2
    // of his 3, cannot give 2 more, and keeps the 1 left until he gives that away too.
    EXPECT_EQ(m_store.GiveGoods(m_bob, m_alice, 7, 2, 0, false), R::kOk);
    EXPECT_EQ(m_store.GiveGoods(m_bob, m_alice, 7, 2, 0, false), R::kNoGoods);
    EXPECT_EQ(m_store.Goods(m_bob), (Owned{{7, 1}}));
    EXPECT_EQ(m_store.GiveGoods(m_bob, m_alice, 7, 1, 0, false), R::kOk);
    EXPECT_TRUE(m_store.Goods(m_bob).empty());  // none left: not listed
}

TEST_F(StoreTest, ResultsCountAndMoveTheScore)
{
    // Results are 1 for a win, -1 for a loss, 0 for a draw and 2 for an escape. The scores add up
    // to 10 + 10 - 10 + 0 - 10 = 0.
    const struct Case {
        int result;
        std::int32_t score;
    } cases[] = {{1, 10}, {1, 10}, {-1, -10}, {0, 0}, {2, -10}};
    for (const auto &c : cases)
        m_store.AddResult(m_bob, c.result, c.score);
    const auto bob = m_store.Load(m_bob);
    ASSERT_TRUE(bob);
    const auto &r = bob->record;
    EXPECT_EQ(r.dwWin, 2u);
    EXPECT_EQ(r.dwLoss, 2u);  // an escape is a loss too
    EXPECT_EQ(r.dwDraw, 1u);
    EXPECT_EQ(r.dwEscape, 1u);
    // Wins, losses and draws make 2 + 2 + 1 = 5. The escape is already among the losses, so it
    // does not count as a further game.
    EXPECT_EQ(r.dwGames, 5u);
    EXPECT_EQ(r.lScore, 0);
}

TEST_F(StoreTest, TwoStoresOnOneFileSeeEachOthersWrites)
{
    // Opened on the same file while m_store stays open, so both are live at once.
    Store second;
    std::string error;
    ASSERT_TRUE(second.Open(Path(), error)) << error;
    EXPECT_EQ(second.AccountCount(), 2);
    ASSERT_TRUE(second.CreateAccount("carol", "h3", "Carol", 0, 0, 5, 0));
    EXPECT_EQ(m_store.FindByName("carol")->record.lMoney, 5);
    EXPECT_EQ(m_store.Move(m_alice, 2, 40), Store::BankResult::kOk);
    EXPECT_EQ(second.Balance(m_alice), 90);
    // Neither can spend what the other took.
    EXPECT_EQ(second.Move(m_alice, 2, 61), Store::BankResult::kNoCoins);
}

TEST_F(StoreTest, AReopenedStoreKeepsItsData)
{
    ASSERT_EQ(m_store.Move(m_alice, 2, 40), Store::BankResult::kOk);
    {
        // Opened while the first store is still open and closed at the end of the block; the last
        // check shows that the first one goes on working afterwards.
        Store again;
        std::string error;
        ASSERT_TRUE(again.Open(Path(), error)) << error;
        EXPECT_EQ(again.Balance(m_alice), 90);
        EXPECT_EQ(again.AccountCount(), 2);
    }
    EXPECT_EQ(m_store.Balance(m_alice), 90);
}

TEST_F(StoreTest, AStoreThatCannotBeOpenedSaysWhy)
{
    const struct Case {
        std::string path;
        const char *error;
    } cases[] = {
        {m_dir.path + "/no/such/folder/store.db", "cannot open the store "},
        {m_dir.path, "cannot open the store "},  // a folder
    };
    for (const auto &c : cases) {
        Store s;
        std::string error;
        EXPECT_FALSE(s.Open(c.path, error)) << c.path;
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix and leaves the rest of the message free.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
