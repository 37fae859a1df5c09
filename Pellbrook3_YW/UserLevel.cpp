#include "UserLevel.h"

UserLevel::~UserLevel() { delete[] m_pLevels; }
UserLevel::UserLevel(const UserLevel &other) { *this = other; }
UserLevel &UserLevel::operator=(const UserLevel &) { return *this; }
void UserLevel::Init(const char *, bool) {}
const char *UserLevel::GetUserLevel(long) const { return "未定义"; }
int UserLevel::GetUserLevelLogo(long) const { return 2; }
int UserLevel::FindLevel(long) const { return 0; }
