// The texts the server sends to the halls (GBK; Texts.cpp is compiled with
// the GBK execution character set) and the demo data.
#pragma once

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
extern const char *const kBankDeposited;   // "%d" filled by substitution
extern const char *const kBankWithdrawn;
extern const char *const kCardBad;
extern const char *const kCardUsed;
extern const char *const kCardFilled;
extern const char *const kFriendSelf;
extern const char *const kFriendUnknown;
extern const char *const kFriendAlready;
extern const char *const kFriendFull;
extern const char *const kFriendAdded;
extern const char *const kServerShutdown;
}  // namespace text

namespace demo {
void AddDemoTree(Config &cfg);
void AddDemoNotices(Config &cfg);
extern const char *const kNickNames[4];
}  // namespace demo

}  // namespace platform_server
