// The texts the server sends to the halls (GBK; Texts.cpp is compiled with
// the GBK execution character set) and the demo data.
#pragma once

#include <string>

namespace platform_server {

struct Config;

namespace text {
extern const char *const kLoginFail;
extern const char *const kLoginRetry;
extern const char *const kLoginBusy;
extern const char *const kLoginOk;
extern const char *const kKicked;
extern const char *const kNotLoggedIn;
extern const char *const kBankAmount;
extern const char *const kBankNoCoins;
extern const char *const kBankNoBalance;
extern const char *const kBankDeposited;  // "%d" filled by substitution
extern const char *const kBankWithdrawn;
extern const char *const kCardBad;
extern const char *const kCardUsed;
extern const char *const kCardFilled;
extern const char *const kCardBusy;
extern const char *const kCardLocked;
extern const char *const kFriendSelf;
extern const char *const kFriendUnknown;
extern const char *const kFriendAlready;
extern const char *const kFriendFull;
extern const char *const kFriendAdded;
extern const char *const kServerShutdown;
// Game servers.
extern const char *const kGsLoginFail;
extern const char *const kGsScoreLow;
extern const char *const kGsNoRight;
extern const char *const kGsFull;
extern const char *const kGsVersionLow;
extern const char *const kGsElsewhere;
extern const char *const kGsCut;
extern const char *const kGsMutedLine;
extern const char *const kGsNoChatRight;
extern const char *const kGsPrivateTooLong;  // "{n}" the limit in bytes
extern const char *const kGsKickedRemind;    // "{n}" the table
extern const char *const kGsMutedRemind;
extern const char *const kGsUnmutedRemind;
extern const char *const kGsGameEnded;
extern const char *const kGsNoCoins;
extern const char *const kGsNoGoods;

// The text `tmpl` with its first "{n}" replaced by `n`: templates are
// filled by substitution, never used as a format.
std::string Fill(const char *tmpl, long long n);
}  // namespace text

namespace demo {
void AddDemoTree(Config &cfg);
void AddDemoNotices(Config &cfg);
void AddDemoGoods(Config &cfg);
extern const char *const kNickNames[4];
extern const char *const kGmNickName;
}  // namespace demo

}  // namespace platform_server
